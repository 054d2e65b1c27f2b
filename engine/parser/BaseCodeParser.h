#pragma once
// TBaseCodeParser: what the Object Pascal source parser needs before and
// around the real grammar: the module header and the uses clauses
// (ParseForUses), the entry into the implementation part
// (ParseImplementation), the top-level loop that hands each reserved word to
// a section dispatcher (ParseMainLoop, ParseSectionKeyword), and the stack
// of subprograms being parsed.
//
// The uses lists, their line and namespace lists and the two status arrays
// belong to the source module, which creates them and shares them with its
// parser: the parser fills them, the module and the symbol finder read them.
// The object of a uses entry (and of its line entry) is the used module's
// index once resolved, -1 before (see UsesEntryObject).
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/AutoList.h"
#include "engine/core/AutoStringList.h"
#include "engine/core/DynArr.h"
#include "engine/parser/AbstractParser.h"
#include "engine/parser/OverloadList.h"

namespace korvane {

class TAbsSubprog;

// The object of a uses entry that holds module index M, and back.
inline void* UsesEntryObject(TModIndex M) {
  return reinterpret_cast<void*>(static_cast<std::intptr_t>(M));
}
inline TModIndex UsesEntryModIndex(const void* P) {
  return static_cast<TModIndex>(reinterpret_cast<std::intptr_t>(P));
}

class TBaseCodeParser : public TAbstractParser {
 public:
  // Keeps the module name, the six lists and the two status arrays (not
  // owned); creates the overload list and the list of unknown pointer
  // targets. A list or array not given (nil) is made here and owned.
  TBaseCodeParser(std::string_view AModuleName, IAutoStringList AUsesIntf,
                  IAutoStringList AUsesImpl, IAutoStringList AUsesIntfLines,
                  IAutoStringList AUsesImplLines, IAutoStringList AUsesIntfNamespaces,
                  IAutoStringList AUsesImplNamespaces, TDynPointerArray* AStatusUsesIntf,
                  TDynPointerArray* AStatusUsesImpl);
  ~TBaseCodeParser() override;

  // Reads the module header and one uses clause (the interface uses when
  // Intf, the implementation uses otherwise). For the interface the implicit
  // System comes first. seUsesImplementationOfProgram when the
  // implementation uses of a project or package file are asked for.
  void ParseForUses(std::istream* ASource, bool Intf, bool IsDPR, bool IsDPK);
  // Parses the implementation part.
  void ParseImplementation(std::istream* ASource);
  // The top-level loop: every reserved word goes to ParseSectionKeyword;
  // with StopAtImplementation the loop ends at the word implementation.
  // A loop that ends (no syntax error) asserts that no routine stalled.
  virtual void ParseMainLoop(bool StopAtImplementation);
  // Handles the reserved word that is the current token.
  virtual void ParseSectionKeyword() = 0;

  // The subprogram stack of the context. PushSubProg makes a subprogram the
  // current one and registers its result variable and (unless it may be one
  // of several overloads) its parameters as local symbols; ChangeSubProg
  // replaces the top one by the overload finally chosen; PopSubProg closes
  // the top one (with PopLocals its local symbols leave the symbol table).
  void PushSubProg(TAbsSubprog* Sub, bool PossiblyOverloaded);
  void PopSubProg(bool PopLocals);
  void ChangeSubProg(TAbsSubprog* Sub);

  // Bind the names of a uses list to module indexes (the first module of
  // the run with that name, ignoring case; -1 when none).
  void ResolveUsesIntf();
  void ResolveUsesImpl();

  const IAutoStringList& UsesIntf() const { return FUsesIntf; }
  const IAutoStringList& UsesImpl() const { return FUsesImpl; }
  const IAutoStringList& UsesIntfLines() const { return FUsesIntfLines; }
  const IAutoStringList& UsesImplLines() const { return FUsesImplLines; }
  const IAutoStringList& UsesIntfNamespaces() const { return FUsesIntfNamespaces; }
  const IAutoStringList& UsesImplNamespaces() const { return FUsesImplNamespaces; }
  TDynPointerArray* StatusUsesIntf() const { return FStatusUsesIntf; }
  TDynPointerArray* StatusUsesImpl() const { return FStatusUsesImpl; }
  std::int16_t NumUsesNames() const { return FNumUsesNames; }
  TExpandedLine GetImplementationLine() const { return FImplementationLine; }
  bool GetIsLibrary() const { return FIsLibrary; }
  bool GetIsPackage() const { return FIsPackage; }
  bool GetIsProgram() const { return FIsProgram; }
  bool IsClassMember() const { return FIsClassMember; }
  // Subprograms declared with overload in this module.
  const TOverloadList& Overloaded() const { return *FOverloaded; }
  // Names of pointer targets not declared yet (duplicates accepted); the
  // object of an entry is the pointer type.
  const IAutoStringList& UnknownPointerTypes() const { return FUnknownPointerTypes; }

 protected:
  // Reads one item of a uses or contains clause; true when a "," follows.
  bool ParseUsesItem(bool IsContains);
  // Moves to the keyword implementation, or raises "Implementation expected
  // in " + the module name.
  void GotoImplementation();

  std::int16_t FNumUsesNames = 0;
  // Counts the changes of the uses lists by this parser (an entry added,
  // the entries resolved to their modules), for what is made of them.
  std::uint32_t FUsesChanges = 0;
  IAutoStringList FUsesIntf;
  IAutoStringList FUsesImpl;
  IAutoStringList FUsesIntfLines;
  IAutoStringList FUsesImplLines;
  IAutoStringList FUsesIntfNamespaces;
  IAutoStringList FUsesImplNamespaces;
  TDynPointerArray* FStatusUsesIntf;
  TDynPointerArray* FStatusUsesImpl;
  TExpandedLine FImplementationLine = -1;
  bool FIsClassMember = false;
  bool FIsLibrary = false;
  bool FIsPackage = false;
  bool FIsProgram = false;
  std::unique_ptr<TOverloadList> FOverloaded;
  IAutoStringList FUnknownPointerTypes;

  // PopSubProg of a subprogram with code: its entry in the source
  // module's code ranges takes the end line. Nothing here; the code parser,
  // which knows its module, overrides it.
  virtual void RecordSubCodeEnd(TAbsSubprog* /*Sub*/, TExpandedLine /*Line*/) {}

 private:
  void ResolveUses(const IAutoStringList& Uses, const IAutoStringList& Lines);
  // Status arrays of a parser made without a source module's.
  std::unique_ptr<TDynPointerArray> FOwnStatusUsesIntf;
  std::unique_ptr<TDynPointerArray> FOwnStatusUsesImpl;
};

}  // namespace korvane
