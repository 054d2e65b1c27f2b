#pragma once
// The System member routines that are built, and their row tables. Each
// DeclareSystem<Compiler> registers the System and SysInit declarations of
// its compiler value; it and SystemRows<Compiler> are generated at build
// time from engine/predef/system/rows/<Compiler>.tsv (see
// cmake/SystemMembers.cmake). A member added there is declared here and
// entered in the member table of engine/predef/SystemMembers.cpp.
#include "engine/predef/system/SystemRows.h"

namespace korvane {

// Delphi 12, Windows and macOS targets.
void DeclareSystemD12Win32();
void DeclareSystemD12Win64();
void DeclareSystemD12OSX64();
void DeclareSystemD12OSXARM64();
extern const TSystemRowTable SystemRowsD12Win32;
extern const TSystemRowTable SystemRowsD12Win64;
extern const TSystemRowTable SystemRowsD12OSX64;
extern const TSystemRowTable SystemRowsD12OSXARM64;

// Delphi XE8, all seven targets.
void DeclareSystemDXE8Win32();
void DeclareSystemDXE8Win64();
void DeclareSystemDXE8OSX();
void DeclareSystemDXE8iOSDev();
void DeclareSystemDXE8iOSDev64();
void DeclareSystemDXE8iOSSim();
void DeclareSystemDXE8Android();
extern const TSystemRowTable SystemRowsDXE8Win32;
extern const TSystemRowTable SystemRowsDXE8Win64;
extern const TSystemRowTable SystemRowsDXE8OSX;
extern const TSystemRowTable SystemRowsDXE8iOSDev;
extern const TSystemRowTable SystemRowsDXE8iOSDev64;
extern const TSystemRowTable SystemRowsDXE8iOSSim;
extern const TSystemRowTable SystemRowsDXE8Android;

}  // namespace korvane
