// The parts of the parser context and of the subprogram entries that go
// through the symbol finder: entering declarations, removing a routine's
// locals, and giving a function's result variable its late-known type.
#include "engine/core/StringTable.h"
#include "engine/parser/ParserContext.h"
#include "engine/parser/ParserStacks.h"
#include "engine/parser/SymbolFinder.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/SymbolRun.h"

namespace korvane {

void TParserContext::RegisterSymbol(TAbsBaseElement* Obj) {
  if (Obj == nullptr) return;
  TCurrentSubProg* Top = TopSubProgEntry();
  if (FCurrScope == TElementFlags::efLocal_Scope && Top != nullptr) {
    Top->AddPendingLocalSymbol(Obj);
    if (!Obj->HasSubprogOwner()) Obj->SetSubProgOwner(Top->Sub());
    return;
  }
  if (FSymbolFinder != nullptr) FSymbolFinder->AddSymbol(Obj);
}

void TParserContext::PopLocals() {
  TCurrentSubProg* Top = TopSubProgEntry();
  if (Top != nullptr && FSymbolFinder != nullptr)
    FSymbolFinder->PopLocalSymbols(Top->NumLocalsAdded());
}

void TCurrentSubProg::EndLocalsAfter(std::int32_t Count, TSymbolFinder* SymbolFinder) {
  if (SymbolFinder == nullptr || Count < 0 || FNumLocalsAdded <= Count) return;
  SymbolFinder->PopLocalSymbols(FNumLocalsAdded - Count);
  FNumLocalsAdded = Count;
}

void TCurrentSubProg::SetTypeForResult(TPascalType* Typ, TSymbolFinder* SymbolFinder) {
  if (SymbolFinder == nullptr) return;
  const TStringTable* Table = RunStringTable();
  const std::int32_t Key = Table != nullptr ? Table->GetKey("result") : -1;
  if (Key <= 0) return;
  bool IsSelf = false;
  TAbsElement* Found = SymbolFinder->FindSymbol(Key, IsSelf, nullptr, -1);
  if (Found != nullptr && Found->IsA(TElementClass::ecAbsBaseElement))
    static_cast<TAbsBaseElement*>(Found)->SetPasType(Typ);
}

}  // namespace korvane
