#pragma once
// The element of a parsed program, package, library or unit. A module has
// only what every element has (its name, declaration location, flags) and
// its kind.
#include <string_view>

#include "engine/symbols/Element.h"

namespace korvane {

class TModule : public TAbsElement {
 public:
  // The blank module of the pools.
  TModule() = default;
  TModule(std::string_view AName, TLoc ADeclarationBegins) : TAbsElement(AName, ADeclarationBegins) {}

  TElementClass ElementClass() const override { return TElementClass::ecModule; }

  // efProgram_Module, efPackage_Module, efLibrary_Module or efUnit_Module;
  // efNone when none is set. The setter replaces the kind.
  TElementFlags ModuleType() const { return FlagGroup(TElementFlagGroup::fgModuleType); }
  void SetModuleType(TElementFlags Value) { SetFlagGroup(TElementFlagGroup::fgModuleType, Value); }
};

}  // namespace korvane
