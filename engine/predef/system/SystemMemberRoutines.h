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
// Delphi 11, all nine targets that have a member.
void DeclareSystemD11Win32();
void DeclareSystemD11Win64();
void DeclareSystemD11OSX64();
void DeclareSystemD11OSXARM64();
void DeclareSystemD11iOSDev64();
void DeclareSystemD11iOSSim64();
void DeclareSystemD11Android();
void DeclareSystemD11Android64();
void DeclareSystemD11Linux64();
extern const TSystemRowTable SystemRowsD11Win32;
extern const TSystemRowTable SystemRowsD11Win64;
extern const TSystemRowTable SystemRowsD11OSX64;
extern const TSystemRowTable SystemRowsD11OSXARM64;
extern const TSystemRowTable SystemRowsD11iOSDev64;
extern const TSystemRowTable SystemRowsD11iOSSim64;
extern const TSystemRowTable SystemRowsD11Android;
extern const TSystemRowTable SystemRowsD11Android64;
extern const TSystemRowTable SystemRowsD11Linux64;
// Delphi 10.1: Windows, macOS 32-bit, iOS device and simulator.
void DeclareSystemD101Win32();
void DeclareSystemD101Win64();
void DeclareSystemD101OSX();
void DeclareSystemD101iOSDev();
void DeclareSystemD101iOSDev64();
void DeclareSystemD101iOSSim();
extern const TSystemRowTable SystemRowsD101Win32;
extern const TSystemRowTable SystemRowsD101Win64;
extern const TSystemRowTable SystemRowsD101OSX;
extern const TSystemRowTable SystemRowsD101iOSDev;
extern const TSystemRowTable SystemRowsD101iOSDev64;
extern const TSystemRowTable SystemRowsD101iOSSim;
// Delphi 10.2: all eight targets.
void DeclareSystemD102Win32();
void DeclareSystemD102Win64();
void DeclareSystemD102OSX();
void DeclareSystemD102iOSDev();
void DeclareSystemD102iOSDev64();
void DeclareSystemD102iOSSim();
void DeclareSystemD102Android();
void DeclareSystemD102Linux64();
extern const TSystemRowTable SystemRowsD102Win32;
extern const TSystemRowTable SystemRowsD102Win64;
extern const TSystemRowTable SystemRowsD102OSX;
extern const TSystemRowTable SystemRowsD102iOSDev;
extern const TSystemRowTable SystemRowsD102iOSDev64;
extern const TSystemRowTable SystemRowsD102iOSSim;
// Delphi 10.3: Windows, macOS, iOS device and simulator, Android 32-bit,
// Linux 64-bit.
// Delphi 10.3: Windows, macOS, iOS device and simulator, Android 32- and
// 64-bit.
extern const TSystemRowTable SystemRowsD102Android;
extern const TSystemRowTable SystemRowsD102Linux64;
// Delphi 10.3: Windows, macOS, iOS device and simulator, Android 32-bit.
void DeclareSystemD103Win32();
void DeclareSystemD103Win64();
void DeclareSystemD103OSX();
void DeclareSystemD103OSX64();
void DeclareSystemD103iOSDev();
void DeclareSystemD103iOSDev64();
void DeclareSystemD103iOSSim();
void DeclareSystemD103Android();
void DeclareSystemD103Linux64();
void DeclareSystemD103Android64();
extern const TSystemRowTable SystemRowsD103Win32;
extern const TSystemRowTable SystemRowsD103Win64;
extern const TSystemRowTable SystemRowsD103OSX;
extern const TSystemRowTable SystemRowsD103OSX64;
extern const TSystemRowTable SystemRowsD103iOSDev;
extern const TSystemRowTable SystemRowsD103iOSDev64;
extern const TSystemRowTable SystemRowsD103iOSSim;
extern const TSystemRowTable SystemRowsD103Android;
extern const TSystemRowTable SystemRowsD103Linux64;
extern const TSystemRowTable SystemRowsD103Android64;

// Delphi XE3 (Win32, Win64), XE4 (Win32, Win64, OS X, iOS simulator and
// device) and XE5 (iOS simulator, Android).
void DeclareSystemDXE3Win32();
void DeclareSystemDXE3Win64();
void DeclareSystemDXE4Win32();
void DeclareSystemDXE4Win64();
void DeclareSystemDXE4OSX();
void DeclareSystemDXE4iOSSim();
void DeclareSystemDXE4iOSDev();
void DeclareSystemDXE5iOSSim();
void DeclareSystemDXE5Android();
extern const TSystemRowTable SystemRowsDXE3Win32;
extern const TSystemRowTable SystemRowsDXE3Win64;
extern const TSystemRowTable SystemRowsDXE4Win32;
extern const TSystemRowTable SystemRowsDXE4Win64;
extern const TSystemRowTable SystemRowsDXE4OSX;
extern const TSystemRowTable SystemRowsDXE4iOSSim;
extern const TSystemRowTable SystemRowsDXE4iOSDev;
extern const TSystemRowTable SystemRowsDXE5iOSSim;
extern const TSystemRowTable SystemRowsDXE5Android;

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

// Delphi XE6 (Win32, Win64) and XE7 (Win32, Win64, OS X, iOS device, iOS
// simulator, Android).
void DeclareSystemDXE6Win32();
void DeclareSystemDXE6Win64();
void DeclareSystemDXE7Win32();
void DeclareSystemDXE7Win64();
void DeclareSystemDXE7OSX();
void DeclareSystemDXE7iOSDev();
void DeclareSystemDXE7iOSSim();
void DeclareSystemDXE7Android();
extern const TSystemRowTable SystemRowsDXE6Win32;
extern const TSystemRowTable SystemRowsDXE6Win64;
extern const TSystemRowTable SystemRowsDXE7Win32;
extern const TSystemRowTable SystemRowsDXE7Win64;
extern const TSystemRowTable SystemRowsDXE7OSX;
extern const TSystemRowTable SystemRowsDXE7iOSDev;
extern const TSystemRowTable SystemRowsDXE7iOSSim;
extern const TSystemRowTable SystemRowsDXE7Android;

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
// Delphi 10.4: one table for its eight targets, each member its target's rows.
void DeclareSystemD104Win32();
void DeclareSystemD104Win64();
void DeclareSystemD104iOSDev64();
void DeclareSystemD104iOSSim();
void DeclareSystemD104Android();
void DeclareSystemD104Android64();
void DeclareSystemD104Linux64();
void DeclareSystemD104OSX64();
extern const TSystemRowTable SystemRowsD104Win32;
extern const TSystemRowTable SystemRowsD104Win64;
extern const TSystemRowTable SystemRowsD104iOSDev64;
extern const TSystemRowTable SystemRowsD104iOSSim;
extern const TSystemRowTable SystemRowsD104Android;
extern const TSystemRowTable SystemRowsD104Android64;
extern const TSystemRowTable SystemRowsD104Linux64;
extern const TSystemRowTable SystemRowsD104OSX64;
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
// Delphi 10, all seven targets, and Delphi 10.1 for Android.
void DeclareSystemD10Win32();
void DeclareSystemD10Win64();
void DeclareSystemD10OSX();
void DeclareSystemD10iOSDev();
void DeclareSystemD10iOSDev64();
void DeclareSystemD10iOSSim();
void DeclareSystemD10Android();
void DeclareSystemD101Android();
extern const TSystemRowTable SystemRowsD10Win32;
extern const TSystemRowTable SystemRowsD10Win64;
extern const TSystemRowTable SystemRowsD10OSX;
extern const TSystemRowTable SystemRowsD10iOSDev;
extern const TSystemRowTable SystemRowsD10iOSDev64;
extern const TSystemRowTable SystemRowsD10iOSSim;
extern const TSystemRowTable SystemRowsD10Android;
extern const TSystemRowTable SystemRowsD101Android;

}  // namespace korvane
