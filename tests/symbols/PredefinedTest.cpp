/*
 * Checks the record of predefined elements that RunPredefined() hands out, and the functions that
 * recognise an element by comparing it with that record. The tests write made-up pointers into the
 * reference fields, ask the recognisers about them and about nil, and then clear the fields again.
 * The record outlives a single test, so the tests of the recognisers clear it on entry and leave a
 * guard to clear it on exit. The name-key array is the one part that has to survive each clearing.
 */
#include <gtest/gtest.h>

#include "engine/symbols/Predefined.h"

using namespace korvane;

namespace {

// Stand-ins for registered elements: only their identity is looked at.
alignas(8) char Storage[16];
// The same index gives the same address whatever T is, and two indexes give two addresses, one
// byte apart. Since Storage has 16 bytes, i must stay in 0 to 15, and the result must not be
// dereferenced because no T lives there.
template <typename T>
T* Fake(int i) {
  return reinterpret_cast<T*>(&Storage[i]);
}

// Clearing from a destructor also covers a test that is left early, so that no made-up pointer
// stays behind in the record for the next test.
struct ClearAfter {
  ~ClearAfter() { ClearPredefinedSimpleTypes(); }
};

}  // namespace

TEST(Predefined, NameKeyArrayExistsBeforeAnyRun) {
  // Fatal on purpose: the lines below dereference the array.
  ASSERT_TRUE(RunPredefined().PredefinedNameKeyArray);
  EXPECT_EQ(RunPredefined().PredefinedNameKeyArray->GetInitialSize(), 1024);
  EXPECT_GE(RunPredefined().PredefinedNameKeyArray->GetSize(), 1024);
  EXPECT_FALSE(RunPredefined().PredefinedNameKeyArray->GetOwnsObjects());
}

TEST(Predefined, IncAndDecAreRecognisedByIdentityOnly) {
  ClearAfter Guard;
  ClearPredefinedSimpleTypes();
  // Before registration nothing is Inc or Dec, nil included.
  EXPECT_FALSE(IsIncIntrinsic(nullptr));
  EXPECT_FALSE(IsDecIntrinsic(nullptr));
  // The field is still nil here, so an element that exists does not match either.
  EXPECT_FALSE(IsIncIntrinsic(Fake<TAbsSubprog>(0)));

  // Two different addresses allow each recogniser to be asked about the other's routine as well.
  RunPredefined().PredefinedInc = Fake<TAbsSubprog>(0);
  RunPredefined().PredefinedDec = Fake<TAbsSubprog>(1);
  EXPECT_TRUE(IsIncIntrinsic(Fake<TAbsSubprog>(0)));
  EXPECT_FALSE(IsIncIntrinsic(Fake<TAbsSubprog>(1)));
  EXPECT_TRUE(IsDecIntrinsic(Fake<TAbsSubprog>(1)));
  EXPECT_FALSE(IsDecIntrinsic(Fake<TAbsSubprog>(0)));
  EXPECT_FALSE(IsIncIntrinsic(nullptr));
}

TEST(Predefined, FloatTypesAreTheSixFloatingPointTypes) {
  ClearAfter Guard;
  ClearPredefinedSimpleTypes();
  // Not registered yet: nil is no float type, although the references are nil.
  EXPECT_FALSE(IsPredefinedFloatType(nullptr));

  // The table holds the addresses of the fields, so one loop can register the types and another
  // can read them back.
  TPascalType** const Floats[] = {
      &RunPredefined().PredefinedCurrency, &RunPredefined().PredefinedDouble,
      &RunPredefined().PredefinedExtended, &RunPredefined().PredefinedReal,
      &RunPredefined().PredefinedReal48,   &RunPredefined().PredefinedSingle};
  // The counter runs on past the loop: the six floats get 0 to 5, Comp 6 and Integer 7. With no
  // address shared, a match can only come from the field itself.
  int i = 0;
  for (auto* Ref : Floats) *Ref = Fake<TPascalType>(i++);
  RunPredefined().PredefinedComp = Fake<TPascalType>(i++);
  RunPredefined().PredefinedInteger = Fake<TPascalType>(i++);

  for (auto* Ref : Floats) EXPECT_TRUE(IsPredefinedFloatType(*Ref));
  EXPECT_FALSE(IsPredefinedFloatType(RunPredefined().PredefinedComp));
  EXPECT_FALSE(IsPredefinedFloatType(RunPredefined().PredefinedInteger));
  // Address 15 was given to no field, so this is a type that was not registered at all.
  EXPECT_FALSE(IsPredefinedFloatType(Fake<TPascalType>(15)));
  EXPECT_FALSE(IsPredefinedFloatType(nullptr));
}

TEST(Predefined, ClearingLeavesNoReferenceOfTheLastRun) {
  TPascalType** const Types[] = {
      &RunPredefined().PredefinedAnsiChar,    &RunPredefined().PredefinedBoolean,
      &RunPredefined().PredefinedByteBool,    &RunPredefined().PredefinedShortInt,
      &RunPredefined().PredefinedByte,        &RunPredefined().PredefinedSmallInt,
      &RunPredefined().PredefinedWord,        &RunPredefined().PredefinedWideChar,
      &RunPredefined().PredefinedWordBool,    &RunPredefined().PredefinedCardinal,
      &RunPredefined().PredefinedInteger,     &RunPredefined().PredefinedLongWord,
      &RunPredefined().PredefinedLongInt,     &RunPredefined().PredefinedInt64,
      &RunPredefined().PredefinedUInt64,      &RunPredefined().PredefinedChar,
      &RunPredefined().PredefinedDouble,      &RunPredefined().PredefinedReal,
      &RunPredefined().PredefinedComp,        &RunPredefined().PredefinedCurrency,
      &RunPredefined().PredefinedReal48,      &RunPredefined().PredefinedSingle,
      &RunPredefined().PredefinedExtended,    &RunPredefined().PredefinedAnsiString,
      &RunPredefined().PredefinedShortString, &RunPredefined().PredefinedUnicodeString,
      &RunPredefined().PredefinedWideString,  &RunPredefined().PredefinedNativeInt,
      &RunPredefined().PredefinedNativeUInt,  &RunPredefined().PredefinedPAnsiChar,
      &RunPredefined().PredefinedPChar,       &RunPredefined().PredefinedPWideChar,
      &RunPredefined().PredefinedPointer,     &RunPredefined().PredefinedTMethod,
      &RunPredefined().PredefinedTObject,     &RunPredefined().PredefinedIInterface,
      &RunPredefined().WellKnownTList,        &RunPredefined().WellKnownTStringList,
      &RunPredefined().WellKnownTControl,
  };
  TAbsSubprog** const Routines[] = {
      &RunPredefined().PredefinedExit,      &RunPredefined().PredefinedBreak,
      &RunPredefined().PredefinedContinue,  &RunPredefined().PredefinedHalt,
      &RunPredefined().PredefinedAssigned,  &RunPredefined().PredefinedInc,
      &RunPredefined().PredefinedDec,       &RunPredefined().PredefinedHigh,
      &RunPredefined().PredefinedLow,       &RunPredefined().PredefinedLength,
      &RunPredefined().PredefinedOrd,       &RunPredefined().PredefinedSizeOf,
      &RunPredefined().PredefinedSetString, &RunPredefined().PredefinedNew,
      &RunPredefined().PredefinedDispose,   &RunPredefined().PredefinedGetMem,
      &RunPredefined().PredefinedFreeMem,   &RunPredefined().PredefinedFreeAndNil,
  };
  // All types share one address and all routines another; here it only matters that no field is
  // nil before the clearing.
  auto SetAll = [&] {
    for (auto* Ref : Types) *Ref = Fake<TPascalType>(1);
    for (auto* Ref : Routines) *Ref = Fake<TAbsSubprog>(2);
  };

  // One clearing sets every reference back to nil, the types and the
  // routines alike, and keeps the name-key array.
  SetAll();
  // This field is in neither table, so it is set and checked by itself.
  RunPredefined().CurrentPredefinedClassType = Fake<TPascalType>(3);
  ClearPredefinedSimpleTypes();
  for (auto* Ref : Types) EXPECT_EQ(*Ref, nullptr);
  for (auto* Ref : Routines) EXPECT_EQ(*Ref, nullptr);
  EXPECT_EQ(RunPredefined().CurrentPredefinedClassType, nullptr);
  EXPECT_TRUE(RunPredefined().PredefinedNameKeyArray);
}
