/*
 * Gives each compiler value its display name and its 32-bit or 64-bit class. The names are derived
 * from kReleases, where a release supplies its first ordinal and an ordered platform list, and the
 * value's position in that list yields its ordinal. The table is built once and then only read.
 * The 64-bit class comes from a separate hand-written set, so a new release has to be entered in
 * both places; compile-time checks guard the totals.
 */
#include "engine/core/DelphiUtils.h"

#include <array>
#include <cassert>
#include <span>
#include <string_view>

#include "engine/core/EnumSet.h"

namespace korvane {

namespace {

using CV = TCompilerVersion;

constexpr int Ord(CV c) { return static_cast<int>(c); }

// The underlying type is unsigned, so only the upper bound needs a test; a byte from 118 to 255 is
// rejected.
constexpr bool IsValid(CV c) { return Ord(c) < CompilerVersionCount; }

// The platform a compiler value targets, by the suffix of its name.
enum class TPlatform : std::uint8_t {
  Net,
  Win,  // the single Windows target of Delphi 2005 to XE
  Win32,
  Win64,
  OSX,
  iOSDev,
  iOSDev64,
  iOSSim,
  iOSSim64,
  Android,
  Android64,
  Linux64,
  OSX64,
  OSXARM64,
};

using P = TPlatform;

// Platform orders of the releases that have more than one target.
constexpr P kNetOnly[] = {P::Net};
// The order inside these lists is significant: it must match the order of the release's
// enumerators, because names are assigned by position.
constexpr P kWinNet[] = {P::Win, P::Net};
constexpr P kWinOnly[] = {P::Win};
constexpr P kXE2[] = {P::Win32, P::Win64, P::OSX};
constexpr P kXE4[] = {P::Win32, P::Win64, P::OSX, P::iOSDev, P::iOSSim};
constexpr P kXE5[] = {P::Win32, P::Win64, P::OSX, P::iOSDev, P::iOSSim, P::Android};
constexpr P kXE8[] = {P::Win32, P::Win64,    P::OSX,    P::iOSDev,
                      P::iOSDev64, P::iOSSim, P::Android};
constexpr P kD102[] = {P::Win32,  P::Win64,  P::OSX,     P::iOSDev,
                       P::iOSDev64, P::iOSSim, P::Android, P::Linux64};
constexpr P kD103[] = {P::Win32,  P::Win64,   P::OSX,       P::iOSDev,  P::iOSDev64,
                       P::iOSSim, P::Android, P::Android64, P::Linux64, P::OSX64};
constexpr P kD11[] = {P::Win32,   P::Win64,     P::OSX,     P::iOSDev,
                      P::iOSDev64, P::iOSSim64, P::Android, P::Android64,
                      P::Linux64, P::OSX64,     P::OSXARM64};

// The releases from Delphi 8 on: first value, the release text of the display
// name, and the members in order. BP7 and D1 to D7 have names of their own.
struct TRelease {
  CV First;
  std::string_view Text;
  std::span<const P> Platforms;
};

// Releases with the same targets share a list, as XE5, XE6 and XE7 do. A release that gains a
// target needs a new list, since the length of the list fixes where the next release starts.
constexpr TRelease kReleases[] = {
    {CV::D8NET, "8", kNetOnly},       {CV::D2005Win, "2005", kWinNet},
    {CV::D2006Win, "2006", kWinNet},  {CV::D2007Win, "2007", kWinNet},
    {CV::D2009Win, "2009", kWinOnly}, {CV::D2010Win, "2010", kWinOnly},
    {CV::DXEWin, "XE", kWinOnly},     {CV::DXE2Win32, "XE2", kXE2},
    {CV::DXE3Win32, "XE3", kXE2},     {CV::DXE4Win32, "XE4", kXE4},
    {CV::DXE5Win32, "XE5", kXE5},     {CV::DXE6Win32, "XE6", kXE5},
    {CV::DXE7Win32, "XE7", kXE5},     {CV::DXE8Win32, "XE8", kXE8},
    {CV::D10Win32, "10", kXE8},       {CV::D101Win32, "10.1", kXE8},
    {CV::D102Win32, "10.2", kD102},   {CV::D103Win32, "10.3", kD103},
    {CV::D104Win32, "10.4", kD103},   {CV::D11Win32, "11", kD11},
    {CV::D12Win32, "12", kD11},
};

// The releases follow each other without gap or overlap and end with the
// last value of the enumeration.
constexpr bool ReleasesCoverAllValues() {
  int next = Ord(CV::D8NET);
  for (const auto& r : kReleases) {
    // D8NET is 8 with one platform, so the next release must start at 9; D2005Win does and has
    // two, so D2006Win must be 11. This proves starts and lengths only: two platforms swapped
    // within a list would still pass and exchange their names.
    if (Ord(r.First) != next) return false;
    next += static_cast<int>(r.Platforms.size());
  }
  return next == CompilerVersionCount;
}
static_assert(ReleasesCoverAllValues());

std::string_view PlatformText(P Platform, CV ReleaseFirst) {
  switch (Platform) {
    case P::Net: return ".NET";
    case P::Win:
    case P::Win32: return "Win32";
    case P::Win64: return "Win64";
    case P::OSX: return "OSX";
    case P::iOSDev:
      // The bit width is named only from XE8 on, where a 64-bit device target stands beside the
      // 32-bit one.
      return ReleaseFirst < CV::DXE8Win32 ? "iOS Device" : "iOS Device 32-bits";
    case P::iOSDev64: return "iOS Device 64-bits";
    case P::iOSSim: return "iOS Simulator";
    case P::iOSSim64: return "iOS Simulator 64-bits";
    case P::Android:
      // The same split for Android comes with 10.3, the first release that lists Android64.
      return ReleaseFirst < CV::D103Win32 ? "Android" : "Android 32-bits";
    case P::Android64: return "Android 64-bits";
    case P::Linux64: return "Linux64";
    case P::OSX64: return "OSX 64-bits";
    case P::OSXARM64: return "OSX ARM 64-bits";
  }
  return {};
}

const std::array<std::string, CompilerVersionCount>& DisplayNames() {
  // Initialization of a function-local static runs once, on the first call, even when several
  // threads arrive together.
  static const std::array<std::string, CompilerVersionCount> names = [] {
    std::array<std::string, CompilerVersionCount> n;
    n[Ord(CV::BP7)] = "Borland Pascal 7 and earlier";
    // Relies on D1 to D7 having the ordinals 1 to 7.
    for (int v = 1; v <= 7; ++v) n[v] = "Delphi " + std::to_string(v);
    for (const auto& r : kReleases) {
      int ord = Ord(r.First);
      for (P p : r.Platforms) {
        // For XE2, ord runs from 18: 18 becomes "Delphi XE2 (Win32)", 19 "Delphi XE2 (Win64)" and
        // 20 "Delphi XE2 (OSX)".
        std::string& s = n[ord++];
        s = "Delphi ";
        s += r.Text;
        s += " (";
        s += PlatformText(p, r.First);
        s += ')';
      }
    }
    return n;
  }();
  return names;
}

using TCompilerSet = TEnumSet<CV, CompilerVersionCount - 1>;

// The 64-bit targets.
constexpr TCompilerSet k64BitCompilers = {
    // Win64
    CV::DXE2Win64, CV::DXE3Win64, CV::DXE4Win64, CV::DXE5Win64, CV::DXE6Win64,
    CV::DXE7Win64, CV::DXE8Win64, CV::D10Win64, CV::D101Win64, CV::D102Win64,
    CV::D103Win64, CV::D104Win64, CV::D11Win64, CV::D12Win64,
    // iOSDev64
    CV::DXE8iOSDev64, CV::D10iOSDev64, CV::D101iOSDev64, CV::D102iOSDev64,
    CV::D103iOSDev64, CV::D104iOSDev64, CV::D11iOSDev64, CV::D12iOSDev64,
    // iOSSim64
    CV::D11iOSSim64, CV::D12iOSSim64,
    // Android64
    CV::D103Android64, CV::D104Android64, CV::D11Android64, CV::D12Android64,
    // Linux64
    CV::D102Linux64, CV::D103Linux64, CV::D104Linux64, CV::D11Linux64, CV::D12Linux64,
    // OSX64
    CV::D103OSX64, CV::D104OSX64, CV::D11OSX64, CV::D12OSX64,
    // OSXARM64
    CV::D11OSXARM64, CV::D12OSXARM64,
};
// 14 Win64, 8 iOSDev64, 2 iOSSim64, 4 Android64, 5 Linux64, 4 OSX64 and 2 OSXARM64 values. The
// number must be raised along with the set when a release is added.
static_assert(k64BitCompilers.Count() == 39);

}  // namespace

std::string CompilerDisplayName(TCompilerVersion Compiler) {
  assert(IsValid(Compiler) && "compiler value out of range");
  // Where NDEBUG removes the assert, this check still keeps an invalid value from indexing past
  // the table.
  if (!IsValid(Compiler)) return {};
  return DisplayNames()[Ord(Compiler)];
}

bool IsCompiler32Bit(TCompilerVersion Compiler) {
  assert(IsValid(Compiler) && "compiler value out of range");
  // The validity test matters here because an ordinal such as 118 would pass the comparison with
  // D2 and is in no 64-bit list.
  return IsValid(Compiler) && Compiler >= CV::D2 && !k64BitCompilers.Contains(Compiler);
}

// Not the negation of IsCompiler32Bit: for BP7 and D1 both functions return false.
bool IsCompiler64Bit(TCompilerVersion Compiler) {
  assert(IsValid(Compiler) && "compiler value out of range");
  return k64BitCompilers.Contains(Compiler);
}

}  // namespace korvane
