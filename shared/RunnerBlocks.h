#pragma once
// The two shared-memory blocks through which the plug-in runs one analysis
// in the runner program LvxRunner64, and the rules both sides follow.
//
// The parameter block carries the arguments of one Analyze call from the
// plug-in to the runner; the data block carries the result lines back in a
// ring of fixed slots and the cancel request the other way. The plug-in
// creates both for each run under names unique to the run, which carry its
// process id, and hands the names and its process id to the runner in its
// environment. Whoever of the two outlives the other unlinks them; the
// blocks of a host that ended with its runner before either could are
// removed by the next run on the machine (RemoveBlocksOfGoneHosts).
//
// The data block has no lock: each counter has one writer. The runner
// writes the ring and the write count, the plug-in the cancel byte and the
// read count. The runner stores a line's text, NUL included, before it
// raises the write count (release); the plug-in reads the write count
// (acquire) before it copies a slot. Both counters run on, wrapping at 2^32;
// differences are taken on unsigned 32-bit values.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "shared/AnalyzerOptions.h"

namespace lvx {

// A text field of the parameter block or a ring slot: at most 256 UTF-16
// code units and the NUL.
inline constexpr std::size_t LvxSlotSize = 257;
inline constexpr std::size_t LvxSlotChars = LvxSlotSize - 1;
using TLvxSlotString = char16_t[LvxSlotSize];

// The ring: slots, and how far the runner may run ahead of the reader.
inline constexpr std::uint32_t RingSlotCount = 10000;
inline constexpr std::uint32_t RingRoom = 9990;

// The block sizes and the base names of their objects (the names of a run
// are UniqueSharedMemoryName of these), and the environment variables that
// give the runner the names of its run.
inline constexpr std::size_t ParamsBlockSize = 18792;
inline constexpr std::size_t DataBlockSize = 5140012;
inline constexpr const char* ParamsBlockBaseName = "ValdrinLvxParams";
inline constexpr const char* DataBlockBaseName = "ValdrinLvxData";
inline constexpr const char* ParamsBlockVariable = "LVX_PARAMS_BLOCK";
inline constexpr const char* DataBlockVariable = "LVX_DATA_BLOCK";
// The process id of the host that started the runner.
inline constexpr const char* HostProcessVariable = "LVX_HOST_PID";

// The runner's file name beside the engine library.
inline constexpr const char* RunnerProgramName = "LvxRunner64";

// The parameter block: one Analyze call. Reserved bytes are zero and never
// read.
struct TLvxRunnerParams {
  std::uint8_t Compiler;             // TCompilerVersion value
  std::uint8_t Reserved1;
  TLvxSlotString Configuration;      // build configuration name
  std::uint8_t Reserved2[2];
  TLvxSlotString OnlyReportedPath;   // empty for a whole-project run
  TLvxAnalyzerOptions Options;       // passed on unchanged
  TLvxSlotString ProjectPath;        // the project's file
  std::uint8_t QuickAnalysis;        // 1 for a quick analysis, else 0
  std::uint8_t Reserved3[5];
};

static_assert(std::is_standard_layout_v<TLvxRunnerParams>);
static_assert(std::is_trivially_copyable_v<TLvxRunnerParams>);
static_assert(sizeof(TLvxRunnerParams) == ParamsBlockSize);
static_assert(offsetof(TLvxRunnerParams, Compiler) == 0);
static_assert(offsetof(TLvxRunnerParams, Reserved1) == 1);
static_assert(offsetof(TLvxRunnerParams, Configuration) == 2);
static_assert(offsetof(TLvxRunnerParams, Reserved2) == 516);
static_assert(offsetof(TLvxRunnerParams, OnlyReportedPath) == 518);
static_assert(offsetof(TLvxRunnerParams, Options) == 1032);
static_assert(offsetof(TLvxRunnerParams, ProjectPath) == 18272);
static_assert(offsetof(TLvxRunnerParams, QuickAnalysis) == 18786);
static_assert(offsetof(TLvxRunnerParams, Reserved3) == 18787);

// The data block, zero when created.
struct TLvxRunnerData {
  std::uint8_t CancelByte;               // 1 once the plug-in asks to stop
  std::uint8_t Reserved1;
  TLvxSlotString Ring[RingSlotCount];    // line n in slot GetSlotIndex(n)
  std::uint8_t Reserved2[2];
  std::uint32_t WriteCount;              // lines stored, raised by the runner
  std::uint32_t ReadCount;               // lines taken, raised by the plug-in
};

static_assert(std::is_standard_layout_v<TLvxRunnerData>);
static_assert(std::is_trivially_copyable_v<TLvxRunnerData>);
static_assert(sizeof(TLvxRunnerData) == DataBlockSize);
static_assert(offsetof(TLvxRunnerData, CancelByte) == 0);
static_assert(offsetof(TLvxRunnerData, Reserved1) == 1);
static_assert(offsetof(TLvxRunnerData, Ring) == 2);
static_assert(sizeof(TLvxSlotString) == 514);
static_assert(offsetof(TLvxRunnerData, Reserved2) == 5140002);
static_assert(offsetof(TLvxRunnerData, WriteCount) == 5140004);
static_assert(offsetof(TLvxRunnerData, ReadCount) == 5140008);
static_assert(std::atomic_ref<std::uint32_t>::is_always_lock_free);
static_assert(std::atomic_ref<std::uint8_t>::is_always_lock_free);

// The slot of line N (N counted from 0: the write count before the runner
// raises it, the read count before the plug-in raises it).
constexpr std::uint32_t GetSlotIndex(std::uint32_t N) { return N % RingSlotCount; }

// The runner may store another line while it is fewer than RingRoom lines
// ahead of the reader. The RingSlotCount - RingRoom slots beyond that let
// the cancellation line in without overwriting a line not yet read.
constexpr bool HasRoom(std::uint32_t WriteCount, std::uint32_t ReadCount) {
  return static_cast<std::uint32_t>(WriteCount - ReadCount) < RingRoom;
}

// The counters and the cancel byte, read and written across the processes.
inline std::uint32_t LoadCount(const std::uint32_t& Count) {
  return std::atomic_ref<std::uint32_t>(const_cast<std::uint32_t&>(Count))
      .load(std::memory_order_acquire);
}
inline void StoreCount(std::uint32_t& Count, std::uint32_t Value) {
  std::atomic_ref<std::uint32_t>(Count).store(Value, std::memory_order_release);
}
inline std::uint8_t LoadCancelByte(const TLvxRunnerData& Data) {
  return std::atomic_ref<std::uint8_t>(const_cast<std::uint8_t&>(Data.CancelByte))
      .load(std::memory_order_acquire);
}
inline void StoreCancelByte(TLvxRunnerData& Data, std::uint8_t Value) {
  std::atomic_ref<std::uint8_t>(Data.CancelByte).store(Value, std::memory_order_release);
}

// A field's or slot's text: its code units up to the first NUL, never past
// the field's end.
std::u16string_view SlotText(const TLvxSlotString& Slot);

// Stores Text (at most LvxSlotChars units) and its NUL into the slot; the
// units behind the NUL are left as they are.
void StoreSlotText(TLvxSlotString& Slot, std::u16string_view Text);

// Before a line is fitted, every control character of a finding line, and
// a NUL in any line, becomes a blank: what a slot holds never breaks the
// protocol.
// A result line made to fit a slot. A line of at most LvxSlotChars code
// units stays as it is. A longer finding line ("@" kind ";" element ";"
// file ";" check ";" title ";" line ";" help) keeps its kind, file, check,
// line and help whole and shortens its element first, then the end of its
// title, which keeps at least as much as the long-path form would keep of
// it. When its file leaves no room for that, the long-path form: the file
// keeps its end behind "..." (its name and the folders before it that
// fit), the element goes and the title begins "(path too long for the
// runner) ". So a finding in a deeper folder never keeps more than in a
// shallower one. Any other line is cut at its end. No cut separates the
// two halves of a surrogate pair.
std::u16string FitResultLine(std::u16string_view Line);

// Fills the parameter record of one run: every reserved byte zero, texts
// as UTF-16 with their NUL. Empty when every text fitted its field;
// otherwise why the run cannot go ahead (the record is filled with the
// texts cut), naming the field.
std::string FillRunnerParams(TLvxRunnerParams& Params, std::uint8_t Compiler,
                             std::string_view Configuration, std::string_view OnlyReportedPath,
                             const TLvxAnalyzerOptions& Options, std::string_view ProjectPath,
                             bool QuickAnalysis);

// Removes the blocks that hosts which no longer exist left behind: the
// shared-memory objects named as a run's blocks are named (base name + "."
// + process id + "." + counter + "." + 16 hex digits), owned by this user,
// whose process id names no process. The blocks of a live host and those
// of other users stay. Answers the names removed ("/" + name).
std::vector<std::string> RemoveBlocksOfGoneHosts();

// The error line of kind 0 for a message: "@0;;;;" + Message + ";0;0".
std::string ErrorResultLine(std::string_view Message);

}  // namespace lvx
