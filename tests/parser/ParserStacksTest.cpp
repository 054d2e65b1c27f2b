/*
 * Exercises the stacks a parse keeps (minor code kinds, minor declaration kinds, steering types,
 * with entries) and the per-subprogram entry that collects pending locals. Each test pushes a
 * short sequence, applies a pop, removal or clear, and then reads back what is left, mostly bottom
 * first. The rules pinned down are where a push lands, how much a pop takes with it, and what an
 * empty, full or unmatched stack answers. Tests that put symbol elements on a stack use the run
 * fixture, while those holding only enum kinds need no run. The elements are locals of the test
 * body, so they are gone before the fixture takes the run down.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/parser/ParserStacks.h"
#include "parser/ParserContextTestSupport.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/Variables.h"

using namespace korvane;

namespace {

// Stacks holding elements need the run's string table for the names.
class ParserStacks : public ctxtest::RunTest {};

using M = TMinorCodeType;
using D = TMinorDeclType;
using P = TPurpose;

// Copies the stack bottom first, since Peek(0) is the oldest end. The order matches the Expected
// lists, so a row can be read as the stack growing to the right.
std::vector<M> Contents(const TMinorCodeTypeStack& S) {
  std::vector<M> R;
  for (int i = 0; i < S.Count(); ++i) R.push_back(S.Peek(i));
  return R;
}
std::vector<D> Contents(const TMinorDeclTypeStack& S) {
  std::vector<D> R;
  for (int i = 0; i < S.Count(); ++i) R.push_back(S.Peek(i));
  return R;
}

// Renders the kinds as their ordinals, so a failed comparison prints both stacks as readable text
// such as "[4, 7]", and an empty stack as "[]".
std::string Text(const std::vector<M>& V) {
  std::string S = "[";
  for (M T : V) {
    // The opening bracket already makes the size 1, so a separator is added only once an element
    // has been written.
    if (S.size() > 1) S += ", ";
    S += std::to_string(static_cast<int>(T));  // the ordinal
  }
  return S + "]";
}

// One case: the pushes, then one pop operation (or none), and the stack
// expected bottom first.
enum class Op { None, Pop, PopAll };
// Operand matters only for Pop and PopAll; rows with Op::None pass mtUnknown as a filler.
struct CodeCase {
  const char* Name;
  std::vector<M> Pushes;
  Op Operation;
  M Operand;
  std::vector<M> Expected;
};

// Each row replays its pushes through the real push rules, so Expected can differ from Pushes even
// when nothing is popped. With IfCondition, Raise, As, InInherited the last push replaces As,
// leaving IfCondition, Raise, InInherited; popping IfCondition then removes just that entry and
// gives Raise, InInherited. Without the inherited call on top, a pop would have discarded
// everything above its match.
TEST(MinorCodeTypeStack, PushAndPopRules) {
  const std::vector<CodeCase> Cases = {
      {"finally goes to the bottom", {M::mtIfCondition, M::mtInFinally}, Op::None, M::mtUnknown,
       {M::mtInFinally, M::mtIfCondition}},
      {"a pop above a finally keeps it",
       {M::mtIfCondition, M::mtInFinally},
       Op::Pop,
       M::mtIfCondition,
       {M::mtInFinally}},
      {"except goes to the bottom too",
       {M::mtAs, M::mtInBrackets, M::mtInExcept},
       Op::None,
       M::mtUnknown,
       {M::mtInExcept, M::mtAs, M::mtInBrackets}},
      {"pop takes only the topmost of its kind",
       {M::mtAs, M::mtInBrackets, M::mtAs},
       Op::Pop,
       M::mtAs,
       {M::mtAs, M::mtInBrackets}},
      {"pop discards what was opened after it",
       {M::mtAs, M::mtInBrackets, M::mtAs},
       Op::Pop,
       M::mtInBrackets,
       {M::mtAs}},
      {"pop all empties through every occurrence",
       {M::mtAs, M::mtInBrackets, M::mtAs},
       Op::PopAll,
       M::mtAs,
       {}},
      {"pop all keeps what lies below the lowest occurrence",
       {M::mtRaise, M::mtAs, M::mtInBrackets, M::mtAs},
       Op::PopAll,
       M::mtAs,
       {M::mtRaise}},
      {"brackets after @ mark the @ as before brackets",
       {M::mtAfterAt, M::mtInBrackets},
       Op::None,
       M::mtUnknown,
       {M::mtAfterAtBeforeBrackets, M::mtInBrackets}},
      {"brackets elsewhere are only pushed",
       {M::mtAs, M::mtInBrackets},
       Op::None,
       M::mtUnknown,
       {M::mtAs, M::mtInBrackets}},
      {"inherited replaces the top", {M::mtIfCondition, M::mtInInherited}, Op::None, M::mtUnknown,
       {M::mtInInherited}},
      {"inherited on an empty stack is pushed", {M::mtInInherited}, Op::None, M::mtUnknown,
       {M::mtInInherited}},
      {"an if condition below an inherited call is taken out from under it",
       {M::mtIfCondition, M::mtAs, M::mtInInherited},
       Op::Pop,
       M::mtIfCondition,
       {M::mtInInherited}},
      {"an if condition below an inherited call: the entries above move down",
       {M::mtIfCondition, M::mtRaise, M::mtAs, M::mtInInherited},
       Op::Pop,
       M::mtIfCondition,
       {M::mtRaise, M::mtInInherited}},
      {"popping an absent kind changes nothing",
       {M::mtAs, M::mtInBrackets},
       Op::Pop,
       M::mtWhileCondition,
       {M::mtAs, M::mtInBrackets}},
      {"pop all of an absent kind changes nothing",
       {M::mtAs},
       Op::PopAll,
       M::mtRaise,
       {M::mtAs}},
  };
  for (const CodeCase& C : Cases) {
    // A new stack per row keeps one case from leaking into the next.
    TMinorCodeTypeStack S;
    for (M T : C.Pushes) S.PushMinorCodeType(T);
    if (C.Operation == Op::Pop) S.PopMinorCodeType(C.Operand);
    if (C.Operation == Op::PopAll) S.PopAllMinorCodeType(C.Operand);
    // The row's name is attached because a failure inside the loop would otherwise not tell which
    // case broke.
    EXPECT_EQ(Text(Contents(S)), Text(C.Expected)) << C.Name;
  }
}

// Top and Peek on an empty stack answer mtUnknown rather than failing, so callers may ask without
// checking Count first.
TEST(MinorCodeTypeStack, ExistsClearAndTop) {
  TMinorCodeTypeStack S;
  EXPECT_EQ(S.Top(), M::mtUnknown);
  S.PushMinorCodeType(M::mtWithHeader);
  S.PushMinorCodeType(M::mtAs);
  EXPECT_TRUE(S.Exists(M::mtWithHeader));
  EXPECT_FALSE(S.Exists(M::mtWithBlock));
  EXPECT_EQ(S.Top(), M::mtAs);
  S.Clear();
  EXPECT_EQ(S.Count(), 0);
  EXPECT_FALSE(S.Exists(M::mtAs));
  EXPECT_EQ(S.Peek(0), M::mtUnknown);
}

// A parse never nests 256 kinds deep; beyond that room pushes are refused
// instead of raising or writing past the stack.
TEST(MinorCodeTypeStack, AFullStackRefusesPushesQuietly) {
  TMinorCodeTypeStack S;
  // 300 pushes overrun the room of 256 by 44, and the surplus must vanish without disturbing the
  // count.
  for (int i = 0; i < 300; ++i) S.PushMinorCodeType(M::mtInBrackets);
  EXPECT_EQ(S.Count(), 256);
  S.PushMinorCodeType(M::mtInFinally);  // bottom insert refused too
  EXPECT_EQ(S.Count(), 256);
  EXPECT_EQ(S.Peek(0), M::mtInBrackets);
  S.PushMinorCodeType(M::mtInInherited);  // replaces the top, needs no room
  EXPECT_EQ(S.Top(), M::mtInInherited);
  // The stack is now 255 brackets with the inherited kind on top. Popping through the lowest
  // bracket, at index 0, takes everything above it too, so the inherited entry goes as well and
  // the stack ends empty.
  S.PopAllMinorCodeType(M::mtInBrackets);
  EXPECT_EQ(S.Count(), 0);
}

// Repeats are treated by kind: a constant or class member declaration already on top is not pushed
// again, while a type declaration is, so nested types each get an entry. Pop cuts the stack down
// to below its match, whereas Remove takes out one entry and leaves those above it.
TEST(MinorDeclTypeStack, PushPopAndRemove) {
  TMinorDeclTypeStack S;
  S.PushMinorDeclType(D::dtConstDeclaration);
  S.PushMinorDeclType(D::dtConstDeclaration);
  EXPECT_EQ(S.Count(), 1) << "a constant declaration is not pushed twice in a row";
  S.PushMinorDeclType(D::dtClassMemberDeclaration);
  S.PushMinorDeclType(D::dtClassMemberDeclaration);
  EXPECT_EQ(S.Count(), 2);
  S.PushMinorDeclType(D::dtConstDeclaration);
  EXPECT_EQ(S.Count(), 3) << "only a repeat on top is skipped";
  S.Clear();

  S.PushMinorDeclType(D::dtTypeDeclaration);
  S.PushMinorDeclType(D::dtTypeDeclaration);
  EXPECT_EQ(S.Count(), 2);
  S.Clear();

  S.PushMinorDeclType(D::dtPropDeclaration);
  S.PushMinorDeclType(D::dtPropRead);
  S.PushMinorDeclType(D::dtTypeSpecification);
  // dtPropRead lies in the middle; the type specification above it survives and moves down one
  // place.
  S.RemoveMinorDeclType(D::dtPropRead);
  EXPECT_EQ(Contents(S), (std::vector<D>{D::dtPropDeclaration, D::dtTypeSpecification}));
  // Removing a kind that is not on the stack leaves it as it was.
  S.RemoveMinorDeclType(D::dtPropWrite);
  EXPECT_EQ(S.Count(), 2);

  S.PushMinorDeclType(D::dtParameterBlock);
  // The stack is property declaration, type specification, parameter block; popping the middle
  // kind also drops the parameter block opened after it.
  S.PopMinorDeclType(D::dtTypeSpecification);
  EXPECT_EQ(Contents(S), (std::vector<D>{D::dtPropDeclaration}))
      << "a pop discards the kinds opened after it";
  S.PopMinorDeclType(D::dtResourceString);
  EXPECT_EQ(S.Count(), 1);
  EXPECT_TRUE(S.Exists(D::dtPropDeclaration));
  EXPECT_EQ(S.Top(), D::dtPropDeclaration);
}

TEST_F(ParserStacks, SteerClearKeepsTheWithBlockAndPopToWithTakesIt) {
  TPascalType A("A", TLoc{5, 1}, TElementFlags::efInterfaced_Scope);
  TPascalType B("B", TLoc{5, 2}, TElementFlags::efInterfaced_Scope);
  TPascalType C("C", TLoc{5, 3}, TElementFlags::efInterfaced_Scope);
  // Puts the with-block item at the bottom with two ordinary items above it, so each clearing
  // operation starts from the same three entries.
  auto Fill = [&](TSteerTypeStack& S) {
    S.Push({&A, P::puWithBlock});
    S.Push({&B, P::puNone});
    S.Push({&C, P::puFuncCalled});
  };

  TSteerTypeStack S;
  Fill(S);
  // Clear(true) stops at the with-block item and keeps it: of A, B, C only A remains.
  S.Clear(true);
  ASSERT_EQ(S.Count(), 1);
  EXPECT_EQ(S.PeekType(), &A);
  EXPECT_EQ(S.PeekPurpose(), P::puWithBlock);

  TSteerTypeStack S2;
  Fill(S2);
  // PopToWith removes the with-block item itself along with B and C, which is the difference from
  // Clear(true).
  S2.PopToWith();
  EXPECT_FALSE(S2.AnyItems());

  TSteerTypeStack S3;
  Fill(S3);
  S3.Clear(false);
  EXPECT_FALSE(S3.AnyItems());

  // Without a with-block item Clear(true) empties the stack.
  TSteerTypeStack S4;
  S4.Push({&B, P::puNone});
  S4.Push({&C, P::puAfterAs});
  S4.Clear(true);
  EXPECT_FALSE(S4.AnyItems());

  // Poke replaces the top; Pop answers the popped item.
  TSteerTypeStack S5;
  S5.Push({&A, P::puNone});
  S5.Push({&B, P::puNone});
  S5.Poke({&C, P::puTypecasted});
  EXPECT_EQ(S5.Count(), 2);
  const TSteerTypeItem Top = S5.Pop();
  EXPECT_EQ(Top.Typ, &C);
  EXPECT_EQ(Top.Purpose, P::puTypecasted);
  EXPECT_EQ(S5.Peek().Typ, &A);
}

// Peeks on an empty stack or past its end give an item with a null type and puNone, and the
// clearing operations find nothing to do.
TEST(SteerTypeStack, AnEmptyStackAnswersAnEmptyItem) {
  TSteerTypeStack S;
  EXPECT_EQ(S.Peek().Typ, nullptr);
  EXPECT_EQ(S.PeekPurpose(), P::puNone);
  EXPECT_EQ(S.PeekAt(3).Typ, nullptr);
  S.PopToWith();
  S.Clear(true);
  EXPECT_FALSE(S.AnyItems());
}

// An entry is identified by two numbers, the with statement's ID and its position number. Exists
// turns that pair into an index from the bottom, or -1 when there is no such entry, and PopByID
// takes all entries sharing the ID.
TEST_F(ParserStacks, WithEntriesOfOneWithStatementArePoppedTogether) {
  TPascalVariable V1("V1", TLoc{5, 1}, TElementFlags::efLocal_Scope);
  TPascalVariable V2("V2", TLoc{5, 2}, TElementFlags::efLocal_Scope);
  TPascalVariable V3("V3", TLoc{5, 3}, TElementFlags::efLocal_Scope);
  TPascalType T1("T1", TLoc{5, 4}, TElementFlags::efInterfaced_Scope);
  TWithStack S;
  EXPECT_EQ(S.Count(), 0);
  S.Push(&V1, &T1, 1, 0, true, TLoc{5, 10});
  S.Push(&V2, nullptr, 2, 1, false, TLoc{5, 11});
  S.Push(&V3, nullptr, 2, 2, false, TLoc{5, 12});

  EXPECT_EQ(S.Exists(2, 1), 1);
  EXPECT_EQ(S.Exists(2, 2), 2);
  EXPECT_EQ(S.Exists(3, 0), -1);
  EXPECT_TRUE(S.HasItem(&V3));

  // Bottom-counted peeks and the top-counted location.
  EXPECT_EQ(S.PeekItem(0), &V1);
  EXPECT_EQ(S.PeekType(0), &T1);
  EXPECT_TRUE(S.PeekTypecasted(0));
  EXPECT_FALSE(S.PeekTypecasted(2));
  EXPECT_EQ(S.PeekLocation(0), (TLoc{5, 12}));
  EXPECT_EQ(S.PeekLocation(2), (TLoc{5, 10}));
  EXPECT_EQ(S.PeekLocation(3), UndefinedLoc);
  EXPECT_EQ(S.PeekLocation(-1), UndefinedLoc);
  EXPECT_EQ(S.PeekItem(7), nullptr);

  S.PokeItem(1, &V3, &T1, true);
  EXPECT_EQ(S.PeekItem(1), &V3);
  EXPECT_TRUE(S.PeekTypecasted(1));
  EXPECT_EQ(S.Exists(2, 1), 1) << "numbers and location stay";
  EXPECT_EQ(S.PeekLocation(1), (TLoc{5, 11}));

  // Both entries with ID 2 go at once. The poke had put V3 in each of them, so HasItem no longer
  // finds it afterwards.
  S.PopByID(2);
  ASSERT_EQ(S.Count(), 1);
  EXPECT_EQ(S.PeekItem(0), &V1);
  EXPECT_EQ(S.PeekLocation(0), (TLoc{5, 10}));
  EXPECT_FALSE(S.HasItem(&V3));
  S.PopByID(9);
  EXPECT_EQ(S.Count(), 1);
}

// The search for a class object passes over the record variable and the class type, and answers
// null until a variable of class kind is pushed.
TEST_F(ParserStacks, WithFirstClassObjAndRoom) {
  TPascalVariable Rec("R", TLoc{5, 1}, TElementFlags::efLocal_Scope);
  Rec.SetPasTypeKind(TPascalKindOfType::ktRecord);
  TPascalVariable Obj("O", TLoc{5, 2}, TElementFlags::efLocal_Scope);
  Obj.SetPasTypeKind(TPascalKindOfType::ktClass);
  TPascalType Cls("TC", TLoc{5, 3}, TElementFlags::efInterfaced_Scope);
  Cls.SetPasTypeKind(TPascalKindOfType::ktClass);

  TWithStack S;
  EXPECT_EQ(S.GetFirstClassObj(), nullptr);
  S.Push(&Rec, nullptr, 1, 0, false, TLoc{5, 5});
  S.Push(&Cls, nullptr, 1, 1, false, TLoc{5, 5});
  EXPECT_EQ(S.GetFirstClassObj(), nullptr) << "a class type is no class variable";
  S.Push(&Obj, nullptr, 1, 2, false, TLoc{5, 5});
  EXPECT_EQ(S.GetFirstClassObj(), &Obj);

  TWithStack Full;
  for (int i = 0; i < 300; ++i) Full.Push(&Rec, nullptr, i, 0, false, TLoc{5, i});
  EXPECT_EQ(Full.Count(), TWithStack::Capacity);
  EXPECT_EQ(Full.PeekLocation(0), (TLoc{5, 256}));
  // A push beyond the room is dropped: the first pushes stay.
  EXPECT_EQ(Full.Exists(TWithStack::Capacity - 1, 0), TWithStack::Capacity - 1);
  // The push with this ID was the first one refused, so it must not be found.
  EXPECT_EQ(Full.Exists(TWithStack::Capacity, 0), -1);
}

// The entry starts with an empty but non-null list of pending locals, so locals can be added
// without setting anything up.
TEST_F(ParserStacks, SubProgPendingLocalsAreCountedWithoutWrapping) {
  TPascalProcedure Sub("P", TLoc{5, 1}, TElementFlags::efModuleGlobal_Scope);
  TCurrentSubProg Entry(&Sub);
  EXPECT_EQ(Entry.Sub(), &Sub);
  EXPECT_EQ(Entry.NumLocalsAdded(), 0);
  ASSERT_NE(Entry.PendingLocals(), nullptr);
  EXPECT_EQ(Entry.PendingLocals()->Count(), 0);

  TPascalVariable V("V", TLoc{5, 2}, TElementFlags::efLocal_Scope);
  // Generated code may declare more locals than a 16-bit count holds; the
  // count must still match the pushes the symbol table pops at the end.
  for (int i = 0; i < 40000; ++i) Entry.AddPendingLocalSymbol(&V);
  // 40000 lies above 32767, the limit of a signed 16-bit count. The same variable is added every
  // time, so this also shows that repeats are counted and not merged.
  EXPECT_EQ(Entry.NumLocalsAdded(), 40000);
  EXPECT_EQ(Entry.PendingLocals()->Count(), 40000);

  TPascalProcedure Other("Q", TLoc{5, 3}, TElementFlags::efModuleGlobal_Scope);
  Entry.SetSub(&Other);
  EXPECT_EQ(Entry.Sub(), &Other);
}

}  // namespace
