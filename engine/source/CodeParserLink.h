#pragma once
// The parser of a source module as the module drives it.
//
// A source module (TSourceModule) creates one code parser when it is
// created and calls it in the order the compiler needs: ParseForUses for
// the module header and the interface uses clause, ParseForUses again for
// the implementation uses, ParseInterface for the interface part (for a
// program, library or package: the whole file), ParseImplementation for the
// implementation part, ParseFormFile for the form file, and ReleaseEarly
// once the module is parsed. Each parse takes the module's processed lines
// written to a fresh memory stream and rewound; the parser reads only the
// part it is asked for. What the module reads back: the uses lists (which
// it creates and shares with the parser, and which the parser fills), the
// expanded line of the keyword implementation and the kind of the module
// from its header.
//
// The code parser is made through the run's factory
// (TSourceRunState::CodeParserFactory), which the parser's run state fills
// when it is made; a module cannot be created while the run has none.
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/core/AutoStringList.h"
#include "engine/core/DynArr.h"
#include "engine/core/Exceptions.h"
#include "engine/core/SrcLoc.h"

namespace korvane {

class TSourceModule;
struct TCodeStructures;
struct TSourceCodeRefs;

// An error of a text parser (such as the conversion of a form file); the
// source module appends " in " and the module's name to its message and
// raises it again. Syntax errors of the code parser are EOwnHandledError and
// pass unchanged.
class EParserError : public EKorvaneError {
 public:
  using EKorvaneError::EKorvaneError;
};

// The run's registry of source objects: a module registers itself under its
// name and module index and hands the record it gets back to its parser.
class IAllSourceObjects {
 public:
  virtual TSourceCodeRefs* AddCodeModule(std::string_view Name, TModIndex ModuleIndex) = 0;

 protected:
  ~IAllSourceObjects() = default;
};

// What a code parser is created with. The lists are the module's: the
// parser fills them and the module reads them. The interface lists begin
// with the implicit System; the object of a name entry (and of its line
// entry) is the used module's index once known, -1 before; the namespace
// lists hold the full dotted names; the status arrays one status per entry.
struct TCodeParserArgs {
  TSourceModule* SrcMod = nullptr;
  std::string ModuleName;
  TSourceCodeRefs* ModuleSourceRefs = nullptr;  // nil without a registry
  IAutoStringList UsesIntf;
  IAutoStringList UsesImpl;
  IAutoStringList UsesIntfLines;
  IAutoStringList UsesImplLines;
  IAutoStringList UsesIntfNamespaces;
  IAutoStringList UsesImplNamespaces;
  TDynPointerArray* StatusUsesIntf = nullptr;  // owned by the module
  TDynPointerArray* StatusUsesImpl = nullptr;
  IDynPointerArray InterfacedIds;
  // The run's structure and finding lists (the parser keeps a copy); nil
  // when the run has none.
  const TCodeStructures* Structures = nullptr;
};

class ICodeParser {
 public:
  virtual ~ICodeParser() = default;

  // Reads the module header and one uses clause: the interface (or
  // program, library, package) uses when Intf, the implementation uses
  // otherwise.
  virtual void ParseForUses(std::istream& ASource, bool Intf, bool IsDPR, bool IsDPK) = 0;
  // Parses the header and the interface part (a program, library or
  // package whole).
  virtual void ParseInterface(std::istream& ASource, TModIndex ModIndex, bool IsDPR,
                              bool IsDPK) = 0;
  // Parses the implementation part.
  virtual void ParseImplementation(std::istream& ASource) = 0;
  // Parses the module's form file (its text form) with this parser's
  // symbols and the module's uses lists.
  virtual void ParseFormFile(std::istream& ASource, TModIndex ModIndex) = 0;
  // Gives back the memory of the statement buffer once the module is
  // parsed.
  virtual void ReleaseEarly() = 0;

  // Findings that only the parser sees are collected for reported modules.
  virtual void SetReported(bool Value) = 0;
  // The module was found under its full name (a namespace added to the
  // name a uses clause gave): the parser takes it as the module's own name.
  virtual void TakeModuleName(std::string_view /*FullName*/) {}

  // The expanded line of the keyword implementation.
  virtual TExpandedLine ImplementationLine() const = 0;
  // The kind of the module as its header gives it.
  virtual bool IsLibrary() const = 0;
  virtual bool IsPackage() const = 0;
  virtual bool IsProgram() const = 0;
};

using TCodeParserFactory = std::function<std::unique_ptr<ICodeParser>(const TCodeParserArgs&)>;

// Installs the factory that makes the code parser of every new module of the
// installed run (an empty one removes it); nothing between runs. The
// parser's run state has the code parser's own from its start: a test of
// the source layer installs a parser of its own this way.
void SetCodeParserFactory(TCodeParserFactory Factory);
// A new parser from the run's factory. Raises EKorvaneError "No code
// parser is installed" without one (and between runs), and when the
// factory makes none.
std::unique_ptr<ICodeParser> CreateCodeParser(const TCodeParserArgs& Args);

}  // namespace korvane
