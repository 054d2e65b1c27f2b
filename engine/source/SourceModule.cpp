#include "engine/source/SourceModule.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>

#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Utf16.h"
#include "engine/core/platform/HostPath.h"
#include "engine/source/DirectiveHandler.h"
#include "engine/source/ExamineSteps.h"
#include "engine/source/LocationTexts.h"
#include "engine/source/ModuleLoadAhead.h"
#include "engine/source/NamespaceHandler.h"
#include "engine/source/SourceRun.h"
#include "engine/symbols/ElementUtils.h"

namespace korvane {

namespace {

void* IndexObject(std::int32_t Index) {
  return reinterpret_cast<void*>(static_cast<std::intptr_t>(Index));
}
std::int32_t ObjectIndex(const void* P) {
  return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(P));
}

// The modules of the active run; a module is made only while a run is
// active (and freed with it).
TSourceModuleList& ActiveModules() {
  TSourceModuleList* Modules = RunSrcModules();
  if (!Modules) throw EKorvaneError("No analysis run is active");
  return *Modules;
}

std::string_view WithoutQuotes(std::string_view S) {
  if (S.size() >= 2 && S.front() == '\'' && S.back() == '\'') return S.substr(1, S.size() - 2);
  return S;
}

// The path with its extension (the part of the name from its last ".")
// replaced by Ext, or Ext appended when the name has none.
std::string ChangeFileExt(std::string_view Path, std::string_view Ext) {
  std::size_t NameStart = 0;
  for (std::size_t i = 0; i < Path.size(); ++i)
    if (IsPathSeparator(Path[i]) || Path[i] == DriveDelim) NameStart = i + 1;
  const std::size_t Dot = Path.rfind('.');
  std::string S(Dot != std::string_view::npos && Dot >= NameStart ? Path.substr(0, Dot) : Path);
  S += Ext;
  return S;
}

// A folder and an entry of a folder list, both as texts and as host paths:
// the folder is the entry, or lies below it when the entry includes its
// subfolders.
bool FolderMatchesEntry(std::string_view Folder, std::string_view HostFolder,
                        std::string_view Entry, bool Subfolders) {
  return IsPathInFolder(Folder, Entry, Subfolders, true) ||
         IsPathInFolder(HostFolder, ToHostPath(Entry), Subfolders, true);
}

// Sets a flag for the life of the object and puts back what it was.
class TFlagScope {
 public:
  explicit TFlagScope(bool& Flag) : FFlag(Flag), FOld(Flag) { FFlag = true; }
  ~TFlagScope() { FFlag = FOld; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& FFlag;
  bool FOld;
};

}  // namespace

bool SourceModuleSubCodeRanges(TModIndex Module, TSubCodeRanges& Ranges) {
  TSourceModule* M = ModuleIndexToSrcModule(Module);
  if (!M) return false;
  const std::size_t N =
      std::min({M->SubCodeBegins().size(), M->SubCodeEnds().size(), M->SubWithCode().size()});
  Ranges.Begins = std::span<const TExpandedLine>(M->SubCodeBegins().data(), N);
  Ranges.Ends = std::span<const TExpandedLine>(M->SubCodeEnds().data(), N);
  Ranges.Subs = std::span<void* const>(M->SubWithCode().data(), N);
  if (M->SubCodeBeginsAscend() && M->SubCodeMaxEnds().size() >= N)
    Ranges.MaxEnds = std::span<const TExpandedLine>(M->SubCodeMaxEnds().data(), N);
  return true;
}

// --- Creation ------------------------------------------------------------------

TSourceModule::TSourceModule(std::uint8_t ALevel, TDelphiSourceFileType ASourceType,
                             TDirectiveHandler* ADirHandler, std::string_view AName,
                             std::string_view APath, std::string_view AMainFileDir,
                             const TCodeStructures* Structures,
                             IAllSourceObjects* AllSourceObjects)
    : FSourcePaths(TAutoStringList::Create()),
      FExtraPaths(TAutoStringList::Create()),
      FUsesIntf(TAutoStringList::Create()),
      FUsesImpl(TAutoStringList::Create()),
      FUsesIntfLines(TAutoStringList::Create()),
      FUsesImplLines(TAutoStringList::Create()),
      FUsesIntfNamespaces(TAutoStringList::Create()),
      FUsesImplNamespaces(TAutoStringList::Create()),
      FStatusUsesIntf(std::make_unique<TDynPointerArray>(64, 64)),
      FStatusUsesImpl(std::make_unique<TDynPointerArray>(64, 64)),
      FSearchDirsList(TAutoStringList::Create()),
      FExcludedFilesList(TAutoStringList::Create()),
      FInterfacedIds(TDynPointerArray::Create(1024, 1024)),
      FFilesNotFound(TAutoStringList::Create()),
      FFormLines(this, nullptr),
      FCodeLines(this, ADirHandler) {
  TSourceModuleList& Modules = ActiveModules();

  FLevel = ALevel;
  FDelphiDPK = ASourceType == TDelphiSourceFileType::sfPackage;
  FDelphiDPR = ASourceType == TDelphiSourceFileType::sfProject;
  FDirHandler = ADirHandler;
  FMainFileDir = std::string(AMainFileDir);
  TSourceModuleList::StartSearchLists(FMainFileDir, FSearchDirsList->GetSL(),
                                      FExcludedFilesList->GetSL());

  FStructures = Structures;
  FAllSourceObjects = AllSourceObjects;
  FName = std::string(AName);
  FIsSystem = FName == "System";
  FPath = std::string(APath);

  if (FPath.empty()) {
    FPath = UsesInPath(FName, FMainFileDir);
    TSourceModuleList::AddFolderOfPath(FPath, FSearchDirsList->GetSL());
  }

  // The module index is the position the list gives it below. Registering
  // and creating the parser come first, so that a failure leaves no
  // half-made module in the list.
  const TModIndex Index = Modules.Count();
  TCodeParserArgs Args;
  Args.SrcMod = this;
  Args.ModuleName = FName;
  Args.ModuleSourceRefs = FAllSourceObjects ? FAllSourceObjects->AddCodeModule(FName, Index) : nullptr;
  Args.UsesIntf = FUsesIntf;
  Args.UsesImpl = FUsesImpl;
  Args.UsesIntfLines = FUsesIntfLines;
  Args.UsesImplLines = FUsesImplLines;
  Args.UsesIntfNamespaces = FUsesIntfNamespaces;
  Args.UsesImplNamespaces = FUsesImplNamespaces;
  Args.StatusUsesIntf = FStatusUsesIntf.get();
  Args.StatusUsesImpl = FStatusUsesImpl.get();
  Args.InterfacedIds = FInterfacedIds;
  Args.Structures = FStructures;
  FCodeParser = CreateCodeParser(Args);

  FModuleIndex = Modules.Add(this);
}

TSourceModule::~TSourceModule() {
  // The parser goes first: it reads the module's lists and lines.
  FCodeParser.reset();
}

void TSourceModule::AddSubCode(void* Sub, TExpandedLine Line) {
  if (!FSubCodeBegins.empty() && Line < FSubCodeBegins.back()) FSubCodeBeginsAscend = false;
  FSubCodeBegins.push_back(Line);
  FSubCodeEnds.push_back(Line);
  FSubWithCode.push_back(Sub);
  FSubCodeMaxEnds.push_back(FSubCodeMaxEnds.empty() ? Line
                                                    : std::max(FSubCodeMaxEnds.back(), Line));
}

void TSourceModule::SetSubCodeEnd(void* Sub, TExpandedLine Line) {
  // A subprogram's code starts once (the parser refuses to start the code
  // of one already implemented), so its range is the one entry holding it;
  // the range being ended is mostly the last one, or comes just before the
  // ranges of the routines declared in it.
  const std::size_t N = std::min(FSubWithCode.size(), FSubCodeEnds.size());
  std::size_t I = N;
  while (I > 0 && FSubWithCode[I - 1] != Sub) --I;
  if (I == 0) return;
  --I;
  FSubCodeEnds[I] = Line;
  // The running maximum changes from I on, up to where it stays as it was.
  for (std::size_t J = I; J < N && J < FSubCodeMaxEnds.size(); ++J) {
    const TExpandedLine V =
        J > 0 ? std::max(FSubCodeMaxEnds[J - 1], FSubCodeEnds[J]) : FSubCodeEnds[J];
    if (V == FSubCodeMaxEnds[J]) break;
    FSubCodeMaxEnds[J] = V;
  }
}

bool TSourceModule::IsMainModule() const {
  return FDelphiDPR || FDelphiDPK || FIsProgram || FIsLibrary || FIsPackage;
}

bool TSourceModule::ShouldExamine() const {
  const TSourceModuleList* Modules = RunSrcModules();
  return Modules && Modules->ShouldExamine(*this);
}

bool TSourceModule::IsRootOnlyMainFileAndRef() const {
  return FLevel == 0 && RunActive() && RunFilesParsed() == TFilesParsed::fpOnlyMainFileAndRef;
}

bool TSourceModule::DecideReported(const std::string& MainPath) const {
  const IAutoStringList Excluded = RunExcludedReportDirs();
  if (!Excluded) return true;
  const TStringList& Dirs = Excluded->GetSL();
  std::string Folder = ExtractFilePath(MainPath);
  if (IsRelativePath(Folder) && !FMainFileDir.empty()) Folder = CombinePath(FMainFileDir, Folder);
  const std::string HostFolder = ToHostPath(Folder);

  // An empty entry stands for no folder (an IDE root that is not known),
  // never for every folder: it excludes nothing.
  for (std::int32_t i = 0; i < Dirs.GetCount(); ++i) {
    const std::string_view Entry = Trim(Dirs.Get(i));
    if (Entry.empty()) continue;
    if (FolderMatchesEntry(Folder, HostFolder, Entry, Dirs.GetObject(i) == SubfoldersObject()))
      return false;
  }

  // Drive letters set aside: a folder on a drive against the entries'
  // parts after their drives (entries without a drive, or naming the same
  // drive).
  const std::size_t Colon = Folder.find(DriveDelim);
  if (Colon == std::string::npos) return true;
  const std::string_view FolderDrive = std::string_view(Folder).substr(0, Colon);
  const std::string_view FolderRest = std::string_view(Folder).substr(Colon + 1);
  for (std::int32_t i = 0; i < Dirs.GetCount(); ++i) {
    const std::string_view Entry = Trim(Dirs.Get(i));
    const std::size_t EntryColon = Entry.find(DriveDelim);
    const std::string_view Rest =
        EntryColon == std::string_view::npos ? Entry : Entry.substr(EntryColon + 1);
    if (Utf16Length(Rest) <= 1) continue;
    if (EntryColon != std::string_view::npos &&
        !SameTextAscii(Entry.substr(0, EntryColon), FolderDrive))
      continue;
    if (IsPathInFolder(FolderRest, Rest, Dirs.GetObject(i) == SubfoldersObject(), true))
      return false;
  }
  return true;
}

// --- Examine -------------------------------------------------------------------

void TSourceModule::Examine() {
  // The steps of the examination wait for one another on the heap: a chain
  // of used units, however long, takes no stack per unit.
  ExamineModule().Run();
}

TExamineStep TSourceModule::ExamineModule() {
  TSourceModuleList& Modules = ActiveModules();
  if (FLevel == 0) Modules.AllowedList()->Clear();

  TModuleLoadAhead* const LoadAhead = RunModuleLoadAhead();
  // A unit read ahead is asked for under the name of the uses entry.
  const std::string AskedName = LoadAhead ? FName : std::string();
  if (LoadAhead) LoadAhead->Reached(AheadPlace(), AskedName);
  struct TForget {
    TModuleLoadAhead* LoadAhead;
    const std::string& Name;
    ~TForget() {
      if (LoadAhead) LoadAhead->Forget(Name);
    }
  } Forget{LoadAhead, AskedName};

  if (ShouldExamine()) {
    std::string Found;
    const bool IsFound = FindMainFile(Found);
    if (FSkipped) co_return;
    if (IsFound) {
      TModIndex Other = -1;
      if (Modules.PathAlreadyExamined(Found, Other)) {
        // Another module has this file already: this one shares its index.
        FModuleIndex = Other;
      } else {
        const std::unique_ptr<TLoadedAhead> Ahead =
            LoadAhead ? LoadAhead->Take(AskedName, Found) : nullptr;
        LoadModule(Found, nullptr, Ahead.get());
        ParseInterfaceUses();
        if (IsRootOnlyMainFileAndRef()) ParseImplementationUses();
        co_await ExamineUses(TUsesPart::upInterface);
        co_await ParseInterfacePart();
        if (FIntfDone) co_await ParseDependencies();
        ExamineFormFile();
      }
    } else {
      FFilesNotFound->Add(FName);
    }
  }

  // A module whose parse is complete, form file excepted, leaves the uses
  // entries it read under the names they had.
  if (FIntfDone && FImplDone && !FFormLoaded) FUsesFollowRenames = false;
  FExamined = true;
  FreeParserWhenDone();
}

void TSourceModule::FreeParserWhenDone() {
  if (!FCodeParser || !FExamined || FIsSystem || FIntfInProgress || FImplInProgress) return;
  // Every parse step would return before reaching the parser: the file is
  // not loaded (it never is after the examination), or the interface is
  // parsed and so is the implementation where one is still to be read (a
  // unit that is not reported, without complete parsing, keeps it unread
  // once its implementation uses are read). The form file is read during
  // the examination.
  const bool ImplLeft = IsUnit() && !FImplDone &&
                        (!FUsesImplDone || FReported || RunCompleteParsing());
  if (FCodeLines.Count() == 0 || (FIntfDone && !ImplLeft)) FCodeParser.reset();
}

bool TSourceModule::FindMainFile(std::string& FoundPath) {
  if (!FPath.empty())
    return TSourceModuleList::FindNamedFile(FPath, FMainFileDir, FSearchDirsList->GetSL(),
                                            FoundPath, FExcludedFilesList->GetSL());

  bool Excluded = false;
  bool Skip = false;
  TModIndex Existing = -1;
  std::vector<std::string> Candidates;
  if (TNamespaceHandler* NS = RunNamespaceHandler()) {
    NS->LoadPossibleNamespaces(FName, Skip, Existing);
    const IAutoStringList& Names = NS->PossibleNames();
    for (std::int32_t i = 0; i < Names->GetCount(); ++i) Candidates.push_back(Names->Get(i));
  } else {
    Candidates.push_back(FName);
  }
  for (const std::string& Candidate : Candidates) {
    if (TSourceModuleList::FindSourceFile(Candidate, FMainFileDir, FSearchDirsList, Excluded, true,
                                          false, FoundPath, FExcludedFilesList)) {
      if (!SameTextAscii(Candidate, FName)) TakeFullName(Candidate);
      return true;
    }
  }
  if (Skip) {
    FSkipped = true;
    FModuleIndex = Existing;
  }
  return false;
}

void TSourceModule::TakeFullName(const std::string& FullName) {
  TSourceModuleList& Modules = ActiveModules();
  FNamespace = FullName;
  // The uses entries already read under the short name take the full one.
  for (std::int32_t m = 0; m < Modules.Count(); ++m) {
    TSourceModule* M = Modules.GetSrcModule(m);
    if (!M || M == this || !M->FUsesFollowRenames) continue;
    for (const IAutoStringList* Uses : {&M->FUsesIntf, &M->FUsesImpl})
      for (std::int32_t i = 0; i < (*Uses)->GetCount(); ++i)
        if (SameTextAscii((*Uses)->Get(i), FName)) (*Uses)->GetSL().Put(i, FullName);
  }
  TStringList& Allowed = Modules.AllowedList()->GetSL();
  for (std::int32_t i = 0; i < Allowed.GetCount(); ++i)
    if (SameTextAscii(Allowed.Get(i), FName)) Allowed.Put(i, FullName);
  const std::string OldName = std::move(FName);
  FName = FullName;
  Modules.NameChanged(this, OldName);
  if (FCodeParser) FCodeParser->TakeModuleName(FullName);
}

void TSourceModule::LoadText(std::string_view APath, std::string_view Bytes) {
  LoadModule(std::string(APath), &Bytes);
}

void TSourceModule::LoadModule(const std::string& FoundPath, const std::string_view* Bytes,
                               TLoadedAhead* Ahead) {
  AddSourcePath(FoundPath);
  FCurrLine = 0;
  FReported = FLevel == 0 || DecideReported(FoundPath);
  if (FCodeParser) FCodeParser->SetReported(FReported);
  if (FDirHandler) FDirHandler->SetReported(FReported);

  // What was read ahead stands for what reading now would give, when it
  // was read for this module as it is now: the same name, no namespace
  // taken, nothing loaded yet.
  if (Ahead && (Ahead->GetName() != FName || !FNamespace.empty() ||
                FSourcePaths->GetCount() != 1 || FCodeLines.Count() != 0 ||
                !FDirHandler || !Ahead->DeclaredAnswersHold(*FDirHandler)))
    Ahead = nullptr;
  if (Ahead) {
    Ahead->TellModule(*this, FCodeLines, FDirHandler, FReported);
  } else {
    if (Bytes)
      LoadSourceText(*this, FoundPath, *Bytes);
    else
      LoadSourceLines(*this, FoundPath, false);
    FCodeLines.ConcludeAdding();
  }

  // An include directive inside a comment does not count as missing.
  const std::vector<TCodeLineStatus>& Status = FCodeLines.StatusArray();
  TStringList& NotFound = FFilesNotFound->GetSL();
  for (std::int32_t i = NotFound.GetCount() - 1; i >= 0; --i) {
    const std::int32_t Line = ObjectIndex(NotFound.GetObject(i));
    if (Line < 0 || static_cast<std::size_t>(Line) >= Status.size()) continue;
    const TCodeLineStatus S = Status[static_cast<std::size_t>(Line)];
    if (S == TCodeLineStatus::stCommentAsterisk || S == TCodeLineStatus::stCommentCurly ||
        S == TCodeLineStatus::stCommentSlash)
      NotFound.Delete(i);
  }

  // Files named by resource directives, with their full paths when found.
  TStringList& Extra = FExtraPaths->GetSL();
  for (std::int32_t i = 0; i < Extra.GetCount(); ++i) {
    std::string Found;
    bool Excluded = false;
    if (TSourceModuleList::FindSourceFile(Extra.Get(i), FMainFileDir, FSearchDirsList, Excluded,
                                          false, false, Found, FExcludedFilesList))
      Extra.Put(i, Found);
  }
}

TSourceModule* TSourceModule::ModuleNamed(std::string_view Name) {
  TSourceModuleList& List = ActiveModules();
  TSourceModule* M = List.GetSrcModule(List.IndexOf(Name));
  // A stand-in leads to the module whose index it took.
  if (M && (M->FSkipped || !M->FCodeLoaded) && M->FModuleIndex >= 0) {
    TSourceModule* Real = List.GetSrcModule(M->FModuleIndex);
    if (Real) M = Real;
  }
  return M;
}

void TSourceModule::SetUsesEntryModule(TUsesPart Part, std::int32_t Index, const TSourceModule* M) {
  const bool Intf = Part == TUsesPart::upInterface;
  TStringList& Names = (Intf ? FUsesIntf : FUsesImpl)->GetSL();
  TStringList& Lines = (Intf ? FUsesIntfLines : FUsesImplLines)->GetSL();
  void* Object = IndexObject(M->FModuleIndex);
  if (Index < Names.GetCount()) Names.PutObject(Index, Object);
  if (Index < Lines.GetCount()) Lines.PutObject(Index, Object);
}

TExamineStep TSourceModule::CreateUsedModule(TUsesPart Part, std::int32_t Index) {
  const std::string Name = UsesOf(Part)->Get(Index);
  const std::uint8_t Level = FLevel == UINT8_MAX ? FLevel : static_cast<std::uint8_t>(FLevel + 1);
  // The run's module list owns the new module from its construction on.
  auto* M = new TSourceModule(Level, TDelphiSourceFileType::sfUnit, FDirHandler, Name, "",
                              FMainFileDir, FStructures, FAllSourceObjects);
  if (RunModuleLoadAhead()) {
    if (!FAheadWays) FAheadWays = std::make_shared<std::vector<TAheadStep>>();
    M->FAheadWays = FAheadWays;
    M->FAheadStep = static_cast<std::int32_t>(FAheadWays->size());
    FAheadWays->push_back({FAheadStep, EntryPosition(Part, Index)});
  }
  {
    // The used unit is sought for this unit and then parsed with its own
    // namespace; this unit's further uses are sought with its own again.
    struct TRequestScope {
      TNamespaceHandler* NS;
      TModIndex Module;
      std::string Namespace;
      ~TRequestScope() {
        if (NS == nullptr) return;
        NS->SetRequestingModule(Module);
        NS->SetCurrentUnitDefaultNamespace(Namespace);
      }
    } Scope{RunNamespaceHandler(), -1, {}};
    if (Scope.NS != nullptr) {
      Scope.Module = Scope.NS->RequestingModule();
      Scope.Namespace = Scope.NS->CurrentUnitDefaultNamespace();
      Scope.NS->SetRequestingModule(FModuleIndex);
    }
    co_await M->ExamineModule();
  }
  SetUsesEntryModule(Part, Index, M);
  if (!M->FNamespace.empty()) {
    TStringList& Namespaces =
        (Part == TUsesPart::upInterface ? FUsesIntfNamespaces : FUsesImplNamespaces)->GetSL();
    if (Index < Namespaces.GetCount()) Namespaces.Put(Index, M->FNamespace);
  }
}

std::string TSourceModule::UsesInPath(std::string_view Name, std::string_view MainFileDir) {
  // A unit the project names with its file ("Name in 'File'").
  const IAutoStringList Names = RunUsesInNames();
  const IAutoStringList Paths = RunUsesInPaths();
  if (!Names || !Paths) return {};
  const std::int32_t I = Names->IndexOf(Name);
  if (I < 0 || I >= Paths->GetCount()) return {};
  std::string P(Trim(WithoutQuotes(Trim(Paths->Get(I)))));
  if (IsRelativePath(P) && !MainFileDir.empty()) P = CombinePath(MainFileDir, P);
  return P;
}

std::uint32_t TSourceModule::EntryPosition(TUsesPart Part, std::int32_t Index) const {
  const std::int32_t Before = Part == TUsesPart::upImplementation ? FUsesIntf->GetCount() : 0;
  return static_cast<std::uint32_t>(Before + Index);
}

void TSourceModule::RequestLoadAhead(TUsesPart Part) const {
  TModuleLoadAhead* const LoadAhead = RunModuleLoadAhead();
  if (!LoadAhead) return;
  const IAutoStringList& Uses = UsesOf(Part);
  std::vector<TModuleLoadAhead::TUnit> Units;
  bool First = true;
  for (std::int32_t i = 0; i < Uses->GetCount(); ++i) {
    const std::string& Name = Uses->Get(i);
    if (ModuleNamed(Name)) {
      // Read ahead from another clause, it is not wanted any more.
      LoadAhead->Forget(Name);
      continue;
    }
    if (std::exchange(First, false)) continue;
    Units.push_back({Name, UsesInPath(Name, FMainFileDir), EntryPosition(Part, i)});
  }
  LoadAhead->Request(Units, FMainFileDir, AheadPlace());
}

std::vector<std::uint32_t> TSourceModule::AheadPlace() const {
  std::vector<std::uint32_t> Place;
  if (!FAheadWays) return Place;
  const std::vector<TAheadStep>& Ways = *FAheadWays;
  for (std::int32_t S = FAheadStep; S >= 0; S = Ways[static_cast<std::size_t>(S)].From)
    Place.push_back(Ways[static_cast<std::size_t>(S)].Position);
  std::reverse(Place.begin(), Place.end());
  return Place;
}

TExamineStep TSourceModule::ExamineUses(TUsesPart Part) {
  RequestLoadAhead(Part);
  const IAutoStringList& Uses = UsesOf(Part);
  for (std::int32_t i = 0; i < Uses->GetCount(); ++i) {
    TSourceModule* M = ModuleNamed(Uses->Get(i));
    if (!M) {
      co_await CreateUsedModule(Part, i);
      continue;
    }
    SetUsesEntryModule(Part, i, M);
    if (!M->FCodeLoaded) continue;
    if (Part == TUsesPart::upInterface) {
      CheckInterfaceCycle(M, false);
      M->ParseInterfaceUses();
      co_await M->ParseInterfacePart();
    } else {
      M->ParseInterfaceUses();
      co_await M->ParseInterfacePart();
      M->ParseImplementationUses();
      co_await M->ParseImplementationPart();
      M->ReleaseEarly();
    }
  }
}

TExamineStep TSourceModule::ParseDependencies() {
  // The used units whose interfaces are parsed can now have their
  // implementations parsed.
  for (std::int32_t i = 0; i < FUsesIntf->GetCount(); ++i) {
    TSourceModule* M = ModuleNamed(FUsesIntf->Get(i));
    if (M && M->FCodeLoaded && M->FIntfDone && !M->FImplDone) {
      M->ParseImplementationUses();
      co_await M->ParseImplementationPart();
      M->ReleaseEarly();
    }
  }
  ParseImplementationUses();
  co_await ExamineUses(TUsesPart::upImplementation);
  co_await ParseImplementationPart();
  ReleaseEarly();
  RunUpdateCounter(0, 0);
}

void TSourceModule::ExamineFormFile() {
  if (RunCompiler() == TCompilerVersion::BP7 || !FFormUsed || !IsUnit() ||
      RunFilesParsedMode() != TSourceDfmMode::fpFormAndCode)
    return;
  const std::string FormPath = ChangeFileExt(GetMainPath(), FFormExtension);
  std::string Found;
  bool Excluded = false;
  if (!TSourceModuleList::FindSourceFile(FormPath, FMainFileDir, FSearchDirsList, Excluded, false,
                                         true, Found, FExcludedFilesList)) {
    FFilesNotFound->Add(FormPath);
    return;
  }
  FFormPath = Found;
  LoadFormFile(*this, Found);
  RunUpdateCaption("Parsing form file: ", ExtractFileName(Found));
  RunUpdateCounter(0, 0);
  ParseFormFile();
}

// --- Interface cycles -------------------------------------------------------------

bool TSourceModule::InterfaceLeadsTo(const TSourceModule* From, const TSourceModule* To) const {
  TSourceModuleList& List = ActiveModules();
  std::vector<bool> Seen(static_cast<std::size_t>(List.Count()), false);
  std::vector<const TSourceModule*> Pending{From};
  while (!Pending.empty()) {
    const TSourceModule* M = Pending.back();
    Pending.pop_back();
    for (std::int32_t i = 0; i < M->FUsesIntf->GetCount(); ++i) {
      const TSourceModule* N = ModuleNamed(M->FUsesIntf->Get(i));
      if (!N) continue;
      if (N == To) return true;
      const TModIndex Index = N->FModuleIndex;
      if (Index < 0 || static_cast<std::size_t>(Index) >= Seen.size() ||
          Seen[static_cast<std::size_t>(Index)])
        continue;
      Seen[static_cast<std::size_t>(Index)] = true;
      Pending.push_back(N);
    }
  }
  return false;
}

void TSourceModule::CheckInterfaceCycle(const TSourceModule* M, bool CheckDirectUse) const {
  if (CheckDirectUse && M->FUsesIntf->IndexOf(FName) >= 0) RaiseCircularReference(M);
  // M waits for the interfaces it uses; when one of them leads back here,
  // neither interface can be parsed first.
  if (M->FIntfInProgress && InterfaceLeadsTo(M, this)) RaiseCircularReference(M);
}

std::string TSourceModule::PathForMessages() const {
  std::string P = GetMainPath();
  if (P.empty()) P = FPath;
  if (P.empty()) P = FName;
  return NameInMessage(P);
}

void TSourceModule::RaiseCircularReference(const TSourceModule* Other) const {
  throw EOwnHandledError("Circular reference between " + Other->PathForMessages() + " and " +
                         PathForMessages());
}

// --- Parse steps ---------------------------------------------------------------------

template <typename TStep>
void TSourceModule::RunParser(std::string_view NameForErrors, TStep&& Step) {
  try {
    Step();
  } catch (const EParserError& E) {
    throw EParserError(std::string(E.what()) + " in " + std::string(NameForErrors));
  }
}

void TSourceModule::ParseInterfaceUses() {
  if (!ShouldExamine() || FIntfDone) return;
  if (FDelphiDPR || FDelphiDPK) {
    FImplDone = true;
    FUsesImplDone = true;
  }
  if (FUsesIntfDone || FCodeLines.Count() == 0 || !FCodeParser) return;
  TLinesSource Source(FCodeLines);
  RunParser(FNamespace.empty() ? FName : FNamespace,
            [&] { FCodeParser->ParseForUses(Source.Stream(), true, FDelphiDPR, FDelphiDPK); });
  FUsesIntfDone = true;
  FIsLibrary = FCodeParser->IsLibrary();
  FIsPackage = FCodeParser->IsPackage();
  FIsProgram = FCodeParser->IsProgram();
  if (FLevel == 0) ActiveModules().AllowedList()->AddStrings(FUsesIntf);
}

void TSourceModule::ParseImplementationUses() {
  if (!ShouldExamine() || !IsUnit() || FImplDone) return;
  if (!(IsRootOnlyMainFileAndRef() || FIntfDone) || FUsesImplDone || FCodeLines.Count() == 0 ||
      !FCodeParser)
    return;
  TLinesSource Source(FCodeLines);
  RunParser(FName, [&] {
    FCodeParser->ParseForUses(Source.Stream(), false, FDelphiDPR, FDelphiDPK);
  });
  FUsesImplDone = true;
  if (FLevel == 0) ActiveModules().AllowedList()->AddStrings(FUsesImpl);
  FreeParserWhenDone();
}

TExamineStep TSourceModule::ParseInterfacePart() {
  if (!ShouldExamine() || FIntfDone || FCodeLines.Count() == 0) co_return;
  if (IsMainModule()) {
    RunUpdateCaption("Parsing main module: ", ExtractFileName(FName));
    FImplDone = true;
    FUsesImplDone = true;
  } else {
    RunUpdateCaption("Parsing unit interface: ", ExtractFileName(FName));
  }
  RunUpdateCounter(0, 0);

  {
    // While the used interfaces are parsed, this one is in progress: a
    // chain of interface uses that comes back here is a cycle.
    TFlagScope InProgress(FIntfInProgress);
    for (std::int32_t i = 0; i < FUsesIntf->GetCount(); ++i) {
      TSourceModule* M = ModuleNamed(FUsesIntf->Get(i));
      if (!M || M->FDelphiDPR || M->FDelphiDPK) {
        co_await CreateUsedModule(TUsesPart::upInterface, i);
        continue;
      }
      if (M->FCodeLoaded && !M->FIntfDone) {
        CheckInterfaceCycle(M, true);
        M->ParseInterfaceUses();
        co_await M->ParseInterfacePart();
      }
    }
  }

  // A step it waited for may have parsed it meanwhile.
  if (FIntfDone || !FCodeParser) co_return;
  TLinesSource Source(FCodeLines);
  RunParser(FName, [&] {
    FCodeParser->ParseInterface(Source.Stream(), FModuleIndex, FDelphiDPR, FDelphiDPK);
  });
  RunOrderParsed()->AddObject(FName, IndexObject(FModuleIndex));
  FIntfDone = true;
  FreeParserWhenDone();
}

TExamineStep TSourceModule::ParseImplementationPart() {
  if (!ShouldExamine() || !IsUnit() || FImplDone || !FIntfDone || FCodeLines.Count() == 0)
    co_return;
  if (!FReported && !RunCompleteParsing()) co_return;
  // A step that waits further down the stack parses it once the interfaces
  // it needs are there.
  if (FImplInProgress) co_return;

  {
    TFlagScope InProgress(FImplInProgress);
    static constexpr TUsesPart Parts[] = {TUsesPart::upInterface, TUsesPart::upImplementation};
    for (const TUsesPart Part : Parts) {
      const IAutoStringList& Uses = UsesOf(Part);
      for (std::int32_t i = 0; i < Uses->GetCount(); ++i) {
        TSourceModule* M = ModuleNamed(Uses->Get(i));
        if (!M) {
          co_await CreateUsedModule(Part, i);
          continue;
        }
        if (M->FCodeLoaded && !M->FIntfDone) {
          M->ParseInterfaceUses();
          co_await M->ParseInterfacePart();
        }
      }
    }
    if (FImplDone || !FCodeParser) co_return;

    RunUpdateCaption("Parsing unit implementation: ", ExtractFileName(FName));
    RunUpdateCounter(0, 0);
    TLinesSource Source(FCodeLines);
    RunParser(FName, [&] { FCodeParser->ParseImplementation(Source.Stream()); });
    FImplementationLine = FCodeParser->ImplementationLine();
    ReleaseEarly();
    FImplDone = true;
  }
  FreeParserWhenDone();
}

void TSourceModule::ParseFormFile() {
  if (!ShouldExamine() || !FCodeParser) return;
  TLinesSource Source(FFormLines);
  RunParser(FName, [&] { FCodeParser->ParseFormFile(Source.Stream(), FModuleIndex); });
  FFormLoaded = true;
}

// A module whose parse is still under way (a unit reached again through a
// uses clause while its own interface or implementation is being read), or
// whose implementation is still to come, keeps its parser.
void TSourceModule::ReleaseEarly() {
  if (!FCodeParser || FIntfInProgress || FImplInProgress || !FIntfDone) return;
  const bool ImplPending = IsUnit() && !FImplDone && FCodeLines.Count() > 0 &&
                           (FReported || RunCompleteParsing());
  if (!ImplPending) FCodeParser->ReleaseEarly();
}

void TSourceModule::AfterAllParsing() {
  if (!FIsSystem) FCodeParser.reset();
  FSearchDirsList->Clear();
  FExcludedFilesList->Clear();
  FInterfacedIds.reset();
}

// --- Files and lines --------------------------------------------------------------------

std::int32_t TSourceModule::GetNumTotSourceLines() const {
  std::int32_t N = 0;
  for (std::int32_t i = 0; i < FSourcePaths->GetCount(); ++i)
    N += ObjectIndex(FSourcePaths->GetObject(i));
  return N;
}

std::string TSourceModule::GetLoc2Path(TExpandedLine Index) const {
  const std::int32_t File =
      Index >= 0 && Index < FCodeLines.Count() ? FCodeLines.GetFileIndex(Index) : -1;
  if (File == 0) return FNamespace.empty() ? FName : FNamespace;
  if (File > 0 && File < FSourcePaths->GetCount()) return FSourcePaths->Get(File);
  return "???";
}

std::string TSourceModule::GetMainPath() const {
  return FSourcePaths->GetCount() > 0 ? FSourcePaths->Get(0) : std::string();
}

std::string TSourceModule::GetSourcePath(std::int32_t FileIndex) const {
  if (FileIndex < 0 || FileIndex >= FSourcePaths->GetCount()) return {};
  return FSourcePaths->Get(FileIndex);
}

std::int32_t TSourceModule::AddSourcePath(std::string_view Path) {
  FSourceAges.push_back(0);
  FSourceSizes.push_back(0);
  return FSourcePaths->AddObject(Path, IndexObject(0));
}

void TSourceModule::SetSourceLineCount(std::int32_t FileIndex, std::int32_t Count) {
  if (FileIndex >= 0 && FileIndex < FSourcePaths->GetCount())
    FSourcePaths->GetSL().PutObject(FileIndex, IndexObject(Count));
}

bool TSourceModule::FindIncludeFile(std::string_view Name, std::string_view Dir, bool AddPasExt,
                                    bool& Excluded, std::string& Path) {
  return TSourceModuleList::FindSourceFile(Name, Dir, FSearchDirsList, Excluded, AddPasExt, false,
                                           Path, FExcludedFilesList);
}

void TSourceModule::AddFileNotFound(std::string_view Name, std::int32_t /*FileIndex*/,
                                    TExpandedLine Line) {
  FFilesNotFound->AddObject(Name, IndexObject(Line));
}

void TSourceModule::SetFormFile(std::string_view Extension, std::string_view Path) {
  FFormExtension = AsciiLowerCase(Extension);
  FFormPath = std::string(Path);
  FFormUsed = true;
}

void TSourceModule::AddExtraPath(std::string_view Path) {
  FExtraPaths->Add(Path);
  FExtraAges.push_back(0);
  FExtraSizes.push_back(0);
}

std::string TSourceModule::DfmName() const { return ExtractFileName(FFormPath); }

}  // namespace korvane
