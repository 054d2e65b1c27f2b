#pragma once
// Run-wide references to the declarations that no source file provides (the
// simple types, the root class and interface, the intrinsic routines), set by
// the registration of predefined declarations for the run's compiler. Each
// is nil before registration and when the compiler has no such declaration;
// the parser and the symbol model recognise these elements by identity.
#include <cstdint>

#include "engine/core/DynArr.h"
#include "engine/symbols/SrcLoc.h"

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
extern TPascalType* PredefinedLongBool;
extern TPascalType* PredefinedOpenString;
extern TPascalType* PredefinedText;
extern TPascalType* PredefinedTextFile;
extern TPascalType* PredefinedVariant;
// The record type TMethod.
extern TPascalType* PredefinedTMethod;
// The root class (kind ktClass): default ancestor of every class body.
extern TPascalType* PredefinedTObject;
// The root interface (kind ktInterface).
extern TPascalType* PredefinedIInterface;
// The names the System declarations use for the three references above
// (the same variables, not copies).
inline TPascalType*& PredefinedTObjectRoot = PredefinedTObject;
inline TPascalType*& PredefinedIInterfaceRoot = PredefinedIInterface;
inline TPascalType*& PredefinedTMethodType = PredefinedTMethod;
// The class TInterfacedObject.
extern TPascalType* PredefinedTInterfacedObjectType;
// The type "T" that stands for every generic parameter of a predefined
// generic type.
extern TPascalType* PredefinedGenericPlaceholder;

// Members of the System unit that the checks recognise: TObject.Free, the
// function AllocMem, the procedure Move and the function GetMemory.
extern TAbsSubprog* PredefinedTObjectFree;
extern TAbsSubprog* PredefinedAllocMem;
extern TAbsSubprog* PredefinedMove;
extern TAbsSubprog* PredefinedGetMemory;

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
// Further intrinsic routines whose arguments are accessed in a special way;
// an overloaded routine has one reference per overload, numbered in
// registration order.
extern TAbsSubprog* PredefinedAddr;
extern TAbsSubprog* PredefinedHi;
extern TAbsSubprog* PredefinedLo;
extern TAbsSubprog* PredefinedSetLength1;
extern TAbsSubprog* PredefinedSetLength2;
extern TAbsSubprog* PredefinedAppend;
extern TAbsSubprog* PredefinedAssign1;
extern TAbsSubprog* PredefinedAssign2;
extern TAbsSubprog* PredefinedAssign3;
extern TAbsSubprog* PredefinedAssignFile1;
extern TAbsSubprog* PredefinedAssignFile2;
extern TAbsSubprog* PredefinedAssignFile3;
extern TAbsSubprog* PredefinedAtomicCmpExchange1;
extern TAbsSubprog* PredefinedAtomicCmpExchange2;
extern TAbsSubprog* PredefinedAtomicCmpExchange3;
extern TAbsSubprog* PredefinedAtomicCmpExchange4;
extern TAbsSubprog* PredefinedAtomicCmpExchange5;
extern TAbsSubprog* PredefinedAtomicCmpExchange6;
extern TAbsSubprog* PredefinedAtomicDecrement1;
extern TAbsSubprog* PredefinedAtomicDecrement2;
extern TAbsSubprog* PredefinedAtomicExchange1;
extern TAbsSubprog* PredefinedAtomicExchange2;
extern TAbsSubprog* PredefinedAtomicExchange3;
extern TAbsSubprog* PredefinedAtomicIncrement1;
extern TAbsSubprog* PredefinedAtomicIncrement2;
extern TAbsSubprog* PredefinedBlockRead;
extern TAbsSubprog* PredefinedBlockWrite;
extern TAbsSubprog* PredefinedClose;
extern TAbsSubprog* PredefinedCloseFile;
extern TAbsSubprog* PredefinedDelete;
extern TAbsSubprog* PredefinedEof1;
extern TAbsSubprog* PredefinedEof2;
extern TAbsSubprog* PredefinedEoln;
extern TAbsSubprog* PredefinedErase;
extern TAbsSubprog* PredefinedExclude;
extern TAbsSubprog* PredefinedFilePos1;
extern TAbsSubprog* PredefinedFilePos2;
extern TAbsSubprog* PredefinedFileSize;
extern TAbsSubprog* PredefinedFillChar;
extern TAbsSubprog* PredefinedFinalize1;
extern TAbsSubprog* PredefinedFinalize2;
extern TAbsSubprog* PredefinedFlush;
extern TAbsSubprog* PredefinedGetDir;
extern TAbsSubprog* PredefinedInclude;
// Read with a Text parameter (not the untyped first overload).
extern TAbsSubprog* PredefinedRead;
extern TAbsSubprog* PredefinedReadln;
extern TAbsSubprog* PredefinedReallocMem;
extern TAbsSubprog* PredefinedRename1;
extern TAbsSubprog* PredefinedRename2;
extern TAbsSubprog* PredefinedReset;
extern TAbsSubprog* PredefinedRewrite;
extern TAbsSubprog* PredefinedSeek;
extern TAbsSubprog* PredefinedSeekEof;
extern TAbsSubprog* PredefinedSeekEoln;
extern TAbsSubprog* PredefinedSetTextBuf1;
extern TAbsSubprog* PredefinedSetTextBuf2;
extern TAbsSubprog* PredefinedTruncate;
extern TAbsSubprog* PredefinedVal;
extern TAbsSubprog* PredefinedVarCast;
extern TAbsSubprog* PredefinedVarCopy;

// Sets every type reference above (the simple types, TMethod, TObject,
// IInterface, TInterfacedObject, the generic placeholder and the
// well-known type slots) and the four System member references
// (TObject.Free, AllocMem, Move, GetMemory) back to nil.
void ClearPredefinedSimpleTypes();
// Sets every intrinsic routine reference above (and FreeAndNil) back to
// nil.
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

// What GetIntrinsicArgRefFlags answers for an argument: read and written
// in place (Inc, Include ...), only read although passed to a var
// parameter (Reset, BlockRead ...), or only written (SetLength, New ...).
// Callers test the single bits $40, $400 and $800.
inline constexpr std::uint16_t IntrinsicArgReadWritten = 0xC40;
inline constexpr std::uint16_t IntrinsicArgReadOnly = 0xC00;
inline constexpr std::uint16_t IntrinsicArgWritten = 0x0C0;

// True when argument ArgIndex (0 for the first) of the predefined Routine
// is accessed in a special way; Flags then says how (one of the three
// values above), otherwise Flags is 0. Routines are recognised by identity
// with the references above, so nil and any element of another run answer
// false.
bool GetIntrinsicArgRefFlags(const TAbsElement* Routine, std::int32_t ArgIndex,
                             std::uint16_t& Flags);
// Passing an expression to Element is no real use of it: Addr, Assigned,
// GetMem, GetMemory, High, Length, Low, both SetLength, SizeOf, and the
// Supports function of SysUtils or System.SysUtils.
bool IsSafeRefIntrinsic(const TAbsElement* Element);
// For a variable passed to the parameter Param: adds kfFreed when Param
// belongs to FreeAndNil of a SysUtils unit, to Dispose, or is the first
// parameter of FreeMem; adds kfCreated when Param belongs to New or is the
// first parameter of GetMem. Nothing for any other parameter, for an
// element that is no parameter or for a parameter without a routine.
void SetMemoryParamFlags(const TAbsElement* Param, TKindSet& Kinds);
// Element is one of Hi, High, Length, Lo, Low, Ord, SizeOf.
bool IsOrdinalValueIntrinsic(const TAbsElement* Element);
// R passes its element to the predefined Assigned.
bool IsParamToAssigned(const TRef& R);

}  // namespace korvane
