#pragma once
// TDirectiveHandler decides, directive by directive, which parts of a
// module's text are compiled for the run's compiler and platform, the way
// the Delphi compiler would: conditional symbols ($DEFINE, $UNDEF), the
// conditionals ($IFDEF, $IFNDEF, $IFOPT, $IF, $ELSEIF, $ELSE, $ENDIF,
// $IFEND), the compiler switches ($H+, $LONGSTRINGS OFF, ...) and the
// resource and link directives ($R, $RESOURCE, $L, $LINK) whose file names
// it hands back.
//
// The line scan hands it the text of every directive in the order met, also
// inside inactive branches, and blanks code according to its answers. For
// modules that are reported it records symbols defined twice, redundant
// nested IFDEFs and the symbols and expressions tested true or false, into
// lists that belong to the code handler.
//
// One handler exists per run (the code handler creates it); the line scan
// calls Initialize at the start of every module and Finalize at its end, so
// symbols and switches set in one module never reach another. The compiler
// is that of the run (RunCompiler). Analysis thread only.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <unordered_map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/source/StringLocArray.h"
#include "engine/core/AutoStringList.h"
#include "engine/core/Exceptions.h"
#include "engine/core/SrcLoc.h"
#include "engine/core/DelphiUtils.h"

namespace korvane {

// Conditional symbols, compared ignoring ASCII case as the compiler
// compares them: an open-addressed table over the names, whose texts lie in
// one buffer. Clearing keeps the room, so that a module's symbols cost no
// allocation once an earlier module has made room for as many.
class TSymbolSet {
 public:
  bool Contains(std::string_view Name) const;
  // False (and nothing changes) when the name is in the set already.
  bool Add(std::string_view Name);
  // False when the name was not in the set.
  bool Remove(std::string_view Name);
  void Clear();

 private:
  struct TEntry {
    std::uint32_t Start = 0;
    std::uint32_t Size = 0;
    std::uint64_t Hash = 0;
  };
  static constexpr std::int32_t kEmpty = -1;
  static constexpr std::int32_t kRemoved = -2;
  static std::uint64_t HashOf(std::string_view Name);
  // The slot holding Name, or -1.
  std::int64_t Find(std::string_view Name, std::uint64_t Hash) const;
  void Grow();

  std::string FChars;
  std::vector<TEntry> FEntries;
  std::vector<std::int32_t> FTable;  // entry indexes, kEmpty or kRemoved
  std::size_t FTaken = 0;            // slots not empty (removed ones too)
};

// What a directive does to the active state of the code that follows it.
enum class TCheckResult : std::uint8_t {
  rUnknown = 0,              // the directive does not change the active state
  rValid = 1,                // the code that follows is active
  rInvalid = 2,              // inactive
  rInvalidHasBeenValid = 3,  // inactive: an earlier branch was taken
};

// A malformed or misplaced directive. The line scan adds " at row N in
// <file>" to the message.
class EDirectiveError : public EKorvaneError {
 public:
  using EKorvaneError::EKorvaneError;
};

// A $IF or $ELSEIF that asks Declared() met by a handler made with
// MakeLoadAheadCopy: what has been declared is known only in the parse's
// own turn.
class EDeclaredNotKnownYet : public EKorvaneError {
 public:
  using EKorvaneError::EKorvaneError;
};

// The answers the examination has given to Declared(Name), by the name in
// lower case, for the load-ahead copies of the handler to take as theirs
// until the examination asks again. Any thread.
class TDeclaredAnswers {
 public:
  void Put(std::string_view LowerName, bool Value);
  std::optional<bool> Get(std::string_view LowerName) const;
  // The names answered.
  std::size_t Count() const;

 private:
  mutable std::mutex FLock;
  std::unordered_map<std::string, bool> FAnswers;
};

// A conditional still open at the end of a module ("$ENDIF directive
// missing").
class EEndifDirectiveMissing : public EKorvaneError {
 public:
  using EKorvaneError::EKorvaneError;
};

// --- Switch names ------------------------------------------------------------
// 32 long switch names and, at the same positions, the short names they
// stand for ("LONGSTRINGS" -> "H", "HINTS" -> "HINTS", ...). Upper case.
inline constexpr int SwitchNameCount = 32;
// The short name for a long one (ignoring case); Name itself when it is no
// long name.
std::string_view ShortSwitchName(std::string_view Name);
// Name (ignoring case) is one of the short names.
bool IsShortSwitchName(std::string_view Name);

class TDirectiveHandler {
 public:
  // AGlobalDefined: the project's conditional defines, ";"-separated.
  // AGlobalSwitches: the switches of the project options ("H+", ...), kept
  // by reference. AIFExpressions: ";"-separated expressions that count as
  // true in $IF and $ELSEIF. The six lists receive the findings of reported
  // modules (symbols undefined, defined, tested false, tested true; symbols
  // defined again and redundant nested IFDEFs, with their locations); any of
  // them may be nullptr, and then that finding is not recorded.
  // Runs Initialize.
  TDirectiveHandler(std::string_view AGlobalDefined, IAutoStringList AGlobalSwitches,
                    std::string_view AIFExpressions, IAutoStringList ADefinedAsFalse,
                    IAutoStringList ADefinedAsTrue, IAutoStringList AEvalFalseDefines,
                    IAutoStringList AEvalTrueDefines, IStringLocArray AnAlreadyDEFINE,
                    IStringLocArray AnAlreadyIFDEF);
  TDirectiveHandler(const TDirectiveHandler&) = delete;
  TDirectiveHandler& operator=(const TDirectiveHandler&) = delete;

  // Start of a module: the defined symbols become the project's defines plus
  // the compiler's predefined ones, the switches those of the project
  // options; no conditional is open.
  void Initialize();
  // End of a module: raises EEndifDirectiveMissing when a conditional is
  // still open.
  void Finalize();

  // Handles one directive. S is the directive text without its delimiters
  // and without the "$" (such as "IFDEF DEBUG" or "H+"); ModuleIndex and
  // LineIndex (expanded line) say where it stands. ExtraPath is emptied and,
  // for an active $R / $RESOURCE / $L / $LINK directive, receives the file
  // it names ($R foo gives foo.res). Raises EDirectiveError.
  TCheckResult CheckExpression(std::string_view S, std::string& ExtraPath, TModIndex ModuleIndex,
                               std::int32_t LineIndex);

  // A handler for scanning a module's lines off the analysis thread: the
  // same defines, switches and true expressions as this one, lists of its
  // own that keep the names in the order met, and always reporting. Its
  // Declared(Name) takes the answer last given by the examination (see
  // SetDeclaredAnswers) and notes it; without one, it raises
  // EDeclaredNotKnownYet. Used by one thread at a time.
  std::unique_ptr<TDirectiveHandler> MakeLoadAheadCopy() const;
  // Where this handler puts its answers to Declared() (nil: nowhere); a
  // copy made afterwards takes them from there.
  void SetDeclaredAnswers(TDeclaredAnswers* Answers) { FDeclaredAnswers = Answers; }
  // Every answer to Declared() the copy Ahead took is what the parse would
  // answer now.
  bool DeclaredAnswersHold(const TDirectiveHandler& Ahead) const;
  // Records what the copy Ahead recorded for one module, as scanning that
  // module with this handler would have recorded it: the names in the
  // order met, the locations under Module. Only for a reported module.
  void TakeFindingsOf(const TDirectiveHandler& Ahead, TModIndex Module);

  // The switch state Value ("H+", "H-", ...) is in force (ignoring case).
  bool IsSwitched(std::string_view Value) const;
  // The trimmed directive text is "SCOPEDENUMS ON" / "SCOPEDENUMS OFF"
  // (ignoring case).
  static bool ScopedEnumsOn(std::string_view S);
  static bool ScopedEnumsOff(std::string_view S);

  // The module being scanned is reported: only then are findings recorded.
  bool GetReported() const { return FReported; }
  void SetReported(bool Value) { FReported = Value; }

  // Symbol is defined now (ignoring case).
  bool IsDefined(std::string_view Symbol) const;
  // The switch states in force, one entry per switch ("H+" or "H-").
  const TStringList& Switches() const { return FSwitches->GetSL(); }
  // Number of open conditionals.
  int OpenConditionals() const { return static_cast<int>(FIfStack.size()); }

 private:
  // Kinds of open conditionals, as kept in the low bits of an entry.
  enum : std::uint32_t {
    kIfdef = 1,       // IFDEF or IFNDEF
    kElse = 3,        // ELSE of an IFDEF, IFNDEF or IFOPT
    kElseOfIf = 4,    // ELSE of an IF or ELSEIF
    kIfopt = 5,
    kIf = 6,
    kElseif = 7,
  };

  static std::uint32_t MakeEntry(TCheckResult State, std::uint32_t Kind) {
    return (static_cast<std::uint32_t>(State) << 16) | Kind;
  }
  static TCheckResult EntryState(std::uint32_t Entry) {
    return static_cast<TCheckResult>((Entry >> 16) & 0x7F);
  }
  static std::uint32_t EntryKind(std::uint32_t Entry) { return Entry & 0x7F; }

  bool EnclosingValid() const;
  bool ParentValid() const;
  void Push(TCheckResult State, std::uint32_t Kind, std::string_view Name);
  void Pop();
  TCheckResult PopAndResult();

  void DoDefine(std::string_view Arg, bool HasBlank, TModIndex ModuleIndex, std::int32_t LineIndex);
  void DoUndef(std::string_view Arg, bool HasBlank, TModIndex ModuleIndex, std::int32_t LineIndex);
  TCheckResult DoIfdef(std::string_view Arg, bool HasBlank, bool Negated, TModIndex ModuleIndex,
                       std::int32_t LineIndex);
  TCheckResult DoIf(std::string_view Arg, bool HasBlank);
  TCheckResult DoIfopt(std::string_view Arg);
  TCheckResult DoElseif(std::string_view Arg, bool HasBlank);
  TCheckResult DoElse();
  TCheckResult DoEndif();
  TCheckResult DoIfend();
  void DoSwitchOrResource(std::string_view Text, std::string& ExtraPath);

  // The value of an $IF / $ELSEIF expression.
  bool EvaluateIfExpression(std::string_view Expression) const;
  void RecordEval(std::string_view Text, bool Value);

  TSymbolSet FDefined;
  bool FDeclinesDeclared = false;  // a load-ahead copy
  TDeclaredAnswers* FDeclaredAnswers = nullptr;
  // A load-ahead copy's answers to Declared(), lower-case name and value.
  mutable std::vector<std::pair<std::string, bool>> FDeclaredTaken;
  std::string FGlobalDefined;
  IAutoStringList FGlobalSwitches;
  bool FReported = false;
  IAutoStringList FSwitches;
  IAutoStringList FIFExpressionsList;
  // Upper-case forms of FIFExpressionsList, as expressions are compared.
  std::vector<std::string> FIFExpressionsUpper;
  std::vector<std::uint32_t> FIfStack;
  IAutoStringList FIfStackName;
  // The names of a reported module's $DEFINE, $UNDEF, $IFDEF and
  // defined() (each list sorted, a name once), each list with the set of
  // the names it holds: the include files of every unit repeat the same few
  // names many thousand times, and the set answers a name met before faster
  // than a search of the sorted list.
  struct TNamesMet {
    IAutoStringList List;
    TSymbolSet Held;
    void Add(std::string_view Name);
  };
  TNamesMet FDefinedAsFalse;
  TNamesMet FDefinedAsTrue;
  TNamesMet FEvalFalseDefines;
  TNamesMet FEvalTrueDefines;
  IStringLocArray FAlreadyDEFINE;
  IStringLocArray FAlreadyIFDEF;
};

}  // namespace korvane
