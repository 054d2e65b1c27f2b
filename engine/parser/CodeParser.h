#pragma once
// TCodeParser: the Object Pascal source parser of one module.
//
// A source module creates one code parser (through the factory it
// registers, see CodeParserLink.h) and calls it for the interface uses, the
// implementation uses, the interface part (for a program, library or
// package: the whole file) and the implementation part. The top-level loop
// of TBaseCodeParser hands every reserved word met at the top level to
// ParseSectionKeyword, which dispatches to the declaration, subprogram and
// statement parsers below.
//
// The parser is a recursive-descent parser without a syntax tree: every
// construct is recognised from the current token, its reserved-word code
// and a peek at the following tokens, and its effects on the symbol model
// are made at once. Declarations are created through the object handler,
// references through the reference registrator, identifiers resolved
// through the symbol finder; control structures and findings go into the
// shared code-structures lists. A routine that stops on a token it did not
// consume leaves the context's ReadNextToken false. Syntax errors go
// through RaiseSyntaxError with their numbers and end the analysis.
//
// The grammar routines are grouped below by what they parse; each group
// lives in a file of its own (CodeParser.cpp, CodeParserDecls.cpp,
// CodeParserTypes.cpp, CodeParserBodies.cpp, CodeParserHeadings.cpp,
// CodeParserSubprogs.cpp, CodeParserStatements.cpp,
// CodeParserExpressions.cpp, CodeParserCalls.cpp).
#include <array>
#include <cstdint>
#include <istream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/parser/CodeStructures.h"
#include "engine/source/StringLocArray.h"
#include "engine/core/AutoList.h"
#include "engine/core/AutoStringList.h"
#include "engine/core/DynArr.h"
#include "engine/core/EnumSet.h"
#include "engine/core/GuidObject.h"
#include "engine/core/SrcLoc.h"
#include "engine/core/Stacks.h"
#include "engine/parser/BaseCodeParser.h"
#include "engine/source/CodeParserLink.h"
#include "engine/symbols/ElementFlags.h"
#include "engine/symbols/TypeKinds.h"

namespace korvane {

class TAbsElement;
class TAbsBaseElement;
class TAbsTypedElement;
class TAbsSubprog;
class TPascalConstant;
class TPascalFunction;
class TPascalParameter;
class TPascalProperty;
class TPascalType;
class TPascalVariable;
class TModule;
class TObjectHandler;
class TOverloadCall;
class TOverloadCallsStack;
class TRefRegistrator;
class TSourceModule;
class TSymbolFinder;
class TWithStack;
class TCaseStructure;
class TCaseLabel;
class TTryStructure;

// A set of identifier kinds (the kinds a designator may resolve to).
using TPascalIdKindSet = TEnumSet<TPascalIdKind, 39>;

// The state of one branch of a case statement while its labels are read.
struct TCaseBranchState {
  TCaseStructure* Case = nullptr;
  // The label of this branch once one is made.
  TCaseLabel* Label = nullptr;
  // The value (or lower bound) read last and a different upper element.
  TAbsElement* LowValue = nullptr;
  TAbsElement* HighValue = nullptr;
  bool First = false;
  std::int32_t ParenDepth = 0;
};

class TCodeParser : public TBaseCodeParser, public ICodeParser {
 public:
  // Nesting levels of the code-path counters of a body.
  static constexpr std::int32_t CodePathLevels = 4097;

  TCodeParser(TSourceModule* ASrcMod, std::string_view AModuleName,
              TSourceCodeRefs* ModuleSourceRefs, IAutoStringList AUsesIntf,
              IAutoStringList AUsesImpl, IAutoStringList AUsesIntfLines,
              IAutoStringList AUsesImplLines, IAutoStringList AUsesIntfNamespaces,
              IAutoStringList AUsesImplNamespaces, TDynPointerArray* AStatusUsesIntf,
              TDynPointerArray* AStatusUsesImpl, IDynPointerArray InterfacedIds,
              const TCodeStructures* Structures);
  explicit TCodeParser(const TCodeParserArgs& Args);
  ~TCodeParser() override;

  // A code parser for a new module: the factory the parser's run state
  // gives the source layer (TSourceRunState::CodeParserFactory).
  static std::unique_ptr<ICodeParser> Create(const TCodeParserArgs& Args);
  // Installs that factory in the installed run again, after a test has
  // installed another.
  static void RegisterFactory();

  // --- What the source module calls -----------------------------------------
  // Parses the header and the interface part (a program, library or package
  // whole).
  void ParseInterface(std::istream* ASource, TModIndex AModIndex, bool IsDPR, bool IsDPK);

  // The forms that take any stream.
  using TBaseCodeParser::ParseForUses;
  using TBaseCodeParser::ParseImplementation;

  // ICodeParser.
  void TakeModuleName(std::string_view FullName) override { SetModuleName(FullName); }
  void ParseForUses(std::istream& ASource, bool Intf, bool IsDPR, bool IsDPK) override;
  void ParseInterface(std::istream& ASource, TModIndex AModIndex, bool IsDPR,
                      bool IsDPK) override;
  void ParseImplementation(std::istream& ASource) override;
  void ParseFormFile(std::istream& ASource, TModIndex AModIndex) override;
  void ReleaseEarly() override { TAbstractParser::ReleaseEarly(); }
  // Compacts the symbol table after a step of the module's parse that the
  // module may wait after (reading a uses clause, parsing the interface).
  void CompactBetweenSteps();
  void SetReported(bool Value) override;
  TExpandedLine ImplementationLine() const override { return FImplementationLine; }
  bool IsLibrary() const override { return FIsLibrary; }
  bool IsPackage() const override { return FIsPackage; }
  bool IsProgram() const override { return FIsProgram; }

  // Handles the reserved word that is the current token.
  void ParseSectionKeyword() override;

  // --- Properties -------------------------------------------------------------
  bool InAttribute() const { return FInAttribute; }
  TSourceModule* SrcMod() const { return FSrcMod; }
  const TCodeStructures& Structures() const { return FStructures; }
  TSymbolFinder* SymbolFinder() const { return FSymbolFinder; }
  TRefRegistrator* RefRegistrator() const { return FRefRegistrator.get(); }
  TObjectHandler* ObjectHandler() const { return FObjectHandler.get(); }
  TWithStack* WithStack() const { return FWithStack.get(); }
  bool Reported() const { return FReported; }
  const IAutoList& PostponedTypes() const { return FPostponedTypes; }
  const IStringLocArray& UnknownTypeRef() const { return FUnknownTypeRef; }
  // The current level of the code-path counters.
  std::int32_t CurrLevelCP() const { return FCurrLevelCP; }

 protected:
  void RecordSubCodeEnd(TAbsSubprog* Sub, TExpandedLine Line) override;

 private:
  // What ends an expression that ParseExpression reads, besides ";", ":=",
  // the words that end a part of a statement (then, do, of, to, downto,
  // else, end ...) and the end of the file. In an argument and in brackets the words else, except,
  // finalization, finally and until are names (for BP7 and Delphi 1 any of
  // them, and end, is seArgumentEndsAtWordTooOld).
  enum class TExpressionMode : std::uint8_t {
    // An expression of its own (a value, a condition, a with header, a case
    // selector): an unbalanced ")" or "]" ends it; the "," between the items
    // of a with header counts them.
    emPlain = 0,
    // An argument of a call or a typecast: an unbalanced ")" or a ","
    // outside brackets ends it.
    emArgument = 1,
    // What brackets hold (an index, a set, an attribute, a string length, an
    // array bound) or a subrange: an unbalanced "]" ends it.
    emBracketed = 2,
  };

  // --- Module parse and section dispatch (CodeParser.cpp) ---------------------
  // Starts a main, initialization or finalization block at the current
  // location: listed, entered in the module's code ranges and pushed as the
  // current subprogram.
  void StartModuleBlock(TElementFlags BlockType);
  // begin at the top level; initialization; finalization.
  void ParseBeginBlock();
  void ParseInitializationBlock();
  void ParseFinalizationBlock();
  // Parses statements until one reports the end of the block.
  void ParseStatementsUntilEnd();
  // The module headers after library, program and unit.
  void ParseLibraryHeader();
  void ParseProgramHeader();
  void ParseUnitHeader();
  // Adds the module element for the header (or the header-less program).
  TModule* AddModuleElement(std::string_view Name, TElementFlags ModuleType);

  // --- Code-path counters of a body (CodeParser.cpp) ---------------------------
  void PushCodePathLevel();
  void PopCodePathLevel(bool Additive);
  void DecCodePaths();

  // --- Declaration sections: constants, variables, labels, exports, types
  //     and hint directives (CodeParserDecls.cpp) --------------------------------
  // The token helpers shared with the type parsers (CodeParserDeclHelpers.h).
  friend struct TDeclParsing;
  // A resourcestring section is being parsed: each of its constants is a
  // resource string.
  bool FInResourceSection = false;
  // The value of an exports directive is being scanned: it ends before the
  // next directive word of the clause.
  bool FInExportsValue = false;
  void AssignTypeToPendingIds(TAbsTypedElement* Typ);
  void SetPendingIdsKind(TPascalKindOfType Kind);
  void SetPendingIdsEndLine();
  void ParseConstSection(TPascalType* Owner);
  void ParseConstDeclaration(TPascalType* Owner, bool IsInline);
  void ParseConstValue(TPascalConstant* Constant, TAbsTypedElement* ExpectedType, bool HintsAllowed,
                       bool StopAtColon, bool StopAtComma);
  void ParseVarSection();
  TPascalVariable* ParseVariableGroup();
  void ParseAbsolute();
  void ParseHintDirectives(TAbsElement* Elem);
  void ParseLabelSection();
  void ParseExportsClause();
  // The value after index or name in an exports item.
  void ScanExportsValue();
  void ParseTypeSection(TPascalType* Owner);
  void ParseTypeDeclaration(TPascalType* Owner);

  // --- Type specifications and generics (CodeParserTypes.cpp) ------------------
  TAbsTypedElement* ParseTypeSpec(TAbsBaseElement* Elem, bool Flag);
  TPascalType* ParseTypeReference(TPascalKindOfType Kind, bool IsForward);
  void ParseEnumType(TAbsBaseElement* Owner);
  void ParseSetType();
  void NoteLiteralRange(bool Negated);
  void ParseFileType();
  TPascalType* ParseStringType(bool InResult);
  void ParseArrayType(bool IsParamType);
  void ParseProceduralType(bool IsFunction);
  void ParseTypeOf();
  std::int32_t ParseGenericParams(TAbsBaseElement* Elem);
  void ParseGenericArgs(TAbsBaseElement*& Elem);

  // --- Class, object, record and interface bodies (CodeParserBodies.cpp) -------
  void ParseClassBody(TPascalType* Typ);
  void ParseObjectType(TPascalType* Typ);
  void ParseRecordType(TPascalType* Typ);
  void ParseInterfaceType(TPascalType* Typ, bool IsDispInterface);
  void ParseAncestorList(bool AllowInterfaces, TPascalType* Typ);
  void ParseFieldList(bool IsClass, TPascalType* Typ, bool IsClassData, bool IsThreadVar);
  void ParseVariantPart(TPascalType* Typ);
  bool ParseVariantBranch(TPascalType* Typ);
  bool ParseVariantFields(TPascalType* Typ, std::int16_t BranchIndex);
  bool ScanVariantFieldRest();
  void AddMethodResolution(TPascalType* Typ, std::string_view InterfaceName,
                           std::string_view MethodName, std::string_view ImplementingName,
                           bool IsFunction);
  void ApplyMethodResolutions(TPascalType* Typ);
  // The body loop that classes and old-style objects share.
  void ParseClassOrObjectBody(TPascalType* Typ, bool IsObject);
  // The parenthesis depth at the "(" of the variant branch being read.
  std::int32_t FVariantParenLevel = 0;

  // --- Member headings, directives and properties (CodeParserHeadings.cpp) ----
  void AddDirective(TAbsElement* Elem, TDirective Directive);
  void ParseMemberHeading(TPascalIdKind MemberKind, TPascalType* OwnerType);
  TAbsSubprog* CreateMemberSubprog(TPascalIdKind MemberKind, std::string_view Name, TLoc Loc,
                                   TPascalType* OwnerType);
  void ParseMethodResolution(TPascalIdKind MemberKind, TPascalType* OwnerType,
                             std::string_view InterfaceName);
  void ParseProperty(TPascalKindOfType OwnerKind, TPascalType* OwnerType);
  void ParseDefaultSpecifier(TPascalProperty* Prop);
  // One directive of a member heading (the word is current); false when
  // the word is no directive a method takes.
  bool ParseMemberDirective(TAbsSubprog* Sub, TPascalIdKind MemberKind, TPascalType* OwnerType);
  // The clause after external in a member heading.
  void ParseMemberExternal(TAbsSubprog* Sub);

  // --- Subprograms, parameters and bodies (CodeParserSubprogs.cpp) --------------
  void ParseSubprogram(TPascalIdKind Kind, bool IsLocal);
  void ParseInterfaceRoutine(TPascalIdKind Kind);
  TAbsSubprog* FindImplementationTarget(TPascalIdKind Kind);
  void ParseExternalClause(TAbsSubprog* Sub);
  void ParseAsmBody(TAbsSubprog* Sub, TLoc Loc);
  void SkipAsmBlock();
  void ParseInlineCodeBody(TAbsSubprog* Sub, TLoc Loc);
  void SkipInlineCode();
  void ParseSubprogramBody(TAbsSubprog* Sub, TLoc Loc);
  void ParseParameterList(TAbsSubprog* Sub, bool Unresolved);
  void ParseParameterGroup(TAbsSubprog* Sub, bool Unresolved, TElementFlags Mode);
  void ParseParameterType();
  void MarkUntypedParams(TElementFlags Mode);
  void ParseResultType(TAbsSubprog* Fn);
  bool IsOverloadedSub(TAbsSubprog* Sub) const;
  void CollectUnimplementedOverloads(TAbsSubprog* Sub, std::vector<TAbsSubprog*>& List) const;
  TAbsSubprog* FindOverloadImplementation(TAbsSubprog* Template);
  void ParseAnonymousMethod(bool IsFunction);
  // A directive word of a routine heading (the current token, with its
  // directive code Word) applied to Sub, which the heading pushed when
  // Pushed; HeadingLoc is where an external routine counts as implemented.
  // False when Word is no directive of routine headings. EndsHeading is set
  // for forward and external, whose heading ends there.
  bool ParseRoutineDirective(TAbsSubprog* Sub, TCodeKind Word, TLoc HeadingLoc, bool Pushed,
                             bool& EndsHeading);
  // A body, asm block or inline list begins for Sub: unless Sub is
  // implemented already, it counts as implemented at ImplLoc, its code
  // begins here (when SetCodeBegins) and the current line opens its entry
  // in the module's code ranges. False (and nothing done) when Sub was
  // implemented already.
  bool StartSubprogramCode(TAbsSubprog* Sub, TLoc ImplLoc, bool SetCodeBegins);
  // The last simple name FindImplementationTarget read (the routine's or
  // the method's) and its location.
  std::string FImplName;
  TLoc FImplNameLoc = UndefinedLoc;

  // --- Statements and control structures (CodeParserStatements.cpp) ------------
  // One statement; false when the enclosing block ends (EndLoc is then the
  // location of an end that ended it, else undefined).
  bool ParseStatement(TLoc& EndLoc);
  // The state of the statement ParseStatement reads (defined with it); the
  // routines that read the statement's parts share it.
  struct TStatementState;
  // The statement's next token (a token a routine left is taken again,
  // once: a second time it counts as consumed, and the stall is counted).
  void NextStatementToken(TStatementState& S);
  // The statement ends: ParseStatement answers More.
  bool EndStatement(TStatementState& S, bool More);
  // The parts of a statement, each with its word or token current. An
  // identifier: a designator, with the call it makes and the Exit it is.
  void ParseStatementDesignator(TStatementState& S);
  // begin ... end.
  void ParseCompoundStatement(TStatementState& S);
  // "(": a call through what the designator before found, or the
  // parenthesised expression that begins the statement.
  void ParseStatementParenthesis(TStatementState& S);
  // An expression; a token that ends the statement is left for it.
  void ParseStatementExpression(TExpressionMode Mode);
  void ParseAsmStatement();
  // goto and its label.
  void ParseGotoStatement(TStatementState& S);
  // An inline constant (IsConst) or variable; nothing before Delphi 10.3.
  void ParseInlineDeclaration(TStatementState& S, bool IsConst);
  void ParseStatementAnonymousMethod(TStatementState& S, bool IsFunction);
  // inherited: a bare inherited call passes every parameter on.
  void ParseInheritedWord();
  // The ancestor's method that a bare inherited in Sub calls; nil when
  // there is none.
  TAbsSubprog* InheritedNamesake(const TAbsSubprog* Sub);
  // inline and its machine code (before Delphi 2 only).
  void ParseInlineStatement();
  // raise: listed for the findings about raise statements.
  void ParseRaiseWord(TStatementState& S);
  // end: notes where it stands; false when it closes no block (end :=).
  bool EndsBlock(TStatementState& S);
  void ParseIfStatement();
  void ParseCaseStatement();
  bool ParseCaseBranch(TCaseBranchState& Branch);
  void StartCaseLabel(TCaseBranchState& Branch);
  void ParseForStatement();
  void ParseWhileStatement();
  void ParseRepeatStatement();
  void ParseTryStatement();
  void ParseOnHandler(TTryStructure* Try);
  // The handler of an on clause at Loc, appended to Try's handlers.
  TExceptionHandler* CreateExceptionHandler(TTryStructure* Try, TLoc Loc, std::string_view Name,
                                            bool CatchesAll);
  void CloseLastRaise();
  // A with statement (with current).
  void ParseWithStatement();
  // The statements of one branch of an if or of a loop's body: one
  // statement, and one more after each label that ends it (the labelled
  // statement belongs to the branch). False when the enclosing block ended.
  bool ParseBranchStatements();
  bool ParseBranchStatements(TLoc& EndLoc);
  // Makes S the current structure and lists it.
  void OpenStructure(TStructure* S);
  // Pops the structure stack down to S and S itself (nothing when S is not
  // on it).
  void CloseStructure(TStructure* S);
  // The main block of a structure begins with the statement whose first
  // token is the next one (not read yet).
  void StartStructureBlock(TStrucBlock* Block);
  // After the last statement of a control statement: when that statement
  // ended the enclosing block (More false), the token that ended it is left
  // for the enclosing statement loop to read again.
  void PassBlockEnd(bool More);
  void ClearPendingExitRaise() {
    FPendingExit = UndefinedLoc;
    FPendingRaise = UndefinedLoc;
  }
  // A block whose start waits for its first token: a begin that ends its
  // line moves the start to the next line.
  TStrucBlock* FBlockAwaitingBegin = nullptr;
  // Statements, routines, type specifications, expressions (call
  // arguments, indexes, typecasts), generic arguments and variant parts are
  // parsed by recursion, and all count against one limit, so a nesting
  // deeper than any real code ends the analysis with a message instead of
  // running out of stack. A guard counts one level of nesting while it
  // lives.
  class TNestingGuard {
   public:
    explicit TNestingGuard(TCodeParser& Parser);
    ~TNestingGuard() { --FParser.FNestingDepth; }
    TNestingGuard(const TNestingGuard&) = delete;
    TNestingGuard& operator=(const TNestingGuard&) = delete;

   private:
    TCodeParser& FParser;
  };
  std::int32_t FNestingDepth = 0;
  static constexpr std::int32_t MaxNestingDepth = 400;

  // --- Expressions, designators and identifier references
  //     (CodeParserExpressions.cpp) -----------------------------------------------
  TAbsBaseElement* ParseDesignator(const TPascalIdKindSet& Kinds, TAbsTypedElement* ExpectedType,
                                   TAbsBaseElement* Owner, std::int32_t ParamIndex,
                                   TAbsSubprog* Callee);
  TAbsBaseElement* ResolveDesignatorSymbol(bool AsAssignTarget, std::int32_t GenericCount);
  bool DetectUnitQualifier(TModIndex& ModIndex);
  TModIndex UnitQualifierToModIndex(std::string_view Name);
  bool UnitNameMatches(std::string_view UnitName, std::string_view Name) const;
  // An expression; Mode says what ends it (TExpressionMode).
  void ParseExpression(TExpressionMode Mode, TAbsSubprog* Callee, TAbsBaseElement* Owner,
                       std::int32_t ParamIndex);
  bool ParseAttribute();
  void UpdateWithStack(TAbsBaseElement* Item, TAbsTypedElement* Typ, bool Typecasted);
  void RegisterFreeCall(TAbsBaseElement* Elem);
  void RecordBoolCompare();
  void CheckZeroInitLiteral();
  void CheckZeroInitFalse();
  void CheckZeroInitUnassigned();
  // The state of one designator (defined with the designator parser).
  struct TDesignatorState;
  // Resolves the current symbol when resolving is pending and something
  // is left to resolve; the result becomes the designator's element.
  bool ResolvePendingSymbol(bool AsAssignTarget, std::int32_t GenericCount);
  // The index after a designator ("[" current), and the generic arguments
  // ("<" current) with their count.
  void ParseDesignatorIndex(TDesignatorState& D);
  void ParseDesignatorGenerics(TDesignatorState& D, std::int32_t NumGeneric);
  // The reference of a resolved element, by the kind of its use.
  void RegisterDesignatorReference(TDesignatorState& D, TAbsBaseElement* E, TLoc Loc,
                                   const std::string& Name, bool AssignTarget);
  // The findings an identifier of statement code in a reported module may
  // make. A reference resolved to E, a unit-level declaration that the
  // order of the uses clauses decides about, is listed as ambiguous.
  void RecordAmbiguousUnitRef(TAbsBaseElement* E, TLoc Loc);
  // A constructor called after "CalledOn." at Loc (CalledOnSelf: CalledOn
  // stands for Self; CalledOnTypecast: CalledOn is the type of a typecast
  // before the dot): a class type with abstract methods left open is
  // listed as created, an object variable of a class as created again.
  void RecordObjectCreation(TAbsBaseElement* CalledOn, bool CalledOnSelf, bool CalledOnTypecast,
                            TLoc Loc);
  // E is named NewInstance (the memory of a new object).
  bool IsNewInstance(const TAbsBaseElement* E);
  // The elements assigned the result of NewInstance in statement code.
  std::vector<const TAbsBaseElement*> FNewInstanceTargets;
  std::int32_t FNewInstanceKey = -1;
  // The placeholder of an unknown type name (or a type found without
  // restriction).
  TAbsBaseElement* MakePlaceholderType(const std::string& Name, TLoc Loc, std::int32_t Key);
  // The routine a procedural variable holds, when the call reads it.
  TAbsSubprog* RoutineHeldBy(TAbsBaseElement* E, TLoc Loc);
  void InferInlineVarType(TAbsBaseElement* E, TToken LastString);
  bool ZeroInitCheckApplies() const;
  void MarkZeroInit(TAbsPascalVariable* V, bool IsString);
  // The designator being parsed (nil outside one).
  TDesignatorState* FDesignator = nullptr;
  // The with-stack entries of one header are told apart by the item's
  // position in the header; FWithItemHeader is the with count it belongs
  // to.
  std::int32_t FWithItem = 0;
  std::int32_t FWithItemHeader = -1;
  // The element resolved last and, when it was reached through a ".", the
  // element before the dot (the object a method is called on).
  TAbsBaseElement* FLastMember = nullptr;
  TAbsBaseElement* FLastMemberOf = nullptr;

  // --- Calls and overloaded calls (CodeParserCalls.cpp) -------------------------
  TAbsSubprog* ParseCall(TAbsSubprog* Sub);
  void ParseCallArguments(TAbsSubprog* Sub);
  // The call argument after the current token ("(" or ",") is a designator
  // alone (a name with its members, indexes, calls, typecasts, generic
  // arguments and dereferences, or its address), which the routine may
  // write; not an expression (Count >= 0, N - 1, not B). What lies beyond
  // the statement's tokens counts as a designator.
  bool ArgumentIsDesignator() const;
  // The call argument after the current token ("(" or ",") is a comparison
  // (Count > 0, (A <> B) and C, X in S): its value is a Boolean, whatever
  // the names compared. Comparisons inside the arguments of a call, an
  // index, a typecast or a set constructor of the argument do not count.
  bool ArgumentIsComparison() const;
  // At Ahead (counted as for PeekNextTokenNoFill) stands a "<" that opens
  // generic arguments: names, commas, dots and nested "<" ">" up to its
  // ">", after which the designator goes on. Ahead moves to that ">".
  bool GenericArgumentsAhead(std::int32_t& Ahead) const;
  // The type that a call of F yields, for a member that follows; CalledOn is
  // the element before its dot (nil when none).
  TPascalType* CallResultType(TPascalFunction* F, TAbsBaseElement* CalledOn) const;
  // Enters a call of Sub by the routine being parsed into the call graph.
  void EnterInCallGraph(TAbsSubprog* Sub);
  // The argument records of the call of Callee being collected (the
  // candidate filters are SelectOverload's, OverloadedCalls.h). A literal
  // describes its argument only when it begins it; Negative: a minus sign
  // stood before it.
  void AddOverloadLiteralParam(TAbsSubprog* Callee, TToken TokenKind, std::int32_t ParamIndex,
                               bool Negative);
  // The argument at ParamIndex is a comparison (ArgumentIsComparison): a
  // Boolean value.
  void AddOverloadComparisonParam(TAbsSubprog* Callee, std::int32_t ParamIndex);
  // RefIndex: the index of the reference the argument made in Elem's list
  // (-1 when it made none).
  void AddOverloadIdentifierParam(TAbsSubprog* Callee, TAbsBaseElement* Elem,
                                  std::int32_t ParamIndex, TPascalType* ResultType,
                                  std::int32_t RefIndex);
  // The record of Sub's call taken off the stack and bound; CalledOn is the
  // object before the dot (nil when none).
  TAbsSubprog* ResolveOverloadedCall(TAbsSubprog* Sub, TAbsBaseElement* CalledOn);
  void ApplyResolvedOverload(TAbsSubprog* Sub, TOverloadCall* Call, TAbsBaseElement* CalledOn);
  void AdjustArgumentReference(TAbsSubprog* Sub, TPascalParameter* Param, TAbsBaseElement* Elem,
                               std::int32_t ParamIndex, std::int32_t RefIndex);
  // The record collecting the arguments of Callee's call; nil when Callee
  // is not overloaded or no call of it is being collected.
  TOverloadCall* CollectingCall(const TAbsSubprog* Callee) const;
  // The compiler's text-file routines take any number of arguments of any
  // type: Write and Writeln read theirs, Read and Readln set theirs, after
  // the file variable that may come first.
  // ioOther: a call of that name that may be a method of the same name
  // inherited from a class not known (TStream.Read): its arguments are
  // passed as to a routine not known.
  enum class TIoRoutine : std::uint8_t { ioNone, ioWrite, ioRead, ioOther };
  static TIoRoutine IoRoutineNamed(std::string_view Name);
  // The predefined routine Sub as one of them (a declared routine of the
  // same name is none).
  static TIoRoutine IoRoutineOf(const TAbsSubprog* Sub);
  // The routine being parsed is (or lies in) a method of a class or object
  // with a type known only by name among its ancestors.
  bool InMethodOfPartlyKnownClass() const;
  // The reference of E given as argument of the write or read routine
  // whose arguments are being parsed; false for a file variable given
  // first, which is passed like the argument of any other call.
  bool RegisterIoArgumentReference(std::int32_t ParamIndex, TAbsBaseElement* E, TLoc Loc,
                                   const std::string& Name);
  // The innermost call whose arguments are being parsed, when it is one of
  // the text-file routines (Sub nil for a routine the run declares nothing
  // for).
  struct TIoCall {
    const TAbsSubprog* Sub = nullptr;
    TIoRoutine Kind = TIoRoutine::ioNone;
  };
  TIoCall FIoCall;
  // The name resolved last was a text-file routine's and stood for nothing
  // (no intrinsics for the compiler); the call that follows is that
  // routine's.
  TIoRoutine FUnresolvedIo = TIoRoutine::ioNone;
  // The call that follows is Exit's with the function's result: its
  // argument is read, not passed to a routine.
  bool FExitValue = false;
  // The call argument being parsed is an expression, no designator alone:
  // the names in it are read, and no routine can write them.
  bool FArgumentExpression = false;

  // --- Data -------------------------------------------------------------------
  // Code-path counters, one per nesting level of the body being parsed,
  // as deep as a body has gone (a parser that waits for the units it uses
  // holds none).
  std::vector<std::int64_t> FNumCP;
  // The counter of nesting level Level (below CodePathLevels); 0 until
  // set.
  std::int64_t& NumCP(std::size_t Level) {
    if (Level >= FNumCP.size()) FNumCP.resize(Level + 1, 0);
    return FNumCP[Level];
  }
  // Generic type parameters declared by the declaration being parsed.
  IAutoStringList FCurrGenericTypeParams;
  std::uint16_t FCurrLevelCP = 0;
  // Pushes refused at the deepest level, so that pops stay balanced.
  std::int32_t FCodePathOverflow = 0;
  bool FInAttribute = false;
  // Method-resolution clauses of the class being parsed: implementing name,
  // object the interface method.
  IAutoStringList FMethodResolutions;
  // Items of a with header.
  std::uint8_t FMultiWithID = 0;
  std::unique_ptr<TObjectHandler> FObjectHandler;
  // Calls of overloaded subprograms whose arguments are being collected.
  std::unique_ptr<TOverloadCallsStack> FOverloadCalls;
  // An Exit / raise whose following statement has not been seen yet.
  TLoc FPendingExit = UndefinedLoc;
  TPascalVariable* FPendingInlineVar = nullptr;
  TLoc FPendingRaise = UndefinedLoc;
  // The try structures enclosing the current statement.
  IFixedPointerStack FPendingTry;
  // The parameter list of an anonymous method is being read.
  bool FInAnonymousParams = false;
  // The structure around the innermost begin ... end being parsed (the if
  // whose then part it is), and whether one is open.
  TStructure* FBlockStructure = nullptr;
  bool FInBlock = false;
  // Forward-declared types waiting for their full declaration.
  IAutoList FPostponedTypes;
  bool FReported = false;
  // What declares the GUID texts of the constant value being read: a
  // constant, or the interface or dispinterface whose GUID it is.
  TGuidSource FGuidSource = TGuidSource::gsConstant;
  std::unique_ptr<TRefRegistrator> FRefRegistrator;
  TSourceModule* FSrcMod;
  // Visibility of the members being declared.
  TElementFlags FStructScope = TElementFlags::efPublic_Member;
  TCodeStructures FStructures;
  // An inline variable declaration has seen ":=".
  bool FSymbolIsAssigned = false;
  // Type identifiers that did not resolve when met.
  IStringLocArray FUnknownTypeRef;
  // Parameters of an implementation heading of an overloaded routine.
  IDynPointerArray FUnresolvedOverloadParams;
  std::unique_ptr<TWithStack> FWithStack;
  // The uses entries by each name a unit qualifier may give them (lower
  // case), in the order UnitQualifierToModIndex tries them: the short name
  // counts only while its namespace is one (asked at each lookup, as the
  // current unit's namespace changes). Made again once the uses lists have
  // changed.
  struct TQualifierTarget {
    TModIndex Module;
    // For the short name of a dotted unit name: the part before its last
    // dot, which must be a namespace; empty otherwise.
    std::string Namespace;
  };
  std::unordered_map<std::string, std::vector<TQualifierTarget>> FQualifierTargets;
  struct TQualifierTargetsStamp {
    std::uint32_t Changes = 0;
    const void* Intf = nullptr;
    const void* Impl = nullptr;
    std::int32_t IntfCount = -1;
    std::int32_t ImplCount = -1;
    bool operator==(const TQualifierTargetsStamp&) const = default;
  } FQualifierTargetsStamp;
  void MakeQualifierTargets();

  // The symbol finder this parser owns (FSymbolFinder points at it).
  std::unique_ptr<TSymbolFinder> FOwnedSymbolFinder;
  TSourceCodeRefs* FModuleSourceRefs;
  IDynPointerArray FInterfacedIds;
  // The structures record was made here (a parser without a run's record)
  // and is finalised with the parser.
  bool FOwnsStructures = false;
};

}  // namespace korvane
