#include "engine/symbols/Predefined.h"

namespace korvane {

IDynPointerArray PredefinedNameKeyArray = TDynPointerArray::Create(1024, 1024);

TPascalType* PredefinedAnsiChar = nullptr;
TPascalType* PredefinedBoolean = nullptr;
TPascalType* PredefinedByteBool = nullptr;
TPascalType* PredefinedShortInt = nullptr;
TPascalType* PredefinedByte = nullptr;
TPascalType* PredefinedSmallInt = nullptr;
TPascalType* PredefinedWord = nullptr;
TPascalType* PredefinedWideChar = nullptr;
TPascalType* PredefinedWordBool = nullptr;
TPascalType* PredefinedCardinal = nullptr;
TPascalType* PredefinedInteger = nullptr;
TPascalType* PredefinedLongWord = nullptr;
TPascalType* PredefinedLongInt = nullptr;
TPascalType* PredefinedInt64 = nullptr;
TPascalType* PredefinedUInt64 = nullptr;
TPascalType* PredefinedChar = nullptr;
TPascalType* PredefinedDouble = nullptr;
TPascalType* PredefinedReal = nullptr;
TPascalType* PredefinedComp = nullptr;
TPascalType* PredefinedCurrency = nullptr;
TPascalType* PredefinedReal48 = nullptr;
TPascalType* PredefinedSingle = nullptr;
TPascalType* PredefinedExtended = nullptr;
TPascalType* PredefinedAnsiString = nullptr;
TPascalType* PredefinedShortString = nullptr;
TPascalType* PredefinedUnicodeString = nullptr;
TPascalType* PredefinedWideString = nullptr;
TPascalType* PredefinedNativeInt = nullptr;
TPascalType* PredefinedNativeUInt = nullptr;
TPascalType* PredefinedPAnsiChar = nullptr;
TPascalType* PredefinedPChar = nullptr;
TPascalType* PredefinedPWideChar = nullptr;
TPascalType* PredefinedPointer = nullptr;
TPascalType* PredefinedTMethod = nullptr;
TPascalType* PredefinedTObject = nullptr;
TPascalType* PredefinedIInterface = nullptr;

TPascalType* WellKnownTList = nullptr;
TPascalType* WellKnownTStringList = nullptr;
TPascalType* WellKnownTControl = nullptr;

TAbsSubprog* PredefinedExit = nullptr;
TAbsSubprog* PredefinedBreak = nullptr;
TAbsSubprog* PredefinedContinue = nullptr;
TAbsSubprog* PredefinedHalt = nullptr;
TAbsSubprog* PredefinedAssigned = nullptr;
TAbsSubprog* PredefinedInc = nullptr;
TAbsSubprog* PredefinedDec = nullptr;
TAbsSubprog* PredefinedHigh = nullptr;
TAbsSubprog* PredefinedLow = nullptr;
TAbsSubprog* PredefinedLength = nullptr;
TAbsSubprog* PredefinedOrd = nullptr;
TAbsSubprog* PredefinedSizeOf = nullptr;
TAbsSubprog* PredefinedSetString = nullptr;
TAbsSubprog* PredefinedNew = nullptr;
TAbsSubprog* PredefinedDispose = nullptr;
TAbsSubprog* PredefinedGetMem = nullptr;
TAbsSubprog* PredefinedFreeMem = nullptr;
TAbsSubprog* PredefinedFreeAndNil = nullptr;

namespace {

TPascalType** const kTypeRefs[] = {
    &PredefinedAnsiChar,    &PredefinedBoolean,      &PredefinedByteBool,
    &PredefinedShortInt,    &PredefinedByte,         &PredefinedSmallInt,
    &PredefinedWord,        &PredefinedWideChar,     &PredefinedWordBool,
    &PredefinedCardinal,    &PredefinedInteger,      &PredefinedLongWord,
    &PredefinedLongInt,     &PredefinedInt64,        &PredefinedUInt64,
    &PredefinedChar,        &PredefinedDouble,       &PredefinedReal,
    &PredefinedComp,        &PredefinedCurrency,     &PredefinedReal48,
    &PredefinedSingle,      &PredefinedExtended,     &PredefinedAnsiString,
    &PredefinedShortString, &PredefinedUnicodeString, &PredefinedWideString,
    &PredefinedNativeInt,   &PredefinedNativeUInt,   &PredefinedPAnsiChar,
    &PredefinedPChar,       &PredefinedPWideChar,    &PredefinedPointer,
    &PredefinedTMethod,     &PredefinedTObject,      &PredefinedIInterface,
    &WellKnownTList,        &WellKnownTStringList,   &WellKnownTControl,
};

TAbsSubprog** const kRoutineRefs[] = {
    &PredefinedExit,     &PredefinedBreak,     &PredefinedContinue, &PredefinedHalt,
    &PredefinedAssigned, &PredefinedInc,       &PredefinedDec,      &PredefinedHigh,
    &PredefinedLow,      &PredefinedLength,    &PredefinedOrd,      &PredefinedSizeOf,
    &PredefinedSetString, &PredefinedNew,      &PredefinedDispose,  &PredefinedGetMem,
    &PredefinedFreeMem,  &PredefinedFreeAndNil,
};

}  // namespace

void ClearPredefinedSimpleTypes() {
  for (auto* Ref : kTypeRefs) *Ref = nullptr;
}

void ClearPredefinedRoutines() {
  for (auto* Ref : kRoutineRefs) *Ref = nullptr;
}

void ClearPredefinedReferences() {
  ClearPredefinedSimpleTypes();
  ClearPredefinedRoutines();
}

bool IsPredefinedFloatType(const TPascalType* Typ) {
  if (Typ == nullptr) return false;
  return Typ == PredefinedCurrency || Typ == PredefinedDouble || Typ == PredefinedExtended ||
         Typ == PredefinedReal || Typ == PredefinedReal48 || Typ == PredefinedSingle;
}

}  // namespace korvane
