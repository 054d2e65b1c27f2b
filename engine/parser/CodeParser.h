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
// CodeParserExpressions.cpp, CodeParserCalls.cpp). Routines whose group is
// not written yet have a stand-in in CodeParserPending.cpp that reads over
// their construct without recording anything.
#include <array>
#include <cstdint>
#include <istream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/analysis/CodeStructures.h"
#include "engine/analysis/StringLocArray.h"
#include "engine/core/AutoList.h"
#include "engine/core/AutoStringList.h"
#include "engine/core/DynArr.h"
#include "engine/core/EnumSet.h"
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

  // Installs the factory through which source modules create their code
  // parser. Called once at library start-up (and by tests).
  static void RegisterFactory();

  // --- What the source module calls -----------------------------------------
  // Parses the header and the interface part (a program, library or package
  // whole).
  void ParseInterface(std::istream* ASource, TModIndex AModIndex, bool IsDPR, bool IsDPK);

  // The forms that take any stream.
  using TBaseCodeParser::ParseForUses;
  using TBaseCodeParser::ParseImplementation;

  // ICodeParser.
  void ParseForUses(std::stringstream& ASource, bool Intf, bool IsDPR, bool IsDPK) override;
  void ParseInterface(std::stringstream& ASource, TModIndex AModIndex, bool IsDPR,
                      bool IsDPK) override;
  void ParseImplementation(std::stringstream& ASource) override;
  void ParseFormFile(std::stringstream& ASource, TModIndex AModIndex) override;
  void ReleaseEarly() override { TAbstractParser::ReleaseEarly(); }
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
  // The count of a level of the code-path counters (0 outside them) and
  // the current level.
  std::int64_t CodePathCount(std::int32_t Level) const;
  std::int32_t CurrLevelCP() const { return FCurrLevelCP; }

 protected:
  void RecordSubCodeEnd(TAbsSubprog* Sub, TExpandedLine Line) override;

 private:
  // The stand-ins of the grammar routines not written yet.
  friend struct TPendingGrammar;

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
  void ParseTypeSection(TPascalType* Owner);
  void ParseTypeDeclaration(TPascalType* Owner);

  // --- Type specifications and generics (CodeParserTypes.cpp) ------------------
  TAbsTypedElement* ParseTypeSpec(TAbsBaseElement* Elem, bool Flag);
  TPascalType* ParseTypeReference(TPascalKindOfType Kind, bool IsForward);
  void ParseEnumType(TAbsBaseElement* Owner);
  void ParseSetType();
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
  void ParseFieldList(bool IsClass, TPascalType* Typ, bool IsClassData);
  void ParseVariantPart(TPascalType* Typ);
  bool ParseVariantBranch(TPascalType* Typ);
  bool ParseVariantFields(TPascalType* Typ, std::int16_t BranchIndex);
  bool ScanVariantFieldRest();
  void AddMethodResolution(TPascalType* Typ, std::string_view InterfaceName,
                           std::string_view MethodName, std::string_view ImplementingName,
                           bool IsFunction);
  void ApplyMethodResolutions(TPascalType* Typ);

  // --- Member headings, directives and properties (CodeParserHeadings.cpp) ----
  void AddDirective(TAbsElement* Elem, TDirective Directive);
  void ParseMemberHeading(TPascalIdKind MemberKind, TPascalType* OwnerType);
  TAbsSubprog* CreateMemberSubprog(TPascalIdKind MemberKind, std::string_view Name, TLoc Loc,
                                   TPascalType* OwnerType);
  void ParseMethodResolution(TPascalIdKind MemberKind, TPascalType* OwnerType);
  void ParseProperty(TPascalKindOfType OwnerKind, TPascalType* OwnerType);
  void ParseDefaultSpecifier(TPascalProperty* Prop);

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

  // --- Statements and control structures (CodeParserStatements.cpp) ------------
  // One statement; false when the enclosing block ends (EndLoc is then the
  // location of an end that ended it, else undefined).
  bool ParseStatement(TLoc& EndLoc);
  void ParseIfStatement();
  void ParseCaseStatement();
  bool ParseCaseBranch(TCaseBranchState& Branch);
  void StartCaseLabel(TCaseBranchState& Branch);
  void ParseForStatement();
  void ParseWhileStatement();
  void ParseRepeatStatement();
  void ParseTryStatement();
  void ParseOnHandler(TTryStructure* Try);
  void CreateExceptionHandler(TTryStructure* Try, std::string_view Name, bool CatchesAll);
  void ParseGotoTarget();
  void CloseLastRaise();

  // --- Expressions, designators and identifier references
  //     (CodeParserExpressions.cpp) -----------------------------------------------
  TAbsBaseElement* ParseDesignator(const TPascalIdKindSet& Kinds, TAbsTypedElement* ExpectedType,
                                   TAbsBaseElement* Owner, std::int32_t ParamIndex,
                                   TAbsSubprog* Callee);
  TAbsBaseElement* ResolveDesignatorSymbol(bool AsAssignTarget, std::int32_t GenericCount);
  bool DetectUnitQualifier(TModIndex& ModIndex);
  TModIndex UnitQualifierToModIndex(std::string_view Name);
  bool UnitNameMatches(std::string_view UnitName, std::string_view Name) const;
  // Mode 0 plain expression, 1 call argument, 2 index or set expression.
  void ParseExpression(std::int32_t Mode, TAbsSubprog* Callee, TAbsBaseElement* Owner,
                       std::int32_t ParamIndex);
  bool ParseAttribute();
  void UpdateWithStack(TAbsBaseElement* Item, TAbsTypedElement* Typ, bool Typecasted);
  void RegisterFreeCall(TAbsBaseElement* Elem);
  void RegisterSetReference(TAbsBaseElement* Elem);
  void RecordBoolCompare();
  void CheckZeroInitLiteral();
  void CheckZeroInitFalse();
  void CheckZeroInitUnassigned();

  // --- Calls and overloaded calls (CodeParserCalls.cpp) -------------------------
  TAbsSubprog* ParseCall(TAbsSubprog* Sub);
  void ParseCallArguments(TAbsSubprog* Sub);
  void AddOverloadLiteralParam(TToken TokenKind, std::int32_t ParamIndex);
  void AddOverloadIdentifierParam(TAbsBaseElement* Elem, std::int32_t ParamIndex,
                                  TPascalType* ResultType);
  TAbsSubprog* ResolveOverloadedCall();
  void ApplyResolvedOverload(TAbsSubprog* Sub, TOverloadCall* Call);
  void AdjustArgumentReference(TAbsSubprog* Sub, TPascalParameter* Param, TAbsBaseElement* Elem,
                               std::int32_t ParamIndex);
  std::int32_t CountCandidates(const std::vector<TAbsSubprog*>& Candidates) const;
  void DropByVarParams(std::vector<TAbsSubprog*>& Candidates, const TOverloadCall& Call);
  void DropByLiteralKinds(std::vector<TAbsSubprog*>& Candidates, const TOverloadCall& Call);
  TAbsSubprog* PickByTypeKinds(std::vector<TAbsSubprog*>& Candidates, const TOverloadCall& Call);

  // --- Data -------------------------------------------------------------------
  // Code-path counters, one per nesting level of the body being parsed.
  std::unique_ptr<std::array<std::int64_t, CodePathLevels>> FNumCP;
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
  // Forward-declared types waiting for their full declaration.
  IAutoList FPostponedTypes;
  bool FReported = false;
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

  // The symbol finder this parser owns (FSymbolFinder points at it).
  std::unique_ptr<TSymbolFinder> FOwnedSymbolFinder;
  TSourceCodeRefs* FModuleSourceRefs;
  IDynPointerArray FInterfacedIds;
  // The structures record was made here (a parser without a run's record)
  // and is finalised with the parser.
  bool FOwnsStructures = false;
};

}  // namespace korvane
