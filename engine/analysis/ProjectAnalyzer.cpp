#include "engine/analysis/ProjectAnalyzer.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>

#include "engine/analysis/AnalysisGlobals.h"
#include "engine/analysis/CheckTable.h"
#include "engine/analysis/CodeHandler.h"
#include "engine/analysis/CodePaths.h"
#include "engine/analysis/ReportPass.h"
#include "engine/core/Exceptions.h"
#include "engine/core/ParallelLoop.h"
#include "engine/core/PathUtils.h"
#include "engine/core/RegistryUtils.h"
#include "engine/core/Utf16.h"
#include "engine/core/platform/HostPath.h"
#include "engine/parser/ExprAnalysisHooks.h"
#include "engine/parser/Expression.h"
#include "engine/parser/ExpressionManager.h"
#include "engine/source/IdeEnvironment.h"
#include "engine/source/LocationTexts.h"
#include "engine/source/ParserOptions.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/ElementDebugTexts.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/ReportHelpers.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/TypeKinds.h"
#include "engine/symbols/Variables.h"
#include "shared/Bits.h"
#include "shared/ReportGlobals.h"

namespace korvane {

namespace {

// An aggregate of at most this many failures is reported one message each.
constexpr std::int32_t kMaxInnerMessages = 10;

// The element has no name of its own: the signature of a procedural type
// ("procedure(Sender: TObject) of object") has none, and an anonymous type
// (a field's "record ... end") has one the parser made up, "@T" and a
// number.
bool IsNameless(const TAbsElement* Element) {
  const std::string Name = Element->Name();
  return Name.empty() || Name.front() == '@';
}

bool LocDefined(TLoc Loc) { return !(Loc.Module == -1 && Loc.Line == -1); }

// A project path relative to the working folder, made whole: the project's
// folder, where its units and option files are looked for, must be known.
std::string WholeProjectPath(std::string_view Path) {
  if (!IsRelativePath(Path)) return std::string(Path);
  std::error_code ec;
  const std::filesystem::path whole = std::filesystem::absolute(ToHostPath(Path), ec);
  return ec ? std::string(Path) : whole.lexically_normal().string();
}

// Case-insensitive equality of two paths (ASCII letters folded).
bool SamePathText(std::string_view A, std::string_view B) { return SameTextAscii(A, B); }

}  // namespace

std::shared_ptr<IDelphiProjectAnalyzer> CreateProjectAnalyzer() {
  return std::make_shared<TDelphiProjectAnalyzer>();
}

TDelphiProjectAnalyzer::TDelphiProjectAnalyzer() = default;

TDelphiProjectAnalyzer::~TDelphiProjectAnalyzer() = default;

void TDelphiProjectAnalyzer::AnalyzeProject(const TLvxAnalyzerOptions& Options,
                                            const TParserCallback& Callback,
                                            TCompilerVersion Compiler,
                                            std::string& Configuration, std::string_view Path,
                                            std::string_view OnlyReportedPath,
                                            bool QuickAnalysis) {
  FLineWriter.SetCallback(Callback);
  ParsedLineTotal.store(0);
  // The project's files stay as they are while it is read: every folder is
  // listed once for the whole run.
  THostFolderCache FolderCache;
  try {
    FOptions = Options;
    try {
      Run(Compiler, Configuration, Path, OnlyReportedPath, QuickAnalysis);
    } catch (...) {
      // The run's state goes before the failure is reported.
      FCodePathsHandler.reset();
      FCodeHandler.reset();
      throw;
    }
    FCodePathsHandler.reset();
    FCodeHandler.reset();
    SendLine(EndLine(FSent.Value.FNumReportedIssues));
  } catch (const std::exception& E) {
    ReportFailure(E);
  }
}

void TDelphiProjectAnalyzer::Run(TCompilerVersion Compiler, std::string& Configuration,
                                 std::string_view GivenPath, std::string_view OnlyReportedPath,
                                 bool QuickAnalysis) {
  const std::string Path = WholeProjectPath(GivenPath);
  FOnlyReportedPath = std::string(OnlyReportedPath);
  FFullParse = !(QuickAnalysis || !FOnlyReportedPath.empty());
  FNumSkippedExpressions = 0;

  FCodeHandler = std::make_unique<TCodeHandler>(nullptr, false, nullptr, TUpdateCaptionProc(),
                                                &CountParsedLines, true);
  FCodePathsHandler = TCodePathsHandler::CreateFor(FCodeHandler.get());

  TParserOptions parserOptions;
  InitParserOptions(parserOptions);
  SetDefaultParserOptions(parserOptions, true);
  parserOptions.BreakOnMissingInc = false;
  parserOptions.Compiler = Compiler;
  parserOptions.CompleteParsing = false;
  parserOptions.FilesParsed = TFilesParsed::fpAllFiles;
  parserOptions.ExcludedReportDirs = lvx::OptionText(FOptions.ExcludedDirs);
  if (lvx::OptionFlag(FOptions.ExcludeDelphiSource)) {
    if (!parserOptions.ExcludedReportDirs.empty()) parserOptions.ExcludedReportDirs += ';';
    parserOptions.ExcludedReportDirs += GetNewestIdeRootDir() + "<+>";
  }
  parserOptions.IFExpressions = lvx::OptionText(FOptions.IFExpressions);
  parserOptions.MainSourcePath = std::string(Path);

  AnalysisGlobals->CancelRequested = [this] { return FLineWriter.Cancelled(); };
  AnalysisGlobals->UpdateCaptionProc = [this](std::string_view Header,
                                              std::string_view ModuleName) {
    SendProgressCaption(Header, ModuleName);
  };

  FCodeHandler->BeforeWork(Path, Configuration, parserOptions, true,
                           lvx::OptionFlag(FOptions.SuppressedLines),
                           lvx::OptionText(FOptions.SuppressedLineMarker));
  SelectExpressionReports();
  // A module run parses the one file (with the units it uses) inside the
  // environment worked out from the project.
  if (!FOnlyReportedPath.empty()) FCodeHandler->SetMainPath(FOnlyReportedPath);
  if (QuickAnalysis) AnalysisGlobals->FilesParsed = TFilesParsed::fpOnlyMainFile;

  FCodeHandler->Parse();
  DumpModelIfAsked();
  SendLine(ParsingHeaderLine(FCodeHandler->SpeedInfo()));
  RunReportPass();
  if (AnalysisGlobals->ExprManager)
    FNumSkippedExpressions = AnalysisGlobals->ExprManager->SkipCount();
  FCodeHandler->AfterReports();
}

// A debugging aid: with KORVANE_DUMP_MODEL naming a file, the symbol model
// of the parsed project (every identifier list with its elements) is
// written there once parsing is complete. Nothing else changes.
void TDelphiProjectAnalyzer::DumpModelIfAsked() {
  const char* path = std::getenv("KORVANE_DUMP_MODEL");
  if (path == nullptr || *path == '\0' || AnalysisGlobals == nullptr) return;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw EKorvaneError(std::string("Cannot write the model dump to ") + path);
  out << IdentifierListsDebugText(AnalysisGlobals->AllIds());
}

void TDelphiProjectAnalyzer::ReportFailure(const std::exception& E) {
  const auto* aggregate = dynamic_cast<const EAggregateException*>(&E);
  if (aggregate != nullptr && aggregate->InnerCount() <= kMaxInnerMessages) {
    for (const std::string& message : aggregate->InnerMessages()) SendLine(message);
  } else {
    SendLine(E.what());
  }
  SendLine(BareEndLine());
}

// --- The report pass ----------------------------------------------------------------

void TDelphiProjectAnalyzer::SelectExpressionReports() {
  TExprSelectedReports selected{};
  for (const TCheckInfo& check : CheckTable())
    if (check.ExprReport >= 0 &&
        lvx::TestBit64(check.Number, FOptions.*(lvx::FindReportFamily(check.Family)->Mask)))
      selected.Include(static_cast<TExprReport>(check.ExprReport));
  if (FCodeHandler) FCodeHandler->SetExprSelectedReports(selected);
}

void TDelphiProjectAnalyzer::RunReportPass() {
  if (lvx::IsReportSectionEnabled(FOptions, lvx::ReportGroupAlerts, 52, 2)) {
    FWarn52Locations = std::make_shared<TLocList>(100, 100);
    FWarn52Objects = TQuorList::Create(100);
  } else {
    FWarn52Locations.reset();
    FWarn52Objects.reset();
  }
  FSent.Value.FNumReportedIssues = 0;
  FSent.Value.Lines.clear();
  // The walks of the checks over the identifier lists, the form objects,
  // the code structures and the expression remarks, in that order.
  TReportPass(*this).Run();
}

namespace {
// The WARN52 lists of the report pass's worker on this thread, if any.
thread_local TDelphiProjectAnalyzer::TWarn52Scratch* GWarn52Scratch = nullptr;
}  // namespace

TDelphiProjectAnalyzer::TWarn52Scratch::TWarn52Scratch(const TDelphiProjectAnalyzer& Analyzer)
    : FOuter(GWarn52Scratch) {
  if (Analyzer.FWarn52Locations) FLocations = std::make_shared<TLocList>(100, 100);
  if (Analyzer.FWarn52Objects) FObjects = TQuorList::Create(100);
  GWarn52Scratch = this;
}

TDelphiProjectAnalyzer::TWarn52Scratch::~TWarn52Scratch() { GWarn52Scratch = FOuter; }

const ILocList& TDelphiProjectAnalyzer::GetWarn52Locations() const {
  return GWarn52Scratch != nullptr ? GWarn52Scratch->FLocations : FWarn52Locations;
}

const IQuorList& TDelphiProjectAnalyzer::GetWarn52Objects() const {
  return GWarn52Scratch != nullptr ? GWarn52Scratch->FObjects : FWarn52Objects;
}

bool TDelphiProjectAnalyzer::ElementSuppressedForSection(const TAbsElement* Element,
                                                         TBrvReport Report,
                                                         std::int64_t Section) const {
  return lvx::OptionFlag(FOptions.SuppressedLines) &&
         ElementIsSuppressedForSection(Element, Report, Section);
}

void TDelphiProjectAnalyzer::ReportElementIssue(const TAbsElement* Element,
                                                std::string_view CheckId, std::string_view Title,
                                                std::uint8_t Kind, std::int32_t HelpNumber,
                                                TLoc Place) {
  std::string Text = ElementIssueLine(Element, CheckId, Title, Kind, HelpNumber, Place);
  if (!Text.empty()) SendFindingLine(std::move(Text));
}

namespace {

// The text a finding shows for Element. A true constant of an integer kind
// whose value is no lone literal shows the kind of its computed value
// (4 * 1024 * 1024 is a 32-bit integer): its own kind is that of the first
// literal of its text.
std::string FindingElementText(const TAbsElement* Element) {
  if (Element->IsExactly(TElementClass::ecPascalConstant)) {
    const auto* K = static_cast<const TPascalConstant*>(Element);
    const TBaseExpression* Value = K->PasType() == nullptr && K->ValueKey() < 0 &&
                                           IsIntegerKind(K->PasTypeKind()) &&
                                           K->NumExpressions() > 0
                                       ? K->Expressions().front()
                                       : nullptr;
    if (Value != nullptr && Value->IsExpression() && Value->Typ() == TExprType::exConstDeclaration &&
        Value->ValueType() == TExprValueType::vtInt64) {
      const TPascalKindOfType Kind = SmallestIntegerKindOfValue(Value->ValueAsInt64());
      if (Kind != K->PasTypeKind()) return K->Name() + " : " + TypeKindDisplayName(Kind);
    }
  }
  return GetElementDisplayText(Element);
}

}  // namespace

std::string TDelphiProjectAnalyzer::ElementIssueLine(const TAbsElement* Element,
                                                     std::string_view CheckId,
                                                     std::string_view Title, std::uint8_t Kind,
                                                     std::int32_t HelpNumber, TLoc Place) const {
  if (Element == nullptr || IsNameless(Element)) return {};
  bool reported = false;
  std::string file;
  std::int32_t line = 0;
  if (Element->IsAbsBaseElement()) {
    const auto* base = static_cast<const TAbsBaseElement*>(Element);
    const TLoc loc = base->DeclarationBeginsLoc();
    reported = LocIsReportable(loc);
    if (reported) {
      file = LocToFilePath(loc);
      line = LocToRealLine(loc);
      if (lvx::OptionFlag(FOptions.ShowImplLineNumber)) {
        const TAbsSubprog* sub = nullptr;
        if (Element->IsA(TElementClass::ecAbsSubprog)) {
          sub = static_cast<const TAbsSubprog*>(Element);
        } else if (Element->IsExactlyParameter() && base->SubProgOwner() != nullptr &&
                   base->SubProgOwner()->IsA(TElementClass::ecAbsSubprog)) {
          sub = static_cast<const TAbsSubprog*>(base->SubProgOwner());
        }
        if (sub != nullptr && LocDefined(sub->ImplementationBeginsLoc()))
          line = LocToRealLine(sub->ImplementationBeginsLoc());
      }
    }
  } else {
    const TModIndex module = Element->ModuleIndex();
    reported = ModuleIndexIsReported(module);
    if (reported && LocDefined(Place)) {
      file = LocToFilePath(Place);
      line = LocToRealLine(Place);
    } else if (reported) {
      file = ModuleIndexToMainPath(module);
    }
  }
  if (!reported) return {};
  return ElementFindingLine(Kind, FindingElementText(Element), file, CheckId, Title, line,
                            HelpNumber, lvx::OptionText(FOptions.SubprogramDisplay));
}

void TDelphiProjectAnalyzer::SendFindingLine(std::string Text) {
  // The set keeps a copy, of the text's own length: a line grows as it is
  // made, and the set holds every line until the pass ends.
  if (!FSent.Value.Lines.insert(Text).second) return;
  SendLine(Text);
  ++FSent.Value.FNumReportedIssues;
}

void TDelphiProjectAnalyzer::ReportLocationIssue(TLoc Loc, std::string_view CheckId,
                                                 std::string_view Title, std::uint8_t Kind,
                                                 std::int32_t HelpNumber) {
  std::string Text = LocationIssueLine(Loc, CheckId, Title, Kind, HelpNumber);
  if (!Text.empty()) SendFindingLine(std::move(Text));
}

std::string TDelphiProjectAnalyzer::LocationIssueLine(TLoc Loc, std::string_view CheckId,
                                                      std::string_view Title, std::uint8_t Kind,
                                                      std::int32_t HelpNumber) const {
  if (!LocIsReportable(Loc)) return {};
  const std::string file = LocToFilePath(Loc);
  if (!FOnlyReportedPath.empty() && !SamePathText(file, FOnlyReportedPath)) return {};
  if (file.empty()) return {};
  return LocationFindingLine(Kind, file, CheckId, Title, LocToRealLine(Loc), HelpNumber,
                             lvx::OptionText(FOptions.SubprogramDisplay));
}

void TDelphiProjectAnalyzer::ReportDuplicateLines() {
  if (AnalysisGlobals == nullptr) return;
  // No RealLineToLoc: the statement buffer records each entry as an engine location already.
  const TCheckInfo& check = *FindCheck(TBrvReport::prWarnings, 47);
  for (const TDuplicateLine& entry : AnalysisGlobals->DuplicateLines) {
    const TLoc loc = entry.Loc;
    if (LocIsSuppressedForReport(loc, check.Family, check.Number)) continue;
    ReportLocationIssue(loc, check.Id, check.Title, lvx::ResultLineKind(check.Family),
                        check.HelpNumber);
  }
}

}  // namespace korvane
