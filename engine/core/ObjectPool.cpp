#include "engine/core/ObjectPool.h"

namespace korvane {

void InitObjectPool(TObjectPool& Pool, const TPoolObjectClass& ElementClass,
                    std::int32_t InitialSize, std::int32_t Delta) {
  ReleaseObjectPool(Pool);
  if (InitialSize < 0) InitialSize = 0;
  Pool.Objects = TDynPointerArray::Create(InitialSize, Delta, true, ElementClass.Free);
  Pool.NumUsed = 0;
  FillObjectPool(Pool, ElementClass, InitialSize);
}

void FillObjectPool(TObjectPool& Pool, const TPoolObjectClass& ElementClass, std::int32_t Count) {
  if (!Pool.Objects) throw EObjectPoolNotReady();
  for (std::int32_t i = 0; i < Count; ++i) {
    void* P = ElementClass.CreateEmpty();
    try {
      Pool.Objects->Add(P);
    } catch (...) {
      ElementClass.Free(P);
      throw;
    }
  }
}

void GrowObjectPool(TObjectPool& Pool, const TPoolObjectClass& ElementClass) {
  if (!Pool.Objects) throw EObjectPoolNotReady();
  const std::int32_t OldSize = Pool.Objects->GetSize();
  Pool.Objects->Expand();
  FillObjectPool(Pool, ElementClass, Pool.Objects->GetSize() - OldSize);
}

void ReleaseObjectPool(TObjectPool& Pool) {
  // Taken out of the record before it is freed, so that the record is
  // consistent even while the objects go.
  IDynPointerArray Old = std::move(Pool.Objects);
  Pool.Objects = nullptr;
  Pool.NumUsed = 0;
  Old.reset();
}

void* TakeObjectFromPool(TObjectPool& Pool, const TPoolObjectClass& ElementClass) {
  if (!Pool.Objects) throw EObjectPoolNotReady();
  if (Pool.NumUsed >= Pool.Objects->GetCount()) GrowObjectPool(Pool, ElementClass);
  void* P = Pool.Objects->GetListValue(Pool.NumUsed);
  ++Pool.NumUsed;
  return P;
}

}  // namespace korvane
