#include "engine/core/Timer.h"

#include <cmath>
#include <cstdio>

namespace korvane {

namespace {

// Fixed notation with Digits decimals, as long as the integer part has at
// most 15 digits; larger values (and infinities or NaN) in scientific
// notation with 15 significant digits. Halves round away from zero.
std::string FormatFixed15(double Value, int Digits) {
  char buf[64];
  if (!std::isfinite(Value) || std::fabs(Value) >= 1e15) {
    std::snprintf(buf, sizeof buf, "%.14E", Value);
  } else {
    double scale = std::pow(10.0, Digits);
    std::snprintf(buf, sizeof buf, "%.*f", Digits, std::round(Value * scale) / scale);
  }
  return buf;
}

}  // namespace

std::string ElapsedTimeRatioString(long long ElapsedMs, double Dividend) {
  if (ElapsedMs <= 0) return std::string();
  double seconds = static_cast<double>(ElapsedMs) / 1000.0;
  std::string r = FormatFixed15(seconds, 2);
  r.append("\xC2\xB0");  // U+00B0 DEGREE SIGN
  r.append(FormatFixed15(Dividend / seconds, 0));
  return r;
}

std::string TTimeMeasurer::GetElapsedTimeRatioString(double Dividend) const {
  return GetElapsedTimeRatioString(Dividend, TClock::now());
}

std::string TTimeMeasurer::GetElapsedTimeRatioString(double Dividend,
                                                      TClock::time_point Now) const {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Now - FStartTime).count();
  return ElapsedTimeRatioString(static_cast<long long>(ms), Dividend);
}

void StartTimeMeasurer(std::unique_ptr<TTimeMeasurer>& Measurer) {
  Measurer = std::make_unique<TTimeMeasurer>();
}

std::string EndTimeMeasurer(std::unique_ptr<TTimeMeasurer>& Measurer, double Dividend) {
  if (!Measurer) return std::string();
  std::string r = Measurer->GetElapsedTimeRatioString(Dividend);
  Measurer.reset();
  return r;
}

}  // namespace korvane
