#pragma once
// TLvxAnalyzerOptions: the analysis settings that the IDE plug-in hands to
// the engine for one run, directly or through the runner's shared-memory
// block. The record crosses library and process boundaries between
// separately built programs, so its layout is fixed to the byte: 17240
// bytes, texts as fixed UTF-16 arrays ending in a NUL, Booleans as one byte
// (0 false, anything else true), masks as little-endian 64-bit integers,
// explicit padding written as zero and never read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace lvx {

inline constexpr std::size_t LvxLongStringSize = 4097;  // 4096 characters and the NUL
inline constexpr std::size_t LvxShortStringSize = 65;   // 64 characters and the NUL

using TLvxLongString = char16_t[LvxLongStringSize];
using TLvxShortString = char16_t[LvxShortStringSize];

// The priority that the worker gives its thread object.
enum class TLvxThreadPriority : std::uint8_t {
  tLowest = 0,
  tLower = 1,
  tNormal = 2,
  tHigher = 3,
  tHighest = 4,
};

struct TLvxAnalyzerOptions {
  // Folders whose files are not reported, ";"-separated; an item ending in
  // "<+>" includes its subfolders.
  TLvxLongString ExcludedDirs;
  // Also exclude the newest IDE's root folder and its subfolders.
  std::uint8_t ExcludeDelphiSource;
  std::uint8_t Padding1;
  // The user's values for $IF expressions, as one text.
  TLvxLongString IFExpressions;
  // Report subprograms and their parameters at their implementation line.
  std::uint8_t ShowImplLineNumber;
  std::uint8_t Padding2;
  // The word that replaces "subprogram" in titles; empty keeps them.
  TLvxShortString SubprogramDisplay;
  // The comment marker that suppresses reports on its line.
  TLvxShortString SuppressedLineMarker;
  // Honour the suppressed-line markers.
  std::uint8_t SuppressedLines;
  TLvxThreadPriority ThreadPriority;
  std::uint8_t Padding3[2];
  // Report-section masks: check number n of a family is bit n-1.
  std::int64_t ConvReportSections;
  std::int64_t CWarnReportSections;
  std::int64_t MemReportSections;
  std::int64_t OptiReportSections;
  std::int64_t ReduReportSections;
  std::int64_t SWarnReportSections;
  std::int64_t WarnReportSections;
  // Required name prefixes of value, const, out and var parameters; an
  // empty prefix turns its check off.
  TLvxShortString PrefixCONV24;
  TLvxShortString PrefixCONV25;
  TLvxShortString PrefixCONV26;
  TLvxShortString PrefixCONV27;
  // Family switches: alerts (strong warnings, warnings, memory, control
  // warnings), conventions, optimisations, reductions.
  std::uint8_t AlertsEnabled;
  std::uint8_t ConventionsEnabled;
  std::uint8_t OptimizationsEnabled;
  std::uint8_t ReductionsEnabled;
  std::uint8_t Padding4[4];
};

static_assert(std::is_standard_layout_v<TLvxAnalyzerOptions>);
static_assert(std::is_trivially_copyable_v<TLvxAnalyzerOptions>);
static_assert(sizeof(char16_t) == 2);
static_assert(sizeof(TLvxThreadPriority) == 1);
static_assert(sizeof(TLvxAnalyzerOptions) == 17240);
static_assert(alignof(TLvxAnalyzerOptions) == 8);
static_assert(offsetof(TLvxAnalyzerOptions, ExcludedDirs) == 0);
static_assert(offsetof(TLvxAnalyzerOptions, ExcludeDelphiSource) == 8194);
static_assert(offsetof(TLvxAnalyzerOptions, Padding1) == 8195);
static_assert(offsetof(TLvxAnalyzerOptions, IFExpressions) == 8196);
static_assert(offsetof(TLvxAnalyzerOptions, ShowImplLineNumber) == 16390);
static_assert(offsetof(TLvxAnalyzerOptions, Padding2) == 16391);
static_assert(offsetof(TLvxAnalyzerOptions, SubprogramDisplay) == 16392);
static_assert(offsetof(TLvxAnalyzerOptions, SuppressedLineMarker) == 16522);
static_assert(offsetof(TLvxAnalyzerOptions, SuppressedLines) == 16652);
static_assert(offsetof(TLvxAnalyzerOptions, ThreadPriority) == 16653);
static_assert(offsetof(TLvxAnalyzerOptions, Padding3) == 16654);
static_assert(offsetof(TLvxAnalyzerOptions, ConvReportSections) == 16656);
static_assert(offsetof(TLvxAnalyzerOptions, CWarnReportSections) == 16664);
static_assert(offsetof(TLvxAnalyzerOptions, MemReportSections) == 16672);
static_assert(offsetof(TLvxAnalyzerOptions, OptiReportSections) == 16680);
static_assert(offsetof(TLvxAnalyzerOptions, ReduReportSections) == 16688);
static_assert(offsetof(TLvxAnalyzerOptions, SWarnReportSections) == 16696);
static_assert(offsetof(TLvxAnalyzerOptions, WarnReportSections) == 16704);
static_assert(offsetof(TLvxAnalyzerOptions, PrefixCONV24) == 16712);
static_assert(offsetof(TLvxAnalyzerOptions, PrefixCONV25) == 16842);
static_assert(offsetof(TLvxAnalyzerOptions, PrefixCONV26) == 16972);
static_assert(offsetof(TLvxAnalyzerOptions, PrefixCONV27) == 17102);
static_assert(offsetof(TLvxAnalyzerOptions, AlertsEnabled) == 17232);
static_assert(offsetof(TLvxAnalyzerOptions, ConventionsEnabled) == 17233);
static_assert(offsetof(TLvxAnalyzerOptions, OptimizationsEnabled) == 17234);
static_assert(offsetof(TLvxAnalyzerOptions, ReductionsEnabled) == 17235);
static_assert(offsetof(TLvxAnalyzerOptions, Padding4) == 17236);

// A Boolean field of the record.
constexpr bool OptionFlag(std::uint8_t Value) { return Value != 0; }

// The text of a field (UTF-8): its characters up to the first NUL, or all
// Capacity characters when the field holds none; nothing beyond the array
// is read.
std::string OptionText(const char16_t* Field, std::size_t Capacity);
template <std::size_t N>
std::string OptionText(const char16_t (&Field)[N]) {
  return OptionText(Field, N);
}

// Writes the UTF-8 text into a field: cut to Capacity-1 UTF-16 code units
// (never between the two halves of a surrogate pair), then the NUL, the
// rest of the array zero. True when the whole text fitted.
bool SetOptionText(char16_t* Field, std::size_t Capacity, std::string_view Text);
template <std::size_t N>
bool SetOptionText(char16_t (&Field)[N], std::string_view Text) {
  return SetOptionText(Field, N, Text);
}

}  // namespace lvx
