#pragma once
// The line scan: one pass over a module's expanded lines, run once by
// TCodeLines::ConcludeAdding when loading is complete.
//
// It decides the status of every line, counts comment characters and hands
// every comment to the comment list; it passes every compiler directive to
// the module's directive handler (also inside inactive code) and blanks out
// the code of inactive conditional branches; it records the SCOPEDENUMS
// state of every line and the suppression markers users write into comments
// (the marker alone suppresses every finding of its line, the marker
// followed by a list such as "WARN47;CONV" only those checks); under the
// switch H- it writes the type word string as ShortString; and it cuts the
// module after its final "end.".
//
// Comments are removed from the text: a comment leaves one blank in its
// place (none when "." follows it, so that "end{...}." still ends the
// module), lines wholly inside a comment become empty.
//
// Settings come from the run (SourceRun.h): the compiler ("//" comments
// and the string word only above Delphi 1), SuppressedLines with
// SuppressedLineMarker, and BreakOnMissingInc (an include directive still
// in the text is one whose file was not found: the scan then stops with
// "Cannot find <name> referenced in <file>").
//
// Errors are EOwnHandledError naming the row (1-based expanded line) and the
// file of the line: an unclosed comment or directive ("Syntax error at row
// N in <file>"), a directive error ("<message> at row N in <file>"), a
// conditional left open ("$ENDIF directive missing in <main file>").
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/source/CodeLines.h"

namespace korvane {

class TLineScan {
 public:
  explicit TLineScan(TCodeLines& Lines);
  void Run();

  // The status (stCodeSuppressed or stPartCodeSuppressed) that a comment
  // text holding Marker gives its line. The text after the marker, less one
  // separator character, is a ";"-list of report codes with an optional
  // check number ("WARN47", "CONV"); with at least one valid item the line
  // gets stPartCodeSuppressed and an entry in the lines' suppressed-line
  // list, otherwise stCodeSuppressed.
  static TCodeLineStatus ParseSuppressionMarker(TCodeLines& Lines, std::string_view Marker,
                                                std::string_view Text, std::int32_t LineIndex);

 private:
  TCodeLineStatus& Status(std::int32_t Line) {
    return FLines.FStatus[static_cast<std::size_t>(Line)];
  }
  void AddCommentChars(std::int32_t Line, std::string_view Text, std::int32_t Extra);
  // The file of Line as the scan's messages name it (NameInMessage).
  std::string FileOf(std::int32_t Line) const;
  std::string ModuleName() const;

  void SetLine(std::int32_t Line);
  void StoreLine();
  void ScanLine();
  void StringLiteral();
  void SlashComment();
  void BlockComment(bool Curly);
  void DirectiveComment(bool Curly);
  // Collects the comment that opens at FPos of the current line (the opener
  // OpenLen long) up to its closing, removing it from the text; the scan
  // then stands after it on the line where it ends. Text receives the
  // comment's text: its text on each line, joined by Sep.
  void TakeComment(std::size_t OpenLen, bool Curly, bool IsDirective, std::string_view Sep,
                   std::string& Text);
  void HandleDirective(std::string_view Text, std::int32_t Line);
  void StringWord();
  void ResolveStringWord();
  bool EndsModule() const;
  void CutModule();
  void OtherChar();
  void MarkInactive();

  TCodeLines& FLines;
  TDirectiveHandler* FDir;
  ISourceModuleLink* FModule;
  bool FSlashComments;
  bool FStringWords;
  bool FSuppress;
  std::string FMarker;
  bool FBreakOnMissingInc;

  bool FActive = true;
  bool FStopped = false;
  std::int32_t FLine = 0;
  std::string FText;  // the current line's text while it is scanned
  bool FDirty = false;
  std::size_t FPos = 0;
  std::string FComment;  // the text of the comment or directive last taken

  // A string word waiting for what follows it.
  bool FPending = false;
  std::int32_t FPendingLine = 0;
  std::size_t FPendingEnd = 0;  // byte offset after the word
};

}  // namespace korvane
