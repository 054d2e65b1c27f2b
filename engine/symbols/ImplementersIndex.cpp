#include "engine/symbols/ImplementersIndex.h"

#include <algorithm>
#include <utility>

#include "engine/symbols/ElementCasts.h"
#include "engine/symbols/IdList.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/SymbolRun.h"

namespace korvane {

void NoteInterfaceGained(const TPascalType* Type, const TPascalType* Interface) {
  TGainsLog& Log = RunInterfaceGains();
  std::lock_guard<std::mutex> Guard(Log.Lock);
  Log.Gains.emplace_back(Type, Interface);
}

void TImplementersIndex::Reset() {
  std::lock_guard<std::mutex> Guard(FLock);
  ResetLocked();
}

void TImplementersIndex::ResetLocked() {
  FListed = 0;
  FLogEpoch = 0;
  FLogRead = 0;
  FPositions.clear();
  FImplementers.clear();
}

void TImplementersIndex::AddPosition(std::vector<std::int32_t>& Positions,
                                     std::int32_t Position) {
  if (Positions.empty() || Positions.back() < Position) {
    Positions.push_back(Position);
    return;
  }
  auto At = std::lower_bound(Positions.begin(), Positions.end(), Position);
  if (At == Positions.end() || *At != Position) Positions.insert(At, Position);
}

void TImplementersIndex::CatchUp(const TIdList& List) {
  if (List.NumItems() < FListed) ResetLocked();
  std::vector<std::pair<const TPascalType*, const TPascalType*>> Pending;
  {
    TGainsLog& Log = RunInterfaceGains();
    std::lock_guard<std::mutex> Guard(Log.Lock);
    if (FLogEpoch != Log.Epoch) {
      // Gains forgotten since: the entries are taken in afresh with the
      // interfaces they hold now.
      ResetLocked();
      FLogEpoch = Log.Epoch;
    } else if (FLogRead < Log.Gains.size()) {
      Pending.assign(Log.Gains.begin() + static_cast<std::ptrdiff_t>(FLogRead), Log.Gains.end());
    }
    FLogRead = Log.Gains.size();
  }
  const std::int32_t Count = List.NumItems();
  for (std::int32_t i = FListed; i < Count; ++i) {
    const TPascalType* T = AsType(List.GetItem(i));
    if (!T) continue;
    FPositions[T].push_back(i);
    for (std::int32_t k = 0; k < T->NumInterfaces(); ++k)
      AddPosition(FImplementers[T->InterfaceItem(k)], i);
  }
  FListed = Count;
  for (const auto& [T, Intf] : Pending) {
    auto Listed = FPositions.find(T);
    if (Listed == FPositions.end()) continue;
    std::vector<std::int32_t>& Positions = FImplementers[Intf];
    for (std::int32_t P : Listed->second) AddPosition(Positions, P);
  }
}

bool TImplementersIndex::SingleImplementer(const TIdList& List, const TPascalType* Interface,
                                           TPascalType*& Type) {
  Type = nullptr;
  if (!Interface) return false;
  std::lock_guard<std::mutex> Guard(FLock);
  CatchUp(List);
  auto Found = FImplementers.find(Interface);
  if (Found == FImplementers.end()) return false;
  for (std::int32_t P : Found->second) {
    const TPascalType* T = AsType(List.GetItem(P));
    if (!T || T->Interfaces().IndexOf(Interface) < 0) continue;
    if (Type) return false;
    Type = const_cast<TPascalType*>(T);
  }
  return Type != nullptr;
}

}  // namespace korvane
