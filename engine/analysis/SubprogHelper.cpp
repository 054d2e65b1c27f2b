#include "engine/analysis/SubprogHelper.h"

#include <cstdint>

#include "engine/analysis/PredefinedIdentifiers.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/RefList.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/Variables.h"

namespace korvane {

namespace {

using PI = TPredefinedIdentifier;

bool FirstParamIsSender(const TAbsSubprog* Sub) {
  const std::vector<TPascalParameter*>* Params = Sub->ParamList();
  const std::int32_t SenderKey = PredefinedIdentifierKey(PI::pi_sender);
  return Params != nullptr && !Params->empty() && (*Params)[0] != nullptr && SenderKey >= 0 &&
         (*Params)[0]->NameKey() == SenderKey;
}

bool AnyRefWith(const TAbsBaseElement* E, TKindType Kind) {
  const TRefList* Refs = E->RefList();
  if (Refs == nullptr) return false;
  for (std::int32_t i = 0; i < Refs->Count(); ++i)
    if (Refs->GetLocation(i).Has(Kind)) return true;
  return false;
}

}  // namespace

bool MaybeEventHandler(const TAbsSubprog* Sub) {
  if (Sub == nullptr) return false;
  const TAbsTypedElement* Owner = Sub->Owner();
  if (Owner == nullptr || !Owner->IsExactlyType()) return false;
  if (Owner->IsClassOrDescendantByName(PredefinedIdentifierKey(PI::pi_tform)))
    return Sub->FormRef() || FirstParamIsSender(Sub);
  if (Owner->IsClassOrDescendantByName(PredefinedIdentifierKey(PI::pi_tcontrol)) ||
      Owner->IsClassOrDescendantByName(PredefinedIdentifierKey(PI::pi_tcomponent)))
    return FirstParamIsSender(Sub);
  return AnyRefWith(Sub, TKindType::kfAssignSource);
}

}  // namespace korvane
