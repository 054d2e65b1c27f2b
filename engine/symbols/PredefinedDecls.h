#pragma once
// TPredefinedDecls: a run's references to the declarations that no source
// file provides (the simple types, the root class and interface, the
// intrinsic routines), set by the registration of predefined declarations
// for the run's compiler. Each reference is nil before registration and
// when the compiler has no such declaration; the parser and the symbol
// model recognise these elements by identity.
//
// One is held by each run's state (TSymbolRunState) and read through the
// symbol model's door (RunPredefined, engine/symbols/SymbolRun.h), so a run
// never sees the declarations of another.
#include "engine/core/DynArr.h"

namespace korvane {

class TAbsSubprog;
class TPascalType;

// The references to elements, every one nil to begin with; assigning a
// fresh value sets them all back to nil at once (ClearPredefinedSimpleTypes,
// engine/symbols/Predefined.h).
struct TPredefinedRefs {
  // The types the registration of predefined declarations attaches the
  // following members to: the last type made by NewPredefinedPascalType
  // with the kind ktClass, and the last one with any other kind.
  TPascalType* CurrentPredefinedClassType = nullptr;
  TPascalType* CurrentPredefinedOtherType = nullptr;

  // Simple types.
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
  TPascalType* PredefinedLongBool = nullptr;
  TPascalType* PredefinedOpenString = nullptr;
  TPascalType* PredefinedText = nullptr;
  TPascalType* PredefinedTextFile = nullptr;
  TPascalType* PredefinedVariant = nullptr;
  // The record type TMethod.
  TPascalType* PredefinedTMethod = nullptr;
  // The root class (kind ktClass): default ancestor of every class body.
  TPascalType* PredefinedTObject = nullptr;
  // The root interface (kind ktInterface).
  TPascalType* PredefinedIInterface = nullptr;
  // The class TInterfacedObject.
  TPascalType* PredefinedTInterfacedObjectType = nullptr;
  // The type "T" that stands for every generic parameter of a predefined
  // generic type.
  TPascalType* PredefinedGenericPlaceholder = nullptr;

  // Members of the System unit that the checks recognise: TObject.Free, the
  // function AllocMem, the procedure Move and the function GetMemory.
  TAbsSubprog* PredefinedTObjectFree = nullptr;
  TAbsSubprog* PredefinedAllocMem = nullptr;
  TAbsSubprog* PredefinedMove = nullptr;
  TAbsSubprog* PredefinedGetMemory = nullptr;

  // Types that the code parser meets in the source: TList and TStringList in
  // Classes or System.Classes, TControl in Controls or Vcl.Controls. Cleared
  // with the predefined types.
  TPascalType* WellKnownTList = nullptr;
  TPascalType* WellKnownTStringList = nullptr;
  TPascalType* WellKnownTControl = nullptr;

  // Intrinsic routines.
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
  // FreeAndNil of the SysUtils unit.
  TAbsSubprog* PredefinedFreeAndNil = nullptr;
  // Further intrinsic routines whose arguments are accessed in a special way;
  // an overloaded routine has one reference per overload, numbered in
  // registration order.
  TAbsSubprog* PredefinedAddr = nullptr;
  TAbsSubprog* PredefinedHi = nullptr;
  TAbsSubprog* PredefinedLo = nullptr;
  TAbsSubprog* PredefinedSetLength1 = nullptr;
  TAbsSubprog* PredefinedSetLength2 = nullptr;
  TAbsSubprog* PredefinedAppend = nullptr;
  TAbsSubprog* PredefinedAssign1 = nullptr;
  TAbsSubprog* PredefinedAssign2 = nullptr;
  TAbsSubprog* PredefinedAssign3 = nullptr;
  TAbsSubprog* PredefinedAssignFile1 = nullptr;
  TAbsSubprog* PredefinedAssignFile2 = nullptr;
  TAbsSubprog* PredefinedAssignFile3 = nullptr;
  TAbsSubprog* PredefinedAtomicCmpExchange1 = nullptr;
  TAbsSubprog* PredefinedAtomicCmpExchange2 = nullptr;
  TAbsSubprog* PredefinedAtomicCmpExchange3 = nullptr;
  TAbsSubprog* PredefinedAtomicCmpExchange4 = nullptr;
  TAbsSubprog* PredefinedAtomicCmpExchange5 = nullptr;
  TAbsSubprog* PredefinedAtomicCmpExchange6 = nullptr;
  TAbsSubprog* PredefinedAtomicDecrement1 = nullptr;
  TAbsSubprog* PredefinedAtomicDecrement2 = nullptr;
  TAbsSubprog* PredefinedAtomicExchange1 = nullptr;
  TAbsSubprog* PredefinedAtomicExchange2 = nullptr;
  TAbsSubprog* PredefinedAtomicExchange3 = nullptr;
  TAbsSubprog* PredefinedAtomicIncrement1 = nullptr;
  TAbsSubprog* PredefinedAtomicIncrement2 = nullptr;
  TAbsSubprog* PredefinedBlockRead = nullptr;
  TAbsSubprog* PredefinedBlockWrite = nullptr;
  TAbsSubprog* PredefinedClose = nullptr;
  TAbsSubprog* PredefinedCloseFile = nullptr;
  TAbsSubprog* PredefinedDelete = nullptr;
  TAbsSubprog* PredefinedEof1 = nullptr;
  TAbsSubprog* PredefinedEof2 = nullptr;
  TAbsSubprog* PredefinedEoln = nullptr;
  TAbsSubprog* PredefinedErase = nullptr;
  TAbsSubprog* PredefinedExclude = nullptr;
  TAbsSubprog* PredefinedFilePos1 = nullptr;
  TAbsSubprog* PredefinedFilePos2 = nullptr;
  TAbsSubprog* PredefinedFileSize = nullptr;
  TAbsSubprog* PredefinedFillChar = nullptr;
  TAbsSubprog* PredefinedFinalize1 = nullptr;
  TAbsSubprog* PredefinedFinalize2 = nullptr;
  TAbsSubprog* PredefinedFlush = nullptr;
  TAbsSubprog* PredefinedGetDir = nullptr;
  TAbsSubprog* PredefinedInclude = nullptr;
  // Read with a Text parameter (not the untyped first overload).
  TAbsSubprog* PredefinedRead = nullptr;
  TAbsSubprog* PredefinedReadln = nullptr;
  TAbsSubprog* PredefinedReallocMem = nullptr;
  TAbsSubprog* PredefinedRename1 = nullptr;
  TAbsSubprog* PredefinedRename2 = nullptr;
  TAbsSubprog* PredefinedReset = nullptr;
  TAbsSubprog* PredefinedRewrite = nullptr;
  TAbsSubprog* PredefinedSeek = nullptr;
  TAbsSubprog* PredefinedSeekEof = nullptr;
  TAbsSubprog* PredefinedSeekEoln = nullptr;
  TAbsSubprog* PredefinedSetTextBuf1 = nullptr;
  TAbsSubprog* PredefinedSetTextBuf2 = nullptr;
  TAbsSubprog* PredefinedTruncate = nullptr;
  TAbsSubprog* PredefinedVal = nullptr;
  TAbsSubprog* PredefinedVarCast = nullptr;
  TAbsSubprog* PredefinedVarCopy = nullptr;
};

struct TPredefinedDecls : TPredefinedRefs {
  // Every reference nil.
  TPredefinedDecls() = default;
  TPredefinedDecls(const TPredefinedDecls&) = delete;
  TPredefinedDecls& operator=(const TPredefinedDecls&) = delete;

  // Every predefined element of the run, indexed by the key of its name in
  // the run's case-insensitive string table (the last one registered under
  // a name wins). Created with the run's state (initial size 1024, delta
  // 1024, not owning); each new symbol table of the run starts as a copy
  // of it.
  IDynPointerArray PredefinedNameKeyArray = TDynPointerArray::Create(1024, 1024);

  // The names the System declarations use for PredefinedTObject,
  // PredefinedIInterface and PredefinedTMethod (the same fields, not
  // copies).
  TPascalType*& PredefinedTObjectRoot = PredefinedTObject;
  TPascalType*& PredefinedIInterfaceRoot = PredefinedIInterface;
  TPascalType*& PredefinedTMethodType = PredefinedTMethod;
};

}  // namespace korvane
