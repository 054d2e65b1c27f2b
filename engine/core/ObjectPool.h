#pragma once
// Object pools: a run creates its objects of one class in batches instead of
// one allocation each. A pool pre-creates blank objects, hands them out one
// after the other and owns all of them, handed out or not; dropping the
// pool's array frees every one at once. Nothing is ever returned to a pool:
// a pool is released whole.
//
// This is the class-independent machinery. What a pool makes is described
// by a TPoolObjectClass (how to create a blank object and how to free one);
// the per-class pools and their factories live with the classes they make.
#include <cstdint>

#include "engine/core/CommonTypes.h"
#include "engine/core/DynArr.h"
#include "engine/core/Exceptions.h"

namespace korvane {

// How a pool creates one blank object of its class and frees one.
struct TPoolObjectClass {
  void* (*CreateEmpty)();
  TObjectDeleter Free;
};

// The pool class of T, made by T's default constructor and freed by delete.
// Base, when given, is the type through which the pool stores and frees the
// objects (a base with a virtual destructor for a class tree).
template <typename T, typename Base = T>
constexpr TPoolObjectClass PoolObjectClassOf() {
  return TPoolObjectClass{
      []() -> void* { return static_cast<Base*>(new T()); },
      [](void* P) { delete static_cast<Base*>(P); },
  };
}

// A factory asked for an object of a pool that has not been set up.
class EObjectPoolNotReady : public EKorvaneError {
 public:
  EObjectPoolNotReady() : EKorvaneError("Object pool used before it was set up") {}
};

// One pool. Invariant while set up: Objects holds as many objects as it has
// slots (each slot a blank or a handed-out object) and NumUsed never
// exceeds that count; the next object handed out is the one at NumUsed.
struct TObjectPool {
  // Owning: dropping the last reference frees every object of the pool.
  IDynPointerArray Objects;
  std::int32_t NumUsed = 0;

  bool IsSetUp() const { return Objects != nullptr; }
};

// A new owning array of InitialSize slots growing by Delta, NumUsed 0, then
// filled with InitialSize blank objects. A pool set up before is released
// first (its objects are freed).
void InitObjectPool(TObjectPool& Pool, const TPoolObjectClass& ElementClass,
                    std::int32_t InitialSize, std::int32_t Delta);
// Creates Count blank objects and appends each to the pool's array.
void FillObjectPool(TObjectPool& Pool, const TPoolObjectClass& ElementClass, std::int32_t Count);
// Enlarges the array by its growth step and fills exactly the new slots
// with blank objects, so that the array is full again.
void GrowObjectPool(TObjectPool& Pool, const TPoolObjectClass& ElementClass);
// Drops the array, which frees every object of the pool; NumUsed 0.
void ReleaseObjectPool(TObjectPool& Pool);
// The next blank object of the pool (growing the pool when every object is
// handed out); counts it as handed out. Raises EObjectPoolNotReady for a
// pool that is not set up.
void* TakeObjectFromPool(TObjectPool& Pool, const TPoolObjectClass& ElementClass);

}  // namespace korvane
