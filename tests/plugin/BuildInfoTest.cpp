/*
 * Checks the fixed facts of the Delphi 12 build: its names, version text and log path, the
 * compiler code for each platform name, and which file names count as Delphi source.
 */
#include "plugin/BuildInfo.h"

#include <gtest/gtest.h>

#include "engine/core/ModuleVersion.h"
#include "plugin/AppInfo.h"
#include "plugin/Trace.h"

namespace lintrove {
namespace {

using CV = korvane::TCompilerVersion;

TEST(BuildInfo, TheDelphi12BuildNamesItsIdeAndItsRelease) {
  EXPECT_EQ(GetIDEVersionName(), "Delphi 12");
  EXPECT_EQ(GetIDEVersionShortName(), "12");
  EXPECT_EQ(GetModuleVersionText(), "9.14.0.1");
  EXPECT_EQ(GetModuleVersionText(), korvane::ModuleVersionText(LINTROVE_VERSION));
  EXPECT_EQ(GetTraceLogPath(), "C:\\TEMP\\Lintrove12Log.txt");
}

TEST(BuildInfo, EveryPlatformOfTheIdeHasItsCompilerCode) {
  struct Case {
    const char* Name;
    CV Code;
  } cases[] = {
      {"Win32", CV::D12Win32},          {"win64", CV::D12Win64},
      {"OSX32", CV::D12OSX},            {"iOSDevice32", CV::D12iOSDev},
      {"IOSDEVICE64", CV::D12iOSDev64}, {"iOSSimulator", CV::D12iOSSim64},
      {"Android", CV::D12Android},      {"Android64", CV::D12Android64},
      {"Linux64", CV::D12Linux64},      {"OSX64", CV::D12OSX64},
      {"OSXARM64", CV::D12OSXARM64},
  };
  for (const auto& c : cases) {
    // The names vary in case on purpose, as the lookup ignores it. An unknown name gives an empty
    // result, so the assertion has to come before the dereference.
    auto code = GetPlatformCode(c.Name);
    ASSERT_TRUE(code) << c.Name;
    EXPECT_EQ(*code, c.Code) << c.Name;
  }
  // Pins the numbers themselves, since the engine receives the compiler as a plain byte.
  EXPECT_EQ(static_cast<int>(*GetPlatformCode("Win32")), 107);
  EXPECT_EQ(static_cast<int>(*GetPlatformCode("OSXARM64")), 117);
  EXPECT_FALSE(GetPlatformCode("WinARM64"));
  EXPECT_FALSE(GetPlatformCode(""));
}

TEST(BuildInfo, DelphiSourceFilesAreKnownByTheirExtension) {
  for (const char* name : {"C:\\P\\Main.pas", "Proj.DPR", "/x/Pkg.dpk", "a.b.Pas"})
    EXPECT_TRUE(IsDelphiSourceFile(name)) << name;
  // Only the extension of the last path part counts: "pas" has no dot, and the dot in "dir.pas"
  // belongs to a folder.
  for (const char* name : {"Main.dfm", "readme.txt", "Proj.dproj", "pas", "C:\\dir.pas\\file",
                           ""})
    EXPECT_FALSE(IsDelphiSourceFile(name)) << name;
}

}  // namespace
}  // namespace lintrove
