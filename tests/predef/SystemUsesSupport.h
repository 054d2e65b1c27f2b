#pragma once
// Test support for programs that use System names: a source parsed by the
// code parser as the root of a run for a chosen compiler, with the
// predefined declarations registered (the System member switched on or
// off), and what the parse left bound to System elements or unresolved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/predef/PredefinedRegistration.h"
#include "engine/predef/SystemMembers.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/RefList.h"
#include "parser/CodeParserTestSupport.h"

namespace predeftest {

using namespace korvane;

// An element of the System unit: predefined or intrinsic, declared in
// module 1.
inline bool IsSystemElement(const TAbsElement* E) {
  return E != nullptr && (E->PreDefined() || E->Intrinsic()) && E->DeclarationBeginsLoc().Module == 1;
}

class SystemUsesRun : public parsertest::ParserRun {
 protected:
  void TearDown() override {
    EnableSystemMembers(true);
    ClearPredefinedReferences();
    ParserRun::TearDown();
  }

  // The fixture file Rel (under fixtures/predef) parsed as the root of a
  // run for Compiler, with the System member switched on or off.
  void Parse(const std::string& Rel, parsertest::SF Kind, TCompilerVersion Compiler,
             bool WithSystemMember = true) {
    if (G->Compiler != Compiler) Restart(Compiler);
    EnableSystemMembers(WithSystemMember);
    RegisterPredefinedDeclarations(*Ids);
    Root = ExamineRoot(std::string(KORVANE_FIXTURES_DIR) + "/predef/" + Rel, Kind);
    ASSERT_NE(Root, nullptr);
  }

  // The element of the parsed source named Name; nil when none.
  TAbsBaseElement* Declared(std::string_view Name) const {
    for (TIdList* L : Ids->AllLists())
      for (std::int32_t I = 0; L && I < L->NumItems(); ++I) {
        TAbsElement* E = L->GetItem(I);
        if (E && E->IsAbsBaseElement() && E->ModuleIndex() == Root->ModuleIndex() && E->Name() == Name)
          return static_cast<TAbsBaseElement*>(E);
      }
    return nullptr;
  }

  // What the parse left unresolved: types made up for names it did not
  // find, variables without a type, arguments of calls of unknown routines.
  // A name a statement uses that is found nowhere leaves no trace of its
  // own, so each System name is also checked through what it left behind.
  std::vector<std::string> Unresolved() const {
    std::vector<std::string> R;
    for (std::int32_t I = 0; I < Ids->TypesList->NumItems(); ++I) {
      const TAbsElement* T = Ids->TypesList->GetItem(I);
      if (!T->PreDefined() && !T->Intrinsic() && T->ModuleIndex() != Root->ModuleIndex())
        R.push_back("type " + T->Name());
    }
    for (TIdList* L : Ids->AllLists())
      for (std::int32_t I = 0; L && I < L->NumItems(); ++I) {
        const TAbsElement* A = L->GetItem(I);
        if (!A || !A->IsAbsBaseElement() || A->ModuleIndex() != Root->ModuleIndex()) continue;
        const auto* E = static_cast<const TAbsBaseElement*>(A);
        if (E->IsExactly(TElementClass::ecPascalVariable) && E->PasType() == nullptr)
          R.push_back("untyped " + E->Name());
        for (std::int32_t K = 0; E->RefList() && K < E->NumRefs(); ++K)
          if (E->RefList()->GetLocation(K).Kind.Contains(TKindType::kfUnkParam))
            R.push_back("argument " + E->Name() + " on line " +
                        std::to_string(E->RefList()->GetLocation(K).Loc.Line + 1));
      }
    return R;
  }

  // The constructor that created Var (the second tag of its reference
  // marked created); nil when none did.
  const TAbsElement* CreatedBy(const TAbsBaseElement* Var) const {
    for (std::int32_t K = 0; Var && Var->RefList() && K < Var->NumRefs(); ++K)
      if (Var->RefList()->GetLocation(K).IsCreated()) return Var->RefList()->GetLocation(K).Tag2;
    return nullptr;
  }

  TSourceModule* Root = nullptr;
};

}  // namespace predeftest
