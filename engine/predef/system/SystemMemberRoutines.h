#pragma once
// The System member routines that are built, and their row tables. Each
// DeclareSystem<Compiler> registers the System and SysInit declarations of
// its compiler value; it and SystemRows<Compiler> are generated at build
// time from engine/predef/system/rows/<Compiler>.tsv (see
// cmake/SystemMembers.cmake). A member added there is declared here and
// entered in the member table of engine/predef/SystemMembers.cpp.
#include "engine/predef/system/SystemRows.h"

namespace korvane {

// Delphi 10.3: Windows, macOS, iOS device and simulator, Android 32-bit.
void DeclareSystemD103Win32();
void DeclareSystemD103Win64();
void DeclareSystemD103OSX();
void DeclareSystemD103OSX64();
void DeclareSystemD103iOSDev();
void DeclareSystemD103iOSDev64();
void DeclareSystemD103iOSSim();
void DeclareSystemD103Android();
extern const TSystemRowTable SystemRowsD103Win32;
extern const TSystemRowTable SystemRowsD103Win64;
extern const TSystemRowTable SystemRowsD103OSX;
extern const TSystemRowTable SystemRowsD103OSX64;
extern const TSystemRowTable SystemRowsD103iOSDev;
extern const TSystemRowTable SystemRowsD103iOSDev64;
extern const TSystemRowTable SystemRowsD103iOSSim;
extern const TSystemRowTable SystemRowsD103Android;

// Delphi 12, Windows and macOS targets.
void DeclareSystemD12Win32();
void DeclareSystemD12Win64();
void DeclareSystemD12OSX64();
void DeclareSystemD12OSXARM64();
extern const TSystemRowTable SystemRowsD12Win32;
extern const TSystemRowTable SystemRowsD12Win64;
extern const TSystemRowTable SystemRowsD12OSX64;
extern const TSystemRowTable SystemRowsD12OSXARM64;

}  // namespace korvane
