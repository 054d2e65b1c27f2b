// The identifier statistics counters of TIdList. Each counter is a row
// condition, a column condition and, for the Unused column, an unused
// test, all read from element flags and reference counts only; a counter
// is one pass over the list.
#include <array>
#include <initializer_list>

#include "engine/symbols/Element.h"
#include "engine/symbols/IdList.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/RefList.h"

namespace korvane {

namespace {

using EF = TElementFlags;
using KT = TPascalKindOfType;

enum class TBase : std::uint8_t {
  All,
  Abs,
  ResStr,
  Typed,
  ThreadVar,
  ValueParam,
  ConstParam,
  UntypedConstParam,
  VarParam,
  UntypedVarParam,
  OutParam,
  UntypedOutParam,
  OwnerClass,
  OwnerDIntf,
  OwnerIntf,
  OwnerRecord,
  OwnerObject,
  TypeSimple,
  TypeStaticArray,
  TypeDynamicArray,
  TypeClass,
  TypeClassRef,
  TypeEnum,
  TypeFileTyped,
  TypeFileUntyped,
  TypeDispInterface,
  TypeInterface,
  TypeObject,
  TypePointer,
  TypeProcType,
  TypeRecord,
  TypeSet,
  TypeAnsiString,
  TypeUnicodeString,
  TypeWideString,
  TypeShortString,
  TypeSubRange,
};

enum class TColumn : std::uint8_t { Plain, Global, Interfaced, Local, Unused };

// None: not an Unused counter. U: no reads and, for a variable-like
// element, no writes and no untyped-argument passes; R0: no reads; RU0: no
// reads and no untyped-argument passes; RS0: no reads and no writes; RSU0:
// none of the three.
enum class TUnusedTest : std::uint8_t { None, U, R0, RU0, RS0, RSU0 };

struct TCounterRule {
  TBase Base;
  TColumn Column;
  TUnusedTest Unused;
};

constexpr std::array<TCounterRule, IdCounterCount> kRules = {{
#define KORVANE_ID_COUNTER_RULE(Name, Base, Column, Unused) \
  {TBase::Base, TColumn::Column, TUnusedTest::Unused},
    KORVANE_ID_LIST_COUNTERS(KORVANE_ID_COUNTER_RULE)
#undef KORVANE_ID_COUNTER_RULE
}};

// The reference counts an element's tests read; all 0 for an element
// without references (and for modules and form objects, which have none).
struct TUseCounts {
  std::int32_t Reads = 0;
  std::int32_t Sets = 0;
  std::int32_t UnkParams = 0;
};

TUseCounts CountUses(const TAbsElement* E) {
  TUseCounts C;
  if (!E->IsAbsBaseElement()) return C;
  const TRefList* L = static_cast<const TAbsBaseElement*>(E)->RefList();
  if (!L) return C;
  C.Reads = L->GetNumReads();
  C.Sets = L->GetNumSet();
  for (std::int32_t i = 0; i < L->Count(); ++i)
    if (L->List()[static_cast<std::size_t>(i)].IsUnkParam()) ++C.UnkParams;
  return C;
}

bool IsUnused(const TAbsElement* E, TUnusedTest Test) {
  const TUseCounts C = CountUses(E);
  switch (Test) {
    case TUnusedTest::None: return true;
    case TUnusedTest::U:
      return C.Reads == 0 && (!E->IsAnyVariableKind() || (C.Sets == 0 && C.UnkParams == 0));
    case TUnusedTest::R0: return C.Reads == 0;
    case TUnusedTest::RU0: return C.Reads == 0 && C.UnkParams == 0;
    case TUnusedTest::RS0: return C.Reads == 0 && C.Sets == 0;
    case TUnusedTest::RSU0: return C.Reads == 0 && C.Sets == 0 && C.UnkParams == 0;
  }
  return false;
}

bool ParamIs(const TAbsElement* E, EF Kind) {
  return E->FlagGroup(TElementFlagGroup::fgParamType) == Kind;
}

template <typename TTest>
bool OwnerIs(const TAbsElement* E, TTest Test) {
  if (!E->IsAbsBaseElement()) return false;
  const TAbsElement* O = static_cast<const TAbsBaseElement*>(E)->Owner();
  return O && Test(O);
}

bool KindIs(const TAbsElement* E, std::initializer_list<KT> Kinds) {
  const KT K = E->TypeKind();
  for (KT X : Kinds)
    if (K == X) return true;
  return false;
}

bool BaseHolds(const TAbsElement* E, TBase Base) {
  switch (Base) {
    case TBase::All: return true;
    case TBase::Abs: return E->HasDirective(TDirective::pdAbsolute);
    case TBase::ResStr: return E->HasFlag(EF::efIsResourceString);
    case TBase::Typed: return E->HasFlag(EF::efTypedConstant);
    case TBase::ThreadVar: return E->HasFlag(EF::efIsThreadVar);
    case TBase::ValueParam: return ParamIs(E, EF::efValue_Param);
    case TBase::ConstParam: return ParamIs(E, EF::efConst_Param);
    case TBase::UntypedConstParam: return ParamIs(E, EF::efUntypedConst_Param);
    case TBase::VarParam: return ParamIs(E, EF::efVar_Param);
    case TBase::UntypedVarParam: return ParamIs(E, EF::efUntypedVar_Param);
    case TBase::OutParam: return ParamIs(E, EF::efOut_Param);
    case TBase::UntypedOutParam: return ParamIs(E, EF::efUntypedOut_Param);
    case TBase::OwnerClass: return OwnerIs(E, [](const TAbsElement* O) { return O->IsClass(); });
    case TBase::OwnerDIntf: return OwnerIs(E, [](const TAbsElement* O) { return O->IsDIntf(); });
    case TBase::OwnerIntf:
      return OwnerIs(E, [](const TAbsElement* O) { return O->IsInterface(); });
    case TBase::OwnerRecord:
      return OwnerIs(E, [](const TAbsElement* O) { return O->IsRecord(); });
    case TBase::OwnerObject:
      return OwnerIs(E, [](const TAbsElement* O) { return O->IsOldObject(); });
    case TBase::TypeSimple: {
      // ktWideChar is not simple here.
      const KT K = E->TypeKind();
      return K == KT::ktUnknown || K == KT::ktBoolean || K == KT::ktAnsiChar ||
             K == KT::ktFloat || IsIntegerKind(K) || K == KT::ktSimple;
    }
    case TBase::TypeStaticArray: return KindIs(E, {KT::ktArrayStat});
    case TBase::TypeDynamicArray: return KindIs(E, {KT::ktArrayDyn});
    case TBase::TypeClass: return KindIs(E, {KT::ktClass});
    case TBase::TypeClassRef: return KindIs(E, {KT::ktClassRef});
    case TBase::TypeEnum: return KindIs(E, {KT::ktEnum});
    case TBase::TypeFileTyped: return KindIs(E, {KT::ktFileTyped});
    case TBase::TypeFileUntyped: return KindIs(E, {KT::ktFileUntyped});
    case TBase::TypeDispInterface: return KindIs(E, {KT::ktDispInterface});
    case TBase::TypeInterface: return KindIs(E, {KT::ktInterface});
    case TBase::TypeObject: return KindIs(E, {KT::ktObject});
    case TBase::TypePointer: return KindIs(E, {KT::ktPAnsiChar, KT::ktPWideChar, KT::ktPointer});
    case TBase::TypeProcType: return KindIs(E, {KT::ktProceduralType});
    case TBase::TypeRecord: return KindIs(E, {KT::ktRecord});
    case TBase::TypeSet: return KindIs(E, {KT::ktSet});
    case TBase::TypeAnsiString: return KindIs(E, {KT::ktAnsiString});
    case TBase::TypeUnicodeString: return KindIs(E, {KT::ktUnicodeString});
    case TBase::TypeWideString: return KindIs(E, {KT::ktWideString});
    case TBase::TypeShortString: return KindIs(E, {KT::ktShortString});
    case TBase::TypeSubRange: return KindIs(E, {KT::ktSubRange});
  }
  return false;
}

bool IsParamRow(TBase Base) { return Base >= TBase::ValueParam && Base <= TBase::UntypedOutParam; }

bool ColumnHolds(const TAbsElement* E, const TCounterRule& Rule) {
  const EF Scope = E->FlagGroup(TElementFlagGroup::fgScope);
  switch (Rule.Column) {
    case TColumn::Plain: return true;
    case TColumn::Global:
      // The parameter rows count module-global parameters only.
      if (IsParamRow(Rule.Base)) return Scope == EF::efModuleGlobal_Scope;
      return Scope == EF::efInterfaced_Scope || Scope == EF::efModuleGlobal_Scope;
    case TColumn::Interfaced: return Scope == EF::efInterfaced_Scope;
    case TColumn::Local: return Scope == EF::efLocal_Scope;
    case TColumn::Unused: return IsUnused(E, Rule.Unused);
  }
  return false;
}

}  // namespace

std::int32_t TIdList::GetNum(TIdCounter Counter) const {
  const auto Index = static_cast<std::size_t>(Counter);
  if (Index >= kRules.size()) return 0;
  const TCounterRule& Rule = kRules[Index];
  std::int32_t N = 0;
  for (std::int32_t i = 0; i < NumItems(); ++i) {
    const TAbsElement* E = GetItem(i);
    // Nil entries exist only between blanking and RemoveNilPointers; they
    // count for nothing.
    if (!E || !E->Declared()) continue;
    if (BaseHolds(E, Rule.Base) && ColumnHolds(E, Rule)) ++N;
  }
  return N;
}

}  // namespace korvane
