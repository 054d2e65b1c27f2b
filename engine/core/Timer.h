#pragma once
// Measuring how long a piece of work took and how fast it went: the parsing
// of a project reports its seconds and its lines per second this way.
#include <chrono>
#include <memory>
#include <string>

namespace korvane {

class TTimeMeasurer {
 public:
  // Steady (monotonic) time, so a change of the wall clock during a run does
  // not distort the figures.
  using TClock = std::chrono::steady_clock;

  TTimeMeasurer() : FStartTime(TClock::now()) {}
  explicit TTimeMeasurer(TClock::time_point StartTime) : FStartTime(StartTime) {}

  TClock::time_point StartTime() const { return FStartTime; }

  // Empty when no whole millisecond has passed since the start; otherwise
  // the elapsed seconds with two decimals, "°" (U+00B0), and Dividend per
  // elapsed second with no decimals.
  std::string GetElapsedTimeRatioString(double Dividend) const;
  // The same, measured up to Now.
  std::string GetElapsedTimeRatioString(double Dividend, TClock::time_point Now) const;

 private:
  TClock::time_point FStartTime;
};

// The text GetElapsedTimeRatioString gives after ElapsedMs whole
// milliseconds. Numbers are fixed-point with up to 15 significant digits, in
// the process's number format (its LC_NUMERIC decimal separator).
std::string ElapsedTimeRatioString(long long ElapsedMs, double Dividend);

// Creates a measurer that starts now into Measurer.
void StartTimeMeasurer(std::unique_ptr<TTimeMeasurer>& Measurer);
// The measurer's GetElapsedTimeRatioString; frees it and leaves Measurer
// empty. An empty Measurer gives the empty text.
std::string EndTimeMeasurer(std::unique_ptr<TTimeMeasurer>& Measurer, double Dividend);

}  // namespace korvane
