/*
 * Pins the rules that work on bare type kinds and on literal text: names, sizes, assignability,
 * integer ranges, parsing and the lookup of registered types. Most tests walk a table of rows.
 * Several also loop over all kinds, so that a kind missing from the table is checked to give the
 * refusing answer. The last two tests change the global run state or the predefined table and must
 * undo this themselves, because there is no fixture to do it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/symbols/Predefined.h"
#include "engine/symbols/SymbolRun.h"
#include "engine/symbols/SymbolRunState.h"
#include "engine/symbols/TypeKinds.h"

using namespace korvane;
using KT = TPascalKindOfType;
using CV = TCompilerVersion;

namespace {

// The cast is unchecked on purpose, so that tests can also form values past the last kind, such as
// 39, 60 or 255.
KT Kind(int i) { return static_cast<KT>(i); }

// Relies on the kinds being numbered from 0 without gaps, which the name test below confirms.
std::vector<KT> AllKinds() {
  std::vector<KT> V;
  for (int i = 0; i < PascalKindOfTypeCount; ++i) V.push_back(Kind(i));
  return V;
}

const KT kIntegerKinds[] = {KT::ktInt8,  KT::ktInt16,  KT::ktInt32,  KT::ktInt64,
                            KT::ktUInt8, KT::ktUInt16, KT::ktUInt32, KT::ktUInt64};

}  // namespace

TEST(TypeKinds, ThirtyNineKindsWithTheirDisplayAndDebugNames) {
  // Display names are not unique: three kinds show "Pointer" and several show "<Untyped>". Failure
  // messages in these tests therefore use the debug name. The debug text is compared exactly, and
  // for ktSubRange it differs from the enumerator in the case of one letter.
  struct Row {
    KT Kind;
    int Value;
    const char* Display;
    const char* Debug;
  } rows[] = {
      {KT::ktUnknown, 0, "Simple (unknown)", "ktUnknown"},
      {KT::ktArrayStat, 1, "Array (static)", "ktArrayStat"},
      {KT::ktArrayDyn, 2, "Array (dynamic)", "ktArrayDyn"},
      {KT::ktBoolean, 3, "Boolean", "ktBoolean"},
      {KT::ktAnsiChar, 4, "AnsiChar", "ktAnsiChar"},
      {KT::ktWideChar, 5, "WideChar", "ktWideChar"},
      {KT::ktClass, 6, "Class", "ktClass"},
      {KT::ktClassRef, 7, "ClassRef", "ktClassRef"},
      {KT::ktClassUndefined, 8, "<Untyped>", "ktClassUndefined"},
      {KT::ktDispInterface, 9, "Dispinterface", "ktDispInterface"},
      {KT::ktDispInterfaceUndefined, 10, "<Untyped>", "ktDispInterfaceUndefined"},
      {KT::ktEnum, 11, "Enumerated", "ktEnum"},
      {KT::ktFileTyped, 12, "File", "ktFileTyped"},
      {KT::ktFileUntyped, 13, "Untyped File", "ktFileUntyped"},
      {KT::ktFloat, 14, "Float", "ktFloat"},
      {KT::ktInterface, 15, "Interface", "ktInterface"},
      {KT::ktInterfaceUndefined, 16, "<Untyped>", "ktInterfaceUndefined"},
      {KT::ktInt8, 17, "Signed 8-bit Integer", "ktInt8"},
      {KT::ktInt16, 18, "Signed 16-bit Integer", "ktInt16"},
      {KT::ktInt32, 19, "Signed 32-bit Integer", "ktInt32"},
      {KT::ktInt64, 20, "Signed 64-bit Integer", "ktInt64"},
      {KT::ktUInt8, 21, "Unsigned 8-bit Integer", "ktUInt8"},
      {KT::ktUInt16, 22, "Unsigned 16-bit Integer", "ktUInt16"},
      {KT::ktUInt32, 23, "Unsigned 32-bit Integer", "ktUInt32"},
      {KT::ktUInt64, 24, "Unsigned 64-bit Integer", "ktUInt64"},
      {KT::ktObject, 25, "Object", "ktObject"},
      {KT::ktPAnsiChar, 26, "Pointer", "ktPAnsiChar"},
      {KT::ktPWideChar, 27, "Pointer", "ktPWideChar"},
      {KT::ktPointer, 28, "Pointer", "ktPointer"},
      {KT::ktProceduralType, 29, "Procedure Type", "ktProceduralType"},
      {KT::ktRecord, 30, "Record", "ktRecord"},
      {KT::ktSimple, 31, "<Untyped>", "ktSimple"},
      {KT::ktSet, 32, "Set", "ktSet"},
      {KT::ktAnsiString, 33, "AnsiString", "ktAnsiString"},
      {KT::ktShortString, 34, "ShortString", "ktShortString"},
      {KT::ktUnicodeString, 35, "UnicodeString", "ktUnicodeString"},
      {KT::ktWideString, 36, "WideString", "ktWideString"},
      {KT::ktVariant, 37, "Variant", "ktVariant"},
      {KT::ktSubRange, 38, "Subrange", "ktSubrange"},
  };
  // A kind added to the enum without a row here stops the build.
  static_assert(sizeof(rows) / sizeof(rows[0]) == PascalKindOfTypeCount);
  for (const auto& r : rows) {
    // The numbers matter as well as the names, because the classification test further down checks
    // kinds by numeric range.
    EXPECT_EQ(static_cast<int>(r.Kind), r.Value);
    EXPECT_EQ(TypeKindDisplayName(r.Kind), r.Display) << r.Value;
    EXPECT_EQ(TypeKindDebugName(r.Kind), r.Debug) << r.Value;
  }
  // 39 is the first value after the last kind. The display name falls back to a fixed text, while
  // the debug name keeps the number so that a bad value can be traced.
  EXPECT_EQ(TypeKindDisplayName(Kind(39)), "<Untyped>");
  EXPECT_EQ(TypeKindDebugName(Kind(39)), "??? 39");
  EXPECT_EQ(TypeKindDebugName(Kind(255)), "??? 255");
}

TEST(TypeKinds, ByteSizesPerCompiler) {
  // Sizes here depend on the kind alone. String kinds give 1 or 2 bytes, not the size of a
  // pointer, and pointer-like kinds give 4 even for BP7. GetTypeSizeInBytes differs on both
  // points: it gives a ktUnicodeString type 8 bytes for D12Android64 and 2 for BP7.
  struct Row {
    KT Kind;
    int Win32, Win64, Bp7, Android64;
  } rows[] = {
      {KT::ktArrayStat, 4, 8, 4, 8},   {KT::ktArrayDyn, 4, 8, 4, 8},
      {KT::ktClass, 4, 8, 4, 8},       {KT::ktClassRef, 4, 8, 4, 8},
      {KT::ktDispInterface, 4, 8, 4, 8}, {KT::ktInterface, 4, 8, 4, 8},
      {KT::ktObject, 4, 8, 4, 8},      {KT::ktPAnsiChar, 4, 8, 4, 8},
      {KT::ktPWideChar, 4, 8, 4, 8},   {KT::ktPointer, 4, 8, 4, 8},
      {KT::ktInt32, 4, 4, 4, 4},       {KT::ktUInt32, 4, 4, 4, 4},
      {KT::ktBoolean, 1, 1, 1, 1},     {KT::ktAnsiChar, 1, 1, 1, 1},
      {KT::ktInt8, 1, 1, 1, 1},        {KT::ktUInt8, 1, 1, 1, 1},
      {KT::ktAnsiString, 1, 1, 1, 1},  {KT::ktShortString, 1, 1, 1, 1},
      {KT::ktWideChar, 2, 2, 2, 2},    {KT::ktInt16, 2, 2, 2, 2},
      {KT::ktUInt16, 2, 2, 2, 2},      {KT::ktUnicodeString, 2, 2, 2, 2},
      {KT::ktWideString, 2, 2, 2, 2},  {KT::ktInt64, 8, 8, 8, 8},
      {KT::ktUInt64, 8, 8, 8, 8},
  };
  std::set<KT> Sized;
  for (const auto& r : rows) {
    EXPECT_EQ(GetTypeKindByteSize(r.Kind, CV::D12Win32), r.Win32) << TypeKindDebugName(r.Kind);
    EXPECT_EQ(GetTypeKindByteSize(r.Kind, CV::DXE2Win64), r.Win64) << TypeKindDebugName(r.Kind);
    EXPECT_EQ(GetTypeKindByteSize(r.Kind, CV::BP7), r.Bp7) << TypeKindDebugName(r.Kind);
    // D1 has no column of its own and must match BP7 in each row.
    EXPECT_EQ(GetTypeKindByteSize(r.Kind, CV::D1), r.Bp7) << TypeKindDebugName(r.Kind);
    EXPECT_EQ(GetTypeKindByteSize(r.Kind, CV::D12Android64), r.Android64)
        << TypeKindDebugName(r.Kind);
    Sized.insert(r.Kind);
  }
  // Kinds without a row, ktFloat, ktRecord, ktEnum and ktSet among them, must answer -1. Unlike 0,
  // this cannot be mistaken for a size. A kind that gains a size needs a row above.
  for (KT K : AllKinds())
    if (!Sized.count(K)) {
      EXPECT_EQ(GetTypeKindByteSize(K, CV::D12Win64), -1) << TypeKindDebugName(K);
    }
  EXPECT_EQ(GetTypeKindByteSize(Kind(60), CV::D12Win64), -1);
}

TEST(TypeKinds, Assignability) {
  // Read a row as Target := Source, because the relation is not symmetric: a Float takes an Int32
  // but not the reverse. Integer kinds mix freely in width and sign, as Int8 := UInt64 shows, so
  // range is not judged here. A pointer takes the other string kinds but not a ShortString, and an
  // interface but not a class.
  struct Row {
    KT Target, Source;
    bool Expected;
  } rows[] = {
      {KT::ktVariant, KT::ktVariant, true},
      {KT::ktRecord, KT::ktRecord, true},
      {KT::ktInt8, KT::ktUInt64, true},
      {KT::ktUInt32, KT::ktInt16, true},
      {KT::ktFloat, KT::ktInt32, true},
      {KT::ktFloat, KT::ktUInt64, true},
      {KT::ktInt32, KT::ktFloat, false},
      {KT::ktShortString, KT::ktUnicodeString, true},
      {KT::ktWideString, KT::ktAnsiString, true},
      {KT::ktPointer, KT::ktArrayStat, true},
      {KT::ktPAnsiChar, KT::ktArrayDyn, true},
      {KT::ktPWideChar, KT::ktAnsiString, true},
      {KT::ktPointer, KT::ktUnicodeString, true},
      {KT::ktPointer, KT::ktWideString, true},
      {KT::ktPointer, KT::ktShortString, false},
      {KT::ktPointer, KT::ktPAnsiChar, true},
      {KT::ktPAnsiChar, KT::ktPointer, true},
      {KT::ktPointer, KT::ktInterface, true},
      {KT::ktPointer, KT::ktClass, false},
      {KT::ktPointer, KT::ktInt32, false},
      {KT::ktVariant, KT::ktInt32, false},
      {KT::ktInt32, KT::ktVariant, false},
      {KT::ktAnsiString, KT::ktPAnsiChar, false},
      {KT::ktArrayStat, KT::ktPointer, false},
      {KT::ktFloat, KT::ktVariant, false},
      {KT::ktInt64, KT::ktBoolean, false},
      {KT::ktAnsiChar, KT::ktWideChar, false},
  };
  for (const auto& r : rows)
    EXPECT_EQ(TypeKindsAssignable(r.Target, r.Source), r.Expected)
        << TypeKindDebugName(r.Target) << " := " << TypeKindDebugName(r.Source);
}

TEST(TypeKinds, IntegerLiteralsFitTheKindsOfTheirBand) {
  const KT I8 = KT::ktInt8, I16 = KT::ktInt16, I32 = KT::ktInt32, I64 = KT::ktInt64;
  const KT U8 = KT::ktUInt8, U16 = KT::ktUInt16, U32 = KT::ktUInt32, U64 = KT::ktUInt64;
  const std::int64_t Min64 = std::numeric_limits<std::int64_t>::min();
  const std::int64_t Max64 = std::numeric_limits<std::int64_t>::max();
  // The bands cover the whole signed 64-bit range without a gap: each Low is one above the High
  // before it. Accept lists all kinds that take the values of the band. At 128 the kind I8 drops
  // out, at 256 U8 does, and above 4294967295 only I64 is left.
  struct Band {
    std::int64_t Low, High;
    std::set<KT> Accept;
  } bands[] = {
      {Min64, -2147483649LL, {I64}},
      {-2147483648LL, -32769, {I32, I64}},
      {-32768, -129, {I16, I32, I64}},
      {-128, -1, {I8, I16, I32, I64}},
      {0, 127, {I8, I16, I32, I64, U8, U16, U32, U64}},
      {128, 255, {I16, I32, I64, U8, U16, U32, U64}},
      {256, 32767, {I16, I32, I64, U16, U32, U64}},
      {32768, 65535, {I32, I64, U16, U32, U64}},
      {65536, 2147483647LL, {I32, I64, U32, U64}},
      {2147483648LL, 4294967295LL, {I64, U32, U64}},
      {4294967296LL, Max64, {I64}},
  };
  // Both ends of each band are tried, which puts a check on either side of every border. Each
  // value is tested against all kinds, so a kind missing from Accept is checked to be refused.
  for (const auto& b : bands)
    for (std::int64_t V : {b.Low, b.High})
      for (KT K : AllKinds())
        EXPECT_EQ(IntegerLiteralFitsKind(K, V), b.Accept.count(K) == 1)
            << V << " for " << TypeKindDebugName(K);
  // Fitting is about integer kinds only: even 0 does not fit a Float here, although
  // TypeKindsAssignable lets a Float take integer kinds.
  EXPECT_FALSE(IntegerLiteralFitsKind(KT::ktFloat, 0));
  EXPECT_FALSE(IntegerLiteralFitsKind(U64, 5000000000LL));
  EXPECT_TRUE(IntegerLiteralFitsKind(I8, -1));
}

TEST(TypeKinds, IntegerValueOutOfKindRange) {
  // Out is true when the value lies outside the kind's range. This is not simply the opposite of
  // IntegerLiteralFitsKind: the largest signed 64-bit value is in range for ktUInt64 here, yet
  // does not fit it there. Kinds without an integer range are never out of range, so ktBoolean
  // with 1000 gives false. For ktUInt64 only a negative value can be out, since the argument is a
  // signed 64-bit number.
  struct Row {
    KT Kind;
    std::int64_t Value;
    bool Out;
  } rows[] = {
      {KT::ktInt8, -128, false},        {KT::ktInt8, 127, false},
      {KT::ktInt8, -129, true},         {KT::ktInt8, 128, true},
      {KT::ktInt16, -32768, false},     {KT::ktInt16, 32768, true},
      {KT::ktInt32, -2147483648LL, false}, {KT::ktInt32, -2147483649LL, true},
      {KT::ktInt32, 2147483648LL, true},
      {KT::ktUInt8, 0, false},          {KT::ktUInt8, -1, true},
      {KT::ktUInt8, 256, true},         {KT::ktUInt16, 65535, false},
      {KT::ktUInt16, 65536, true},      {KT::ktUInt32, 4294967295LL, false},
      {KT::ktUInt32, 4294967296LL, true}, {KT::ktUInt32, -1, true},
      {KT::ktUInt64, std::numeric_limits<std::int64_t>::max(), false},
      {KT::ktUInt64, -1, true},
      {KT::ktInt64, std::numeric_limits<std::int64_t>::min(), false},
      {KT::ktInt64, std::numeric_limits<std::int64_t>::max(), false},
      {KT::ktFloat, -1, false},         {KT::ktBoolean, 1000, false},
  };
  for (const auto& r : rows)
    EXPECT_EQ(IntegerValueOutOfKindRange(r.Kind, r.Value), r.Out)
        << TypeKindDebugName(r.Kind) << " " << r.Value;
}

TEST(TypeKinds, SmallestIntegerKindOfLiteral) {
  // The narrowest width wins, and within a width the signed kind is tried first: 127 gives ktInt8,
  // 200 needs ktUInt8, 256 gives ktInt16 and 40000 needs ktUInt16. Text that does not read as a
  // signed 64-bit number gives ktUInt64. That covers 9223372036854775808 as well as "abc", the
  // empty text and "12 " with its trailing blank, so this answer does not prove that the text was
  // a number.
  struct Row {
    const char* Text;
    KT Kind;
  } rows[] = {
      {"0", KT::ktInt8},
      {"127", KT::ktInt8},
      {"-1", KT::ktInt8},
      {"-128", KT::ktInt8},
      {"200", KT::ktUInt8},
      {"255", KT::ktUInt8},
      {"256", KT::ktInt16},
      {"-129", KT::ktInt16},
      {"40000", KT::ktUInt16},
      {"65536", KT::ktInt32},
      {"-40000", KT::ktInt32},
      {"2147483648", KT::ktUInt32},
      {"4294967295", KT::ktUInt32},
      {"4294967296", KT::ktInt64},
      {"-2147483649", KT::ktInt64},
      {"9223372036854775807", KT::ktInt64},
      {"-9223372036854775808", KT::ktInt64},
      {"9223372036854775808", KT::ktUInt64},
      {"18446744073709551615", KT::ktUInt64},
      {"$FF", KT::ktUInt8},
      {"$7fffffff", KT::ktInt32},
      {"$FFFFFFFF", KT::ktUInt32},
      {"$FFFFFFFFFFFFFFFF", KT::ktInt8},  // the 64-bit pattern of -1
      {"$10000000000000000", KT::ktUInt64},
      {"0x100", KT::ktInt16},
      {"abc", KT::ktUInt64},
      {"", KT::ktUInt64},
      {"12 ", KT::ktUInt64},
      {"1.5", KT::ktUInt64},
  };
  for (const auto& r : rows)
    EXPECT_EQ(SmallestIntegerKindOfLiteral(r.Text), r.Kind) << '"' << r.Text << '"';
}

TEST(TypeKinds, TextToInt64) {
  // Leading blanks, one sign and a hex prefix of $, x or 0x are accepted in that order, so "-$10"
  // is -16. Leading zeros stay decimal: "007" is 7. At least one digit must follow, and nothing
  // may come after the digits, so "$" and "4 2" both fail.
  struct Row {
    const char* Text;
    bool Ok;
    std::int64_t Value;
  } rows[] = {
      {"42", true, 42},        {"  42", true, 42},      {"+7", true, 7},
      {"-7", true, -7},        {"$1F", true, 31},       {"-$10", true, -16},
      {"x10", true, 16},       {"0X10", true, 16},      {"007", true, 7},
      {"-", false, 0},         {"$", false, 0},         {"$G", false, 0},
      {"4 2", false, 0},       {"", false, 0},          {" ", false, 0},
  };
  for (const auto& r : rows) {
    std::int64_t V = 0;
    EXPECT_EQ(TryTextToInt64(r.Text, V), r.Ok) << '"' << r.Text << '"';
    // After a failure only the returned flag is checked; what is left in V is not part of the
    // tested contract.
    if (r.Ok) {
      EXPECT_EQ(V, r.Value) << '"' << r.Text << '"';
    }
  }
}

TEST(TypeKinds, KindLevelClassification) {
  for (KT K : AllKinds()) {
    const int V = static_cast<int>(K);
    // Each predicate must match one unbroken run of kind numbers: 17 to 24 for integers, 26 to 28
    // for pointers, 33 to 36 for strings. A kind inserted in the middle of the enum shifts these
    // limits.
    EXPECT_EQ(IsIntegerKind(K), V >= 17 && V <= 24) << V;
    EXPECT_EQ(IsPointerKind(K), V >= 26 && V <= 28) << V;
    EXPECT_EQ(IsStringKind(K), V >= 33 && V <= 36) << V;
    EXPECT_EQ(IsArrayKind(K), V == 1 || V == 2) << V;
  }
  // Repeats the integer check by name, so it does not depend on the numbering used in the loop
  // above.
  for (KT K : kIntegerKinds) EXPECT_TRUE(IsIntegerKind(K));
}

TEST(TypeKinds, RunCompilerIsTheActiveRunsCompiler) {
  // Stops the test if an earlier one left a run active, since the default compiler could not be
  // observed then.
  ASSERT_EQ(SymbolRunState(), nullptr);
  EXPECT_EQ(RunCompiler(), DefaultRunCompiler);
  TSymbolRunState G;
  G.Compiler = CV::D11Linux64;
  SetSymbolRunState(&G);
  EXPECT_EQ(RunCompiler(), CV::D11Linux64);
  // Must come before G goes out of scope, as the global state holds only its address. It also
  // restores the state that the first line of this test demands.
  SetSymbolRunState(nullptr);
  EXPECT_EQ(RunCompiler(), DefaultRunCompiler);
}

TEST(TypeKinds, PredefinedTypeOfKindNamesTheRegisteredTypes) {
  // Stand-ins: the routine answers the registered pointers by identity.
  alignas(8) static char Slots[16];
  // Turns a slot index into a distinct address that only looks like a type. The test compares
  // these pointers and never reads through them, and the buffer is static, so the addresses stay
  // valid after the test.
  auto T = [](int i) { return reinterpret_cast<TPascalType*>(&Slots[i]); };
  RunPredefined().PredefinedBoolean = T(0);
  RunPredefined().PredefinedAnsiChar = T(1);
  RunPredefined().PredefinedShortInt = T(2);
  RunPredefined().PredefinedSmallInt = T(3);
  // ktInt32 is answered with Integer, not LongInt, and ktUInt32 further down with Cardinal.
  // Several predefined types can share a kind, so these entries fix which one stands for it.
  RunPredefined().PredefinedInteger = T(4);
  RunPredefined().PredefinedInt64 = T(5);
  RunPredefined().PredefinedByte = T(6);
  RunPredefined().PredefinedWord = T(7);
  RunPredefined().PredefinedCardinal = T(8);
  RunPredefined().PredefinedUInt64 = T(9);
  RunPredefined().PredefinedPAnsiChar = T(10);
  RunPredefined().PredefinedPWideChar = T(11);
  RunPredefined().PredefinedPointer = T(12);
  RunPredefined().PredefinedAnsiString = T(13);
  RunPredefined().PredefinedUnicodeString = T(14);
  RunPredefined().PredefinedWideString = T(15);
  RunPredefined().PredefinedWideChar = T(1);  // must not be answered for ktWideChar
  struct Row {
    KT Kind;
    int Slot;
  } rows[] = {
      {KT::ktBoolean, 0},     {KT::ktAnsiChar, 1},    {KT::ktInt8, 2},
      {KT::ktInt16, 3},       {KT::ktInt32, 4},       {KT::ktInt64, 5},
      {KT::ktUInt8, 6},       {KT::ktUInt16, 7},      {KT::ktUInt32, 8},
      {KT::ktUInt64, 9},      {KT::ktPAnsiChar, 10},  {KT::ktPWideChar, 11},
      {KT::ktPointer, 12},    {KT::ktAnsiString, 13}, {KT::ktUnicodeString, 14},
      {KT::ktWideString, 15},
  };
  // Collects the kinds that have a registered type, so that the loop below can demand null for the
  // rest. ktWideChar is among the rest, although a WideChar type is registered above.
  std::set<KT> Named;
  for (const auto& r : rows) {
    EXPECT_EQ(PredefinedTypeOfKind(r.Kind), T(r.Slot)) << TypeKindDebugName(r.Kind);
    Named.insert(r.Kind);
  }
  for (KT K : AllKinds())
    if (!Named.count(K)) {
      EXPECT_EQ(PredefinedTypeOfKind(K), nullptr) << TypeKindDebugName(K);
    }
  // This is a plain TEST without a TearDown, so the fake pointers must be removed here, before
  // other tests can take them for real types. The last check shows that the lookup reads the table
  // anew and gives null once it is empty.
  ClearPredefinedSimpleTypes();
  EXPECT_EQ(PredefinedTypeOfKind(KT::ktInt32), nullptr);
}
