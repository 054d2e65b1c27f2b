#pragma once
// The code structures of a run: the control structures the parser builds
// for every if, case, for, while, repeat and try statement (and on handler),
// and the lists of places that later become findings (empty blocks,
// dangerous exits, with statements, literal strings ...).
//
// TCodeStructures is a record of shared, reference-counted lists. The code
// handler owns the run's record and hands a copy to every source module and
// parser; the copies share the same list objects, so whatever a parser
// appends is seen by everyone. The structure objects in the six structure
// lists belong to the record: Finalize frees them.
//
// Besides what parsing records into (the lists, the structure classes with
// their construction, bounds and blocks, the per-module index of the
// structure lists) it offers the checks the structures decide about
// themselves (STWA7, STWA12, WARN28, WARN40 to WARN42, WARN48, WARN57), the
// coverage and reference tests of case structures, the debugging listing
// and the lookups over the structure lists (CodeStructureChecks.cpp).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/source/StringLocArray.h"
#include "engine/core/AutoList.h"
#include "engine/core/AutoStringList.h"
#include "engine/core/LocList.h"
#include "engine/core/QuorList.h"
#include "engine/core/SrcLoc.h"
#include "engine/source/TokenLineStatus.h"
#include "engine/symbols/SrcLoc.h"

namespace korvane {

class TAbsElement;
class TAbsBaseElement;
class TAbsPascalVariable;
class TPascalType;
class TStructure;
class TCaseStructure;
class TRefList;
class TStringList;
class TAbsSubprog;

// --- Raise statements and inconsistent letter case --------------------------

// One raise statement of a reported module: its caption (the text of the
// token after raise, "re-raise" for a bare raise) and where it starts and
// stops.
struct TRaise {
  std::string Caption;
  TLoc StartLoc;
  TLoc StopLoc;
};
using TRaiseList = std::vector<TRaise>;
using IRaiseList = std::shared_ptr<TRaiseList>;

// A place where an element was written with another letter case than
// declared, and the name as written.
struct TBadCaseLocation {
  TLoc Location;
  std::string Caption;
};

// One element with the places that spell it differently.
class TBadCaseElement {
 public:
  explicit TBadCaseElement(TAbsElement* AObj) : FObj(AObj) {}
  TAbsElement* Obj() const { return FObj; }
  std::vector<TBadCaseLocation>& BadCaseLocations() { return FBadCaseLocations; }
  const std::vector<TBadCaseLocation>& BadCaseLocations() const { return FBadCaseLocations; }

 private:
  TAbsElement* FObj;
  std::vector<TBadCaseLocation> FBadCaseLocations;
};

class TBadCaseElements;
using IBadCaseElements = std::shared_ptr<TBadCaseElements>;

// The identifiers written with another letter case than declared, grouped
// by element in the order first met.
class TBadCaseElements {
 public:
  TBadCaseElements() = default;
  TBadCaseElements(const TBadCaseElements&) = delete;
  TBadCaseElements& operator=(const TBadCaseElements&) = delete;
  static IBadCaseElements Create() { return std::make_shared<TBadCaseElements>(); }

  // Appends (ALoc, ACaption) to the entry of AnObj, creating the entry when
  // the element has none yet.
  void AddLocation(std::string_view ACaption, const TLoc& ALoc, TAbsElement* AnObj);
  std::int32_t GetCount() const { return static_cast<std::int32_t>(FElements.size()); }
  std::int32_t Count() const { return GetCount(); }
  // The entry at Index and its element; EListError for an index outside the
  // list.
  TBadCaseElement& GetElement(std::int32_t Index);
  TAbsElement* GetObject(std::int32_t Index);
  std::vector<std::unique_ptr<TBadCaseElement>>& Elements() { return FElements; }

 private:
  std::vector<std::unique_ptr<TBadCaseElement>> FElements;
};

// --- Blocks -----------------------------------------------------------------

// A run of statements with its first and last location. Every block takes
// a process-wide identifier that grows in creation order and is never
// reused while the library is loaded.
class TBlock {
 public:
  TBlock();
  virtual ~TBlock() = default;
  TBlock(const TBlock&) = delete;
  TBlock& operator=(const TBlock&) = delete;

  std::uint32_t ID() const { return FID; }
  TLoc StartLoc() const { return FStartLoc; }
  TLoc StopLoc() const { return FStopLoc; }
  // Store the location; the run's statement counter is taken the first
  // time a defined location is written.
  void SetStartLoc(TLoc Loc);
  void SetStopLoc(TLoc Loc);
  std::uint32_t NumStatementsStart() const { return FNumStatementsStart; }
  std::uint32_t NumStatementsStop() const { return FNumStatementsStop; }
  // Statements counted between the two bounds (unsigned difference).
  std::uint32_t NumStatements() const { return FNumStatementsStop - FNumStatementsStart; }
  TModIndex Module() const { return FStartLoc.Module; }
  // A debugging listing of the block, each line prefixed with Indent spaces.
  virtual void DebugDisplay(TStringList& SL, int Indent) const;

 private:
  std::uint32_t FID;
  TLoc FStartLoc = UndefinedLoc;
  TLoc FStopLoc = UndefinedLoc;
  std::uint32_t FNumStatementsStart = 0;
  std::uint32_t FNumStatementsStop = 0;
};

// The main block or the else block of a structure.
class TStrucBlock : public TBlock {
 public:
  TStrucBlock(TStrucBlock* AParentBlock, TStructure* AStructure, bool AIsMain)
      : FParentBlock(AParentBlock), FStructure(AStructure), FIsMain(AIsMain) {}

  // Structures opened directly inside this block, in opening order.
  std::vector<TStructure*>& ChildStructures() { return FChildStructures; }
  const std::vector<TStructure*>& ChildStructures() const { return FChildStructures; }
  bool IsMain() const { return FIsMain; }
  bool IsElse() const { return !FIsMain; }
  // The block of the enclosing structure that holds this block's structure;
  // nil for a structure at the top of a subprogram.
  TStrucBlock* ParentBlock() const { return FParentBlock; }
  TStructure* Structure() const { return FStructure; }
  bool HasChildren() const { return !FChildStructures.empty(); }
  bool IsLeaf() const { return FChildStructures.empty(); }
  void DebugDisplay(TStringList& SL, int Indent) const override;

 private:
  std::vector<TStructure*> FChildStructures;
  TStrucBlock* FParentBlock;
  TStructure* FStructure;
  bool FIsMain;
};

// --- Structures -------------------------------------------------------------

// The exact class of a structure object.
enum class TStructureClass : std::uint8_t {
  scStructure,
  scCondStructure,
  scIfStructure,
  scCaseStructure,
  scCaseLabel,
  scLoopStructure,
  scForStructure,
  scWhileStructure,
  scRepeatStructure,
  scTryStructure,
  scExceptionHandler,
};

// The node of the structure tree of one subprogram.
class TStructure {
 public:
  // StartLoc := Loc, StopLoc undefined, Level one more than the parent's (0
  // without parent); the main block's parent block is the parent's current
  // block.
  TStructure(const TLoc& Loc, TStructure* AParentStructure);
  virtual ~TStructure();
  TStructure(const TStructure&) = delete;
  TStructure& operator=(const TStructure&) = delete;

  // The structures of this process not yet freed, of any run.
  static std::int64_t LiveCount();

  virtual TStructureClass StructureClass() const { return TStructureClass::scStructure; }

  std::int16_t Level() const { return FLevel; }
  void SetLevel(std::int16_t Value) { FLevel = Value; }
  TStrucBlock* MainBlock() const { return FMainBlock.get(); }
  TStructure* ParentStructure() const { return FParentStructure; }
  TLoc StartLoc() const { return FStartLoc; }
  TLoc StopLoc() const { return FStopLoc; }
  // Stores the stop; moves the main block's start back when the stop lies
  // before it, and closes the main block when it is still open.
  virtual void SetStopLoc(TLoc Value);

  std::uint32_t ID() const { return FMainBlock->ID(); }
  TModIndex Module() const { return FStartLoc.Module; }
  TStrucBlock* ParentBlock() const { return FMainBlock->ParentBlock(); }
  // The block that statements being parsed now belong to.
  virtual TStrucBlock* CurrentBlock() const;
  virtual bool HasChildren() const;
  virtual bool HasElseBlock() const { return false; }
  virtual bool LocInMainBlock(const TLoc& Loc) const = 0;
  // Obj has a write reference between the structure's bounds.
  virtual bool ObjSetInEveryBranch(const TAbsBaseElement* Obj) const;

  // Loc lies within StartLoc and StopLoc.
  bool LocInStructure(const TLoc& Loc) const;
  bool IsLeafStructure() const { return !HasChildren(); }
  bool IsTopStructure() const { return FMainBlock->ParentBlock() == nullptr; }
  // Exact-class tests (a case label is no if structure here).
  bool IsCaseStructure() const { return StructureClass() == TStructureClass::scCaseStructure; }
  bool IsCaseLabel() const { return StructureClass() == TStructureClass::scCaseLabel; }
  bool IsForStructure() const { return StructureClass() == TStructureClass::scForStructure; }
  bool IsIfStructure() const { return StructureClass() == TStructureClass::scIfStructure; }
  bool IsRepeatStructure() const { return StructureClass() == TStructureClass::scRepeatStructure; }
  bool IsWhileStructure() const { return StructureClass() == TStructureClass::scWhileStructure; }
  bool IsTryStructure() const { return StructureClass() == TStructureClass::scTryStructure; }
  // The structure is an if structure or a descendant of it (a case label).
  bool IsIfOrDescendant() const { return IsIfStructure() || IsCaseLabel(); }

  // A debugging listing of the structure and its blocks, each line
  // prefixed with Indent spaces.
  virtual void DebugDisplay(TStringList& SL, int Indent) const;
  // The name of the structure's class, as the listing shows it.
  const char* ClassName() const;

 protected:
  // Stores the stop and nothing else.
  void SetStopLocOnly(TLoc Value) { FStopLoc = Value; }
  std::unique_ptr<TStrucBlock> FMainBlock;

 private:
  std::int16_t FLevel = 0;
  TStructure* FParentStructure;
  TLoc FStartLoc;
  TLoc FStopLoc = UndefinedLoc;
};

// A structure with a main part and an optional else part.
class TCondStructure : public TStructure {
 public:
  TCondStructure(const TLoc& Loc, TStructure* AParentStructure)
      : TStructure(Loc, AParentStructure) {}
  ~TCondStructure() override;

  TStructureClass StructureClass() const override { return TStructureClass::scCondStructure; }

  TStrucBlock* ElseBlock() const { return FElseBlock.get(); }
  void SetStopLoc(TLoc Value) override;
  TStrucBlock* CurrentBlock() const override;
  bool HasChildren() const override;
  bool HasElseBlock() const override { return FElseBlock != nullptr; }
  bool LocInMainBlock(const TLoc& Loc) const override;
  // Opens the else part at the else keyword Loc, whose place on its line is
  // TokenStatus; closes the main block accordingly.
  virtual void CreateElseBlock(const TLoc& Loc, TTokenLineStatus TokenStatus);
  virtual bool CoversAllValues() const { return false; }
  // Both locations lie in the main part, or both in the else part.
  virtual bool LocsInSameBlock(const TLoc& Loc1, const TLoc& Loc2) const;
  void DebugDisplay(TStringList& SL, int Indent) const override;

 protected:
  std::unique_ptr<TStrucBlock> FElseBlock;
};

// A place in a module's text between two tokens: an expanded line and a
// byte column on it.
struct TTokenPos {
  TExpandedLine Line = -1;
  std::int32_t Col = -1;
  bool Defined() const { return Line >= 0 && Col >= 0; }
};

class TIfStructure : public TCondStructure {
 public:
  TIfStructure(const TLoc& Loc, TStructure* AParentStructure)
      : TCondStructure(Loc, AParentStructure) {}
  TStructureClass StructureClass() const override { return TStructureClass::scIfStructure; }
  bool ObjSetInEveryBranch(const TAbsBaseElement* Obj) const override;
  bool CoversAllValues() const override { return HasElseBlock(); }
  // The then part and the else part hold the same tokens (STWA12): an
  // enclosing begin / end and a trailing ";" do not count, nor does the
  // letter case of anything but string literals. False when the parser did
  // not record where the parts lie.
  bool STWA12_EqualIfThenElse() const;

  // Where the then part's tokens begin (just after then) and stop (where
  // else begins), and where the else part's tokens begin (just after else)
  // and stop (where the token that ends the statement begins). Recorded by
  // the parser; undefined without else part.
  TTokenPos ThenPartStart, ThenPartStop, ElsePartStart, ElsePartStop;
};

// A loop: its main block reaches to the end of the whole statement.
class TLoopStructure : public TCondStructure {
 public:
  TLoopStructure(const TLoc& Loc, TStructure* AParentStructure)
      : TCondStructure(Loc, AParentStructure) {}
  TStructureClass StructureClass() const override { return TStructureClass::scLoopStructure; }
  bool LocInMainBlock(const TLoc& Loc) const override;
};

class TForStructure : public TLoopStructure {
 public:
  TForStructure(const TLoc& Loc, TStructure* AParentStructure)
      : TLoopStructure(Loc, AParentStructure) {}
  TStructureClass StructureClass() const override { return TStructureClass::scForStructure; }

  // The loop variable (a variable or an inline variable of the header).
  TAbsPascalVariable* LoopVariable = nullptr;
  // The header counts down (downto): the variable goes from the start
  // value down to the end value.
  bool CountsDown = false;
  // Set by the expression check of loop conditions.
  bool LoopVariableBadCondition = false;
  // Where on the line of StopLoc the loop ends (TRefPlace); 0 when not
  // known, and then the whole line counts as after the loop.
  TRefPlace StopPlace = 0;

  // The location of the loop variable's first reference that assigns the
  // start value; undefined without loop variable or such reference.
  TLoc LocForInit() const;
  // A start value of the loop variable recorded inside the structure has a
  // computed result.
  bool LoopsAtLeastOnce() const;
  // Some reference of the loop variable lies in the main block.
  bool LoopVariableUsed() const;
  // The loop's end value looks off by one (STWA7): appends the loop
  // variable to Objs (when given) and the start to Locs.
  bool STWA7_LoopVariablePossibleBadCondition(const ILocList& Locs, const IQuorList& Objs) const;
  // WARN40 and WARN41, which need the usage analysis, are a function of
  // the analysis layer (engine/analysis/CodeStructureChecks.h).
  // The local loop variable is not used inside the loop (WARN42).
  bool WARN42_LoopVariableNotUsed() const;
  void DebugDisplay(TStringList& SL, int Indent) const override;
};

class TRepeatStructure : public TLoopStructure {
 public:
  TRepeatStructure(const TLoc& Loc, TStructure* AParentStructure)
      : TLoopStructure(Loc, AParentStructure) {}
  TStructureClass StructureClass() const override { return TStructureClass::scRepeatStructure; }

  // The condition after until is the constant False: only a jump (Break,
  // Exit, a raise) leaves the loop.
  bool UntilFalse = false;
};

class TWhileStructure : public TLoopStructure {
 public:
  TWhileStructure(const TLoc& Loc, TStructure* AParentStructure)
      : TLoopStructure(Loc, AParentStructure) {}
  TStructureClass StructureClass() const override { return TStructureClass::scWhileStructure; }
  // The condition recorded for this loop has been computed as true.
  bool LoopsAtLeastOnce() const;
  // The condition is the word True alone: only a jump (Break, Exit, a
  // raise) leaves the loop.
  bool WhileTrue = false;
};

// One on handler of a try statement's except part.
class TExceptionHandler : public TCondStructure {
 public:
  TExceptionHandler(const TLoc& Loc, TStructure* AParentStructure, std::string_view AName,
                    bool ACatchesAll)
      : TCondStructure(Loc, AParentStructure), CatchesAll(ACatchesAll), Name(AName) {}
  TStructureClass StructureClass() const override { return TStructureClass::scExceptionHandler; }

  bool CatchesAll;
  // The exception class name as written.
  std::string Name;
};

class TTryStructure : public TCondStructure {
 public:
  // No except and no finally part yet, no handlers.
  TTryStructure(const TLoc& Loc, TStructure* AParentStructure)
      : TCondStructure(Loc, AParentStructure) {}
  ~TTryStructure() override;
  TStructureClass StructureClass() const override { return TStructureClass::scTryStructure; }

  // Lines of the except and finally keywords; -1 when there is none.
  TExpandedLine ExceptLine = -1;
  TExpandedLine FinallyLine = -1;
  // The on handlers, owned, in source order.
  std::vector<std::unique_ptr<TExceptionHandler>>& ExceptionHandlers() {
    return FExceptionHandlers;
  }
  const std::vector<std::unique_ptr<TExceptionHandler>>& ExceptionHandlers() const {
    return FExceptionHandlers;
  }
  // Creates a handler at its on keyword and appends it.
  TExceptionHandler* AddExceptionHandler(const TLoc& Loc, std::string_view Name, bool CatchesAll);

  TLoc ExceptLoc() const { return TLoc{StartLoc().Module, ExceptLine}; }
  TLoc FinallyLoc() const { return TLoc{StartLoc().Module, FinallyLine}; }
  bool LocInExceptBranch(const TLoc& Loc) const;
  bool LocInFinallyBranch(const TLoc& Loc) const;
  // Appends the start of every on handler whose exception class was named
  // by an earlier handler (WARN48).
  bool WARN48_DuplicateTypesInExcept(const ILocList& Locs) const;
  void DebugDisplay(TStringList& SL, int Indent) const override;

 private:
  std::vector<std::unique_ptr<TExceptionHandler>> FExceptionHandlers;
};

class TCaseLabel;

// A case statement: its labels are a chain of if structures, each label's
// else block covering the labels after it (and, for the last label, the
// case's else part). The case never holds an else block of its own.
class TCaseStructure : public TCondStructure {
 public:
  // The main block starts on the line after Loc.
  TCaseStructure(const TLoc& Loc, TStructure* AParentStructure);
  ~TCaseStructure() override;
  TStructureClass StructureClass() const override { return TStructureClass::scCaseStructure; }

  // The labels in source order, owned.
  std::vector<std::unique_ptr<TCaseLabel>>& CaseLabels() { return FCaseLabels; }
  const std::vector<std::unique_ptr<TCaseLabel>>& CaseLabels() const { return FCaseLabels; }
  TCaseLabel* LastLabel() const { return FCaseLabels.empty() ? nullptr : FCaseLabels.back().get(); }
  // The selector's type when known (not owned).
  TPascalType* SelectorType = nullptr;

  void SetStopLoc(TLoc Value) override;
  // The case has labels and its last label has an else block.
  bool HasElseBlock() const override;
  // The case's else part: the else block of its last label. Nothing
  // happens for a case without labels (the parser refuses that).
  void CreateElseBlock(const TLoc& Loc, TTokenLineStatus TokenStatus) override;
  bool LocsInSameBlock(const TLoc& Loc1, const TLoc& Loc2) const override;
  bool ObjSetInEveryBranch(const TAbsBaseElement* Obj) const override;

  using TCondStructure::CoversAllValues;
  // The case has an else part, or its labels name every member of its
  // enumeration selector type. Each member named by no label appends the
  // case's start to Locs and the member to Objs (either may be nil).
  bool CoversAllValues(const ILocList& Locs, const IQuorList& Objs) const;
  // Appends the start of every empty label (WARN28).
  bool WARN28_EmptyCaseLabels(const ILocList& Locs) const;
  // A case without else part misses members of its enumeration (WARN57).
  bool WARN57_EnumMissingInCase(const ILocList& Locs, const IQuorList& Objs) const;
  // Every label (and the else part, when there is one) holds a reference
  // of RefList in its statement; false without labels.
  bool RefsInAllLabels(const TRefList* RefList) const;
  // Some label's statement (or the else part) holds a reference of RefList.
  bool RefInAnyLabel(const TRefList* RefList) const;
  void DebugDisplay(TStringList& SL, int Indent) const override;

 private:
  friend class TCaseLabel;
  std::vector<std::unique_ptr<TCaseLabel>> FCaseLabels;
};

// One label of a case statement (one or more values or ranges and its
// statement).
class TCaseLabel : public TIfStructure {
 public:
  // Closes the previous label of the case just before Loc and appends this
  // label to the case's labels (the case owns it). Use Add.
  static TCaseLabel* Add(const TLoc& Loc, TCaseStructure* AParentCase);
  TStructureClass StructureClass() const override { return TStructureClass::scCaseLabel; }

  // The label's statement is empty (";" or else right after it).
  bool Empty = false;
  TCaseStructure* ParentCase() const { return FParentCase; }
  // Lower and upper bound of each value or range (upper nil for a single
  // value), in source order.
  std::vector<TAbsElement*> CaseListsLow;
  std::vector<TAbsElement*> CaseListsHigh;

  // Appends a value or range; the first enumeration constant also gives the
  // case its selector type when it has none.
  void AddCaseList(TAbsElement* Lower, TAbsElement* Higher);
  void SetStopLoc(TLoc Value) override;
  // Gives the label its else block (the part after it) at Loc.
  void CreateLabelElseBlock(const TLoc& Loc, TTokenLineStatus TokenStatus);
  void DebugDisplay(TStringList& SL, int Indent) const override;

 private:
  TCaseLabel(const TLoc& Loc, TCaseStructure* AParentCase);
  TCaseStructure* FParentCase;
};

// --- The record ---------------------------------------------------------------

// Selects a pair of per-module index arrays.
enum class TStructureType : std::uint8_t {
  stNone = 0,
  stCase = 1,
  stFor = 2,
  stIf = 3,
  stRepeat = 4,
  stTry = 5,
  stWhile = 6,
  st_g_Exit = 7,
};

using TIntegerArray = std::vector<std::int32_t>;

// The location lookups of one structure list, computed along with its
// per-module index arrays. For each module's index range it keeps the
// module's lines as stretches, each with the structure that a scan of the
// range from its end takes first for a line of the stretch (the one opened
// last whose bounds hold the line); and, when the range holds nothing but
// the module's own structures in the order of their start lines, those
// start lines.
class TStructureLocIndex {
 public:
  // Start and Stop are the list's per-module index arrays.
  void Build(const IQuorList& List, const TIntegerArray& Start, const TIntegerArray& Stop);
  // The list index of the structure opened last in the index range of
  // Loc's module whose bounds hold Loc; -1 for none.
  std::int32_t InnermostAt(const TLoc& Loc) const;
  // When the index range of Module is in start order: true, with the list
  // indexes First (inclusive) to Last (exclusive) of the range's structures
  // that start within From and To (as LocWithin tests it), in list order.
  // False when the range has to be scanned.
  bool StartingWithin(TModIndex Module, const TLoc& From, const TLoc& To, std::int32_t& First,
                      std::int32_t& Last) const;
  // The list indexes First (inclusive) to Last (exclusive) outside of which
  // no structure in the index range of Loc's module holds Loc (as
  // LocInStructure tests it); First == Last when none does.
  void HoldersRange(const TLoc& Loc, std::int32_t& First, std::int32_t& Last) const;
  // The length of the list the index was built for.
  std::int32_t NumEntries() const { return static_cast<std::int32_t>(FStartLines.size()); }

 private:
  struct TModuleEntry {
    // The module's stretches in FStretchLines / FStretchHolders.
    std::int32_t FirstStretch = 0;
    std::int32_t NumStretches = 0;
    // The index range (Last exclusive) and whether it is in start order.
    std::int32_t First = 0;
    std::int32_t Last = 0;
    bool InStartOrder = true;
  };
  std::vector<TModuleEntry> FModules;
  // The first line of each stretch and the list index holding it (-1).
  std::vector<TExpandedLine> FStretchLines;
  std::vector<std::int32_t> FStretchHolders;
  // The start line of every list entry.
  std::vector<TExpandedLine> FStartLines;
  // For every list entry, the highest stop line of the structures holding
  // lines from the start of its module's range up to it.
  std::vector<TExpandedLine> FStopMax;
};

// The location lookups of the six structure lists.
struct TStructureLocIndexes {
  TStructureLocIndex Case, For, If, Repeat, Try, While;
  // Nil for stNone and st_g_Exit.
  const TStructureLocIndex* Of(TStructureType Kind) const;
};

struct TCodeStructures {
  // The parser fills the next lists from the statement code of reported
  // modules. Where an instance of a class with abstract methods left open
  // is created (TFoo.Create), and the class (parallel).
  ILocList AbsClassCreatedLoc;
  IQuorList AbsClassCreatedObj;
  // Unqualified references to a unit-level name that more than one used
  // unit declares in its interface: where, the element the reference
  // resolved to, and the units that declare the name, in uses order with
  // ", " between them (parallel).
  ILocList AmbiguousUnitRefLoc;
  IQuorList AmbiguousUnitRefObj;
  IAutoStringList AmbiguousUnitRefUnits;
  ILocList AmbiguousWithLoc;
  IQuorList AmbiguousWithObj;
  ILocList AnomalyInterfacedForward;
  ILocList AnomalyMissingParams;
  IBadCaseElements BadCaseElements;
  // Constructors called through an existing object (V.Create), which run
  // again on it instead of making a new one.
  ILocList BadObjCreate;
  // Appended only when the location is not there yet.
  ILocList BoolCompare;
  IStringLocArray ConstLitStrings;
  IStringLocArray CodeLitNumbers;
  IStringLocArray CodeLitStrings;
  ILocList DangerExits;
  ILocList DangerRaises;
  ILocList EmptyBlocks;
  ILocList EmptyExcept;
  ILocList EmptyFinally;
  ILocList EmptyFor;
  ILocList EmptyIf;
  ILocList EmptyOn;
  ILocList EmptyRepeat;
  ILocList EmptyWhile;
  ILocList MultiWithVariables;
  IRaiseList Raises;
  ILocList WithStatements;
  // Structure lists: the record owns their TStructure objects.
  IQuorList CaseStructures;
  std::shared_ptr<TIntegerArray> CaseStartIndex, CaseStopIndex;
  IQuorList ForStructures;
  std::shared_ptr<TIntegerArray> ForStartIndex, ForStopIndex;
  std::shared_ptr<TIntegerArray> g_Exit_StartIndex, g_Exit_StopIndex;
  IQuorList IfStructures;
  std::shared_ptr<TIntegerArray> IfStartIndex, IfStopIndex;
  IQuorList RepeatStructures;
  std::shared_ptr<TIntegerArray> RepeatStartIndex, RepeatStopIndex;
  IStringLocArray ResourceStringLocs;
  IQuorList TryStructures;
  std::shared_ptr<TIntegerArray> TryStartIndex, TryStopIndex;
  IQuorList WhileStructures;
  std::shared_ptr<TIntegerArray> WhileStartIndex, WhileStopIndex;
  // The location lookups of the structure lists, computed with the index
  // arrays.
  std::shared_ptr<TStructureLocIndexes> LocIndexes;

  // Creates every list and store (the index arrays empty).
  void Initialize();
  // Computes the per-module index arrays of the six structure lists and of
  // the references of the predefined Exit routine, and the lists' location
  // lookups.
  void LoadStructIndex();
  // The list of structures of Kind; an empty list for a kind not listed.
  const IQuorList& ListOf(TStructureType Kind) const;
  // The location lookups of the list of Kind; nil when they do not exist.
  const TStructureLocIndex* LocIndexOf(TStructureType Kind) const {
    return LocIndexes != nullptr ? LocIndexes->Of(Kind) : nullptr;
  }
  // See TStructureLocIndex::StartingWithin; false also when the lookups do
  // not exist.
  bool StructuresStartingWithin(TStructureType Kind, TModIndex Module, const TLoc& From,
                                const TLoc& To, std::int32_t& First, std::int32_t& Last) const;
  // The index range of one module's structures of one kind; false (the
  // outputs unchanged) for a module beyond the arrays or without entries.
  bool GetStartStopIndex(TModIndex ModuleIndex, TStructureType StructureType,
                         std::int32_t& StartIndex, std::int32_t& StopIndex) const;
  // Frees every structure object of the six lists and releases every list,
  // leaving every field empty.
  void Finalize();
  // The record has been initialised (its lists exist).
  bool Initialized() const { return EmptyBlocks != nullptr; }
};

// Appends a structure to its kind's list (if, case, for, while, repeat or
// try); the list then owns it. Other structures are not listed.
void AddStructureToList(TCodeStructures& Structures, TStructure* S);

// --- Lookups over the structure lists -----------------------------------------
// Each scans only the index range of one module (LoadStructIndex must have
// run) and answers false or nil for a module without structures of a kind.

// The last-opened structure of Kind whose bounds hold Loc (the innermost).
TStructure* FindInnermostStructureAt(const TLoc& Loc, TStructureType Kind,
                                     const TCodeStructures& Structures);
// Of two structures the one that starts on a later line (S1 on equal
// lines); the other one when one is nil.
TStructure* LaterStartingStructure(TStructure* S1, TStructure* S2);
TStructure* FindInnermostIfAt(const TLoc& Loc, const TCodeStructures& Structures);
// The innermost for, repeat or while structure holding Loc.
TStructure* FindInnermostLoopAt(const TLoc& Loc, const TCodeStructures& Structures);
// The innermost structure of any kind holding Loc.
TStructure* FindInnermostAnyStructureAt(const TLoc& Loc, const TCodeStructures& Structures);
// S starts within CodeBegins and CodeEnds; StartsAfter tells whether it
// starts on a line after CodeEnds in CodeEnds' module.
bool StructureStartsInCode(const TLoc& CodeBegins, const TLoc& CodeEnds, const TStructure* S,
                           bool& StartsAfter);
// Some if structure of Loc's module at level 0 holds Loc in its main block.
bool LocInTopLevelIfMainBlock(const TLoc& Loc, const TCodeStructures& Structures);
// Some if structure of Loc's module at level 0 does not hold Loc in its
// main block.
bool SomeTopLevelIfMainLacksLoc(const TLoc& Loc, const TCodeStructures& Structures);
// Some for, repeat or while structure of Loc's module holds Loc.
bool LocInAnyLoop(const TLoc& Loc, const TCodeStructures& Structures);
// Appends, in list order, every try structure that starts inside Sub's
// code; true when any.
bool CollectTryStructuresOfSub(const TAbsSubprog* Sub, const TCodeStructures& Structures,
                               std::vector<TTryStructure*>& List);
// The innermost if structure holding Loc (by bounds), else the innermost
// case structure; true when one was found.
bool FindInnermostCondStructureAt(const TCodeStructures& Structures, const TLoc& Loc,
                                  TCondStructure*& S);
// Loc2 lies in the innermost if or case structure that holds Loc1; without
// such a structure, true when no if or case structure holds Loc2.
bool LocsInSameCondStructure(const TCodeStructures& Structures, const TLoc& Loc1,
                             const TLoc& Loc2);
// Outer starts strictly before and stops strictly after Inner, in Inner's
// module; false when either is nil.
bool StructureEnclosesStrictly(const TStructure* Outer, const TStructure* Inner);
// Two places of the parser, each the structure it was parsing (nil outside
// any) and whether that structure's else part had begun, lie in branches of
// which at most one runs: the then and the else part of one if, two labels
// of one case or a label and the case's else part, at any depth.
bool InExclusiveBranches(const TStructure* A, bool AInElse, const TStructure* B, bool BInElse);

// Whether an Exit or raise at Loc deserves a finding (see
// IsExitOrRaiseReportable of engine/symbols/ReportHelpers.h), over the run's
// code structures: their try structures and the per-module index of them.
bool IsExitOrRaiseReportable(TLoc Loc, const TCodeStructures& Structures);

}  // namespace korvane
