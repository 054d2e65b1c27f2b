#pragma once
// TNamespaceHandler: the unit namespaces of a run (Delphi's unit scope names
// such as Vcl or System).
//
// A unit may be named with a dotted namespace (Vcl.Forms, System.SysUtils)
// and referred to either by that full name or, through the project's unit
// scope names, by its short name (Forms). For a unit name met in a uses
// clause the handler produces the list of full names under which its file
// may be looked for, in the order they are tried, and it tells the parser
// whether an identifier is a namespace.
//
// One handler exists per run, owned by the run state
// (TSourceRunState::NamespaceHandler). The code handler fills
// OptionsNamespaces and ProjectDefaultNamespaces at the start of the run;
// the parser sets CurrentUnitDefaultNamespace as it enters each unit. All
// name comparisons ignore case (ASCII letters).
#include <string>
#include <string_view>

#include "engine/core/AutoStringList.h"
#include "engine/core/SrcLoc.h"

namespace korvane {

class TNamespaceHandler {
 public:
  // The four lists, empty.
  TNamespaceHandler();
  TNamespaceHandler(const TNamespaceHandler&) = delete;
  TNamespaceHandler& operator=(const TNamespaceHandler&) = delete;

  // The namespace of the unit being parsed: the part of its dotted name
  // before the last dot; empty for a unit name without a dot.
  const std::string& CurrentUnitDefaultNamespace() const { return FCurrentUnitDefaultNamespace; }
  void SetCurrentUnitDefaultNamespace(std::string_view Value) {
    FCurrentUnitDefaultNamespace = std::string(Value);
  }

  // Further namespaces, consulted after the project's defaults. Nothing in
  // the engine fills them.
  const IAutoStringList& DeclaredNamespaces() const { return FDeclaredNamespaces; }
  // The unit scope names of the project options.
  const IAutoStringList& OptionsNamespaces() const { return FOptionsNamespaces; }
  const IAutoStringList& GetOptionsNamespaces() const { return FOptionsNamespaces; }
  // The candidate full names produced by the last LoadPossibleNamespaces.
  const IAutoStringList& PossibleNames() const { return FPossibleNames; }
  // The project's default namespaces.
  const IAutoStringList& ProjectDefaultNamespaces() const { return FProjectDefaultNamespaces; }
  const IAutoStringList& GetProjectDefaultNamespaces() const { return FProjectDefaultNamespaces; }

  // Symbol equals the current unit's default namespace (when there is one)
  // or an entry of the project-default, declared or options namespaces.
  bool IsNameSpace(std::string_view Symbol) const;

  // Fills PossibleNames with the names under which the file of the unit
  // UnitName (from a uses clause) is looked for: UnitName itself, then
  // namespace + "." + UnitName for the current unit's default namespace, each
  // project default, each declared and each options namespace, in that
  // order, every name once. Skip comes back true, with the index of that
  // module in NewModuleIndex, when the run's module list already holds a
  // module under one of the candidate names; the search then ends there. A
  // dotted UnitName whose first part is a namespace and whose rest names a
  // module already in the list gives that module at once, with UnitName as
  // the only candidate: the caller still looks for a file of the full name
  // first and stands in for that module only when there is none.
  // NewModuleIndex is -1 when Skip is false.
  // A candidate naming the module RequestingModule (the unit whose uses
  // clause names UnitName) is passed over: a unit never uses itself, so
  // `uses DB` inside a unit named Lib.Data.DB means some other DB.
  void LoadPossibleNamespaces(std::string_view UnitName, bool& Skip, TModIndex& NewModuleIndex);

  // The module whose uses entry is being looked up; -1 for none.
  TModIndex RequestingModule() const { return FRequestingModule; }
  void SetRequestingModule(TModIndex Value) { FRequestingModule = Value; }

  // The list's entries joined with ";" (no trailing ";"; empty for an empty
  // list).
  std::string OptionsNamespacesAsString() const;
  std::string ProjectDefaultNamespacesAsString() const;

  // The name contains a dot.
  static bool IsQualifiedName(std::string_view Name);
  // The part before the last dot; the name itself when it has none.
  static std::string ExtractUnitNamespace(std::string_view Name);

 private:
  std::string FCurrentUnitDefaultNamespace;
  TModIndex FRequestingModule = -1;
  IAutoStringList FDeclaredNamespaces;
  IAutoStringList FOptionsNamespaces;
  IAutoStringList FPossibleNames;
  IAutoStringList FProjectDefaultNamespaces;
};

}  // namespace korvane
