#pragma once
// The nested state of a parse, in five small classes:
//
// - TWithStack: the objects opened by with statements, so that the symbol
//   lookup can search their members (owned by the code parser);
// - TMinorCodeTypeStack and TMinorDeclTypeStack: the fine-grained kinds of
//   code and declaration being parsed (an if condition, a for header,
//   brackets, a property's read specifier ...);
// - TSteerTypeStack: the types that steer the lookup of the next identifier
//   (after a ".", an "as", an index);
// - TCurrentSubProg: one entry of the parser context's stack of
//   subprograms being parsed, with the local symbols waiting to be entered
//   into the symbol table.
//
// The parser context owns the two minor stacks, the steering stack and the
// subprogram stack. None of these classes raises: the fixed stacks refuse a
// push beyond their room (257 with entries, 256 minor kinds), which real
// source never reaches, and keep every access inside their arrays.
//
// Every minor kind pushed is popped when its construct ends; the context
// counts the kinds still on the stacks when it empties them
// (TParserContext::ModesLeft), and a parse that ends without an error
// asserts in debug builds that none was left. Who pushes and who pops:
//
//   kind                     pushed by                  popped by
//   mtAfterAt                "@" in ParseExpression     the end of its operand
//                                                       (EndAddressOperand), or
//                                                       ")" "]" "," and the words
//                                                       that end an expression
//   mtAfterAtBeforeBrackets  "[" on a top mtAfterAt     the end of the operand
//                            (PushMinorCodeType)        (EndAddressOperand)
//   mtAs                     the word as                the element after it is
//                                                       resolved; NewStatement
//   mtDec, mtInc,            ParseCall, for Dec, Inc    ParseCall, after the
//   mtInSafeRef              and the safe intrinsics    arguments
//   mtInitialization,        ParseBeginBlock,           the same routines, after
//   mtFinalization           ParseInitializationBlock,  the section's statements
//                            ParseFinalizationBlock
//   mtForInit1               the word for               to, downto, in or do
//   mtForInit2               to, downto or in           do
//   mtForInlineVar           ParseForStatement (and     ParseForStatement; do
//                            ":=" while it is there)
//   mtGenericsDefinition     ParseGenericParams         ParseGenericParams
//   mtIfCondition            the word if                then (EndCondition)
//   mtInAnonymous            ParseAnonymousMethod       ParseAnonymousMethod
//   mtInBrackets             "["                        "]"
//   mtInExcept, mtInFinally  ParseTryStatement (at the  ParseTryStatement
//                            bottom)                    (RemoveMinorCodeType)
//   mtInExpression           nobody                     NewStatement
//   mtInFreeAndNil           ResolveDesignatorSymbol    ")" of the call;
//                                                       NewStatement
//   mtInGenericsUse          ParseGenericArgs           ParseGenericArgs;
//                                                       NewStatement
//   mtInInherited            the word inherited         the call's "(" or ";",
//                                                       a reserved word,
//                                                       ParseSubprogram
//   mtInlineConst,           ParseInlineDeclaration,    ParseInlineDeclaration;
//   mtInlineVar              ParseConstDeclaration,     NewStatement
//                            ":=" while it is there
//   mtInMethod               ParseSubprogramBody        ParseSubprogramBody
//   mtInOn                   ParseOnHandler             ParseOnHandler
//   mtInUnitRef              DetectUnitQualifier        the element after it is
//                                                       resolved
//   mtRaise                  the word raise (kept by    ";", or EndStatement for
//                            NewStatement)              a raise the block ends
//   mtRepeatCondition        the word until             ";" (EndCondition)
//   mtWhileCondition         the word while             do (EndCondition)
//   mtWithHeader,            ParseWithStatement         ParseWithStatement
//   mtWithBlock
//
//   dtAncestorList           ParseAncestorList          ParseAncestorList
//   dtClassMemberDeclaration the class and record       the member's element
//                            bodies, per member         (ConsumeClassMember),
//                                                       ParseProperty
//   dtConstDeclaration,      ParseConstSection,         ParseConstSection; a
//   dtResourceString         ParseConstDeclaration,     resource string's
//                            resourcestring             constant (MakeConst),
//                                                       ";"
//   dtForLoopHeader          ParseForStatement          ParseForStatement
//   dtParameterBlock         ParseParameterList         ParseParameterList
//   dtPropDeclaration,       ParseProperty              ParseProperty
//   dtPropRead, dtPropWrite,
//   dtPropStored,
//   dtPropImplements
//   dtThreadVarDeclaration   the word threadvar         ParseVarSection and the
//                                                       section dispatchers
//   dtTypedConstDeclaration  ParseConstDeclaration      ParseConstDeclaration
//   dtTypeDeclaration        ParseTypeSection           ParseTypeSection
//   dtTypeSpecification      ParseTypeSpec,             the same routines
//                            ParseResultType
//
// The search for the uses clause reads words whose constructs it does not
// parse; it drops what their token rules pushed (DropSkimmedModes).
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/QuorList.h"
#include "engine/core/SrcLoc.h"
#include "engine/core/Stacks.h"

namespace korvane {

class TAbsBaseElement;
class TAbsTypedElement;
class TAbsSubprog;
class TPascalType;
class TSymbolFinder;

// --- With stack ------------------------------------------------------------

class TWithStack {
 public:
  static constexpr std::int32_t Capacity = 257;

  TWithStack() = default;
  TWithStack(const TWithStack&) = delete;
  TWithStack& operator=(const TWithStack&) = delete;

  // Stores all six at index Count and raises Count by one; a push onto a
  // full stack is refused. Loc is where the with header names the item.
  void Push(TAbsBaseElement* AnItem, TAbsTypedElement* AType, std::int32_t AnID,
            std::int32_t AMultiID, bool ATypecasted, TLoc Loc);
  // Overwrites item, type and typecast flag at Idx (ID, multi-ID and
  // location stay); nothing for an index outside the used entries.
  void PokeItem(std::int32_t Idx, TAbsBaseElement* AnItem, TAbsTypedElement* AType,
                bool ATypecasted);
  // The index of the first entry from the bottom with both numbers equal;
  // -1 when none.
  std::int32_t Exists(std::int32_t ID, std::int32_t MultiID) const;
  // Removes as many entries from the top as there are entries whose ID is
  // AnID (the entries of one with statement lie together on top when it
  // ends).
  void PopByID(std::int32_t AnID);
  // Item, type and typecast flag of the entry Index counted from the bottom
  // (0 = the outermost with); nil / false outside the used entries.
  TAbsBaseElement* PeekItem(std::int32_t Index) const;
  TAbsTypedElement* PeekType(std::int32_t Index) const;
  bool PeekTypecasted(std::int32_t Index) const;
  // The location of the entry Index counted from the top (0 = the
  // innermost with); the undefined location outside the used entries.
  TLoc PeekLocation(std::int32_t Index) const;
  // Some entry's item is Item.
  bool HasItem(const TAbsBaseElement* Item) const;
  // The first item from the bottom that is a variable of class or object
  // type; nil when none.
  TAbsBaseElement* GetFirstClassObj() const;
  std::int32_t Count() const { return FCount; }

 private:
  bool Valid(std::int32_t Index) const { return Index >= 0 && Index < FCount; }

  std::array<TAbsBaseElement*, Capacity> FItems{};
  std::array<TAbsTypedElement*, Capacity> FTypes{};
  std::array<std::int32_t, Capacity> FIDs{};
  std::array<std::int32_t, Capacity> FMultiIDs{};
  std::array<bool, Capacity> FTypecasted{};
  std::array<TLoc, Capacity> FLocations{};
  std::int32_t FCount = 0;
};

// --- Minor code kinds --------------------------------------------------------

enum class TMinorCodeType : std::uint8_t {
  mtUnknown = 0,
  mtAfterAt,
  mtAfterAtBeforeBrackets,
  mtAs,
  mtDec,
  mtFinalization,
  mtForInit1,
  mtForInit2,
  mtForInlineVar,
  mtGenericsDefinition,
  mtIfCondition,
  mtInAnonymous,
  mtInBrackets,
  mtInc,
  mtInExcept,
  mtInExpression,
  mtInFinally,
  mtInFreeAndNil,
  mtInGenericsUse,
  mtInInherited,
  mtInitialization,
  mtInlineConst,
  mtInlineVar,
  mtInMethod,
  mtInOn,
  mtInSafeRef,
  mtInUnitRef,
  mtRaise,
  mtRepeatCondition,
  mtWhileCondition,
  mtWithHeader,
  mtWithBlock,  // 31
};
inline constexpr int MinorCodeTypeCount = 32;

class TMinorCodeTypeStack {
 public:
  TMinorCodeTypeStack() = default;
  TMinorCodeTypeStack(const TMinorCodeTypeStack&) = delete;
  TMinorCodeTypeStack& operator=(const TMinorCodeTypeStack&) = delete;

  // Zeroes the used slots; count 0.
  void Clear();
  // Typ is anywhere on the stack.
  bool Exists(TMinorCodeType Typ) const;
  // mtInInherited on a non-empty stack replaces the top entry;
  // mtInExcept and mtInFinally go to the bottom (so that a later pop of
  // another kind never discards them); mtInBrackets on a top mtAfterAt first
  // turns that top into mtAfterAtBeforeBrackets; anything else goes on top.
  // Refused when the stack is full.
  void PushMinorCodeType(TMinorCodeType Typ);
  // Nothing when Typ is absent. mtIfCondition while mtInInherited is on the
  // stack: the topmost mtIfCondition is removed from where it lies (the
  // inherited call keeps its entry). Otherwise entries are popped from the
  // top until Typ is on top, and Typ is popped too.
  void PopMinorCodeType(TMinorCodeType Typ);
  // While Typ is anywhere on the stack: pop down to it and pop it.
  void PopAllMinorCodeType(TMinorCodeType Typ);
  // Removes the topmost occurrence of Typ from where it lies, moving the
  // entries above it down by one; nothing when absent. (Ends an except or
  // finally part, whose kind lies at the bottom, without losing the kinds
  // above it.)
  void RemoveMinorCodeType(TMinorCodeType Typ);

  std::int32_t Count() const { return FStack.GetCount(); }
  // The entry at Index (0 = bottom); mtUnknown outside the used entries.
  TMinorCodeType Peek(std::int32_t Index) const;
  // The top entry; mtUnknown for an empty stack.
  TMinorCodeType Top() const;

 private:
  TFixedPointerStack FStack;
};

// --- Minor declaration kinds ---------------------------------------------------

enum class TMinorDeclType : std::uint8_t {
  dtUnknown = 0,
  dtAncestorList,
  dtClassMemberDeclaration,
  dtConstDeclaration,
  dtForLoopHeader,
  dtParameterBlock,
  dtPropImplements,
  dtPropDeclaration,
  dtPropRead,
  dtPropStored,
  dtPropWrite,
  dtResourceString,
  dtThreadVarDeclaration,
  dtTypedConstDeclaration,
  dtTypeDeclaration,
  dtTypeSpecification,  // 15
};
inline constexpr int MinorDeclTypeCount = 16;

class TMinorDeclTypeStack {
 public:
  TMinorDeclTypeStack() = default;
  TMinorDeclTypeStack(const TMinorDeclTypeStack&) = delete;
  TMinorDeclTypeStack& operator=(const TMinorDeclTypeStack&) = delete;

  void Clear();
  bool Exists(TMinorDeclType Typ) const;
  // Pushes, except that dtClassMemberDeclaration and dtConstDeclaration are
  // not pushed again when the same value is already on top. Refused when
  // the stack is full.
  void PushMinorDeclType(TMinorDeclType Typ);
  // When Typ is anywhere on the stack: pops down to it and pops it; nothing
  // when absent.
  void PopMinorDeclType(TMinorDeclType Typ);
  // Removes the topmost occurrence of Typ from where it lies, moving the
  // entries above it down by one; nothing when absent.
  void RemoveMinorDeclType(TMinorDeclType Typ);
  std::int32_t Count() const { return FStack.GetCount(); }
  TMinorDeclType Peek(std::int32_t Index) const;
  TMinorDeclType Top() const;

 private:
  TFixedPointerStack FStack;
};

// --- Steering types ------------------------------------------------------------

enum class TPurpose : std::uint8_t {
  puNone = 0,
  puNil,
  puAfterAs,
  puAfterElement,
  puBeforeElement,
  puFuncCalled,
  puTypecasted,
  puWithBlock,
};

struct TSteerTypeItem {
  TPascalType* Typ = nullptr;
  TPurpose Purpose = TPurpose::puNone;
};

class TSteerTypeStack {
 public:
  TSteerTypeStack() = default;
  TSteerTypeStack(const TSteerTypeStack&) = delete;
  TSteerTypeStack& operator=(const TSteerTypeStack&) = delete;

  bool AnyItems() const { return !FStack.empty(); }
  std::int32_t Count() const { return static_cast<std::int32_t>(FStack.size()); }
  void Push(const TSteerTypeItem& Item) { FStack.push_back(Item); }
  // Pop, Peek, PeekType and PeekPurpose are meant for a stack with items;
  // on an empty one they answer an empty item (no type, puNone) and change
  // nothing.
  TSteerTypeItem Pop();
  TSteerTypeItem Peek() const;
  TPascalType* PeekType() const { return Peek().Typ; }
  TPurpose PeekPurpose() const { return Peek().Purpose; }
  // The item at Index (0 = bottom); an empty item outside the stack.
  TSteerTypeItem PeekAt(std::int32_t Index) const;
  // Replaces the top (pushes when the stack is empty).
  void Poke(const TSteerTypeItem& Item);
  // With KeepWithBlock: pops until the top item has purpose puWithBlock or
  // the stack is empty (the with-block item and all below stay); without
  // it: empties the stack.
  void Clear(bool KeepWithBlock);
  // Pops until the top has purpose puWithBlock or the stack is empty, then
  // pops that with-block item too when there is one.
  void PopToWith();

 private:
  std::vector<TSteerTypeItem> FStack;
};

// --- Subprograms being parsed --------------------------------------------------

class TCurrentSubProg {
 public:
  // Keeps the subprogram and creates the pending list (capacity 16).
  explicit TCurrentSubProg(TAbsSubprog* AObj);
  TCurrentSubProg(const TCurrentSubProg&) = delete;
  TCurrentSubProg& operator=(const TCurrentSubProg&) = delete;

  TAbsSubprog* Sub() const { return FSub; }
  void SetSub(TAbsSubprog* Value) { FSub = Value; }
  // Local symbols registered for the subprogram, pending or entered; the
  // symbol table pops this many when the subprogram ends. Kept in 32 bits
  // so that it never wraps.
  std::int32_t NumLocalsAdded() const { return FNumLocalsAdded; }
  // Local symbols registered but not yet entered into the symbol table.
  const IQuorList& PendingLocals() const { return FPendingLocals; }

  // Appends Obj to PendingLocals and raises NumLocalsAdded by one.
  void AddPendingLocalSymbol(TAbsBaseElement* Obj);
  // The locals registered after the first Count leave the scope (those of
  // an anonymous method at its end): the symbol finder pops them and they
  // no longer count.
  void EndLocalsAfter(std::int32_t Count, TSymbolFinder* SymbolFinder);
  // Looks up "result" through the symbol finder (no with stack, no forced
  // module); when found, that element's type becomes Typ (the result
  // variable of a function whose result type is known only later).
  void SetTypeForResult(TPascalType* Typ, TSymbolFinder* SymbolFinder);

 private:
  TAbsSubprog* FSub;
  std::int32_t FNumLocalsAdded = 0;
  IQuorList FPendingLocals;
};

}  // namespace korvane
