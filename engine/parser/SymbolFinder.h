#pragma once
// TSymbolFinder: turns every identifier the parser meets into an element of
// the symbol model. It owns the symbol table of one module's parse and
// implements the search order: attributes, nested types, members of the
// steering type and of with objects, the symbol table, the members of the
// current method's class (with Self and inherited), or a named module's
// declarations. It also finds forward declarations and method bodies, makes
// field and property instances of structured variables, and records member
// names that a with makes ambiguous.
//
// The code parser creates one finder per module; the form-file parser
// borrows the unit's. The finder reads the state of the parse through
// TLookupContext: the parser context answers it (the finder made from a
// TParserContext adapts it), and any other parse state may stand in.
//
// Lookups report "not found" as nil and never raise. Walks along element
// chains (nested types, aliases, ancestors) stop when a chain on broken
// source comes back to an element it passed; the finder keeps no
// process-wide state, so an exception that escapes a lookup leaves nothing
// behind that could affect the next one.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/parser/CodeStructures.h"
#include "engine/core/AutoStringList.h"
#include "engine/core/SrcLoc.h"
#include "engine/parser/ParserStacks.h"
#include "engine/parser/SymbolTable.h"
#include "engine/source/Tokenizer.h"
#include "engine/symbols/ElementFlags.h"

namespace korvane {

class TAbsElement;
class TAbsBaseElement;
class TAbsPascalVariable;
class TAbsSubprog;
class TPascalFunction;
class TPascalProcedure;
class TPascalProperty;
class TPascalPropertyInstance;
class TPascalType;
class TParserContext;
class TRefRegistrator;

// What the lookup reads of the parse in progress.
class TLookupContext {
 public:
  virtual ~TLookupContext() = default;

  // An attribute is being parsed.
  virtual bool InAttribute() const = 0;
  // The class or record type whose declaration is being parsed.
  virtual TPascalType* CurrClassRecordType() const = 0;
  // The kind is anywhere on the minor declaration / minor code stack.
  virtual bool InMinorDeclType(TMinorDeclType Typ) const = 0;
  virtual bool InMinorCodeType(TMinorCodeType Typ) const = 0;
  // A property declaration (or one of its specifiers) is being parsed.
  virtual bool InPropertyDeclaration() const = 0;
  // The bottom (outermost) and the top entry of the subprogram stack; nil
  // when empty.
  virtual TCurrentSubProg* GetBottomSubprogsStack() const = 0;
  virtual TCurrentSubProg* TopSubprogsStack() const = 0;
  // The scope given to new declarations.
  virtual TElementFlags CurrScope() const = 0;
  // The current token, the two before it and the next one.
  virtual TToken CurrToken() const = 0;
  virtual TToken PrevToken() const = 0;
  virtual TToken Prev2Token() const = 0;
  virtual TToken NextToken() const = 0;
  // The top steering type (nil when none) and its purpose (puNone when
  // none).
  virtual TPascalType* CurrSteerType() const = 0;
  virtual TPurpose PeekSteerPurpose() const = 0;
  // How many arguments the call being parsed is expected to have; -1 for
  // any.
  virtual std::int32_t ExpectedNumCallParams() const = 0;
  // The number of arguments of the call at the current token, as the
  // statement's tokens show it (0 when they show no plain call).
  virtual std::int32_t NumCallParams() const = 0;
  // The tokens after the "<" that follows the current token can be generic
  // arguments; their number in NumGenericParams.
  virtual bool PossibleGenericsUse(std::int32_t& NumGenericParams) const = 0;
  // The identifier being resolved.
  virtual const std::string& CurrSymbol() const = 0;
  // The module's findings are reported.
  virtual bool Reported() const = 0;
  // The location of the current token.
  virtual TLoc Location() const = 0;
  // The element resolved last.
  virtual TAbsBaseElement* LastFound() const = 0;
};

class TSymbolFinder {
 public:
  // The finder of a code parse: reads the parse through Context.
  TSymbolFinder(TParserContext& Context, TRefRegistrator* RefRegistrator,
                const TCodeStructures& Structures);
  // A finder over any other parse state (not owned; must outlive it).
  TSymbolFinder(TLookupContext& Lookup, TRefRegistrator* RefRegistrator,
                const TCodeStructures& Structures);
  ~TSymbolFinder();
  TSymbolFinder(const TSymbolFinder&) = delete;
  TSymbolFinder& operator=(const TSymbolFinder&) = delete;

  // The parser context the finder was made with (nil for another parse
  // state), the registrator and the table.
  TParserContext* Context() const { return FContext; }
  TLookupContext& Lookup() const { return *FLookup; }
  TRefRegistrator* RefRegistrator() const { return FRefRegistrator; }
  TSymbolTable& SymbolTable() { return *FSymbolTable; }
  const TSymbolTable& SymbolTable() const { return *FSymbolTable; }
  const TCodeStructures& Structures() const { return FStructures; }
  // Module indexes of all uses entries added so far (interface first), -1
  // for a name without module; handed to member lookups so that helpers of
  // used units apply.
  std::span<const TModIndex> UsesList() const { return FUsesList; }

  // Set while a form file is parsed.
  void SetInDFM(bool Value) { FInDFM = Value; }

  // The lookup of a name key. IsSelf is set when the name is Self inside a
  // method (the result is then the method's class). WithStack may be nil;
  // ForceModIndex -1 means no module is forced (a unit-qualified name gives
  // its unit). ForceSymbolTableUse takes the table's entry after a member
  // search that found nothing; ForceIsType keeps a found type from being
  // replaced by a member of the current class.
  TAbsElement* FindSymbol(std::int32_t NameKey, bool& IsSelf, TWithStack* WithStack = nullptr,
                          TModIndex ForceModIndex = -1, bool ForceSymbolTableUse = false,
                          bool ForceIsType = false);
  // A member of T as code in CallingSub reaches it. Stop is set when the
  // search must not go on elsewhere (a member was found, or T is no type).
  TAbsBaseElement* FindTypeMember(std::int32_t NameKey, const TAbsBaseElement* CallingSub,
                                  bool& Stop, TWithStack* WithStack, TPascalType* T);
  // FindTypeMember on the type of each with entry that is a type, innermost
  // first; the first result wins.
  TAbsBaseElement* FindInWithTypes(std::int32_t NameKey, const TAbsBaseElement* CallingSub,
                                   bool& Stop, TWithStack* WithStack);
  // The member of a with entry's type that hides the local Local: the with
  // statements around the code are the innermost scope, above the locals
  // and parameters declared before them. Nil when none has a member of
  // the name, or the local is declared inside the with statement (an
  // inline variable of its block, a parameter of an anonymous method in
  // it), which it then hides in turn.
  TAbsBaseElement* WithMemberHidingLocal(std::int32_t NameKey, const TAbsBaseElement* CallingSub,
                                         TWithStack* WithStack, const TAbsElement* Local);
  // The nested type of that name of Owner or of its outer types, outwards;
  // nil at the outermost type.
  TPascalType* FindInnerType(std::int32_t NameKey, const TPascalType* Owner);
  // The type at the key. Nil when the symbol there is no type (or there is
  // none).
  TPascalType* FindStrucTuredType(std::int32_t NameKey);
  // The declaration that a method body implements (generic methods under
  // "Name<count>"); failing Owner, the first type of the run that Owner is
  // an alias of is asked.
  TAbsSubprog* FindImplementedMethod(std::int32_t NameKey, TPascalIdKind Kind,
                                     const TPascalType* Owner, std::int32_t NumGenParameters,
                                     bool ForceIsClassMethod);
  // The declaration that a plain routine body implements: a subprogram of
  // module ModIndex at the key, unless it is already implemented and not
  // interfaced.
  TAbsSubprog* FindImplementedSub(std::int32_t NameKey, TPascalIdKind Kind, TModIndex ModIndex);
  // The forward-declared nested routine of CurrSub named Name, searched in
  // the run's function / procedure list from the last element back while
  // the elements belong to CurrSub's module. The search ends where the
  // lists stood when CurrSub's first body in this parse began (see
  // NoteBodyStart): the routines nested in it come after.
  TPascalFunction* FindLocalForwardFunc(std::string_view Name, const TAbsSubprog* CurrSub);
  TPascalProcedure* FindLocalForwardProc(std::string_view Name, const TAbsSubprog* CurrSub);
  // The body of Sub begins: notes the lengths of the function and
  // procedure lists, the first time only.
  void NoteBodyStart(const TAbsSubprog* Sub);
  // The constant, type, variable, function or procedure of that name in
  // module ModIndex (only types in a type specification).
  TAbsElement* FindInModule(std::int32_t NameKey, TModIndex ModIndex);
  // The symbol named as the instance of GenericTemplate with these type
  // arguments; nil when none.
  TAbsBaseElement* ExistsGenericInstance(const TAbsBaseElement* GenericTemplate,
                                         std::span<TPascalType* const> Types);
  // A new instance of the property Member reached through StrucVar,
  // registered in the run's property instances.
  TPascalPropertyInstance* CreatePropertyInstance(TPascalProperty* Member,
                                                  TAbsPascalVariable* StrucVar);

  // Found, the element an unqualified reference resolved to, is a
  // unit-level declaration of a used unit (neither System nor the module
  // itself) whose name the interface of another used unit declares too, so
  // that the order of the uses clauses decides which one is meant. Units
  // then holds the names of the units that declare it, in uses order,
  // separated by ", " (the unit Found belongs to, which the compiler takes,
  // is the last). Routines that are overloaded in both units, a
  // declaration that names the other unit's (Limit = Alpha.Limit) and types
  // that stand for the same type (or may: a type whose declaration names a
  // type no unit was found for) are no rivals. The answer for an element
  // is kept until the module uses more units.
  bool AmbiguousUnitReference(const TAbsElement* Found, std::string& Units);

  // Forwarded to the symbol table.
  void AddSymbol(TAbsElement* Obj) { FSymbolTable->AddSymbol(Obj); }
  void RemoveSymbol(const TAbsElement* Obj) { FSymbolTable->RemoveSymbol(Obj); }
  bool InSymbolTable(std::int32_t NameKey) const {
    return FSymbolTable->GetSymbol(NameKey) != nullptr;
  }
  void SetModIndex(TModIndex ModIndex) { FSymbolTable->SetModIndex(ModIndex); }

  // The symbols of the used units (AddFromUsesList); then the module of
  // every entry (also -1) joins UsesList.
  void AddSymbolsFromUsesList(const IAutoStringList& UsesList);
  // In local scope: the pending locals of the top subprogram entry enter
  // the table, in order, and the pending list is emptied.
  void PushPendingLocalSymbols();
  // In local scope first PushPendingLocalSymbols; then the table pops
  // NumToPop local pushes.
  void PopLocalSymbols(std::int32_t NumToPop);

 private:
  TAbsElement* DoFindSymbol(std::int32_t NameKey, bool& IsSelf, TWithStack* WithStack,
                            TModIndex ForceModIndex, bool ForceSymbolTableUse, bool ForceIsType,
                            bool AttributeTried);
  TAbsBaseElement* DoFindTypeMember(std::int32_t NameKey, const TAbsBaseElement* CallingSub,
                                    bool& Stop, TWithStack* WithStack, TPascalType* T,
                                    bool GenericTried);
  TAbsElement* FindInClassContext(std::int32_t NameKey, const TAbsBaseElement* CallingSub,
                                  TAbsElement* Found, bool& IsSelf);
  TAbsElement* FinalAdjustments(std::int32_t NameKey, TAbsElement* Result,
                                TWithStack* WithStack);
  std::int32_t ForcedNumCallParams() const;
  bool AmbiguousUnitNamesakes(const TAbsElement* Found, TModIndex FoundMod,
                              const std::vector<TAbsElement*>& Shadowed,
                              std::string& Units) const;
  bool SteerTypeIsTypecasted() const;

  TParserContext* FContext = nullptr;
  std::unique_ptr<TLookupContext> FOwnedLookup;
  TLookupContext* FLookup = nullptr;
  bool FInDFM = false;
  TRefRegistrator* FRefRegistrator = nullptr;
  TCodeStructures FStructures;
  std::unique_ptr<TSymbolTable> FSymbolTable;
  std::vector<TModIndex> FUsesList;
  // The key of "self", looked up once it has been interned.
  std::int32_t FSelfKey = -1;
  // AmbiguousUnitReference's answers so far: the units text, empty for no
  // ambiguity.
  std::unordered_map<const TAbsElement*, std::string> FUnitRefAnswers;
  // Per subprogram whose body began: the lengths of the function and the
  // procedure list then.
  std::unordered_map<const TAbsSubprog*, std::pair<std::int32_t, std::int32_t>> FBodyStarts;
};

// The key of Name followed by "<", Count in decimal and ">" in the run's
// case-insensitive string table; -1 when that text was never interned (or
// there is no run).
std::int32_t GenericNameKey(std::string_view Name, std::int32_t Count);

}  // namespace korvane
