/*
 * Checks how the kind and the byte size of a type are found from symbol elements instead of bare
 * kind values. The first two tests put a kind on elements held on the stack and ask the kind
 * predicates and the literal check about them. The size tests build types on the heap, register
 * some of them in the predefined table of the current run and then ask GetTypeSizeInBytes about
 * them. A registered type is recognised by its pointer, so it must be registered before its size
 * is asked. That table outlives a single test, which is why the fixture clears it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/symbols/PascalType.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/SymbolRunState.h"
#include "engine/symbols/TypeKinds.h"

using namespace korvane;
using KT = TPascalKindOfType;
using CV = TCompilerVersion;
using EC = TElementClass;

namespace {

// A typed element of a chosen class (a parameter, a field ...).
class KindedElement : public TAbsTypedElement {
 public:
  // The kind is set directly and no type object is attached, so a predicate has only the stored
  // kind to go by.
  explicit KindedElement(EC C, KT Kind = KT::ktUnknown) : FClass(C) { SetPasTypeKind(Kind); }
  TElementClass ElementClass() const override { return FClass; }

 private:
  EC FClass;
};

// Derives from the untyped base, so it has no kind or type to set. It serves as the untyped case
// and as the routine element behind a procedural type.
class PlainElement : public TAbsBaseElement {};

// Predefined types for one test, cleared again at its end.
class TypeSizeTest : public ::testing::Test {
 protected:
  // Runs before the fixture's members are destroyed. The table holds raw pointers to types in
  // Owned, so without this call a later test would find pointers to freed types.
  void TearDown() override { ClearPredefinedSimpleTypes(); }

  // The fixture keeps ownership and the caller gets a plain pointer. It stays valid when Owned
  // grows, because only the unique_ptrs move, not the types they hold.
  TPascalType* NewType(KT Kind) {
    auto T = std::make_unique<TPascalType>();
    T->SetPasTypeKind(Kind);
    Owned.push_back(std::move(T));
    return static_cast<TPascalType*>(Owned.back().get());
  }
  // The owner link is what makes the field count: a record sums the fields it owns, and an enum's
  // members are counted the same way. Type may be null, as it is for enum members.
  KindedElement* NewField(TPascalType* Owner, TPascalType* Type) {
    auto F = std::make_unique<KindedElement>(EC::ecPascalField);
    F->SetPasType(Type);
    F->SetOwner(Owner);
    Owned.push_back(std::move(F));
    return static_cast<KindedElement*>(Owned.back().get());
  }
  std::int32_t SizeOf(const TPascalType* T, CV Compiler, bool& Known) {
    // -99 is no possible size. Rows with an unknown size expect 0, so they also prove that a
    // failing call overwrites the output.
    std::int32_t Size = -99;
    Known = GetTypeSizeInBytes(T, Size, Compiler);
    return Size;
  }

  // Keeps types and fields alive for the whole test, since the tests, the table and the owner
  // links use raw pointers to them.
  std::vector<std::unique_ptr<TAbsElement>> Owned;
};

}  // namespace

TEST(TypeKindsOfElements, KindTestsReadTheTypeKindOfTypedElements) {
  // UpTo32 is true for exactly the rows with Bit8, Bit16 or Bit32 set. The last two rows have no
  // flag at all: a Boolean is not an integer kind, even though it takes one byte.
  struct Row {
    KT Kind;
    bool Pointer, Float, Bit8, Bit16, Bit32, Bit64, UpTo32;
  } rows[] = {
      {KT::ktPAnsiChar, true, false, false, false, false, false, false},
      {KT::ktPWideChar, true, false, false, false, false, false, false},
      {KT::ktPointer, true, false, false, false, false, false, false},
      {KT::ktFloat, false, true, false, false, false, false, false},
      {KT::ktInt8, false, false, true, false, false, false, true},
      {KT::ktUInt8, false, false, true, false, false, false, true},
      {KT::ktInt16, false, false, false, true, false, false, true},
      {KT::ktUInt16, false, false, false, true, false, false, true},
      {KT::ktInt32, false, false, false, false, true, false, true},
      {KT::ktUInt32, false, false, false, false, true, false, true},
      {KT::ktInt64, false, false, false, false, false, true, false},
      {KT::ktUInt64, false, false, false, false, false, true, false},
      {KT::ktClass, false, false, false, false, false, false, false},
      {KT::ktBoolean, false, false, false, false, false, false, false},
  };
  for (const auto& r : rows) {
    KindedElement E(EC::ecPascalParameter, r.Kind);
    EXPECT_EQ(IsPointerTypeKind(&E), r.Pointer) << TypeKindDebugName(r.Kind);
    EXPECT_EQ(IsFloatTypeKind(&E), r.Float) << TypeKindDebugName(r.Kind);
    EXPECT_EQ(Is8BitIntegerKind(&E), r.Bit8) << TypeKindDebugName(r.Kind);
    EXPECT_EQ(Is16BitIntegerKind(&E), r.Bit16) << TypeKindDebugName(r.Kind);
    EXPECT_EQ(Is32BitIntegerKind(&E), r.Bit32) << TypeKindDebugName(r.Kind);
    EXPECT_EQ(Is64BitIntegerKind(&E), r.Bit64) << TypeKindDebugName(r.Kind);
    EXPECT_EQ(IsIntegerKindUpTo32Bit(&E), r.UpTo32) << TypeKindDebugName(r.Kind);
  }
  // Elements without a type of their own have the kind ktUnknown.
  PlainElement Plain;
  EXPECT_FALSE(IsIntegerKindUpTo32Bit(&Plain));
  // A null element is a valid argument and answers false.
  EXPECT_FALSE(IsPointerTypeKind(nullptr));
}

TEST(TypeKindsOfElements, IntegerLiteralFitsTheParameterOrTheArrayElement) {
  KindedElement Int8Param(EC::ecPascalParameter, KT::ktInt8);
  // A signed 8-bit kind covers -128 to 127, so -1 fits and 128 is the first value above it.
  EXPECT_TRUE(IntegerLiteralFitsTypeKind(&Int8Param, -1));
  EXPECT_FALSE(IntegerLiteralFitsTypeKind(&Int8Param, 128));
  KindedElement UInt64Param(EC::ecPascalParameter, KT::ktUInt64);
  // The literals accepted for ktUInt64 end at 4294967295, the value tested on the next line.
  EXPECT_FALSE(IntegerLiteralFitsTypeKind(&UInt64Param, 5000000000LL));
  EXPECT_TRUE(IntegerLiteralFitsTypeKind(&UInt64Param, 4294967295LL));

  for (KT ArrayKind : {KT::ktArrayStat, KT::ktArrayDyn}) {
    KindedElement Bytes(EC::ecPascalParameter, ArrayKind);
    // For an array the literal is judged by the kind of its elements, not by the array kind. With
    // ktUInt8 elements the range is 0 to 255, so 256 and -1 fail on either side.
    Bytes.SetBaseTypeKind(KT::ktUInt8);
    EXPECT_TRUE(IntegerLiteralFitsTypeKind(&Bytes, 1));
    EXPECT_FALSE(IntegerLiteralFitsTypeKind(&Bytes, 256));
    EXPECT_FALSE(IntegerLiteralFitsTypeKind(&Bytes, -1));
  }
  // A kind that is neither an integer nor an array refuses even a small literal.
  KindedElement Str(EC::ecPascalParameter, KT::ktUnicodeString);
  EXPECT_FALSE(IntegerLiteralFitsTypeKind(&Str, 1));
  PlainElement Plain;
  EXPECT_FALSE(IntegerLiteralFitsTypeKind(&Plain, 1));
  EXPECT_FALSE(IntegerLiteralFitsTypeKind(nullptr, 1));
}

TEST_F(TypeSizeTest, ExtendedDependsOnTheCompiler) {
  // The kind ktFloat alone does not tell Extended from Single or Currency. The size comes from
  // this pointer being the registered one.
  RunPredefined().PredefinedExtended = NewType(KT::ktFloat);
  // The size follows both platform and version: 10 bytes for the Win32 rows, 8 for Win64 and 16
  // for the Linux64 rows. D103iOSSim gives 16 while D104iOSSim is unknown, so a new compiler value
  // needs a row of its own.
  struct Row {
    CV Compiler;
    bool Known;
    std::int32_t Size;
  } rows[] = {
      {CV::BP7, false, 0},         {CV::D1, false, 0},          {CV::D2, true, 10},
      {CV::D8NET, true, 10},       {CV::DXEWin, true, 10},      {CV::DXE2Win32, true, 10},
      {CV::D12Win32, true, 10},    {CV::DXE2Win64, true, 8},    {CV::D12Win64, true, 8},
      {CV::DXE2OSX, false, 0},     {CV::DXE4iOSSim, true, 16},  {CV::D103iOSSim, true, 16},
      {CV::D104iOSSim, false, 0},  {CV::D11iOSSim64, false, 0}, {CV::D102Linux64, true, 16},
      {CV::D12Linux64, true, 16},  {CV::D103OSX64, true, 16},   {CV::D11OSXARM64, true, 16},
      {CV::D12OSXARM64, true, 16}, {CV::D12OSX, false, 0},      {CV::D12Android, false, 0},
      {CV::D12iOSDev64, false, 0},
  };
  for (const auto& r : rows) {
    bool Known = false;
    EXPECT_EQ(SizeOf(RunPredefined().PredefinedExtended, r.Compiler, Known), r.Size)
        << static_cast<int>(r.Compiler);
    // Must stay a separate statement after the size check, because SizeOf fills Known while that
    // check runs.
    EXPECT_EQ(Known, r.Known) << static_cast<int>(r.Compiler);
  }
}

TEST_F(TypeSizeTest, PredefinedTypesAndKindsGiveTheirSizes) {
  RunPredefined().PredefinedByte = NewType(KT::ktUInt8);
  // Registration outranks the kind: this type has the kind ktBoolean, yet its row expects 2 bytes.
  // In the same way NativeInt has the kind ktInt32 and expects 8 on Linux64.
  RunPredefined().PredefinedWordBool = NewType(KT::ktBoolean);
  RunPredefined().PredefinedLongInt = NewType(KT::ktInt32);
  RunPredefined().PredefinedUInt64 = NewType(KT::ktUInt64);
  // One registered type, two sizes: 1 byte for D2007Win and 2 for D2009Win, although its kind is
  // ktWideChar in both rows.
  RunPredefined().PredefinedChar = NewType(KT::ktWideChar);
  RunPredefined().PredefinedCurrency = NewType(KT::ktFloat);
  RunPredefined().PredefinedReal48 = NewType(KT::ktFloat);
  RunPredefined().PredefinedSingle = NewType(KT::ktFloat);
  RunPredefined().PredefinedPChar = NewType(KT::ktPWideChar);
  RunPredefined().PredefinedNativeInt = NewType(KT::ktInt32);
  // The types from here on are not registered, so only their kind can give a size. Class, object
  // and string kinds take one pointer and an enum one byte, while a bare set or pointer type stays
  // unknown.
  TPascalType* Cls = NewType(KT::ktClass);
  TPascalType* OldObject = NewType(KT::ktObject);
  TPascalType* Str = NewType(KT::ktUnicodeString);  // not the predefined one
  TPascalType* Enum = NewType(KT::ktEnum);
  TPascalType* SetType = NewType(KT::ktSet);
  TPascalType* PtrType = NewType(KT::ktPointer);  // a pointer type of the source
  // A pointer takes 2 bytes for BP7 and D1, 4 for the 32-bit rows and 8 for the 64-bit ones.
  // GetTypeKindByteSize answers 4 for the pointer kinds under BP7, so the two functions are not
  // interchangeable.
  struct Row {
    const TPascalType* Type;
    CV Compiler;
    bool Known;
    std::int32_t Size;
  } rows[] = {
      {RunPredefined().PredefinedByte, CV::D12Win64, true, 1},
      {RunPredefined().PredefinedWordBool, CV::D12Win32, true, 2},
      {RunPredefined().PredefinedLongInt, CV::D12Win64, true, 4},
      {RunPredefined().PredefinedUInt64, CV::D7, true, 8},
      {RunPredefined().PredefinedChar, CV::D2007Win, true, 1},
      {RunPredefined().PredefinedChar, CV::D2009Win, true, 2},
      {RunPredefined().PredefinedCurrency, CV::D7, true, 8},
      {RunPredefined().PredefinedReal48, CV::D7, true, 6},
      {RunPredefined().PredefinedSingle, CV::D7, true, 4},
      {RunPredefined().PredefinedPChar, CV::D12Win32, true, 4},
      {RunPredefined().PredefinedPChar, CV::D12Win64, true, 8},
      {RunPredefined().PredefinedPChar, CV::BP7, true, 2},
      {RunPredefined().PredefinedNativeInt, CV::D12Linux64, true, 8},
      {Cls, CV::D12Win32, true, 4},
      {Cls, CV::D12Win64, true, 8},
      {Cls, CV::D1, true, 2},
      {OldObject, CV::D7, true, 4},
      {Str, CV::D12Android64, true, 8},
      {Str, CV::BP7, true, 2},
      {Enum, CV::D12Win64, true, 1},
      {SetType, CV::D12Win32, false, 0},
      {PtrType, CV::D12Win32, false, 0},
      {nullptr, CV::D12Win32, false, 0},
  };
  for (std::size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); ++i) {
    bool Known = false;
    EXPECT_EQ(SizeOf(rows[i].Type, rows[i].Compiler, Known), rows[i].Size) << "row " << i;
    EXPECT_EQ(Known, rows[i].Known) << "row " << i;
  }
}

TEST_F(TypeSizeTest, ARecordIsTheSumOfItsFixedFieldsForTheRunCompiler) {
  TPascalType* Int = NewType(KT::ktInt32);
  TPascalType* Byte = NewType(KT::ktUInt8);
  RunPredefined().PredefinedInteger = Int;
  RunPredefined().PredefinedByte = Byte;
  TPascalType* Rec = NewType(KT::ktRecord);
  TPascalType* Cls = NewType(KT::ktClass);
  NewField(Rec, Int);
  NewField(Rec, Byte);
  NewField(Rec, Cls);
  std::int32_t Size = 0;
  {
    // A run of its own, whose predefined Integer and Byte are the same.
    TSymbolRunState Win64Run;
    // The active run supplies both the compiler and the predefined table. Integer and Byte are
    // therefore registered again here, since the entries made above belong to the default table.
    Win64Run.Compiler = CV::D12Win64;
    Win64Run.Predefined.PredefinedInteger = Int;
    Win64Run.Predefined.PredefinedByte = Byte;
    SetSymbolRunState(&Win64Run);
    EXPECT_TRUE(GetTypeSizeInBytes(Rec, Size));
    // Win64Run ends with this block, so it must be detached first or the global state would point
    // at a dead object.
    SetSymbolRunState(nullptr);
  }
  // The sum has no alignment padding: 4 for the Integer, 1 for the Byte and 8 for the class
  // reference make 13, not 16.
  EXPECT_EQ(Size, 4 + 1 + 8);
  // With no run active, the default compiler and the default table apply again, and the class
  // reference shrinks to 4 bytes.
  EXPECT_TRUE(GetTypeSizeInBytes(Rec, Size));
  EXPECT_EQ(Size, 4 + 1 + 4);

  TPascalType* Empty = NewType(KT::ktRecord);
  // An empty record has a known size of 0. An unknown size also leaves 0, so only the returned
  // flag tells them apart.
  EXPECT_TRUE(GetTypeSizeInBytes(Empty, Size));
  EXPECT_EQ(Size, 0);
}

// A set holds a bit for each ordinal from the byte of its lowest element
// to the byte of its highest; a procedural value is one pointer, a method
// pointer two.
TEST_F(TypeSizeTest, SetsAndProceduralTypesGiveTheirSizes) {
  RunPredefined().PredefinedByte = NewType(KT::ktUInt8);
  RunPredefined().PredefinedBoolean = NewType(KT::ktBoolean);
  // Puts the bounds on the set type itself, with no element type behind it.
  auto RangeSet = [&](std::int64_t Low, std::int64_t High) {
    TPascalType* S = NewType(KT::ktSet);
    S->SetLiteralRange(Low, High);
    return S;
  };
  // Leaves the set without bounds, so they must come from the element type: its own range, its
  // enum members or its being a registered type.
  auto SetOf = [&](TPascalType* Element) {
    TPascalType* S = NewType(KT::ktSet);
    S->SetBaseType(Element);
    return S;
  };
  TPascalType* Colors = NewType(KT::ktEnum);
  // Nine members have the ordinals 0 to 8. Ordinal 8 falls into the second byte, so a set of them
  // takes 2 bytes where eight members would need 1.
  for (int i = 0; i < 9; ++i) NewField(Colors, nullptr);
  // The kind stays unknown on purpose: the literal range alone is enough to size a set of this
  // type.
  TPascalType* Range = NewType(KT::ktUnknown);
  Range->SetLiteralRange(8, 15);
  TPascalType* Unresolved = NewType(KT::ktUnknown);

  PlainElement RoutineSub, MethodSub;
  // This flag on the routine element is the only difference between the two procedural types
  // below, and it doubles the size.
  MethodSub.SetFlag(TElementFlags::efIsMethodPointerSub, true);
  TPascalType* Routine = NewType(KT::ktProceduralType);
  Routine->SetProcTypeSub(&RoutineSub);
  TPascalType* Method = NewType(KT::ktProceduralType);
  Method->SetProcTypeSub(&MethodSub);
  // The size is High / 8 - Low / 8 + 1. For 97 to 122 that is 15 - 12 + 1 = 4 bytes, and 7 to 8
  // crosses a byte border and takes 2. Ordinals must lie in 0 to 255, so the ranges ending at 256
  // or starting at -1 have no size.
  struct Row {
    const TPascalType* Type;
    CV Compiler;
    bool Known;
    std::int32_t Size;
  } rows[] = {
      {RangeSet(0, 7), CV::D12Win32, true, 1},
      {RangeSet(0, 31), CV::D12Win32, true, 4},
      {RangeSet(8, 15), CV::D12Win32, true, 1},
      {RangeSet(7, 8), CV::D12Win32, true, 2},
      {RangeSet(97, 122), CV::D12Win32, true, 4},
      {RangeSet(0, 255), CV::D12Win32, true, 32},
      {RangeSet(0, 256), CV::D12Win32, false, 0},
      {RangeSet(-1, 5), CV::D12Win32, false, 0},
      {SetOf(RunPredefined().PredefinedByte), CV::D12Win64, true, 32},
      {SetOf(RunPredefined().PredefinedBoolean), CV::D12Win64, true, 1},
      {SetOf(Colors), CV::D12Win64, true, 2},
      {SetOf(Range), CV::D12Win32, true, 1},
      {SetOf(Unresolved), CV::D12Win32, false, 0},
      {Routine, CV::D12Win32, true, 4},
      {Routine, CV::D12Win64, true, 8},
      {Method, CV::D12Win32, true, 8},
      {Method, CV::D12Win64, true, 16},
  };
  for (std::size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); ++i) {
    bool Known = false;
    EXPECT_EQ(SizeOf(rows[i].Type, rows[i].Compiler, Known), rows[i].Size) << "row " << i;
    EXPECT_EQ(Known, rows[i].Known) << "row " << i;
  }
}
