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

}  // namespace korvane
