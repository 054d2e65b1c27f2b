#pragma once
// Result lines: everything the engine tells its host during a run, one
// text line per callback call. The forms:
//
//   "Busy"                          a second Analyze while a run is active
//   header + " " + name             a progress caption
//   "===" + speed text              after parsing
//   "@" kind ";" element ";" file ";" check ";" title ";" line ";" help
//                                   a finding on an element (kind 1 to 4)
//   "@" kind ";;" file ";" check ";" title ";" line ";" help
//                                   a finding at a location
//   "#" + count                     the end of a completed run
//   message, then "#"               the end of a failed run
//   "@0;;;;" message ";0;0"         the stop line: an error escaped the run
//
// Fields are separated by ";" and never quoted or escaped. Each line is a
// NUL-terminated UTF-16 text in a buffer of its own that the engine
// allocates and the host releases through FreeString.
//
// Every delivery of a run is serialised by one lock, so the host's callback
// is never entered from two threads at once, also when the engine's own
// threads send progress captions.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/AutoStringList.h"
#include "engine/core/Exceptions.h"
#include "shared/EngineInterface.h"

namespace korvane {

using lvx::TParserCallback;

inline constexpr std::string_view BusyLine = "Busy";

// A result line in an engine-allocated buffer of its length plus one UTF-16
// code unit, the NUL included. A NUL inside the line becomes a blank.
char16_t* NewResultLine(std::string_view Line);
// Releases a line of NewResultLine; nil is ignored.
void DisposeResultLine(char16_t* P);
// True once any line has been handed out by this library.
bool AnyResultLineHandedOut();

// Allocates the line and calls the callback with it, holding the delivery
// lock. A callback without code receives nothing.
void DeliverResultLine(const TParserCallback& Callback, std::string_view Line);
// The same without the lock, for the single line of a call that starts no
// run ("Busy", a refused call): such a call may come from inside a delivery
// of the active run on the same thread.
void DeliverResultLineUnserialised(const TParserCallback& Callback, std::string_view Line);

// The line forms.
std::string ProgressCaptionLine(std::string_view Header, std::string_view ModuleName);
std::string ParsingHeaderLine(std::string_view SpeedInfo);
// The title gets "subprogram" replaced by SubprogramDisplay; an element
// finding keeps the title's ";" characters. A control character in any
// text field (a NUL, a line break) becomes a blank.
std::string ElementFindingLine(std::uint8_t Kind, std::string_view ElementText,
                               std::string_view File, std::string_view CheckId,
                               std::string_view Title, std::int32_t Line,
                               std::int32_t HelpNumber, std::string_view SubprogramDisplay);
// A location finding: the element field is empty and every ";" is removed
// from the title before the word replacement.
std::string LocationFindingLine(std::uint8_t Kind, std::string_view File,
                                std::string_view CheckId, std::string_view Title,
                                std::int32_t Line, std::int32_t HelpNumber,
                                std::string_view SubprogramDisplay);
std::string EndLine(std::int32_t NumReportedIssues);
std::string BareEndLine();
std::string StopLine(std::string_view Message);

// The lines the parser has read in the current run; reset when a run
// starts, read for the parsing speed.
extern std::atomic<std::int32_t> ParsedLineTotal;
// The parsed-line counter handed to the parser: adds Delta (the lines read
// since the parser's last report); Current is not used.
void CountParsedLines(std::int32_t Current, std::int32_t Delta);

// The analyzer's line writer: the cancellation test, the suppression of
// repeated unit captions and the delivery. One per run.
class TLineWriter {
 public:
  TLineWriter();
  TLineWriter(const TLineWriter&) = delete;
  TLineWriter& operator=(const TLineWriter&) = delete;

  void SetCallback(const TParserCallback& Callback) { FCallback = Callback; }
  const TParserCallback& GetCallback() const { return FCallback; }

  // The cancel request; once set it stays set for the run.
  void Cancel() { FCancelled.store(true); }
  bool Cancelled() const { return FCancelled.load(); }

  // Raises ECancelled ("Cancelled by user") after Cancel, sending nothing.
  // An empty line is not sent; a unit's interface caption and its
  // implementation caption are sent once per run each. Safe to call from
  // any thread.
  void SendLine(std::string_view Line);
  // Sends Header + " " + ModuleName unless Header is empty or begins with
  // "Loading".
  void SendProgressCaption(std::string_view Header, std::string_view ModuleName);

 private:
  TParserCallback FCallback{};
  std::atomic<bool> FCancelled{false};
  IAutoStringList FParsedInterfaces;
  IAutoStringList FParsedImplementations;
};

}  // namespace korvane
