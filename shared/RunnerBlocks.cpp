#include "shared/RunnerBlocks.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <optional>

#include "engine/core/Utf16.h"
#include "engine/core/platform/SharedMemory.h"
#include "shared/FindingLine.h"

namespace lvx {

namespace {

bool IsHighSurrogate(char16_t C) { return C >= 0xD800 && C <= 0xDBFF; }
bool IsLowSurrogate(char16_t C) { return C >= 0xDC00 && C <= 0xDFFF; }

// The first N units of Text, one fewer when the cut would leave the high
// half of a pair without its low half.
std::u16string_view CutUnits(std::u16string_view Text, std::size_t N) {
  if (N >= Text.size()) return Text;
  if (N > 0 && IsHighSurrogate(Text[N - 1]) && IsLowSurrogate(Text[N])) --N;
  return Text.substr(0, N);
}

// A finding line in its parts, in code units: "@" kind ";" Element ";"
// File ";" check ";" Title ";" line ";" help.
struct TFindingParts {
  std::u16string_view Head;      // "@" kind ";"
  std::u16string_view Element;
  std::u16string_view File;
  std::u16string_view Check;     // ";" check ";"
  std::u16string_view Title;
  std::u16string_view Tail;      // ";" line ";" help
};

std::optional<TFindingParts> SplitFinding(std::u16string_view Line) {
  const std::string text = korvane::Utf16ToUtf8(Line);
  std::optional<TFindingLine> finding = ParseFindingLine(text);
  if (!finding) return std::nullopt;
  // The title ends at the ";" in front of the line field, the second last.
  const std::size_t last = Line.rfind(u';');
  if (last == 0 || last == std::u16string_view::npos) return std::nullopt;
  const std::size_t end = Line.rfind(u';', last - 1);
  if (end == std::u16string_view::npos) return std::nullopt;
  // The conversion replaces a lone surrogate by one unit, so unit counts
  // carry over.
  const std::size_t units = korvane::Utf16Length(finding->Title);
  if (units + 1 > end) return std::nullopt;
  const std::size_t titleBegin = end - units;
  // The check field ends at the ";" in front of the title; the file runs
  // from the element's ";" to the one in front of the check.
  const std::size_t checkEnd = titleBegin - 1;
  const std::size_t checkBegin = Line.rfind(u';', checkEnd - 1);
  const std::size_t headEnd = Line.find(u';') + 1;
  const std::size_t elementEnd = Line.find(u';', headEnd);
  if (checkBegin == std::u16string_view::npos || elementEnd == std::u16string_view::npos ||
      checkBegin < elementEnd + 1)
    return std::nullopt;
  return TFindingParts{Line.substr(0, headEnd),
                       Line.substr(headEnd, elementEnd - headEnd),
                       Line.substr(elementEnd + 1, checkBegin - elementEnd - 1),
                       Line.substr(checkBegin, titleBegin - checkBegin),
                       Line.substr(titleBegin, end - titleBegin),
                       Line.substr(end)};
}

// What the title of a finding says when its path had to be shortened.
constexpr std::u16string_view kPathTooLong = u"(path too long for the runner) ";
constexpr std::u16string_view kPathCut = u"...";
// The least of the title kept beside a shortened path.
constexpr std::size_t kTitleRoom = 60;

// A finding line made to fit a slot, and how many units of the finding's
// own title it kept.
struct TFittedLine {
  std::u16string Line;
  std::size_t TitleKept = 0;
};

// The parts joined, shortened to fit a slot: the title keeps at least
// Least units, then the element keeps what it can of the rest, and the
// title takes what the element leaves. Nothing when the other parts and
// Least units of the title leave no room.
std::optional<TFittedLine> JoinFitted(const TFindingParts& P, std::u16string_view Title,
                                      std::size_t Least) {
  const std::size_t fixed = P.Head.size() + 1 + P.File.size() + P.Check.size() + P.Tail.size();
  if (fixed + Least > LvxSlotChars) return std::nullopt;
  const std::size_t room = LvxSlotChars - fixed;
  const std::u16string_view element = CutUnits(P.Element, room - Least);
  const std::u16string_view title = CutUnits(Title, room - element.size());
  TFittedLine fitted;
  fitted.Line = P.Head;
  fitted.Line += element;
  fitted.Line += u';';
  fitted.Line += P.File;
  fitted.Line += P.Check;
  fitted.Line += title;
  fitted.Line += P.Tail;
  fitted.TitleKept = title.size();
  return fitted;
}

// The long-path form: the path keeps its end (the file's name and the
// folders before it that fit) behind "...", the element goes and the title
// says so.
TFittedLine FitLongPath(TFindingParts P) {
  const std::size_t others = P.Head.size() + 1 + P.Check.size() + P.Tail.size() +
                             kPathTooLong.size() + kPathCut.size();
  const std::size_t room = LvxSlotChars - std::min(LvxSlotChars, others + kTitleRoom);
  std::u16string_view kept = P.File.substr(P.File.size() - std::min(P.File.size(), room));
  // From a folder's start where one lies in what is kept; never the second
  // half of a pair first.
  if (const std::size_t slash = kept.find(u'/'); slash != std::u16string_view::npos)
    kept.remove_prefix(slash);
  else if (!kept.empty() && IsLowSurrogate(kept.front()))
    kept.remove_prefix(1);
  const std::u16string file = std::u16string(kPathCut) + std::u16string(kept);
  const std::u16string title = std::u16string(kPathTooLong) + std::u16string(P.Title);
  P.File = file;
  P.Element = {};
  if (std::optional<TFittedLine> fitted = JoinFitted(P, title, 0)) {
    fitted->TitleKept -= std::min(fitted->TitleKept, kPathTooLong.size());
    return *fitted;
  }
  return {std::u16string(P.Head) + u';' + std::u16string(P.Check) + std::u16string(P.Tail), 0};
}

// A finding line too long for a slot. Beside its whole path its title
// keeps at least as much as the long-path form would keep of it (mostly
// the whole title): the element gives way first, and a title longer than
// that then loses its end. When the whole path leaves no room for that
// much of the title, the long-path form is taken. So a deeper folder never
// keeps more of a finding than a shallower one, and the title is not cut
// to a few characters while a little more path would give it back whole.
std::u16string FitFinding(const TFindingParts& P) {
  TFittedLine cut = FitLongPath(P);
  const std::size_t least = std::min(P.Title.size(), cut.TitleKept);
  if (std::optional<TFittedLine> whole = JoinFitted(P, P.Title, least))
    return std::move(whole->Line);
  return std::move(cut.Line);
}

// The text with no unit that could break the ring's protocol: a NUL (it
// would end the slot's text) becomes a blank, and so does every other
// control character of a finding's text.
std::u16string WithoutControlUnits(std::u16string_view Text, bool FindingText) {
  std::u16string Clean(Text);
  for (char16_t& C : Clean)
    if (C == u'\0' || (FindingText && (C < u' ' || C == u'\x7F'))) C = u' ';
  return Clean;
}

}  // namespace

std::u16string_view SlotText(const TLvxSlotString& Slot) {
  const char16_t* end = std::find(Slot, Slot + LvxSlotSize, u'\0');
  return std::u16string_view(Slot, static_cast<std::size_t>(end - Slot));
}

void StoreSlotText(TLvxSlotString& Slot, std::u16string_view Text) {
  const std::size_t n = std::min(Text.size(), LvxSlotChars);
  std::copy_n(Text.data(), n, Slot);
  Slot[n] = u'\0';
}

std::u16string FitResultLine(std::u16string_view Text) {
  const bool Plain = std::none_of(Text.begin(), Text.end(),
                                  [](char16_t C) { return C < u' ' || C == u'\x7F'; });
  if (Plain && Text.size() <= LvxSlotChars) return std::u16string(Text);
  if (!Text.empty() && Text.front() == u'@') {
    if (std::optional<TFindingParts> parts = SplitFinding(Text)) {
      // The texts of a finding lose their control characters; its path
      // stays the file's own name.
      const std::u16string file = WithoutControlUnits(parts->File, false);
      const std::u16string element = WithoutControlUnits(parts->Element, true);
      const std::u16string check = WithoutControlUnits(parts->Check, true);
      const std::u16string title = WithoutControlUnits(parts->Title, true);
      parts->File = file;
      parts->Element = element;
      parts->Check = check;
      parts->Title = title;
      return FitFinding(*parts);
    }
  }
  const std::u16string Clean = WithoutControlUnits(Text, !Text.empty() && Text.front() == u'@');
  return std::u16string(CutUnits(Clean, LvxSlotChars));
}

std::string FillRunnerParams(TLvxRunnerParams& Params, std::uint8_t Compiler,
                             std::string_view Configuration, std::string_view OnlyReportedPath,
                             const TLvxAnalyzerOptions& Options, std::string_view ProjectPath,
                             bool QuickAnalysis) {
  std::memset(&Params, 0, sizeof Params);
  Params.Compiler = Compiler;
  Params.Options = Options;
  Params.QuickAnalysis = QuickAnalysis ? 1 : 0;
  std::string refusal;
  auto text = [&](TLvxSlotString& Field, std::string_view Text, const char* What) {
    if (!SetOptionText(Field, Text) && refusal.empty())
      refusal = std::string(What) + " is longer than " + std::to_string(LvxSlotChars) +
                " characters: " + std::string(Text);
  };
  text(Params.ProjectPath, ProjectPath, "The project path");
  text(Params.Configuration, Configuration, "The build configuration");
  text(Params.OnlyReportedPath, OnlyReportedPath, "The path of the reported module");
  return refusal;
}

namespace {

// Where the system keeps the names of its shared-memory objects.
constexpr const char* kSharedMemoryFolder = "/dev/shm";

bool AllDigits(std::string_view Text, std::size_t Least, std::size_t Most) {
  return Text.size() >= Least && Text.size() <= Most &&
         std::all_of(Text.begin(), Text.end(), [](char C) { return C >= '0' && C <= '9'; });
}

// The host's process id in the name of a run's block; 0 when the name is
// not of that form.
int HostOfBlockName(std::string_view Name) {
  std::string_view rest;
  for (std::string_view base : {DataBlockBaseName, ParamsBlockBaseName})
    if (Name.size() > base.size() && Name.starts_with(base) && Name[base.size()] == '.')
      rest = Name.substr(base.size() + 1);
  const std::size_t pidEnd = rest.find('.');
  if (pidEnd == std::string_view::npos) return 0;
  const std::size_t counterEnd = rest.find('.', pidEnd + 1);
  if (counterEnd == std::string_view::npos) return 0;
  const std::string_view pid = rest.substr(0, pidEnd);
  const std::string_view counter = rest.substr(pidEnd + 1, counterEnd - pidEnd - 1);
  const std::string_view token = rest.substr(counterEnd + 1);
  if (!AllDigits(pid, 1, 9) || !AllDigits(counter, 1, 10) || token.size() != 16 ||
      !std::all_of(token.begin(), token.end(),
                   [](char C) { return (C >= '0' && C <= '9') || (C >= 'a' && C <= 'f'); }))
    return 0;
  const long value = std::stol(std::string(pid));
  return value > 0 && value <= INT_MAX ? static_cast<int>(value) : 0;
}

}  // namespace

std::vector<std::string> RemoveBlocksOfGoneHosts() {
  std::vector<std::string> removed;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(kSharedMemoryFolder, ec)) {
    const std::string name = entry.path().filename().string();
    const int host = HostOfBlockName(name);
    if (host == 0) continue;
    struct stat info {};
    if (::lstat(entry.path().c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != ::geteuid())
      continue;
    // A process of that id, of this user or another, keeps the block.
    if (::kill(host, 0) == 0 || errno != ESRCH) continue;
    if (korvane::UnlinkSharedMemory("/" + name)) removed.push_back("/" + name);
  }
  return removed;
}

std::string ErrorResultLine(std::string_view Message) {
  return "@0;;;;" + std::string(Message) + ";0;0";
}

}  // namespace lvx
