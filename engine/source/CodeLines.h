#pragma once
// TCodeLines: the lines of one source module as the tokenizer sees them.
//
// The lines are *expanded lines*: the main file's lines with the lines of
// every include file put in place of its include directive. Each expanded
// line knows the file it came from (file index: 0 the module's main file, k
// entry k of the module's source paths) and its 0-based line index in that
// file; the line shown to users is that index + 1.
//
// A module owns two instances: its code lines (with the run's directive
// handler) and its form lines (without). Loading appends lines (AddLine);
// ConcludeAdding then runs the line scan once: it classifies every line
// (TCodeLineStatus), counts comment characters, collects the comments,
// applies the compiler directives so that inactive conditional code is
// blanked out, records the SCOPEDENUMS state and the suppression markers of
// each line and cuts the module after its final "end.". Afterwards the texts
// are the processed text that the tokenizer reads, and nothing changes any
// more: ConcludeAdding seals them into one buffer, the text as the tokenizer
// reads it (every line followed by CR LF), with a table of line offsets, and
// every parse step reads that buffer where it lies (Text); the lines' own
// texts are then views of it. Only the lines of an ANSI module that hold
// characters beyond ASCII keep a UTF-8 text of their own beside it.
//
// The lines of an include file are held once per run (TSharedIncludeLines):
// sealing keeps for the module itself only the lines its scan left other
// than the shared ones (the code blanked as inactive for this module, for
// instance); the rest are views of the shared lines. The lines are then runs
// of consecutive expanded lines, each either the module's own or shared,
// and a parse step reads the runs' texts one after the other. Statuses and
// SCOPEDENUMS states stay the module's, line by line.
//
// Texts are UTF-8 inside. Encoding tells how the module's files were
// written: ANSI when every file was 8-bit text, UTF-8 as soon as one file
// was UTF-8 or UTF-16. Character counts (raw lengths, comment characters)
// count UTF-16 code units.
//
// This header also holds the loading of a module's files (LoadSourceLines,
// LoadFormFile) and the cutting out of include directives.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "engine/source/CodeComments.h"
#include "engine/source/StringLocArray.h"
#include "engine/core/AutoStringList.h"
#include "engine/core/SrcLoc.h"
#include "engine/core/ViewStream.h"
#include "engine/core/platform/TextFile.h"
#include "engine/source/ReportCodes.h"
#include "engine/source/SharedIncludeLines.h"

namespace korvane {

class TDirectiveHandler;
class TCodeLines;

// What one expanded line holds. The numeric values matter: the line counts
// and the suppression tests compare them.
enum class TCodeLineStatus : std::uint8_t {
  stBlank = 0,               // only blanks (also a line holding only a directive)
  stPartInvalid = 1,         // partly inactive conditional code, partly code or comment
  stInvalid = 2,             // only inactive conditional code
  stCode = 3,                // code
  stCodeSuppressed = 4,      // code whose marker suppresses every finding
  stPartCodeSuppressed = 5,  // code whose marker lists the suppressed reports
  stCommentAsterisk = 6,     // only a (* *) comment
  stCommentCurly = 7,        // only a { } comment
  stCommentSlash = 8,        // only a // comment
  stPartCommentAsterisk = 9,
  stPartCommentCurly = 10,
  stPartCommentSlash = 11,
};
static_assert(sizeof(TCodeLineStatus) == 1);

// One report (and check number, 0 for all its checks) a marker suppresses.
struct TSuppressedReportInfo {
  TBrvReport Report = TBrvReport::prNone;
  std::int64_t Section = 0;
};

// The reports suppressed on one line of status stPartCodeSuppressed.
struct TSuppressedLineInfo {
  std::int32_t LineIndex = -1;  // expanded line
  std::vector<TSuppressedReportInfo> ReportInfoArray;
};

// What loading and the line scan need of the module that owns the lines.
// The source module implements it; every call refers to that module.
class ISourceModuleLink {
 public:
  virtual ~ISourceModuleLink() = default;

  virtual const std::string& GetName() const = 0;
  // The full dotted name the file was found under; empty when none.
  virtual const std::string& GetNamespace() const = 0;
  virtual TModIndex GetModuleIndex() const = 0;
  // Findings of the module are reported (searched strings are looked for
  // only then).
  virtual bool GetReported() const = 0;
  // The file name shown for an expanded line: the module's Namespace (else
  // Name) for a line of the main file, the include file's path otherwise,
  // "???" for an unknown file index.
  virtual std::string GetLoc2Path(TExpandedLine Index) const = 0;
  // The path of the module's main file (source path 0).
  virtual std::string GetMainPath() const = 0;

  virtual TCodeLines& GetCodeLines() = 0;
  virtual TCodeLines& GetFormLines() = 0;

  // Source paths: entry 0 the main file, then each include file in the
  // order first included. The loader reads the entry added last as the file
  // being loaded.
  virtual std::int32_t GetNumFiles() const = 0;
  virtual std::string GetSourcePath(std::int32_t FileIndex) const = 0;
  // Appends an include file (age 0, size 0) and returns its file index.
  virtual std::int32_t AddSourcePath(std::string_view Path) = 0;
  // The number of lines of a file, kept with its source-path entry.
  virtual void SetSourceLineCount(std::int32_t FileIndex, std::int32_t Count) = 0;
  // The encoding of each file loaded, in load order.
  virtual void AddSourceEncoding(TextEncoding Encoding) = 0;
  // The running count of lines read while loading (progress).
  virtual std::int32_t& CurrLine() = 0;
  // Looks for an include file as the unit-file search does: from Dir (the
  // including file's folder), then through the module's search folders,
  // with ".pas" appended when AddPasExt, passing over excluded folders and
  // files. Excluded tells that a found file lay in an excluded folder.
  virtual bool FindIncludeFile(std::string_view Name, std::string_view Dir, bool AddPasExt,
                               bool& Excluded, std::string& Path) = 0;
  // An include file that was not found: its name, the index of the file
  // holding the directive, and the expanded line where the directive text
  // stays (or would stand, for an excluded file).
  virtual void AddFileNotFound(std::string_view Name, std::int32_t FileIndex,
                               TExpandedLine Line) = 0;
  virtual void SetCodeLoaded(bool Value) = 0;

  // The form file read by LoadFormFile.
  virtual void SetDfmEncoding(TextEncoding Encoding) = 0;
  virtual void SetFormBinary(bool Value) = 0;
  virtual void SetFormLoaded(bool Value) = 0;

  // A resource directive of the active code named a form file
  // (FormExtension in lower case with its dot, FormUsed, FormPath) ...
  virtual void SetFormFile(std::string_view Extension, std::string_view Path) = 0;
  // ... or another file (extra path, age 0, size 0).
  virtual void AddExtraPath(std::string_view Path) = 0;
};

// The lines' texts while a module is loaded and scanned, all in one
// buffer, each with its indent: a line changed to a text no longer than its
// own is written over in place, a longer one goes to the buffer's end. A
// view of a line lasts until the next line is added or a line is changed.
class TPendingLines {
 public:
  void Add(std::string_view S, std::int32_t Indent);
  std::string_view Get(std::int32_t Index) const {
    const TSpan& span = FSpans[static_cast<std::size_t>(Index)];
    return std::string_view(FBuffer).substr(span.Start, span.Size);
  }
  std::int32_t Indent(std::int32_t Index) const {
    return FSpans[static_cast<std::size_t>(Index)].Indent;
  }
  void Put(std::int32_t Index, std::string_view S);
  // Keeps the first Count lines.
  void Truncate(std::int32_t Count);
  // Room for Lines lines in all.
  void Reserve(std::int32_t Lines);
  std::int32_t Capacity() const { return static_cast<std::int32_t>(FSpans.capacity()); }
  // Empties the lines and gives their memory back.
  void Release();

 private:
  struct TSpan {
    std::uint32_t Start = 0;
    std::uint32_t Size = 0;
    std::int32_t Indent = 0;
  };
  std::uint32_t Append(std::string_view S);
  std::string FBuffer;
  std::vector<TSpan> FSpans;
};

class TCodeLines {
 public:
  // Empty lines; the index arrays start with room for 1024 lines and grow
  // by 1024. ADirHandler is nil for form lines.
  TCodeLines(ISourceModuleLink* ASrcModule, TDirectiveHandler* ADirHandler);
  TCodeLines(const TCodeLines&) = delete;
  TCodeLines& operator=(const TCodeLines&) = delete;

  // Appends a line: its text, the file it came from, its 0-based line index
  // there and its indent (leading blanks in the file).
  void AddLine(std::string_view S, std::int32_t FileIndex, std::int32_t LineIndex,
               std::int32_t Indent);
  // Makes room for More lines beyond the present ones (a file about to be
  // added), so that adding them moves no line.
  void Reserve(std::int32_t More);
  // Once every line is in: sizes the per-line arrays (Count + 5 zeroed
  // entries), stores each line's length as its raw length and runs the line
  // scan. Raises EOwnHandledError for the errors of the scan.
  void ConcludeAdding();
  // Takes every line, status and count of From in place of its own, which
  // it has none of yet; keeps its own module and directive handler. From is
  // left empty.
  void TakeLines(TCodeLines& From);
  // Lines of an ANSI module become UTF-8 (the texts stay as they are).
  void ConvertAnsiToUtf8();
  // Every line's file index becomes FileIndex and its line index its own
  // position (form lines).
  void FixLineInfo(std::int32_t FileIndex);
  // Appends the lines of text already decoded to UTF-8, written in
  // Encoding, with file index 0, line index = their position and indent 0;
  // the lines take that encoding when they have none yet.
  void LoadFromText(std::string_view Text, TextEncoding Encoding);
  // Writes every line followed by CR LF in Encoding (UTF-8 when none is
  // set), without a byte-order mark: UTF-8 bytes, or ANSI bytes for a
  // module whose files were all 8-bit text.
  void SaveToStream(std::ostream& St) const;
  // Holds the lines from now on as the text SaveToStream writes: the lines
  // of include files that come out as the run's shared lines of that file
  // as views of those, the others in one buffer of the module's; no line
  // can be added afterwards. ConcludeAdding ends with it.
  void Seal();
  bool Sealed() const { return FSealed; }
  // The sealed text put together (empty before Seal).
  std::string Text() const;
  // The pieces of the sealed text in order, as a parse step reads them.
  std::vector<std::string_view> TextPieces() const;
  // Expanded lines that are views of an include file's shared lines.
  std::int32_t SharedLineCount() const;

  std::int32_t Count() const { return FCount; }
  std::int32_t GetCount() const { return FCount; }
  // The encoding of the lines; none before the first file is loaded.
  std::optional<TextEncoding> GetEncoding() const { return FEncoding; }
  void SetEncoding(std::optional<TextEncoding> Value) { FEncoding = Value; }
  // Per-line statuses (Count + 5 entries once ConcludeAdding has run).
  const std::vector<TCodeLineStatus>& StatusArray() const { return FStatus; }
  // Every comment's text with the expanded line where it begins.
  const TCodeComments& Comments() const { return FComments; }
  const std::vector<TSuppressedLineInfo>& SuppressedLineInfoArray() const {
    return FSuppressedLineInfoArray;
  }

  // The text of an expanded line (and its indent); valid as long as the
  // lines live and, before Seal, until the line changes.
  std::string_view GetSourceLine(std::int32_t Index) const;
  std::string_view GetSourceLine(std::int32_t Index, std::int32_t& Indent) const;
  std::int32_t GetFileIndex(std::int32_t Index) const;
  std::int32_t GetLineIndex(std::int32_t Index) const;
  // The first expanded line with both indexes; -1 when none.
  std::int32_t IndexOf(std::int32_t FileIndex, std::int32_t LineIndex) const;

  // Counts over the expanded lines Start to Stop (inclusive; 0 when
  // Stop < Start). Lines of code: status 3, 4, 5, 9, 10 or 11.
  std::int32_t GetLOC(std::int32_t Start, std::int32_t Stop) const;
  // Raw lengths of the lines GetLOC counts.
  std::int64_t GetChars(std::int32_t Start, std::int32_t Stop) const;
  // Lines of status 6 to 11.
  std::int32_t GetNumCommentLines(std::int32_t Start, std::int32_t Stop) const;
  std::int64_t GetNumCommentChars(std::int32_t Start, std::int32_t Stop) const;

  // Outside the status array, or status 4.
  bool IsTotallySuppressedLine(std::int32_t LineIndex) const;
  // Outside the status array: true. Status other than 5: false. Otherwise
  // true when the line's marker lists Report with section 0 or Section.
  bool ReportSectionIsSuppressed(std::int32_t LineIndex, TBrvReport Report,
                                 std::int64_t Section) const;
  // The SCOPEDENUMS state of the line.
  bool ScopedEnums(std::int32_t LineIndex) const;

  ISourceModuleLink* SrcModule() const { return FSrcModule; }
  TDirectiveHandler* DirHandler() const { return FDirHandler; }

 private:
  friend class TLineScan;

  bool InStatusRange(std::int32_t Index) const {
    return Index >= 0 && static_cast<std::size_t>(Index) < FStatus.size();
  }
  void CheckLine(std::int32_t Index) const;

  // Consecutive expanded lines First .. First + Count - 1 after Seal: the
  // module's own lines from own line From on (Shared nil), or the lines of
  // an include file (file index FileIndex) from its line From on, shared.
  struct TLineRun {
    std::int32_t First = 0;
    std::int32_t Count = 0;
    std::int32_t From = 0;
    std::int32_t FileIndex = 0;
    const TSharedFileLines* Shared = nullptr;
  };
  // Where an expanded line is held: in Run (nil before Seal, the line then
  // being its own line Index) at line Line of the run's lines.
  struct TLinePlace {
    const TLineRun* Run = nullptr;
    std::int32_t Line = 0;
  };
  TLinePlace PlaceOf(std::int32_t Index) const;
  std::int32_t RawCharsOf(std::int32_t Index) const;
  std::int32_t CommentCharsOf(std::int32_t Index) const;
  // The shared lines of the include files of these lines, by file index
  // (nil where none); made or found in the run's store.
  std::vector<std::shared_ptr<const TSharedFileLines>> SharedLinesOfFiles() const;

  TCodeComments FComments;
  std::int32_t FCount = 0;
  std::int32_t FDelta = 1024;
  TDirectiveHandler* FDirHandler = nullptr;
  std::optional<TextEncoding> FEncoding;
  std::vector<std::int32_t> FFileIndex;
  std::vector<std::int32_t> FLineIndex;
  std::vector<std::int32_t> FNumCommentChars;
  std::vector<std::int32_t> FNumRawChars;
  bool FScopedEnumsOn = false;
  std::vector<bool> FScopedEnums;
  // The room of FFileIndex and FLineIndex: none until the first line, then
  // grown by FDelta lines at a time.
  std::int32_t FSize = 0;
  ISourceModuleLink* FSrcModule = nullptr;
  std::vector<TCodeLineStatus> FStatus;
  // The line texts and indents until Seal.
  TPendingLines FStrings;
  std::vector<TSuppressedLineInfo> FSuppressedLineInfoArray;
  // After Seal: the own lines' text, where each starts in it (one entry
  // more than own lines, the last one its end), their indents, and the
  // UTF-8 texts of the lines whose bytes in the text are ANSI bytes beyond
  // ASCII, by expanded line. FFileIndex, FLineIndex, FNumRawChars and
  // FNumCommentChars then hold the own lines only; the runs tell where
  // every expanded line is, and the shared lines they use are kept here.
  bool FSealed = false;
  std::string FText;
  std::vector<std::uint32_t> FLineStart;
  std::vector<std::int32_t> FIndent;
  std::vector<std::pair<std::int32_t, std::string>> FUtf8Lines;
  std::vector<TLineRun> FRuns;
  std::vector<std::shared_ptr<const TSharedFileLines>> FSharedFiles;
};

// The lines as a parse step reads them: a view of the sealed text, or, for
// lines not sealed, their text written into a stream of its own.
class TLinesSource {
 public:
  explicit TLinesSource(const TCodeLines& Lines);
  TLinesSource(const TLinesSource&) = delete;
  TLinesSource& operator=(const TLinesSource&) = delete;
  std::istream& Stream() { return *FStream; }

 private:
  TPiecesStream FView;
  std::unique_ptr<std::stringstream> FCopy;
  std::istream* FStream;
};

// The UTF-16 length of a line's text; the byte count of an ASCII line, which
// is found without decoding it.
std::size_t LineUtf16Length(std::string_view S);

// --- Loading a module's files -------------------------------------------------

// Reads one file into the module's code lines, each include file put in
// place of its directive (recursively). The main file is always read from
// disk; include files go through the run's include-file cache. The file
// being read is the source path the module added last.
//
// Raises EOwnHandledError: a file that cannot be read or decoded (or is no
// regular file), an include directive without a file name ("$I-directive
// broken at line ..."), and include files that include one another in a
// cycle or nest too deeply. An include file that includes itself directly
// is passed over.
void LoadSourceLines(ISourceModuleLink& Module, std::string_view Path, bool IsInclude);

class TIncludeFileCache;

// What loading a unit on a helper thread (LoadSourceLinesAhead) would have
// told the run as it went: the progress captions and counts and the files
// of the distinct-line tally, in order, for the analysis thread to tell
// when it takes the lines.
class TLoadProgressLog {
 public:
  void AddCaption(std::string_view FileName);
  void AddCounter(std::int32_t Current);
  void AddTally(std::string_view Path, std::int32_t LineCount);
  // Tells the run all of it, in order. Analysis thread.
  void Replay() const;

 private:
  enum class TKind : std::uint8_t { Caption, Counter, Tally };
  struct TEntry {
    TKind Kind;
    std::int32_t Number;
    std::string Text;
  };
  std::vector<TEntry> FEntries;
};

// LoadSourceLines for a unit's main file on a helper thread: include files
// through Cache instead of the run's cache, what is told to the run into
// Log instead, one try at reading each file, and no search for texts.
void LoadSourceLinesAhead(ISourceModuleLink& Module, std::string_view Path,
                          TIncludeFileCache& Cache, TLoadProgressLog& Log);
// The same for a main file whose content, Bytes, is in memory: nothing of
// it is read from disk (include files are still looked for and read).
void LoadSourceText(ISourceModuleLink& Module, std::string_view Path, std::string_view Bytes);

// Reads the form file into the module's form lines: text form as it is,
// binary form converted to the text form. Raises EOwnHandledError
// "Error loading <path>: " and why, when it cannot be read or converted.
void LoadFormFile(ISourceModuleLink& Module, std::string_view Path);
// The same for the form file's content, Bytes, in memory (Path names it in
// messages).
void LoadFormBytes(ISourceModuleLink& Module, std::string_view Path, std::string_view Bytes);

// --- Distinct source lines of a run -------------------------------------------

// The lines of the Pascal, project and include files a run read, each file
// counted once however often it was loaded or included (files told apart
// by their paths, compared case-insensitively); form files are not counted.
// LoadSourceLines and LoadSourceText add each file as it is read. The tally
// is the run's (TSourceRunState::DistinctLines): it starts empty with the
// run, ResetDistinctSourceLines empties it, and between runs nothing is
// tallied and the tally is empty. Safe from several threads. The
// "===Parsed" count of a run, by contrast, counts an include file's lines
// once per inclusion.
void ResetDistinctSourceLines();
std::int64_t DistinctSourceLines();
// The paths of the files tallied in the run, each as first read, sorted.
std::vector<std::string> DistinctSourcePaths();

// Include files nested deeper than this stop the loading with an error.
inline constexpr int MaxIncludeDepth = 64;

// Cuts the first include directive ({$I name}, {$INCLUDE name}, or with
// (* *)) out of a line: Before, the directive with its delimiters, After,
// and the file name (quotes removed; a name starting with "*" gets
// ModuleName in place of the "*"). False when the line holds none; string
// literals and other comments on the line are passed over, and "//" ends
// the search (not for Borland Pascal 7 and Delphi 1, where it is plain
// text). An empty name raises EIncludeBroken. The compiler is the run's
// (the latest when no run is active).
bool SplitIncludeDirective(std::string_view ModuleName, std::string_view Line,
                           std::string& FileName, std::string& Directive, std::string& After,
                           std::string& Before);

// The character at 1-based position Index is I (either case) followed by a
// blank (NameStart = Index + 2), or INCLUDE (any case) followed by a blank
// (NameStart = Index + 8); the text must reach the name start.
bool IsIncludeDirectiveAt(std::string_view Text, int Index, int& NameStart);

}  // namespace korvane
