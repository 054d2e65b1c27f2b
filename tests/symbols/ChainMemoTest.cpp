// Long alias and owner chains answer through the run's records of earlier
// walks: every answer must be the one a plain walk of the chain gives at
// that moment, also after a link of the chain has changed since the answer
// was first found (a forward declaration completed, a generic instance
// receiving its type, a class renamed or given another ancestor).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/symbols/ChainMemo.h"
#include "engine/symbols/ElementUtils.h"
#include "symbols/ElementTestSupport.h"

namespace symtest {
namespace {

using D = TDirective;

// Longer than the walks that go without the records.
constexpr int kLong = 3 * TChainMemo::kShortChain;

// The end of the alias chain from T as the plain walk finds it: the first
// type without a PasType, or its own; a cycle ends at T.
TPascalType* WalkedBottom(TPascalType* T) {
  std::vector<const TPascalType*> Seen;
  for (TPascalType* P = T;;) {
    TPascalType* Next = P->PasType();
    if (!Next || Next == P) return P;
    for (const TPascalType* S : Seen)
      if (S == Next) return T;
    Seen.push_back(P);
    P = Next;
  }
}

// Some element of the owner chain above E has the name key.
bool WalkedDescendant(const TAbsBaseElement* E, std::int32_t Key) {
  std::vector<const TAbsBaseElement*> Seen;
  for (const TAbsBaseElement* O = E->Owner(); O; O = O->Owner()) {
    for (const TAbsBaseElement* S : Seen)
      if (S == O) return false;
    Seen.push_back(O);
    if (O->NameKey() == Key) return true;
  }
  return false;
}

// The top ancestor of E as the plain walk finds it: the element of E's
// owner chain whose owner is Root; E when the chain never meets Root or
// has a cycle.
const TAbsBaseElement* WalkedTop(const TAbsBaseElement* E, const TAbsBaseElement* Root) {
  std::vector<const TAbsBaseElement*> Seen;
  for (const TAbsBaseElement* O = E; O; O = O->Owner()) {
    for (const TAbsBaseElement* S : Seen)
      if (S == O) return E;
    Seen.push_back(O);
    if (O->Owner() == Root) return O;
  }
  return E;
}

class ChainMemo : public ElementTest {
 protected:
  // T0 = TEnd; T1 = T0; ...; a chain of N aliases over End.
  std::vector<TPascalType*> AliasChain(TPascalType* End, int N, const std::string& Prefix = "T") {
    std::vector<TPascalType*> Chain;
    TPascalType* Prev = End;
    for (int i = 0; i < N; ++i) {
      TPascalType* T = S.Type(Prefix + std::to_string(i), KT::ktUnknown);
      T->SetPasType(Prev);
      Chain.push_back(T);
      Prev = T;
    }
    return Chain;
  }
  // Asks every type of the chain, deepest first, for its bottom type and
  // compares with the plain walk.
  void ExpectBottoms(const std::vector<TPascalType*>& Chain) {
    for (auto It = Chain.rbegin(); It != Chain.rend(); ++It)
      ASSERT_EQ((*It)->BottomType(), WalkedBottom(*It)) << (*It)->Name();
  }

  // TC0; TC1 = class(TC0); ...
  std::vector<TPascalType*> ClassChain(TPascalType* Root, int N) {
    std::vector<TPascalType*> Chain;
    TPascalType* Prev = Root;
    for (int i = 0; i < N; ++i) {
      Prev = Class("TC" + std::to_string(i), Prev);
      Chain.push_back(Prev);
    }
    return Chain;
  }
  void ExpectDescendants(const std::vector<TPascalType*>& Chain,
                         const std::vector<std::int32_t>& Keys) {
    for (const std::int32_t K : Keys)
      for (auto It = Chain.rbegin(); It != Chain.rend(); ++It)
        ASSERT_EQ((*It)->IsDescendantByName(K), WalkedDescendant(*It, K))
            << (*It)->Name() << " key " << K;
  }
};

TEST_F(ChainMemo, LongAliasChainEndsAtItsBottomType) {
  TPascalType* Intf = S.Type("IBase", KT::ktInterface);
  const std::vector<TPascalType*> Chain = AliasChain(Intf, kLong);
  ExpectBottoms(Chain);
  EXPECT_EQ(Chain.back()->BottomType(), Intf);
  // A type that is its own PasType ends the chain too.
  Intf->SetPasType(Intf);
  ExpectBottoms(Chain);
  EXPECT_EQ(Chain.back()->BottomType(), Intf);
}

// The answers of a chain asked before its end was declared, then asked
// again after each change of one of its links.
TEST_F(ChainMemo, ChangedAliasChainIsNotAnsweredFromEarlierWalks) {
  TPascalType* Forward = S.Type("TForward", KT::ktClassUndefined);
  const std::vector<TPascalType*> Chain = AliasChain(Forward, kLong);
  ExpectBottoms(Chain);
  ASSERT_EQ(Chain.back()->BottomType(), Forward);

  const struct {
    const char* Name;
    std::function<void()> Change;
  } Steps[] = {
      {"the forward declaration is completed by another type",
       [&] { Forward->SetPasType(S.Type("TFull", KT::ktClass)); }},
      {"a link in the middle goes to a generic instance",
       [&] { Chain[Chain.size() / 2]->SetPasType(S.Type("TList<Integer>", KT::ktClass)); }},
      {"the link is cleared", [&] { Chain[Chain.size() / 2]->SetPasType(nullptr); }},
      {"the chain becomes a cycle", [&] { Chain.front()->SetPasType(Chain.back()); }},
      {"the cycle is broken again",
       [&] {
         Chain.front()->SetPasType(Forward);
         Chain[Chain.size() / 2]->SetPasType(Chain[Chain.size() / 2 - 1]);
       }},
      {"a type of the chain is cleared", [&] { Chain[Chain.size() / 3]->Clear(); }},
  };
  for (const auto& Step : Steps) {
    SCOPED_TRACE(Step.Name);
    Step.Change();
    ExpectBottoms(Chain);
  }
}

TEST_F(ChainMemo, CyclicAliasChainEndsAtTheTypeAsked) {
  // A long way into a cycle of two, and a long cycle.
  TPascalType* A = S.Type("TA", KT::ktUnknown);
  TPascalType* B = S.Type("TB", KT::ktUnknown);
  A->SetPasType(B);
  B->SetPasType(A);
  const std::vector<TPascalType*> Lead = AliasChain(A, kLong, "TLead");
  ExpectBottoms(Lead);
  EXPECT_EQ(Lead.back()->BottomType(), Lead.back());
  const std::vector<TPascalType*> Ring = AliasChain(nullptr, kLong, "TRing");
  Ring.front()->SetPasType(Ring.back());
  ExpectBottoms(Ring);
  for (TPascalType* T : Ring) EXPECT_EQ(T->BottomType(), T);
}

TEST_F(ChainMemo, DeepClassAnswersDescendantByNameAsItsAncestorsStand) {
  const std::vector<TPascalType*> Chain = ClassChain(TObj, kLong);
  const std::int32_t TObjectKey = Key("tobject");
  const std::int32_t RootKey = Key("tc0");
  const std::int32_t MiddleKey = Key("tc" + std::to_string(kLong / 2));
  const std::int32_t OtherKey = Key("tcomponent");
  const std::vector<std::int32_t> Keys = {TObjectKey, RootKey, MiddleKey, OtherKey};
  ExpectDescendants(Chain, Keys);
  EXPECT_TRUE(Chain.back()->IsDescendantByName(RootKey));
  EXPECT_FALSE(Chain.back()->IsDescendantByName(OtherKey));

  const struct {
    const char* Name;
    std::function<void()> Change;
  } Steps[] = {
      {"the root class is renamed", [&] { Chain.front()->SetName("TComponent"); }},
      {"a class in the middle gets another ancestor",
       [&] { Chain[Chain.size() / 2]->SetOwner(Class("TOtherRoot")); }},
      {"the ancestor goes", [&] { Chain[Chain.size() / 2]->SetOwner(nullptr); }},
      {"the ancestors become a cycle", [&] { Chain[Chain.size() / 2]->SetOwner(Chain.back()); }},
      {"a class of the cycle is cleared", [&] { Chain[Chain.size() / 4]->Clear(); }},
  };
  for (const auto& Step : Steps) {
    SCOPED_TRACE(Step.Name);
    Step.Change();
    ExpectDescendants(Chain, Keys);
  }
}

TEST_F(ChainMemo, DeepClassAnswersItsTopAncestorAndChainEndAsItsAncestorsStand) {
  const std::vector<TPascalType*> Chain = ClassChain(TObj, kLong);
  auto ExpectEnds = [&] {
    for (auto It = Chain.rbegin(); It != Chain.rend(); ++It) {
      const TPascalType* C = *It;
      ASSERT_EQ(GetTopAncestor(C), WalkedTop(C, TObj)) << C->Name();
      TOwnerChainEnd End;
      if (!OwnerChainEnd(C, End)) continue;
      // An end without a cycle: the top ancestor, or the last class known.
      if (End.AtRoot) {
        ASSERT_EQ(End.Top, WalkedTop(C, TObj)) << C->Name();
      } else {
        const TAbsBaseElement* Last = C;
        while (Last->Owner() != nullptr) Last = Last->Owner();
        ASSERT_EQ(End.Last, Last) << C->Name();
      }
    }
  };
  ExpectEnds();
  EXPECT_EQ(GetTopAncestor(Chain.back()), Chain.front());

  TPascalType* Unknown = Class("TNotFound");
  const struct {
    const char* Name;
    std::function<void()> Change;
  } Steps[] = {
      {"the root class gets an ancestor of a unit not found",
       [&] { Chain.front()->SetOwner(Unknown); }},
      {"that ancestor is found and descends from TObject", [&] { Unknown->SetOwner(TObj); }},
      {"a class in the middle gets another ancestor",
       [&] { Chain[Chain.size() / 2]->SetOwner(Class("TOtherRoot")); }},
      {"the ancestor goes", [&] { Chain[Chain.size() / 2]->SetOwner(nullptr); }},
      {"the ancestors become a cycle", [&] { Chain[Chain.size() / 2]->SetOwner(Chain.back()); }},
  };
  for (const auto& Step : Steps) {
    SCOPED_TRACE(Step.Name);
    Step.Change();
    ExpectEnds();
  }
  TOwnerChainEnd End;
  EXPECT_FALSE(OwnerChainEnd(Chain.back(), End));
}

// An override asks whether some ancestor has an overloaded method of its
// name; the run's note of the overloaded names must follow every way a
// method comes to be overloaded under the name.
TEST_F(ChainMemo, OverrideInADeepHierarchySeesAnOverloadAddedLater) {
  Globals->Compiler = TCompilerVersion::D12Win32;
  const std::vector<TPascalType*> Chain = ClassChain(TObj, kLong);
  std::vector<TAbsSubprog*> Runs;
  for (TPascalType* C : Chain) {
    TAbsSubprog* M = Method(C, "Run");
    Ids.StrucProcsList->AddId(M);
    if (C != Chain.front()) M->IncludeDirective(D::pdOverride);
    Runs.push_back(M);
  }
  for (TAbsSubprog* M : Runs) ASSERT_FALSE(M->IsOverriddenOverloaded(Ids));

  // Each way under a name of its own, which no earlier note covers.
  TPascalType* Root = Chain.front();
  const struct {
    const char* Name;
    const char* Method;
    std::function<void()> Make;
  } Ways[] = {
      {"the directive is added", "Add",
       [&] {
         TAbsSubprog* M = Method(Root, "Add");
         Ids.StrucProcsList->AddId(M);
         M->IncludeDirective(D::pdOverload);
       }},
      {"the directives are set at once", "SetAll",
       [&] {
         TAbsSubprog* M = Method(Root, "SetAll");
         Ids.StrucProcsList->AddId(M);
         TDirectiveSet Set;
         Set.Include(D::pdOverload);
         Set.Include(D::pdVirtual);
         M->SetDirectives(Set);
       }},
      {"an overloaded method is renamed", "Renamed",
       [&] {
         TAbsSubprog* M = Method(Root, "Walk");
         M->IncludeDirective(D::pdOverload);
         M->SetName("Renamed");
         Ids.StrucProcsList->AddId(M);
       }},
  };
  for (const auto& Way : Ways) {
    SCOPED_TRACE(Way.Name);
    TAbsSubprog* Deepest = Method(Chain.back(), Way.Method);
    Ids.StrucProcsList->AddId(Deepest);
    Deepest->IncludeDirective(D::pdOverride);
    ASSERT_FALSE(Deepest->IsOverriddenOverloaded(Ids));
    Way.Make();
    EXPECT_TRUE(Deepest->IsOverriddenOverloaded(Ids));
  }
}

}  // namespace
}  // namespace symtest
