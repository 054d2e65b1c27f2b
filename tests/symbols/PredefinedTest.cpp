#include <gtest/gtest.h>

#include "engine/symbols/Predefined.h"

using namespace korvane;

namespace {

// Stand-ins for registered elements: only their identity is looked at.
alignas(8) char Storage[16];
template <typename T>
T* Fake(int i) {
  return reinterpret_cast<T*>(&Storage[i]);
}

struct ClearAfter {
  ~ClearAfter() { ClearPredefinedReferences(); }
};

}  // namespace

TEST(Predefined, NameKeyArrayExistsBeforeAnyRun) {
  ASSERT_TRUE(PredefinedNameKeyArray);
  EXPECT_EQ(PredefinedNameKeyArray->GetInitialSize(), 1024);
  EXPECT_GE(PredefinedNameKeyArray->GetSize(), 1024);
  EXPECT_FALSE(PredefinedNameKeyArray->GetOwnsObjects());
}

TEST(Predefined, IncAndDecAreRecognisedByIdentityOnly) {
  ClearAfter Guard;
  ClearPredefinedReferences();
  // Before registration nothing is Inc or Dec, nil included.
  EXPECT_FALSE(IsIncIntrinsic(nullptr));
  EXPECT_FALSE(IsDecIntrinsic(nullptr));
  EXPECT_FALSE(IsIncIntrinsic(Fake<TAbsSubprog>(0)));

  PredefinedInc = Fake<TAbsSubprog>(0);
  PredefinedDec = Fake<TAbsSubprog>(1);
  EXPECT_TRUE(IsIncIntrinsic(Fake<TAbsSubprog>(0)));
  EXPECT_FALSE(IsIncIntrinsic(Fake<TAbsSubprog>(1)));
  EXPECT_TRUE(IsDecIntrinsic(Fake<TAbsSubprog>(1)));
  EXPECT_FALSE(IsDecIntrinsic(Fake<TAbsSubprog>(0)));
  EXPECT_FALSE(IsIncIntrinsic(nullptr));
}

TEST(Predefined, FloatTypesAreTheSixFloatingPointTypes) {
  ClearAfter Guard;
  ClearPredefinedReferences();
  // Not registered yet: nil is no float type, although the references are nil.
  EXPECT_FALSE(IsPredefinedFloatType(nullptr));

  TPascalType** const Floats[] = {&PredefinedCurrency, &PredefinedDouble, &PredefinedExtended,
                                  &PredefinedReal,     &PredefinedReal48, &PredefinedSingle};
  int i = 0;
  for (auto* Ref : Floats) *Ref = Fake<TPascalType>(i++);
  PredefinedComp = Fake<TPascalType>(i++);
  PredefinedInteger = Fake<TPascalType>(i++);

  for (auto* Ref : Floats) EXPECT_TRUE(IsPredefinedFloatType(*Ref));
  EXPECT_FALSE(IsPredefinedFloatType(PredefinedComp));
  EXPECT_FALSE(IsPredefinedFloatType(PredefinedInteger));
  EXPECT_FALSE(IsPredefinedFloatType(Fake<TPascalType>(15)));
  EXPECT_FALSE(IsPredefinedFloatType(nullptr));
}

TEST(Predefined, ClearingLeavesNoReferenceOfTheLastRun) {
  TPascalType** const Types[] = {
      &PredefinedAnsiChar,   &PredefinedBoolean,     &PredefinedByteBool,
      &PredefinedShortInt,   &PredefinedByte,        &PredefinedSmallInt,
      &PredefinedWord,       &PredefinedWideChar,    &PredefinedWordBool,
      &PredefinedCardinal,   &PredefinedInteger,     &PredefinedLongWord,
      &PredefinedLongInt,    &PredefinedInt64,       &PredefinedUInt64,
      &PredefinedChar,       &PredefinedDouble,      &PredefinedReal,
      &PredefinedComp,       &PredefinedCurrency,    &PredefinedReal48,
      &PredefinedSingle,     &PredefinedExtended,    &PredefinedAnsiString,
      &PredefinedShortString, &PredefinedUnicodeString, &PredefinedWideString,
      &PredefinedNativeInt,  &PredefinedNativeUInt,  &PredefinedPAnsiChar,
      &PredefinedPChar,      &PredefinedPWideChar,   &PredefinedPointer,
      &PredefinedTMethod,    &PredefinedTObject,     &PredefinedIInterface,
      &WellKnownTList,       &WellKnownTStringList,  &WellKnownTControl,
  };
  TAbsSubprog** const Routines[] = {
      &PredefinedExit,     &PredefinedBreak,     &PredefinedContinue, &PredefinedHalt,
      &PredefinedAssigned, &PredefinedInc,       &PredefinedDec,      &PredefinedHigh,
      &PredefinedLow,      &PredefinedLength,    &PredefinedOrd,      &PredefinedSizeOf,
      &PredefinedSetString, &PredefinedNew,      &PredefinedDispose,  &PredefinedGetMem,
      &PredefinedFreeMem,  &PredefinedFreeAndNil,
  };
  auto SetAll = [&] {
    for (auto* Ref : Types) *Ref = Fake<TPascalType>(1);
    for (auto* Ref : Routines) *Ref = Fake<TAbsSubprog>(2);
  };

  SetAll();
  ClearPredefinedSimpleTypes();
  for (auto* Ref : Types) EXPECT_EQ(*Ref, nullptr);
  for (auto* Ref : Routines) EXPECT_NE(*Ref, nullptr);
  ClearPredefinedRoutines();
  for (auto* Ref : Routines) EXPECT_EQ(*Ref, nullptr);

  SetAll();
  ClearPredefinedReferences();
  for (auto* Ref : Types) EXPECT_EQ(*Ref, nullptr);
  for (auto* Ref : Routines) EXPECT_EQ(*Ref, nullptr);
}
