/*
 * Finds the units a module uses and walks its implementation part. ParseForUses skims the tokens
 * up to one uses or contains clause and lets ParseUsesItem store each name; ParseImplementation
 * later resolves the implementation names and runs ParseMainLoop. Both start by initiating the
 * shared TParserContext, which holds the current token, section, scope and the stack of open
 * subprograms. Names, lines, namespaces and status sit in parallel lists, one set per section, and
 * carry the module index -1 until ResolveUses finds the module. PushSubProg, ChangeSubProg and
 * PopSubProg keep that stack in step with the local symbols and the scope.
 */
#include "engine/parser/BaseCodeParser.h"

#include "engine/core/Exceptions.h"
#include "engine/core/Utf16.h"
#include "engine/parser/ParserContext.h"
#include "engine/parser/ParserRun.h"
#include "engine/parser/ParserStacks.h"
#include "engine/parser/SymbolFinder.h"
#include "engine/source/NamespaceHandler.h"
#include "engine/source/SourceModuleList.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/Variables.h"

namespace korvane {

namespace {

using SE = TSyntaxError;

// For these compilers an asm block met before the uses clause is an error; for the others it just
// ends the search.
bool IsDotNetCompiler(TCompilerVersion C) {
  return C == TCompilerVersion::D8NET || C == TCompilerVersion::D2005NET ||
         C == TCompilerVersion::D2006NET || C == TCompilerVersion::D2007NET;
}

// Stores a small number in a pointer slot: 1 for an entry of a contains clause, 0 for a uses entry
// or the implicit System. The result is no address and must not be dereferenced.
void* StatusValue(std::intptr_t V) { return reinterpret_cast<void*>(V); }

}  // namespace

// Results are appended to the lists and arrays handed in, so the caller sees them. The two status
// arrays come as plain pointers that are not freed here and must outlive the parser.
TBaseCodeParser::TBaseCodeParser(std::string_view AModuleName, IAutoStringList AUsesIntf,
                                 IAutoStringList AUsesImpl, IAutoStringList AUsesIntfLines,
                                 IAutoStringList AUsesImplLines,
                                 IAutoStringList AUsesIntfNamespaces,
                                 IAutoStringList AUsesImplNamespaces,
                                 TDynPointerArray* AStatusUsesIntf,
                                 TDynPointerArray* AStatusUsesImpl)
    : FUsesIntf(std::move(AUsesIntf)),
      FUsesImpl(std::move(AUsesImpl)),
      FUsesIntfLines(std::move(AUsesIntfLines)),
      FUsesImplLines(std::move(AUsesImplLines)),
      FUsesIntfNamespaces(std::move(AUsesIntfNamespaces)),
      FUsesImplNamespaces(std::move(AUsesImplNamespaces)),
      FStatusUsesIntf(AStatusUsesIntf),
      FStatusUsesImpl(AStatusUsesImpl),
      FOverloaded(std::make_unique<TOverloadList>()),
      FUnknownPointerTypes(TAutoStringList::Create(TDuplicates::dupAccept, false)) {
  FModuleName = std::string(AModuleName);
  // A parser made on its own (tests, tools) keeps its lists here.
  if (FUsesIntf == nullptr) FUsesIntf = TAutoStringList::Create();
  if (FUsesImpl == nullptr) FUsesImpl = TAutoStringList::Create();
  if (FUsesIntfLines == nullptr) FUsesIntfLines = TAutoStringList::Create();
  if (FUsesImplLines == nullptr) FUsesImplLines = TAutoStringList::Create();
  if (FUsesIntfNamespaces == nullptr) FUsesIntfNamespaces = TAutoStringList::Create();
  if (FUsesImplNamespaces == nullptr) FUsesImplNamespaces = TAutoStringList::Create();
  // The code works through FStatusUsesIntf alone; FOwnStatusUsesIntf only keeps the fallback array
  // alive and stays empty when the caller passed one.
  if (FStatusUsesIntf == nullptr) {
    FOwnStatusUsesIntf = std::make_unique<TDynPointerArray>(64, 64);
    FStatusUsesIntf = FOwnStatusUsesIntf.get();
  }
  if (FStatusUsesImpl == nullptr) {
    FOwnStatusUsesImpl = std::make_unique<TDynPointerArray>(64, 64);
    FStatusUsesImpl = FOwnStatusUsesImpl.get();
  }
}

TBaseCodeParser::~TBaseCodeParser() = default;

// Either the token at the implementation part becomes current or an exception leaves the method,
// so callers go on without a test. A statement buffer that is not there counts as a failure too.
void TBaseCodeParser::GotoImplementation() {
  if (FStatementBuf != nullptr && FStatementBuf->GotoImplementation()) {
    ReadCurrent();
    return;
  }
  throw EOwnHandledError("Implementation expected in " + FModuleName);
}

// Intf chooses which of the two clauses to collect; a unit that needs both takes two calls. At
// most one clause is read per call.
void TBaseCodeParser::ParseForUses(std::istream* ASource, bool Intf, bool IsDPR, bool IsDPK) {
  if (!Intf && (IsDPR || IsDPK)) RaiseSyntaxError(SE::seUsesImplementationOfProgram);
  TParserContext& C = *FContext;
  C.Initiate();
  C.SetSkipExpressions(true);
  // ParseUsesItem looks at this section to decide which set of lists receives a name.
  C.SetCurrSection(Intf ? TProjectSection::psInterface : TProjectSection::psImplementation);

  FSource = ASource;
  SetSource(ASource);
  ReadNext();

  // A project or package file that holds no word, or zero bytes (UTF-16
  // without a byte-order mark), is no text a compiler could read.
  const bool Unreadable = (IsDPR || IsDPK) && (C.CurrToken() != TToken::toSymbol ||
                                               FTokenizer->ReadTextHasZeroByte());
  if (Unreadable) RaiseSyntaxError(SE::seNotAModuleFile);
  if (IsDPK) {
    if (!SameTextAscii(C.CurrTokenString(), "package")) RaiseSyntaxError(SE::sePackageWordMissing);
    // Set from the text of the word, because the block below sets the flag only when the word also
    // has the keyword kind sPackage.
    FIsPackage = true;
  } else if (!IsDPR) {
    // Other files must open with unit, program or library. A project file may start with any word,
    // since its program heading is optional; without a heading the block below is skipped and no
    // name is read.
    const TCodeKind K = C.CurrKeyword();
    if (K != TCodeKind::sUnit && K != TCodeKind::sProgram && K != TCodeKind::sLibrary)
      RaiseSyntaxError(SE::seNotAModuleFile);
  }

  const TCodeKind K = C.CurrKeyword();
  if (K == TCodeKind::sLibrary || K == TCodeKind::sPackage || K == TCodeKind::sProgram ||
      K == TCodeKind::sUnit) {
    FIsProgram = K == TCodeKind::sProgram;
    FIsLibrary = K == TCodeKind::sLibrary;
    FIsPackage = K == TCodeKind::sPackage;
    std::string Name;
    ReadDottedName(Name);
    const bool Qualified = TNamespaceHandler::IsQualifiedName(Name);
    if (Qualified) RequireCompiler(TCompilerVersion::D7);
    // A unit without a dotted name has no namespace of its own: it does not
    // inherit the one of the unit parsed before it.
    if (TNamespaceHandler* NS = K == TCodeKind::sUnit ? RunNamespaceHandler() : nullptr)
      NS->SetCurrentUnitDefaultNamespace(
          Qualified ? TNamespaceHandler::ExtractUnitNamespace(Name) : std::string());
  }

  if (!Intf) {
    GotoImplementation();
  } else {
    // The implicit System comes first.
    FUsesIntf->AddObject("System", UsesEntryObject(-1));
    // The line text -1 stands for an entry without a source line. System is counted as well: with
    // lists that start empty, two further names give FNumUsesNames 3, and the last one is at index
    // 2.
    FUsesIntfLines->AddObject("-1", UsesEntryObject(-1));
    ++FUsesChanges;
    FUsesIntfNamespaces->Add("System");
    FStatusUsesIntf->Add(StatusValue(0));
    ++FNumUsesNames;
  }

  while (C.CurrToken() != TToken::toEndOfFile) {
    if (C.CurrToken() != TToken::toSymbol) {
      ReadNext();
      continue;
    }
    const TCodeKind W = C.CurrKeyword();
    if (W == TCodeKind::sAsm) {
      if (IsDotNetCompiler(ParsingCompiler())) RaiseSyntaxError(SE::seAsmInHeaderForDotNet);
      break;
    }
    // Statements begin here, and no uses clause can follow them.
    if (W == TCodeKind::sBegin) break;
    if (W == TCodeKind::sImplementation) {
      // Reaching this word while looking for the interface clause means that there is none.
      if (Intf) break;
      C.SetCurrScope(TElementFlags::efModuleGlobal_Scope);
      C.SetCurrSection(TProjectSection::psImplementation);
      ReadNext();
      continue;
    }
    if (W == TCodeKind::sUses) {
      // The current token is still the word uses; each call reads on from it, or from the comma
      // that ended the item before.
      while (ParseUsesItem(false)) {
      }
      break;
    }
    // The word contains is not reserved and may be an ordinary identifier elsewhere, so it is
    // looked for in packages only.
    if (IsDPK && W == TCodeKind::sNone &&
        GetDirectiveKind(C.CurrTokenString()) == TCodeKind::sContains) {
      while (ParseUsesItem(true)) {
      }
      break;
    }
    ReadNext();
  }
  // The search passed words whose constructs it does not parse (a
  // threadvar before the uses clause of a program); the kinds their token
  // rules pushed belong to no construct.
  C.DropSkimmedModes();
}

// Reads one item with its optional file name and the separator after it. True means a comma, so
// another item follows; false means the semicolon that ends the clause; anything else raises a
// syntax error.
bool TBaseCodeParser::ParseUsesItem(bool IsContains) {
  TParserContext& C = *FContext;
  std::string Name;
  ReadDottedName(Name);
  if (TNamespaceHandler::IsQualifiedName(Name) && ParsingCompiler() < TCompilerVersion::D7)
    RaiseSyntaxError(SE::seDottedUsesNameTooOld);

  const IAutoStringList OldAliases = RunOldUnitAliases();
  const IAutoStringList NewAliases = RunNewUnitAliases();
  if (OldAliases != nullptr && NewAliases != nullptr) {
    // The alias lists are paired by index: with WinTypes in the old list and Windows at the same
    // index in the new one, the clause entry WinTypes is stored as Windows. An old name without a
    // partner stays as written.
    const std::int32_t I = OldAliases->IndexOf(Name);
    if (I >= 0 && I < NewAliases->GetCount()) Name = NewAliases->Get(I);
  }

  // Taken before the next token is read, as that one may stand on a later line than the name.
  const std::string LineText = std::to_string(Location().Line);
  ++FUsesChanges;
  switch (C.CurrSection()) {
    case TProjectSection::psMainModule:
    case TProjectSection::psInterface:
      // The lists of a section must grow together, because an index found in one is used in the
      // others.
      FUsesIntf->AddObject(Name, UsesEntryObject(-1));
      FUsesIntfLines->AddObject(LineText, UsesEntryObject(-1));
      FUsesIntfNamespaces->Add(Name);
      FStatusUsesIntf->Add(StatusValue(IsContains ? 1 : 0));
      ++FNumUsesNames;
      break;
    // These names are left out of FNumUsesNames, which serves to find the latest interface name
    // when a file name follows it.
    case TProjectSection::psImplementation:
      FUsesImpl->AddObject(Name, UsesEntryObject(-1));
      FUsesImplLines->AddObject(LineText, UsesEntryObject(-1));
      FUsesImplNamespaces->Add(Name);
      FStatusUsesImpl->Add(StatusValue(IsContains ? 1 : 0));
      break;
    default:
      throw EOwnHandledError("Unexpected error");
  }

  ReadNext();
  const bool IsIn = C.CurrToken() == TToken::toSymbol && C.CurrKeyword() == TCodeKind::sIn;
  // The module's own name is refused only when no file name follows.
  if (!IsIn && SameTextAscii(Name, FModuleName)) RaiseSyntaxError(SE::seUsesItself);

  if (C.CurrToken() == TToken::toSymbol) {
    if (IsIn) {
      if (C.CurrSection() != TProjectSection::psMainModule &&
          C.CurrSection() != TProjectSection::psInterface)
        RaiseSyntaxError(SE::seUsesInOutsideInterface);
      ReadNext();
      // A file name with non-ASCII characters is a Unicode literal for the
      // compilers that have them; it names the file all the same.
      if ((C.CurrToken() == TToken::toAnsiString || C.CurrToken() == TToken::toUnicodeString) &&
          FNumUsesNames > 0) {
        const IAutoStringList Names = RunUsesInNames();
        const IAutoStringList Paths = RunUsesInPaths();
        // Name and path are paired by index, so either both are added or neither. The name comes
        // from the list at FNumUsesNames - 1, the entry added above, and so has its alias already
        // replaced. This holds only while every name put into FUsesIntf is counted.
        if (Names && Paths) {
          Names->Add(FUsesIntf->Get(FNumUsesNames - 1));
          Paths->Add(C.CurrTokenString());
        }
      }
      ReadNext();
      if (C.CurrToken() == TToken::toComma) return true;
      if (C.CurrToken() == TToken::toSemicolon) return false;
      RaiseSyntaxError(SE::seUsesFileNameToken);
    }
    // A word stands where a comma or semicolon was due; its kind only decides which error is
    // reported.
    if (IsNonOperatorKeyword(C.CurrKeyword())) RaiseSyntaxError(SE::seUsesReservedWord);
    RaiseSyntaxError(SE::seUsesIdentifier);
  }
  if (C.CurrToken() == TToken::toComma) return true;
  if (C.CurrToken() == TToken::toSemicolon) return false;
  RaiseSyntaxError(SE::seUsesToken);
  return false;  // not reached: RaiseSyntaxError raises
}

// Replaces the -1 of each name, and of its line entry, by the index of the module with that name.
// A name the run has no module for keeps the value it had.
void TBaseCodeParser::ResolveUses(const IAutoStringList& Uses, const IAutoStringList& Lines) {
  const TSourceModuleList* RunModules = RunSrcModules();
  if (RunModules == nullptr) return;
  const TSourceModuleList& Modules = *RunModules;
  // The lists keep their names but their object slots are rewritten, which counts as a change too.
  ++FUsesChanges;
  for (std::int32_t I = 0; I < Uses->GetCount(); ++I) {
    const ISourceModuleEntry* E = Modules.GetEntry(Modules.IndexOf(Uses->Get(I)));
    if (E == nullptr) continue;
    Uses->PutObject(I, UsesEntryObject(E->GetModuleIndex()));
    if (I < Lines->GetCount()) Lines->PutObject(I, UsesEntryObject(E->GetModuleIndex()));
  }
}

void TBaseCodeParser::ResolveUsesIntf() { ResolveUses(FUsesIntf, FUsesIntfLines); }

void TBaseCodeParser::ResolveUsesImpl() { ResolveUses(FUsesImpl, FUsesImplLines); }

void TBaseCodeParser::ParseImplementation(std::istream* ASource) {
  TParserContext& C = *FContext;
  C.Initiate();
  C.SetCurrSection(TProjectSection::psImplementation);
  // Works on names already collected, so ParseForUses for the implementation has to come before.
  // Resolving and adding the symbols of the used units precede the parse, so that the code can
  // refer to them.
  ResolveUsesImpl();
  if (FSymbolFinder != nullptr) FSymbolFinder->AddSymbolsFromUsesList(FUsesImpl);

  FSource = ASource;
  SetSource(ASource);
  ReadNext();
  GotoImplementation();
  FImplementationLine = Location().Line;
  ParseMainLoop(false);
  // Closes a subprogram entry still on the stack at the end of the source; with an empty stack it
  // only sets the module scope.
  PopSubProg(true);
}

void TBaseCodeParser::ParseMainLoop(bool StopAtImplementation) {
  TParserContext& C = *FContext;
  auto Progress = [&](std::int32_t Line) {
    RunUpdateCounter(Line + 1, Line - FOldCurrLine);
    FOldCurrLine = Line;
  };
  while (C.CurrToken() != TToken::toEndOfFile) {
    // And between the declarations of a long unit.
    RunCheckCancelled();
    // Done before the token is looked at, so one that opens no section is simply passed over at
    // the end of the loop.
    Consume();
    if (C.CurrToken() == TToken::toSymbol && IsNonOperatorKeyword(C.CurrKeyword())) {
      // As a leading word, class belongs to the declaration after it, as in class procedure, so
      // the flag is raised before that is parsed.
      if (C.CurrKeyword() == TCodeKind::sClass) FIsClassMember = true;
      // Leaves with the word implementation as the current token, after the same closing checks as
      // at the end of the source.
      if (StopAtImplementation && C.CurrKeyword() == TCodeKind::sImplementation) {
        AssertNoStall();
        AssertNoModeLeft();
        return;
      }
      if (C.CurrLine() != FOldCurrLine) Progress(C.CurrLine());
      ParseSectionKeyword();
    }
    ReadNextIfConsumed();
  }
  // Covers the lines after the last keyword, which the loop has not reported.
  Progress(C.CurrLine());
  AssertNoStall();
  AssertNoModeLeft();
}

void TBaseCodeParser::PushSubProg(TAbsSubprog* Sub, bool PossiblyOverloaded) {
  TParserContext& C = *FContext;
  if (Sub == nullptr) return;
  // Must come before the push: the current subprogram is still the enclosing one here, and
  // afterwards it would be Sub itself. An owner already set is kept.
  if (!C.SubProgsStack().empty() && Sub->SubProgOwner() == nullptr)
    Sub->SetSubProgOwner(C.CurrSubProg());
  C.PushSubProgEntry(Sub);
  C.SetCurrScope(TElementFlags::efLocal_Scope);
  // BP7 has no Result variable, and an external function has no body that could use it.
  if (Sub->IsAnyFunction() && ParsingCompiler() != TCompilerVersion::BP7 &&
      !C.NextIsExternalSymbol())
    C.RegisterSymbol(static_cast<TPascalFunction*>(Sub)->ResultVar());
  // While the overload is still undecided the parameters are held back, since those of another
  // overload could be registered; ChangeSubProg registers them once the subprogram is known.
  if (!PossiblyOverloaded) {
    if (const auto* Params = Sub->ParamList())
      for (TPascalParameter* P : *Params) C.RegisterSymbol(P);
  }
}

// Swaps the subprogram in the top entry without a pop and push, so the nesting depth and scope
// stay as they are. Nothing happens with an empty stack or a null Sub.
void TBaseCodeParser::ChangeSubProg(TAbsSubprog* Sub) {
  TParserContext& C = *FContext;
  TCurrentSubProg* Top = C.TopSubProgEntry();
  if (Top == nullptr || Sub == nullptr) return;
  Top->SetSub(Sub);
  if (const auto* Params = Sub->ParamList())
    for (TPascalParameter* P : *Params) C.RegisterSymbol(P);
  if (Sub->IsAnyFunction() && ParsingCompiler() != TCompilerVersion::BP7)
    C.RegisterSymbol(static_cast<TPascalFunction*>(Sub)->ResultVar());
}

void TBaseCodeParser::PopSubProg(bool PopLocals) {
  TParserContext& C = *FContext;
  if (!C.SubProgsStack().empty()) {
    TAbsSubprog* Sub = C.CurrSubProg();
    // An external subprogram has no body and so no end of code. For the others the current
    // location is taken as the end, so this must be called before the parser reads further.
    if (Sub != nullptr && !Sub->IsExternal()) {
      const TLoc L = Location();
      Sub->SetCodeEndsLoc(L);
      RecordSubCodeEnd(Sub, L.Line);
    }
    if (PopLocals) C.PopLocals();
    C.PopSubProgEntry();
  }
  // Only the outermost pop returns to module scope: with B nested in A, closing B leaves the scope
  // local for the rest of A, and closing A makes it global.
  if (C.SubProgsStack().empty()) C.SetCurrScope(TElementFlags::efModuleGlobal_Scope);
}

}  // namespace korvane
