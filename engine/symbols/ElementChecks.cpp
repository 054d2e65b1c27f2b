// The check predicates of TAbsBaseElement, named after the checks they
// decide: an element never used (REDU1), a local element that could live
// in a nested subprogram (REDU2, REDU3), a local declaration that hides an
// outer one or a member of its method's type (CONV19, CONV20), a private or
// protected member that could be strict (CONV30, CONV31) and an
// interface-part declaration nothing outside the implementation needs
// (WARN1). The report pass asks them once per element after parsing; they
// read the element, its references and the run's identifier lists and
// change nothing.
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "engine/core/StringTable.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/ElementCasts.h"
#include "engine/symbols/ElementUtils.h"
#include "engine/symbols/IdList.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/ReportHelpers.h"
#include "engine/symbols/ScopeIndex.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/SymbolRun.h"
#include "engine/symbols/Variables.h"

namespace korvane {

namespace {

using EC = TElementClass;
using EF = TElementFlags;
using KT = TPascalKindOfType;

// The key of a well-known lower-case name in the run's table; -1 when the
// run never stored it (such a name matches no element).
std::int32_t WellKnownKey(std::string_view LowerName) {
  const TStringTable* Table = RunStringTable();
  if (!Table) return -1;
  const std::int32_t Key = Table->GetKey(LowerName);
  return Key > 0 ? Key : -1;
}

bool NamedAs(const TAbsElement* E, std::int32_t Key) {
  return E && Key > 0 && E->NameKey() == Key;
}



bool FirstRefIsRead(const TRefList& L) {
  return L.Count() > 0 && L.List()[0].IsRead();
}

// The first parameter of Sub is named like Key.
bool FirstParamNamed(const TAbsSubprog* Sub, std::int32_t Key) {
  const auto* Params = Sub->ParamList();
  return Params && !Params->empty() && NamedAs((*Params)[0], Key);
}

// REDU1 for a parameter of a subprogram: false when the parameter's
// signature is dictated from outside (overriding methods, event handlers,
// interface methods, procedural values) or the parameter is named Sender
// and holds an object.
bool ParameterMayBeReported(const TPascalParameter* Param, const TAbsSubprog* P) {
  if (P->IsOverriding() || P->IsVirtual()) return false;
  const std::int32_t SenderKey = WellKnownKey("sender");
  const TAbsTypedElement* O = P->Owner();
  if (O && O->IsExactly(EC::ecPascalType)) {
    if (O->IsClassOrDescendantByName(WellKnownKey("tform"))) {
      if (P->FormRef()) return false;
      if (FirstParamNamed(P, SenderKey)) return false;
    } else if (O->IsClassOrDescendantByName(WellKnownKey("tcontrol")) ||
               O->IsClassOrDescendantByName(WellKnownKey("tcomponent"))) {
      if (FirstParamNamed(P, SenderKey)) return false;
    } else if (P->AnyRefWith(TKindType::kfAssignSource)) {
      // Assigned as an event handler somewhere.
      return false;
    }
  }
  if (P->NameKey() == 0 || P->IsMappedToInterfaceMethod() || P->IsAsmMacro()) return false;
  if (P->AnyRefWith(TKindType::kfValParam) || P->AnyRefWith(TKindType::kfUnkParam))
    return false;
  if (NamedAs(Param, SenderKey) && Param->IsClassOrObject()) return false;
  return true;
}

// Some element of the owner chain of a field instance is used.
bool AnyOwnerUsed(const TAbsBaseElement* E) {
  TChainGuard Guard;
  for (const TAbsBaseElement* O = E->Owner(); O; O = O->Owner()) {
    if (Guard.Revisits(O)) break;
    if (O->Used()) return true;
  }
  return false;
}

// The subprograms that hold the uses of an element, as the REDU2 / REDU3
// test notes them.
class TUseSubprogs {
 public:
  explicit TUseSubprogs(const TAbsBaseElement* Declaring) : FDeclaring(Declaring) {}

  // Notes the subprogram whose code holds Loc. False when that is the
  // declaring subprogram itself (the predicate is then false).
  bool Note(TLoc Loc) {
    const TAbsSubprog* S = GetSubWithCodeAtLoc(Loc);
    if (S && static_cast<const TAbsBaseElement*>(S) == FDeclaring) return false;
    if (!FRemembered) {
      // A location outside every body leaves nothing remembered.
      FRemembered = S;
    } else if (S != FRemembered) {
      FSeveral = true;
    }
    return true;
  }
  bool Several() const { return FSeveral; }

 private:
  const TAbsBaseElement* FDeclaring;
  const TAbsSubprog* FRemembered = nullptr;
  bool FSeveral = false;
};

// CONV30 / CONV31: every reference of E passes the test of its location
// and the subprogram whose code holds it (nil outside every body).
template <typename TTest>
bool AllRefsPass(const TAbsBaseElement* E, TTest Test) {
  const TRefList* L = E->RefList();
  if (!L) return true;
  for (std::int32_t i = 0; i < L->Count(); ++i) {
    const TLoc Loc = L->List()[static_cast<std::size_t>(i)].Loc;
    if (!Test(Loc, GetSubWithCodeAtLoc(Loc))) return false;
  }
  return true;
}

// The element a field or property instance stands for.
const TAbsElement* InstanceMember(const TAbsElement* X) {
  if (X->IsExactlyFieldInstance()) return static_cast<const TPascalFieldInstance*>(X)->StrucField();
  if (X->IsExactlyPropertyInstance())
    return static_cast<const TPascalPropertyInstance*>(X)->Prop();
  return nullptr;
}

// The references of E and, for exactly a field or a property, of its
// instances in the run's FieldInstancesList or PropertyInstancesList (its
// uses through a variable or another object) pass the test.
template <typename TTest>
bool AllUsesPass(const TAbsBaseElement* E, TTest Test) {
  if (!AllRefsPass(E, Test)) return false;
  if (!E->IsExactlyField() && !E->IsExactlyProperty()) return true;
  const TIdentifierLists* Ids = RunAllIds();
  const TIdList* Instances =
      !Ids ? nullptr
           : (E->IsExactlyField() ? Ids->FieldInstancesList : Ids->PropertyInstancesList).get();
  if (!Instances) return true;
  // An instance carries the name of the member it stands for.
  for (const std::int32_t i : Instances->PositionsOfKey(E->NameKey())) {
    const TAbsElement* X = Instances->GetItem(i);
    if (!X || InstanceMember(X) != E) continue;
    if (!AllRefsPass(static_cast<const TAbsBaseElement*>(X), Test)) return false;
  }
  return true;
}

// A field of a generic template type (TNode<T>.FValue). Code that names it
// through an instance (a TNode<Integer>, a pointer to one) uses the
// instance's copy of it, which has a type of its own.
bool IsGenericTemplateField(const TAbsBaseElement& E) {
  const TAbsTypedElement* O = E.Owner();
  return E.IsExactlyField() && O && O->IsExactlyType() && O->HasGenericParams() &&
         !O->HasGenericArgs();
}

// Answers Fn for each copy of the template field F in the instances of its
// type, up to the first true answer.
template <typename TFn>
bool AnyInstanceCopy(const TAbsBaseElement& F, TFn Fn) {
  const TIdentifierLists* Ids = RunAllIds();
  const TIdList* Types = Ids ? Ids->TypesList.get() : nullptr;
  if (!Types) return false;
  const TAbsTypedElement* Template = F.Owner();
  for (std::int32_t i = 0; i < Types->GetNumItems(); ++i) {
    const TAbsElement* E = Types->GetItem(i);
    if (!E || !E->IsExactlyType() || E == Template) continue;
    const auto* Instance = static_cast<const TPascalType*>(E);
    if (Instance->BaseGenericType() != Template) continue;
    TAbsBaseElement* Copy = nullptr;
    if (Instance->Members().GetMember(F.NameKey(), Copy, TPascalIdKind::ikUnknown, -1, false) &&
        Copy && Copy != &F && Copy->IsExactlyField() && Fn(*Copy))
      return true;
  }
  return false;
}

// The template field that a field of a generic instance copies; nil for
// any other element.
const TAbsBaseElement* TemplateFieldOf(const TAbsBaseElement& E) {
  const TAbsTypedElement* O = E.Owner();
  if (!E.IsExactlyField() || !O || !O->IsExactlyType() || !O->HasGenericArgs()) return nullptr;
  const TAbsBaseElement* Template = O->BaseGenericType();
  if (!Template || !Template->IsA(EC::ecPascalType) || Template == O) return nullptr;
  TAbsBaseElement* Same = nullptr;
  if (!static_cast<const TPascalType*>(Template)->Members().GetMember(
          E.NameKey(), Same, TPascalIdKind::ikUnknown, -1, false))
    return nullptr;
  return Same && Same != &E && IsGenericTemplateField(*Same) ? Same : nullptr;
}

// Strict private and strict protected came with Delphi 8: advice to use
// them would break the build of an older compiler.
bool CompilerHasStrictVisibility() { return RunCompiler() >= TCompilerVersion::D8NET; }

// A parameter of a method heading in an interface or a dispinterface: the
// heading has no body in which the parameter could hide a member.
bool IsContractMethodParameter(const TAbsBaseElement& E) {
  if (!E.IsExactlyParameter()) return false;
  const TAbsBaseElement* Sub = E.SubProgOwner();
  const TAbsTypedElement* Owner = Sub ? Sub->Owner() : nullptr;
  return Owner &&
         (Owner->PasTypeKind() == KT::ktInterface || Owner->PasTypeKind() == KT::ktDispInterface);
}

bool AnyMemberUsedOutsideUnit(const TPascalType& T) {
  for (const TMembers* L : {&T.Members(), &T.ClassMembers()})
    for (const TAbsBaseElement* M : *L)
      if (M && M->UsedOutsideUnit()) return true;
  return false;
}

}  // namespace

bool TAbsBaseElement::REDU1_NotUsed() const {
  // 1. Interface and dispinterface members are never reported: they
  // describe a contract that others implement and call.
  if (Owner() && (Owner()->PasTypeKind() == KT::ktInterface ||
                  Owner()->PasTypeKind() == KT::ktDispInterface))
    return false;
  // 2. A used element: only a subprogram that only calls itself.
  if (Used()) {
    const TAbsSubprog* S = AsSubprog(this);
    return S && !FormRef() && !IsOverriding() && S->OnlyCalledByItself();
  }
  // 3. Class constructors and class destructors, and operators: an
  // operator is applied by the expressions it serves, never called by name.
  if ((IsExactlyConstructor() || IsExactlyDestructor()) && IsClassMember()) return false;
  if (IsExactlyOperator()) return false;
  // 4. A member of an instance of a generic type whose template's member of
  // the name is used. An instance whose template is unknown (or is not a
  // type) has no such member to ask.
  if (IsMember() && Owner() && Owner()->IsExactlyType() && Owner()->HasGenericArgs()) {
    const TAbsBaseElement* Template = Owner()->BaseGenericType();
    if (Template && Template->IsA(EC::ecPascalType)) {
      TAbsBaseElement* Same = nullptr;
      if (static_cast<const TPascalType*>(Template)->Members().GetMember(
              NameKey(), Same, TPascalIdKind::ikUnknown, -1, true) &&
          Same && Same->Used())
        return false;
    }
  }
  // A field of a generic template that code uses through an instance of
  // its type (the copy of the field in that instance is used).
  if (IsGenericTemplateField(*this) &&
      AnyInstanceCopy(*this, [](const TAbsBaseElement& Copy) { return Copy.Used(); }))
    return false;
  // 5. The usage exceptions of the report.
  if (CountsAsUsed(this)) return false;
  // 6. Parameters whose signature is dictated from outside.
  if (IsExactlyParameter()) {
    if (const TAbsSubprog* P = AsSubprog(SubProgOwner()))
      if (!ParameterMayBeReported(static_cast<const TPascalParameter*>(this), P)) return false;
  }
  // 7. Assembler code is not followed.
  if (const TAbsBaseElement* P = SubProgOwner())
    if (P->IsAsmCode() || P->IsAsmMacro() || P->IsAssembler()) return false;
  // 8. A field instance reached only through unused variables.
  if (IsExactlyFieldInstance() && !AnyOwnerUsed(this)) return false;
  return !IsOverriding();
}

bool TAbsBaseElement::REDU2_REDU3_LocalLowerScope(bool IsREDU3) const {
  const TRefList* L = RefList();
  if (!L || !IsLocal() || IsAbsolute()) return false;
  const TAbsSubprog* Declaring = AsSubprog(SubProgOwner());
  if (!Declaring || !Declaring->HasLocalSubprogs()) return false;
  TUseSubprogs Uses(Declaring);
  const auto& Refs = L->List();
  for (std::int32_t i = 0; i < L->Count(); ++i) {
    const TRef& R = Refs[static_cast<std::size_t>(i)];
    if (R.IsRead() && !Uses.Note(R.Loc)) return false;
  }
  if (IsAnyVariableKind()) {
    if (FirstRefIsRead(*L)) return false;
    for (std::int32_t i = 0; i < L->Count(); ++i) {
      const TRef& R = Refs[static_cast<std::size_t>(i)];
      if (!R.IsRead() && !Uses.Note(R.Loc)) return false;
    }
    if (Uses.Several() != IsREDU3) return false;
    const auto* V = static_cast<const TAbsPascalVariable*>(this);
    return V->IsSet() || V->IsPassedAsOutParam() || V->IsPassedAsVarParam() ||
           V->IsPassedAsUnkParam();
  }
  if (Uses.Several() != IsREDU3 || !IsRead()) return false;
  if (FirstRefIsRead(*L)) return false;
  for (std::int32_t i = 0; i < L->Count(); ++i) {
    const TRef& R = Refs[static_cast<std::size_t>(i)];
    if (R.IsRead() && !R.InLoop() && !GetSubWithCodeAtLoc(R.Loc)) return false;
  }
  return true;
}

bool TAbsBaseElement::CONV19_Shadows() const {
  if (!IsLocal()) return false;
  const TIdentifierLists* Ids = RunAllIds();
  if (!Ids || !Ids->ScopeIndex) return false;
  return Ids->ScopeIndex->Shadows(*Ids, this);
}

bool TAbsBaseElement::CONV20_ShadowsMember() const {
  if (!IsLocal()) return false;
  const TAbsBaseElement* Sub = SubProgOwner();
  if (!Sub || !Sub->IsMethod()) return false;
  if (IsContractMethodParameter(*this)) return false;
  const TIdentifierLists* Ids = RunAllIds();
  if (!Ids || !Ids->ScopeIndex) return false;
  return Ids->ScopeIndex->ShadowsMember(*Ids, this);
}

bool TAbsBaseElement::CONV21_MemberNameCollision() const {
  return IsStrucMember() && Owner() != nullptr && Owner()->NameKey() == NameKey();
}

bool TAbsBaseElement::CONV30_PrivateToStrictPrivate() const {
  if (!IsPrivateMember() || !CompilerHasStrictVisibility()) return false;
  // A field of a generic instance answers as the template's field it
  // copies: the template's code and the code using every instance decide.
  if (const TAbsBaseElement* Template = TemplateFieldOf(*this))
    return Template->CONV30_PrivateToStrictPrivate();
  const TModIndex Mod = ModuleIndex();
  const TAbsTypedElement* MyOwner = Owner();
  const auto Test = [Mod, MyOwner](TLoc Loc, const TAbsSubprog* Sub) {
    if (Loc.Module != Mod) return false;
    return !Sub || Sub->Owner() == MyOwner;
  };
  if (!AllUsesPass(this, Test)) return false;
  return !IsGenericTemplateField(*this) ||
         !AnyInstanceCopy(*this, [&](const TAbsBaseElement& Copy) {
           return !AllUsesPass(&Copy, Test);
         });
}

bool TAbsBaseElement::CONV31_ProtectedToStrictProtected() const {
  if (!IsProtectedMember() || !CompilerHasStrictVisibility()) return false;
  if (const TAbsBaseElement* Template = TemplateFieldOf(*this))
    return Template->CONV31_ProtectedToStrictProtected();
  const TAbsTypedElement* MyOwner = Owner();
  const auto Test = [MyOwner](TLoc, const TAbsSubprog* Sub) {
    // A use outside every body does not count against the member.
    return !Sub || (MyOwner && IsSameOrInChain(MyOwner, Sub->Owner()));
  };
  if (!AllUsesPass(this, Test)) return false;
  return !IsGenericTemplateField(*this) ||
         !AnyInstanceCopy(*this, [&](const TAbsBaseElement& Copy) {
           return !AllUsesPass(&Copy, Test);
         });
}

bool TAbsBaseElement::WARN1_IsExposed() const {
  if (!HasFlag(EF::efInterfaced_Scope)) return false;
  if (IsExactlyParameter() || IsExactlyFieldInstance()) return false;
  if (IsClassMember() || IsStrucMember()) return false;
  // Parts of a declaration rather than declarations of their own: a value
  // of an enumeration, a type nested in a class or record, an instance of
  // a generic type.
  if (IsEnumConst() || IsNestedType() || HasGenericArgs()) return false;
  if (IsA(EC::ecPascalType)) {
    const auto* T = static_cast<const TPascalType*>(this);
    if (T->IsClassWithFormRef()) return false;
    // A helper is never named where it serves: another unit uses it by
    // calling its methods on the helped type.
    if (IsHelper() && AnyMemberUsedOutsideUnit(*T)) return false;
  }
  return Used() && !UsedOutsideUnit() && !GetUsedInInterface() && !FormRef() && !IsExternal();
}

}  // namespace korvane
