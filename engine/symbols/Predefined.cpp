#include "engine/symbols/Predefined.h"

#include "engine/core/StringTable.h"
#include "engine/core/StringUtils.h"
#include "engine/symbols/ElementCasts.h"
#include "engine/symbols/ElementUtils.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/SymbolRun.h"
#include "engine/symbols/Variables.h"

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
TPascalType* PredefinedLongBool = nullptr;
TPascalType* PredefinedOpenString = nullptr;
TPascalType* PredefinedText = nullptr;
TPascalType* PredefinedTextFile = nullptr;
TPascalType* PredefinedVariant = nullptr;
TPascalType* PredefinedTMethod = nullptr;
TPascalType* PredefinedTObject = nullptr;
TPascalType* PredefinedIInterface = nullptr;
TPascalType* PredefinedTInterfacedObjectType = nullptr;
TPascalType* PredefinedGenericPlaceholder = nullptr;

TAbsSubprog* PredefinedTObjectFree = nullptr;
TAbsSubprog* PredefinedAllocMem = nullptr;
TAbsSubprog* PredefinedMove = nullptr;
TAbsSubprog* PredefinedGetMemory = nullptr;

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
    &PredefinedLongBool,    &PredefinedOpenString,   &PredefinedText,
    &PredefinedTextFile,    &PredefinedVariant,
    &PredefinedTMethod,     &PredefinedTObject,      &PredefinedIInterface,
    &PredefinedTInterfacedObjectType, &PredefinedGenericPlaceholder,
    &WellKnownTList,        &WellKnownTStringList,   &WellKnownTControl,
};

// Set by the System declarations; they go with the types.
TAbsSubprog** const kMemberRefs[] = {
    &PredefinedTObjectFree, &PredefinedAllocMem, &PredefinedMove, &PredefinedGetMemory,
};

TAbsSubprog** const kRoutineRefs[] = {
    &PredefinedExit,     &PredefinedBreak,     &PredefinedContinue, &PredefinedHalt,
    &PredefinedAssigned, &PredefinedInc,       &PredefinedDec,      &PredefinedHigh,
    &PredefinedLow,      &PredefinedLength,    &PredefinedOrd,      &PredefinedSizeOf,
    &PredefinedSetString, &PredefinedNew,      &PredefinedDispose,  &PredefinedGetMem,
    &PredefinedFreeMem,  &PredefinedFreeAndNil,
    &PredefinedAddr, &PredefinedHi, &PredefinedLo, &PredefinedSetLength1, &PredefinedSetLength2,
    &PredefinedAppend, &PredefinedAssign1, &PredefinedAssign2, &PredefinedAssign3,
    &PredefinedAssignFile1, &PredefinedAssignFile2, &PredefinedAssignFile3,
    &PredefinedAtomicCmpExchange1, &PredefinedAtomicCmpExchange2, &PredefinedAtomicCmpExchange3,
    &PredefinedAtomicCmpExchange4, &PredefinedAtomicCmpExchange5, &PredefinedAtomicCmpExchange6,
    &PredefinedAtomicDecrement1, &PredefinedAtomicDecrement2, &PredefinedAtomicExchange1,
    &PredefinedAtomicExchange2, &PredefinedAtomicExchange3, &PredefinedAtomicIncrement1,
    &PredefinedAtomicIncrement2, &PredefinedBlockRead, &PredefinedBlockWrite, &PredefinedClose,
    &PredefinedCloseFile, &PredefinedDelete, &PredefinedEof1, &PredefinedEof2, &PredefinedEoln,
    &PredefinedErase, &PredefinedExclude, &PredefinedFilePos1, &PredefinedFilePos2,
    &PredefinedFileSize, &PredefinedFillChar, &PredefinedFinalize1, &PredefinedFinalize2,
    &PredefinedFlush, &PredefinedGetDir, &PredefinedInclude, &PredefinedRead, &PredefinedReadln,
    &PredefinedReallocMem, &PredefinedRename1, &PredefinedRename2, &PredefinedReset,
    &PredefinedRewrite, &PredefinedSeek, &PredefinedSeekEof, &PredefinedSeekEoln,
    &PredefinedSetTextBuf1, &PredefinedSetTextBuf2, &PredefinedTruncate, &PredefinedVal,
    &PredefinedVarCast, &PredefinedVarCopy,
};

// The routine groups of GetIntrinsicArgRefFlags.
TAbsSubprog* const* const kArg0ReadWritten[] = {
    &PredefinedAtomicDecrement1, &PredefinedAtomicDecrement2, &PredefinedAtomicExchange1,
    &PredefinedAtomicExchange2,  &PredefinedAtomicExchange3,  &PredefinedAtomicIncrement1,
    &PredefinedAtomicIncrement2, &PredefinedDec,              &PredefinedExclude,
    &PredefinedInc,              &PredefinedInclude,          &PredefinedReallocMem,
};
TAbsSubprog* const* const kArg0ReadOnly[] = {
    &PredefinedAppend,     &PredefinedAssigned,    &PredefinedBlockRead,  &PredefinedBlockWrite,
    &PredefinedClose,      &PredefinedCloseFile,   &PredefinedEof1,       &PredefinedEof2,
    &PredefinedEoln,       &PredefinedErase,       &PredefinedFilePos1,   &PredefinedFilePos2,
    &PredefinedFileSize,   &PredefinedFlush,       &PredefinedFreeMem,    &PredefinedRead,
    &PredefinedReadln,     &PredefinedRename1,     &PredefinedRename2,    &PredefinedReset,
    &PredefinedRewrite,    &PredefinedSeek,        &PredefinedSeekEof,    &PredefinedSeekEoln,
    &PredefinedSetTextBuf1, &PredefinedSetTextBuf2, &PredefinedTruncate,
};
TAbsSubprog* const* const kArg0Written[] = {
    &PredefinedAssign1,            &PredefinedAssign2,            &PredefinedAssign3,
    &PredefinedAssignFile1,        &PredefinedAssignFile2,        &PredefinedAssignFile3,
    &PredefinedAtomicCmpExchange1, &PredefinedAtomicCmpExchange2, &PredefinedAtomicCmpExchange3,
    &PredefinedAtomicCmpExchange4, &PredefinedAtomicCmpExchange5, &PredefinedAtomicCmpExchange6,
    &PredefinedDelete,             &PredefinedDispose,            &PredefinedFillChar,
    &PredefinedFinalize1,          &PredefinedFinalize2,          &PredefinedNew,
    &PredefinedSetLength1,         &PredefinedSetLength2,         &PredefinedSetString,
    &PredefinedVarCast,            &PredefinedVarCopy,
};
TAbsSubprog* const* const kArg1Written[] = {
    &PredefinedGetDir, &PredefinedSetTextBuf1, &PredefinedSetTextBuf2, &PredefinedVal,
};
TAbsSubprog* const* const kArg2Written[] = {&PredefinedVal};
TAbsSubprog* const* const kArg3Written[] = {&PredefinedBlockRead, &PredefinedBlockWrite};

TAbsSubprog* const* const kSafeRefs[] = {
    &PredefinedAddr,   &PredefinedAssigned,   &PredefinedGetMem,     &PredefinedGetMemory,
    &PredefinedHigh,   &PredefinedLength,     &PredefinedLow,        &PredefinedSetLength1,
    &PredefinedSetLength2, &PredefinedSizeOf,
};

TAbsSubprog* const* const kOrdinalValues[] = {
    &PredefinedHi,  &PredefinedHigh, &PredefinedLength, &PredefinedLo,
    &PredefinedLow, &PredefinedOrd,  &PredefinedSizeOf,
};

// E is the element one of the references holds (nil matches nothing).
template <std::size_t N>
bool IsOneOf(const TAbsElement* E, TAbsSubprog* const* const (&Refs)[N]) {
  if (E == nullptr) return false;
  for (TAbsSubprog* const* Ref : Refs)
    if (*Ref != nullptr && static_cast<const TAbsElement*>(*Ref) == E) return true;
  return false;
}

bool Is(const TAbsElement* E, const TAbsSubprog* Ref) {
  return E != nullptr && Ref != nullptr && static_cast<const TAbsElement*>(Ref) == E;
}

// The key of Lower in the run's name table; -1 outside a run or when no
// name of the run is spelled so.
std::int32_t RunNameKey(std::string_view Lower) {
  const TStringTable* Table = RunStringTable();
  return Table ? Table->GetKey(Lower) : -1;
}

}  // namespace

void ClearPredefinedSimpleTypes() {
  for (auto* Ref : kTypeRefs) *Ref = nullptr;
  for (auto* Ref : kMemberRefs) *Ref = nullptr;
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

bool GetIntrinsicArgRefFlags(const TAbsElement* Routine, std::int32_t ArgIndex,
                             std::uint16_t& Flags) {
  Flags = 0;
  if (Routine == nullptr) return false;
  switch (ArgIndex) {
    case 0:
      if (IsOneOf(Routine, kArg0ReadWritten))
        Flags = IntrinsicArgReadWritten;
      else if (IsOneOf(Routine, kArg0ReadOnly))
        Flags = IntrinsicArgReadOnly;
      else if (IsOneOf(Routine, kArg0Written))
        Flags = IntrinsicArgWritten;
      break;
    case 1:
      if (IsOneOf(Routine, kArg1Written)) Flags = IntrinsicArgWritten;
      break;
    case 2:
      if (IsOneOf(Routine, kArg2Written)) Flags = IntrinsicArgWritten;
      break;
    case 3:
      if (IsOneOf(Routine, kArg3Written)) Flags = IntrinsicArgWritten;
      break;
    default:
      break;
  }
  return Flags != 0;
}

bool IsSafeRefIntrinsic(const TAbsElement* Element) {
  if (Element == nullptr) return false;
  if (IsOneOf(Element, kSafeRefs)) return true;
  // The name key first: it rules out nearly every call without building a
  // name.
  const std::int32_t SupportsKey = RunNameKey("supports");
  if (SupportsKey < 0 || Element->NameKey() != SupportsKey) return false;
  return IsSysUtilsSupports(Element);
}

void SetMemoryParamFlags(const TAbsElement* Param, TKindSet& Kinds) {
  if (Param == nullptr || !Param->IsExactly(TElementClass::ecPascalParameter)) return;
  const auto* P = static_cast<const TPascalParameter*>(Param);
  const TAbsBaseElement* R = P->SubProgOwner();
  if (R == nullptr) return;
  // The rules exclude one another (each names another routine), so the
  // identity tests go first and the name test of FreeAndNil last.
  if (Is(R, PredefinedDispose)) {
    Kinds.Include(TKindType::kfFreed);
  } else if (Is(R, PredefinedFreeMem)) {
    if (P->ParamIndex() == 0) Kinds.Include(TKindType::kfFreed);
  } else if (Is(R, PredefinedGetMem)) {
    if (P->ParamIndex() == 0) Kinds.Include(TKindType::kfCreated);
  } else if (Is(R, PredefinedNew)) {
    Kinds.Include(TKindType::kfCreated);
  } else {
    const std::int32_t FreeAndNilKey = RunNameKey("freeandnil");
    if (FreeAndNilKey >= 0 && R->NameKey() == FreeAndNilKey &&
        PosText("SysUtils", R->ModuleName(), 1) > 0)
      Kinds.Include(TKindType::kfFreed);
  }
}

bool IsOrdinalValueIntrinsic(const TAbsElement* Element) {
  return IsOneOf(Element, kOrdinalValues);
}

bool IsParamToAssigned(const TRef& R) {
  const TPascalParameter* P = AsParameter(R.Tag3);
  return P != nullptr && PredefinedAssigned != nullptr && P->SubProgOwner() == PredefinedAssigned;
}

}  // namespace korvane
