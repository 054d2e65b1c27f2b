// The routines of ElementUtils.h that need no more of subprograms than
// their identity; those that read parameter lists, result variables and
// reference lists of subprograms are in SubprogUtils.cpp.
#include "engine/symbols/ElementCasts.h"
#include "engine/symbols/ElementUtils.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "engine/core/StringTable.h"
#include "engine/core/Utf16.h"
#include "engine/symbols/ChainMemo.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/IdList.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/SymbolRun.h"

namespace korvane {

namespace {

using EC = TElementClass;
using KT = TPascalKindOfType;

// Single step of the owner-chain walks in this file. An element for which AsBase gives nil ends
// the chain just as a missing Owner does, so the loops need one test only.
const TAbsElement* OwnerOf(const TAbsElement* E) {
  const TAbsBaseElement* B = AsBase(E);
  return B ? B->Owner() : nullptr;
}

// The exact class test makes the cast below valid and leaves out elements of classes derived from
// TPascalType.
bool IsClassOrObjectType(const TAbsElement* E) {
  if (!E || !E->IsExactly(EC::ecPascalType)) return false;
  const KT K = static_cast<const TPascalType*>(E)->PasTypeKind();
  return K == KT::ktClass || K == KT::ktObject;
}

// Accepts any typed element whose type is of interface kind, not just type declarations. A caller
// that goes on to cast to TPascalType must test for that class itself, as FindOwnerTypeMethod
// does.
bool IsInterfaceKind(const TAbsElement* E) {
  if (!E || !E->IsA(EC::ecAbsTypedElement)) return false;
  const KT K = static_cast<const TAbsTypedElement*>(E)->PasTypeKind();
  return K == KT::ktInterface || K == KT::ktDispInterface;
}

// The element at Index of an identifier list or plain list of elements.
const TAbsElement* ItemOf(const TIdList& L, std::int32_t Index) { return L.GetItem(Index); }

// Counts the SubProgOwner links above E; E itself is not counted. Nil or an element without such a
// link gives 0, one link gives 1. On a cycle the count stops at the first element met again, so
// the result stays finite.
int SubprogDepth(const TAbsBaseElement* E) {
  int N = 0;
  TChainGuard Guard;
  for (const TAbsBaseElement* S = E ? E->SubProgOwner() : nullptr; S; S = S->SubProgOwner()) {
    if (Guard.Revisits(S)) break;
    ++N;
  }
  return N;
}

// The test shared by the two override searches.
bool OverridesInDescendant(const TAbsBaseElement* Method, const TPascalType* OwnerType,
                           const TAbsElement* E) {
  const TAbsBaseElement* M = AsBase(E);
  // Comparing the owners drops Method itself as well as its overloads in the same class. These
  // cheap comparisons come before the ancestry test, which is asked only of namesakes.
  if (!M || M->NameKey() != Method->NameKey() || M->Owner() == Method->Owner()) return false;
  return OwnerType->IsMethodOfMeOrDescendant(M) && IsOverrideOf(M, Method);
}

// Method's Owner when it is a type of kind ktClass; nil otherwise.
const TPascalType* ClassOwnerOf(const TAbsBaseElement* Method) {
  // Since object types and interfaces give nil here, both override searches find nothing for their
  // methods.
  if (!Method) return nullptr;
  const TPascalType* T = AsType(Method->Owner());
  return (T && T->PasTypeKind() == KT::ktClass) ? T : nullptr;
}

// First and Last are inclusive positions, clipped to the list: a negative or too large Last means
// the last entry, a negative First means 0. With 10 entries, First 4 and Last -1 cover 4 to 9. An
// empty list makes Last -1, below First, and returns at once.
void CollectAncestorNamesakesRange(const TAbsBaseElement* Element, TList& List,
                                   const TIdList& IdList, std::int32_t First,
                                   std::int32_t Last) {
  if (!Element || !Element->Owner()) return;
  const std::int32_t Count = IdList.NumItems();
  if (Last < 0 || Last >= Count) Last = Count - 1;
  if (First < 0) First = 0;
  if (First > Last) return;
  // The entries of the element's name only, in list order, from the index
  // by name key: it rules out every other entry without walking the list.
  const std::vector<std::int32_t>& Named = IdList.PositionsOfKey(Element->NameKey());
  // The search relies on the positions being in ascending order. With positions 2, 5 and 9, First
  // 3 and Last 8, it starts at 5 and stops at 9, so one entry is examined.
  for (auto at = std::lower_bound(Named.begin(), Named.end(), First);
       at != Named.end() && *at <= Last; ++at) {
    const TAbsElement* Item = ItemOf(IdList, *at);
    if (!Item) continue;
    const TAbsBaseElement* E = AsBase(Item);
    if (!E || !E->Owner()) continue;
    if (E->Owner() == Element->Owner()) continue;
    // The first argument is the supposed ancestor: the namesake's owner must lie above the
    // element's owner. A namesake in a descendant or in an unrelated type therefore fails.
    if (IsOwnedBy(E->Owner(), Element->Owner())) List.Add(const_cast<TAbsBaseElement*>(E));
  }
}

// The lower-case names of the framework's visual control classes.
constexpr std::array<std::string_view, 22> kVisualControlNames = {
    "twincontrol",   "tgraphiccontrol", "tbuttoncontrol",    "tbutton",
    "tcustomcheckbox", "tcheckbox",     "tradiobutton",      "tcustomcombo",
    "tcustomcombobox", "tcombobox",     "tcustomedit",       "tcustommemo",
    "tmemo",         "tedit",           "tcustomgroupbox",   "tgroupbox",
    "tcustomlabel",  "tlabel",          "tcustomlistbox",    "tlistbox",
    "tcustomstatictext", "tstatictext",
};

}  // namespace

// ---------------------------------------------------------------------------
// Locations and subprograms

TAbsSubprog* GetSubWithCodeAtLoc(TLoc Loc) {
  if (Loc.Module == -1) return nullptr;
  TSubCodeRanges R;
  if (!RunSubCodeRanges(Loc.Module, R)) return nullptr;
  // Limiting the count to the shortest list keeps every index below valid in all three. The
  // running maxima are used only if they cover that many ranges; otherwise the plain walk answers.
  const std::size_t N = std::min({R.Begins.size(), R.Ends.size(), R.Subs.size()});
  if (R.MaxEnds.size() >= N) {
    // The walk stops at the first range that ends on or after the line,
    // or before that at the first range beginning after it.
    const auto Begins = R.Begins.first(N);
    const auto MaxEnds = R.MaxEnds.first(N);
    // After is the number of ranges that begin on or before the line, so a valid answer must have
    // an index below it.
    const auto After = static_cast<std::size_t>(
        std::upper_bound(Begins.begin(), Begins.end(), TExpandedLine{Loc.Line}) - Begins.begin());
    // Running maxima never fall, so they can be searched even where the last lines themselves go
    // up and down. The first maximum to reach the line was raised there by that range's own last
    // line, so this range ends on or after the line.
    const auto Holding = static_cast<std::size_t>(
        std::lower_bound(MaxEnds.begin(), MaxEnds.end(), TExpandedLine{Loc.Line}) -
        MaxEnds.begin());
    return Holding < After ? static_cast<TAbsSubprog*>(R.Subs[Holding]) : nullptr;
  }
  for (std::size_t i = 0; i < N; ++i) {
    // Testing the first line before the last one matters: a range wholly after the line also ends
    // after it and would otherwise be taken as holding it.
    if (R.Begins[i] > Loc.Line) return nullptr;
    if (R.Ends[i] >= Loc.Line) return static_cast<TAbsSubprog*>(R.Subs[i]);
  }
  return nullptr;
}

bool LocsInSameSub(TLoc Loc1, TLoc Loc2) {
  TAbsSubprog* S = GetSubWithCodeAtLoc(Loc1);
  // S is tested for nil first, since two locations outside every subprogram would otherwise
  // compare equal.
  return S && S == GetSubWithCodeAtLoc(Loc2);
}

bool IsLessNested(const TAbsBaseElement* A, const TAbsBaseElement* B) {
  // A strict comparison: elements at equal depth are not less nested in either direction.
  return SubprogDepth(A) < SubprogDepth(B);
}

TPascalIdKind SubprogClassIdKind(const TAbsElement* Element) {
  return Element ? Element->PascalIdKind() : TPascalIdKind::ikUnknown;
}

bool IsSysUtilsSupports(const TAbsElement* Element) {
  if (!Element || !Element->IsA(EC::ecPascalFunction) || Element->PreDefined()) return false;
  if (!SameTextAscii(Element->Name(), "Supports")) return false;
  // The module is looked up only for functions already named Supports. Both spellings are accepted
  // because the unit is known with and without its System prefix; letter case is ignored.
  const std::string M = Element->ModuleName();
  return SameTextAscii(M, "SysUtils") || SameTextAscii(M, "System.SysUtils");
}

// ---------------------------------------------------------------------------
// Owner chains and ancestry

bool IsOwnedBy(const TAbsElement* Owner, const TAbsElement* Element) {
  // The walk begins at Element's Owner, so on a chain without a cycle an element is not owned by
  // itself. IsSameOrInChain adds that case.
  if (!Element || !Owner) return false;
  TChainGuard Guard;
  for (const TAbsElement* O = OwnerOf(Element); O; O = OwnerOf(O)) {
    if (O == Owner) return true;
    if (Guard.Revisits(O)) break;
  }
  return false;
}

bool IsSameOrInChain(const TAbsElement* A, const TAbsElement* B) {
  // The identity test comes first, so two nils count as the same.
  return A == B || IsOwnedBy(A, B);
}

// Type's own name is not compared, only those above it; TypeOrAncestorNamedIn is the variant that
// includes it.
bool OwnerChainHasNameKey(std::int32_t NameKey, const TAbsElement* Type) {
  if (!Type) return false;
  TChainGuard Guard;
  for (const TAbsElement* O = OwnerOf(Type); O; O = OwnerOf(O)) {
    if (O->NameKey() == NameKey) return true;
    if (Guard.Revisits(O)) break;
  }
  return false;
}

bool TypeOrAncestorNamedIn(const TAbsElement* Type, std::span<const std::int32_t> Keys) {
  if (!Type || Keys.empty()) return false;
  auto Named = [&](const TAbsElement* E) {
    return std::find(Keys.begin(), Keys.end(), E->NameKey()) != Keys.end();
  };
  if (Named(Type)) return true;
  TChainGuard Guard;
  for (const TAbsElement* O = OwnerOf(Type); O; O = OwnerOf(O)) {
    if (Named(O)) return true;
    if (Guard.Revisits(O)) break;
  }
  return false;
}

bool IsVisualControlType(const TAbsElement* Type) {
  TStringTable* Table = RunStringTable();
  if (!Type || !Table) return false;
  // The keys of the names, per thread: a key once found never changes, so
  // they are looked up again only while some name is missing and the table
  // has grown since (a name the table does not hold, -1, is no element's
  // name).
  struct TKeys {
    std::uint64_t Run = 0;
    const TStringTable* Table = nullptr;
    std::int32_t TableCount = -1;
    bool AllFound = false;
    std::array<std::int32_t, kVisualControlNames.size()> Keys{};
  };
  // One cache per thread, so filling it needs no lock.
  thread_local TKeys Cache;
  const std::uint64_t Run = RunSerial();
  // A new run or another string table makes the old keys meaningless. The reset also puts
  // TableCount back to -1 and AllFound to false, which forces a lookup below.
  if (Cache.Run != Run || Cache.Table != Table) Cache = TKeys{Run, Table};
  if (!Cache.AllFound) {
    const std::int32_t Count = Table->Count();
    // An unchanged count means no name was added, so repeating the lookup could not find a missing
    // one. If the table grows from 500 to 510 texts while a name is missing, all names are looked
    // up again.
    if (Count != Cache.TableCount) {
      Cache.TableCount = Count;
      Cache.AllFound = true;
      for (std::size_t i = 0; i < Cache.Keys.size(); ++i) {
        Cache.Keys[i] = Table->GetKey(kVisualControlNames[i]);
        if (Cache.Keys[i] < 0) Cache.AllFound = false;
      }
    }
  }
  return TypeOrAncestorNamedIn(Type, Cache.Keys);
}

namespace {

// The end of the owner chain from Start as it stands, through the run's
// records: the walk stops at the first element whose end is known and
// records the end for every element it passed. False, recording nothing,
// when the chain has a cycle.
bool LongOwnerChainEnd(TChainMemo& Memo, const TAbsBaseElement* Start,
                       const TAbsBaseElement* Root, TOwnerChainEnd& End) {
  TChainMemo::TAccess Records(Memo);
  std::vector<const TAbsBaseElement*> Passed;
  TChainGuard Guard;
  const TAbsBaseElement* Prev = nullptr;
  for (const TAbsBaseElement* O = Start;; O = O->Owner()) {
    // Nil must be tested before Root. Without a predefined TObject Root is nil too, and the plain
    // end of a chain would be taken for reaching it.
    if (O == nullptr) {
      End = TOwnerChainEnd{false, nullptr, Prev};
      break;
    }
    if (O == Root) {
      End = TOwnerChainEnd{true, Prev, nullptr};
      break;
    }
    // A recorded end holds for everything below that element as well, since both share the rest of
    // the chain. If C's record says the chain reaches TObject through B, a walk from E to C takes
    // B as its top without going further.
    if (const TOwnerChainEnd* Known = Records.FindEnd(O)) {
      End = *Known;
      break;
    }
    if (Guard.Revisits(O)) return false;
    Passed.push_back(O);
    Prev = O;
  }
  // Storing waits until the end is known. For D, C, B, TObject the three elements D, C and B all
  // receive the end with B as top.
  for (const TAbsBaseElement* O : Passed) Records.StoreEnd(O, End);
  return true;
}

}  // namespace

bool OwnerChainEnd(const TAbsElement* Element, TOwnerChainEnd& End) {
  const TAbsBaseElement* Root = RunPredefined().PredefinedTObject;
  const TAbsBaseElement* Start = AsBase(Element);
  // Most chains are short: walked as they stand.
  const TAbsBaseElement* Prev = nullptr;
  // This count also bounds the walk on a cyclic chain, which is why it needs no guard: a cycle
  // that does not contain the root reaches the limit and is detected by the long walk.
  std::int32_t Links = 0;
  for (const TAbsBaseElement* O = Start; O; O = O->Owner()) {
    if (O == Root) {
      End = TOwnerChainEnd{true, Prev, nullptr};
      return true;
    }
    if (++Links == TChainMemo::kShortChain) {
      // The long walk starts again from Start rather than from O, so the elements already passed
      // get their records too.
      if (TChainMemo* Memo = RunChainMemo()) return LongOwnerChainEnd(*Memo, Start, Root, End);
      // Without a run memo a temporary one gives the same answer; its records are dropped on
      // return.
      TChainMemo Own;
      return LongOwnerChainEnd(Own, Start, Root, End);
    }
    Prev = O;
  }
  End = TOwnerChainEnd{false, nullptr, Prev};
  return true;
}

const TAbsElement* GetTopAncestor(const TAbsElement* Element) {
  const TAbsElement* Root = RunPredefined().PredefinedTObject;
  // TObject is answered here because its own chain ends at the root with nothing before it, which
  // would give a nil top.
  if (!Element || !Root || Element == Root) return Element;
  TOwnerChainEnd End;
  // A cyclic chain is treated like one that never reaches TObject: the element stands for itself.
  if (!OwnerChainEnd(Element, End) || !End.AtRoot) return Element;
  return End.Top;
}

void CollectOwnerChain(const TAbsElement* Element, TList& List) {
  if (!Element) return;
  List.Add(const_cast<TAbsElement*>(Element));
  TChainGuard Guard;
  for (const TAbsElement* O = OwnerOf(Element); O; O = OwnerOf(O)) {
    if (Guard.Revisits(O)) break;
    List.Add(const_cast<TAbsElement*>(O));
  }
}

bool SameBottomType(const TAbsTypedElement* A, const TAbsTypedElement* B) {
  const TPredefinedDecls& Predef = RunPredefined();
  if (!A || !B) return false;
  const TPascalType* BA = A->BottomType();
  const TPascalType* BB = B->BottomType();
  if (!BA || !BB) return false;
  // Only one step of BaseType is followed on either side. A nil base type matches nothing, since
  // both bottom types are known to be set here.
  if (BA == BB || BA == BB->BaseType() || BB == BA->BaseType()) return true;
  if (Predef.PredefinedTObject &&
      (BA == Predef.PredefinedTObject || BB == Predef.PredefinedTObject))
    return true;
  // This is a broad test: any two classes under the same direct child of TObject match. TButton
  // and TEdit, for example, meet in TPersistent. Types outside TObject's tree are their own top
  // and match only if identical.
  return GetTopAncestor(BA) == GetTopAncestor(BB);
}

bool IsClassOrObjectVariable(const TAbsElement* Element) {
  if (!Element || !Element->IsA(EC::ecAbsPascalVariable)) return false;
  const KT K = static_cast<const TAbsTypedElement*>(Element)->PasTypeKind();
  return K == KT::ktClass || K == KT::ktObject;
}

void CollectDirectDescendantClasses(const TPascalType* Type, const TIdList& IdList, TList& List) {
  for (std::int32_t i = 0; i < IdList.NumItems(); ++i) {
    const TAbsElement* E = ItemOf(IdList, i);
    // The test of Type keeps a nil Type from matching every type that has no owner.
    if (IsClassOrObjectType(E) && OwnerOf(E) == Type && Type)
      List.Add(const_cast<TAbsElement*>(E));
  }
}

// Groups the types by owner in one pass, so that asking for many types does not walk the list each
// time. It is a snapshot: types added to IdList afterwards do not appear. Types without an owner
// are left out.
TDirectDescendants::TDirectDescendants(const TIdList& IdList) {
  for (std::int32_t i = 0; i < IdList.NumItems(); ++i) {
    const TAbsElement* E = ItemOf(IdList, i);
    if (!IsClassOrObjectType(E)) continue;
    if (const TAbsElement* Owner = OwnerOf(E))
      FByOwner[Owner].push_back(static_cast<TPascalType*>(const_cast<TAbsElement*>(E)));
  }
}

// The result is a reference into the map, or to one shared empty list, so callers must not keep it
// beyond the life of this object.
const std::vector<TPascalType*>& TDirectDescendants::Of(const TPascalType* Type) const {
  static const std::vector<TPascalType*> None;
  const auto It = Type != nullptr ? FByOwner.find(Type) : FByOwner.end();
  return It == FByOwner.end() ? None : It->second;
}

// ---------------------------------------------------------------------------
// Methods, interfaces and overriding

bool IsOverrideOf(const TAbsElement* Method, const TAbsElement* Base) {
  // Only directives are compared. Whether the names match and the owners are related is for the
  // caller to establish, as OverridesInDescendant does.
  if (!Method || !Base) return false;
  if (!Base->HasDirective(TDirective::pdVirtual) && !Base->HasDirective(TDirective::pdOverride))
    return false;
  // Borland Pascal 7 has no override directive; a descendant's method overrides by repeating
  // virtual.
  const bool BP7 = RunCompiler() == TCompilerVersion::BP7;
  return Method->HasDirective(BP7 ? TDirective::pdVirtual : TDirective::pdOverride);
}

TAbsElement* FindInterfaceMember(const TAbsElement* Element, const TPascalType* Type,
                                 const TIdList& IdList) {
  if (!Element || !Type) return nullptr;
  // The interfaces form the outer loop, so an earlier interface wins even if its member stands
  // later in IdList. The owner must be the listed interface itself; a member declared in that
  // interface's parent does not match.
  for (std::int32_t k = 0; k < Type->NumInterfaces(); ++k) {
    const TPascalType* Intf = Type->InterfaceItem(k);
    if (!Intf) continue;
    for (std::int32_t i = 0; i < IdList.NumItems(); ++i) {
      const TAbsElement* E = ItemOf(IdList, i);
      if (E && E->NameKey() == Element->NameKey() && OwnerOf(E) == Intf)
        return const_cast<TAbsElement*>(E);
    }
  }
  return nullptr;
}

bool FindSingleImplementingType(const TPascalType* Interface, const TIdList& IdList,
                                TPascalType*& Type) {
  return IdList.SingleImplementer(Interface, Type);
}

bool FindOwnerTypeMethod(const TAbsBaseElement* Element, TAbsBaseElement*& Sub) {
  // Cleared first, so every false answer leaves Sub nil.
  Sub = nullptr;
  // The kind test also passes for other typed elements, so the class test is what makes the cast
  // to TPascalType below valid.
  if (!Element || !IsInterfaceKind(Element->Owner()) || !Element->Owner()->IsA(EC::ecPascalType))
    return false;
  const TIdentifierLists* Ids = RunAllIds();
  if (!Ids || !Ids->TypesList) return false;
  TPascalType* T = nullptr;
  if (!FindSingleImplementingType(static_cast<const TPascalType*>(Element->Owner()),
                                  *Ids->TypesList, T))
    return false;
  TAbsBaseElement* M = T->GetTypeMember(Element->NameKey(), nullptr, {}, true, -1, false);
  // The implementing type may have a member of this name that is not a subprogram; that gives
  // false.
  if (M && M->IsA(EC::ecAbsSubprog)) Sub = M;
  return Sub != nullptr;
}

TAbsBaseElement* FindMemberInTypeList(const TAbsElement* Element, const TList& Types,
                                      std::int32_t Index, TPascalType*& Type) {
  if (!Element) return nullptr;
  // A negative Index starts at 0, and one past the end examines nothing and leaves Type as it was.
  for (std::int32_t i = std::max(Index, 0); i < Types.Count(); ++i) {
    const TPascalType* T = AsType(static_cast<const TAbsElement*>(Types[i]));
    if (!T) continue;
    // Set before the member lookup, so after a nil result Type may hold the last type examined.
    // Only a non-nil result makes it the type where the member was found.
    Type = const_cast<TPascalType*>(T);
    TAbsBaseElement* Obj = nullptr;
    if (T->Members().GetMember(Element->NameKey(), Obj, TPascalIdKind::ikUnknown, -1, true))
      return Obj;
  }
  return nullptr;
}

void CollectOverridesInDescendants(const TAbsBaseElement* Method, const TIdList& IdList,
                                   TList& List) {
  const TPascalType* T = ClassOwnerOf(Method);
  if (!T) return;
  for (const std::int32_t i : IdList.PositionsOfKey(Method->NameKey())) {
    const TAbsElement* E = ItemOf(IdList, i);
    if (OverridesInDescendant(Method, T, E)) List.Add(const_cast<TAbsElement*>(E));
  }
}

// Stops at the first override, so it costs less than collecting them all when only their existence
// matters.
bool AnyOverrideInDescendants(const TAbsBaseElement* Method, const TIdList& IdList) {
  const TPascalType* T = ClassOwnerOf(Method);
  if (!T) return false;
  for (const std::int32_t i : IdList.PositionsOfKey(Method->NameKey()))
    if (OverridesInDescendant(Method, T, ItemOf(IdList, i))) return true;
  return false;
}

// N is inclusive. In a list of 10, N = 3 covers positions 0 to 3 and CollectAncestorNamesakesFrom
// with Start 4 covers 4 to 9, so the two calls together examine each position once.
void CollectAncestorNamesakesUpTo(const TAbsBaseElement* Element, TList& List,
                                  const TIdList& IdList, std::int32_t N) {
  CollectAncestorNamesakesRange(Element, List, IdList, 0, N);
}

void CollectAncestorNamesakesFrom(const TAbsBaseElement* Element, TList& List,
                                  const TIdList& IdList, std::int32_t Start) {
  // The -1 passed as the last position stands for the end of the list. A Start beyond the end
  // appends nothing.
  CollectAncestorNamesakesRange(Element, List, IdList, Start < 0 ? 0 : Start, -1);
}

}  // namespace korvane
