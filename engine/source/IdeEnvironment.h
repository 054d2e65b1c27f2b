#pragma once
// The Delphi IDE installation that matches a compiler: its registry key
// under HKEY_CURRENT_USER, its root folder, its user-defined environment
// variables, the variables of its environment script (rsvars.bat, read for
// its SET lines, never run), and the IDE path macros such as $(BDS),
// $(BDSLIB) or $(Platform) that project search paths and library paths are
// written with.
//
// The registry is the stand-in of engine/core/platform/Registry.h: exported
// .reg files of the IDE's key, named by KORVANE_REGISTRY_FILES. Folder texts
// from the registry are Windows paths ("C:\Program Files (x86)\..."); the
// host-path layer (engine/core/platform/HostPath.h, drive map
// KORVANE_DRIVE_MAP) finds them on disk.
//
// Nothing here raises: registry and folder failures give empty texts, an
// unknown macro is not found, and an unresolved reference stays in the text.
#include <string>
#include <string_view>

#include "engine/core/AutoStringList.h"
#include "engine/core/DelphiUtils.h"

namespace korvane {

// The columns of the IDE release table: the IDE's registry key below
// HKEY_CURRENT_USER ("Software\Embarcadero\BDS\23.0"), its version text
// ("23.0") and its user folder ("Studio\23.0"). Empty for BP7 and D1, and
// where the release has none.
std::string GetIdeRegistryKey(TCompilerVersion Compiler);
std::string GetIdeVersionText(TCompilerVersion Compiler);
std::string GetIdeUserFolder(TCompilerVersion Compiler);

// The value "RootDir" of the IDE key (from Delphi 6 on; below it the value
// directly under HKEY_CURRENT_USER), with one trailing "\" removed; empty
// when absent.
std::string GetIdeRootDir(TCompilerVersion Compiler);

// The value Name below the IDE key + "\Environment Variables" (the IDE's
// user-defined variables; from Delphi 6 on); empty when absent.
std::string ReadIdeEnvironmentVariable(std::string_view Name, TCompilerVersion Compiler);

// The user's documents folder with a "\" added, then the user folder of the
// release table.
std::string GetIdeUserDir(TCompilerVersion Compiler);

// The value of the built-in macro PLATFORM: the platform name of the
// compiler as project files write it ("Win32", "OSX64", "Linux64", ...);
// "Win32" for every value up to Delphi XE.
std::string GetIdePlatformName(TCompilerVersion Compiler);

// The built-in IDE macros DELPHI, BDS, BDSBIN, BDSCatalogRepository,
// BDSCatalogRepositoryAllUsers, BDSCOMMONDIR, BDSINCLUDE, BDSLIB,
// BDSPLATFORMSDKSDIR, BDSPROFILESDIR, BDSPROJECTSDIR, BDSUSERDIR and
// PLATFORM (names compared without regard to case). True when the macro is
// known for the compiler, even when its value comes out empty; Value is
// empty whenever the result is false.
bool GetBuiltInIdeMacro(std::string_view Name, TCompilerVersion Compiler, std::string& Value);

// The value of an IDE variable; the first non-empty source wins: the IDE's
// environment variables in the registry, then the first line of VarList
// whose name part ("NAME=value", the name trimmed) equals Name without
// regard to case, then the process environment, then the built-in macros.
bool GetIdeVariable(std::string_view Name, std::string& Value, TCompilerVersion Compiler,
                    const TStringList& VarList);

// Replaces every reference $(NAME) of Text whose variable is found
// (GetIdeVariable) by its value, matching the reference without regard to
// case; a value put in is not searched again. A "$(" without ")" and an
// empty name stay as they are; so does a reference that is not found. When
// LogList is given, one line is appended per reference handled:
// "$(NAME)=value" or "Not found: $(NAME)".
void ExpandIdeMacros(std::string_view Text, TCompilerVersion Compiler, const TStringList& VarList,
                     std::string& Result, TStringList* LogList = nullptr);
inline void ExpandIdeMacros(std::string_view Text, TCompilerVersion Compiler,
                            const IAutoStringList& VarList, std::string& Result,
                            const IAutoStringList& LogList = nullptr) {
  ExpandIdeMacros(Text, Compiler, VarList->GetSL(), Result, LogList ? &LogList->GetSL() : nullptr);
}

// --- Services for the code handler --------------------------------------------

// Loads an environment script into VarList (replacing its lines) as
// "NAME=value" lines: a line holding "@SET PATH=" or "@ECHO " (exact case)
// is dropped; every other line becomes the text behind its first "@SET"
// (without regard to case), trimmed; lines without one and empty results
// are dropped. False, with VarList empty, when the file cannot be read.
bool LoadIdeEnvironmentScript(std::string_view FileName, TStringList& VarList);

// The IDE's library key of the compiler: the IDE key + "\Library" (".NET"
// compilers of Delphi 2005 to 2007 "\Library .NET"; Delphi 2 to 5 below
// "Software\Borland\Delphi\<version>"), followed from XE2 on by the
// platform folder ("\Win32", "\Win64", "\OSX32", "\iOSDevice",
// "\iOSDevice32", "\iOSDevice64", "\iOSSimulator", "\iOSSimARM64",
// "\Android32", "\Android64", "\Linux64", "\OSX64", "\OSXARM64"). Empty for
// BP7 and D1.
std::string GetIdeLibraryKey(TCompilerVersion Compiler);

// The library search path ("SearchPath" for Delphi 2 and 3, "Search Path"
// later) and the browsing path ("Browsing Path") of the library key, as
// written (with their IDE references); empty when absent.
std::string ReadIdeLibrarySearchPath(TCompilerVersion Compiler);
std::string ReadIdeBrowsingPath(TCompilerVersion Compiler);

// Prepares a folder list (excluded report folders, excluded search folders:
// entries as SemicolonFoldersToStrings makes them, with SubfoldersObject()
// for "<+>") for use: each entry's IDE references are expanded, and a
// relative entry is combined with ProjectDir (when it is not empty).
// Entries that are empty, before or after the expansion, are dropped: an
// empty entry stands for no folder (a reference to an IDE root that is not
// known), never for the project folder. Objects stay with their entries.
void ExpandIdeFolderList(TStringList& List, TCompilerVersion Compiler, const TStringList& VarList,
                         std::string_view ProjectDir, TStringList* LogList = nullptr);

}  // namespace korvane
