#pragma once
// The System member routines that are built, and their row tables. Each
// DeclareSystem<Compiler> registers the System and SysInit declarations of
// its compiler value; it and SystemRows<Compiler> are generated at build
// time from engine/predef/system/rows/<Compiler>.tsv (see
// cmake/SystemMembers.cmake). A member added there is declared here and
// entered in the member table of engine/predef/SystemMembers.cpp.
#include "engine/predef/system/SystemRows.h"

namespace korvane {

// Delphi 2007 to XE2, and XE3 for OS X.
void DeclareSystemD2007Win();
void DeclareSystemD2007NET();
void DeclareSystemD2009Win();
void DeclareSystemD2010Win();
void DeclareSystemDXEWin();
void DeclareSystemDXE2Win32();
void DeclareSystemDXE2Win64();
void DeclareSystemDXE2OSX();
void DeclareSystemDXE3OSX();
extern const TSystemRowTable SystemRowsD2007Win;
extern const TSystemRowTable SystemRowsD2007NET;
extern const TSystemRowTable SystemRowsD2009Win;
extern const TSystemRowTable SystemRowsD2010Win;
extern const TSystemRowTable SystemRowsDXEWin;
extern const TSystemRowTable SystemRowsDXE2Win32;
extern const TSystemRowTable SystemRowsDXE2Win64;
extern const TSystemRowTable SystemRowsDXE2OSX;
extern const TSystemRowTable SystemRowsDXE3OSX;

// Delphi XE5 (Win32, Win64, OS X, iOS device) and XE6 (OS X, iOS
// simulator, iOS device, Android).
void DeclareSystemDXE5Win32();
void DeclareSystemDXE5Win64();
void DeclareSystemDXE5OSX();
void DeclareSystemDXE5iOSDev();
void DeclareSystemDXE6OSX();
void DeclareSystemDXE6iOSSim();
void DeclareSystemDXE6iOSDev();
void DeclareSystemDXE6Android();
extern const TSystemRowTable SystemRowsDXE5Win32;
extern const TSystemRowTable SystemRowsDXE5Win64;
extern const TSystemRowTable SystemRowsDXE5OSX;
extern const TSystemRowTable SystemRowsDXE5iOSDev;
extern const TSystemRowTable SystemRowsDXE6OSX;
extern const TSystemRowTable SystemRowsDXE6iOSSim;
extern const TSystemRowTable SystemRowsDXE6iOSDev;
extern const TSystemRowTable SystemRowsDXE6Android;

// Delphi 12, Windows and macOS targets.
void DeclareSystemD12Win32();
void DeclareSystemD12Win64();
void DeclareSystemD12OSX64();
void DeclareSystemD12OSXARM64();
extern const TSystemRowTable SystemRowsD12Win32;
extern const TSystemRowTable SystemRowsD12Win64;
extern const TSystemRowTable SystemRowsD12OSX64;
extern const TSystemRowTable SystemRowsD12OSXARM64;

// Delphi 12, iOS, Android and Linux targets.
void DeclareSystemD12iOSDev64();
void DeclareSystemD12iOSSim64();
void DeclareSystemD12Android();
void DeclareSystemD12Android64();
void DeclareSystemD12Linux64();
extern const TSystemRowTable SystemRowsD12iOSDev64;
extern const TSystemRowTable SystemRowsD12iOSSim64;
extern const TSystemRowTable SystemRowsD12Android;
extern const TSystemRowTable SystemRowsD12Android64;
extern const TSystemRowTable SystemRowsD12Linux64;

}  // namespace korvane
