/*
 * Tests an element against a constant filter chosen by family and number, so that a check only
 * looks at elements it can judge. A filter pairs a set of identifier kinds with a set of
 * conditions: the element has to match at least one kind and then meet every condition named. The
 * entry point asks about suppressed lines first, picks the filter, and hands over to the matcher,
 * which walks both sets in enumeration order. The filters are compile-time constants, so the
 * answer depends only on the element, its references and the run's global state.
 */
#include "engine/analysis/ReportFilter.h"

#include "engine/analysis/AnalysisGlobals.h"
#include "engine/source/LocationTexts.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/ElementUtils.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/TypeKinds.h"
#include "engine/symbols/Variables.h"

namespace korvane {

namespace {

using F = TReportFilterFlag;
using K = TPascalIdKind;
using KT = TPascalKindOfType;

constexpr TReportFilter kSTWA4{
    {K::ikConst, K::ikVar, K::ikClassField, K::ikRecordField, K::ikFieldInstance},
    {F::ffNeedsRefs, F::ffNeedsStaticArray, F::ffNoNestedFieldInstance}};

// WARN3 and WARN4 share their content, and so do WARN7 and WARN8.
constexpr TReportFilter kWARN3{
    {K::ikVar, K::ikFieldInstance},
    {F::ffNeedsRefs, F::ffNeedsSubprogOwner, F::ffNeedsLocalScope,
     F::ffNeedsResultVarOrNonManaged, F::ffNoAbsolute, F::ffNoNestedFieldInstance,
     F::ffNoFormRef, F::ffNoObjectKind, F::ffNoOnlyImplicitRefs, F::ffNoParameterOwned,
     F::ffNoSubprogWithLabels, F::ffNoUnknownType}};
// A copy made at compile time: an edit to kWARN3 changes both checks, so a condition for one of
// them alone needs a separate filter.
constexpr TReportFilter kWARN4 = kWARN3;

// Stricter than kWARN3 on managed types: ffNoManaged rejects even a managed result variable, which
// ffNeedsResultVarOrNonManaged lets through.
constexpr TReportFilter kWARN7{
    {K::ikVar, K::ikFieldInstance},
    {F::ffNeedsRefs, F::ffNeedsSubprogOwner, F::ffNeedsLocalScope, F::ffNoAbsolute,
     F::ffNoManaged, F::ffNoNestedFieldInstance, F::ffNoInitManagedRecord,
     F::ffNoOnlyImplicitRefs, F::ffNoParameterOwned, F::ffNoUnknownType}};
constexpr TReportFilter kWARN8 = kWARN7;

constexpr TReportFilter kWARN18{
    {K::ikFunc, K::ikClassFunc, K::ikRecordFunc, K::ikOperator, K::ikClassOperator,
     K::ikRecordOperator},
    {F::ffNoAbstract, F::ffNoAsmCode, F::ffNoAsmMacro, F::ffNoAssembler, F::ffNoEmptySubprog,
     F::ffNoExternal, F::ffNoSubprogWithLabels}};

// Several kinds share one test, so naming ikRecordField admits the same elements as
// ikFieldInstance. A field declared in a record matches neither ikClassField, which asks for an
// owner of class kind, nor ikRecordField, which asks for a field instance.
bool MatchesIdKind(const TAbsBaseElement* E, TPascalIdKind Kind) {
  switch (Kind) {
    case K::ikFunc: return E->IsExactlyFunction();
    case K::ikClassFunc:
    case K::ikRecordFunc: return E->IsExactlyStrucFunction();
    case K::ikOperator:
    case K::ikClassOperator:
    case K::ikRecordOperator: return E->IsExactlyOperator();
    case K::ikConst: return E->IsExactlyConstant();
    case K::ikVar: return E->IsExactlyVariable();
    case K::ikClassField:
      return E->IsExactlyField() && E->Owner() != nullptr && E->Owner()->IsTyped() &&
             E->Owner()->TypeKind() == KT::ktClass;
    case K::ikRecordField:
    case K::ikFieldInstance: return E->IsExactlyFieldInstance();
    default: return false;
  }
}

// The custom-managed-record test: a record type with an Initialize operator
// (for compilers that have them), or a variable or field of such a type.
bool InitManagedRecord(const TAbsBaseElement* E) {
  if (E->IsExactlyType()) return E->IsInitCustomManagedRecord();
  if (E->IsExactlyVariable() || E->IsExactlyField())
    return E->PasType() != nullptr && E->IsInitCustomManagedRecord();
  return false;
}

// A field instance reached through another instance (Var.Rec.Field).
bool NestedFieldInstance(const TAbsBaseElement* E) {
  if (!E->IsExactlyFieldInstance()) return false;
  const TAbsTypedElement* Owner = E->Owner();
  // First level means that the owner exists and has no owner itself. An instance without an owner
  // therefore counts as nested.
  const bool FirstLevel = Owner != nullptr && Owner->Owner() == nullptr;
  return !FirstLevel;
}

bool SubprogOwnerHasLabels(const TAbsBaseElement* E) {
  const TAbsBaseElement* Sub = E->SubProgOwner();
  return Sub != nullptr && Sub->IsSubprog() &&
         SubprogHasLabels(static_cast<const TAbsSubprog*>(Sub));
}

// Whether E meets the condition of Flag (for a "No" flag: has the property
// that rejects it).
bool HasProperty(TAbsBaseElement* E, TReportFilterFlag Flag) {
  switch (Flag) {
    case F::ffNeedsRefs: return E->AnyRefs();
    case F::ffNeedsSubprogOwner: return E->SubProgOwner() != nullptr;
    case F::ffNeedsLocalScope: return E->IsLocal();
    case F::ffNeedsManaged: return E->IsManaged();
    case F::ffNeedsInitManagedRecord: return InitManagedRecord(E);
    // A managed local that is not the result variable gives false here and is rejected; an
    // unmanaged one passes whether or not it is the result.
    case F::ffNeedsResultVarOrNonManaged: return E->IsResultVar() || !E->IsManaged();
    case F::ffNeedsStaticArray: return E->IsTyped() && E->TypeKind() == KT::ktArrayStat;
    case F::ffNoAbsolute: return E->IsAbsolute();
    case F::ffNoAbstract: return E->IsAbstractMethod();
    case F::ffNoAsmCode: return E->IsAsmCode();
    case F::ffNoAsmMacro: return E->IsAsmMacro();
    case F::ffNoAssembler: return E->IsAssembler();
    case F::ffNoManaged: return E->IsManaged();
    case F::ffNoEmptySubprog:
      // The kind test guards the cast; an element that is no subprogram counts as not empty and so
      // passes the "No" flag.
      return E->IsSubprog() && static_cast<const TAbsSubprog*>(E)->IsEmpty();
    case F::ffNoExternal: return E->IsExternal();
    case F::ffNoNestedFieldInstance: return NestedFieldInstance(E);
    case F::ffNoFormRef: return E->FormRef();
    case F::ffNoInitManagedRecord: return InitManagedRecord(E);
    case F::ffNoObjectKind: return E->IsTyped() && E->TypeKind() == KT::ktObject;
    case F::ffNoOnlyReadInLoops: return E->Refs()->IsOnlyReadInLoops();
    case F::ffNoOnlyImplicitRefs: return E->Refs()->IsOnlyRefImplicitly();
    case F::ffNoRecordKind: return E->IsTyped() && E->TypeKind() == KT::ktRecord;
    case F::ffNoParameterOwned: return E->OwnerIsParameter();
    case F::ffNoSubprogWithLabels: return SubprogOwnerHasLabels(E);
    case F::ffNoUnknownType: return TypeNotKnown(E);
  }
  return false;
}

// Relies on the enumeration order: the "Needs" flags come first and ffNeedsStaticArray is the last
// of them. A "Needs" flag added after it would be treated as a "No" flag and have its meaning
// reversed.
bool IsNeedsFlag(TReportFilterFlag Flag) {
  return static_cast<int>(Flag) <= static_cast<int>(F::ffNeedsStaticArray);
}

}  // namespace

bool TypeNotKnown(const TAbsBaseElement* E) {
  if (!E->IsTyped()) return false;
  // The type at the end of the alias chain is preferred, so an alias is judged by what it finally
  // stands for. Only when there is no type object at all does the element's own kind decide.
  const TPascalType* T = E->BottomType() != nullptr ? E->BottomType() : E->PasType();
  if (T == nullptr) return E->TypeKind() == KT::ktUnknown;
  return !T->Declared() && !T->PreDefined();
}

bool ElementMatchesFilter(TAbsBaseElement* Element, const TReportFilter& Filter) {
  if (Element == nullptr) return false;
  bool ClassMatch = false;
  for (int k = 0; k <= static_cast<int>(K::ikPropInstance) && !ClassMatch; ++k) {
    const auto Kind = static_cast<TPascalIdKind>(k);
    if (Filter.IdKinds.Contains(Kind)) ClassMatch = MatchesIdKind(Element, Kind);
  }
  // A filter with an empty kind set matches no element, whatever its flags say.
  if (!ClassMatch) return false;
  for (int f = 0; f < ReportFilterFlagCount; ++f) {
    const auto Flag = static_cast<TReportFilterFlag>(f);
    if (!Filter.Flags.Contains(Flag)) continue;
    // One comparison serves both sorts of flag. For ffNeedsRefs on an unreferenced variable, false
    // differs from true and the element is rejected; for ffNoAbsolute on an absolute variable,
    // true differs from false, with the same result.
    if (HasProperty(Element, Flag) != IsNeedsFlag(Flag)) return false;
  }
  return true;
}

bool ElementPassesReportFilter(TAbsBaseElement* Element, TBrvReport Family, std::int32_t Number) {
  // Asked before a filter is chosen, so suppression also holds for checks that have none. Without
  // the globals, suppression is not consulted.
  if (AnalysisGlobals != nullptr && AnalysisGlobals->SuppressedLines &&
      ElementIsSuppressedForSection(Element, Family, Number))
    return false;
  const TReportFilter* Filter = nullptr;
  if (Family == TBrvReport::prStrongWarnings && Number == 4) {
    Filter = &kSTWA4;
  } else if (Family == TBrvReport::prWarnings) {
    switch (Number) {
      case 3: Filter = &kWARN3; break;
      case 4: Filter = &kWARN4; break;
      case 7: Filter = &kWARN7; break;
      case 8: Filter = &kWARN8; break;
      case 18: Filter = &kWARN18; break;
      default: break;
    }
  }
  if (Filter == nullptr) return true;
  return ElementMatchesFilter(Element, *Filter);
}

}  // namespace korvane
