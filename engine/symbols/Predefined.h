#pragma once
// Run-wide references to the declarations that no source file provides (the
// simple types, the root class and interface, the intrinsic routines), set by
// the registration of predefined declarations for the run's compiler. Each
// is nil before registration and when the compiler has no such declaration;
// the parser and the symbol model recognise these elements by identity.
#include "engine/core/DynArr.h"

namespace korvane {

class TAbsElement;
class TAbsSubprog;
class TPascalType;

// Every predefined element of the run, indexed by the key of its name in the
// case-insensitive string table (the last one registered under a name wins).
// Created at library start-up (initial size 1024, delta 1024, not owning);
// each new symbol table starts as a copy of it.
extern IDynPointerArray PredefinedNameKeyArray;

// Simple types.
extern TPascalType* PredefinedAnsiChar;
extern TPascalType* PredefinedBoolean;
extern TPascalType* PredefinedByteBool;
extern TPascalType* PredefinedShortInt;
extern TPascalType* PredefinedByte;
extern TPascalType* PredefinedSmallInt;
extern TPascalType* PredefinedWord;
extern TPascalType* PredefinedWideChar;
extern TPascalType* PredefinedWordBool;
extern TPascalType* PredefinedCardinal;
extern TPascalType* PredefinedInteger;
extern TPascalType* PredefinedLongWord;
extern TPascalType* PredefinedLongInt;
extern TPascalType* PredefinedInt64;
extern TPascalType* PredefinedUInt64;
extern TPascalType* PredefinedChar;
extern TPascalType* PredefinedDouble;
extern TPascalType* PredefinedReal;
extern TPascalType* PredefinedComp;
extern TPascalType* PredefinedCurrency;
extern TPascalType* PredefinedReal48;
extern TPascalType* PredefinedSingle;
extern TPascalType* PredefinedExtended;
extern TPascalType* PredefinedAnsiString;
extern TPascalType* PredefinedShortString;
extern TPascalType* PredefinedUnicodeString;
extern TPascalType* PredefinedWideString;
extern TPascalType* PredefinedNativeInt;
extern TPascalType* PredefinedNativeUInt;
extern TPascalType* PredefinedPAnsiChar;
extern TPascalType* PredefinedPChar;
extern TPascalType* PredefinedPWideChar;
extern TPascalType* PredefinedPointer;
// The record type TMethod.
extern TPascalType* PredefinedTMethod;
// The root class (kind ktClass): default ancestor of every class body.
extern TPascalType* PredefinedTObject;
// The root interface (kind ktInterface).
extern TPascalType* PredefinedIInterface;

// Types that the code parser meets in the source: TList and TStringList in
// Classes or System.Classes, TControl in Controls or Vcl.Controls. Cleared
// with the predefined types.
extern TPascalType* WellKnownTList;
extern TPascalType* WellKnownTStringList;
extern TPascalType* WellKnownTControl;

// Intrinsic routines.
extern TAbsSubprog* PredefinedExit;
extern TAbsSubprog* PredefinedBreak;
extern TAbsSubprog* PredefinedContinue;
extern TAbsSubprog* PredefinedHalt;
extern TAbsSubprog* PredefinedAssigned;
extern TAbsSubprog* PredefinedInc;
extern TAbsSubprog* PredefinedDec;
extern TAbsSubprog* PredefinedHigh;
extern TAbsSubprog* PredefinedLow;
extern TAbsSubprog* PredefinedLength;
extern TAbsSubprog* PredefinedOrd;
extern TAbsSubprog* PredefinedSizeOf;
extern TAbsSubprog* PredefinedSetString;
extern TAbsSubprog* PredefinedNew;
extern TAbsSubprog* PredefinedDispose;
extern TAbsSubprog* PredefinedGetMem;
extern TAbsSubprog* PredefinedFreeMem;
// FreeAndNil of the SysUtils unit.
extern TAbsSubprog* PredefinedFreeAndNil;

// Sets every type reference above (the simple types, TMethod, TObject,
// IInterface and the well-known type slots) back to nil.
void ClearPredefinedSimpleTypes();
// Sets every routine reference above back to nil.
void ClearPredefinedRoutines();
// Both: no reference is left pointing at an element of an earlier run.
void ClearPredefinedReferences();

// Sub is the predefined Inc / Dec; false for nil and before registration.
inline bool IsIncIntrinsic(const TAbsSubprog* Sub) {
  return Sub != nullptr && Sub == PredefinedInc;
}
inline bool IsDecIntrinsic(const TAbsSubprog* Sub) {
  return Sub != nullptr && Sub == PredefinedDec;
}

// Typ is one of the predefined Currency, Double, Extended, Real, Real48 or
// Single (Comp is not among them); false for nil and any other type.
bool IsPredefinedFloatType(const TPascalType* Typ);

}  // namespace korvane
