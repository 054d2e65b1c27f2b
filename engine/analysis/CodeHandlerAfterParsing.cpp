// The completion of a run's model once the whole project is parsed: facts
// that only the complete project reveals are added to the symbol model
// (references shared along class references, virtual calls and field
// instances; members reached indirectly marked as possibly used), the
// identifier lists are cut down to what may be reported, findings on
// suppressed lines are dropped, the duplicate-statement list is pruned and
// ordered, the modules give back their parser data, and the expression
// analysis is brought to its end. The report pass relies on the lists being
// in this state.
#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/analysis/AbsElementHelper.h"
#include "engine/analysis/CodeHandler.h"
#include "engine/analysis/IdentifierFilter.h"
#include "engine/analysis/PredefinedIdentifiers.h"
#include "engine/core/Arena.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Utf16.h"
#include "engine/parser/Expression.h"
#include "engine/parser/ExprTokens.h"
#include "engine/source/IncludeFileCache.h"
#include "engine/source/SharedIncludeLines.h"
#include "engine/source/LocationTexts.h"
#include "engine/source/SourceModule.h"
#include "engine/source/SourceModuleList.h"
#include "engine/source/SourceRun.h"
#include "engine/symbols/DfmObject.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/ElementCasts.h"
#include "engine/symbols/ElementUtils.h"
#include "engine/symbols/IdList.h"
#include "engine/symbols/Module.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/Variables.h"

namespace korvane {

namespace {

using EC = TElementClass;
using EF = TElementFlags;
using KF = TKindType;

// --- References shared along class references and virtual calls ---------------

// The positions of a list's elements by name key, in list order.
class TNameIndex {
 public:
  explicit TNameIndex(const TIdList& List) {
    for (std::int32_t i = 0; i < List.GetNumItems(); ++i)
      if (const TAbsElement* E = List.GetItem(i)) FIndex[E->NameKey()].push_back(i);
  }
  const std::vector<std::int32_t>& Of(std::int32_t NameKey) const {
    static const std::vector<std::int32_t> None;
    const auto It = FIndex.find(NameKey);
    return It == FIndex.end() ? None : It->second;
  }

 private:
  std::unordered_map<std::int32_t, std::vector<std::int32_t>> FIndex;
};

// For one pass over the lists: whether the owner chain from an element (the
// element included) meets an element for which Meets holds. The answer of
// every element a walk passes is kept, so that the many chains that share
// their upper part (the members of a deep class hierarchy) are walked once;
// the chains do not change while the pass asks. A chain with a cycle keeps
// nothing and is walked to the cycle each time.
template <typename TMeets>
class TOwnerChainAnswers {
 public:
  explicit TOwnerChainAnswers(TMeets Meets) : FMeets(Meets) {}

  bool Reaches(const TAbsTypedElement* Start) {
    FPassed.clear();
    TChainGuard Guard;
    bool Answer = false;
    for (const TAbsTypedElement* O = Start; O != nullptr; O = O->Owner()) {
      if (const auto It = FKnown.find(O); It != FKnown.end()) {
        Answer = It->second;
        break;
      }
      if (Guard.Revisits(O)) return Walked(Start);
      FPassed.push_back(O);
      if (FMeets(O)) {
        Answer = true;
        break;
      }
    }
    for (const TAbsTypedElement* O : FPassed) FKnown.emplace(O, Answer);
    return Answer;
  }

 private:
  bool Walked(const TAbsTypedElement* Start) const {
    TChainGuard Guard;
    for (const TAbsTypedElement* O = Start; O != nullptr; O = O->Owner()) {
      if (Guard.Revisits(O)) break;
      if (FMeets(O)) return true;
    }
    return false;
  }

  TMeets FMeets;
  std::unordered_map<const TAbsTypedElement*, bool> FKnown;
  std::vector<const TAbsTypedElement*> FPassed;
};

void ShareClassRefReferences(TIdList& List) {
  const std::int32_t N = List.GetNumItems();
  const TNameIndex Names(List);
  // What each element hands on is what it had before any was handed: a
  // descendant gets the references of every ancestor from that ancestor
  // itself, so handing on what an element received would only give each
  // class below it the same reference again, twice as often at every
  // level of the hierarchy.
  std::vector<std::int32_t> From(static_cast<std::size_t>(N) + 1, 0);
  std::vector<TRef> Own;
  for (std::int32_t i = 0; i < N; ++i) {
    From[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(Own.size());
    const TAbsBaseElement* P = AsBase(List.GetItem(i));
    if (P == nullptr || P->Owner() == nullptr || !P->AnyRefThruClassRef()) continue;
    const TRefList* PRefs = P->RefList();
    if (PRefs == nullptr) continue;
    for (std::int32_t k = 0; k < PRefs->Count(); ++k) {
      const TRef R = PRefs->GetLocation(k);
      if (R.IsClassRef() && (R.IsRead() || R.IsSet())) Own.push_back(R);
    }
  }
  From[static_cast<std::size_t>(N)] = static_cast<std::int32_t>(Own.size());
  for (std::int32_t i = 0; i < N; ++i) {
    RunCheckCancelled();
    const std::int32_t First = From[static_cast<std::size_t>(i)];
    const std::int32_t Last = From[static_cast<std::size_t>(i) + 1];
    if (First == Last) continue;
    const TAbsBaseElement* P = AsBase(List.GetItem(i));
    for (const std::int32_t j : Names.Of(P->NameKey())) {
      TAbsBaseElement* Q = AsBase(List.GetItem(j));
      if (Q == nullptr || Q == P || Q->Owner() == nullptr) continue;
      // Q is declared in a descendant of P's type.
      if (!IsOwnedBy(P->Owner(), Q->Owner())) continue;
      const TElementFlags QScope = Q->ClassScope();
      if (QScope == EF::efStrictPrivate_Member) continue;
      for (std::int32_t k = First; k < Last; ++k) {
        const TRef& R = Own[static_cast<std::size_t>(k)];
        if (QScope == EF::efPrivate_Member && Q->ModuleIndex() != R.Loc.Module) continue;
        TRef Copy{};
        Copy.Loc = R.Loc;
        Copy.Kind = R.Kind;
        Q->Refs()->InsertByLine(Copy);
      }
    }
  }
}

void MarkAncestorsOfClassRefMembers(const TIdentifierLists& Ids) {
  TList Collected;
  for (const TIdList* List :
       {Ids.StrucProcsList.get(), Ids.StrucFuncsList.get(), Ids.PropsList.get(),
        Ids.ConstructorsList.get(), Ids.DestructorsList.get(), Ids.OperatorsList.get(),
        Ids.FieldsList.get()}) {
    if (List == nullptr) continue;
    for (std::int32_t i = 0; i < List->GetNumItems(); ++i) {
      RunCheckCancelled();
      const TAbsBaseElement* E = AsBase(List->GetItem(i));
      if (E != nullptr && E->AnyRefThruClassRef())
        CollectAncestorNamesakesFrom(E, Collected, *List, i + 1);
    }
  }
  for (std::int32_t i = 0; i < Collected.Count(); ++i)
    if (auto* E = static_cast<TAbsElement*>(Collected.Get(i))) E->SetPossiblyUsed(true);
}

// Some member of Type other than P is a subprogram whose code holds Loc.
bool OtherMethodCodeHolds(const TPascalType& Type, const TAbsBaseElement* P, TLoc Loc) {
  for (const TMembers* Members : {&Type.Members(), &Type.ClassMembers()}) {
    for (const TAbsBaseElement* M : *Members) {
      if (M == nullptr || M == P || !M->IsSubprog()) continue;
      const auto* Sub = static_cast<const TAbsSubprog*>(M);
      if (LocWithin(Loc, Sub->CodeBeginsLoc(), Sub->CodeEndsLoc())) return true;
    }
  }
  return false;
}

void ShareVirtualCallReferences(TIdList& List) {
  const std::int32_t N = List.GetNumItems();
  const TNameIndex Names(List);
  for (std::int32_t i = 0; i < N; ++i) {
    RunCheckCancelled();
    TAbsBaseElement* P = AsBase(List.GetItem(i));
    if (P == nullptr) continue;
    const TPascalType* POwner = AsType(P->Owner());
    if (P->Declared() && !P->PreDefined() && P->IsVirtual() && P->NumReads() > 0 &&
        POwner != nullptr && P->RefList() != nullptr) {
      const TRefList& PRefs = *P->RefList();
      // A call from another method of the same type reaches every
      // override. Those calls are picked out once, for the first override.
      std::vector<TRef> Calls;
      bool Picked = false;
      // Q is a method of P's type or of a descendant of it.
      TOwnerChainAnswers Descends([POwner](const TAbsTypedElement* O) { return O == POwner; });
      for (const std::int32_t j : Names.Of(P->NameKey())) {
        TAbsBaseElement* Q = AsBase(List.GetItem(j));
        if (Q == nullptr || Q == P || !Q->IsOverriding() || Q->Owner() == P->Owner() ||
            !(POwner->IsMethodOfMe(Q) || Descends.Reaches(Q->Owner())))
          continue;
        if (!Picked) {
          Picked = true;
          for (std::int32_t k = 0; k < PRefs.Count(); ++k) {
            const TRef R = PRefs.GetLocation(k);
            if (R.IsRead() && R.Loc.Module == P->ModuleIndex() &&
                OtherMethodCodeHolds(*POwner, P, R.Loc))
              Calls.push_back(R);
          }
        }
        for (const TRef& R : Calls) Q->Refs()->InsertByLine(R);
      }
    }
    if (P->IsAbstractMethod()) P->ClearRefs();
  }
}

void MarkThreadExecuteUsed(const TIdList* List) {
  const std::int32_t ExecuteKey = PredefinedIdentifierKey(TPredefinedIdentifier::pi_execute);
  const std::int32_t ThreadKey = PredefinedIdentifierKey(TPredefinedIdentifier::pi_tthread);
  if (List == nullptr || ExecuteKey < 0 || ThreadKey < 0) return;
  for (std::int32_t i = 0; i < List->GetNumItems(); ++i) {
    TAbsBaseElement* E = AsBase(List->GetItem(i));
    if (E != nullptr && E->NameKey() == ExecuteKey && E->Owner() != nullptr &&
        OwnerChainHasNameKey(ThreadKey, E->Owner()) && E->IsOverriding())
      E->SetPossiblyUsed(true);
  }
}

void MarkOverridesOfVirtualsUsed(const TIdentifierLists& Ids) {
  TList Collected;
  for (const TIdList* List : {Ids.StrucProcsList.get(), Ids.StrucFuncsList.get()}) {
    if (List == nullptr) continue;
    for (std::int32_t i = 0; i < List->GetNumItems(); ++i) {
      const TAbsBaseElement* E = AsBase(List->GetItem(i));
      if (E == nullptr || !E->HasDirective(TDirective::pdVirtual)) continue;
      CollectAncestorNamesakesUpTo(E, Collected, *List, i);
      CollectAncestorNamesakesFrom(E, Collected, *List, i + 1);
    }
  }
  for (std::int32_t i = 0; i < Collected.Count(); ++i) {
    auto* E = static_cast<TAbsElement*>(Collected.Get(i));
    if (E != nullptr && E->IsOverriding()) E->SetPossiblyUsed(true);
  }
}

// --- Findings on suppressed lines ------------------------------------------------

void PruneSuppressedBadCaseElements(TBadCaseElements* BadCase) {
  if (BadCase == nullptr) return;
  auto& Elements = BadCase->Elements();
  for (std::size_t e = Elements.size(); e-- > 0;) {
    auto& Locations = Elements[e]->BadCaseLocations();
    for (std::size_t l = Locations.size(); l-- > 0;)
      if (LocIsSuppressedForReport(Locations[l].Location, TBrvReport::prInconsistentCase, 0))
        Locations.erase(Locations.begin() + static_cast<std::ptrdiff_t>(l));
    if (Locations.empty()) Elements.erase(Elements.begin() + static_cast<std::ptrdiff_t>(e));
  }
}

void PruneAmbiguousUnitRefs(TCodeStructures& S, bool SuppressedLines) {
  if (!S.AmbiguousUnitRefLoc || !S.AmbiguousUnitRefObj || !S.AmbiguousUnitRefUnits) return;
  TLocList& Locs = *S.AmbiguousUnitRefLoc;
  TQuorList& Objs = *S.AmbiguousUnitRefObj;
  TAutoStringList& Units = *S.AmbiguousUnitRefUnits;
  // The three lists are parallel; an entry missing from one of them
  // counts as empty there.
  const int N = std::min({Locs.GetCount(), Objs.GetCount(), Units.GetCount()});
  if (SuppressedLines) {
    for (int i = 0; i < N; ++i) {
      const TLoc Loc = Locs.GetLocation(i);
      if (Loc.Module == -1) continue;
      if (LocIsSuppressedForReport(Loc, TBrvReport::prStrongWarnings, 2) ||
          Trim(Units.Get(i)).ends_with(',')) {
        Objs.SetListValue(i, nullptr);
        Locs.SetLocation(i, UndefinedLoc);
        Units.Put(i, "");
      }
    }
  }
  for (int i = N; i-- > 0;) {
    if (Locs.GetLocation(i).Module != -1) continue;
    Locs.Delete(i);
    Objs.Delete(i);
    Units.Delete(i);
  }
}

void PruneSuppressedLocations(const ILocList& Locs, const IQuorList& Objs) {
  if (!Locs) return;
  for (int i = Locs->GetCount(); i-- > 0;) {
    const TLoc Loc = Locs->GetLocation(i);
    if (Loc.Module == -1 || !LocIsSuppressedForReport(Loc, TBrvReport::prNone, 0)) continue;
    Locs->Delete(i);
    if (Objs && i < Objs->GetCount()) Objs->Delete(i);
  }
}

// Takes the structures of List that start on a suppressed line out of it,
// into TakenOut, which keeps them alive.
void PruneSuppressedStructures(const IQuorList& List,
                               std::vector<std::unique_ptr<TStructure>>& TakenOut) {
  if (!List) return;
  bool Any = false;
  for (std::int32_t i = 0; i < List->Count(); ++i) {
    auto* S = static_cast<TStructure*>(List->GetListValue(i));
    if (S == nullptr || S->StartLoc().Module == -1) continue;
    if (!LocIsSuppressedForReport(S->StartLoc(), TBrvReport::prNone, 0)) continue;
    TakenOut.emplace_back(S);
    List->SetListValue(i, nullptr);
    Any = true;
  }
  if (Any) List->RemoveNil();
}

// --- The identifier lists ----------------------------------------------------------

void PruneIdentifierList(TIdList& List, bool IsModuleBlocks, bool ShowLocalIds,
                         TQuorDictionaryString& PredefinedIds) {
  const std::int32_t TKey = PredefinedIdentifierKey(TPredefinedIdentifier::pi_t);
  bool Any = false;
  for (std::int32_t i = 0; i < List.GetNumItems(); ++i) {
    RunCheckCancelled();
    TAbsElement* E = List.GetItem(i);
    if (E != nullptr && AcceptedId(E, ShowLocalIds)) continue;
    // The predefined declarations that the project's elements may shadow.
    if (E != nullptr && !IsModuleBlocks && E->PreDefined() && !E->IsExactlyParameter() &&
        !E->IsExactlyField() && E->NameKey() != TKey) {
      // Under each name a declaration that is no member of a type, when
      // there is one.
      const std::string Name = E->Name();
      void* Known = nullptr;
      if (!Name.empty() && !PredefinedIds.GetData(Name, Known)) {
        PredefinedIds.AddUnique(Name, E);
      } else if (!Name.empty() && IsTypeMember(static_cast<const TAbsElement*>(Known)) &&
                 !IsTypeMember(E)) {
        PredefinedIds.DeleteKey(Name);
        PredefinedIds.AddUnique(Name, E);
      }
    }
    List.Items->SetListValue(i, nullptr);
    Any = true;
  }
  if (Any) List.RemoveNilPointers();
}

void DropInterfaceMethodParams(TIdList* Params) {
  if (Params == nullptr) return;
  bool Any = false;
  for (std::int32_t i = Params->GetNumItems(); i-- > 0;) {
    const TAbsElement* E = Params->GetItem(i);
    if (E != nullptr && E->IsExactlyParameter() &&
        static_cast<const TPascalParameter*>(E)->SubprogBelongsToInterface()) {
      Params->Items->SetListValue(i, nullptr);
      Any = true;
    }
  }
  if (Any) Params->RemoveNilPointers();
}

// Elem's function, when Elem is that function's result variable.
TPascalFunction* ResultVarFunction(TAbsBaseElement* Elem) {
  if (!Elem->HasFlag(EF::efIsResultVar)) return nullptr;
  TAbsBaseElement* Owner = Elem->SubProgOwner();
  if (Owner == nullptr || !Owner->IsA(EC::ecPascalFunction)) return nullptr;
  auto* F = static_cast<TPascalFunction*>(Owner);
  return F->ResultVar() == Elem ? F : nullptr;
}

// Merges R into Elem's references: a reference at exactly R's place is
// adjusted, otherwise a copy of R is inserted in line order and, for an
// instance, passed on to its owner.
void MergeReference(TAbsBaseElement* Elem, const TRef& R) {
  const bool IsPropInstance = Elem->IsExactlyPropertyInstance();
  bool Found = false;
  if (TRefList* Refs = Elem->RefList(); Refs != nullptr && Refs->Count() > 0) {
    TPascalFunction* ResultOf = ResultVarFunction(Elem);
    // Matched by location alone, not by FirstIndexOfByLoc, which also needs R's IndexInList.
    for (std::int32_t i = 0; i < Refs->Count(); ++i) {
      TRef R2 = Refs->GetLocation(i);
      if (R2.Loc.Module != R.Loc.Module || R2.Loc.Line < R.Loc.Line) continue;
      if (R2.Loc.Line > R.Loc.Line) break;
      if (!(R2.Loc == R.Loc)) continue;
      if (IsPropInstance) {
        R2.Kind.Exclude(KF::kfAlsoMemberAccess);
        Refs->SetLocation(i, R2);
      }
      if (ResultOf != nullptr) ResultOf->ResultSetLocations()->AddLocation(R2.Loc);
      Found = true;
    }
  }
  if (Found) return;
  TRef Copy = R;
  if (IsPropInstance) Copy.Kind.Exclude(KF::kfAlsoMemberAccess);
  Elem->Refs()->InsertByLine(Copy);
  if ((Elem->IsExactlyFieldInstance() || IsPropInstance) && Elem->Owner() != nullptr)
    MergeReference(Elem->Owner(), Copy);
}

void PropagateInstanceReferences(const TIdentifierLists& Ids) {
  const TIdList* Fields = Ids.FieldInstancesList.get();
  const TIdList* Props = Ids.PropertyInstancesList.get();
  const std::int32_t NumFields = Fields ? Fields->GetNumItems() : 0;
  const std::int32_t NumProps = Props ? Props->GetNumItems() : 0;
  auto Round = [](const TIdList* List, std::int32_t Count, bool WithFields) {
    for (std::int32_t i = 0; i < Count; ++i) {
      RunCheckCancelled();
      TAbsElement* E = List->GetItem(i);
      if (E == nullptr || !E->IsAnyVariableKind()) continue;
      auto* Instance = static_cast<TAbsPascalVariable*>(E);
      if (Instance->HasAnyFields() != WithFields || Instance->Owner() == nullptr) continue;
      const TRefList* Refs = Instance->RefList();
      if (Refs == nullptr) continue;
      // A copy: merging into the owner may touch this list when an
      // instance is its own owner's owner on broken source.
      std::vector<TRef> Own;
      Own.reserve(static_cast<std::size_t>(Refs->Count()));
      for (std::int32_t k = 0; k < Refs->Count(); ++k) Own.push_back(Refs->GetLocation(k));
      for (const TRef& R : Own)
        if (!R.IsImplicit()) MergeReference(Instance->Owner(), R);
    }
  };
  if (Fields) {
    Round(Fields, NumFields, false);
    Round(Fields, NumFields, true);
  }
  if (Props) {
    Round(Props, NumProps, false);
    Round(Props, NumProps, true);
  }
}

// Within one line the references keep the order of their tokens: each run
// of references at one location is put in the order of their places (a
// stable sort, so that references of one place keep the order in which
// they were recorded). The write of an assignment's target has the place
// of its statement's end, so the right side's reads come before it
// (X := X + 1 reads X first) while a later statement's reads come after it
// (X := 1; Writeln(X)).
void OrderSameLineAssignments(TAbsBaseElement* E) {
  if (E == nullptr || E->ExceptionVar()) return;
  if (E->Owner() != nullptr && E->Owner()->ExceptionVar()) return;
  TRefList* Refs = E->RefList();
  if (Refs == nullptr) return;
  const std::int32_t N = Refs->Count();
  std::int32_t First = 0;
  while (First < N) {
    const TLoc Loc = Refs->List()[static_cast<std::size_t>(First)].Loc;
    std::int32_t End = First + 1;
    bool Sorted = true;
    while (End < N && Refs->List()[static_cast<std::size_t>(End)].Loc == Loc) {
      if (Refs->List()[static_cast<std::size_t>(End)].IndexInList <
          Refs->List()[static_cast<std::size_t>(End - 1)].IndexInList)
        Sorted = false;
      ++End;
    }
    if (!Sorted) {
      std::vector<TRef> Run(Refs->List().begin() + First, Refs->List().begin() + End);
      std::stable_sort(Run.begin(), Run.end(), [](const TRef& A, const TRef& B) {
        return A.IndexInList < B.IndexInList;
      });
      for (std::int32_t k = First; k < End; ++k)
        Refs->SetLocation(k, Run[static_cast<std::size_t>(k - First)]);
    }
    First = End;
  }
}

void OrderSameLineAssignments(const TIdentifierLists& Ids) {
  for (const TIdList* List :
       {Ids.ConstsList.get(), Ids.VarsList.get(), Ids.FieldsList.get(),
        Ids.FieldInstancesList.get(), Ids.PropsList.get(), Ids.PropertyInstancesList.get(),
        Ids.ParamsList.get()}) {
    if (List == nullptr) continue;
    for (std::int32_t i = 0; i < List->GetNumItems(); ++i) {
      RunCheckCancelled();
      OrderSameLineAssignments(AsBase(List->GetItem(i)));
    }
  }
  for (const TIdList* List :
       {Ids.FuncsList.get(), Ids.StrucFuncsList.get(), Ids.OperatorsList.get()}) {
    if (List == nullptr) continue;
    for (std::int32_t i = 0; i < List->GetNumItems(); ++i) {
      TAbsElement* E = List->GetItem(i);
      if (E != nullptr && E->IsA(EC::ecPascalFunction))
        OrderSameLineAssignments(static_cast<TPascalFunction*>(E)->ResultVar());
    }
  }
}

void RekeyGenericTypes(const TIdList* Types) {
  if (Types == nullptr) return;
  for (std::int32_t i = 0; i < Types->GetNumItems(); ++i) {
    TAbsBaseElement* T = AsBase(Types->GetItem(i));
    if (T == nullptr || !T->HasGenericParams()) continue;
    std::string Name = T->Name();
    Name.resize(std::min(Name.size(), Name.find('<')));
    Name += T->GetGenericTypeFullName();
    // The display keeps its spelling; the key becomes that of the full
    // lower-case name.
    T->SetName(Name);
  }
}

void DropGenericInstances(const TIdentifierLists& Ids) {
  // An element with generic arguments, or one in its owner chain.
  TOwnerChainAnswers InInstance([](const TAbsTypedElement* O) { return O->HasGenericArgs(); });
  auto HasGenericArgsInChain = [&InInstance](const TAbsBaseElement* E) {
    return E->HasGenericArgs() || InInstance.Reaches(E->Owner());
  };
  for (TIdList* List :
       {Ids.ProcsList.get(), Ids.FuncsList.get(), Ids.StrucFuncsList.get(),
        Ids.StrucProcsList.get(), Ids.ConstructorsList.get(), Ids.DestructorsList.get(),
        Ids.OperatorsList.get()}) {
    if (List == nullptr) continue;
    bool Any = false;
    for (std::int32_t i = 0; i < List->GetNumItems(); ++i) {
      const TAbsBaseElement* E = AsBase(List->GetItem(i));
      if (E != nullptr && HasGenericArgsInChain(E)) {
        List->Items->SetListValue(i, nullptr);
        Any = true;
      }
    }
    if (Any) List->RemoveNilPointers();
  }
}

// Text holds Word, ASCII letters compared without regard to case.
bool ContainsTextAscii(std::string_view Text, std::string_view Word) {
  const auto Same = [](char A, char B) { return AsciiUpper(A) == AsciiUpper(B); };
  return std::search(Text.begin(), Text.end(), Word.begin(), Word.end(), Same) != Text.end();
}

}  // namespace

bool AcceptedId(const TAbsElement* Elem, bool ShowLocalIds) {
  if (Elem == nullptr) return false;
  std::string Scratch;
  if (ContainsTextAscii(Elem->NameIn(Scratch), "DUMMY")) return false;
  if (Elem->IsExactly(EC::ecModule))
    return Elem->Declared() && ModuleIndexIsReported(Elem->DeclarationBeginsLoc().Module);
  if (Elem->IsExactly(EC::ecDfmObject))
    return Elem->Declared() && !Elem->PreDefined() && ModuleIndexIsReported(Elem->ModuleIndex());
  if (!Elem->Declared() || Elem->PreDefined() || !ModuleIndexIsReported(Elem->ModuleIndex()) ||
      !Elem->IsAbsBaseElement())
    return false;
  const auto* Base = static_cast<const TAbsBaseElement*>(Elem);
  if (Base->Scope() == EF::efLocal_Scope && !ShowLocalIds) return false;
  const bool SuppressedLines = AnalysisGlobals != nullptr && AnalysisGlobals->SuppressedLines;
  return !(SuppressedLines && LocIsSuppressed(Elem->DeclarationBeginsLoc()));
}

void FixDuplicateLines(std::vector<TDuplicateLine>& Lines, const TCodeStructures& Structures) {
  if (Structures.Initialized()) {
    for (std::size_t i = Lines.size(); i-- > 0;) {
      if (FindInnermostAnyStructureAt(Lines[i].Loc, Structures) !=
          FindInnermostAnyStructureAt(Lines[i].PrevLoc, Structures))
        Lines.erase(Lines.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  struct TKeyed {
    std::string File;
    TDuplicateLine Line;
  };
  std::vector<TKeyed> Keyed;
  Keyed.reserve(Lines.size());
  for (const TDuplicateLine& L : Lines) Keyed.push_back({LocToUnitFileName(L.Loc), L});
  std::stable_sort(Keyed.begin(), Keyed.end(), [](const TKeyed& A, const TKeyed& B) {
    const int C = CompareTextAscii(A.File, B.File);
    if (C != 0) return C < 0;
    return LocToRealLine(A.Line.Loc) < LocToRealLine(B.Line.Loc);
  });
  for (std::size_t i = 0; i < Lines.size(); ++i) Lines[i] = Keyed[i].Line;
}

void TCodeHandler::AfterParsing() {
  TAnalysisGlobals& G = *FGlobals;
  TIdentifierLists& Ids = G.AllIds();
  const bool NotBP7 = G.Compiler != TCompilerVersion::BP7;

  // 1, 2.
  G.IncludeFileCache.reset();
  G.SharedIncludeLines.reset();
  G.NewUnitAliases->Clear();
  G.OldUnitAliases->Clear();
  if (const TSourceModule* root = G.SrcModules->GetSrcModule(0);
      root != nullptr && root->SourcePaths()->GetCount() > 0) {
    std::string folder = ExtractFilePath(root->SourcePaths()->Get(0));
    if (folder.size() > 1 && IsPathSeparator(folder.back())) folder.pop_back();
    FMainFileDir = folder;
  }

  // 3 to 9: references and uses that only the whole project shows.
  if (NotBP7)
    for (TIdList* List : {Ids.ConstructorsList.get(), Ids.DestructorsList.get(),
                          Ids.StrucProcsList.get(), Ids.StrucFuncsList.get(),
                          Ids.OperatorsList.get(), Ids.PropsList.get(), Ids.FieldsList.get()})
      if (List) ShareClassRefReferences(*List);
  MarkAncestorsOfClassRefMembers(Ids);
  if (NotBP7)
    for (TIdList* List : {Ids.ConstructorsList.get(), Ids.DestructorsList.get(),
                          Ids.StrucProcsList.get(), Ids.StrucFuncsList.get()})
      if (List) ShareVirtualCallReferences(*List);
  if (G.SuppressedLines && FStructures.Initialized())
    PruneSuppressedBadCaseElements(FStructures.BadCaseElements.get());
  MarkThreadExecuteUsed(Ids.StrucProcsList.get());
  MarkOverridesOfVirtualsUsed(Ids);
  if (FStructures.Initialized()) PruneAmbiguousUnitRefs(FStructures, G.SuppressedLines);

  // 10, 11: the lists keep what may be reported.
  FPredefinedIdentifiers->Clear();
  for (TIdList* List :
       {Ids.ConstsList.get(), Ids.DfmObjectsList.get(), Ids.ModulesList.get(),
        Ids.TypesList.get(), Ids.ModuleBlocksList.get(), Ids.FuncsList.get(),
        Ids.ProcsList.get(), Ids.ConstructorsList.get(), Ids.DestructorsList.get(),
        Ids.StrucFuncsList.get(), Ids.StrucProcsList.get(), Ids.OperatorsList.get(),
        Ids.LabelsList.get(), Ids.VarsList.get(), Ids.FieldsList.get(),
        Ids.FieldInstancesList.get(), Ids.PropsList.get(), Ids.PropertyInstancesList.get(),
        Ids.ParamsList.get()})
    if (List)
      PruneIdentifierList(*List, List == Ids.ModuleBlocksList.get(), FShowLocalIds,
                          *FPredefinedIdentifiers);

  // 12 to 16.
  DropInterfaceMethodParams(Ids.ParamsList.get());
  PropagateInstanceReferences(Ids);
  OrderSameLineAssignments(Ids);
  RekeyGenericTypes(Ids.TypesList.get());
  DropGenericInstances(Ids);

  // 17 to 20: findings on suppressed lines, the structure index, the
  // duplicate statements.
  if (FStructures.Initialized()) {
    if (G.SuppressedLines) {
      PruneSuppressedLocations(FStructures.AmbiguousWithLoc, FStructures.AmbiguousWithObj);
      PruneSuppressedLocations(FStructures.BadObjCreate, nullptr);
      PruneSuppressedLocations(FStructures.BoolCompare, nullptr);
      PruneSuppressedLocations(FStructures.DangerExits, nullptr);
      PruneSuppressedLocations(FStructures.DangerRaises, nullptr);
      for (const IQuorList& List :
           {FStructures.CaseStructures, FStructures.ForStructures, FStructures.IfStructures,
            FStructures.RepeatStructures, FStructures.WhileStructures,
            FStructures.TryStructures})
        PruneSuppressedStructures(List, FTakenOutStructures);
    }
    FStructures.LoadStructIndex();
  }
  FixDuplicateLines(G.DuplicateLines, FStructures);

  // 21.
  RunCheckCancelled();
  for (TModIndex i = 0; i < G.SrcModules->Count(); ++i)
    if (TSourceModule* module = G.SrcModules->GetSrcModule(i)) module->AfterAllParsing();

  // 22. The expression thread evaluates everything recorded during the
  // parse and ends here on every normal run, whether or not expression
  // reports are asked for; the per-module pass follows only when they are.
  EndExprThread(true);
  if (!FExprSelectedReports.Empty() && FCreateReports && G.ExprManager)
    G.ExprManager->ProcessAll(this);
  // What the parse and the per-module pass freed is mostly on the calling
  // thread's heap, where the report pass's workers cannot reuse it.
  GiveFreeHeapPagesBack();
}

}  // namespace korvane
