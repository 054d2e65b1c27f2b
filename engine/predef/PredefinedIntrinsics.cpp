#include "engine/predef/PredefinedIntrinsics.h"
#include "engine/parser/ParserRun.h"

#include <array>
#include <initializer_list>
#include <span>
#include <string_view>

#include "engine/predef/PredefinedRegistration.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/Subprograms.h"

namespace korvane {

namespace {

using KT = TPascalKindOfType;
using EF = TElementFlags;
using PD = TDirective;

// What an entry registers.
enum class TEntryKind : std::uint8_t {
  ekFunction,
  ekProcedure,
  ekConstant,        // AddIntrinsicConst
  ekPredefConstant,  // AddPredefinedConst, intrinsic, no owner, no value
  ekVariable,        // AddIntrinsicVariable
};

// The tables an entry belongs to, one bit per table.
constexpr std::uint8_t T1 = 1, T2 = 2, T3 = 4, T4 = 8, T5 = 16;
constexpr std::uint8_t kAll = T1 | T2 | T3 | T4 | T5;
// Not in D2007NET: the raw-memory and variant routines.
constexpr std::uint8_t kNotNet = T1 | T3 | T4 | T5;
// Up to Delphi 11 (not in Delphi 12).
constexpr std::uint8_t kUpTo11 = T1 | T2 | T3;
// Up to Delphi 11 on Windows and Linux, and D2007NET.
constexpr std::uint8_t kCmdLine = T1 | T2;
constexpr std::uint8_t kNet = T2;
constexpr std::uint8_t kD12 = T4 | T5;
constexpr std::uint8_t kD12Win32 = T4;

constexpr std::size_t kMaxParams = 4;

struct TEntry {
  TEntryKind Kind;
  std::string_view Name;
  std::array<TPredefinedParam, kMaxParams> Params;
  std::uint8_t NumParams;
  // The result type of a function, the type of a variable.
  std::string_view TypeName;
  KT ConstKind;
  TDirectiveSet Directives;
  // The well-known reference the element is stored in, or nil.
  TAbsSubprog* TPredefinedDecls::*Ref;
  std::uint8_t Tables;
};

// Parameters by mode: value, const, untyped const, var, untyped var, out;
// Opt marks a parameter with a default value.
constexpr TPredefinedParam Val(std::string_view Name, std::string_view Type = {}) {
  return {Name, EF::efValue_Param, Type, false};
}
constexpr TPredefinedParam Cst(std::string_view Name, std::string_view Type) {
  return {Name, EF::efConst_Param, Type, false};
}
constexpr TPredefinedParam CstU(std::string_view Name) {
  return {Name, EF::efUntypedConst_Param, {}, false};
}
constexpr TPredefinedParam Var(std::string_view Name, std::string_view Type) {
  return {Name, EF::efVar_Param, Type, false};
}
constexpr TPredefinedParam VarU(std::string_view Name) {
  return {Name, EF::efUntypedVar_Param, {}, false};
}
constexpr TPredefinedParam Out(std::string_view Name, std::string_view Type) {
  return {Name, EF::efOut_Param, Type, false};
}
constexpr TPredefinedParam Opt(TPredefinedParam P) {
  P.Default = true;
  return P;
}

constexpr TDirectiveSet kNone{};
constexpr TDirectiveSet kOverload{PD::pdOverload};
constexpr TDirectiveSet kAsmMacro{PD::pdAsmMacro};
constexpr TDirectiveSet kAsmMacroOverload{PD::pdAsmMacro, PD::pdOverload};

constexpr TEntry Routine(TEntryKind Kind, std::uint8_t Tables, std::string_view Name,
                         std::initializer_list<TPredefinedParam> Params, std::string_view Result,
                         const TDirectiveSet& Directives, TAbsSubprog* TPredefinedDecls::*Ref) {
  TEntry E{Kind, Name, {}, 0, Result, KT::ktUnknown, Directives, Ref, Tables};
  for (const TPredefinedParam& P : Params) E.Params[E.NumParams++] = P;
  return E;
}
constexpr TEntry Fn(std::uint8_t Tables, std::string_view Name,
                    std::initializer_list<TPredefinedParam> Params, std::string_view Result,
                    const TDirectiveSet& Directives = kNone,
                    TAbsSubprog* TPredefinedDecls::*Ref = nullptr) {
  return Routine(TEntryKind::ekFunction, Tables, Name, Params, Result, Directives, Ref);
}
constexpr TEntry Pr(std::uint8_t Tables, std::string_view Name,
                    std::initializer_list<TPredefinedParam> Params,
                    const TDirectiveSet& Directives = kNone,
                    TAbsSubprog* TPredefinedDecls::*Ref = nullptr) {
  return Routine(TEntryKind::ekProcedure, Tables, Name, Params, {}, Directives, Ref);
}
constexpr TEntry Const(std::uint8_t Tables, std::string_view Name, KT Kind,
                       TEntryKind How = TEntryKind::ekConstant) {
  return TEntry{How, Name, {}, 0, {}, Kind, kNone, nullptr, Tables};
}
constexpr TEntry Variable(std::uint8_t Tables, std::string_view Name, std::string_view Type) {
  return TEntry{TEntryKind::ekVariable, Name, {}, 0, Type, KT::ktUnknown, kNone, nullptr, Tables};
}

// One BuiltIn function of D12Win32 per floating-point type.
#define KORVANE_BUILTIN1(N)                                          \
  Fn(kD12Win32, N, {Val("X", "Extended")}, "Extended", kOverload), \
      Fn(kD12Win32, N, {Val("X", "Double")}, "Double", kOverload), \
      Fn(kD12Win32, N, {Val("X", "Single")}, "Single", kOverload)

// Every entry of the five tables in one list, in the order of every table
// (alphabetical, ignoring case, overloads in their order; the BuiltIn
// functions of D12Win32 in their own order), each marked with its tables.
// Parameter and type names are passed as the compiler spells them.
constexpr TEntry kEntries[] = {
    Fn(kAll, "Abs", {Val("X")}, {}),
    Fn(kAll, "Addr", {Val("X")}, "Pointer", kNone, &TPredefinedDecls::PredefinedAddr),
    Pr(kAll, "Append", {Var("F", "Text")}, kNone, &TPredefinedDecls::PredefinedAppend),
    Fn(kNet, "ArcTan", {Cst("X", "Extended")}, "Extended", kAsmMacro),
    Pr(kAll, "Assert", {Val("Expr", "Boolean")}, kOverload),
    Pr(kAll, "Assert", {Val("Expr", "Boolean"), Cst("Msg", "string")}, kOverload),
    Pr(kD12, "Assign", {Var("F", "File"), Cst("FileName", "string")}, kOverload,
       &TPredefinedDecls::PredefinedAssign1),
    Pr(kD12, "Assign", {Var("F", "TextFile"), Cst("FileName", "string")}, kOverload,
       &TPredefinedDecls::PredefinedAssign2),
    Pr(kD12, "Assign", {Var("F", "TextFile"), Cst("FileName", "string"), Val("CodePage", "Word")},
       kOverload, &TPredefinedDecls::PredefinedAssign3),
    Fn(kAll, "Assigned", {CstU("P")}, "Boolean", kNone, &TPredefinedDecls::PredefinedAssigned),
    Pr(kUpTo11, "AssignFile", {Var("F", "TextFile"), Cst("FileName", "string")}, kOverload,
       &TPredefinedDecls::PredefinedAssignFile1),
    Pr(kUpTo11, "AssignFile", {Var("F", "File"), Cst("FileName", "string")}, kOverload,
       &TPredefinedDecls::PredefinedAssignFile2),
    Pr(kD12, "AssignFile", {Var("F", "TextFile"), Val("FileName", "string")}, kOverload,
       &TPredefinedDecls::PredefinedAssignFile1),
    Pr(kD12, "AssignFile", {Var("F", "File"), Val("FileName", "string")}, kOverload,
       &TPredefinedDecls::PredefinedAssignFile2),
    Pr(kD12, "AssignFile", {Var("F", "File"), Val("FileName", "string"), Val("CodePage", "Word")},
       kOverload, &TPredefinedDecls::PredefinedAssignFile3),
    Fn(kD12, "AtomicCmpExchange",
       {Var("Target", "Integer"), Val("NewValue", "Integer"), Val("Comparand", "Integer")},
       "Integer", kOverload, &TPredefinedDecls::PredefinedAtomicCmpExchange1),
    Fn(kD12, "AtomicCmpExchange",
       {Var("Target", "Int64"), Val("NewValue", "Int64"), Val("Comparand", "Int64")}, "Int64",
       kOverload, &TPredefinedDecls::PredefinedAtomicCmpExchange2),
    Fn(kD12, "AtomicCmpExchange",
       {Var("Target", "Pointer"), Val("NewValue", "Pointer"), Val("Comparand", "Pointer")},
       "Pointer", kOverload, &TPredefinedDecls::PredefinedAtomicCmpExchange3),
    Fn(kD12, "AtomicCmpExchange",
       {Var("Target", "Integer"), Val("NewValue", "Integer"), Val("Comparand", "Integer"),
        Out("Succeeded", "Boolean")},
       "Integer", kOverload, &TPredefinedDecls::PredefinedAtomicCmpExchange4),
    Fn(kD12, "AtomicCmpExchange",
       {Var("Target", "Int64"), Val("NewValue", "Int64"), Val("Comparand", "Int64"),
        Out("Succeeded", "Boolean")},
       "Int64", kOverload, &TPredefinedDecls::PredefinedAtomicCmpExchange5),
    Fn(kD12, "AtomicCmpExchange",
       {Var("Target", "Pointer"), Val("NewValue", "Pointer"), Val("Comparand", "Pointer"),
        Out("Succeeded", "Boolean")},
       "Pointer", kOverload, &TPredefinedDecls::PredefinedAtomicCmpExchange6),
    Fn(kD12, "AtomicDecrement", {Var("Target", "Integer"), Val("Decrement", "Integer")}, "Integer",
       kOverload, &TPredefinedDecls::PredefinedAtomicDecrement1),
    Fn(kD12, "AtomicDecrement", {Var("Target", "Int64"), Val("Decrement", "Int64")}, "Int64",
       kOverload, &TPredefinedDecls::PredefinedAtomicDecrement2),
    Fn(kD12, "AtomicExchange", {Var("Target", "Integer"), Val("Value", "Integer")}, "Integer",
       kOverload, &TPredefinedDecls::PredefinedAtomicExchange1),
    Fn(kD12, "AtomicExchange", {Var("Target", "Int64"), Val("Value", "Int64")}, "Int64", kOverload,
       &TPredefinedDecls::PredefinedAtomicExchange2),
    Fn(kD12, "AtomicExchange", {Var("Target", "Pointer"), Val("Value", "Pointer")}, "Pointer",
       kOverload, &TPredefinedDecls::PredefinedAtomicExchange3),
    Fn(kD12, "AtomicIncrement", {Var("Target", "Integer"), Val("Decrement", "Integer")}, "Integer",
       kOverload, &TPredefinedDecls::PredefinedAtomicIncrement1),
    Fn(kD12, "AtomicIncrement", {Var("Target", "Int64"), Val("Decrement", "Int64")}, "Int64",
       kOverload, &TPredefinedDecls::PredefinedAtomicIncrement2),
    Pr(kNotNet, "BlockRead",
       {Var("F", "file"), VarU("Buf"), Val("Count", "Integer"),
        Opt(Var("AmtTransferred", "Integer"))},
       kNone, &TPredefinedDecls::PredefinedBlockRead),
    Pr(kNotNet, "BlockWrite",
       {Var("F", "file"), VarU("Buf"), Val("Count", "Integer"),
        Opt(Var("AmtTransferred", "Integer"))},
       kNone, &TPredefinedDecls::PredefinedBlockWrite),
    Pr(kAll, "Break", {}, kNone, &TPredefinedDecls::PredefinedBreak),
    KORVANE_BUILTIN1("BuiltInArcTan"),
    Fn(kD12Win32, "BuiltInArcTan2", {Val("Y", "Extended"), Val("X", "Extended")}, "Extended",
       kOverload),
    Fn(kD12Win32, "BuiltInArcTan2", {Val("Y", "Double"), Val("X", "Double")}, "Double", kOverload),
    Fn(kD12Win32, "BuiltInArcTan2", {Val("Y", "Single"), Val("X", "Single")}, "Single", kOverload),
    KORVANE_BUILTIN1("BuiltInCos"),
    KORVANE_BUILTIN1("BuiltInLn"),
    KORVANE_BUILTIN1("BuiltInXPlus1"),
    KORVANE_BUILTIN1("BuiltInLog10"),
    KORVANE_BUILTIN1("BuiltInLog2"),
    KORVANE_BUILTIN1("BuiltInSin"),
    KORVANE_BUILTIN1("BuiltInSqrt"),
    KORVANE_BUILTIN1("BuiltInTan"),
    Pr(kNet, "ChDir", {Cst("S", "string")}, kOverload),
    Pr(kNet, "ChDir", {Val("P", "PChar")}, kOverload),
    Fn(kAll, "Chr", {Val("X", "Byte")}, "Char"),
    Pr(kAll, "Close", {VarU("F")}, kNone, &TPredefinedDecls::PredefinedClose),
    Pr(kAll, "CloseFile", {Var("F", "TextFile")}, kNone, &TPredefinedDecls::PredefinedCloseFile),
    Fn(kCmdLine, "CmdLine", {}, "PChar"),
    Fn(kAll, "Concat", {}, "string"),
    Pr(kAll, "Continue", {}, kNone, &TPredefinedDecls::PredefinedContinue),
    // Without a count Copy copies to the end; a dynamic array is copied
    // whole without an index either.
    Fn(kAll, "Copy", {Val("S", "string"), Val("Index", "Integer"), Opt(Val("Count", "Integer"))},
       "string", kOverload),
    Fn(kAll, "Copy",
       {Val("S", "array"), Opt(Val("Index", "Integer")), Opt(Val("Count", "Integer"))}, "array",
       kOverload),
    Fn(kNet, "Cos", {Cst("X", "Double")}, "Double"),
    Pr(kAll, "Dec", {VarU("X"), Opt(Val("N", "Longint"))}, kNone, &TPredefinedDecls::PredefinedDec),
    Fn(kD12, "Default", {Val("X")}, {}),
    Pr(kAll, "Delete", {Var("S", "string"), Val("Index", "Integer"), Val("Count", "Integer")},
       kNone, &TPredefinedDecls::PredefinedDelete),
    Pr(kNotNet, "Dispose", {Var("P", "Pointer")}, kNone, &TPredefinedDecls::PredefinedDispose),
    Fn(kAll, "Eof", {Opt(VarU("F"))}, "Boolean", kOverload, &TPredefinedDecls::PredefinedEof1),
    Fn(kAll, "Eof", {Opt(Var("F", "Text"))}, "Boolean", kOverload,
       &TPredefinedDecls::PredefinedEof2),
    Fn(kAll, "Eoln", {Opt(Var("F", "Text"))}, "Boolean", kNone, &TPredefinedDecls::PredefinedEoln),
    Pr(kAll, "Erase", {Opt(VarU("F"))}, kNone, &TPredefinedDecls::PredefinedErase),
    Pr(kAll, "Exclude", {Var("S", "set"), Val("I")}, kNone, &TPredefinedDecls::PredefinedExclude),
    Pr(kAll, "Exit", {}, kNone, &TPredefinedDecls::PredefinedExit),
    Fn(kNet, "Exp", {Cst("X", "Extended")}, "Extended", kAsmMacro),
    Pr(kD12, "Fail", {}),
    Fn(kAll, "FilePos", {Var("F", "File")}, "LongInt", kOverload,
       &TPredefinedDecls::PredefinedFilePos1),
    Fn(kAll, "FilePos", {Var("F", "TextFile")}, "LongInt", kOverload,
       &TPredefinedDecls::PredefinedFilePos2),
    Fn(kAll, "FileSize", {Var("F", "File")}, "integer", kNone,
       &TPredefinedDecls::PredefinedFileSize),
    Pr(kNotNet, "FillChar", {VarU("X"), Val("Count", "Integer"), Val("Value", "Byte")}, kNone,
       &TPredefinedDecls::PredefinedFillChar),
    Pr(kNotNet, "Finalize", {VarU("V")}, kOverload, &TPredefinedDecls::PredefinedFinalize1),
    Pr(kNotNet, "Finalize", {VarU("V"), Val("Count", "Integer")}, kOverload,
       &TPredefinedDecls::PredefinedFinalize2),
    Pr(kAll, "Flush", {Var("F", "Text")}, kNone, &TPredefinedDecls::PredefinedFlush),
    Const(kAll, "fmClosed", KT::ktUInt16),
    Const(kAll, "fmInOut", KT::ktUInt16),
    Const(kAll, "fmInput", KT::ktUInt16),
    Const(kAll, "fmOutput", KT::ktUInt16),
    Fn(kNet, "Frac", {Val("X", "Real")}, "Real"),
    Pr(kNotNet, "FreeMem", {Var("P", "Pointer"), Opt(Val("Size", "Integer"))}, kNone,
       &TPredefinedDecls::PredefinedFreeMem),
    Pr(kAll, "GetDir", {Val("D", "Byte"), Var("S", "string")}, kNone,
       &TPredefinedDecls::PredefinedGetDir),
    Pr(kNotNet, "GetMem", {Var("P", "Pointer"), Val("Size", "Integer")}, kNone,
       &TPredefinedDecls::PredefinedGetMem),
    Fn(kD12, "GetTypeKind", {Val("X")}, {}),
    Pr(kAll, "Halt", {Opt(Val("Exitcode", "Integer"))}, kNone, &TPredefinedDecls::PredefinedHalt),
    Fn(kD12, "HasWeakRef", {Val("X")}, "Boolean"),
    Fn(kAll, "Hi", {Val("X")}, "Byte", kNone, &TPredefinedDecls::PredefinedHi),
    Fn(kAll, "High", {Val("X")}, {}, kNone, &TPredefinedDecls::PredefinedHigh),
    Pr(kAll, "Inc", {VarU("X"), Opt(Val("N", "Longint"))}, kNone, &TPredefinedDecls::PredefinedInc),
    Pr(kAll, "Include", {Var("S", "set"), Val("I")}, kNone, &TPredefinedDecls::PredefinedInclude),
    Pr(kAll, "Initialize", {VarU("V")}, kOverload),
    Pr(kAll, "Initialize", {VarU("V"), Val("Count", "Integer")}, kOverload),
    Variable(kNet, "Input", "Text"),
    Pr(kAll, "Insert", {Val("Source", "string"), Var("S", "string"), Val("Index", "Integer")}),
    Fn(kNet, "Int", {Cst("X", "Double")}, "Double", kAsmMacro),
    Fn(kNet, "IOResult", {}, "Integer"),
    Fn(kUpTo11, "IsConsole", {}, "Boolean"),
    Fn(kD12, "IsConstValue", {CstU("Value")}, "Boolean"),
    Fn(kUpTo11, "IsLibrary", {}, "Boolean"),
    Fn(kD12, "IsManagedType", {Val("X")}, "Boolean"),
    Fn(kAll, "Length", {Val("S")}, "Integer", kNone, &TPredefinedDecls::PredefinedLength),
    Fn(kNet, "Ln", {Val("X")}, "Extended"),
    Fn(kAll, "Lo", {Val("X")}, "Byte", kNone, &TPredefinedDecls::PredefinedLo),
    Fn(kAll, "Low", {Val("X")}, {}, kNone, &TPredefinedDecls::PredefinedLow),
    Const(kAll, "MaxInt", KT::ktInt32, TEntryKind::ekPredefConstant),
    Const(kAll, "MaxLongInt", KT::ktInt32, TEntryKind::ekPredefConstant),
    Pr(kD12, "MemoryBarrier", {}),
    Pr(kNet, "MkDir", {Cst("S", "string")}, kOverload),
    Pr(kNet, "MkDir", {Val("P", "PChar")}, kOverload),
    Fn(kD12, "MulDivInt64", {Val("AValue", "Int64"), Val("AMul", "Int64"), Val("ADiv", "Int64")},
       "Int64", kOverload),
    Fn(kD12, "MulDivInt64",
       {Val("AValue", "Int64"), Val("AMul", "Int64"), Val("ADiv", "Int64"),
        Out("Remainder", "Int64")},
       "Int64", kOverload),
    Pr(kAll, "New", {Var("P", "Pointer")}, kNone, &TPredefinedDecls::PredefinedNew),
    Fn(kAll, "Odd", {Val("X", "Longint")}, "Boolean"),
    Fn(kAll, "Ord", {Val("X")}, "Longint", kNone, &TPredefinedDecls::PredefinedOrd),
    Variable(kNet, "Output", "Text"),
    Fn(kNet, "ParamCount", {}, "integer"),
    Fn(kNet, "ParamStr", {Val("ParmIndex", "integer")}, "string"),
    Fn(kAll, "Pi", {}, "Extended"),
    Fn(kNet, "Pos", {Cst("substr", "AnsiString"), Cst("str", "AnsiString")}, "Integer",
       kAsmMacroOverload),
    Fn(kNet, "Pos", {Cst("substr", "WideString"), Cst("str", "WideString")}, "Integer",
       kAsmMacroOverload),
    Fn(kAll, "Pred", {Val("X")}, {}),
    Fn(kAll, "Ptr", {Val("Address", "Integer")}, "Pointer"),
    Fn(kNet, "Random", {Cst("ARange", "Integer")}, "Integer", kAsmMacroOverload),
    Fn(kNet, "Random", {}, "Extended", kAsmMacroOverload),
    Pr(kNet, "Randomize", {}),
    Variable(kNet, "RandSeed", "LongInt"),
    Pr(kAll, "Read", {Val("F")}, kOverload),
    Pr(kAll, "Read", {Var("F", "Text")}, kOverload, &TPredefinedDecls::PredefinedRead),
    Pr(kAll, "Readln", {Var("F", "Text")}, kNone, &TPredefinedDecls::PredefinedReadln),
    Pr(kNotNet, "ReallocMem", {Var("P", "Pointer"), Val("Size", "Integer")}, kNone,
       &TPredefinedDecls::PredefinedReallocMem),
    Pr(kAll, "Rename", {VarU("F"), Val("Newname", "string")}, kOverload,
       &TPredefinedDecls::PredefinedRename1),
    Pr(kAll, "Rename", {VarU("F"), Val("Newname", "PChar")}, kOverload,
       &TPredefinedDecls::PredefinedRename2),
    Pr(kAll, "Reset", {VarU("F"), Opt(Val("RecSize", "Word"))}, kNone,
       &TPredefinedDecls::PredefinedReset),
    Fn(kD12, "ReturnAddress", {}, "Pointer"),
    Pr(kAll, "Rewrite", {VarU("F"), Opt(Val("RecSize", "Word"))}, kNone,
       &TPredefinedDecls::PredefinedRewrite),
    Pr(kNet, "RmDir", {Cst("S", "string")}, kOverload),
    Pr(kNet, "RmDir", {Val("P", "PChar")}, kOverload),
    Fn(kAll, "Round", {Val("X", "Extended")}, "Integer"),
    Pr(kAll, "RunError", {Opt(Val("ErrorCode", "Byte"))}),
    Pr(kAll, "Seek", {VarU("F"), Val("N", "Longint")}, kNone, &TPredefinedDecls::PredefinedSeek),
    Fn(kAll, "SeekEof", {Opt(Var("F", "Text"))}, "Boolean", kNone,
       &TPredefinedDecls::PredefinedSeekEof),
    Fn(kAll, "SeekEoln", {Opt(Var("F", "Text"))}, "Boolean", kNone,
       &TPredefinedDecls::PredefinedSeekEoln),
    Pr(kAll, "SetLength", {Var("S", "string"), Val("NewLen", "Integer")}, kOverload,
       &TPredefinedDecls::PredefinedSetLength1),
    Pr(kAll, "SetLength", {Var("S", "array"), Val("NewLen", "Integer")}, kOverload,
       &TPredefinedDecls::PredefinedSetLength2),
    Pr(kAll, "SetString", {Var("Dest", "string"), Val("P", "PChar"), Val("Len", "Integer")}, kNone,
       &TPredefinedDecls::PredefinedSetString),
    Pr(kAll, "SetTextBuf", {Var("F", "Text"), VarU("Buf")}, kOverload,
       &TPredefinedDecls::PredefinedSetTextBuf1),
    Pr(kAll, "SetTextBuf", {Var("F", "Text"), VarU("Buf"), Val("Size", "Integer")}, kOverload,
       &TPredefinedDecls::PredefinedSetTextBuf2),
    Fn(kNet, "Sin", {Cst("X", "Double")}, "Double", kAsmMacro),
    Fn(kAll, "SizeOf", {Val("X")}, "Integer", kNone, &TPredefinedDecls::PredefinedSizeOf),
    Fn(kAll, "Slice", {Val("Arr", "array"), Val("Count", "Integer")}, "array"),
    Fn(kAll, "Sqr", {Val("Number", "Integer")}, "Integer", kOverload),
    Fn(kAll, "Sqr", {Val("Number", "Extended")}, "Extended", kOverload),
    Fn(kNet, "Sqrt", {Cst("X", "Double")}, "Double", kAsmMacro),
    Pr(kAll, "Str", {Val("X"), VarU("Width"), Opt(VarU("Decimals")), Opt(VarU("S"))}, kOverload),
    Pr(kAll, "Str", {Val("X"), Val("Width"), Opt(Val("Decimals")), Opt(VarU("S"))}, kOverload),
    Fn(kNet, "StringOfChar", {Val("Ch", "Char"), Val("Count", "Integer")}, "string"),
    Fn(kAll, "Succ", {Val("X")}, {}),
    Fn(kAll, "Swap", {Val("X")}, {}),
    Fn(kAll, "Trunc", {Val("X", "Extended")}, "integer"),
    Pr(kAll, "Truncate", {VarU("F")}, kNone, &TPredefinedDecls::PredefinedTruncate),
    Fn(kD12, "TypeHandle", {CstU("T")}, "Pointer"),
    Fn(kAll, "TypeInfo", {Val("T")}, "Pointer"),
    Fn(kAll, "TypeOf", {Val("X", "object")}, "Pointer"),
    Fn(kNet, "Upcase", {Val("Ch", "char")}, "char"),
    Pr(kAll, "Val", {Val("S"), VarU("V"), Var("Code", "Integer")}, kNone,
       &TPredefinedDecls::PredefinedVal),
    Fn(kNotNet, "VarArrayRedim", {Val("A", "Variant")}, "Integer"),
    Pr(kNotNet, "VarCast",
       {Var("Dest", "Variant"), Val("Src", "Variant"), Val("VarType", "Integer")}, kNone,
       &TPredefinedDecls::PredefinedVarCast),
    Pr(kNotNet, "VarClear", {Cst("V", "Variant")}),
    Pr(kNotNet, "VarCopy", {Var("Dest", "Variant"), Val("Src", "Variant")}, kNone,
       &TPredefinedDecls::PredefinedVarCopy),
    Pr(kAll, "Write", {Val("F")}, kOverload),
    Pr(kAll, "Writeln", {Val("F")}, kOverload),
};

#undef KORVANE_BUILTIN1

// The table of every compiler value (0: none).
constexpr std::array<std::uint8_t, CompilerVersionCount> kTableOfCompiler = [] {
  std::array<std::uint8_t, CompilerVersionCount> A{};
  using CV = TCompilerVersion;
  // Up to Delphi 11, the macOS, iOS and Android targets, then the Windows
  // and Linux ones over them.
  for (int C = static_cast<int>(CV::DXE2OSX); C <= static_cast<int>(CV::D11OSXARM64); ++C)
    A[static_cast<std::size_t>(C)] = 3;
  constexpr CV kTable1[] = {
      CV::D2007Win,    CV::D2009Win,  CV::D2010Win,    CV::DXEWin,      CV::DXE2Win32,
      CV::DXE2Win64,   CV::DXE3Win32, CV::DXE3Win64,   CV::DXE4Win32,   CV::DXE4Win64,
      CV::DXE5Win32,   CV::DXE5Win64, CV::DXE6Win32,   CV::DXE6Win64,   CV::DXE7Win32,
      CV::DXE7Win64,   CV::DXE8Win32, CV::DXE8Win64,   CV::D10Win32,    CV::D10Win64,
      CV::D101Win32,   CV::D101Win64, CV::D102Win32,   CV::D102Win64,   CV::D102Linux64,
      CV::D103Win32,   CV::D103Win64, CV::D103Linux64, CV::D104Win32,   CV::D104Win64,
      CV::D104Linux64, CV::D11Win32,  CV::D11Win64,    CV::D11Linux64,
  };
  for (CV C : kTable1) A[static_cast<std::size_t>(C)] = 1;
  A[static_cast<std::size_t>(CV::D2007NET)] = 2;
  A[static_cast<std::size_t>(CV::D12Win32)] = 4;
  for (int C = static_cast<int>(CV::D12Win64); C <= static_cast<int>(CV::D12OSXARM64); ++C)
    A[static_cast<std::size_t>(C)] = 5;
  return A;
}();

std::uint8_t TableBit(std::int32_t Table) {
  return Table >= 1 && Table <= 5 ? static_cast<std::uint8_t>(1u << (Table - 1)) : 0;
}

}  // namespace

std::int32_t IntrinsicTableOf(TCompilerVersion Compiler) {
  const auto C = static_cast<std::size_t>(Compiler);
  return C < kTableOfCompiler.size() ? kTableOfCompiler[C] : 0;
}

void CreatePredefinedIntrinsics() {
  // A routine the run's table lacks keeps its nil reference: the run's
  // references start nil (engine/symbols/PredefinedDecls.h), and a second
  // registration in one run clears them first.
  const TCompilerVersion Compiler = RunCompiler();
  const std::uint8_t Bit = TableBit(IntrinsicTableOf(Compiler));
  if (Bit == 0) return;
  for (const TEntry& E : kEntries) {
    if ((E.Tables & Bit) == 0) continue;
    const std::span<const TPredefinedParam> Params(E.Params.data(), E.NumParams);
    TAbsSubprog* Sub = nullptr;
    switch (E.Kind) {
      case TEntryKind::ekFunction:
        Sub = AddPredefinedFunction(E.Name, Params, E.TypeName, E.Directives, true);
        break;
      case TEntryKind::ekProcedure:
        Sub = AddIntrinsicProcedure(E.Name, Params, E.Directives);
        break;
      case TEntryKind::ekConstant:
        AddIntrinsicConst(E.Name, E.ConstKind);
        break;
      case TEntryKind::ekPredefConstant:
        AddPredefinedConst(E.Name, E.ConstKind, true, nullptr, false, {});
        break;
      case TEntryKind::ekVariable:
        AddIntrinsicVariable(E.Name, E.TypeName);
        break;
    }
    if (E.Ref != nullptr) RunPredefined().*E.Ref = Sub;
  }
}

}  // namespace korvane
