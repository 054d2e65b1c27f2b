#pragma once
// The project's options file beside its main file, by IDE release: ".opt"
// (Delphi 1), ".dof" (Delphi 2 to 7), ".bdsproj" (Delphi 8 to 2006) and
// ".dproj" (Delphi 2007 and later); and the main source that a ".dproj"
// names.
#include <string>
#include <string_view>

#include "engine/core/AutoStringList.h"
#include "engine/core/DelphiUtils.h"

namespace korvane {

// The extension of the options file of the compiler's IDE, with its dot:
// ".opt", ".dof", ".bdsproj" or ".dproj"; empty for BP7, which has none.
std::string ProjectOptionsFileExt(TCompilerVersion Compiler);

// Reads the options file that belongs to the main file (the main file's
// name with the extension of ProjectOptionsFileExt; found without regard to
// case) for the run's compiler and returns the project's settings. The five
// out texts are cleared on entry. BuildConfig names the wanted build
// configuration of a ".dproj" (empty: the project's default) and comes back
// as the configuration used. The switch settings go into Switches: entries
// such as "A+", "HINTS-" or "Y2"; a ".dproj" replaces the entry of a switch
// it sets, the older formats add at the end.
// True when the file exists and was read without an error; on false the out
// values are to be ignored (the older formats may have filled some).
bool LoadProjectOptions(TCompilerVersion Compiler, std::string_view MainFile,
                        std::string& BuildConfig, TStringList& Switches, std::string& SearchPath,
                        std::string& UnitAliases, std::string& Defines, std::string& Namespaces,
                        std::string& DefaultNamespace);

// The main source file named by the first line of a ".dproj" that begins
// (after blanks) with "<MainSource>"; empty when there is none. A relative
// name ("Project1.dpr", "..\src\Project1.dpr") is resolved against the
// folder of the project file; an absolute one stays as written. Raises
// EFOpenError when the project file cannot be read.
void GetProjectMainSource(std::string_view ProjectFile, std::string& MainSource);

// The path names a ".dproj" file (extension compared without regard to
// case).
bool IsDprojFile(std::string_view Path);

}  // namespace korvane
