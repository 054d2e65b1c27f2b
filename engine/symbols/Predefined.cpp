/*
 * Answers questions about the predefined routines and types of the current run: how a routine
 * treats an argument, which parameters create or free memory, and whether an element is one of
 * certain intrinsics. Most answers come from comparing element pointers with the references held
 * by RunPredefined(), so a user routine that merely shares a name does not match. The tables hold
 * pointers to members instead of elements, which lets constant tables serve whichever run is
 * current. Supports and FreeAndNil are recognised by name key instead, through the run's string
 * table.
 */
#include "engine/symbols/Predefined.h"

#include "engine/core/StringTable.h"
#include "engine/core/StringUtils.h"
#include "engine/symbols/ElementCasts.h"
#include "engine/symbols/ElementUtils.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/SymbolRun.h"
#include "engine/symbols/Variables.h"

namespace korvane {

namespace {

// The routine groups of GetIntrinsicArgRefFlags.
TAbsSubprog* TPredefinedDecls::*const kArg0ReadWritten[] = {
    &TPredefinedDecls::PredefinedAtomicDecrement1, &TPredefinedDecls::PredefinedAtomicDecrement2,
    &TPredefinedDecls::PredefinedAtomicExchange1,  &TPredefinedDecls::PredefinedAtomicExchange2,
    &TPredefinedDecls::PredefinedAtomicExchange3,  &TPredefinedDecls::PredefinedAtomicIncrement1,
    &TPredefinedDecls::PredefinedAtomicIncrement2, &TPredefinedDecls::PredefinedDec,
    &TPredefinedDecls::PredefinedExclude,          &TPredefinedDecls::PredefinedInc,
    &TPredefinedDecls::PredefinedInclude,          &TPredefinedDecls::PredefinedReallocMem,
};
// The three tables for argument 0 share no routine, so the order in which GetIntrinsicArgRefFlags
// tries them does not affect the answer. A routine added to two of them would get the flags of the
// first one tried.
TAbsSubprog* TPredefinedDecls::*const kArg0ReadOnly[] = {
    &TPredefinedDecls::PredefinedAppend,      &TPredefinedDecls::PredefinedAssigned,
    &TPredefinedDecls::PredefinedBlockRead,   &TPredefinedDecls::PredefinedBlockWrite,
    &TPredefinedDecls::PredefinedClose,       &TPredefinedDecls::PredefinedCloseFile,
    &TPredefinedDecls::PredefinedEof1,        &TPredefinedDecls::PredefinedEof2,
    &TPredefinedDecls::PredefinedEoln,        &TPredefinedDecls::PredefinedErase,
    &TPredefinedDecls::PredefinedFilePos1,    &TPredefinedDecls::PredefinedFilePos2,
    &TPredefinedDecls::PredefinedFileSize,    &TPredefinedDecls::PredefinedFlush,
    &TPredefinedDecls::PredefinedFreeMem,     &TPredefinedDecls::PredefinedRead,
    &TPredefinedDecls::PredefinedReadln,      &TPredefinedDecls::PredefinedRename1,
    &TPredefinedDecls::PredefinedRename2,     &TPredefinedDecls::PredefinedReset,
    &TPredefinedDecls::PredefinedRewrite,     &TPredefinedDecls::PredefinedSeek,
    &TPredefinedDecls::PredefinedSeekEof,     &TPredefinedDecls::PredefinedSeekEoln,
    &TPredefinedDecls::PredefinedSetTextBuf1, &TPredefinedDecls::PredefinedSetTextBuf2,
    &TPredefinedDecls::PredefinedTruncate,
};
TAbsSubprog* TPredefinedDecls::*const kArg0Written[] = {
    &TPredefinedDecls::PredefinedAssign1,
    &TPredefinedDecls::PredefinedAssign2,
    &TPredefinedDecls::PredefinedAssign3,
    &TPredefinedDecls::PredefinedAssignFile1,
    &TPredefinedDecls::PredefinedAssignFile2,
    &TPredefinedDecls::PredefinedAssignFile3,
    &TPredefinedDecls::PredefinedAtomicCmpExchange1,
    &TPredefinedDecls::PredefinedAtomicCmpExchange2,
    &TPredefinedDecls::PredefinedAtomicCmpExchange3,
    &TPredefinedDecls::PredefinedAtomicCmpExchange4,
    &TPredefinedDecls::PredefinedAtomicCmpExchange5,
    &TPredefinedDecls::PredefinedAtomicCmpExchange6,
    &TPredefinedDecls::PredefinedDelete,
    &TPredefinedDecls::PredefinedDispose,
    &TPredefinedDecls::PredefinedFillChar,
    &TPredefinedDecls::PredefinedFinalize1,
    &TPredefinedDecls::PredefinedFinalize2,
    &TPredefinedDecls::PredefinedNew,
    &TPredefinedDecls::PredefinedSetLength1,
    &TPredefinedDecls::PredefinedSetLength2,
    &TPredefinedDecls::PredefinedSetString,
    &TPredefinedDecls::PredefinedVarCast,
    &TPredefinedDecls::PredefinedVarCopy,
};
// A routine may stand in tables of different positions. SetTextBuf reads argument 0, the file, and
// writes argument 1, the buffer; Val writes arguments 1 and 2.
TAbsSubprog* TPredefinedDecls::*const kArg1Written[] = {
    &TPredefinedDecls::PredefinedGetDir,
    &TPredefinedDecls::PredefinedSetTextBuf1,
    &TPredefinedDecls::PredefinedSetTextBuf2,
    &TPredefinedDecls::PredefinedVal,
};
TAbsSubprog* TPredefinedDecls::*const kArg2Written[] = {&TPredefinedDecls::PredefinedVal};
TAbsSubprog* TPredefinedDecls::*const kArg3Written[] = {&TPredefinedDecls::PredefinedBlockRead,
                                                        &TPredefinedDecls::PredefinedBlockWrite};

// The routines IsSafeRefIntrinsic accepts by identity. The table is independent of the argument
// tables: SetLength is listed here and in kArg0Written too.
TAbsSubprog* TPredefinedDecls::*const kSafeRefs[] = {
    &TPredefinedDecls::PredefinedAddr,       &TPredefinedDecls::PredefinedAssigned,
    &TPredefinedDecls::PredefinedGetMem,     &TPredefinedDecls::PredefinedGetMemory,
    &TPredefinedDecls::PredefinedHigh,       &TPredefinedDecls::PredefinedLength,
    &TPredefinedDecls::PredefinedLow,        &TPredefinedDecls::PredefinedSetLength1,
    &TPredefinedDecls::PredefinedSetLength2, &TPredefinedDecls::PredefinedSizeOf,
};

TAbsSubprog* TPredefinedDecls::*const kOrdinalValues[] = {
    &TPredefinedDecls::PredefinedHi,     &TPredefinedDecls::PredefinedHigh,
    &TPredefinedDecls::PredefinedLength, &TPredefinedDecls::PredefinedLo,
    &TPredefinedDecls::PredefinedLow,    &TPredefinedDecls::PredefinedOrd,
    &TPredefinedDecls::PredefinedSizeOf,
};

// E is the element one of the references holds (nil matches nothing).
template <std::size_t N>
bool IsOneOf(const TAbsElement* E, TAbsSubprog* TPredefinedDecls::*const (&Refs)[N]) {
  if (E == nullptr) return false;
  const TPredefinedDecls& P = RunPredefined();
  // N is deduced from the table, so a table can grow without a count to maintain. References still
  // nil in this run are skipped.
  for (TAbsSubprog* TPredefinedDecls::*Ref : Refs)
    if (P.*Ref != nullptr && static_cast<const TAbsElement*>(P.*Ref) == E) return true;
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
  // The cast limits the assignment to the TPredefinedRefs part of the run's object; whatever
  // TPredefinedDecls adds to it keeps its value.
  static_cast<TPredefinedRefs&>(RunPredefined()) = TPredefinedRefs{};
}

bool IsPredefinedFloatType(const TPascalType* Typ) {
  // Needed because a predefined type not yet set is nil too and would compare equal to a nil Typ.
  if (Typ == nullptr) return false;
  const TPredefinedDecls& P = RunPredefined();
  // Compares identity, not structure: a distinct type element that aliases Double is not matched
  // here, so callers wanting that must resolve the alias first.
  return Typ == P.PredefinedCurrency || Typ == P.PredefinedDouble || Typ == P.PredefinedExtended ||
         Typ == P.PredefinedReal || Typ == P.PredefinedReal48 || Typ == P.PredefinedSingle;
}

bool GetIntrinsicArgRefFlags(const TAbsElement* Routine, std::int32_t ArgIndex,
                             std::uint16_t& Flags) {
  // Cleared before any test, so the caller reads 0 whenever the result is false. ArgIndex counts
  // from 0: for Val, index 1 gives IntrinsicArgWritten and true, while index 0 is in no table and
  // gives 0 and false.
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
  // A key of -1 means the run knows no such name; it is rejected first so that it cannot equal the
  // key of an element. IsSysUtilsSupports then decides whether a routine with the right name is
  // the one meant.
  if (SupportsKey < 0 || Element->NameKey() != SupportsKey) return false;
  return IsSysUtilsSupports(Element);
}

void SetMemoryParamFlags(const TAbsElement* Param, TKindSet& Kinds) {
  // The exact class test is what makes the static_cast below valid. Kinds is only ever added to,
  // so on each early return it keeps what the caller put in.
  if (Param == nullptr || !Param->IsExactly(TElementClass::ecPascalParameter)) return;
  const auto* P = static_cast<const TPascalParameter*>(Param);
  const TAbsBaseElement* R = P->SubProgOwner();
  if (R == nullptr) return;
  // The rules exclude one another (each names another routine), so the
  // identity tests go first and the name test of FreeAndNil last.
  const TPredefinedDecls& Decls = RunPredefined();
  if (Is(R, Decls.PredefinedDispose)) {
    Kinds.Include(TKindType::kfFreed);
  } else if (Is(R, Decls.PredefinedFreeMem)) {
    // Only the pointer parameter counts. The size parameter, at index 1, adds nothing, and since
    // the branch is already taken it does not reach the name test either. GetMem works the same
    // way.
    if (P->ParamIndex() == 0) Kinds.Include(TKindType::kfFreed);
  } else if (Is(R, Decls.PredefinedGetMem)) {
    if (P->ParamIndex() == 0) Kinds.Include(TKindType::kfCreated);
  } else if (Is(R, Decls.PredefinedNew)) {
    Kinds.Include(TKindType::kfCreated);
  } else {
    const std::int32_t FreeAndNilKey = RunNameKey("freeandnil");
    // The module name only has to contain SysUtils, so a unit scope prefix as in System.SysUtils
    // is accepted. The cheap key comparison comes first and spares the text search for other
    // routines.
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
  const TAbsSubprog* Assigned = RunPredefined().PredefinedAssigned;
  // Tests the parameter's owning routine, so it holds for a reference whose Tag3 is a parameter of
  // Assigned. Without the nil test on Assigned, a parameter with no owner would match while the
  // reference is unset.
  return P != nullptr && Assigned != nullptr && P->SubProgOwner() == Assigned;
}

}  // namespace korvane
