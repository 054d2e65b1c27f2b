#pragma once
// TSharedIncludeLines: the lines of the run's include files as the line scan
// of a module left them, held once per run so that the modules including a
// file share them wherever their own scan left the same lines.
//
// What the scan makes of an include file's lines can differ from module to
// module: code in a conditional branch that is inactive for one module is
// blanked for it alone, the string word may become ShortString under H-, a
// module may end inside the file. So a module shares a line only where its
// own line is exactly the shared one (text, indent, raw and comment
// character counts); every other line it keeps for itself. The first module
// to seal its lines gives a file's shared lines; they never change after.
//
// One store per run, in the run's state; a module's code lines hold the
// shared lines they use, so these outlive the store. Safe from several
// threads.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korvane {

// The lines of one include file, by their 0-based line index in the file.
struct TSharedFileLines {
  // Every line followed by CR LF, as UTF-8; Start: where each line starts
  // (Count + 1 entries, the last one the end).
  std::string Text;
  std::vector<std::uint32_t> Start;
  std::vector<std::int32_t> Indent;
  std::vector<std::int32_t> RawChars;
  std::vector<std::int32_t> CommentChars;
  // The lines the giving module had (one expanded line for the file line,
  // pure ASCII in an ANSI module); the others match no module's line.
  std::vector<bool> Held;

  std::int32_t Count() const { return static_cast<std::int32_t>(Held.size()); }
  // The line's text without its CR LF.
  std::string_view Line(std::int32_t Index) const {
    const std::size_t From = Start[static_cast<std::size_t>(Index)];
    return std::string_view(Text).substr(
        From, Start[static_cast<std::size_t>(Index) + 1] - 2 - From);
  }
};

class TSharedIncludeLines {
 public:
  // The lines kept for Path (compared without regard to case); nullptr when
  // none.
  std::shared_ptr<const TSharedFileLines> Find(std::string_view Path) const;
  // Keeps Lines for Path unless lines are kept for it already; returns the
  // lines kept.
  std::shared_ptr<const TSharedFileLines> Add(std::string_view Path,
                                              std::shared_ptr<const TSharedFileLines> Lines);

 private:
  mutable std::mutex FLock;
  std::unordered_map<std::string, std::shared_ptr<const TSharedFileLines>> FByPath;
};

}  // namespace korvane
