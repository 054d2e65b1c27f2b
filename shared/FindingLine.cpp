#include "shared/FindingLine.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "shared/ReportGlobals.h"

namespace lvx {

namespace {

std::vector<std::string_view> SplitFields(std::string_view Line) {
  std::vector<std::string_view> fields;
  fields.reserve(static_cast<std::size_t>(std::count(Line.begin(), Line.end(), ';')) + 1);
  std::size_t start = 0;
  for (;;) {
    std::size_t semi = Line.find(';', start);
    fields.push_back(Line.substr(start, semi == std::string_view::npos ? semi : semi - start));
    if (semi == std::string_view::npos) break;
    start = semi + 1;
  }
  return fields;
}

std::string JoinFields(const std::vector<std::string_view>& Fields, std::size_t First,
                       std::size_t Last) {
  std::string s;
  for (std::size_t i = First; i <= Last; ++i) {
    if (i > First) s += ';';
    s += Fields[i];
  }
  return s;
}

// A family code followed by a number, such as WARN47.
bool IsCheckId(std::string_view S) {
  if (S.size() < 5 || FindReportFamily(S.substr(0, 4)) == nullptr) return false;
  for (char c : S.substr(4))
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

int ShownLine(const TFindingLine& Finding) {
  int line = 0;
  const std::string& text = Finding.Line;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), line);
  if (ec != std::errc() || ptr != text.data() + text.size()) return 0;
  if (Finding.Kind == 0 && Finding.Title.starts_with("Syntax error type #") && line > 0) --line;
  return line < 0 ? 0 : line;
}

std::optional<TFindingLine> ParseFindingLine(std::string_view Line) {
  if (!Line.starts_with('@')) return std::nullopt;
  std::vector<std::string_view> f = SplitFields(Line.substr(1));
  const std::size_t n = f.size();
  if (n < 7) return std::nullopt;
  TFindingLine r;
  auto [ptr, ec] = std::from_chars(f[0].data(), f[0].data() + f[0].size(), r.Kind);
  if (ec != std::errc() || ptr != f[0].data() + f[0].size()) return std::nullopt;
  // The check field: positional unless a check identifier stands further on.
  std::size_t check = 3;
  if (r.Kind != 0) {
    for (std::size_t i = 3; i + 3 < n; ++i)
      if (IsCheckId(f[i])) {
        check = i;
        break;
      }
  }
  r.Element = f[1];
  r.File = JoinFields(f, 2, check - 1);
  r.CheckId = f[check];
  r.Title = JoinFields(f, check + 1, n - 3);
  r.Line = f[n - 2];
  r.Help = f[n - 1];
  return r;
}

}  // namespace lvx
