#include "shared/RunnerBlocks.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "engine/core/Utf16.h"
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

// Where the title of a finding line begins and ends, in code units.
struct TTitleSpan {
  std::size_t Begin;
  std::size_t End;
};

std::optional<TTitleSpan> FindTitle(std::u16string_view Line) {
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
  if (units > end) return std::nullopt;
  return TTitleSpan{end - units, end};
}

// The line with no unit that could break the ring's protocol: in a finding
// line every control character becomes a blank, in any line a NUL does
// (it would end the slot's text).
std::u16string WithoutControlUnits(std::u16string_view Line) {
  std::u16string Clean(Line);
  const bool Finding = !Clean.empty() && Clean.front() == u'@';
  for (char16_t& C : Clean)
    if (C == u'\0' || (Finding && (C < u' ' || C == u'\x7F'))) C = u' ';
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
  const std::u16string Clean = WithoutControlUnits(Text);
  const std::u16string_view Line = Clean;
  if (Line.size() <= LvxSlotChars) return std::u16string(Line);
  if (!Line.empty() && Line.front() == u'@') {
    if (std::optional<TTitleSpan> title = FindTitle(Line)) {
      const std::size_t others = Line.size() - (title->End - title->Begin);
      if (others <= LvxSlotChars) {
        std::u16string fitted(Line.substr(0, title->Begin));
        fitted += CutUnits(Line.substr(title->Begin, title->End - title->Begin),
                           LvxSlotChars - others);
        fitted += Line.substr(title->End);
        return fitted;
      }
    }
  }
  return std::u16string(CutUnits(Line, LvxSlotChars));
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

std::string ErrorResultLine(std::string_view Message) {
  return "@0;;;;" + std::string(Message) + ";0;0";
}

}  // namespace lvx
