#pragma once
// Test support for source modules: a run installed as the active one, and a
// stand-in for the code parser that reads the module header and the uses
// clauses from the statement buffer's tokens, as the real parser does, and
// logs every parse it is asked for ("intf-uses:Name", "impl-uses:Name",
// "intf:Name", "impl:Name", "form:Name", "release:Name"), so that tests can
// check the order in which modules are parsed.
#include <map>
#include <memory>
#include <optional>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/PlatformTestSupport.h"
#include "engine/core/StringUtils.h"
#include "engine/source/CodeParserLink.h"
#include "engine/source/DirectiveHandler.h"
#include "engine/source/NamespaceHandler.h"
#include "engine/source/ReservedWords.h"
#include "engine/source/SourceModule.h"
#include "engine/source/SourceModuleList.h"
#include "engine/source/SourceRun.h"
#include "engine/source/SourceRunState.h"
#include "engine/source/StatementBuffer.h"
#include "engine/source/Tokenizer.h"

namespace korvane::testing {

inline std::string ModuleTreeFixture(const std::string& Rel) {
  return std::string(KORVANE_FIXTURES_DIR) + "/module_tree/" + Rel;
}

// What a parser stand-in was told and handed, kept by the run beyond the
// parser's life (modules give their parsers back once parsed).
struct TParserRecord {
  bool Reported = false;
  std::string FormText;
  bool Freed = false;
};

class TUsesReadingParser : public ICodeParser {
 public:
  TUsesReadingParser(const TCodeParserArgs& Args, std::vector<std::string>* Log,
                     TParserRecord* Record = nullptr)
      : FArgs(Args), FLog(Log), FRecord(Record) {}
  ~TUsesReadingParser() override {
    if (FRecord) FRecord->Freed = true;
  }

  void ParseForUses(std::istream& ASource, bool Intf, bool IsDPR, bool IsDPK) override {
    Note(Intf ? "intf-uses:" : "impl-uses:");
    if (!Intf && (IsDPR || IsDPK)) throw EOwnHandledError("Syntax error type #10");
    Start(ASource);
    Next();
    if (FKeyword == TCodeKind::sUnit || FKeyword == TCodeKind::sProgram ||
        FKeyword == TCodeKind::sLibrary || FKeyword == TCodeKind::sPackage) {
      FIsProgram = FKeyword == TCodeKind::sProgram;
      FIsLibrary = FKeyword == TCodeKind::sLibrary;
      FIsPackage = FKeyword == TCodeKind::sPackage;
      const bool IsUnit = FKeyword == TCodeKind::sUnit;
      const std::string Name = ReadDottedName();
      // A dotted unit name gives the namespace its uses are looked up in;
      // an undotted one has none.
      if (TNamespaceHandler* Namespaces = RunNamespaceHandler(); IsUnit && Namespaces != nullptr)
        Namespaces->SetCurrentUnitDefaultNamespace(
            TNamespaceHandler::IsQualifiedName(Name) ? TNamespaceHandler::ExtractUnitNamespace(Name)
                                                     : std::string());
    } else {
      throw EOwnHandledError("Error loading module " + FArgs.ModuleName + ".");
    }
    if (!Intf) {
      if (!FBuf->GotoImplementation())
        throw EOwnHandledError("Implementation expected in " + FArgs.ModuleName);
    } else {
      Append(true, "System", -1, 0);
    }
    for (;;) {
      Next();
      if (FToken == TToken::toEndOfFile || FKeyword == TCodeKind::sBegin) return;
      if (FKeyword == TCodeKind::sImplementation && Intf) return;
      if (FKeyword == TCodeKind::sUses) {
        while (ParseUsesItem(Intf)) {
        }
        return;
      }
      if (FIsPackage && FToken == TToken::toSymbol &&
          GetDirectiveKind(FText) == TCodeKind::sContains) {
        while (ParseUsesItem(Intf, 1)) {
        }
        return;
      }
    }
  }

  void ParseInterface(std::istream& ASource, TModIndex ModIndex, bool, bool) override {
    Note("intf:");
    FParsedIndex = ModIndex;
    if (FailInterfaceWith) throw EParserError(*FailInterfaceWith);
    Start(ASource);
  }

  void ParseImplementation(std::istream& ASource) override {
    Note("impl:");
    Start(ASource);
    if (!FBuf->GotoImplementation())
      throw EOwnHandledError("Implementation expected in " + FArgs.ModuleName);
    TToken t;
    TCodeKind k;
    std::int32_t line = -1;
    FBuf->Current(t, k, line);
    FImplementationLine = line;
  }

  void ParseFormFile(std::istream& ASource, TModIndex) override {
    Note("form:");
    FFormText.assign(std::istreambuf_iterator<char>(ASource), std::istreambuf_iterator<char>());
    if (FRecord) FRecord->FormText = FFormText;
  }

  void ReleaseEarly() override {
    Note("release:");
    FBuf.reset();
  }
  void SetReported(bool Value) override {
    FReported = Value;
    if (FRecord) FRecord->Reported = Value;
  }
  TExpandedLine ImplementationLine() const override { return FImplementationLine; }
  bool IsLibrary() const override { return FIsLibrary; }
  bool IsPackage() const override { return FIsPackage; }
  bool IsProgram() const override { return FIsProgram; }

  const std::string& FormText() const { return FFormText; }
  bool Reported() const { return FReported; }

  // Makes ParseInterface raise a parser error with this text.
  std::optional<std::string> FailInterfaceWith;

 private:
  void Note(const char* What) {
    if (FLog) FLog->push_back(std::string(What) + FArgs.ModuleName);
  }

  void Start(std::istream& ASource) {
    FBuf.reset();
    FTokenizer = CreateTokenizer();
    FTokenizer->SetModuleName(FArgs.ModuleName);
    ISourceModuleLink* Link = FArgs.SrcMod;
    auto Encoding = Link->GetCodeLines().GetEncoding();
    FTokenizer->SetSourceIsAnsi(Encoding == TextEncoding::Ansi);
    FTokenizer->Initialize(&ASource);
    FBuf = std::make_unique<TStatementBuf>(FTokenizer.get());
    FBuf->SetSrcMod(Link);
    FBuf->SetReported(FReported);
  }

  void Next() { FText = FBuf->Next(FToken, FKeyword, FLine); }

  std::string ReadDottedName() {
    std::string Name;
    for (;;) {
      Next();
      Name += FText;
      TToken Peek;
      FBuf->PeekNext(Peek);
      if (Peek != TToken::toDot) return Name;
      Next();
      Name += ".";
    }
  }

  void Append(bool Intf, const std::string& Name, std::int32_t Line, std::intptr_t Status) {
    void* None = reinterpret_cast<void*>(std::intptr_t{-1});
    (Intf ? FArgs.UsesIntf : FArgs.UsesImpl)->AddObject(Name, None);
    (Intf ? FArgs.UsesIntfLines : FArgs.UsesImplLines)->AddObject(std::to_string(Line), None);
    (Intf ? FArgs.UsesIntfNamespaces : FArgs.UsesImplNamespaces)->Add(Name);
    (Intf ? FArgs.StatusUsesIntf : FArgs.StatusUsesImpl)->Add(reinterpret_cast<void*>(Status));
  }

  // One uses item; true when a "," follows.
  bool ParseUsesItem(bool Intf, std::intptr_t Status = 0) {
    const std::string Name = ReadDottedName();
    Append(Intf, Name, FLine, Status);
    Next();
    if (FKeyword == TCodeKind::sIn) {
      Next();
      if (FToken == TToken::toAnsiString || FToken == TToken::toUnicodeString) {
        RunUsesInNames()->Add(Name);
        RunUsesInPaths()->Add(FText);
      }
      Next();
    }
    if (FToken == TToken::toComma) return true;
    if (FToken == TToken::toSemicolon) return false;
    throw EOwnHandledError("Syntax error type #23 in " + FArgs.ModuleName);
  }

  TCodeParserArgs FArgs;
  std::vector<std::string>* FLog;
  TParserRecord* FRecord;
  std::unique_ptr<TAnsiTokenizer> FTokenizer;
  std::unique_ptr<TStatementBuf> FBuf;
  TToken FToken = TToken::toNone;
  TCodeKind FKeyword = TCodeKind::sNone;
  std::string FText;
  std::int32_t FLine = -1;
  bool FIsLibrary = false;
  bool FIsPackage = false;
  bool FIsProgram = false;
  bool FReported = false;
  TExpandedLine FImplementationLine = -1;
  TModIndex FParsedIndex = -1;
  std::string FFormText;
};

// A run for source-module tests: the run state installed as the active
// one, the parser stand-in installed as the code parser, and one directive
// handler. Modules made through it belong
// to the run.
class TModuleRun {
 public:
  explicit TModuleRun(TCompilerVersion Compiler = TCompilerVersion::D12Win32)
      : FPrev(SourceRunState()),
        Dir("", LongStrings(), "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) {
    G = std::make_unique<TSourceRunState>();
    G->Compiler = Compiler;
    SetSourceRunState(G.get());
    SelectReservedWordMatcher(Compiler);
    SetCodeParserFactory([this](const TCodeParserArgs& Args) -> std::unique_ptr<ICodeParser> {
      TParserRecord& Record = Parsers[Args.ModuleName];
      Record = {};
      return std::make_unique<TUsesReadingParser>(Args, &Log, &Record);
    });
    G->UpdateCaptionProc = [this](std::string_view Header, std::string_view Name) {
      Captions.push_back(std::string(Header) + std::string(Name));
    };
  }
  ~TModuleRun() {
    // The modules go with the run state, their parsers with them.
    G.reset();
    SetSourceRunState(FPrev);
    SetCodeParserFactory(nullptr);
  }
  TModuleRun(const TModuleRun&) = delete;
  TModuleRun& operator=(const TModuleRun&) = delete;

  static IAutoStringList LongStrings() {
    IAutoStringList l = TAutoStringList::Create();
    l->Add("H+");
    return l;
  }

  // The root module of a project or unit file, examined.
  TSourceModule* ExamineRoot(const std::string& Path,
                             TDelphiSourceFileType Kind = TDelphiSourceFileType::sfProject) {
    std::string dir = Path.substr(0, Path.find_last_of('/'));
    auto* Root = new TSourceModule(0, Kind, &Dir, RootName(Path), Path, dir);
    Root->Examine();
    return Root;
  }

  TSourceModule* Module(const std::string& Name) const {
    return G->SrcModules->GetSrcModule(G->SrcModules->IndexOf(Name));
  }

  std::vector<std::string> OrderParsed() const {
    std::vector<std::string> r;
    for (std::int32_t i = 0; i < G->OrderParsed->GetCount(); ++i) r.push_back(G->OrderParsed->Get(i));
    return r;
  }

  // The log entries that begin with Prefix, without it.
  std::vector<std::string> Logged(const std::string& Prefix) const {
    std::vector<std::string> r;
    for (const std::string& e : Log)
      if (e.rfind(Prefix, 0) == 0) r.push_back(e.substr(Prefix.size()));
    return r;
  }

  // The parser stand-in of a module that still has its parser.
  static TUsesReadingParser* ParserOf(const TSourceModule* M) {
    return M ? static_cast<TUsesReadingParser*>(M->CodeParser()) : nullptr;
  }

  static std::string RootName(const std::string& Path) {
    std::string name = Path.substr(Path.find_last_of('/') + 1);
    return name.substr(0, name.find('.'));
  }

  std::unique_ptr<TSourceRunState> G;
  std::vector<std::string> Log;
  std::vector<std::string> Captions;
  // The last parser made for each module name.
  std::map<std::string, TParserRecord> Parsers;

 private:
  TSourceRunState* FPrev;

 public:
  TDirectiveHandler Dir;
};

}  // namespace korvane::testing
