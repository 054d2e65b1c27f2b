#pragma once
// TScopedValue: a variable (a field of the parser, a thread's slot) holds a
// value for the lifetime of the guard and gets its earlier value back when
// the guard ends, also when an exception (a syntax error) leaves the
// guarded code. The parse routines and the expression pass keep their
// state this one way; the recorder's skipping has its own guard of the
// same kind (TSkipRecordingGuard, engine/parser/ParserContext.h).
#include <utility>

namespace korvane {

template <typename T>
class TScopedValue {
 public:
  // Keeps Slot's value, to give it back when the guard ends.
  explicit TScopedValue(T& Slot) : FSlot(Slot), FOuter(Slot) {}
  // Keeps Slot's value and gives Slot Value until the guard ends.
  TScopedValue(T& Slot, T Value) : FSlot(Slot), FOuter(std::exchange(Slot, std::move(Value))) {}
  ~TScopedValue() { FSlot = std::move(FOuter); }
  TScopedValue(const TScopedValue&) = delete;
  TScopedValue& operator=(const TScopedValue&) = delete;

  // The value Slot had when the guard began.
  const T& Outer() const { return FOuter; }

 private:
  T& FSlot;
  T FOuter;
};

}  // namespace korvane
