#include "engine/source/NamespaceHandler.h"

#include "engine/core/StringUtils.h"
#include "engine/core/Utf16.h"
#include "engine/source/SourceModuleList.h"
#include "engine/source/SourceRun.h"

namespace korvane {

namespace {

// The position of the run's module named Name; -1 when there is none (or no
// run).
TModIndex ModuleNamed(std::string_view Name) {
  TSourceModuleList* Modules = RunSrcModules();
  return Modules ? Modules->IndexOf(Name) : -1;
}

}  // namespace

TNamespaceHandler::TNamespaceHandler()
    : FDeclaredNamespaces(TAutoStringList::Create()),
      FOptionsNamespaces(TAutoStringList::Create()),
      FPossibleNames(TAutoStringList::Create()),
      FProjectDefaultNamespaces(TAutoStringList::Create()) {}

bool TNamespaceHandler::IsNameSpace(std::string_view Symbol) const {
  if (!FCurrentUnitDefaultNamespace.empty() && SameTextAscii(Symbol, FCurrentUnitDefaultNamespace))
    return true;
  return FProjectDefaultNamespaces->IndexOf(Symbol) >= 0 ||
         FDeclaredNamespaces->IndexOf(Symbol) >= 0 || FOptionsNamespaces->IndexOf(Symbol) >= 0;
}

void TNamespaceHandler::LoadPossibleNamespaces(std::string_view UnitName, bool& Skip,
                                               TModIndex& NewModuleIndex) {
  FPossibleNames->Clear();
  Skip = false;
  NewModuleIndex = -1;

  FPossibleNames->Add(UnitName);
  // A name qualified by a known namespace whose short form is in the run
  // already: that module, unless a file of the full name turns up (Foo.Types
  // inside namespace Foo is a unit of its own when Foo.Types.pas exists,
  // whatever Types means elsewhere).
  const std::size_t dot = UnitName.find('.');
  if (dot != std::string_view::npos && IsNameSpace(UnitName.substr(0, dot))) {
    const TModIndex existing = ModuleNamed(UnitName.substr(dot + 1));
    if (existing >= 0 && existing != FRequestingModule) {
      Skip = true;
      NewModuleIndex = existing;
      return;
    }
  }

  // True when the candidate names a module already in the run.
  auto candidate = [&](std::string_view Namespace) {
    std::string name = std::string(Namespace) + "." + std::string(UnitName);
    if (FPossibleNames->IndexOf(name) >= 0) return false;
    const TModIndex existing = ModuleNamed(name);
    if (existing >= 0 && existing == FRequestingModule) return false;
    if (existing >= 0) {
      Skip = true;
      NewModuleIndex = existing;
      return true;
    }
    FPossibleNames->Add(name);
    return false;
  };
  if (!FCurrentUnitDefaultNamespace.empty() && candidate(FCurrentUnitDefaultNamespace)) return;
  for (const IAutoStringList* list :
       {&FProjectDefaultNamespaces, &FDeclaredNamespaces, &FOptionsNamespaces})
    for (std::int32_t i = 0; i < (*list)->GetCount(); ++i)
      if (candidate((*list)->Get(i))) return;
}

std::string TNamespaceHandler::OptionsNamespacesAsString() const {
  return StringsToSemicolonList(FOptionsNamespaces);
}

std::string TNamespaceHandler::ProjectDefaultNamespacesAsString() const {
  return StringsToSemicolonList(FProjectDefaultNamespaces);
}

bool TNamespaceHandler::IsQualifiedName(std::string_view Name) {
  return Name.find('.') != std::string_view::npos;
}

std::string TNamespaceHandler::ExtractUnitNamespace(std::string_view Name) {
  const std::size_t dot = Name.rfind('.');
  return std::string(dot == std::string_view::npos ? Name : Name.substr(0, dot));
}

}  // namespace korvane
