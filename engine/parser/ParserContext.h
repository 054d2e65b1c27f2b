#pragma once
// The parser context: the state of one parse that every parser class reads
// and writes. It keeps the current and previous tokens, keyword, line,
// string key and symbol; the last element found and the last one assigned;
// the kind of code being parsed (declaration, subprogram header, statement
// code) with the finer "minor" kinds on their stacks; the steering types
// that say in which type the next identifier is looked up; the typecasts;
// the stacks of subprograms, calls and argument indexes; and the stack of
// control structures (if, case, loops, try).
//
// Most of its behaviour sits in the writers of CurrToken and CurrKeyword,
// which the parser calls for every token (line first, then token, then
// keyword), and in NewStatement: they keep the stacks right, start and stop
// the expression recorder, and count decision points and statements.
//
// The hooks that run around the resolution of each identifier
// (AfterIdentifierResolved and its companions) are operations of this class
// implemented beside the symbol lookup; they are declared here.
//
// Each parser creates one context with itself and its statement buffer; the
// context belongs to the analysis thread.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DynArr.h"
#include "engine/core/QuorList.h"
#include "engine/core/SrcLoc.h"
#include "engine/core/Stacks.h"
#include "engine/parser/ExprTokens.h"
#include "engine/parser/ParserStacks.h"
#include "engine/source/ReservedWords.h"
#include "engine/source/StatementBuffer.h"
#include "engine/source/TokenLineStatus.h"
#include "engine/source/Tokenizer.h"
#include "engine/symbols/ElementFlags.h"
#include "engine/symbols/JumpLabel.h"
#include "engine/symbols/Subprograms.h"

namespace korvane {

class TAbstractParser;
class TAbsBaseElement;
class TAbsTypedElement;
class TAbsSubprog;
class TBaseExpression;
class TExprRecorder;
class TPascalParameter;
class TPascalProperty;
class TPascalType;
class TStructure;
class TSymbolFinder;
class TWithStack;

enum class TMajorCodeType : std::uint8_t {
  ctUnknown = 0,
  ctDeclaration,
  ctSubProgHeader,
  ctCode,
};

enum class TProjectSection : std::uint8_t {
  psUnknown = 0,
  psMainModule,
  psInterface,
  psImplementation,
  psInitialization,
  psFinalization,
};

class TParserContext : public TSubprogContext, public TLabelContext {
 public:
  // Creates the stacks and the expression recorder. Parser (not owned) is
  // the parser that owns the context and answers Location; it may be nil
  // for a context used on its own, whose Location is then module MyModIndex
  // at the current line (one line less at the end of the file). StatBuf
  // (not owned) is the parser's statement buffer; it may be nil, and then
  // every question forwarded to it gets the answer of an empty statement.
  TParserContext(TAbstractParser* Parser, TStatementBuf* StatBuf);
  virtual ~TParserContext();
  TParserContext(const TParserContext&) = delete;
  TParserContext& operator=(const TParserContext&) = delete;

  // Starts a parse: empties the call, argument-index, minor and subprogram
  // stacks, clears the steering stack down to its topmost with-block item,
  // and resets token, keyword, line, section, scope, symbol, found and
  // assigned elements and the statement type.
  // Reported, the anonymous type counter, the bracket and parenthesis
  // counters and LastIdLoc keep their values. The expression recorder is
  // brought back to idle (not recording, not skipping, nothing pending),
  // so that a parse abandoned by an exception leaves nothing behind for
  // the next one.
  void Initiate();

  // --- Tokens (the parser sets line, token and keyword, in this order) -----

  TExpandedLine CurrLine() const { return FCurrLine; }
  void SetCurrLine(TExpandedLine Value) { FCurrLine = Value; }
  // The byte column just after the current token on its line; -1 when not
  // known. The recorder keeps it with each text.
  std::int32_t CurrTokenEndCol() const { return FCurrTokenEndCol; }
  void SetCurrTokenEndCol(std::int32_t Value) { FCurrTokenEndCol = Value; }
  TToken CurrToken() const { return FCurrToken; }
  // The token rules: shifts the previous tokens, feeds the recorder, keeps
  // the bracket and parenthesis counts and the minor stacks, and starts or
  // stops recordings.
  void SetCurrToken(TToken Value);
  // Stores the kind alone, without any rule (a token read again).
  void SimpleSetCurrToken(TToken Token) { FCurrToken = Token; }
  TCodeKind CurrKeyword() const { return FCurrKeyword; }
  // The keyword rules (decision points, minor kinds, recordings).
  void SetCurrKeyword(TCodeKind Value);
  TCodeKind PrevKeyword() const { return FPrevKeyword; }
  TToken PrevToken() const { return FPrevToken; }
  void SetPrevToken(TToken Value) { FPrevToken = Value; }
  TToken Prev2Token() const { return FPrev2Token; }
  void SetPrev2Token(TToken Value) { FPrev2Token = Value; }
  const std::string& CurrTokenString() const { return FCurrTokenString; }
  void SetCurrTokenString(std::string_view Value) { FCurrTokenString.assign(Value); }
  // Key of the current identifier in the case-insensitive string table; -1
  // for other tokens.
  std::int32_t CurrStringKey() const { return FCurrStringKey; }
  void SetCurrStringKey(std::int32_t Value) { FCurrStringKey = Value; }
  // The current token's CurrStringKey, once known, for the text the
  // recorder took of it when the token was set: the expression made from
  // the texts reads it instead of looking the text up again. Nothing when
  // the text is no longer the last one recorded.
  void NoteRecordedTokenKey(std::int32_t Key);
  // The identifier being resolved (cleared after resolution).
  const std::string& CurrSymbol() const { return FCurrSymbol; }
  void SetCurrSymbol(std::string_view Value) { FCurrSymbol.assign(Value); }
  // Location of the last plain identifier.
  TLoc LastIdLoc() const override { return FLastIdLoc; }
  void SetLastIdLoc(TLoc Value) { FLastIdLoc = Value; }
  // Its place within its line (TRefPlace).
  TRefPlace LastIdPlace() const { return FLastIdPlace; }
  void SetLastIdPlace(TRefPlace Value) { FLastIdPlace = Value; }
  // Location of the last identifier Exit, Halt, Break or Continue.
  TLoc CurrSpecialLoc() const { return FCurrSpecialLoc; }
  // An identifier of the statement is still to be resolved.
  bool AnySymbolToResolve() const { return FNumSymbolsToResolve > 0; }
  bool ReadNextToken() const { return FReadNextToken; }
  void SetReadNextToken(bool Value) { FReadNextToken = Value; }

  // Where the current token stands on its line.
  TTokenLineStatus CurrTokenLineStatus() const;
  // The statement buffer's previous line differs from its current line.
  bool IsFirstToken() const;
  // The next token's source line differs from the current line.
  bool IsLastToken() const;
  // Without a previous token: the next token's line differs from the
  // current one; otherwise both the previous and the next line differ.
  bool IsSingleToken() const;

  // --- What is being parsed ------------------------------------------------

  TMajorCodeType MajorCodeType() const { return FMajorCodeType; }
  void SetMajorCodeType(TMajorCodeType Value) { FMajorCodeType = Value; }
  // The scope given to new declarations.
  TElementFlags CurrScope() const override { return FCurrScope; }
  void SetCurrScope(TElementFlags Value) { FCurrScope = Value; }
  TProjectSection CurrSection() const { return FCurrSection; }
  void SetCurrSection(TProjectSection Value) { FCurrSection = Value; }
  TStatement TypeOfStatement() const { return FTypeOfStatement; }
  void SetTypeOfStatement(TStatement Value) { FTypeOfStatement = Value; }
  // The class or record type whose declaration is being parsed.
  TPascalType* CurrClassRecordType() const { return FCurrClassRecordType; }
  void SetCurrClassRecordType(TPascalType* Value) { FCurrClassRecordType = Value; }
  // The module index the code parser uses for qualified names.
  TModIndex CurrModuleIndex() const { return FCurrFoundModuleIndex; }
  void SetCurrModuleIndex(TModIndex Value) { FCurrFoundModuleIndex = Value; }
  TPascalParameter* CurrParam() const { return FCurrParam; }
  void SetCurrParam(TPascalParameter* Value) { FCurrParam = Value; }
  TPascalProperty* CurrProperty() const { return FCurrProperty; }
  void SetCurrProperty(TPascalProperty* Value) {
    FCurrProperty = Value;
    FCurrPropertyArgs = -1;
  }
  // The arguments the read accessor of CurrProperty takes (its index
  // parameters and the value of an index specifier); -1 when not counted.
  std::int32_t CurrPropertyArgs() const { return FCurrPropertyArgs; }
  void SetCurrPropertyArgs(std::int32_t Value) { FCurrPropertyArgs = Value; }
  // Elements declared in the interface part.
  const IDynPointerArray& InterfacedIds() const { return FInterfacedIds; }
  void SetInterfacedIds(IDynPointerArray Value) { FInterfacedIds = std::move(Value); }
  TModIndex MyModIndex() const { return FMyModIndex; }
  void SetMyModIndex(TModIndex Value) { FMyModIndex = Value; }
  // The module is one whose findings are reported.
  bool Reported() const { return FReported; }
  void SetReported(bool Value) { FReported = Value; }
  // No expressions are recorded (uses-clause parsing).
  bool SkipExpressions() const { return FSkipExpressions; }
  void SetSkipExpressions(bool Value) { FSkipExpressions = Value; }
  // Stays false: no operation of the engine sets it.
  bool ParsingDfm() const { return FParsingDfm; }
  void SetParsingDfm(bool Value) { FParsingDfm = Value; }
  // The code parser parses an attribute; the code parser keeps it set
  // while it does.
  bool InAttribute() const { return FInAttribute; }
  void SetInAttribute(bool Value) { FInAttribute = Value; }
  std::int32_t NumPendingWith() const { return FNumPendingWith; }
  void SetNumPendingWith(std::int32_t Value) { FNumPendingWith = Value; }
  std::int32_t NumPendingParens() const { return FNumPendingParens; }
  std::int32_t NumPendingBrackets() const { return FNumPendingBrackets; }
  // The decimal text of the anonymous type counter, which is then raised
  // by one.
  std::string GetNextTypeNumber();

  // --- Elements --------------------------------------------------------------

  TAbsBaseElement* LastFound() const { return FLastFound; }
  // A new value moves the old one to PrevLastFound.
  void SetLastFound(TAbsBaseElement* Value);
  TAbsBaseElement* PrevLastFound() const { return FPrevLastFound; }
  TAbsBaseElement* LastAssigned() const { return FLastAssigned; }
  // At "]" with an array as LastFound, the array is taken instead of Value.
  void SetLastAssigned(TAbsBaseElement* Value);
  bool LastFoundWasSelf() const { return FLastFoundWasSelf; }
  void SetLastFoundWasSelf(bool Value) { FLastFoundWasSelf = Value; }
  // Identifiers of the declaration being parsed, waiting for the recorder
  // (TAbsBaseElement pointers).
  TQuorList& PendingIds() { return FPendingIds; }
  const TQuorList& PendingIds() const { return FPendingIds; }
  // Empties PendingIds for the next declaration. Its slots stay: one
  // buffer serves every declaration of the parse, where Clear would give
  // it back and take a new one each time.
  void ClearPendingIds() { FPendingIds.SetCount(0); }
  // The expression recorder's last expression.
  TBaseExpression* LastExpression() const;

  TAbstractParser* Parser() const { return FParser; }
  TStatementBuf* StatBuf() const { return FStatBuf; }
  // The parser releases its statement buffer early (nil): from then on the
  // forwarded questions get the answers of an empty statement.
  void SetStatBuf(TStatementBuf* Value) { FStatBuf = Value; }
  TSymbolFinder* SymbolFinder() const { return FSymbolFinder; }
  void SetSymbolFinder(TSymbolFinder* Value) { FSymbolFinder = Value; }
  TExprRecorder& ExprRecorder() { return *FExprRecorder; }
  const TExprRecorder& ExprRecorder() const { return *FExprRecorder; }

  // --- Statements and identifiers ------------------------------------------

  // Starts a statement or declaration: counts statement code, resets the
  // per-statement state and the minor kinds of one statement.
  void NewStatement(TMajorCodeType AMajorCodeType);
  // In the local scope Obj becomes a pending local of the top subprogram
  // (and gets it as subprogram owner when it has none); in any other scope
  // it is entered into the symbol table.
  void RegisterSymbol(TAbsBaseElement* Obj);
  // Removes the top subprogram's local symbols from the symbol table.
  void PopLocals();
  // The parser's location of the current token.
  TLoc Location() const;

  // Implemented with the symbol lookup (identifier resolution hooks).
  void BeforeIdentifierResolved();
  void AfterIdentifierResolved(TAbsBaseElement* Obj);
  void CheckUnresolvedIdentifier(TWithStack* WithStack);
  bool UpdateWithStackNeeded(TAbsBaseElement* FoundObj, bool& Typecasted,
                             TAbsTypedElement*& TypecastType);
  void OverloadCallResolved(TAbsSubprog* OldSub, TAbsSubprog* NewSub);
  std::int32_t ExpectedNumCallParams();
  void StopTypecast();

  // --- Recording ----------------------------------------------------------

  // Starts a recording of Typ when the module is reported and expressions
  // are not skipped, or else when the scope is interfaced and a constant
  // declaration is being parsed (reported modules may use such constants).
  void StartRecording(TExprType Typ);
  void StopRecording();
  void StartSkipRecording();
  void StopSkipRecording();

  // --- Minor code kinds ----------------------------------------------------

  void PushMinorCodeType(TMinorCodeType Typ) { FMinorCodeTypeStack.PushMinorCodeType(Typ); }
  void PopMinorCodeType(TMinorCodeType Typ) { FMinorCodeTypeStack.PopMinorCodeType(Typ); }
  void PopAllMinorCodeType(TMinorCodeType Typ) { FMinorCodeTypeStack.PopAllMinorCodeType(Typ); }
  void RemoveMinorCodeType(TMinorCodeType Typ) { FMinorCodeTypeStack.RemoveMinorCodeType(Typ); }
  // Empties the stack, counting the kinds still on it (ModesLeft).
  void ClearMinorCodeTypeStack();
  bool InMinorCodeType(TMinorCodeType Typ) const { return FMinorCodeTypeStack.Exists(Typ); }
  bool InAnonymousCode() const { return InMinorCodeType(TMinorCodeType::mtInAnonymous); }
  // The last identifier of a condition is resolved once the word after the
  // condition (then, do, the ";" after until) has been read: it still
  // counts as lying in the condition.
  bool InIfCondition() const { return InCondition(TMinorCodeType::mtIfCondition); }
  bool InRepeatCondition() const { return InCondition(TMinorCodeType::mtRepeatCondition); }
  bool InWhileCondition() const { return InCondition(TMinorCodeType::mtWhileCondition); }
  const TMinorCodeTypeStack& MinorCodeTypeStack() const { return FMinorCodeTypeStack; }
  // In a unit's initialization / finalization section.
  bool InInitializationCode() const override;
  bool InFinalizationCode() const override;
  bool InCondition(TMinorCodeType Typ) const {
    return InMinorCodeType(Typ) ||
           (FNumSymbolsToResolve > 0 && FConditionOfPendingSymbol == Typ);
  }
  // Pops the condition Typ; a symbol still to be resolved keeps lying in it.
  void EndCondition(TMinorCodeType Typ);

  // --- Minor declaration kinds -------------------------------------------------

  // Also sets LastFound nil for dtPropRead and dtPropWrite.
  void PushMinorDeclType(TMinorDeclType Typ);
  void PopMinorDeclType(TMinorDeclType Typ) { FMinorDeclTypeStack.PopMinorDeclType(Typ); }
  void RemoveMinorDeclType(TMinorDeclType Typ) { FMinorDeclTypeStack.RemoveMinorDeclType(Typ); }
  bool InMinorDeclType(TMinorDeclType Typ) const { return FMinorDeclTypeStack.Exists(Typ); }
  // dtPropDeclaration, dtPropRead, dtPropWrite or dtPropStored.
  bool InPropertyDeclaration() const;
  bool InPropertyRead() const { return InMinorDeclType(TMinorDeclType::dtPropRead); }
  bool InPropertyWrite() const { return InMinorDeclType(TMinorDeclType::dtPropWrite); }
  const TMinorDeclTypeStack& MinorDeclTypeStack() const { return FMinorDeclTypeStack; }

  // The kinds still on the two minor stacks when they were emptied (by
  // Initiate and ClearMinorCodeTypeStack), over this context's life. Each
  // construct pops what it pushed, so on source without errors a kind left
  // there is a fault of the parser (see the table in ParserStacks.h).
  std::int32_t ModesLeft() const { return FModesLeft; }
  // Empties the two minor stacks without counting: for a search through
  // tokens whose constructs are not parsed (the uses clause search).
  void DropSkimmedModes() {
    FMinorCodeTypeStack.Clear();
    FMinorDeclTypeStack.Clear();
  }
  // Every bracket and parenthesis read so far was closed.
  bool BracketsBalanced() const { return FNumPendingBrackets == 0 && FNumPendingParens == 0; }
  // The kinds on the two minor stacks now.
  std::int32_t ModesOnStacks() const {
    return FMinorCodeTypeStack.Count() + FMinorDeclTypeStack.Count();
  }

  // --- Steering types ----------------------------------------------------------

  // The steering push: nothing for the predefined Boolean; a typed pointer
  // steers to its base type; puNone becomes puWithBlock while a with header
  // is parsed.
  void PushSteer(TPascalType* P, TPurpose Purpose);
  void PopSteer();
  void PopSteerToWith();
  void ClearSteerStack(bool KeepWithBlock) { FSteerStack.Clear(KeepWithBlock); }
  // Replaces the top item by (P, puNone) (pushes on an empty stack).
  void ChangeCurrSteerType(TPascalType* P);
  // The top type; nil when the stack is empty.
  TPascalType* CurrSteerType() const;
  // The top purpose (meant for a stack with items; puNone when empty).
  TPurpose CurrSteerTypePurpose() const { return FSteerStack.PeekPurpose(); }
  TPurpose PeekSteerPurpose() const;
  bool AnySteerType() const { return FSteerStack.AnyItems(); }
  TSteerTypeStack& SteerStack() { return FSteerStack; }
  const TSteerTypeStack& SteerStack() const { return FSteerStack; }

  // --- Typecasts --------------------------------------------------------------

  // Pushes the type of a typecast (a type or another typed element).
  void StartTypecast(TAbsBaseElement* Typ);
  // Pops the top typecast; nothing on an empty stack.
  void PopTypecast();
  void ClearTypecastStack();
  // The top typecast; nil when none.
  TAbsBaseElement* CurrTypecast() const;
  // The first entry from the bottom that is a type; nil when none.
  TPascalType* BottomTypecast() const;
  const IFixedPointerStack& TypecastStack() const { return FTypecastStack; }

  // --- Calls --------------------------------------------------------------------

  void PushCallStack(TAbsSubprog* Sub) { FCallStack.push_back(Sub); }
  // Pops; nothing on an empty stack (callers keep pushes and pops
  // balanced).
  void PopCallStack();
  // The innermost pending call; nil when none.
  TAbsSubprog* PeekCallStack() const { return FCallStack.empty() ? nullptr : FCallStack.back(); }
  void PushCallParamIndexStack(std::int32_t Index) { FCallParamIndexStack.push_back(Index); }
  void PopCallParamIndexStack();
  // Replaces the top; nothing when empty.
  void PokeCallParamIndexStack(std::int32_t Index);
  // The top; -1 when empty.
  std::int32_t PeekCallParamIndexStack() const {
    return FCallParamIndexStack.empty() ? -1 : FCallParamIndexStack.back();
  }
  std::int32_t NumPendingCalls() const { return static_cast<std::int32_t>(FCallStack.size()); }
  const std::vector<TAbsSubprog*>& CallStack() const { return FCallStack; }
  const std::vector<std::int32_t>& CallParamIndexStack() const { return FCallParamIndexStack; }

  // --- Subprograms ----------------------------------------------------------------

  // Bottom first; the entries are owned.
  std::vector<std::unique_ptr<TCurrentSubProg>>& SubProgsStack() { return FSubProgsStack; }
  const std::vector<std::unique_ptr<TCurrentSubProg>>& SubProgsStack() const {
    return FSubProgsStack;
  }
  // Pushes a new entry for Sub and answers it.
  TCurrentSubProg* PushSubProgEntry(TAbsSubprog* Sub);
  // Frees and pops the top entry; nothing when empty.
  void PopSubProgEntry();
  // The top entry / its subprogram; nil when empty.
  TCurrentSubProg* TopSubProgEntry() const;
  TAbsSubprog* CurrSubProg() const;
  // The bottom entry; nil when empty.
  TCurrentSubProg* GetBottomSubprogsStack() const;
  // Raise / lower (not below 0) the top subprogram's decision points;
  // nothing without one.
  void IncDP();
  void DecDP();

  // --- Structures -------------------------------------------------------------------

  // The top structure; nil when none.
  TStructure* CurrStructure() const;
  // A structure is appended to its parent block's structures (unless it is
  // a case label or the stack is empty) and pushed; nil pops the top.
  void SetCurrStructure(TStructure* Value);
  // Bottom first; the structures belong to the code structures.
  const std::vector<TStructure*>& StructureStack() const { return FStructureStack; }
  // Some structure on the stack is exactly an if or a case structure.
  bool InConditionalCode() const;
  // Some structure is exactly a for, repeat or while structure.
  bool InLoop() const;
  // The top structure is an if structure or a descendant with / without
  // its else block.
  bool InIfElse() const override;
  bool InIfMain() const override;

  // --- Forwarded to the statement buffer (all but MoveTo keep the current
  // token) ------------------------------------------------------------------------

  bool PossibleGenericsUse(std::int32_t& NumGenericParams, bool NextIsLeftChevron) const;
  std::int32_t GenericArgumentsEndAhead(std::int32_t NumAhead) const;
  bool HasDotAfterGenerics(std::int32_t& Idx) const;
  bool InAssignmentLeft() const;
  bool InAssignmentRight() const;
  void MoveTo(std::int32_t Idx);
  std::int32_t NumCallParams() const;
  // Kind and text of the token NumAhead after the current one (0 = the
  // next); toNone beyond the loaded statement.
  TToken PeekNextTokenNoFill(std::string& Symbol, std::int32_t NumAhead) const;
  TToken PeekNextTokenNoFill2(std::int32_t NumAhead) const;
  std::int32_t PeekNumGenericParams() const;
  // The kind of the next token (the buffer fills when needed).
  TToken NextToken() const;
  bool NextIsLeftPar() const { return NextToken() == TToken::toLeftPar; }
  // The next token's text is "external" (without regard to case).
  bool NextIsExternalSymbol() const;
  // The next token is an identifier spelled False or True.
  bool NextIsTrueFalse() const;

  // The current token is ":" (a label marking a statement).
  bool CurrentTokenIsColon() const override { return FCurrToken == TToken::toColon; }

  // --- Recording references ----------------------------------------------------

  // Where the parse stands, in the terms of the recording (RefRecording.h);
  // always true.
  bool RecordingFacts(TRecordingFacts& Facts) const override;

 private:
  // The token rules by token kind (step 3 of the CurrToken writer).
  void ApplyTokenRules();
  // A recording may start now (reported, or an interfaced constant).
  bool MayRecord() const;

  std::vector<TAbsSubprog*> FCallStack;
  std::vector<std::int32_t> FCallParamIndexStack;
  TPascalType* FCurrClassRecordType = nullptr;
  TLoc FCurrSpecialLoc = UndefinedLoc;
  TCodeKind FCurrKeyword = TCodeKind::sNone;
  TExpandedLine FCurrLine = 0;
  std::int32_t FCurrTokenEndCol = -1;
  TModIndex FCurrFoundModuleIndex = 0;
  TPascalParameter* FCurrParam = nullptr;
  TPascalProperty* FCurrProperty = nullptr;
  std::int32_t FCurrPropertyArgs = -1;
  TElementFlags FCurrScope = TElementFlags::efNone;
  TProjectSection FCurrSection = TProjectSection::psUnknown;
  std::int32_t FCurrStringKey = -1;
  std::string FCurrSymbol;
  TToken FCurrToken = TToken::toNone;
  std::string FCurrTokenString;
  // Where a recorded string token is put in quotes for the expression's
  // texts; kept, so that a long literal takes no buffer of its own.
  std::string FQuotedToken;
  // Whether SetCurrToken recorded the current token's text, and the
  // manager's AddedGeneration right after it.
  bool FTokenTextRecorded = false;
  std::uint32_t FTokenTextGeneration = 0;
  std::unique_ptr<TExprRecorder> FExprRecorder;
  IDynPointerArray FInterfacedIds;
  TAbsBaseElement* FLastAssigned = nullptr;
  TAbsBaseElement* FLastFound = nullptr;
  bool FLastFoundWasSelf = false;
  TLoc FLastIdLoc = UndefinedLoc;
  TRefPlace FLastIdPlace = 0;
  TMajorCodeType FMajorCodeType = TMajorCodeType::ctUnknown;
  TMinorCodeTypeStack FMinorCodeTypeStack;
  TMinorDeclTypeStack FMinorDeclTypeStack;
  std::int32_t FModesLeft = 0;
  TModIndex FMyModIndex = 0;
  std::int32_t FNextTypeNumber = 0;
  std::int32_t FNumPendingWith = 0;
  std::int32_t FNumSymbolsToResolve = 0;
  // The condition that ended after the symbol still to be resolved.
  TMinorCodeType FConditionOfPendingSymbol = TMinorCodeType::mtUnknown;
  std::int32_t FNumPendingBrackets = 0;
  std::int32_t FNumPendingParens = 0;
  TAbstractParser* FParser;
  bool FParsingDfm = false;
  bool FInAttribute = false;
  TQuorList FPendingIds{4};
  TCodeKind FPrevKeyword = TCodeKind::sNone;
  TAbsBaseElement* FPrevLastFound = nullptr;
  TToken FPrevToken = TToken::toNone;
  TToken FPrev2Token = TToken::toNone;
  bool FReadNextToken = false;
  bool FReported = false;
  bool FSkipExpressions = false;
  TStatementBuf* FStatBuf;
  TSteerTypeStack FSteerStack;
  std::vector<TStructure*> FStructureStack;
  // How many structures on the stack are loops, and ifs or cases: a case
  // keeps each of its labels on the stack until it closes, so the stack
  // grows with the labels and is not walked for these questions.
  std::int32_t FLoopsOnStack = 0;
  std::int32_t FConditionalsOnStack = 0;
  std::vector<std::unique_ptr<TCurrentSubProg>> FSubProgsStack;
  TSymbolFinder* FSymbolFinder = nullptr;
  IFixedPointerStack FTypecastStack;
  // Typecasts refused because the fixed stack was full; popped first, so
  // pushes and pops stay balanced.
  std::int32_t FTypecastOverflow = 0;
  TStatement FTypeOfStatement = TStatement::tsUnknown;
};

// Keeps the recorder from recording for the lifetime of the guard: starts
// skipping (stopping a recording in progress) and stops skipping when the
// guard ends, also when an exception leaves the guarded code.
class TSkipRecordingGuard {
 public:
  explicit TSkipRecordingGuard(TParserContext& Context) : FContext(Context) {
    FContext.StartSkipRecording();
  }
  ~TSkipRecordingGuard() { FContext.StopSkipRecording(); }
  TSkipRecordingGuard(const TSkipRecordingGuard&) = delete;
  TSkipRecordingGuard& operator=(const TSkipRecordingGuard&) = delete;

 private:
  TParserContext& FContext;
};

}  // namespace korvane
