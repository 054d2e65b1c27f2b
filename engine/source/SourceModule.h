#pragma once
// TSourceModule: one unit, program or package of the analysed project.
//
// A module finds its file, loads its lines (with its include files), decides
// whether its findings are reported, and drives its parsing in the order the
// compiler needs: the uses clauses first, then depth first every used unit,
// then its interface, its implementation uses, its implementation and last
// its form file. The parsing itself is done by the module's code parser
// (CodeParserLink.h).
//
// The code handler creates the root module (level 0) for the project's main
// file and calls Examine; every other module is created by another module's
// examination. Modules are created with new: the constructor appends the
// module to the run's module list (its position there is the module index),
// and the run frees every module with the list. A run must be active.
//
// Because a used unit's interface is parsed before the interface that uses
// it, and an implementation only once the interfaces it needs are parsed,
// units that use each other in their implementation sections are parsed
// completely, while a cycle of interface uses of any length stops the run
// with "Circular reference between <path> and <path>" (EOwnHandledError).
// A parser error (EParserError) comes back with " in " and the module's
// name appended. A unit, include or form file that is not found is no
// error: it is listed in FilesNotFound and the module stays unloaded.
#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AutoStringList.h"
#include "engine/core/DynArr.h"
#include "engine/core/SrcLoc.h"
#include "engine/source/CodeLines.h"
#include "engine/source/CodeParserLink.h"
#include "engine/core/DelphiUtils.h"
#include "engine/source/SourceModuleList.h"

namespace korvane {

struct TSubCodeRanges;

class TDirectiveHandler;
class TExamineStep;
class TLoadedAhead;

class TSourceModule final : public ISourceModuleEntry {
 public:
  // A module of kind ASourceType at depth ALevel of the uses tree, named
  // AName, with the path its project or uses clause gives (empty: looked up
  // by name; a name that the project's main module names with a file in its
  // uses clause takes that file, relative to the main folder). Searches the
  // main file's folder AMainFileDir first, then the run's search folders.
  // Creates the uses lists and the code parser, registers with the
  // registry of source objects when one is given, and appends itself to the
  // run's module list. Raises EKorvaneError without an active run or an
  // installed code parser.
  TSourceModule(std::uint8_t ALevel, TDelphiSourceFileType ASourceType,
                TDirectiveHandler* ADirHandler, std::string_view AName, std::string_view APath,
                std::string_view AMainFileDir, const TCodeStructures* Structures = nullptr,
                IAllSourceObjects* AllSourceObjects = nullptr);
  ~TSourceModule() override;
  TSourceModule(const TSourceModule&) = delete;
  TSourceModule& operator=(const TSourceModule&) = delete;

  // Finds, loads and parses the module and, depth first, the units it
  // uses. Nothing for a module the run does not examine (System, and units
  // outside the files the run parses).
  void Examine();
  // Once the whole project is parsed: frees the parser, where it is still
  // there (System keeps its own), and the search lists.
  void AfterAllParsing();
  // Loads the module as if its main file at APath held Bytes (include files
  // are still looked for) and does nothing more: no used unit is examined
  // and nothing is parsed; the caller drives the code parser. For reading
  // one unit in memory without a project around it.
  void LoadText(std::string_view APath, std::string_view Bytes);

  // --- State -------------------------------------------------------------------
  bool IsSystem() const { return FIsSystem; }
  // The unit name; the full dotted name once the file was found under one.
  const std::string& Name() const { return FName; }
  // The full dotted name the file was found under; empty under the plain
  // name.
  const std::string& Namespace() const { return FNamespace; }
  // The path given at creation; empty for a module looked up by name.
  const std::string& Path() const { return FPath; }
  std::uint8_t Level() const { return FLevel; }
  bool IsProjectFile() const { return FDelphiDPR; }
  bool IsPackageFile() const { return FDelphiDPK; }
  // A program, library or package (by file kind or by header).
  bool IsMainModule() const;
  TModIndex ModuleIndex() const { return FModuleIndex; }
  bool MainFile() const { return FModuleIndex == 0; }
  bool CodeLoaded() const { return FCodeLoaded; }
  bool Reported() const { return FReported; }
  // A module of one of the candidate names existed already; this one stands
  // in for it and has taken its module index.
  bool Skipped() const { return FSkipped; }

  // Progress of the parse steps.
  bool UsesIntfDone() const { return FUsesIntfDone; }
  bool UsesImplDone() const { return FUsesImplDone; }
  bool IntfDone() const { return FIntfDone; }
  bool ImplDone() const { return FImplDone; }
  TExpandedLine ImplementationLine() const { return FImplementationLine; }
  // Set by the parser when interface is directly followed by
  // implementation.
  bool EmptyInterface() const { return FEmptyInterface; }
  void SetEmptyInterface(bool Value) { FEmptyInterface = Value; }
  // The module's parser; nil once freed: after the module's last parse step
  // (its examination finished, its file not loaded or its parse complete),
  // or after all parsing.
  ICodeParser* CodeParser() const { return FCodeParser.get(); }

  // Files: entry 0 the main file, then each include file in the order first
  // included; the object of an entry is the file's number of lines.
  const IAutoStringList& SourcePaths() const { return FSourcePaths; }
  const std::vector<TextEncoding>& SourceEncodings() const { return FSourceEncodings; }
  // Further files that resource directives name (full paths once found).
  const IAutoStringList& ExtraPaths() const { return FExtraPaths; }
  // The module's own name, an include file (the object is the expanded line
  // of its directive) or a form file that was not found.
  const IAutoStringList& FilesNotFound() const { return FFilesNotFound; }
  const IAutoStringList& SearchDirsList() const { return FSearchDirsList; }
  const IAutoStringList& ExcludedFilesList() const { return FExcludedFilesList; }
  const std::string& MainFileDir() const { return FMainFileDir; }

  // The form file.
  std::optional<TextEncoding> DfmEncoding() const { return FDfmEncoding; }
  bool FormBinary() const { return FFormBinary; }
  const std::string& FormExtension() const { return FFormExtension; }
  bool FormLoaded() const { return FFormLoaded; }
  const std::string& FormPath() const { return FFormPath; }
  bool FormUsed() const { return FFormUsed; }
  std::string DfmName() const;
  std::int32_t NumDfmLines() const { return FFormLines.Count(); }

  // The uses clauses as the parser fills them.
  const IAutoStringList& UsesIntf() const { return FUsesIntf; }
  const IAutoStringList& UsesImpl() const { return FUsesImpl; }
  const IAutoStringList& UsesIntfLines() const { return FUsesIntfLines; }
  const IAutoStringList& UsesImplLines() const { return FUsesImplLines; }
  const IAutoStringList& UsesIntfNamespaces() const { return FUsesIntfNamespaces; }
  const IAutoStringList& UsesImplNamespaces() const { return FUsesImplNamespaces; }
  TDynPointerArray& StatusUsesIntf() { return *FStatusUsesIntf; }
  TDynPointerArray& StatusUsesImpl() { return *FStatusUsesImpl; }
  const IDynPointerArray& InterfacedIds() const { return FInterfacedIds; }

  // Parallel lists of the first and last code line of each subprogram with
  // code, and the subprogram, in the order their code starts (filled by the
  // parser); with the running maximum of the last lines, and whether the
  // first lines ascend, for the search of the subprogram at a line.
  const std::vector<TExpandedLine>& SubCodeBegins() const { return FSubCodeBegins; }
  const std::vector<TExpandedLine>& SubCodeEnds() const { return FSubCodeEnds; }
  const std::vector<void*>& SubWithCode() const { return FSubWithCode; }
  const std::vector<TExpandedLine>& SubCodeMaxEnds() const { return FSubCodeMaxEnds; }
  bool SubCodeBeginsAscend() const { return FSubCodeBeginsAscend; }
  // Appends the range of Sub, whose code starts on Line (and so far ends
  // there).
  void AddSubCode(void* Sub, TExpandedLine Line);
  // Sets the last line of Sub's range; nothing happens when Sub has none.
  void SetSubCodeEnd(void* Sub, TExpandedLine Line);

  // --- The lines ---------------------------------------------------------------
  const std::vector<TCodeLineStatus>& LineStatusArray() const { return FCodeLines.StatusArray(); }
  bool ScopedEnums(TExpandedLine Line) const { return FCodeLines.ScopedEnums(Line); }
  std::int32_t GetLOC(TExpandedLine Start, TExpandedLine Stop) const {
    return FCodeLines.GetLOC(Start, Stop);
  }
  std::string_view GetSourceLine(TExpandedLine Line) const {
    return FCodeLines.GetSourceLine(Line);
  }
  // The 1-based line in the file that holds the expanded line.
  TRealLine Line2RealLine(TExpandedLine Line) const { return FCodeLines.GetLineIndex(Line) + 1; }

  // --- ISourceModuleEntry ------------------------------------------------------
  TSourceModule* GetSourceModule() override { return this; }
  bool GetIsSystem() const override { return FIsSystem; }
  std::uint8_t GetLevel() const override { return FLevel; }
  bool GetCodeLoaded() const override { return FCodeLoaded; }
  TExpandedLine GetImplementationLine() const override { return FImplementationLine; }
  std::int32_t GetNumTotSourceLines() const override;

  // --- ISourceModuleLink -------------------------------------------------------
  const std::string& GetName() const override { return FName; }
  const std::string& GetNamespace() const override { return FNamespace; }
  TModIndex GetModuleIndex() const override { return FModuleIndex; }
  bool GetReported() const override { return FReported; }
  // For an expanded line of the main file the module's Namespace (else its
  // Name); of an include file its path; otherwise "???".
  std::string GetLoc2Path(TExpandedLine Index) const override;
  std::string GetMainPath() const override;
  TCodeLines& GetCodeLines() override { return FCodeLines; }
  TCodeLines& GetFormLines() override { return FFormLines; }
  std::int32_t GetNumFiles() const override { return FSourcePaths->GetCount(); }
  std::string GetSourcePath(std::int32_t FileIndex) const override;
  std::int32_t AddSourcePath(std::string_view Path) override;
  void SetSourceLineCount(std::int32_t FileIndex, std::int32_t Count) override;
  void AddSourceEncoding(TextEncoding Encoding) override { FSourceEncodings.push_back(Encoding); }
  std::int32_t& CurrLine() override { return FCurrLine; }
  bool FindIncludeFile(std::string_view Name, std::string_view Dir, bool AddPasExt,
                       bool& Excluded, std::string& Path) override;
  void AddFileNotFound(std::string_view Name, std::int32_t FileIndex,
                       TExpandedLine Line) override;
  void SetCodeLoaded(bool Value) override { FCodeLoaded = Value; }
  void SetDfmEncoding(TextEncoding Encoding) override { FDfmEncoding = Encoding; }
  void SetFormBinary(bool Value) override { FFormBinary = Value; }
  void SetFormLoaded(bool Value) override { FFormLoaded = Value; }
  void SetFormFile(std::string_view Extension, std::string_view Path) override;
  void AddExtraPath(std::string_view Path) override;

 private:
  enum class TUsesPart { upInterface, upImplementation };

  // Whether the run examines this module now (asked at every step).
  bool ShouldExamine() const;
  bool IsUnit() const { return !IsMainModule(); }
  bool IsRootOnlyMainFileAndRef() const;
  // Whether a module outside the root is reported: its main file's folder
  // lies outside the run's excluded report folders.
  bool DecideReported(const std::string& MainPath) const;

  // Steps of Examine.
  bool FindMainFile(std::string& FoundPath);
  void TakeFullName(const std::string& FullName);
  // With Bytes, these are the main file's content. With Ahead, the unit as
  // read ahead from FoundPath, which it takes unless it was read under
  // another name.
  void LoadModule(const std::string& FoundPath, const std::string_view* Bytes = nullptr,
                  TLoadedAhead* Ahead = nullptr);
  // The units of the uses clause Part that have no module yet, asked to be
  // read ahead (all but the first: it is examined at once).
  void RequestLoadAhead(TUsesPart Part) const;
  // The positions of the uses entries that lead to this module from the
  // root.
  std::vector<std::uint32_t> AheadPlace() const;
  // The file the project names for the unit Name ("Name in 'File'"), under
  // MainFileDir when relative; empty when it names none.
  static std::string UsesInPath(std::string_view Name, std::string_view MainFileDir);
  // The position of a uses entry among all of the module's entries (the
  // implementation's after the interface's), as places count them.
  std::uint32_t EntryPosition(TUsesPart Part, std::int32_t Index) const;
  void ExamineFormFile();

  // The parse steps; each does nothing when done already or when the run
  // does not examine the module.
  void ParseInterfaceUses();
  void ParseImplementationUses();
  void ParseFormFile();
  void ReleaseEarly();
  // Frees the parser (System keeps its own) once the module has been
  // examined and no parse step is left that would use it.
  void FreeParserWhenDone();

  // The steps that examine or parse other modules on the way: each waits
  // for those steps without a native frame while it waits (ExamineSteps.h),
  // in the order plain calls would take. Examine runs ExamineModule.
  TExamineStep ExamineModule();
  TExamineStep ExamineUses(TUsesPart Part);
  TExamineStep ParseDependencies();
  // The parse steps of the parts: first the units the part uses.
  TExamineStep ParseInterfacePart();
  TExamineStep ParseImplementationPart();
  // A new module for entry Index of a uses list, examined at once; the
  // entry takes its module index and full name.
  TExamineStep CreateUsedModule(TUsesPart Part, std::int32_t Index);

  // The module that a uses entry names (the module it stands in for, for a
  // stand-in); nil when the run has none of that name.
  static TSourceModule* ModuleNamed(std::string_view Name);
  void SetUsesEntryModule(TUsesPart Part, std::int32_t Index, const TSourceModule* M);
  const IAutoStringList& UsesOf(TUsesPart Part) const {
    return Part == TUsesPart::upInterface ? FUsesIntf : FUsesImpl;
  }
  // Raises the circular-reference error when this interface cannot be
  // parsed before M's: M's interface names this module, or M's interface is
  // being prepared and leads back to this module through interface uses.
  void CheckInterfaceCycle(const TSourceModule* M, bool CheckDirectUse) const;
  bool InterfaceLeadsTo(const TSourceModule* From, const TSourceModule* To) const;
  [[noreturn]] void RaiseCircularReference(const TSourceModule* Other) const;
  // The module's path (else its name) as a message names it (NameInMessage).
  std::string PathForMessages() const;

  // A parser step with the module's name added to a parser error.
  template <typename TStep>
  void RunParser(std::string_view NameForErrors, TStep&& Step);

  bool FIsSystem = false;
  std::string FName;
  std::string FNamespace;
  std::string FPath;
  bool FDelphiDPK = false;
  bool FDelphiDPR = false;
  // The kind the header gave (kept once the parser is freed).
  bool FIsLibrary = false;
  bool FIsPackage = false;
  bool FIsProgram = false;
  std::uint8_t FLevel = 0;
  bool FCodeLoaded = false;
  std::optional<TextEncoding> FDfmEncoding;
  bool FSkipped = false;
  bool FFormBinary = false;
  std::string FFormExtension;
  bool FFormLoaded = false;
  std::string FFormPath;
  bool FFormUsed = false;
  std::vector<std::int32_t> FSourceAges;
  IAutoStringList FSourcePaths;
  std::vector<std::int32_t> FSourceSizes;
  std::vector<TextEncoding> FSourceEncodings;
  IAutoStringList FExtraPaths;
  std::vector<std::int32_t> FExtraAges;
  std::vector<std::int32_t> FExtraSizes;
  bool FReported = false;
  TModIndex FModuleIndex = -1;
  TDirectiveHandler* FDirHandler = nullptr;

  IAutoStringList FUsesIntf;
  IAutoStringList FUsesImpl;
  IAutoStringList FUsesIntfLines;
  IAutoStringList FUsesImplLines;
  IAutoStringList FUsesIntfNamespaces;
  IAutoStringList FUsesImplNamespaces;
  std::unique_ptr<TDynPointerArray> FStatusUsesIntf;
  std::unique_ptr<TDynPointerArray> FStatusUsesImpl;

  IAutoStringList FSearchDirsList;
  std::string FMainFileDir;
  IAutoStringList FExcludedFilesList;
  IAllSourceObjects* FAllSourceObjects = nullptr;
  IDynPointerArray FInterfacedIds;
  const TCodeStructures* FStructures = nullptr;

  bool FUsesIntfDone = false;
  bool FUsesImplDone = false;
  bool FImplDone = false;
  bool FIntfDone = false;
  // The interface part is being prepared (its used interfaces parsed
  // first) / the implementation part is being parsed.
  bool FIntfInProgress = false;
  bool FImplInProgress = false;
  // Examine has finished.
  bool FExamined = false;
  // The uses entries take the full name of a unit found under one
  // (TakeFullName); no longer once the module's parse was complete at the
  // end of its examination (form files excepted).
  bool FUsesFollowRenames = true;
  std::int32_t FCurrLine = 0;
  TExpandedLine FImplementationLine = -1;
  std::vector<TExpandedLine> FSubCodeBegins;
  std::vector<TExpandedLine> FSubCodeEnds;
  std::vector<void*> FSubWithCode;
  std::vector<TExpandedLine> FSubCodeMaxEnds;
  bool FSubCodeBeginsAscend = true;
  bool FEmptyInterface = false;
  IAutoStringList FFilesNotFound;

  // Declared last: the lines go after the parser, which reads them.
  TCodeLines FFormLines;
  TCodeLines FCodeLines;
  // Where the examination meets this module, while units are read ahead
  // (see TModuleLoadAhead::TPlace). Each module adds one step to the ways
  // of the run's modules, shared by all of them: the step of the module
  // whose uses entry created it, and the entry's position. A module keeps
  // the index of its own step only (-1: none, the root), so that a chain of
  // units costs no copy of the way down to each.
  struct TAheadStep {
    std::int32_t From;
    std::uint32_t Position;
  };
  std::shared_ptr<std::vector<TAheadStep>> FAheadWays;
  std::int32_t FAheadStep = -1;
  std::unique_ptr<ICodeParser> FCodeParser;
};

// The code ranges of the subprograms of the run's module numbered Module,
// the source layer's answer to the symbol model's question
// (TSymbolRunHooks::SubCodeRanges); false without such a module.
bool SourceModuleSubCodeRanges(TModIndex Module, TSubCodeRanges& Ranges);

}  // namespace korvane
