#include "engine/source/CodeLines.h"

#include <sys/stat.h>

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <istream>
#include <limits>
#include <mutex>
#include <ostream>
#include <sstream>
#include <unordered_map>

#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Utf16.h"
#include "engine/core/platform/AnsiCodePage.h"
#include "engine/core/platform/HostPath.h"
#include "engine/source/BinaryForm.h"
#include "engine/source/BoyerMooreHorspool.h"
#include "engine/source/IncludeFileCache.h"
#include "engine/source/LineScan.h"
#include "engine/source/SharedIncludeLines.h"
#include "engine/source/SourceRun.h"
#include "engine/source/SourceTextUtils.h"
#include "engine/source/Tokenizer.h"

namespace korvane {

namespace {

bool IsLineOfCode(TCodeLineStatus S) {
  switch (S) {
    case TCodeLineStatus::stCode:
    case TCodeLineStatus::stCodeSuppressed:
    case TCodeLineStatus::stPartCodeSuppressed:
    case TCodeLineStatus::stPartCommentAsterisk:
    case TCodeLineStatus::stPartCommentCurly:
    case TCodeLineStatus::stPartCommentSlash:
      return true;
    default:
      return false;
  }
}

bool IsCommentLine(TCodeLineStatus S) {
  return S >= TCodeLineStatus::stCommentAsterisk && S <= TCodeLineStatus::stPartCommentSlash;
}

// No byte of S is 128 or above (eight bytes at a time).
bool IsAsciiBytes(std::string_view S) {
  const char* p = S.data();
  std::size_t n = S.size();
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    if (w & 0x8080808080808080ull) return false;
  }
  for (; n > 0; ++p, --n)
    if (static_cast<unsigned char>(*p) >= 0x80) return false;
  return true;
}


}  // namespace

// --- TCodeLines ---------------------------------------------------------------

TCodeLines::TCodeLines(ISourceModuleLink* ASrcModule, TDirectiveHandler* ADirHandler)
    : FDirHandler(ADirHandler),
      FSrcModule(ASrcModule) {}

void TCodeLines::CheckLine(std::int32_t Index) const {
  assert(Index >= 0 && Index < FCount && "expanded line out of range");
  (void)Index;
}

// --- TPendingLines -----------------------------------------------------------------

std::uint32_t TPendingLines::Append(std::string_view S) {
  if (FBuffer.size() + S.size() > std::numeric_limits<std::uint32_t>::max())
    throw EOwnHandledError("A source module is too large");
  const auto start = static_cast<std::uint32_t>(FBuffer.size());
  FBuffer.append(S);
  return start;
}

void TPendingLines::Add(std::string_view S, std::int32_t Indent) {
  TSpan span;
  span.Size = static_cast<std::uint32_t>(S.size());
  span.Indent = Indent;
  span.Start = Append(S);
  FSpans.push_back(span);
}

void TPendingLines::Put(std::int32_t Index, std::string_view S) {
  TSpan& span = FSpans[static_cast<std::size_t>(Index)];
  const char* data = FBuffer.data();
  if (!S.empty() && S.data() >= data && S.data() < data + FBuffer.size()) {
    // A text from the buffer itself is taken out first: appending may move it.
    const std::string copy(S);
    Put(Index, copy);
    return;
  }
  if (S.size() <= span.Size) {
    FBuffer.replace(span.Start, S.size(), S);
  } else {
    span.Start = Append(S);
  }
  span.Size = static_cast<std::uint32_t>(S.size());
}

void TPendingLines::Truncate(std::int32_t Count) {
  if (Count < 0) Count = 0;
  if (static_cast<std::size_t>(Count) < FSpans.size())
    FSpans.resize(static_cast<std::size_t>(Count));
}

void TPendingLines::Reserve(std::int32_t Lines) {
  if (Lines > 0) FSpans.reserve(static_cast<std::size_t>(Lines));
}

void TPendingLines::Release() {
  std::string().swap(FBuffer);
  std::vector<TSpan>().swap(FSpans);
}

// --- TCodeLines ---------------------------------------------------------------------

void TCodeLines::AddLine(std::string_view S, std::int32_t FileIndex, std::int32_t LineIndex,
                         std::int32_t Indent) {
  assert(!FSealed && "a line added to sealed lines");
  if (FCount >= FSize) {
    FSize += FDelta;
    FFileIndex.resize(static_cast<std::size_t>(FSize));
    FLineIndex.resize(static_cast<std::size_t>(FSize));
  }
  FStrings.Add(S, Indent);
  FFileIndex[static_cast<std::size_t>(FCount)] = FileIndex;
  FLineIndex[static_cast<std::size_t>(FCount)] = LineIndex;
  ++FCount;
}

void TCodeLines::Reserve(std::int32_t More) {
  const std::int32_t need = FCount + More;
  if (need > FSize) {
    // Whole steps of FDelta, so that the arrays keep their usual sizes.
    FSize += (need - FSize + FDelta - 1) / FDelta * FDelta;
    FFileIndex.resize(static_cast<std::size_t>(FSize));
    FLineIndex.resize(static_cast<std::size_t>(FSize));
  }
  // By a quarter at least, as the text list grows on its own, so that a
  // module of many include files does not regrow it for each one.
  const std::int32_t capacity = FStrings.Capacity();
  if (need > capacity) FStrings.Reserve(std::max(need, capacity + capacity / 4));
}

void TCodeLines::ConcludeAdding() {
  const std::size_t n = static_cast<std::size_t>(FCount) + 5;
  FStatus.assign(n, TCodeLineStatus::stBlank);
  FNumRawChars.assign(n, 0);
  FNumCommentChars.assign(n, 0);
  FScopedEnums.assign(n, false);
  FSuppressedLineInfoArray.clear();
  FScopedEnumsOn = false;
  for (std::int32_t i = 0; i < FCount; ++i)
    FNumRawChars[static_cast<std::size_t>(i)] =
        static_cast<std::int32_t>(LineUtf16Length(FStrings.Get(i)));
  TLineScan(*this).Run();
  FComments.Trim();
  Seal();
}

void TCodeLines::TakeLines(TCodeLines& From) {
  // Everything but the module and the handler, each member as it stands.
  ISourceModuleLink* const Module = FSrcModule;
  TDirectiveHandler* const Handler = FDirHandler;
  FComments = std::exchange(From.FComments, TCodeComments());
  FCount = std::exchange(From.FCount, 0);
  FDelta = From.FDelta;
  FEncoding = std::exchange(From.FEncoding, std::nullopt);
  FFileIndex = std::exchange(From.FFileIndex, {});
  FLineIndex = std::exchange(From.FLineIndex, {});
  FNumCommentChars = std::exchange(From.FNumCommentChars, {});
  FNumRawChars = std::exchange(From.FNumRawChars, {});
  FScopedEnumsOn = std::exchange(From.FScopedEnumsOn, false);
  FScopedEnums = std::exchange(From.FScopedEnums, {});
  FSize = std::exchange(From.FSize, 0);
  FStatus = std::exchange(From.FStatus, {});
  FStrings = std::exchange(From.FStrings, TPendingLines());
  FSuppressedLineInfoArray = std::exchange(From.FSuppressedLineInfoArray, {});
  FSealed = std::exchange(From.FSealed, false);
  FText = std::exchange(From.FText, {});
  FLineStart = std::exchange(From.FLineStart, {});
  FIndent = std::exchange(From.FIndent, {});
  FUtf8Lines = std::exchange(From.FUtf8Lines, {});
  FRuns = std::exchange(From.FRuns, {});
  FSharedFiles = std::exchange(From.FSharedFiles, {});
  FSrcModule = Module;
  FDirHandler = Handler;
}

std::vector<std::shared_ptr<const TSharedFileLines>> TCodeLines::SharedLinesOfFiles() const {
  std::vector<std::shared_ptr<const TSharedFileLines>> byFile;
  TSharedIncludeLines* store = RunSharedIncludeLines();
  if (!store || !FSrcModule || FCount == 0) return byFile;
  const std::int32_t numFiles = FSrcModule->GetNumFiles();
  if (numFiles <= 1) return byFile;
  byFile.resize(static_cast<std::size_t>(numFiles));
  // The lines of each include file here, by file index: the first expanded
  // line of each of its line indexes, and how many lines it has.
  std::vector<std::vector<std::int32_t>> firstOf(static_cast<std::size_t>(numFiles));
  for (std::int32_t i = 0; i < FCount; ++i) {
    const std::int32_t f = FFileIndex[static_cast<std::size_t>(i)];
    const std::int32_t li = FLineIndex[static_cast<std::size_t>(i)];
    if (f <= 0 || f >= numFiles || li < 0) continue;
    std::vector<std::int32_t>& first = firstOf[static_cast<std::size_t>(f)];
    if (static_cast<std::size_t>(li) >= first.size()) first.resize(static_cast<std::size_t>(li) + 1, -1);
    if (first[static_cast<std::size_t>(li)] < 0) first[static_cast<std::size_t>(li)] = i;
  }
  const bool ansi = FEncoding == TextEncoding::Ansi;
  for (std::int32_t f = 1; f < numFiles; ++f) {
    const std::vector<std::int32_t>& first = firstOf[static_cast<std::size_t>(f)];
    if (first.empty()) continue;
    const std::string path = FSrcModule->GetSourcePath(f);
    std::shared_ptr<const TSharedFileLines> found = store->Find(path);
    if (!found) {
      // The first module to seal gives the file's shared lines.
      auto made = std::make_shared<TSharedFileLines>();
      const std::size_t n = first.size();
      made->Start.assign(n + 1, 0);
      made->Indent.assign(n, 0);
      made->RawChars.assign(n, 0);
      made->CommentChars.assign(n, 0);
      made->Held.assign(n, false);
      for (std::size_t li = 0; li < n; ++li) {
        made->Start[li] = static_cast<std::uint32_t>(made->Text.size());
        const std::int32_t i = first[li];
        if (i >= 0) {
          const std::string_view text = FStrings.Get(i);
          // An ANSI module writes other bytes than the UTF-8 text of a line
          // beyond ASCII: such a line stays the module's own.
          if (!ansi || IsAsciiBytes(text)) {
            made->Text += text;
            made->Indent[li] = FStrings.Indent(i);
            made->RawChars[li] = FNumRawChars[static_cast<std::size_t>(i)];
            made->CommentChars[li] = FNumCommentChars[static_cast<std::size_t>(i)];
            made->Held[li] = true;
          }
        }
        made->Text += "\r\n";
      }
      made->Start[n] = static_cast<std::uint32_t>(made->Text.size());
      found = store->Add(path, std::move(made));
    }
    byFile[static_cast<std::size_t>(f)] = std::move(found);
  }
  return byFile;
}

void TCodeLines::Seal() {
  if (FSealed) return;
  const bool ansi = FEncoding == TextEncoding::Ansi;
  // Counted characters exist once the line scan has run; only scanned
  // lines are shared.
  const bool scanned = FNumRawChars.size() >= static_cast<std::size_t>(FCount) &&
                       FNumCommentChars.size() >= static_cast<std::size_t>(FCount);
  std::vector<std::shared_ptr<const TSharedFileLines>> byFile;
  if (scanned) byFile = SharedLinesOfFiles();

  std::vector<std::int32_t> ownFile, ownLine, ownRaw, ownComment;
  FText.clear();
  FLineStart.clear();
  FIndent.clear();
  FUtf8Lines.clear();
  FRuns.clear();
  FSharedFiles.clear();
  std::vector<bool> used(byFile.size(), false);
  for (std::int32_t i = 0; i < FCount; ++i) {
    const std::size_t u = static_cast<std::size_t>(i);
    const std::string_view s = FStrings.Get(i);
    const std::int32_t f = FFileIndex[u];
    const std::int32_t li = FLineIndex[u];
    const std::int32_t indent = FStrings.Indent(i);
    const TSharedFileLines* shared =
        f > 0 && static_cast<std::size_t>(f) < byFile.size() ? byFile[static_cast<std::size_t>(f)].get()
                                                              : nullptr;
    if (shared && li >= 0 && li < shared->Count()) {
      const std::size_t l = static_cast<std::size_t>(li);
      if (shared->Held[l] && shared->Indent[l] == indent && shared->RawChars[l] == FNumRawChars[u] &&
          shared->CommentChars[l] == FNumCommentChars[u] && shared->Line(li) == s &&
          (!ansi || IsAsciiBytes(s))) {
        used[static_cast<std::size_t>(f)] = true;
        TLineRun* last = FRuns.empty() ? nullptr : &FRuns.back();
        if (last && last->Shared == shared && last->FileIndex == f &&
            last->From + last->Count == li)
          ++last->Count;
        else
          FRuns.push_back({i, 1, li, f, shared});
        continue;
      }
    }
    if (FRuns.empty() || FRuns.back().Shared)
      FRuns.push_back({i, 0, static_cast<std::int32_t>(ownFile.size()), 0, nullptr});
    ++FRuns.back().Count;
    ownFile.push_back(f);
    ownLine.push_back(li);
    if (scanned) {
      ownRaw.push_back(FNumRawChars[u]);
      ownComment.push_back(FNumCommentChars[u]);
    }
    FLineStart.push_back(static_cast<std::uint32_t>(FText.size()));
    FIndent.push_back(indent);
    if (ansi && !IsAsciiBytes(s)) {
      FText += Utf8ToAnsi(s);
      FUtf8Lines.emplace_back(i, std::string(s));
    } else {
      FText += s;
    }
    FText += "\r\n";
  }
  FLineStart.push_back(static_cast<std::uint32_t>(FText.size()));
  FText.shrink_to_fit();
  FLineStart.shrink_to_fit();
  FIndent.shrink_to_fit();
  ownFile.shrink_to_fit();
  ownLine.shrink_to_fit();
  ownRaw.shrink_to_fit();
  ownComment.shrink_to_fit();
  for (std::size_t f = 0; f < byFile.size(); ++f)
    if (used[f]) FSharedFiles.push_back(std::move(byFile[f]));
  FFileIndex = std::move(ownFile);
  FLineIndex = std::move(ownLine);
  FNumRawChars = std::move(ownRaw);
  FNumCommentChars = std::move(ownComment);
  FStrings.Release();
  FSealed = true;
}

TCodeLines::TLinePlace TCodeLines::PlaceOf(std::int32_t Index) const {
  if (FRuns.empty()) return {nullptr, Index};
  const auto it = std::upper_bound(
      FRuns.begin(), FRuns.end(), Index,
      [](std::int32_t I, const TLineRun& R) { return I < R.First; });
  const TLineRun& run = *(it - 1);
  return {&run, run.From + (Index - run.First)};
}

std::int32_t TCodeLines::RawCharsOf(std::int32_t Index) const {
  // Lines cut off after the final "end." were never scanned.
  if (Index >= FCount) return 0;
  const TLinePlace p = PlaceOf(Index);
  if (p.Run && p.Run->Shared) return p.Run->Shared->RawChars[static_cast<std::size_t>(p.Line)];
  return static_cast<std::size_t>(p.Line) < FNumRawChars.size()
             ? FNumRawChars[static_cast<std::size_t>(p.Line)]
             : 0;
}

std::int32_t TCodeLines::CommentCharsOf(std::int32_t Index) const {
  if (Index >= FCount) return 0;
  const TLinePlace p = PlaceOf(Index);
  if (p.Run && p.Run->Shared)
    return p.Run->Shared->CommentChars[static_cast<std::size_t>(p.Line)];
  return static_cast<std::size_t>(p.Line) < FNumCommentChars.size()
             ? FNumCommentChars[static_cast<std::size_t>(p.Line)]
             : 0;
}

std::vector<std::string_view> TCodeLines::TextPieces() const {
  std::vector<std::string_view> pieces;
  if (!FSealed) return pieces;
  pieces.reserve(FRuns.size());
  for (const TLineRun& run : FRuns) {
    const std::string_view text = run.Shared ? std::string_view(run.Shared->Text) : FText;
    const std::vector<std::uint32_t>& start = run.Shared ? run.Shared->Start : FLineStart;
    const std::size_t from = start[static_cast<std::size_t>(run.From)];
    const std::size_t to = start[static_cast<std::size_t>(run.From + run.Count)];
    pieces.push_back(text.substr(from, to - from));
  }
  return pieces;
}

std::string TCodeLines::Text() const {
  std::string text;
  for (std::string_view piece : TextPieces()) text += piece;
  return text;
}

std::int32_t TCodeLines::SharedLineCount() const {
  std::int32_t n = 0;
  for (const TLineRun& run : FRuns)
    if (run.Shared) n += run.Count;
  return n;
}

TLinesSource::TLinesSource(const TCodeLines& Lines)
    : FView(Lines.TextPieces()), FStream(&FView) {
  if (Lines.Sealed()) return;
  FCopy = std::make_unique<std::stringstream>();
  Lines.SaveToStream(*FCopy);
  FCopy->seekg(0);
  FStream = FCopy.get();
}

void TCodeLines::ConvertAnsiToUtf8() {
  // The texts are UTF-8 already; only the way they are written changes.
  if (FEncoding == TextEncoding::Ansi) FEncoding = TextEncoding::Utf8;
}

void TCodeLines::FixLineInfo(std::int32_t FileIndex) {
  assert(!FSealed && "line info fixed on sealed lines");
  for (std::int32_t i = 0; i < FCount; ++i) {
    FFileIndex[static_cast<std::size_t>(i)] = FileIndex;
    FLineIndex[static_cast<std::size_t>(i)] = i;
  }
}

void TCodeLines::LoadFromText(std::string_view Text, TextEncoding Encoding) {
  if (!FEncoding) FEncoding = Encoding;
  const std::int32_t base = FCount;
  std::int32_t i = 0;
  for (const std::string& line : SplitTextLines(Text)) AddLine(line, 0, base + i++, 0);
}

void TCodeLines::SaveToStream(std::ostream& St) const {
  if (FSealed) {
    for (std::string_view piece : TextPieces())
      St.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    return;
  }
  // The text is put together first and written at once: a write per line
  // cost more than the copy.
  const bool ansi = FEncoding == TextEncoding::Ansi;
  std::size_t size = 0;
  for (std::int32_t i = 0; i < FCount; ++i) size += FStrings.Get(i).size() + 2;
  std::string text;
  text.reserve(size);
  for (std::int32_t i = 0; i < FCount; ++i) {
    const std::string_view s = FStrings.Get(i);
    if (ansi && !IsAsciiBytes(s))
      text += Utf8ToAnsi(s);
    else
      text += s;
    text += "\r\n";
  }
  St.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::string_view TCodeLines::GetSourceLine(std::int32_t Index) const {
  CheckLine(Index);
  if (!FSealed) return FStrings.Get(Index);
  const TLinePlace p = PlaceOf(Index);
  if (p.Run->Shared) return p.Run->Shared->Line(p.Line);
  if (!FUtf8Lines.empty()) {
    const auto it = std::lower_bound(
        FUtf8Lines.begin(), FUtf8Lines.end(), Index,
        [](const std::pair<std::int32_t, std::string>& E, std::int32_t I) { return E.first < I; });
    if (it != FUtf8Lines.end() && it->first == Index) return it->second;
  }
  const std::size_t start = FLineStart[static_cast<std::size_t>(p.Line)];
  const std::size_t stop = FLineStart[static_cast<std::size_t>(p.Line) + 1] - 2;  // before CR LF
  return std::string_view(FText).substr(start, stop - start);
}

std::string_view TCodeLines::GetSourceLine(std::int32_t Index, std::int32_t& Indent) const {
  CheckLine(Index);
  if (!FSealed) {
    Indent = FStrings.Indent(Index);
  } else {
    const TLinePlace p = PlaceOf(Index);
    Indent = p.Run->Shared ? p.Run->Shared->Indent[static_cast<std::size_t>(p.Line)]
                           : FIndent[static_cast<std::size_t>(p.Line)];
  }
  return GetSourceLine(Index);
}

std::int32_t TCodeLines::GetFileIndex(std::int32_t Index) const {
  CheckLine(Index);
  const TLinePlace p = PlaceOf(Index);
  if (p.Run && p.Run->Shared) return p.Run->FileIndex;
  return FFileIndex[static_cast<std::size_t>(p.Line)];
}

std::int32_t TCodeLines::GetLineIndex(std::int32_t Index) const {
  CheckLine(Index);
  const TLinePlace p = PlaceOf(Index);
  if (p.Run && p.Run->Shared) return p.Line;
  return FLineIndex[static_cast<std::size_t>(p.Line)];
}

std::int32_t TCodeLines::IndexOf(std::int32_t FileIndex, std::int32_t LineIndex) const {
  for (std::int32_t i = 0; i < FCount; ++i)
    if (GetFileIndex(i) == FileIndex && GetLineIndex(i) == LineIndex) return i;
  return -1;
}

std::int32_t TCodeLines::GetLOC(std::int32_t Start, std::int32_t Stop) const {
  std::int32_t n = 0;
  for (std::int32_t i = Start; i <= Stop; ++i)
    if (InStatusRange(i) && IsLineOfCode(FStatus[static_cast<std::size_t>(i)])) ++n;
  return n;
}

std::int64_t TCodeLines::GetChars(std::int32_t Start, std::int32_t Stop) const {
  std::int64_t n = 0;
  for (std::int32_t i = Start; i <= Stop; ++i)
    if (InStatusRange(i) && IsLineOfCode(FStatus[static_cast<std::size_t>(i)]))
      n += RawCharsOf(i);
  return n;
}

std::int32_t TCodeLines::GetNumCommentLines(std::int32_t Start, std::int32_t Stop) const {
  std::int32_t n = 0;
  for (std::int32_t i = Start; i <= Stop; ++i)
    if (InStatusRange(i) && IsCommentLine(FStatus[static_cast<std::size_t>(i)])) ++n;
  return n;
}

std::int64_t TCodeLines::GetNumCommentChars(std::int32_t Start, std::int32_t Stop) const {
  std::int64_t n = 0;
  for (std::int32_t i = Start; i <= Stop; ++i)
    if (InStatusRange(i)) n += CommentCharsOf(i);
  return n;
}

bool TCodeLines::IsTotallySuppressedLine(std::int32_t LineIndex) const {
  return !InStatusRange(LineIndex) ||
         FStatus[static_cast<std::size_t>(LineIndex)] == TCodeLineStatus::stCodeSuppressed;
}

bool TCodeLines::ReportSectionIsSuppressed(std::int32_t LineIndex, TBrvReport Report,
                                           std::int64_t Section) const {
  if (!InStatusRange(LineIndex)) return true;
  if (FStatus[static_cast<std::size_t>(LineIndex)] != TCodeLineStatus::stPartCodeSuppressed)
    return false;
  for (const TSuppressedLineInfo& info : FSuppressedLineInfoArray) {
    if (info.LineIndex != LineIndex) continue;
    for (const TSuppressedReportInfo& r : info.ReportInfoArray)
      if (r.Report == Report && (r.Section == 0 || r.Section == Section)) return true;
    return false;
  }
  return false;
}

bool TCodeLines::ScopedEnums(std::int32_t LineIndex) const {
  return LineIndex >= 0 && static_cast<std::size_t>(LineIndex) < FScopedEnums.size() &&
         FScopedEnums[static_cast<std::size_t>(LineIndex)];
}

std::size_t LineUtf16Length(std::string_view S) {
  return IsAsciiBytes(S) ? S.size() : Utf16Length(S);
}

// --- Include directives --------------------------------------------------------

namespace {

bool SlashCommentsKnown(TCompilerVersion Compiler) { return Compiler > TCompilerVersion::D1; }

}  // namespace

bool IsIncludeDirectiveAt(std::string_view Text, int Index, int& NameStart) {
  if (Index < 1) return false;
  const std::size_t p = static_cast<std::size_t>(Index) - 1;  // 0-based position of the letter
  if (p >= Text.size() || AsciiUpper(Text[p]) != 'I') return false;
  int start = 0;
  if (p + 1 < Text.size() && Text[p + 1] == ' ') {
    start = Index + 2;
  } else if (p + 7 < Text.size() && SameTextAscii(Text.substr(p + 1, 6), "NCLUDE") &&
             Text[p + 7] == ' ') {
    start = Index + 8;
  } else {
    return false;
  }
  if (static_cast<std::size_t>(start) > Text.size()) return false;
  NameStart = start;
  return true;
}

bool SplitIncludeDirective(std::string_view ModuleName, std::string_view Line,
                           std::string& FileName, std::string& Directive, std::string& After,
                           std::string& Before) {
  const bool slashComments = SlashCommentsKnown(RunCompiler());
  const std::size_t n = Line.size();
  std::size_t i = 0;
  while (i < n) {
    char c = Line[i];
    if (c == '\'') {
      std::size_t close = Line.find('\'', i + 1);
      if (close == std::string_view::npos) return false;
      i = close + 1;
      continue;
    }
    if (c == '/' && i + 1 < n && Line[i + 1] == '/' && slashComments) return false;
    bool curly = c == '{';
    bool asterisk = c == '(' && i + 1 < n && Line[i + 1] == '*';
    if (!curly && !asterisk) {
      ++i;
      continue;
    }
    const std::size_t openLen = curly ? 1 : 2;
    const std::string_view close = curly ? "}" : "*)";
    int nameStart = 0;
    // IsIncludeDirectiveAt counts from 1: the "$" stands at openLen + 1
    // after the comment's start, the letter after it.
    std::string_view body = Line.substr(i + openLen);
    if (!body.empty() && body[0] == '$' && IsIncludeDirectiveAt(body, 2, nameStart)) {
      std::size_t nameBegin = i + openLen + static_cast<std::size_t>(nameStart) - 1;
      std::size_t closePos = Line.find(close, nameBegin);
      if (closePos == std::string_view::npos) return false;
      std::string name(Trim(Line.substr(nameBegin, closePos - nameBegin)));
      if (name.empty()) throw EIncludeBroken("include directive without a file name");
      if (name[0] == '\'') {
        std::size_t q = name.find('\'', 1);
        name = q == std::string::npos ? name.substr(1) : name.substr(1, q - 1);
      } else {
        std::size_t blank = name.find(' ');
        if (blank != std::string::npos) name.resize(blank);
      }
      if (!name.empty() && name[0] == '*') name = std::string(ModuleName) + name.substr(1);
      const std::size_t end = closePos + close.size();
      Before = std::string(Line.substr(0, i));
      Directive = std::string(Line.substr(i, end - i));
      After = std::string(Line.substr(end));
      FileName = std::move(name);
      return true;
    }
    // Any other comment is passed over up to its end on this line.
    std::size_t closePos = Line.find(close, i + openLen);
    if (closePos == std::string_view::npos) return false;
    i = closePos + close.size();
  }
  return false;
}

// --- Loading --------------------------------------------------------------------

namespace {

std::string FileNameOf(std::string_view Path) { return ExtractFileName(Path); }

bool HasFileExtension(std::string_view Name) {
  return ExtractFileName(Name).find('.') != std::string::npos;
}

// An existing entry that is no regular file (a directory, a FIFO, a device):
// reading it would fail, block or never end.
bool IsExistingNonRegularFile(std::string_view Path) {
  std::string host = FindHostEntry(Path);
  if (host.empty()) return false;
  struct stat st {};
  if (::stat(host.c_str(), &st) != 0) return false;
  return !S_ISREG(st.st_mode);
}

// Why a file could not be read, for the messages of include files.
class EReadFailure : public EKorvaneError {
 public:
  using EKorvaneError::EKorvaneError;
};

// Reads a source file's text. A file that is not there or cannot be
// opened raises EReadFailure with the reason; a file that cannot be decoded
// raises EOwnHandledError with the reader's message.
// With Bytes, these are the file's content and nothing is read from disk.
DecodedText ReadSourceText(std::string_view Path, const std::string_view* Bytes = nullptr) {
  if (!Bytes && IsExistingNonRegularFile(Path))
    throw EReadFailure("Cannot open file \"" + std::string(Path) + "\". Not a regular file");
  try {
    return Bytes ? LoadTextFromBytes(Path, *Bytes) : LoadTextWithRetry(Path);
  } catch (const EFOpenError& e) {
    throw EReadFailure(e.what());
  } catch (const EOwnHandledError&) {
    throw;
  } catch (const std::exception& e) {
    throw EOwnHandledError(e.what());
  }
}

// ReadSourceText with one try at reading, as a helper thread reads: a
// failure there leaves the file to the analysis thread, which tries again.
DecodedText ReadSourceTextOnce(std::string_view Path) {
  if (IsExistingNonRegularFile(Path)) throw EReadFailure("Not a regular file");
  return LoadTextFromBytes(Path, ReadFileBytes(Path));
}

// Adds a file read to the run's distinct-line tally; nothing between runs.
void TallySourceFile(std::string_view Path, std::int32_t LineCount) {
  TDistinctLineTally* run = RunDistinctLineTally();
  if (run == nullptr) return;
  std::string key = AsciiLowerCase(Path);
  TDistinctLineTally& tally = *run;
  const std::lock_guard<std::mutex> lock(tally.Lock);
  if (tally.Paths.try_emplace(std::move(key), Path).second) tally.Lines += LineCount;
}

struct TLoadRun {
  ISourceModuleLink& Module;
  std::vector<std::string> Chain;  // the files being read, the main file first
  const std::string_view* MainBytes = nullptr;  // the main file's content, when in memory
  // The lines of the files being read that are still to come after the
  // line being read (room for them is made with each include file).
  std::int32_t LinesToCome = 0;
  // Loading ahead on a helper thread: the include files' cache in place of
  // the run's, and the log of what is told to the run.
  TIncludeFileCache* AheadCache = nullptr;
  TLoadProgressLog* AheadLog = nullptr;
};

void TellCaption(TLoadRun& Run, std::string_view FileName) {
  if (Run.AheadLog)
    Run.AheadLog->AddCaption(FileName);
  else
    RunUpdateCaption("Loading ", FileName);
}

void LoadFile(TLoadRun& Run, std::string_view Path, bool IsInclude);

void SearchStrings(ISourceModuleLink& Module, const std::vector<std::string_view>& FileLines,
                   std::string_view Path) {
  const IAutoStringList searched = RunSearchedStrings();
  if (!searched || !Module.GetReported()) return;
  const IAutoStringList stringsFound = RunStringsFound();
  const IAutoStringList stringsNotFound = RunStringsNotFound();
  const std::string fileName = FileNameOf(Path);
  TBmhSearcher searcher;
  std::string ansiLine;
  for (std::int32_t s = 0; s < searched->GetCount(); ++s) {
    const std::string& text = searched->Get(s);
    if (text.empty()) continue;
    const bool ascii = IsAsciiText(text);
    if (ascii) searcher.SetPattern(text);
    bool found = false;
    for (std::size_t li = 0; li < FileLines.size(); ++li) {
      const std::string_view line = FileLines[li];
      bool hit;
      if (ascii) {
        // The 8-bit form of the line, as an ASCII pattern is searched.
        if (HasNonAsciiChar(line)) {
          ansiLine = Utf8ToAnsi(line);
          searcher.SetSearched(ansiLine);
        } else {
          searcher.SetSearched(line);
        }
        hit = searcher.FindFirst() >= 0;
      } else {
        hit = line.find(text) != std::string::npos;
      }
      if (!hit) continue;
      found = true;
      char num[16];
      std::snprintf(num, sizeof num, "%10d", static_cast<int>(li));
      if (stringsFound) stringsFound->Add(text + ";" + fileName + ";" + num);
    }
    if (!found && stringsNotFound) stringsNotFound->Add(text + ";" + fileName + ";-1");
  }
}

// The rest of a file line from the point where an include directive may
// stand: adds the lines and loads the include files it names.
void AddTextWithIncludes(TLoadRun& Run, std::string_view Path, std::int32_t FileIndex,
                         std::int32_t LineIndex, std::int32_t Indent, std::string_view Text) {
  ISourceModuleLink& module = Run.Module;
  TCodeLines& lines = module.GetCodeLines();
  if (Text.find('$') == std::string_view::npos) {
    lines.AddLine(Text, FileIndex, LineIndex, Indent);
    return;
  }
  const std::string& moduleName =
      module.GetNamespace().empty() ? module.GetName() : module.GetNamespace();
  std::string fileName, directive, after, before, rest;
  for (;;) {
    bool split = false;
    if (Text.find('$') != std::string_view::npos) {
      try {
        split = SplitIncludeDirective(moduleName, Text, fileName, directive, after, before);
      } catch (const EIncludeBroken&) {
        throw EOwnHandledError("$I-directive broken at line " + std::to_string(LineIndex + 1) +
                               " in " + NameInMessage(Path));
      }
    }
    if (!split) {
      lines.AddLine(Text, FileIndex, LineIndex, Indent);
      return;
    }
    for (char& c : fileName)
      if (c == '/') c = '\\';
    std::string_view head = Trim(before);
    if (!head.empty()) lines.AddLine(head, FileIndex, LineIndex, Indent);

    bool excluded = false;
    std::string found;
    if (module.FindIncludeFile(fileName, ExtractFilePath(Path), !HasFileExtension(fileName),
                               excluded, found)) {
      if (!SameTextAscii(found, Path)) {
        const std::string where =
            " at line " + std::to_string(LineIndex + 1) + " in " + NameInMessage(Path);
        for (const std::string& open : Run.Chain)
          if (SameTextAscii(open, found))
            throw EOwnHandledError("Circular $I-directive" + where + ": " + NameInMessage(found) +
                                   " is already being included");
        if (static_cast<int>(Run.Chain.size()) > MaxIncludeDepth)
          throw EOwnHandledError("$I-directives nested too deeply" + where);
        module.AddSourcePath(found);
        Run.Chain.push_back(found);
        try {
          LoadFile(Run, found, true);
        } catch (const EReadFailure& e) {
          throw EOwnHandledError("Cannot read " + NameInMessage(found) + " referenced" + where +
                                 ": " + e.what());
        }
        Run.Chain.pop_back();
        TellCaption(Run, FileNameOf(Path));
      }
      // A file that includes itself is passed over.
    } else {
      if (!excluded) lines.AddLine(directive, FileIndex, LineIndex, Indent);
      module.AddFileNotFound(fileName, FileIndex, lines.Count() - (excluded ? 0 : 1));
    }
    // The next split writes into after: the rest goes to a buffer of its own.
    rest.assign(Trim(after));
    Text = rest;
  }
}

// Text with every tab as two blanks, into Out.
void ExpandTabs(std::string_view Text, std::string& Out) {
  Out.clear();
  std::size_t from = 0;
  for (std::size_t tab = Text.find('\t'); tab != std::string_view::npos;
       tab = Text.find('\t', from)) {
    Out.append(Text.substr(from, tab - from));
    Out.append("  ");
    from = tab + 1;
  }
  Out.append(Text.substr(from));
}

void LoadFile(TLoadRun& Run, std::string_view Path, bool IsInclude) {
  ISourceModuleLink& module = Run.Module;
  TCodeLines& lines = module.GetCodeLines();
  const std::int32_t fileIndex = module.GetNumFiles() - 1;

  // A cached include file is read where the cache keeps it; an include
  // file read now goes into the cache as a list of its lines. The lines
  // read are views of the cached list or of the file's text.
  DecodedText fileText;
  TStringList fileLines;
  std::optional<TextEncoding> encoding;
  std::vector<std::string_view> source;
  const auto ViewLines = [&source](const TStringList& List) {
    for (std::int32_t li = 0; li < List.GetCount(); ++li) source.push_back(List.Get(li));
  };
  TIncludeFileCache* cache =
      !IsInclude ? nullptr : Run.AheadCache ? Run.AheadCache : RunIncludeFileCache();
  if (const TStringList* cached = cache ? cache->GetList(Path, encoding) : nullptr) {
    ViewLines(*cached);
  } else {
    fileText = Run.AheadLog ? ReadSourceTextOnce(Path)
                            : ReadSourceText(Path, IsInclude ? nullptr : Run.MainBytes);
    encoding = fileText.Encoding;
    if (cache) {
      fileLines.LoadFromDecoded(fileText);
      cache->AddToCache(Path, fileLines);
      ViewLines(fileLines);
    } else {
      ForEachTextLine(fileText.Text, [&](std::string_view Line) { source.push_back(Line); });
    }
  }
  if (source.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw EOwnHandledError("A source file is too large: " + NameInMessage(Path));
  const auto count = static_cast<std::int32_t>(source.size());
  const TextEncoding fileEncoding = encoding.value_or(TextEncoding::Ansi);

  module.AddSourceEncoding(fileEncoding);
  TellCaption(Run, FileNameOf(Path));
  module.SetSourceLineCount(fileIndex, count);
  if (Run.AheadLog)
    Run.AheadLog->AddTally(Path, count);
  else
    TallySourceFile(Path, count);

  // UTF-16 files are kept as UTF-8. A module of ANSI files meeting a UTF-8
  // file becomes UTF-8; the texts are UTF-8 inside either way.
  const TextEncoding recorded =
      fileEncoding == TextEncoding::Ansi ? TextEncoding::Ansi : TextEncoding::Utf8;
  if (!lines.GetEncoding())
    lines.SetEncoding(recorded);
  else if (*lines.GetEncoding() == TextEncoding::Ansi && recorded == TextEncoding::Utf8)
    lines.ConvertAnsiToUtf8();

  SearchStrings(module, source, Path);

  const std::int32_t outerToCome = Run.LinesToCome;
  lines.Reserve(count + outerToCome);
  std::string expanded;  // a line with tabs, as its tabs expanded
  for (std::int32_t li = 0; li < count; ++li) {
    const std::string_view raw = source[static_cast<std::size_t>(li)];
    ++module.CurrLine();
    std::size_t indent = raw.find_first_not_of(' ');
    if (indent == std::string::npos) indent = 0;
    // Trimming first and expanding the tabs then gives what expanding and
    // then trimming gives: a tab is trimmed as its two blanks would be.
    std::string_view text = Trim(raw);
    if (text.find('\t') != std::string_view::npos) {
      ExpandTabs(text, expanded);
      text = expanded;
    }
    // Every line of the text counts against the tokenizer's limit, also
    // one that only a comment fills or that follows the module's end: the
    // tokenizer reads the lines without their comments, and not past the
    // end.
    if (indent + text.size() > TAnsiTokenizer::kMaxLineLength)
      throw EOwnHandledError("Line too long in " + module.GetName() + " on line " +
                             std::to_string(lines.Count() + 1));
    Run.LinesToCome = outerToCome + (count - li - 1);
    AddTextWithIncludes(Run, Path, fileIndex, li, static_cast<std::int32_t>(indent), text);
    if (li % 100 != 0) continue;
    if (Run.AheadLog)
      Run.AheadLog->AddCounter(module.CurrLine());
    else
      RunUpdateCounter(module.CurrLine(), 0);
  }
  Run.LinesToCome = outerToCome;
  module.SetCodeLoaded(true);
}

// Text bytes of a known encoding (without their mark) as UTF-8.
std::string DecodeAs(std::string_view Bytes, TextEncoding Encoding) {
  switch (Encoding) {
    case TextEncoding::Ansi:
      return AnsiToUtf8(Bytes);
    case TextEncoding::Utf8:
      return DecodeTextBytes(std::string("\xEF\xBB\xBF") + std::string(Bytes)).Text;
    case TextEncoding::Utf16LE:
      return DecodeTextBytes(std::string("\xFF\xFE") + std::string(Bytes)).Text;
    case TextEncoding::Utf16BE:
      return DecodeTextBytes(std::string("\xFE\xFF") + std::string(Bytes)).Text;
  }
  return std::string(Bytes);
}

}  // namespace

void LoadSourceLines(ISourceModuleLink& Module, std::string_view Path, bool IsInclude) {
  TLoadRun run{Module, {std::string(Path)}};
  try {
    LoadFile(run, Path, IsInclude);
  } catch (const EReadFailure& e) {
    throw EOwnHandledError(e.what());
  }
}

void LoadSourceText(ISourceModuleLink& Module, std::string_view Path, std::string_view Bytes) {
  TLoadRun run{Module, {std::string(Path)}, &Bytes};
  try {
    LoadFile(run, Path, false);
  } catch (const EReadFailure& e) {
    throw EOwnHandledError(e.what());
  }
}

void LoadSourceLinesAhead(ISourceModuleLink& Module, std::string_view Path,
                          TIncludeFileCache& Cache, TLoadProgressLog& Log) {
  TLoadRun run{Module, {std::string(Path)}};
  run.AheadCache = &Cache;
  run.AheadLog = &Log;
  LoadFile(run, Path, false);
}

void TLoadProgressLog::AddCaption(std::string_view FileName) {
  FEntries.push_back({TKind::Caption, 0, std::string(FileName)});
}

void TLoadProgressLog::AddCounter(std::int32_t Current) {
  FEntries.push_back({TKind::Counter, Current, {}});
}

void TLoadProgressLog::AddTally(std::string_view Path, std::int32_t LineCount) {
  FEntries.push_back({TKind::Tally, LineCount, std::string(Path)});
}

void TLoadProgressLog::Replay() const {
  for (const TEntry& E : FEntries) {
    switch (E.Kind) {
      case TKind::Caption:
        RunUpdateCaption("Loading ", E.Text);
        break;
      case TKind::Counter:
        RunUpdateCounter(E.Number, 0);
        break;
      case TKind::Tally:
        TallySourceFile(E.Text, E.Number);
        break;
    }
  }
}

void ResetDistinctSourceLines() {
  TDistinctLineTally* run = RunDistinctLineTally();
  if (run == nullptr) return;
  const std::lock_guard<std::mutex> lock(run->Lock);
  run->Paths.clear();
  run->Lines = 0;
}

std::int64_t DistinctSourceLines() {
  TDistinctLineTally* run = RunDistinctLineTally();
  if (run == nullptr) return 0;
  const std::lock_guard<std::mutex> lock(run->Lock);
  return run->Lines;
}

std::vector<std::string> DistinctSourcePaths() {
  std::vector<std::string> paths;
  TDistinctLineTally* run = RunDistinctLineTally();
  if (run == nullptr) return paths;
  TDistinctLineTally& tally = *run;
  {
    const std::lock_guard<std::mutex> lock(tally.Lock);
    paths.reserve(tally.Paths.size());
    for (const auto& entry : tally.Paths) paths.push_back(entry.second);
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

namespace {

// "Error loading <path>: <why>".
[[noreturn]] void FailFormLoading(std::string_view Path, std::string_view Why) {
  throw EOwnHandledError("Error loading " + NameInMessage(Path) + ": " + std::string(Why));
}

constexpr std::string_view kNoFormFormat = "neither a text form nor a binary form";

}  // namespace

void LoadFormFile(ISourceModuleLink& Module, std::string_view Path) {
  if (IsExistingNonRegularFile(Path)) FailFormLoading(Path, "not a regular file");
  std::stringstream stream;
  try {
    LoadStreamWithRetry(Path, stream);
  } catch (const std::exception& e) {
    FailFormLoading(Path, e.what());
  }
  LoadFormBytes(Module, Path, stream.str());
}

void LoadFormBytes(ISourceModuleLink& Module, std::string_view Path, std::string_view Bytes) {
  if (Bytes.empty()) FailFormLoading(Path, "the file is empty");
  std::optional<TextEncoding> mark;
  const int bom = DetectEncodingByBOM(Bytes, mark);
  const TextEncoding encoding = mark.value_or(TextEncoding::Ansi);
  std::string_view content = Bytes.substr(static_cast<std::size_t>(bom));
  Module.SetDfmEncoding(encoding);
  RunUpdateCaption("Loading ", FileNameOf(Path));

  TCodeLines& formLines = Module.GetFormLines();
  if (bom > 0 && encoding != TextEncoding::Utf8) {
    // A UTF-16 text form: the test looks at its text, not at its bytes.
    std::string text = DecodeAs(content, encoding);
    if (TestStreamFormat(text) != TStreamOriginalFormat::sofText)
      FailFormLoading(Path, kNoFormFormat);
    formLines.LoadFromText(text, encoding);
  } else {
    switch (TestStreamFormat(content)) {
      case TStreamOriginalFormat::sofBinary: {
        std::string text;
        try {
          text = ObjectResourceToText(content);
        } catch (const EBinaryFormError& e) {
          FailFormLoading(Path, "broken binary form (" + std::string(e.what()) + ")");
        }
        Module.SetFormBinary(true);
        formLines.LoadFromText(text, TextEncoding::Utf8);
        break;
      }
      case TStreamOriginalFormat::sofText:
        formLines.LoadFromText(DecodeAs(content, bom > 0 ? encoding : TextEncoding::Ansi),
                               bom > 0 ? encoding : TextEncoding::Ansi);
        break;
      default:
        FailFormLoading(Path, kNoFormFormat);
    }
  }
  formLines.FixLineInfo(0);
  Module.SetFormLoaded(true);
}

}  // namespace korvane
