#pragma once
// Checked downcasts of elements: the element as the class asked for, or nil
// for nil and for an element of another class. A const element gives a
// const result.
#include "engine/symbols/Element.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/Variables.h"

namespace korvane {

template <typename T>
inline T* ElementAs(TAbsElement* E, TElementClass Class) {
  return E != nullptr && E->IsA(Class) ? static_cast<T*>(E) : nullptr;
}
template <typename T>
inline const T* ElementAs(const TAbsElement* E, TElementClass Class) {
  return E != nullptr && E->IsA(Class) ? static_cast<const T*>(E) : nullptr;
}

#define KORVANE_ELEMENT_CAST(Name, Type, Class)                                            \
  inline Type* Name(TAbsElement* E) { return ElementAs<Type>(E, TElementClass::Class); }  \
  inline const Type* Name(const TAbsElement* E) {                                          \
    return ElementAs<Type>(E, TElementClass::Class);                                       \
  }

KORVANE_ELEMENT_CAST(AsBase, TAbsBaseElement, ecAbsBaseElement)
KORVANE_ELEMENT_CAST(AsTyped, TAbsTypedElement, ecAbsTypedElement)
KORVANE_ELEMENT_CAST(AsType, TPascalType, ecPascalType)
KORVANE_ELEMENT_CAST(AsVariable, TAbsPascalVariable, ecAbsPascalVariable)
KORVANE_ELEMENT_CAST(AsProperty, TPascalProperty, ecPascalProperty)
KORVANE_ELEMENT_CAST(AsParameter, TPascalParameter, ecPascalParameter)
KORVANE_ELEMENT_CAST(AsSubprog, TAbsSubprog, ecAbsSubprog)
KORVANE_ELEMENT_CAST(AsFunction, TPascalFunction, ecPascalFunction)

#undef KORVANE_ELEMENT_CAST

}  // namespace korvane
