/*
 * Checks which simple types each compiler registers, in which order and with which kinds. One full
 * table of names and kinds is cut and changed by ExpectedSet into the list for a numbered set, and
 * kSetMembers says which compilers use that set. The first test compares the two for each compiler
 * value, and the second repeats two targets as literal lists. The rest look at single elements:
 * their flags, their references in RunPredefined(), what becomes of a reference when the set
 * changes, and which types count as floats.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/predef/PredefinedSimpleTypes.h"
#include "predef/PredefTestSupport.h"

using namespace predeftest;

namespace {

// The full list of simple types, in registration order.
struct TNameKind {
  const char* Name;
  KT Kind;
};
// The kinds here are those of set 3, the one set that ExpectedSet passes through unchanged. The
// other sets are derived from this table, so a change of name, kind or order here shifts their
// expected lists too.
const TNameKind kFull[] = {
    {"AnsiChar", KT::ktAnsiChar},       {"AnsiString", KT::ktAnsiString},
    {"Boolean", KT::ktBoolean},         {"Byte", KT::ktUInt8},
    {"ByteBool", KT::ktBoolean},        {"Cardinal", KT::ktUInt32},
    {"Char", KT::ktWideChar},           {"Comp", KT::ktFloat},
    {"Currency", KT::ktFloat},          {"Double", KT::ktFloat},
    {"Extended", KT::ktFloat},          {"Int64", KT::ktInt64},
    {"Integer", KT::ktInt32},           {"LongBool", KT::ktBoolean},
    {"LongInt", KT::ktInt32},           {"LongWord", KT::ktUInt32},
    {"NativeInt", KT::ktInt32},         {"NativeUInt", KT::ktUInt32},
    {"OpenString", KT::ktAnsiString},   {"PAnsiChar", KT::ktPAnsiChar},
    {"PChar", KT::ktPWideChar},         {"Pointer", KT::ktPointer},
    {"PWideChar", KT::ktPWideChar},     {"Real", KT::ktFloat},
    {"Real48", KT::ktFloat},            {"ShortInt", KT::ktInt8},
    {"ShortString", KT::ktShortString}, {"Single", KT::ktFloat},
    {"SmallInt", KT::ktInt16},          {"Text", KT::ktFileTyped},
    {"TextFile", KT::ktFileTyped},      {"UInt64", KT::ktUInt64},
    {"UnicodeString", KT::ktUnicodeString}, {"Variant", KT::ktVariant},
    {"WideChar", KT::ktWideChar},       {"WideString", KT::ktWideString},
    {"Word", KT::ktUInt16},             {"WordBool", KT::ktBoolean},
};

// The compiler values of each set, as the sets are documented.
const std::vector<std::pair<int, std::vector<CV>>> kSetMembers = {
    {1, {CV::D2007Win}},
    {2, {CV::D2007NET}},
    {3, {CV::D2009Win,  CV::D2010Win,  CV::DXEWin,     CV::DXE2Win32, CV::DXE2OSX,
         CV::DXE3Win32, CV::DXE3OSX,   CV::DXE4OSX,    CV::DXE5Win32, CV::DXE5OSX,
         CV::DXE6Win32, CV::DXE6OSX,   CV::DXE7Win32,  CV::DXE7OSX,   CV::DXE8Win32,
         CV::DXE8OSX,   CV::D10Win32,  CV::D10OSX,     CV::D101Win32, CV::D101OSX,
         CV::D102Win32, CV::D102OSX,   CV::D103Win32,  CV::D103OSX,   CV::D103OSX64,
         CV::D104Win32, CV::D104OSX,   CV::D104OSX64,  CV::D11Win32,  CV::D11OSX,
         CV::D11OSX64,  CV::D11OSXARM64, CV::D12Win32, CV::D12OSX,    CV::D12OSX64,
         CV::D12OSXARM64}},
    {4, {CV::DXE2Win64, CV::DXE3Win64,  CV::DXE5Win64,   CV::DXE6Win64,  CV::DXE7Win64,
         CV::DXE8Win64, CV::D10Win64,   CV::D101Win64,   CV::D102Win64,  CV::D102Linux64,
         CV::D103Win64, CV::D103Linux64, CV::D104Win64,  CV::D104Linux64, CV::D11Win64,
         CV::D11Linux64, CV::D12Win64,  CV::D12Linux64}},
    {5, {CV::DXE4Win32}},
    {6, {CV::DXE4Win64}},
    {7, {CV::DXE4iOSDev,   CV::DXE4iOSSim,   CV::DXE5iOSDev,   CV::DXE6iOSDev, CV::DXE7iOSDev,
         CV::DXE8iOSDev,   CV::DXE8iOSDev64, CV::D10iOSDev,    CV::D10iOSDev64, CV::D101iOSDev,
         CV::D101iOSDev64, CV::D102iOSDev,   CV::D102iOSDev64, CV::D103iOSDev, CV::D103iOSDev64,
         CV::D104iOSDev,   CV::D104iOSDev64, CV::D11iOSDev,    CV::D11iOSDev64, CV::D12iOSDev,
         CV::D12iOSDev64}},
    {8, {CV::DXE5iOSSim,  CV::DXE5Android,  CV::DXE6iOSSim,    CV::DXE6Android,  CV::DXE7iOSSim,
         CV::DXE7Android, CV::DXE8iOSSim,   CV::DXE8Android,   CV::D10iOSSim,    CV::D10Android,
         CV::D101iOSSim,  CV::D101Android,  CV::D102iOSSim,    CV::D102Android,  CV::D103iOSSim,
         CV::D103Android, CV::D103Android64, CV::D104iOSSim,   CV::D104Android,  CV::D104Android64,
         CV::D11iOSSim64, CV::D11Android,   CV::D11Android64,  CV::D12iOSSim64,  CV::D12Android,
         CV::D12Android64}},
    // The compilers before D2007, which have no list of their own: the
    // Windows and DOS ones take D2007Win's, the .NET ones D2007NET's.
    {1, {CV::BP7, CV::D1, CV::D2, CV::D3, CV::D4, CV::D5, CV::D6, CV::D7, CV::D2005Win,
         CV::D2006Win}},
    {2, {CV::D8NET, CV::D2005NET, CV::D2006NET}},
};

// "Name:kind" of a set, from the full list and the set's differences.
std::vector<std::string> ExpectedSet(int Set) {
  // Sets 7 and 8 drop these six names, which leaves 32 of the 38 simple types, or 33 entries with
  // "T".
  const std::set<std::string> NoAnsi = {"AnsiChar",  "AnsiString",  "OpenString",
                                        "PAnsiChar", "ShortString", "WideString"};
  // Set 2 drops these four on top of UnicodeString: 38 - 1 - 4 = 33 simple types, or 34 entries
  // with "T".
  const std::set<std::string> NoVariant = {"Comp", "Currency", "Real48", "Variant"};
  std::vector<std::string> R;
  for (const TNameKind& T : kFull) {
    const std::string N = T.Name;
    // A copy is changed, so the shared table keeps its kinds for the next set.
    KT K = T.Kind;
    // Sets 1 and 2 have no UnicodeString, and their Char and PChar are the Ansi kinds.
    if (Set == 1 || Set == 2) {
      if (N == "UnicodeString") continue;
      if (N == "Char") K = KT::ktAnsiChar;
      if (N == "PChar") K = KT::ktPAnsiChar;
    }
    if (Set == 2 && NoVariant.count(N)) continue;
    // In sets 4 and 6 the native integers are 64 bits wide; elsewhere they keep the 32-bit kinds
    // of the table.
    if ((Set == 4 || Set == 6) && N == "NativeInt") K = KT::ktInt64;
    if ((Set == 4 || Set == 6) && N == "NativeUInt") K = KT::ktUInt64;
    // In these sets PChar carries the character kind ktWideChar and not the pointer kind
    // ktPWideChar. Set 6 meets this rule and the one for native integers, so it differs from set 3
    // in three entries.
    if ((Set == 5 || Set == 6 || Set == 8) && N == "PChar") K = KT::ktWideChar;
    if ((Set == 7 || Set == 8) && NoAnsi.count(N)) continue;
    // An entry joins name and kind, as in "NativeInt:ktInt64" for set 4, so a wrong kind shows up
    // as clearly as a wrong name.
    R.push_back(N + ":" + TypeKindDebugName(K));
  }
  R.push_back("T:ktUnknown");  // the generic placeholder follows the simple types
  return R;
}

// The enum number comes first, so a failure can be traced to the compiler value as well as to its
// display name.
std::string Label(CV C) { return std::to_string(static_cast<int>(C)) + " " + CompilerDisplayName(C); }

class SimpleTypes : public PredefRun {};

}  // namespace

// Every compiler value must appear exactly once in kSetMembers. A new value that is not added
// there fails the last loop, and one listed under two sets stops the test at once.
TEST_F(SimpleTypes, EveryCompilerRegistersItsSetInOrderWithItsKinds) {
  std::vector<bool> Seen(CompilerVersionCount, false);
  // Sets 1 and 2 occur twice in the table, the second time for the older compilers that borrow
  // them. Seen spans all rows, so a compiler listed in both places is noticed.
  for (const auto& [Set, Compilers] : kSetMembers) {
    const std::vector<std::string> Expected = ExpectedSet(Set);
    for (CV C : Compilers) {
      SCOPED_TRACE(Label(C));
      ASSERT_FALSE(Seen[static_cast<int>(C)]) << "listed twice";
      Seen[static_cast<int>(C)] = true;
      EXPECT_EQ(SimpleTypeSetOf(C), Set);
      Register(C);
      // Whole lists are compared, so order counts as well as content, and an extra type fails just
      // as a missing one does.
      EXPECT_EQ(TypesWithKinds(), Expected);
      // Two Boolean constants, whatever the compiler.
      std::vector<std::string> Consts;
      // The constants are collected by name, so a duplicate shows as an additional entry: False
      // registered twice would give False, False, True.
      for (const TAbsElement* E : Named(*Ids->ConstsList, "False")) Consts.push_back(E->Name());
      for (const TAbsElement* E : Named(*Ids->ConstsList, "True")) Consts.push_back(E->Name());
      EXPECT_EQ(Consts, (std::vector<std::string>{"False", "True"}));
    }
  }
  for (int C = 0; C < CompilerVersionCount; ++C) EXPECT_TRUE(Seen[C]) << "value " << C << " missing";
}

// These lists are written out by hand and do not go through ExpectedSet, so a mistake in its rules
// cannot hide here.
TEST_F(SimpleTypes, Delphi12TargetsAsListed) {
  Register(CV::D12Win32);
  EXPECT_EQ(Names(*Ids->TypesList),
            (std::vector<std::string>{
                "AnsiChar", "AnsiString", "Boolean",  "Byte",       "ByteBool",  "Cardinal",
                "Char",     "Comp",       "Currency", "Double",     "Extended",  "Int64",
                "Integer",  "LongBool",   "LongInt",  "LongWord",   "NativeInt", "NativeUInt",
                "OpenString", "PAnsiChar", "PChar",   "Pointer",    "PWideChar", "Real",
                "Real48",   "ShortInt",   "ShortString", "Single",  "SmallInt",  "Text",
                "TextFile", "UInt64",     "UnicodeString", "Variant", "WideChar", "WideString",
                "Word",     "WordBool",   "T"}));

  // This target uses set 8: the six Ansi names are gone, and 32 simple types and "T" remain.
  Register(CV::D12iOSSim64);
  EXPECT_EQ(Names(*Ids->TypesList),
            (std::vector<std::string>{
                "Boolean", "Byte",     "ByteBool", "Cardinal", "Char",       "Comp",
                "Currency", "Double",  "Extended", "Int64",    "Integer",    "LongBool",
                "LongInt", "LongWord", "NativeInt", "NativeUInt", "PChar",   "Pointer",
                "PWideChar", "Real",   "Real48",   "ShortInt", "Single",     "SmallInt",
                "Text",    "TextFile", "UInt64",   "UnicodeString", "Variant", "WideChar",
                "Word",    "WordBool", "T"}));
  EXPECT_EQ(RunPredefined().PredefinedPChar->PasTypeKind(), KT::ktWideChar);
  // A type that the set leaves out has a null reference, so code must test such a reference before
  // following it.
  EXPECT_EQ(RunPredefined().PredefinedAnsiString, nullptr);
}

TEST_F(SimpleTypes, EachTypeIsAnIntrinsicSystemTypeInItsReferenceAndItsNameSlot) {
  Register(CV::D12Win64);
  struct {
    const char* Name;
    // The reference is bound to the run's own pointer, so the loop reads the very variable that
    // other code uses and not a copy.
    TPascalType* const& Ref;
  } const Cases[] = {
      {"Integer", RunPredefined().PredefinedInteger},
      {"Pointer", RunPredefined().PredefinedPointer},
      {"Char", RunPredefined().PredefinedChar},
      {"NativeInt", RunPredefined().PredefinedNativeInt},
      {"TextFile", RunPredefined().PredefinedTextFile},
      {"Variant", RunPredefined().PredefinedVariant},
      {"LongBool", RunPredefined().PredefinedLongBool},
      {"OpenString", RunPredefined().PredefinedOpenString},
      {"Text", RunPredefined().PredefinedText},
      {"UnicodeString", RunPredefined().PredefinedUnicodeString},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    ASSERT_NE(C.Ref, nullptr);
    EXPECT_EQ(C.Ref->Name(), C.Name);
    // The name is given with capitals here and in lower case in other tests; both reach the same
    // slot.
    EXPECT_EQ(Lookup(C.Name), C.Ref);
    EXPECT_TRUE(C.Ref->Intrinsic());
    EXPECT_TRUE(C.Ref->PreDefined());
    EXPECT_FALSE(C.Ref->Declared());
    EXPECT_EQ(C.Ref->DeclarationBeginsLoc(), (TLoc{1, 0}));
    EXPECT_EQ(C.Ref->Scope(), EF::efSystem_Scope);
  }
  EXPECT_EQ(RunPredefined().PredefinedNativeInt->PasTypeKind(), KT::ktInt64);
  auto* False = LookupAs<TPascalConstant>("false", EC::ecPascalConstant);
  ASSERT_NE(False, nullptr);
  EXPECT_TRUE(False->Intrinsic());
  EXPECT_EQ(False->PasTypeKind(), KT::ktBoolean);
  // A key of -1 means that no value text was stored for the constant.
  EXPECT_EQ(False->ValueKey(), -1);
}

// References outlast a single registration, so each new one has to clear those its set does not
// fill. Otherwise Variant would still point at the type from the D12Win32 set.
TEST_F(SimpleTypes, ATypeTheSetLacksKeepsNoReference) {
  Register(CV::D12Win32);
  ASSERT_NE(RunPredefined().PredefinedVariant, nullptr);
  // Without the end of the run in between: the second registration alone
  // must drop what the first set had and the second lacks.
  Globals->Compiler = CV::D2007NET;
  RegisterPredefinedDeclarations(*Ids);
  EXPECT_EQ(RunPredefined().PredefinedVariant, nullptr);
  EXPECT_EQ(RunPredefined().PredefinedUnicodeString, nullptr);
  // Char is in both sets, so its reference must be set anew; the Ansi kind proves that it points
  // at the new type and not at the wide one from before.
  ASSERT_NE(RunPredefined().PredefinedChar, nullptr);
  EXPECT_EQ(RunPredefined().PredefinedChar->PasTypeKind(), KT::ktAnsiChar);
}

// The answer depends on which type it is, not on its kind. Comp has the kind ktFloat like the six
// accepted types and is still refused, so a test on the kind alone cannot replace this function.
TEST_F(SimpleTypes, FloatTypesAreTheSixRegisteredOnes) {
  Register(CV::D11Win32);
  for (const char* N : {"Currency", "Double", "Extended", "Real", "Real48", "Single"})
    EXPECT_TRUE(IsPredefinedFloatType(LookupAs<TPascalType>(N, EC::ecPascalType))) << N;
  for (const char* N : {"Comp", "Integer", "Variant", "T"})
    EXPECT_FALSE(IsPredefinedFloatType(LookupAs<TPascalType>(N, EC::ecPascalType))) << N;
}
