#include "engine/analysis/LineWriter.h"

#include <algorithm>
#include <mutex>

#include "engine/core/Exceptions.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Utf16.h"
#include "shared/ReportGlobals.h"

namespace korvane {

std::atomic<std::int32_t> ParsedLineTotal{0};

namespace {

std::atomic<bool> GLineHandedOut{false};

// Serialises every delivery of a run: lines of the analysis thread and
// progress captions of the expression thread and the pool tasks.
std::mutex& DeliveryLock() {
  static std::mutex lock;
  return lock;
}

constexpr std::string_view kInterfaceCaption = "Parsing unit interface";
constexpr std::string_view kImplementationCaption = "Parsing unit implementation";

void CallCallback(const TParserCallback& Callback, std::string_view Line) {
  if (Callback.Code == nullptr) return;
  char16_t* p = NewResultLine(Line);
  // The host owns the line from here on, also when its callback fails.
  Callback.Code(Callback.Data, p);
}

void AppendNumber(std::string& S, std::int64_t Value) { S += std::to_string(Value); }

}  // namespace

char16_t* NewResultLine(std::string_view Line) {
  // The lines of one thread go out one after the other while the report
  // pass's workers make more: most are ASCII, whose bytes are their units.
  const bool Ascii = std::all_of(Line.begin(), Line.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  const std::size_t n = Ascii ? Line.size() : Utf16Length(Line);
  char16_t* p = new char16_t[n + 1];
  // A NUL inside would end the line early.
  if (Ascii) {
    for (std::size_t i = 0; i < n; ++i)
      p[i] = Line[i] == '\0' ? u' ' : static_cast<char16_t>(Line[i]);
  } else {
    std::size_t i = 0;
    ForEachUtf16Unit(Line, [&](char16_t unit) { p[i++] = unit == u'\0' ? u' ' : unit; });
  }
  p[n] = u'\0';
  GLineHandedOut.store(true, std::memory_order_relaxed);
  return p;
}

void DisposeResultLine(char16_t* P) { delete[] P; }

bool AnyResultLineHandedOut() { return GLineHandedOut.load(std::memory_order_relaxed); }

void DeliverResultLine(const TParserCallback& Callback, std::string_view Line) {
  std::lock_guard<std::mutex> guard(DeliveryLock());
  CallCallback(Callback, Line);
}

void DeliverResultLineUnserialised(const TParserCallback& Callback, std::string_view Line) {
  CallCallback(Callback, Line);
}

std::string ProgressCaptionLine(std::string_view Header, std::string_view ModuleName) {
  std::string s;
  s.reserve(Header.size() + 1 + ModuleName.size());
  s.append(Header).append(" ").append(ModuleName);
  return s;
}

std::string ParsingHeaderLine(std::string_view SpeedInfo) {
  return "===" + std::string(SpeedInfo);
}

std::string ElementFindingLine(std::uint8_t Kind, std::string_view ElementText,
                               std::string_view File, std::string_view CheckId,
                               std::string_view Title, std::int32_t Line,
                               std::int32_t HelpNumber, std::string_view SubprogramDisplay) {
  // No text of a finding may break its line: a quoted NUL would end it,
  // a line break would split it. The path stays the file's own name (it
  // holds no NUL); the host shows it escaped.
  std::string s = "@";
  AppendNumber(s, Kind);
  s.append(";").append(ReplaceControlChars(ElementText));
  s.append(";").append(File);
  s.append(";").append(ReplaceControlChars(CheckId));
  s.append(";").append(ReplaceControlChars(lvx::ReplaceSubprogramWord(Title, SubprogramDisplay)));
  s.append(";");
  AppendNumber(s, Line);
  s.append(";");
  AppendNumber(s, HelpNumber);
  return s;
}

std::string LocationFindingLine(std::uint8_t Kind, std::string_view File,
                                std::string_view CheckId, std::string_view Title,
                                std::int32_t Line, std::int32_t HelpNumber,
                                std::string_view SubprogramDisplay) {
  return ElementFindingLine(Kind, {}, File, CheckId, StripChars(Title, {U';'}), Line, HelpNumber,
                            SubprogramDisplay);
}

std::string EndLine(std::int32_t NumReportedIssues) {
  return "#" + std::to_string(NumReportedIssues);
}

std::string BareEndLine() { return "#"; }

std::string StopLine(std::string_view Message) {
  return "@0;;;;" + std::string(Message) + ";0;0";
}

void CountParsedLines(std::int32_t /*Current*/, std::int32_t Delta) {
  ParsedLineTotal.fetch_add(Delta, std::memory_order_relaxed);
}

TLineWriter::TLineWriter()
    : FParsedInterfaces(TAutoStringList::Create(TDuplicates::dupIgnore, true)),
      FParsedImplementations(TAutoStringList::Create(TDuplicates::dupIgnore, true)) {}

void TLineWriter::SendLine(std::string_view Line) {
  std::lock_guard<std::mutex> guard(DeliveryLock());
  if (FCancelled.load()) throw ECancelled(std::string(CancelledByUserMessage));
  if (Line.empty()) return;
  const IAutoStringList* seen = nullptr;
  std::string_view key;
  if (Line.starts_with(kInterfaceCaption)) {
    seen = &FParsedInterfaces;
    key = Trim(Line.substr(kInterfaceCaption.size()));
  } else if (Line.starts_with(kImplementationCaption)) {
    seen = &FParsedImplementations;
    key = Trim(Line.substr(kImplementationCaption.size()));
  }
  if (seen != nullptr) {
    std::int32_t index = 0;
    if ((*seen)->GetSL().Find(key, index)) return;
    (*seen)->Add(key);
  }
  CallCallback(FCallback, Line);
}

void TLineWriter::SendProgressCaption(std::string_view Header, std::string_view ModuleName) {
  if (Header.empty() || Header.starts_with("Loading")) return;
  SendLine(ProgressCaptionLine(Header, ModuleName));
}

}  // namespace korvane
