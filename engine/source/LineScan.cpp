/*
 * Walks the expanded lines from left to right, rewriting each line's text while setting its
 * status. Run loads a line into FText, ScanLine picks a handler by the character at FPos, and
 * StoreLine writes the result back. The handlers share FText, FPos and FLine, and TakeComment may
 * move all three to a later line. FActive follows the answers of the directive handler and decides
 * whether text is kept or blanked. A string word found on the way waits in FPending until a later
 * character, possibly on another line, settles it.
 */
#include "engine/source/LineScan.h"

#include <array>
#include <charconv>

#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Utf16.h"
#include "engine/source/DirectiveHandler.h"
#include "engine/source/SourceRun.h"

namespace korvane {

namespace {

using St = TCodeLineStatus;

// The classes of the bytes the scan looks at, one table lookup each.
enum : std::uint8_t {
  kWordChar = 1,     // letters, digits and "_"; bytes of non-ASCII characters count as letters
  kNeutralChar = 2,  // characters that leave a line's status as it is
};

constexpr std::array<std::uint8_t, 256> CharClasses() {
  std::array<std::uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    if (c >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
        c == '_')
      t[static_cast<std::size_t>(c)] |= kWordChar;
  }
  // The letter s carries both bits, so a line holding only "s" or ");" keeps its status; in
  // "string" the t is the first character that makes it code. The blank is not listed because
  // ScanLine handles it before OtherChar.
  for (char c : {'(', ')', '[', ']', ';', '=', '.', '/', 's', 'S'})
    t[static_cast<unsigned char>(c)] |= kNeutralChar;
  return t;
}

constexpr std::array<std::uint8_t, 256> kCharClasses = CharClasses();

bool IsWordChar(char C) { return kCharClasses[static_cast<unsigned char>(C)] & kWordChar; }
bool IsNeutralChar(char C) { return kCharClasses[static_cast<unsigned char>(C)] & kNeutralChar; }

// Bytes of the UTF-8 character that starts at Bytes[Pos] (1 for a stray byte).
std::size_t CharLength(std::string_view Bytes, std::size_t Pos) {
  // The lead byte gives the length: 0xC3 0xA9 counts as 2, while a continuation byte in lead
  // position, or a byte from 0xF8 up, counts as 1.
  auto u = static_cast<unsigned char>(Bytes[Pos]);
  std::size_t n = u < 0xC0 ? 1 : u < 0xE0 ? 2 : u < 0xF0 ? 3 : u < 0xF8 ? 4 : 1;
  // A character cut off by the end of the text is shortened to the bytes left, so 0xE2 0x82 at the
  // end gives 2 and no caller steps past the end.
  if (Pos + n > Bytes.size()) n = Bytes.size() - Pos;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(Bytes[Pos + k]) & 0xC0) != 0x80) return 1;
  return n;
}

// The characters of Bytes (a stray byte counts as one).
std::size_t CharCount(std::string_view Bytes) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < Bytes.size(); i += CharLength(Bytes, i)) ++n;
  return n;
}

// S (which must be at least as long) starts with Lower, letters in any case.
bool StartsWithWordAscii(std::string_view S, std::string_view Lower) {
  for (std::size_t k = 0; k < Lower.size(); ++k) {
    char c = S[k];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != Lower[k]) return false;
  }
  return true;
}

// The extension of a file name with its dot; empty when it has none.
std::string FileExtension(std::string_view Name) {
  std::string file = ExtractFileName(Name);
  std::size_t dot = file.rfind('.');
  return dot == std::string::npos ? std::string() : file.substr(dot);
}

// Accepts a number that fills S completely, with an optional leading "+", which from_chars itself
// would reject. For "47x" the parse stops before the x and the result is false, although Value has
// already been set to 47.
bool ParseSection(std::string_view S, std::int64_t& Value) {
  if (!S.empty() && S[0] == '+') S.remove_prefix(1);
  if (S.empty()) return false;
  auto [ptr, ec] = std::from_chars(S.data(), S.data() + S.size(), Value);
  return ec == std::errc() && ptr == S.data() + S.size();
}

}  // namespace

TLineScan::TLineScan(TCodeLines& Lines)
    : FLines(Lines), FDir(Lines.FDirHandler), FModule(Lines.FSrcModule) {
  const TCompilerVersion compiler = RunCompiler();
  FSlashComments = compiler > TCompilerVersion::D1;
  FStringWords = compiler > TCompilerVersion::D1;
  FMarker = RunSuppressedLineMarker();
  // An empty marker turns suppression off, because a search for an empty text succeeds in every
  // comment.
  FSuppress = RunSuppressedLines() && !FMarker.empty();
  FBreakOnMissingInc = RunBreakOnMissingInc();
}

std::string TLineScan::FileOf(std::int32_t Line) const {
  return FModule ? NameInMessage(FModule->GetLoc2Path(Line)) : std::string();
}

std::string TLineScan::ModuleName() const {
  if (!FModule) return std::string();
  return FModule->GetNamespace().empty() ? FModule->GetName() : FModule->GetNamespace();
}

// Extra counts the delimiter characters: "{ab}" adds 2 + 2 = 4 and "(*ab*)" adds 2 + 4 = 6.
void TLineScan::AddCommentChars(std::int32_t Line, std::string_view Text, std::int32_t Extra) {
  FLines.FNumCommentChars[static_cast<std::size_t>(Line)] +=
      static_cast<std::int32_t>(LineUtf16Length(Text)) + Extra;
}

void TLineScan::SetLine(std::int32_t Line) {
  FLine = Line;
  FText = FLines.FStrings.Get(Line);
  FDirty = false;
  FPos = 0;
}

// The SCOPEDENUMS state is recorded once the line is done, so a directive anywhere on a line
// already counts for that whole line.
void TLineScan::StoreLine() {
  if (FDirty) FLines.FStrings.Put(FLine, FText);
  FDirty = false;
  FLines.FScopedEnums[static_cast<std::size_t>(FLine)] = FLines.FScopedEnumsOn;
}

void TLineScan::Run() {
  if (FDir) FDir->Initialize();
  FLines.FScopedEnumsOn = false;
  // The step goes from FLine and not from line, because a comment spanning several lines leaves
  // FLine on the line where it closed.
  for (std::int32_t line = 0; line < FLines.FCount; line = FLine + 1) {
    SetLine(line);
    ScanLine();
    StoreLine();
    if (FStopped) return;  // the module ended at its final "end."
  }
  // A string word still waiting after the last line is an error. A module cut at its final "end."
  // gets neither this test nor Finalize, since the loop has returned by then.
  if (FPending)
    throw EOwnHandledError("Syntax error at row " + std::to_string(FLines.FCount + 1) + " in " +
                           ModuleName());
  if (FDir) {
    try {
      FDir->Finalize();
    } catch (const EEndifDirectiveMissing& e) {
      throw EOwnHandledError(std::string(e.what()) + " in " +
                             (FModule ? FModule->GetMainPath() : std::string()));
    }
  }
}

void TLineScan::ScanLine() {
  // The size is read on each round because the handlers shorten, lengthen or even exchange FText.
  // Literals and comments are recognized in inactive code too, so a "{$" inside quotes is not
  // taken for a directive there.
  while (FPos < FText.size()) {
    const char c = FText[FPos];
    const char next = FPos + 1 < FText.size() ? FText[FPos + 1] : '\0';
    if (c == ' ') {
      if (!FActive) MarkInactive();
      ++FPos;
    } else if (c == '\'') {
      StringLiteral();
    } else if (c == '{') {
      if (next == '$')
        DirectiveComment(true);
      else
        BlockComment(true);
    } else if (c == '(' && next == '*') {
      if (FPos + 2 < FText.size() && FText[FPos + 2] == '$')
        DirectiveComment(false);
      else
        BlockComment(false);
    } else if (c == '/' && next == '/' && FSlashComments) {
      SlashComment();
      return;
    } else {
      if (FActive) {
        if (FStringWords) StringWord();
        if (c == '.' && EndsModule()) {
          CutModule();
          return;
        }
      }
      OtherChar();
    }
  }
}

void TLineScan::MarkInactive() {
  // A line with nothing but inactive text becomes stInvalid; one that already has another status,
  // such as stCode, becomes stPartInvalid.
  St& st = Status(FLine);
  st = (st == St::stBlank || st == St::stInvalid) ? St::stInvalid : St::stPartInvalid;
}

void TLineScan::OtherChar() {
  if (!FActive) {
    MarkInactive();
    const std::size_t n = CharLength(FText, FPos);
    // A character of several bytes becomes a single blank, so FPos moves on by one, not by n.
    FText.replace(FPos, n, " ");
    FDirty = true;
    ++FPos;
    return;
  }
  const char c = FText[FPos];
  bool code = !IsNeutralChar(c);
  if (IsWordChar(c)) {
    // The rest of a word is passed over at once: none of its characters
    // starts a comment, a literal, a string word or the module's end, and
    // its first character other than "s" sets the status, which more of them
    // would leave as it is.
    std::size_t end = FPos + 1;
    for (; end < FText.size() && IsWordChar(FText[end]); ++end)
      if (!IsNeutralChar(FText[end])) code = true;
    // Stops on the last character of the word, because the shared increment at the end of the
    // method takes the final step.
    FPos = end - 1;
  }
  if (code) {
    St& st = Status(FLine);
    // Code joining a comment gives the matching part status: "{note} x := 1" goes from
    // stCommentCurly to stPartCommentCurly at the x. A line that already has a part comment status
    // keeps the kind it got first.
    switch (st) {
      case St::stCommentAsterisk:
        st = St::stPartCommentAsterisk;
        break;
      case St::stCommentCurly:
        st = St::stPartCommentCurly;
        break;
      case St::stCommentSlash:
        st = St::stPartCommentSlash;
        break;
      case St::stPartCommentAsterisk:
      case St::stPartCommentCurly:
      case St::stPartCommentSlash:
        break;
      default:
        st = St::stCode;
        break;
    }
  }
  ++FPos;
}

// A doubled quote needs no special case: 'it''s' is scanned as the two literals 'it' and 's',
// which together cover the same text. A literal without a closing quote ends with its line.
void TLineScan::StringLiteral() {
  const std::size_t close = FText.find('\'', FPos + 1);
  const std::size_t end = close == std::string::npos ? FText.size() : close + 1;
  if (FActive) {
    St& st = Status(FLine);
    if (st == St::stBlank)
      st = St::stCode;
    else if (st == St::stCommentAsterisk)
      st = St::stPartCommentAsterisk;
    else if (st == St::stCommentCurly)
      st = St::stPartCommentCurly;
    else if (st == St::stCommentSlash)
      st = St::stPartCommentSlash;
    FPos = end;
    return;
  }
  // One blank per character.
  const std::size_t blanks = CharCount(std::string_view(FText).substr(FPos, end - FPos));
  FText.replace(FPos, end - FPos, blanks, ' ');
  FDirty = true;
  FPos += blanks;
}

void TLineScan::SlashComment() {
  // This is a view into FText, so everything that reads the comment has to run before FText is cut
  // further down.
  const std::string_view comment = std::string_view(FText).substr(FPos + 2);
  St& st = Status(FLine);
  if (FActive) {
    if (st == St::stCode)
      st = St::stPartCommentSlash;
    else if (st != St::stPartCommentAsterisk && st != St::stPartCommentCurly &&
             st != St::stPartCommentSlash)
      st = St::stCommentSlash;
    // The marker counts in a "//" comment only when something else gave the line a status first;
    // on a line of its own the comment stays stCommentSlash.
    if (FSuppress && st == St::stPartCommentSlash &&
        comment.find(FMarker) != std::string_view::npos)
      st = ParseSuppressionMarker(FLines, FMarker, Trim(comment), FLine);
  } else {
    st = (st == St::stBlank || st == St::stInvalid) ? St::stInvalid : St::stPartInvalid;
  }
  FLines.FComments.AddLocationByLine(comment, FLine);
  AddCommentChars(FLine, comment, 2);
  // What stands before the comment, trimmed, stays (in place).
  const std::string_view before = TrimLeft(std::string_view(FText).substr(0, FPos));
  const std::size_t lead = FPos - before.size();
  // Removing the leading blanks shifts the waiting word. In "  x: string // c" the word ends at
  // offset 11, lead is 2, and the word in "x: string" ends at 9.
  if (FPending && FPendingLine == FLine) FPendingEnd -= lead;
  FText.resize(lead + TrimRight(before).size());
  FText.erase(0, lead);
  FDirty = true;
  FPos = FText.size();
}

void TLineScan::TakeComment(std::size_t OpenLen, bool Curly, bool IsDirective,
                            std::string_view Sep, std::string& Text) {
  const std::string_view close = Curly ? "}" : "*)";
  const std::int32_t delim = Curly ? 1 : 2;  // comment characters of one delimiter
  auto commentStatus = [&](std::int32_t Line) {
    // A directive or a comment in inactive code leaves the status alone, and a part status that
    // BlockComment set beforehand is kept.
    if (IsDirective || !FActive) return;
    St& st = Status(Line);
    if (st != St::stPartCommentAsterisk && st != St::stPartCommentCurly)
      st = Curly ? St::stCommentCurly : St::stCommentAsterisk;
  };
  // Replaces FText[From, closing end) by one blank, or by nothing when "."
  // follows, and puts the scan behind it.
  auto removeUpTo = [&](std::size_t From, std::size_t ClosePos) {
    const std::size_t end = ClosePos + close.size();
    const bool dotFollows = end < FText.size() && FText[end] == '.';
    FText.replace(From, end - From, dotFollows ? "" : " ");
    FDirty = true;
    FPos = From + (dotFollows ? 0 : 1);
  };

  Text.clear();
  const std::size_t start = FPos + OpenLen;
  const std::size_t idx = FText.find(close, start);
  if (idx != std::string::npos) {
    const std::string_view part = std::string_view(FText).substr(start, idx - start);
    Text.append(part);
    if (!IsDirective) AddCommentChars(FLine, part, 2 * delim);
    removeUpTo(FPos, idx);
    commentStatus(FLine);
    return;
  }

  const std::int32_t openLine = FLine;
  const std::string_view first = std::string_view(FText).substr(start);
  Text.append(first);
  if (!IsDirective) AddCommentChars(FLine, first, delim);
  FText.resize(FPos);
  FDirty = true;
  // The opening line must be stored now, because SetLine overwrites FText once the closing line is
  // reached.
  StoreLine();
  for (std::int32_t k = openLine + 1;; ++k) {
    // The message names the line where the comment opened, not the end of the module where the
    // search ran out.
    if (k >= FLines.FCount)
      throw EOwnHandledError("Syntax error at row " + std::to_string(openLine + 1) + " in " +
                             FileOf(openLine));
    // Lines wholly inside the comment go through neither SetLine nor StoreLine, so their text,
    // status and SCOPEDENUMS state are written directly here. The view must be used up before Put
    // empties the stored line.
    const std::string_view inside = FLines.FStrings.Get(k);
    const std::size_t ci = inside.find(close);
    Text.append(Sep);
    if (ci == std::string::npos) {
      Text.append(inside);
      if (!IsDirective)
        FLines.FNumCommentChars[static_cast<std::size_t>(k)] +=
            static_cast<std::int32_t>(LineUtf16Length(Trim(inside)));
      FLines.FStrings.Put(k, {});
      commentStatus(k);
      FLines.FScopedEnums[static_cast<std::size_t>(k)] = FLines.FScopedEnumsOn;
      continue;
    }
    SetLine(k);
    const std::string_view last = std::string_view(FText).substr(0, ci);
    Text.append(last);
    if (!IsDirective) AddCommentChars(k, last, delim);
    removeUpTo(0, ci);
    commentStatus(k);
    return;
  }
}

void TLineScan::BlockComment(bool Curly) {
  bool marker = false;
  std::string markerText;
  if (Curly && FSuppress) {
    std::string_view rest = std::string_view(FText).substr(FPos + 1);
    if (rest.find(FMarker) != std::string_view::npos) {
      std::string_view t = Trim(rest);
      if (!t.empty()) t.remove_suffix(1);  // the closing "}"
      markerText = std::string(Trim(t));
      marker = true;
    }
  }
  // TakeComment may move FLine, so the opening line is kept for the comment list, while a marker's
  // status goes to the line where the comment closes.
  const std::int32_t openLine = FLine;
  if (FActive) {
    St& st = Status(FLine);
    // This has to happen before TakeComment, which would turn a plain stCode into a pure comment
    // status and lose the fact that code stands before the comment.
    if (st == St::stCode)
      st = Curly ? St::stPartCommentCurly : St::stPartCommentAsterisk;
    else if (st == St::stBlank)
      st = Curly ? St::stCommentCurly : St::stCommentAsterisk;
  }
  TakeComment(Curly ? 1 : 2, Curly, false, "\r\n", FComment);
  FLines.FComments.AddLocationByLine(FComment, openLine);
  if (marker) Status(FLine) = ParseSuppressionMarker(FLines, FMarker, markerText, FLine);
}

void TLineScan::DirectiveComment(bool Curly) {
  // Directives are handled under the line they open on, even if they close further down. The
  // opener length includes the "$", so the handler's text starts right after it, and lines are
  // joined by a blank to read as one directive.
  const std::int32_t line = FLine;
  TakeComment(Curly ? 2 : 3, Curly, true, " ", FComment);
  HandleDirective(FComment, line);
}

void TLineScan::HandleDirective(std::string_view Text, std::int32_t Line) {
  int nameStart = 0;
  // Positions here are 1-based, hence the 1 passed in and the 1 taken off nameStart. The test
  // stands before the FDir check, so it also works without a directive handler.
  if (FActive && FBreakOnMissingInc && IsIncludeDirectiveAt(Text, 1, nameStart))
    throw EOwnHandledError(
        "Cannot find " +
        std::string(Trim(Text.substr(static_cast<std::size_t>(nameStart) - 1))) +
        " referenced in " + FileOf(Line));
  if (!FDir) return;
  std::string extraPath;
  TCheckResult result;
  try {
    result = FDir->CheckExpression(Text, extraPath, FModule ? FModule->GetModuleIndex() : -1, Line);
  } catch (const EDirectiveError& e) {
    throw EOwnHandledError(std::string(e.what()) + " at row " + std::to_string(Line + 1) + " in " +
                           FileOf(Line));
  }
  switch (result) {
    case TCheckResult::rValid:
      FActive = true;
      break;
    case TCheckResult::rInvalid:
    case TCheckResult::rInvalidHasBeenValid:
      FActive = false;
      break;
    // A directive that decides nothing about conditions leaves FActive as it was.
    case TCheckResult::rUnknown:
      break;
  }
  if (!FActive) return;
  // A SCOPEDENUMS directive in inactive code changes nothing, like every
  // other switch there.
  if (TDirectiveHandler::ScopedEnumsOn(Text))
    FLines.FScopedEnumsOn = true;
  else if (TDirectiveHandler::ScopedEnumsOff(Text))
    FLines.FScopedEnumsOn = false;
  if (extraPath.empty() || !FModule) return;
  // A leading "*" stands for the module's name: in a module named Unit1, "*.dfm" becomes
  // "Unit1.dfm".
  if (extraPath[0] == '*') extraPath = FModule->GetName() + extraPath.substr(1);
  const std::string ext = AsciiLowerCase(FileExtension(extraPath));
  if (ext == ".dfm" || ext == ".fmx" || ext == ".xfm" || ext == ".nfm")
    FModule->SetFormFile(ext, extraPath);
  else
    FModule->AddExtraPath(extraPath);
}

void TLineScan::StringWord() {
  const char c = FText[FPos];
  if (FPending) {
    // With a length, as in string[20], the word is left as written.
    if (c == '[') {
      FPending = false;
      return;
    }
    // Other characters, blanks included, leave the word waiting, so a ";" on a later line can
    // still settle it.
    if (c == ')' || c == ';' || c == '=' || c == ']') {
      ResolveStringWord();
      return;
    }
  }
  if ((c == 's' || c == 'S') && FPos + 6 <= FText.size() &&
      StartsWithWordAscii(std::string_view(FText).substr(FPos), "string") &&
      (FPos == 0 || !IsWordChar(FText[FPos - 1])) &&
      (FPos + 6 == FText.size() || !IsWordChar(FText[FPos + 6]))) {
    FPending = true;
    FPendingLine = FLine;
    FPendingEnd = FPos + 6;
  }
}

void TLineScan::ResolveStringWord() {
  FPending = false;
  // The switch is asked when the word is settled, not when it was found, so a directive between
  // the two has an effect. With H+ the word stays.
  if (!FDir || FDir->IsSwitched("H+")) return;
  auto rewrite = [&](std::string& S) {
    if (FPendingEnd < 6 || FPendingEnd > S.size() ||
        !SameTextAscii(std::string_view(S).substr(FPendingEnd - 6, 6), "string"))
      return false;
    S.replace(FPendingEnd - 6, 6, "ShortString");
    return true;
  };
  // The current line lives in FText and is not stored yet, so it must be changed there; a change
  // to the stored copy would be overwritten. An earlier line is already stored and is changed in
  // the list.
  if (FPendingLine == FLine) {
    if (rewrite(FText)) {
      FDirty = true;
      // "ShortString" has 11 letters and "string" 6, so the text behind the word moves by 5.
      FPos += 5;  // the scan stands behind the word
    }
    return;
  }
  std::string s(FLines.FStrings.Get(FPendingLine));
  if (rewrite(s)) FLines.FStrings.Put(FPendingLine, s);
}

// FPos stands on the dot. The character before the three letters must not continue a word, which
// rules out "friend."; nor may it be "&", which makes "&end" an ordinary identifier.
bool TLineScan::EndsModule() const {
  if (FPos < 3 || !StartsWithWordAscii(std::string_view(FText).substr(FPos - 3), "end"))
    return false;
  if (FPos == 3) return true;
  const char before = FText[FPos - 4];
  return !IsWordChar(before) && before != '&';
}

// FText keeps the dot and loses the rest of the line. The shortened text reaches the list through
// the StoreLine call in Run, for which FLine is still a valid index after the truncation.
void TLineScan::CutModule() {
  FText.resize(FPos + 1);
  FDirty = true;
  FLines.FStrings.Truncate(FLine + 1);
  FLines.FCount = FLine + 1;
  FStopped = true;
}

TCodeLineStatus TLineScan::ParseSuppressionMarker(TCodeLines& Lines, std::string_view Marker,
                                                  std::string_view Text, std::int32_t LineIndex) {
  const std::size_t p = Marker.empty() ? std::string_view::npos : Text.find(Marker);
  std::string_view after = p == std::string_view::npos ? std::string_view() : Text.substr(p + Marker.size());
  if (!after.empty()) after.remove_prefix(1);  // the separator
  const std::string list = AsciiUpperCase(Trim(after));
  std::vector<TSuppressedReportInfo> infos;
  std::size_t from = 0;
  // For "WARN47;CONV" the first round takes WARN with section 47 and the second CONV with section
  // 0. After the last item from is size + 1, which ends the loop; an empty list yields one empty
  // item, which is skipped.
  while (from <= list.size()) {
    std::size_t semi = list.find(';', from);
    if (semi == std::string::npos) semi = list.size();
    std::string_view item = Trim(std::string_view(list).substr(from, semi - from));
    from = semi + 1;
    if (item.size() <= 3) continue;
    const TBrvReport report = ReportCodeToBrvReport(item.substr(0, 4));
    if (report == TBrvReport::prNone) continue;
    std::int64_t section = 0;
    std::string_view rest = item.substr(4);
    // An item with a malformed number is dropped and the others still count; "WARN 47" fails
    // because the number must follow the code directly.
    if (!rest.empty() && !ParseSection(rest, section)) continue;
    infos.push_back({report, section});
  }
  if (infos.empty()) return St::stCodeSuppressed;
  Lines.FSuppressedLineInfoArray.push_back({LineIndex, std::move(infos)});
  return St::stPartCodeSuppressed;
}

}  // namespace korvane
