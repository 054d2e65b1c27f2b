#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "engine/core/LocList.h"
#include "engine/core/RtlErrors.h"
#include "engine/core/Stacks.h"

using namespace korvane;

namespace {

// Items are told apart by identity only; these give them names to print.
char A, B, C, X, Z;
const std::map<const void*, std::string> kNames = {
    {&A, "A"}, {&B, "B"}, {&C, "C"}, {&X, "X"}, {&Z, "Z"}};

std::string Name(const void* P) {
  if (!P) return "nil";
  auto it = kNames.find(P);
  return it != kNames.end() ? it->second : "?";
}

TFixedPointerStack& Fill(TFixedPointerStack& S, std::initializer_list<void*> Items) {
  for (void* P : Items) S.Push(P);
  return S;
}

// Bottom to top.
std::string Show(const TFixedPointerStack& S) {
  std::string r = "[";
  for (int i = 0; i < S.GetCount(); ++i) r += (i ? "," : "") + Name(S.Peek(i));
  return r + "]";
}

std::string Show(TLoc L) {
  return "(" + std::to_string(L.Module) + "," + std::to_string(L.Line) + ")";
}

// The entries, then the slots of the allocation behind them.
std::string Show(const TLocList& L) {
  std::string r = "[";
  for (int i = 0; i < L.GetCount(); ++i) r += (i ? "," : "") + Show(L.GetItem(i));
  r += "] free";
  for (std::size_t i = static_cast<std::size_t>(L.GetCount()); i < L.GetList().size(); ++i)
    r += " " + Show(L.GetList()[i]);
  return r;
}

ILocList Locs(std::initializer_list<TLoc> Items, int InitialSize = 4, int Delta = 4) {
  auto L = NewLocList(InitialSize, Delta);
  for (TLoc Loc : Items) L->AddLocation(Loc);
  return L;
}

template <typename F>
std::string Raised(F&& Body) {
  try {
    Body();
  } catch (const EStackError& E) {
    return std::string("EStackError: ") + E.what();
  } catch (const EListError& E) {
    return std::string("EListError: ") + E.what();
  }
  return "no exception";
}

struct StackCase {
  const char* Name;
  std::function<std::string()> Run;
  std::string Expected;
};

}  // namespace

TEST(Stacks, Cases) {
  const StackCase cases[] = {
      // Bounded stack.
      {"PopElemAndOver(B) on [A,B,C]",
       [] { TFixedPointerStack S; Fill(S, {&A, &B, &C}).PopElemAndOver(&B); return Show(S); },
       "[A]"},
      {"PopElemAndOver(X) with X absent empties the stack",
       [] { TFixedPointerStack S; Fill(S, {&A, &B}).PopElemAndOver(&X); return Show(S); },
       "[]"},
      {"PopElemAndOver stops at the upper of two equal items",
       [] { TFixedPointerStack S; Fill(S, {&A, &B, &A, &C}).PopElemAndOver(&A); return Show(S); },
       "[A,B]"},
      {"Remove(A) on [A,B,A] removes the upper A",
       [] { TFixedPointerStack S; Fill(S, {&A, &B, &A}).Remove(&A); return Show(S); },
       "[A,B]"},
      {"Remove of an absent item changes nothing",
       [] { TFixedPointerStack S; Fill(S, {&A, &B}).Remove(&X); return Show(S); },
       "[A,B]"},
      {"Remove of the only item leaves nothing behind for PeekBottom",
       [] { TFixedPointerStack S; Fill(S, {&A}).Remove(&A);
            return Show(S) + " bottom " + Name(S.PeekBottom()); },
       "[] bottom nil"},
      {"PushBottom(Z) on [A,B] keeps B on top",
       [] { TFixedPointerStack S; Fill(S, {&A, &B}).PushBottom(&Z);
            return Show(S) + " top " + Name(S.PeekTop()); },
       "[Z,A,B] top B"},
      {"PeekTopOrNil and PeekBottom of an empty stack are nil",
       [] { TFixedPointerStack S;
            return Name(S.PeekTopOrNil()) + " " + Name(S.PeekBottom()) + " " +
                   (S.AnyItems() ? "any" : "none"); },
       "nil nil none"},
      {"PopDowntoIndex(1) on [A,B,C]",
       [] { TFixedPointerStack S; Fill(S, {&A, &B, &C}).PopDowntoIndex(1); return Show(S); },
       "[A]"},
      {"PopDowntoIndex(count) changes nothing",
       [] { TFixedPointerStack S; Fill(S, {&A, &B}).PopDowntoIndex(2); return Show(S); },
       "[A,B]"},
      {"Pop returns the top; slots are reused cleanly",
       [] { TFixedPointerStack S; Fill(S, {&A, &B});
            std::string r = Name(S.Pop());
            r += " " + Show(S);
            S.PopElem();
            return r + " " + Show(S) + " bottom " + Name(S.PeekBottom()); },
       "B [A] [] bottom nil"},
      {"Peek, Poke, PokeTop, Exists, IndexOfHighest",
       [] { TFixedPointerStack S; Fill(S, {&A, &B, &A});
            S.Poke(1, &C);
            S.PokeTop(&Z);
            return Show(S) + " " + Name(S.Peek(1)) + " " + std::to_string(S.IndexOfHighest(&A)) +
                   " " + std::to_string(S.IndexOfHighest(&B)) + " " +
                   (S.Exists(&Z) ? "Z" : "-") + (S.Exists(&B) ? "B" : "-"); },
       "[A,C,Z] C 0 -1 Z-"},
      {"Clear empties the stack",
       [] { TFixedPointerStack S; Fill(S, {&A, &B}).Clear();
            return Show(S) + " " + Name(S.PeekBottom()); },
       "[] nil"},
      {"256 items fit; the 257th push raises and leaves the stack as it was",
       [] { TFixedPointerStack S;
            for (int i = 0; i < 256; ++i) S.Push(i == 0 ? &A : &B);
            S.PokeTop(&C);
            std::string r = Raised([&] { S.Push(&X); });
            return r + "; " + std::to_string(S.GetCount()) + " " + Name(S.PeekBottom()) + " " +
                   Name(S.PeekTop()); },
       "EStackError: Stack overflow: more than 256 items; 256 A C"},
      {"PushBottom onto a full stack raises",
       [] { TFixedPointerStack S;
            for (int i = 0; i < 256; ++i) S.Push(&A);
            return Raised([&] { S.PushBottom(&X); }) + "; " + std::to_string(S.GetCount()); },
       "EStackError: Stack overflow: more than 256 items; 256"},
      {"Pop, PopElem and PeekTop of an empty stack raise",
       [] { TFixedPointerStack S;
            return Raised([&] { S.Pop(); }) + "; " + Raised([&] { S.PopElem(); }) + "; " +
                   Raised([&] { S.PeekTop(); }) + "; " + std::to_string(S.GetCount()); },
       "EStackError: Stack is empty; EStackError: Stack is empty; "
       "EStackError: Stack is empty; 0"},

      // Growable stack.
      {"Growable stack takes 1000 items and gives them back last first",
       [] { TPointerStack S;
            char Items[1000];
            for (auto& I : Items) S.Push(&I);
            bool InOrder = S.GetCount() == 1000 && S.Peek(0) == &Items[0];
            for (int i = 999; i >= 0; --i) InOrder = InOrder && S.Pop() == &Items[i];
            return std::string(InOrder ? "lifo" : "wrong") + " " +
                   (S.AnyItems() ? "any" : "none"); },
       "lifo none"},
      {"Growable stack PeekTop, PokeTop, Peek, PopElem",
       [] { TPointerStack S;
            S.Push(&A);
            S.Push(&B);
            S.PokeTop(&C);
            std::string r = Name(S.PeekTop()) + " " + Name(S.Peek(0));
            S.PopElem();
            return r + " " + Name(S.PeekTop()) + " " + std::to_string(S.GetCount()); },
       "C A A 1"},
      {"Growable stack popped or peeked when empty raises the list's error",
       [] { TPointerStack S;
            return Raised([&] { S.Pop(); }) + "; " + Raised([&] { S.PeekTop(); }); },
       "EListError: List index out of bounds (-1); EListError: List index out of bounds (-1)"},

      // Location list.
      {"RemoveUndefined drops every entry without a module",
       [] { auto L = Locs({{3, 10}, {-1, 5}, {-1, -1}, {2, 7}});
            L->RemoveUndefined();
            return Show(*L); },
       "[(3,10),(2,7)] free (-1,-1) (-1,-1)"},
      {"DeleteLast on an empty list changes nothing",
       [] { auto L = Locs({}, 2, 2);
            L->DeleteLast();
            return Show(*L); },
       "[] free (0,0) (0,0)"},
      {"DeleteLast and Delete leave the undefined location behind",
       [] { auto L = Locs({{1, 1}, {2, 2}, {3, 3}}, 4, 4);
            L->Delete(0);
            L->DeleteLast();
            return Show(*L); },
       "[(2,2)] free (-1,-1) (-1,-1) (0,0)"},
      {"A full list grows by its delta; new slots are zero",
       [] { auto L = Locs({{1, 1}, {1, 2}, {1, 3}}, 2, 3); return Show(*L); },
       "[(1,1),(1,2),(1,3)] free (0,0) (0,0)"},
      {"A list with no initial size and no delta still grows",
       [] { auto L = Locs({{5, 1}, {5, 2}}, 0, 0); return Show(*L); },
       "[(5,1),(5,2)] free"},
      {"Clear drops the entries and starts a fresh allocation",
       [] { auto L = Locs({{1, 1}, {1, 2}, {1, 3}}, 2, 8);
            L->Clear();
            return Show(*L) + " " + (L->AnyItems() ? "any" : "none"); },
       "[] free (0,0) (0,0) none"},
      {"Clear of a list that never grew zeroes every slot written, deleted ones too",
       [] { auto L = Locs({{1, 1}, {1, 2}, {1, 3}}, 4, 4);
            L->Delete(0);
            L->DeleteLast();
            L->DeleteLast();
            L->Clear();
            std::string r = Show(*L);
            L->AddLocation({2, 2});
            L->Clear();
            L->Clear();
            return r + "; " + Show(*L); },
       "[] free (0,0) (0,0) (0,0) (0,0); [] free (0,0) (0,0) (0,0) (0,0)"},
      {"IndexOf and ExistsLocation match module and line; SetLocation replaces",
       [] { auto L = Locs({{1, 5}, {2, 5}, {1, 5}});
            std::string r = std::to_string(L->IndexOf({1, 5})) + " " +
                            std::to_string(L->IndexOf({2, 5})) + " " +
                            std::to_string(L->IndexOf({5, 1})) + " " +
                            (L->ExistsLocation({-1, -1}) ? "undef" : "-");
            L->SetLocation(0, {9, 9});
            return r + " " + Show(L->GetLocation(0)) + " " + std::to_string(L->IndexOf({1, 5})); },
       "0 1 -1 - (9,9) 2"},
      {"The enumerator keeps the list alive and walks it in order",
       [] { TLocListEnumerator E = Locs({{1, 1}, {2, 2}})->GetEnumerator();
            std::string r;
            while (E.MoveNext()) r += Show(E.Current());
            return r + (E.MoveNext() ? " more" : " end"); },
       "(1,1)(2,2) end"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.Run(), c.Expected) << c.Name;
}

TEST(Stacks, LocListRangeForCoversTheCountOnly) {
  auto L = Locs({{1, 1}, {2, 2}}, 8, 8);
  std::string r;
  for (TLoc Loc : *L) r += Show(Loc);
  EXPECT_EQ(r, "(1,1)(2,2)");
}
