// What lvx reads of a project as the IDE opens it: the main source, the
// default configuration and platform, from project files of either form.
#include "host/ProjectFile.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/PlatformTestSupport.h"

namespace korvane::testing {
namespace {

constexpr const char* kProgram = "program P;\nbegin WriteLn;\nend.\n";

TEST(ProjectFileInfo, MainSourceConfigurationAndPlatformOfEitherForm) {
  TempDir dir;
  // The newer form names its default with <Config>, lists its
  // configurations as items and its platform as Win32, Win64, ...
  WriteBytes(dir / "Win.dpr", kProgram);
  WriteBytes(dir / "Win.dproj",
             "<Project>\n"
             "  <PropertyGroup>\n"
             "    <MainSource>Win.dpr</MainSource>\n"
             "    <Config Condition=\"'$(Config)'==''\">Release</Config>\n"
             "    <Platform Condition=\"'$(Platform)'==''\">Win64</Platform>\n"
             "  </PropertyGroup>\n"
             "  <ItemGroup>\n"
             "    <BuildConfiguration Include=\"Base\"/>\n"
             "    <BuildConfiguration Include=\"Release\"/>\n"
             "    <BuildConfiguration Include=\"Debug\"/>\n"
             "  </ItemGroup>\n"
             "</Project>\n");
  // The older form (Delphi 2007) names it with <Configuration>, and its
  // platform AnyCPU.
  WriteBytes(dir / "Old.dpr", kProgram);
  WriteBytes(dir / "Old.dproj",
             "<Project>\n"
             "  <PropertyGroup>\n"
             "    <Configuration Condition=\" '$(Configuration)' == '' \">Release</Configuration>\n"
             "    <Platform Condition=\" '$(Platform)' == '' \">AnyCPU</Platform>\n"
             "    <MainSource>Old.dpr</MainSource>\n"
             "  </PropertyGroup>\n"
             "  <PropertyGroup Condition=\" '$(Configuration)|$(Platform)' == 'Release|AnyCPU' \">\n"
             "    <DCC_Define>RELEASE</DCC_Define>\n"
             "  </PropertyGroup>\n"
             "</Project>\n");
  // A <Configuration> beside <Config> is no older form: <Config> decides.
  WriteBytes(dir / "Mixed.dproj",
             "<Project>\n"
             "  <PropertyGroup><Configuration>Release</Configuration></PropertyGroup>\n"
             "  <PropertyGroup><Config>Debug</Config></PropertyGroup>\n"
             "</Project>\n");
  // Project files that name no main source.
  WriteBytes(dir / "Bare.dpr", kProgram);
  WriteBytes(dir / "Bare.dproj", "<Project/>\n");
  WriteBytes(dir / "Lone.dproj", "<Project/>\n");
  WriteBytes(dir / "Broken.dpr", kProgram);
  WriteBytes(dir / "Broken.dproj", "<Project><PropertyGroup>\n");
  // A folder of a project file's name cannot be read.
  WriteBytes(dir / "Folder.dpr", kProgram);
  std::filesystem::create_directory(dir / "Folder.dproj");
  WriteBytes(dir / "Missing.dpr", kProgram);

  const struct {
    const char* Project;
    const char* MainSource;
    bool ByName;
    const char* Configuration;
    const char* Platform;
  } cases[] = {
      {"Win.dproj", "Win.dpr", false, "Release", "Win64"},
      {"Win.dpr", "Win.dpr", false, "Release", "Win64"},
      {"Old.dproj", "Old.dpr", false, "Release", "AnyCPU"},
      {"Old.dpr", "Old.dpr", false, "Release", "AnyCPU"},
      {"Mixed.dproj", "Mixed.dproj", false, "Debug", "Win32"},
      // A project file that was read and names none stands for the main
      // source of its own name; without one it stays itself.
      {"Bare.dproj", "Bare.dpr", true, "Debug", "Win32"},
      {"Broken.dproj", "Broken.dpr", true, "Debug", "Win32"},
      {"Lone.dproj", "Lone.dproj", false, "Debug", "Win32"},
      // One that cannot be read stays itself, for the engine to say why.
      {"Folder.dproj", "Folder.dproj", false, "Debug", "Win32"},
      {"Missing.dproj", "Missing.dproj", false, "Debug", "Win32"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Project);
    const lvx::host::TProjectFileInfo info = lvx::host::ReadProjectFileInfo(dir / c.Project);
    EXPECT_EQ(info.MainSource, dir / c.MainSource);
    EXPECT_EQ(info.MainSourceByName, c.ByName);
    EXPECT_EQ(info.DefaultConfiguration, c.Configuration);
    EXPECT_EQ(info.DefaultPlatform, c.Platform);
  }
}

}  // namespace
}  // namespace korvane::testing
