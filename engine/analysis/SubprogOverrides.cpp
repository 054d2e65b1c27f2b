#include "engine/analysis/SubprogOverrides.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

#include "engine/analysis/IdentifierChecks.h"
#include "engine/core/AutoList.h"
#include "engine/core/AutoStringList.h"
#include "engine/core/Utf16.h"
#include "engine/source/LocationTexts.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/ElementCasts.h"
#include "engine/symbols/ElementUtils.h"
#include "engine/symbols/IdList.h"
#include "engine/symbols/MemberList.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/RefList.h"
#include "engine/symbols/ScopeIndex.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/SymbolRun.h"

namespace korvane {

namespace {

using EC = TElementClass;

// The run's list that holds the methods of Sub's exact class; nil for a
// class no method list holds.
const TIdList* MethodListOf(const TAbsSubprog* Sub) {
  const TIdentifierLists* Ids = RunAllIds();
  if (Ids == nullptr) return nullptr;
  switch (Sub->ElementClass()) {
    case EC::ecPascalStrucProcedure:
      return Ids->StrucProcsList.get();
    case EC::ecPascalStrucFunction:
      return Ids->StrucFuncsList.get();
    case EC::ecPascalConstructor:
      return Ids->ConstructorsList.get();
    case EC::ecPascalDestructor:
      return Ids->DestructorsList.get();
    default:
      return nullptr;
  }
}

// The name of a type without its generic part ("IList" for IList<T>).
std::string_view NameWithoutGenericPart(std::string_view Name) {
  return Name.substr(0, Name.find('<'));
}

// Type, the type of a parameter of a method of the generic class Class,
// stands for a type argument: one of Class's type parameters, or a type
// built from type arguments (TArray<T>, IList<T>).
bool StandsForTypeArgument(const TPascalType* Type, const TPascalType* Class) {
  if (Type == nullptr) return false;
  if (Type->HasGenericArgs() || Type->HasGenericParams()) return true;
  const std::vector<TPascalType*>* Params = Class->GenericParams();
  return Params != nullptr && std::find(Params->begin(), Params->end(), Type) != Params->end();
}

// The parameter type Given of an override answers Declared, the type of
// the overridden method's parameter in the generic class Class: the same
// type, a type argument in place of a type parameter, or one instance of a
// generic type in place of another (IList<TKey> for IList<T>; the generic
// type may be known only by its name).
bool AnswersGenericParamType(const TPascalType* Given, const TPascalType* Declared,
                             const TPascalType* Class) {
  if (Given == Declared || StandsForTypeArgument(Declared, Class)) return true;
  if (Given == nullptr || Declared == nullptr || !Given->HasGenericArgs()) return false;
  const std::string GivenName = Given->Name();
  const std::string DeclaredName = Declared->Name();
  return SameTextAscii(NameWithoutGenericPart(GivenName), NameWithoutGenericPart(DeclaredName));
}

// Method takes the parameters of Base, a method of Class, names aside. For
// a generic Class the descendant may give a type argument where Base has a
// type parameter (TBase<T>.Put(const Item: T) is overridden by
// TIntBase.Put(const Value: Integer)).
bool SameParametersForOverride(const TAbsSubprog* Method, const TAbsSubprog* Base,
                               const TPascalType* Class) {
  if (!Class->HasGenericParams()) return SameParameterLists(Method, Base, false);
  const std::int32_t N = Method->NumParameters();
  if (N != Base->NumParameters()) return false;
  for (std::int32_t i = 0; i < N; ++i) {
    const TPascalParameter* PM = Method->GetParam(i);
    const TPascalParameter* PB = Base->GetParam(i);
    if (PM == nullptr || PB == nullptr) {
      if (PM != PB) return false;
      continue;
    }
    if (PM->ParamType() != PB->ParamType()) return false;
    if (!AnswersGenericParamType(PM->PasType(), PB->PasType(), Class)) return false;
  }
  return true;
}

// Method's class is Class, one of its helpers or a descendant of Class or
// of an instance of the generic Class.
bool IsMethodOfClassOrDescendant(const TAbsSubprog* Method, const TPascalType* Class) {
  if (Class->IsMethodOfMeOrDescendant(Method)) return true;
  if (!Class->HasGenericParams()) return false;
  TChainGuard Guard;
  for (const TAbsBaseElement* O = Method->Owner(); O != nullptr; O = O->Owner()) {
    if (Guard.Revisits(O)) break;
    if (O->HasGenericArgs() && O->BaseGenericType() == Class) return true;
  }
  return false;
}

// Method overrides Base, a method of BaseClass: a method of Base's name in
// a descendant of BaseClass, marked override (virtual under Borland Pascal
// 7), that takes the same parameters. (A dynamic Base is overridden the
// same way as a virtual one.)
bool Overrides(const TAbsSubprog* Method, const TAbsSubprog* Base, const TPascalType* BaseClass) {
  return Method != Base && Method->NameKey() == Base->NameKey() &&
         Method->Owner() != Base->Owner() && Method->IsOverriding() &&
         IsMethodOfClassOrDescendant(Method, BaseClass) &&
         SameParametersForOverride(Method, Base, BaseClass);
}

// The walk below the class that declares an abstract method: which
// descendants leave it open.
class TAbstractWalk {
 public:
  TAbstractWalk(const TAbsSubprog* Method, const TIdList& Types, TStringList& Entries)
      : FMethod(Method), FDescendants(Types), FEntries(Entries) {
    const TAbsTypedElement* Declaring = Method->Owner();
    FText = Declaring->Name() + "." + Method->Name() + ";" + Declaring->Name();
  }

  void CollectClassesWithoutOverride(const TPascalType* Type) {
    // A class chain that comes back to a class of the walk (broken source)
    // ends there.
    if (!FVisited.insert(Type).second) return;
    for (TPascalType* D : FDescendants.Of(Type)) {
      if (FVisited.contains(D)) continue;
      const TAbsBaseElement* Found = FindOwn(*D);
      if (Found != nullptr && !Found->IsSubprog()) {
        CollectClassesWithoutOverride(D);
        continue;
      }
      if (Found != nullptr && (Found->IsOverriding() || Found->IsReintroduced())) continue;
      if (!D->AbstractClass()) FEntries.AddObject(FText, D);
      CollectClassesWithoutOverride(D);
    }
  }

 private:
  // The newest member of D's own list (its class members for a class
  // method when it has any) with the method's name; nil when there is none
  // or the list is empty.
  const TAbsBaseElement* FindOwn(const TPascalType& D) const {
    const TMembers& List =
        FMethod->IsClassMethod() && !D.ClassMembers().Empty() ? D.ClassMembers() : D.Members();
    for (std::int32_t i = List.Count() - 1; i >= 0; --i)
      if (const TAbsBaseElement* M = List[i]; M != nullptr && M->NameKey() == FMethod->NameKey())
        return M;
    return nullptr;
  }

  const TAbsSubprog* FMethod;
  // Gathered once for the whole walk: asking the type list at every class
  // of a deep tree would walk it again for each.
  const TDirectDescendants FDescendants;
  TStringList& FEntries;
  std::string FText;
  std::unordered_set<const TPascalType*> FVisited;
};

}  // namespace

bool OPTI5_VirtualNotOverridden(TAbsSubprog* Sub) {
  if (Sub == nullptr || !Sub->IsVirtual()) return false;
  const TPascalType* Class = AsType(Sub->Owner());
  if (Class == nullptr || !Class->IsClass()) return false;
  const TIdList* Methods = MethodListOf(Sub);
  if (Methods == nullptr) return true;
  // An override has the method's name.
  for (const std::int32_t i : Methods->PositionsOfKey(Sub->NameKey())) {
    const TAbsSubprog* M = AsSubprog(Methods->GetItem(i));
    if (M != nullptr && Overrides(M, Sub, Class)) return false;
  }
  return true;
}

bool WARN39_AbstractNotOverridden(TAbsSubprog* Sub, TStringList& Entries) {
  if (Sub == nullptr || !Sub->HasDirective(TDirective::pdAbstractMethod) || Sub->IsOverloaded())
    return Entries.GetCount() > 0;
  const TPascalType* Declaring = AsType(Sub->Owner());
  const TIdentifierLists* Ids = RunAllIds();
  if (Declaring != nullptr && Ids != nullptr && Ids->TypesList != nullptr) {
    TAbstractWalk Walk(Sub, *Ids->TypesList, Entries);
    Walk.CollectClassesWithoutOverride(Declaring);
  }
  return Entries.GetCount() > 0;
}

bool OPTI6_UsesOuterLocals(TAbsSubprog* Sub) {
  if (Sub == nullptr || Sub->SubProgOwner() == nullptr) return false;
  const TIdentifierLists* Ids = RunAllIds();
  if (Ids == nullptr || Ids->VarsList == nullptr || Ids->ScopeIndex == nullptr) return false;
  const auto UsedInSub = [Sub](const TAbsBaseElement* V) {
    const TRefList* Refs = V->RefList();
    for (std::int32_t r = 0; Refs != nullptr && r < Refs->Count(); ++r)
      if (GetSubWithCodeAtLoc(Refs->GetLocation(r).Loc) == Sub) return true;
    return false;
  };
  TChainGuard Guard;
  for (const TAbsBaseElement* Outer = Sub->SubProgOwner(); Outer != nullptr;
       Outer = Outer->SubProgOwner()) {
    if (Guard.Revisits(Outer)) break;
    // The variables of the outer subprogram, from the run's index.
    if (Ids->ScopeIndex->AnyVariableOf(*Ids, Outer, UsedInSub)) return true;
  }
  return false;
}

bool OPTI7_IsLocalSubprogram(TAbsSubprog* Sub) {
  return Sub != nullptr && Sub->SubProgOwner() != nullptr;
}

bool OPTI9_NotInlined(TAbsSubprog* Sub, std::vector<TNotInlinedCall>& Calls) {
  if (Sub == nullptr || !Sub->HasDirective(TDirective::pdNewInline)) return false;
  const TRefList* Refs = Sub->RefList();
  if (Refs == nullptr) return false;
  const TModIndex Module = Sub->ModuleIndex();
  const TExpandedLine ImplementationLine = Sub->ImplementationBeginsLoc().Line;
  const std::size_t Before = Calls.size();
  for (std::int32_t i = 0; i < Refs->Count(); ++i) {
    const TRef R = Refs->GetLocation(i);
    if (R.Loc.Module != Module || R.Has(TKindType::kfPropDeclaration) ||
        R.Loc.Line >= ImplementationLine)
      continue;
    TNotInlinedCall Call;
    Call.Name = Sub->Name();
    Call.UnitName = LocToUnitFileName(Sub->DeclarationBeginsLoc());
    Call.CallLine = LocToRealLine(R.Loc);
    Call.Loc = R.Loc;
    Calls.push_back(std::move(Call));
  }
  return Calls.size() > Before;
}

}  // namespace korvane
