#include "engine/source/LocationTexts.h"

#include <algorithm>

#include "engine/core/PathUtils.h"
#include "engine/core/platform/AnsiCodePage.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Utf16.h"
#include "engine/source/SourceModuleList.h"
#include "engine/source/SourceRun.h"
#include "engine/symbols/Element.h"

namespace korvane {

namespace {

constexpr TModIndex SystemModule = 1;
const char* const UnknownFile = "???";

// Both parts must be -1; a location with only its line at -1 is not undefined here.
bool IsUndefined(TLoc Loc) { return Loc.Module == -1 && Loc.Line == -1; }

bool HasLine(const TCodeLines& Lines, TExpandedLine Line) {
  return Line >= 0 && Line < Lines.Count();
}

// The file a line is shown under, as the module names it; "???" for a line
// outside the module's lines.
std::string ShownFile(ISourceModuleEntry& M, TExpandedLine Line) {
  return HasLine(M.GetCodeLines(), Line) ? M.GetLoc2Path(Line) : std::string(UnknownFile);
}

}  // namespace

// Looks the list up on each call, so the answer follows the current run; without a list it is
// null, which callers have to test for.
ISourceModuleEntry* ModuleIndexToEntry(TModIndex Index) {
  TSourceModuleList* Modules = RunSrcModules();
  return Modules ? Modules->GetEntry(Index) : nullptr;
}

// --- Text of a location -----------------------------------------------------------

std::string LocToDisplayString(TLoc Loc) {
  // The line is tested first, so line -1 in SystemModule also reads "<undefined>".
  if (Loc.Line == -1) return "<undefined>";
  if (Loc.Module == SystemModule) return "<System>";
  ISourceModuleEntry* m = ModuleIndexToEntry(Loc.Module);
  if (!m) return std::string(UnknownFile) + "(" + std::to_string(Loc.Line + 1) + ")";
  return ShownFile(*m, Loc.Line) + "(" + std::to_string(LocToRealLine(Loc)) + ")";
}

std::string LocToUnitFileName(TLoc Loc) {
  if (Loc.Module == SystemModule) return "System";
  ISourceModuleEntry* m = ModuleIndexToEntry(Loc.Module);
  std::string name = ExtractFileName(m ? ShownFile(*m, Loc.Line) : std::string(UnknownFile));
  // Only this extension is dropped, in any case: "Main.PAS" becomes "Main", while "Main.dpr" stays
  // whole.
  constexpr std::string_view Pas = ".pas";
  if (name.size() >= Pas.size() &&
      SameTextAscii(std::string_view(name).substr(name.size() - Pas.size()), Pas))
    name.resize(name.size() - Pas.size());
  return name;
}

std::string LocToFilePath(TLoc Loc) {
  ISourceModuleEntry* m = ModuleIndexToEntry(Loc.Module);
  if (!m || !HasLine(m->GetCodeLines(), Loc.Line)) return {};
  const std::int32_t file = m->GetCodeLines().GetFileIndex(Loc.Line);
  if (file < 0) return {};
  if (file >= m->GetNumFiles()) return UnknownFile;
  return m->GetSourcePath(file);
}

std::string LocToSourceLine(TLoc Loc) {
  ISourceModuleEntry* m = ModuleIndexToEntry(Loc.Module);
  if (!m || !HasLine(m->GetCodeLines(), Loc.Line)) return {};
  return std::string(m->GetCodeLines().GetSourceLine(Loc.Line));
}

std::string LocToSourceText(TModIndex Module, TExpandedLine FromLine, std::int32_t FromCol,
                            TExpandedLine ToLine, std::int32_t ToCol) {
  ISourceModuleEntry* m = ModuleIndexToEntry(Module);
  if (!m) return {};
  const TCodeLines& Lines = m->GetCodeLines();
  // One bad end rejects the whole range, whereas a column past the end of its line is merely cut
  // back to it below.
  if (!HasLine(Lines, FromLine) || !HasLine(Lines, ToLine) || ToLine < FromLine || FromCol < 0 ||
      ToCol < 0)
    return {};
  const bool Ansi = Lines.GetEncoding() == TextEncoding::Ansi;
  std::string Text;
  for (TExpandedLine L = FromLine; L <= ToLine; ++L) {
    const std::string_view Line = Lines.GetSourceLine(L);
    // The parser's columns count the bytes it read: a non-ASCII line of an
    // ANSI module in its code page.
    const bool Converted =
        Ansi && std::any_of(Line.begin(), Line.end(), [](char C) { return (C & 0x80) != 0; });
    // Cutting the UTF-8 text at ANSI columns would miss: in "é := 1" the colon is at byte 2 in a
    // single-byte code page but at byte 3 in UTF-8. So the line is converted, cut, and the piece
    // converted back.
    const std::string Bytes = Converted ? Utf8ToAnsi(Line) : std::string(Line);
    const std::size_t From = L == FromLine ? std::min<std::size_t>(FromCol, Bytes.size()) : 0;
    // ToCol is exclusive: columns 2 to 5 of "abcdefg" give "cde". Lines between the first and the
    // last are taken whole.
    const std::size_t To =
        L == ToLine ? std::min<std::size_t>(ToCol, Bytes.size()) : Bytes.size();
    const std::string_view Part =
        To > From ? std::string_view(Bytes).substr(From, To - From) : std::string_view();
    if (L > FromLine) Text += '\n';
    Text += Converted ? AnsiToUtf8(Part) : std::string(Part);
  }
  return Text;
}

std::string LocToTrimmedSourceLine(TLoc Loc, bool SkipElseBegin) {
  if (Loc.Line == -1) return {};
  std::string text(Trim(LocToSourceLine(Loc)));
  // Moves on by one line at most, so if "else" is followed by a line "begin", the result is
  // "begin".
  if (SkipElseBegin && (SameTextAscii(text, "else") || SameTextAscii(text, "begin")))
    text = std::string(Trim(LocToSourceLine(LocNextLine(Loc))));
  return text;
}

TRealLine LocToRealLine(TLoc Loc) { return ExpandedLineToRealLine(Loc.Line, Loc.Module); }

// The result is 1-based, which leaves 0 free to mean that no such line exists.
TRealLine ExpandedLineToRealLine(TExpandedLine Line, TModIndex ModuleIndex) {
  ISourceModuleEntry* m = ModuleIndexToEntry(ModuleIndex);
  if (!m || !HasLine(m->GetCodeLines(), Line)) return 0;
  return m->GetCodeLines().GetLineIndex(Line) + 1;
}

TLoc RealLineToLoc(TModIndex ModuleIndex, std::int32_t LineIndex) {
  ISourceModuleEntry* m = ModuleIndexToEntry(ModuleIndex);
  // An unknown module still keeps its index in the result, with line -1, which LocToDisplayString
  // shows as "<undefined>".
  return TLoc{ModuleIndex, m ? m->GetCodeLines().IndexOf(0, LineIndex) : -1};
}

// Loc.Line counts in the module's form lines here, so a location in the code must not be passed
// in.
TRealLine FormLocToRealLine(TLoc Loc) {
  ISourceModuleEntry* m = ModuleIndexToEntry(Loc.Module);
  if (!m || !HasLine(m->GetFormLines(), Loc.Line)) return 0;
  return m->GetFormLines().GetLineIndex(Loc.Line) + 1;
}

bool LocInInterfaceSection(TLoc Loc) {
  ISourceModuleEntry* m = ModuleIndexToEntry(Loc.Module);
  return m && Loc.Line < m->GetImplementationLine();
}

// --- Modules by index -----------------------------------------------------------------

TSourceModule* ModuleIndexToSrcModule(TModIndex Index) {
  ISourceModuleEntry* m = ModuleIndexToEntry(Index);
  return m ? m->GetSourceModule() : nullptr;
}

std::string ModuleIndexToName(TModIndex Index) {
  if (Index == SystemModule) return "System";
  ISourceModuleEntry* m = ModuleIndexToEntry(Index);
  return m ? m->GetName() : std::string();
}

std::string ModuleIndexToMainPath(TModIndex Index) {
  ISourceModuleEntry* m = ModuleIndexToEntry(Index);
  return m ? m->GetMainPath() : std::string();
}

bool ModuleIndexIsReported(TModIndex Index) {
  ISourceModuleEntry* m = ModuleIndexToEntry(Index);
  return m && m->GetReported();
}

// --- Suppression --------------------------------------------------------------------------

bool LocIsReportable(TLoc Loc) {
  if (IsUndefined(Loc) || Loc.Module == SystemModule) return false;
  ISourceModuleEntry* m = ModuleIndexToEntry(Loc.Module);
  return m && m->GetReported() && !m->GetCodeLines().IsTotallySuppressedLine(Loc.Line);
}

// The exact opposite of LocIsReportable, so undefined locations, SystemModule and unknown modules
// count as suppressed.
bool LocIsSuppressed(TLoc Loc) { return !LocIsReportable(Loc); }

bool LocIsSuppressedForSection(TLoc Loc, TBrvReport Report, std::int64_t Section) {
  if (IsUndefined(Loc) || Loc.Module == SystemModule) return true;
  ISourceModuleEntry* m = ModuleIndexToEntry(Loc.Module);
  if (!m) return true;
  // Either reason is enough: the module is not reported at all, or the line suppresses this report
  // and section.
  return !(m->GetReported() &&
           !m->GetCodeLines().ReportSectionIsSuppressed(Loc.Line, Report, Section));
}

bool LocSuppressionIsFixed(TLoc Loc, bool& Suppressed) {
  // Set first, so that each early return below answers "suppressed".
  Suppressed = true;
  if (IsUndefined(Loc) || Loc.Module == SystemModule) return true;
  ISourceModuleEntry* m = ModuleIndexToEntry(Loc.Module);
  if (!m || !m->GetReported()) return true;
  const std::vector<TCodeLineStatus>& Status = m->GetCodeLines().StatusArray();
  if (Loc.Line < 0 || static_cast<std::size_t>(Loc.Line) >= Status.size()) return true;
  Suppressed = false;
  return Status[static_cast<std::size_t>(Loc.Line)] != TCodeLineStatus::stPartCodeSuppressed;
}

bool LocIsSuppressedForReport(TLoc Loc, TBrvReport Report, std::int64_t Section) {
  if (IsUndefined(Loc) || Loc.Module == SystemModule) return true;
  ISourceModuleEntry* m = ModuleIndexToEntry(Loc.Module);
  if (!m || !m->GetReported()) return true;
  if (m->GetCodeLines().IsTotallySuppressedLine(Loc.Line)) return true;
  // With prNone only suppression of the whole line counts, and a line suppressed for certain
  // reports is not treated as suppressed.
  if (Report != TBrvReport::prNone) return LocIsSuppressedForSection(Loc, Report, Section);
  return false;
}

bool ElementIsSuppressedForSection(const TAbsElement* Element, TBrvReport Report,
                                   std::int64_t Section) {
  // Tested before the element is looked at, so prNone gives false even for a null element; with
  // another report a null element is judged at UndefinedLoc.
  if (Report == TBrvReport::prNone) return false;
  return LocIsSuppressedForSection(Element ? Element->DeclarationBeginsLoc() : UndefinedLoc,
                                   Report, Section);
}

}  // namespace korvane
