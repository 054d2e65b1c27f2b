#pragma once
// TAutoFreeLocal: a holder that frees an object when the last reference to
// the holder goes, for temporary objects of a routine. IAutoFreeLocal is the
// shared reference to it.
#include <cassert>
#include <memory>
#include <typeinfo>

namespace korvane {

class TAutoFreeLocal {
 public:
  // Takes ownership of obj (which may be null).
  template <typename T>
  explicit TAutoFreeLocal(T* obj)
      : FObjToFree(obj), FDeleter(&DeleteAs<T>), FType(&typeid(T)) {}
  ~TAutoFreeLocal() {
    if (FObjToFree) FDeleter(FObjToFree);
  }

  TAutoFreeLocal(const TAutoFreeLocal&) = delete;
  TAutoFreeLocal& operator=(const TAutoFreeLocal&) = delete;

  // The held object, as the type it was given as.
  template <typename T>
  T* Obj() const {
    assert(*FType == typeid(T) && "TAutoFreeLocal::Obj asked for another type");
    return static_cast<T*>(FObjToFree);
  }
  void* GetObj() const { return FObjToFree; }

 private:
  template <typename T>
  static void DeleteAs(void* p) {
    delete static_cast<T*>(p);
  }

  void* FObjToFree;
  void (*FDeleter)(void*);
  const std::type_info* FType;
};

using IAutoFreeLocal = std::shared_ptr<TAutoFreeLocal>;

// Wraps obj in a new holder and hands it out through holder (replacing what
// holder referred to before).
// The object is freed also when the holder cannot be made.
template <typename T>
IAutoFreeLocal MakeAutoFreeLocal(std::unique_ptr<T> obj) {
  auto holder = std::make_shared<TAutoFreeLocal>(obj.get());
  obj.release();
  return holder;
}

template <typename T>
IAutoFreeLocal MakeAutoFreeLocal(T* obj) {
  return MakeAutoFreeLocal(std::unique_ptr<T>(obj));
}

template <typename T>
void MakeAutoFreeLocal(T* obj, IAutoFreeLocal& holder) {
  holder = MakeAutoFreeLocal(std::unique_ptr<T>(obj));
}

}  // namespace korvane
