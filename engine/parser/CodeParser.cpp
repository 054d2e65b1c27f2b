/*
 * Drives the parse of one module and wires together the helpers it needs: the reference
 * registrator, the symbol finder and the object handler, which share one parser context. The
 * source module calls it in steps: ParseForUses fills the uses lists, ParseInterface binds them to
 * modules and loads their symbols, and ParseImplementation does the rest. In the main loop
 * ParseSectionKeyword sends each reserved word to the parser of its section. Begin, initialization
 * and finalization blocks are treated as subprograms on the context's stack, so their statements
 * have an owner like those of a routine. A small table of counters, one per nesting level, keeps
 * the number of code paths.
 */
#include "engine/parser/CodeParser.h"

#include "engine/core/Utf16.h"
#include "engine/parser/ObjectHandler.h"
#include "engine/parser/OverloadedCalls.h"
#include "engine/parser/ParserContext.h"
#include "engine/parser/ParserStacks.h"
#include "engine/parser/RefRegistrator.h"
#include "engine/parser/SymbolFinder.h"
#include "engine/source/NamespaceHandler.h"
#include "engine/source/SourceModule.h"
#include "engine/symbols/IdList.h"
#include "engine/symbols/Module.h"
#include "engine/symbols/ObjectPools.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/SymbolRun.h"

namespace korvane {

namespace {

using SE = TSyntaxError;

// D8NET and every compiler from D2005NET on (class operators, record
// methods).
TCompilerVersionSet OperatorCompilers() {
  TCompilerVersionSet S;
  S.Include(TCompilerVersion::D8NET);
  for (int C = static_cast<int>(TCompilerVersion::D2005NET); C < CompilerVersionCount; ++C)
    S.Include(static_cast<TCompilerVersion>(C));
  return S;
}

// A merge in PopCodePathLevel happens only while both counters are below this, so its result is at
// most 65534 + 65534 * 65534, about 4.29e9, which 64 bits hold easily.
constexpr std::int64_t CodePathLimit = 0xFFFF;

}  // namespace

// --- Creation -------------------------------------------------------------------

TCodeParser::TCodeParser(TSourceModule* ASrcMod, std::string_view AModuleName,
                         TSourceCodeRefs* ModuleSourceRefs, IAutoStringList AUsesIntf,
                         IAutoStringList AUsesImpl, IAutoStringList AUsesIntfLines,
                         IAutoStringList AUsesImplLines, IAutoStringList AUsesIntfNamespaces,
                         IAutoStringList AUsesImplNamespaces, TDynPointerArray* AStatusUsesIntf,
                         TDynPointerArray* AStatusUsesImpl, IDynPointerArray InterfacedIds,
                         const TCodeStructures* Structures)
    : TBaseCodeParser(AModuleName, std::move(AUsesIntf), std::move(AUsesImpl),
                      std::move(AUsesIntfLines), std::move(AUsesImplLines),
                      std::move(AUsesIntfNamespaces), std::move(AUsesImplNamespaces),
                      AStatusUsesIntf, AStatusUsesImpl),
      FSrcMod(ASrcMod),
      FModuleSourceRefs(ModuleSourceRefs),
      FInterfacedIds(std::move(InterfacedIds)) {
  FPendingExit = UndefinedLoc;
  FPendingRaise = UndefinedLoc;
  // Structures that the caller has already initialized are used as they are. Otherwise a set is
  // initialized here, and FOwnsStructures makes the destructor finalize that set and no other.
  if (Structures != nullptr && Structures->Initialized()) {
    FStructures = *Structures;
  } else {
    FStructures.Initialize();
    FOwnsStructures = true;
  }
  if (FInterfacedIds == nullptr) FInterfacedIds = TDynPointerArray::Create(1024, 1024);

  FPostponedTypes = TAutoList::Create();
  FUnknownTypeRef = TStringLocArray::Create(true);
  FUnresolvedOverloadParams = TDynPointerArray::Create(8, 8);
  FWithStack = std::make_unique<TWithStack>();
  FOverloadCalls = std::make_unique<TOverloadCallsStack>();
  FCurrGenericTypeParams = TAutoStringList::Create();
  FMethodResolutions = TAutoStringList::Create();
  FPendingTry = std::make_shared<TFixedPointerStack>();

  // The registrator is given the overload stack and the structures, so both must exist by now. The
  // symbol finder and the object handler are given the registrator in turn, which fixes the order
  // of the steps that follow.
  FRefRegistrator = std::make_unique<TRefRegistrator>(
      FContext.get(), FModuleSourceRefs, FOverloadCalls.get(), FModIndex, FReported, &FStructures,
      FUsesImpl, FUsesIntf, FStatusUsesImpl, FStatusUsesIntf);

  FSymbolIsAssigned = false;
  FOwnedSymbolFinder =
      std::make_unique<TSymbolFinder>(*FContext, FRefRegistrator.get(), FStructures);
  FSymbolFinder = FOwnedSymbolFinder.get();
  FContext->SetInterfacedIds(FInterfacedIds);
  FContext->SetSymbolFinder(FSymbolFinder);
  FContext->SetMyModIndex(FModIndex);

  FObjectHandler = std::make_unique<TObjectHandler>(FContext.get(), FRefRegistrator.get(), FSrcMod,
                                                    FSymbolFinder);
}

TCodeParser::TCodeParser(const TCodeParserArgs& Args)
    : TCodeParser(Args.SrcMod, Args.ModuleName, Args.ModuleSourceRefs, Args.UsesIntf, Args.UsesImpl,
                  Args.UsesIntfLines, Args.UsesImplLines, Args.UsesIntfNamespaces,
                  Args.UsesImplNamespaces, Args.StatusUsesIntf, Args.StatusUsesImpl,
                  Args.InterfacedIds, Args.Structures) {}

// Takes the helpers down in roughly the reverse order of their creation: the object handler goes
// before the finder and the registrator it was given, and the registrator before the overload
// stack.
TCodeParser::~TCodeParser() {
  FObjectHandler.reset();
  if (FOverloadCalls != nullptr) FOverloadCalls->Clear();
  // The context holds a plain pointer to the finder, so it is cleared before the finder is
  // destroyed.
  FContext->SetSymbolFinder(nullptr);
  FSymbolFinder = nullptr;
  FOwnedSymbolFinder.reset();
  FRefRegistrator.reset();
  FOverloadCalls.reset();
  FWithStack.reset();
  if (FOwnsStructures) FStructures.Finalize();
}

std::unique_ptr<ICodeParser> TCodeParser::Create(const TCodeParserArgs& Args) {
  return std::make_unique<TCodeParser>(Args);
}

void TCodeParser::RegisterFactory() { SetCodeParserFactory(&TCodeParser::Create); }

// --- What the source module calls -------------------------------------------------

void TCodeParser::ParseForUses(std::istream& ASource, bool Intf, bool IsDPR, bool IsDPK) {
  // The module has its index by now (it is listed after its parser is
  // made), so that an error in a uses clause names the module's own file.
  if (FSrcMod != nullptr && FSrcMod->ModuleIndex() >= 0) {
    // The parser, the registrator and the context each keep the module index, so a change has to
    // reach all three.
    FModIndex = FSrcMod->ModuleIndex();
    FRefRegistrator->SetModIndex(FModIndex);
    FContext->SetMyModIndex(FModIndex);
  }
  TBaseCodeParser::ParseForUses(&ASource, Intf, IsDPR, IsDPK);
  CompactBetweenSteps();
}

void TCodeParser::ParseInterface(std::istream& ASource, TModIndex AModIndex, bool IsDPR,
                                 bool IsDPK) {
  // The pointer argument selects the other overload, which does the parsing; this one adds the
  // compaction of the symbol table.
  ParseInterface(static_cast<std::istream*>(&ASource), AModIndex, IsDPR, IsDPK);
  CompactBetweenSteps();
}

void TCodeParser::ParseImplementation(std::istream& ASource) {
  // The last step: the parser goes with it (the form file, if any, is
  // parsed at once), so the table is not compacted for nothing.
  TBaseCodeParser::ParseImplementation(&ASource);
}

void TCodeParser::CompactBetweenSteps() {
  // The module may now wait for the units it uses, however long a chain
  // they make: its symbol table keeps only what differs from the
  // predefined symbols until the next step looks a symbol up.
  if (FSymbolFinder != nullptr) FSymbolFinder->SymbolTable().Compact();
}

void TCodeParser::ParseInterface(std::istream* ASource, TModIndex AModIndex, bool IsDPR,
                                 bool IsDPK) {
  TParserContext& C = *FContext;
  C.Initiate();
  C.SetCurrSection(TProjectSection::psInterface);

  // The names must be bound to module indexes before AddSymbolsFromUsesList walks the same list
  // below, since an entry's object is -1 until then.
  ResolveUsesIntf();
  FModIndex = AModIndex;
  FRefRegistrator->SetModIndex(AModIndex);
  FSymbolFinder->SetModIndex(AModIndex);
  C.SetMyModIndex(AModIndex);
  FSymbolFinder->AddSymbolsFromUsesList(FUsesIntf);

  FSource = ASource;
  SetSource(ASource);
  ReadNext();

  TCodeKind First = C.CurrToken() == TToken::toSymbol ? C.CurrKeyword() : TCodeKind::sNone;
  // package is a directive word, not a reserved one.
  if (First == TCodeKind::sNone && C.CurrToken() == TToken::toSymbol &&
      SameTextAscii(C.CurrTokenString(), "package"))
    First = TCodeKind::sPackage;
  // With no header word there will be no call of ParseProgramHeader or ParseLibraryHeader, so the
  // flag, scope, section and module element they would bring are set up here.
  if (IsDPR && First != TCodeKind::sLibrary && First != TCodeKind::sProgram) {
    // A program without a program line is named after its module.
    FIsProgram = true;
    C.SetCurrScope(TElementFlags::efModuleGlobal_Scope);
    C.SetCurrSection(TProjectSection::psMainModule);
    AddModuleElement(FModuleName, TElementFlags::efProgram_Module);
  } else if (IsDPK && First == TCodeKind::sPackage) {
    // ParseSectionKeyword has no case for package, so a package file gets its module setup here
    // instead of in the dispatcher.
    FIsPackage = true;
    C.SetCurrScope(TElementFlags::efModuleGlobal_Scope);
    C.SetCurrSection(TProjectSection::psMainModule);
    AddModuleElement(FModuleName, TElementFlags::efPackage_Module);
  } else if (!IsDPR && First != TCodeKind::sLibrary && First != TCodeKind::sPackage &&
             First != TCodeKind::sProgram && First != TCodeKind::sUnit) {
    // Also reached by a package file that starts with none of the accepted header words, because
    // the branch above takes it only when package comes first.
    RaiseSyntaxError(SE::seModuleWordMissing);
  }

  ParseMainLoop(true);
  if (FIsProgram || FIsPackage || FIsLibrary) PopSubProg(true);
}

void TCodeParser::SetReported(bool Value) {
  FReported = Value;
  // The statement buffer may not exist yet when the module learns that it is reported, hence the
  // null test.
  if (Value && FStatementBuf != nullptr) {
    FStatementBuf->SetReported(true);
    FStatementBuf->SetSrcMod(static_cast<ISourceModuleLink*>(FSrcMod));
  }
  FContext->SetReported(Value);
  // The registrator records inconsistent letter case only for reported
  // modules; it was made before the module knew whether it is reported.
  FRefRegistrator->SetReported(Value);
}

void TCodeParser::RecordSubCodeEnd(TAbsSubprog* Sub, TExpandedLine Line) {
  // The counterpart of AddSubCode in StartModuleBlock: that call opens the code range, this one
  // gives it its end line when the subprogram is popped.
  if (FSrcMod != nullptr) FSrcMod->SetSubCodeEnd(Sub, Line);
}

// --- Section dispatch ---------------------------------------------------------------

void TCodeParser::ParseSectionKeyword() {
  TParserContext& C = *FContext;
  switch (C.CurrKeyword()) {
    case TCodeKind::sBegin:
      ParseBeginBlock();
      break;
    case TCodeKind::sEnd:
      break;
    case TCodeKind::sConst:
    case TCodeKind::sResourceString:
      ParseConstSection(nullptr);
      break;
    case TCodeKind::sType:
      ParseTypeSection(nullptr);
      break;
    case TCodeKind::sVar:
      // Inside a routine the variables are local. With an empty stack the scope last set by
      // interface, implementation or the module header stays in force.
      if (!C.SubProgsStack().empty()) C.SetCurrScope(TElementFlags::efLocal_Scope);
      ParseVarSection();
      break;
    case TCodeKind::sThreadVar:
      // Thread variables exist only at module level, so a non-empty subprogram stack is a syntax
      // error.
      if (!C.SubProgsStack().empty()) RaiseSyntaxError(SE::seThreadVarInRoutine);
      ParseVarSection();
      C.PopMinorDeclType(TMinorDeclType::dtThreadVarDeclaration);
      break;
    case TCodeKind::sExports:
      ParseExportsClause();
      break;
    case TCodeKind::sLabel:
      ParseLabelSection();
      break;
    case TCodeKind::sLibrary:
      FIsLibrary = true;
      C.SetCurrScope(TElementFlags::efModuleGlobal_Scope);
      C.SetCurrSection(TProjectSection::psMainModule);
      ParseLibraryHeader();
      break;
    case TCodeKind::sProgram:
      FIsProgram = true;
      C.SetCurrScope(TElementFlags::efModuleGlobal_Scope);
      C.SetCurrSection(TProjectSection::psMainModule);
      ParseProgramHeader();
      break;
    case TCodeKind::sUnit:
      ParseUnitHeader();
      break;
    case TCodeKind::sConstructor:
      ParseSubprogram(TPascalIdKind::ikConstructor, false);
      break;
    case TCodeKind::sDestructor:
      ParseSubprogram(TPascalIdKind::ikDestructor, false);
      break;
    case TCodeKind::sFunction:
    case TCodeKind::sProcedure: {
      const bool IsFunc = C.CurrKeyword() == TCodeKind::sFunction;
      const TPascalIdKind Kind = IsFunc ? TPascalIdKind::ikFunc : TPascalIdKind::ikProc;
      // The interface part holds headings without bodies. Once the word implementation has changed
      // the section, the same keywords lead to ParseSubprogram.
      if (C.CurrSection() == TProjectSection::psInterface)
        ParseInterfaceRoutine(Kind);
      else
        ParseSubprogram(Kind, false);
      break;
    }
    case TCodeKind::sInitialization:
      ParseInitializationBlock();
      break;
    case TCodeKind::sFinalization:
      ParseFinalizationBlock();
      break;
    case TCodeKind::sInterface: {
      C.SetCurrScope(TElementFlags::efInterfaced_Scope);
      TToken Next;
      const std::string& Text = FStatementBuf->PeekNext(Next);
      // The word is peeked at, not read, so the main loop still meets implementation itself and
      // can stop there.
      if (Next == TToken::toSymbol && SameTextAscii(Text, "implementation") && FSrcMod != nullptr)
        FSrcMod->SetEmptyInterface(true);
      break;
    }
    case TCodeKind::sImplementation:
      C.SetCurrScope(TElementFlags::efModuleGlobal_Scope);
      C.SetCurrSection(TProjectSection::psImplementation);
      break;
    case TCodeKind::sClass: {
      TToken Next;
      const std::string& Text = FStatementBuf->PeekNext(Next);
      // The word operator is compared as text because it is not a reserved word with a case here.
      // For "class function" nothing is consumed, and the loop dispatches function next.
      if (Next == TToken::toSymbol && SameTextAscii(Text, "operator")) {
        RequireCompilerIn(OperatorCompilers());
        // Makes operator the current token, as the other routine keywords are when ParseSubprogram
        // is called.
        ReadNext();
        ParseSubprogram(TPascalIdKind::ikOperator, false);
      }
      // Any other class is left to the keyword that follows it.
      break;
    }
    default:
      break;
  }
}

// --- Module blocks ------------------------------------------------------------------

void TCodeParser::StartModuleBlock(TElementFlags BlockType) {
  const TLoc Loc = Location();
  TModuleBlock* Block = NewModuleBlock(Loc, BlockType);
  // The run's identifier lists are optional; without them the block is still created and pushed.
  if (TIdentifierLists* Ids = RunAllIds(); Ids != nullptr && Ids->ModuleBlocksList != nullptr)
    Ids->ModuleBlocksList->AddId(Block);
  Block->SetCodeBeginsLoc(Loc);
  // The code range is opened before the push, so that the matching PopSubProg finds an entry to
  // give its end line to.
  if (FSrcMod != nullptr) FSrcMod->AddSubCode(Block, Loc.Line);
  PushSubProg(Block, false);
}

void TCodeParser::ParseStatementsUntilEnd() {
  TLoc EndLoc;
  // ParseStatement does all the work and returns false when no further statement follows; the end
  // location it delivers is not needed here.
  while (ParseStatement(EndLoc)) {
  }
}

void TCodeParser::ParseBeginBlock() {
  TParserContext& C = *FContext;
  // In a unit or library, begin opens the initialization code. In a program it is the main block
  // as long as the section is still psMainModule.
  TElementFlags Kind = TElementFlags::efInit_Block;
  if (FIsProgram) {
    if (C.CurrSection() == TProjectSection::psMainModule) {
      Kind = TElementFlags::efMain_Block;
    } else {
      C.ClearMinorCodeTypeStack();
      C.PushMinorCodeType(TMinorCodeType::mtInitialization);
    }
  } else {
    C.SetCurrSection(TProjectSection::psInitialization);
    // Marks left from earlier code are dropped first, so that the initialization mark is the only
    // one when the block's statements start.
    C.ClearMinorCodeTypeStack();
    C.PushMinorCodeType(TMinorCodeType::mtInitialization);
  }
  StartModuleBlock(Kind);

  TToken Next;
  TCodeKind NextKeyword;
  FStatementBuf->PeekNextKeywordToken(Next, NextKeyword);
  // For "begin end" there are no statements to parse, and a reported module notes the place as an
  // empty block. A library goes through the statement loop even then.
  if (NextKeyword != TCodeKind::sEnd || FIsLibrary) {
    ParseStatementsUntilEnd();
  } else if (FReported) {
    FStructures.EmptyBlocks->AddLocation(Location());
  }
  C.PopMinorCodeType(TMinorCodeType::mtInitialization);
  PopSubProg(true);
}

void TCodeParser::ParseInitializationBlock() {
  TParserContext& C = *FContext;
  C.SetCurrSection(TProjectSection::psInitialization);
  C.ClearMinorCodeTypeStack();
  C.PushMinorCodeType(TMinorCodeType::mtInitialization);
  // This block is not popped at the end of the method: it stays the current subprogram until
  // ParseFinalizationBlock or a later step closes it.
  StartModuleBlock(TElementFlags::efInit_Block);
  ParseStatementsUntilEnd();
  C.PopMinorCodeType(TMinorCodeType::mtInitialization);
}

void TCodeParser::ParseFinalizationBlock() {
  TParserContext& C = *FContext;
  // Closes the initialization block, which ParseInitializationBlock leaves on the stack. Without
  // this the finalization block would be nested inside it.
  PopSubProg(true);
  C.SetCurrSection(TProjectSection::psFinalization);
  C.ClearMinorCodeTypeStack();
  C.PushMinorCodeType(TMinorCodeType::mtFinalization);
  StartModuleBlock(TElementFlags::efFinal_Block);
  ParseStatementsUntilEnd();
  C.PopMinorCodeType(TMinorCodeType::mtFinalization);
}

// --- Module headers -------------------------------------------------------------------

TModule* TCodeParser::AddModuleElement(std::string_view Name, TElementFlags ModuleType) {
  // The element gets the location of the current token, so the header parsers call this before
  // reading past the name. For a program without a header line that is the file's first token.
  return FObjectHandler->AddModule(Name, Location(), ModuleType);
}

void TCodeParser::ParseLibraryHeader() {
  std::string Name;
  ReadDottedName(Name);
  // A dotted name such as A.B is accepted from D7 on; for older compilers the error comes before
  // any module element is made.
  if (TNamespaceHandler::IsQualifiedName(Name) && ParsingCompiler() < TCompilerVersion::D7)
    RaiseSyntaxError(SE::seDottedLibraryNameTooOld);
  AddModuleElement(Name, TElementFlags::efLibrary_Module);
  ExpectSemicolon();
}

void TCodeParser::ParseProgramHeader() {
  TParserContext& C = *FContext;
  std::string Name;
  ReadDottedName(Name);
  if (TNamespaceHandler::IsQualifiedName(Name) && ParsingCompiler() < TCompilerVersion::D7)
    RaiseSyntaxError(SE::seDottedProgramNameTooOld);
  AddModuleElement(Name, TElementFlags::efProgram_Module);
  ReadNext();
  if (C.CurrToken() == TToken::toLeftPar) {
    // The program's parameter list (Input, Output) is read over.
    std::int32_t Depth = 1;
    // Depth counts the open parentheses: "(Input, Output)" goes from 1 to 0 at its end, and
    // "(A(B))" runs 1, 2, 1, 0. The end-of-file test inside is what stops the loop when a
    // parenthesis is never closed.
    while (Depth > 0) {
      ReadNext();
      if (C.CurrToken() == TToken::toEndOfFile) RaiseSyntaxError(SE::seProgramParamsEndOfFile);
      if (C.CurrToken() == TToken::toLeftPar) ++Depth;
      if (C.CurrToken() == TToken::toRightPar) --Depth;
    }
    // Steps over the closing parenthesis, so that the semicolon test below sees the same position
    // with or without a parameter list.
    ReadNext();
  }
  if (C.CurrToken() == TToken::toSemicolon) return;
  // The end of the file is told apart from a wrong token so that each has its own error code.
  if (C.CurrToken() == TToken::toEndOfFile) RaiseSyntaxError(SE::seProgramHeaderEndOfFile);
  RaiseSyntaxError(SE::seProgramHeaderToken);
}

void TCodeParser::ParseUnitHeader() {
  TParserContext& C = *FContext;
  std::string Name;
  ReadDottedName(Name);
  if (TNamespaceHandler::IsQualifiedName(Name) && ParsingCompiler() < TCompilerVersion::D7)
    RaiseSyntaxError(SE::seDottedUnitNameTooOld);
  // The element is kept because hint directives after the name, as in "unit A platform;", apply to
  // the module.
  TModule* Module = AddModuleElement(Name, TElementFlags::efUnit_Module);
  // ParseHintDirectives starts from the current token, so the name has to be passed first.
  // Whatever it does not take must then be the semicolon.
  ReadNext();
  ParseHintDirectives(Module);
  if (C.CurrToken() != TToken::toSemicolon) RaiseSyntaxError(SE::seUnitHeaderSemicolonMissing);
}

// --- Code-path counters -----------------------------------------------------------------

void TCodeParser::PushCodePathLevel() {
  // Deeper nesting than the table holds is counted but not followed, so
  // the table stays intact and the pops stay balanced.
  if (FCurrLevelCP + 1 >= CodePathLevels) {
    // Three levels too many need three pops before the table is touched again.
    ++FCodePathOverflow;
    return;
  }
  ++FCurrLevelCP;
  // A new level starts with one path, the straight way through.
  NumCP(FCurrLevelCP) = 1;
}

void TCodeParser::PopCodePathLevel(bool Additive) {
  // The levels that were only counted are the innermost ones, so they are popped first and leave
  // the table unchanged.
  if (FCodePathOverflow > 0) {
    --FCodePathOverflow;
    return;
  }
  // The outermost level has nothing to be merged into and is kept.
  if (FCurrLevelCP == 0) return;
  const std::size_t Inner = FCurrLevelCP;
  --FCurrLevelCP;
  const std::int64_t In = NumCP(Inner);
  std::int64_t& Outer = NumCP(FCurrLevelCP);
  // With 2 paths outside and 3 inside, the additive merge gives 2 + 3 = 5 and the other 2 + 2 * 3
  // = 8. Once either counter has reached the limit, the outer one keeps its value and the inner
  // one is dropped.
  if (Outer < CodePathLimit && In < CodePathLimit)
    Outer = Additive ? Outer + In : Outer + Outer * In;
  NumCP(Inner) = 0;
}

void TCodeParser::DecCodePaths() {
  // In an overflowed level the current counter belongs to an outer level, which must not lose a
  // path for it.
  if (FCodePathOverflow > 0) return;
  std::int64_t& N = NumCP(FCurrLevelCP);
  // The counter never goes below zero. A fresh level taken from 1 to 0 leaves the outer count
  // unchanged in both kinds of merge, while one left at 1 adds one path or doubles the count.
  if (N != 0) --N;
}

}  // namespace korvane
