// The checks the control structures decide about themselves, the coverage
// and reference tests of case structures and the lookups over the structure
// lists.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <sstream>

#include "engine/parser/CodeStructures.h"
#include "engine/analysis/UsageInSub.h"
#include "engine/parser/AbstractParser.h"
#include "engine/core/AutoStringList.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Utf16.h"
#include "engine/source/LocationTexts.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/ElementUtils.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/RefList.h"
#include "engine/source/SourceTextUtils.h"
#include "engine/source/Tokenizer.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/Variables.h"

namespace korvane {

namespace {

// The structure at index I of a structure list.
TStructure* StructureAt(const IQuorList& List, std::int32_t I) {
  return static_cast<TStructure*>(List->GetListValue(I));
}

// Calls F on every structure in the index range of Module for Kind, in
// list order, until F answers true; answers whether it did.
template <typename F>
bool ForEachInModule(const TCodeStructures& S, TModIndex Module, TStructureType Kind, F&& Fn) {
  std::int32_t Start = -1, Stop = -1;
  if (!S.GetStartStopIndex(Module, Kind, Start, Stop)) return false;
  const IQuorList& L = S.ListOf(Kind);
  if (L == nullptr) return false;
  Stop = std::min(Stop, L->Count() - 1);
  for (std::int32_t I = Start; I <= Stop; ++I) {
    TStructure* St = StructureAt(L, I);
    if (St != nullptr && Fn(St)) return true;
  }
  return false;
}

// The index of the first reference after the loop that ends at Stop (on a
// later line, or on Stop's line after the loop's last token); -1 when none.
std::int32_t FirstIndexAfterLoop(const TRefList& L, TLoc Stop, TRefPlace StopPlace) {
  for (std::int32_t I = 0; I < L.Count(); ++I) {
    const TRef& R = L.List()[static_cast<std::size_t>(I)];
    if (R.Loc.Module == Stop.Module &&
        (R.Loc.Line > Stop.Line || (R.Loc.Line == Stop.Line && R.IndexInList > StopPlace)))
      return I;
  }
  return -1;
}

bool RefListHasLocWithin(const TRefList* RefList, const TLoc& From, const TLoc& To) {
  if (RefList == nullptr) return false;
  for (std::int32_t I = 0; I < RefList->Count(); ++I)
    if (LocWithin(RefList->List()[static_cast<std::size_t>(I)].Loc, From, To)) return true;
  return false;
}

}  // namespace

// --- Checks of loops, ifs and tries ---------------------------------------------

bool TForStructure::STWA7_LoopVariablePossibleBadCondition(const ILocList& Locs,
                                                           const IQuorList& Objs) const {
  if (!LoopVariableBadCondition) return false;
  if (Objs != nullptr) Objs->Add(LoopVariable);
  if (Locs != nullptr) Locs->AddLocation(StartLoc());
  return true;
}

bool TForStructure::WARN40_WARN41_LoopVariableRead(TCodeHandler* CH,
                                                   TCodePathsHandler* CodePathsHandler,
                                                   bool IsWARN40) const {
  if (!LocIsReportable(StartLoc()) || LoopVariable == nullptr || !LoopVariable->IsLocal() ||
      LoopVariable->IsAbsolute())
    return false;
  TAbsSubprog* Sub = GetSubWithCodeAtLoc(StopLoc());
  if (Sub == nullptr) return false;
  TListOfRefListsRef Lists;
  const TRefListsUsageSet Usage =
      AnalyzeUsageInSub(CH, CodePathsHandler, LoopVariable, Sub, 0, Lists);
  if (Usage.Empty() || Usage == TRefListsUsageSet{TRefListsUsage::ruTooComplex}) return false;
  if (Lists == nullptr) return false;
  // Along the paths in order, the references after the loop up to the first
  // that sets the variable again: a plain read there is WARN40; a pass to a
  // parameter the run could not resolve (which may read it) is WARN41 when
  // no plain read follows it.
  bool UnknownPass = false;
  for (std::int32_t P = 0; P < Lists->Count(); ++P) {
    const TRefList* L = Lists->Items(P);
    if (L == nullptr) continue;
    // Not FindIndexAfterLoc: that would also take the records on the loop's last line.
    const std::int32_t From = FirstIndexAfterLoop(*L, StopLoc(), StopPlace);
    if (From == -1) continue;
    for (std::int32_t I = From; I < L->Count(); ++I) {
      const TRef& R = L->List()[static_cast<std::size_t>(I)];
      if (R.IsForInit1() || R.IsSet() || R.IsCreated()) return !IsWARN40 && UnknownPass;
      if (R.InLoop()) continue;
      if (R.IsUnkParam())
        UnknownPass = true;
      else if (R.IsUnsafeRead())
        return IsWARN40;
    }
  }
  return !IsWARN40 && UnknownPass;
}

bool TForStructure::WARN42_LoopVariableNotUsed() const {
  return LocIsReportable(StartLoc()) && LoopVariable != nullptr && LoopVariable->IsLocal() &&
         !LoopVariable->IsAbsolute() && !LoopVariableUsed();
}

bool TTryStructure::WARN48_DuplicateTypesInExcept(const ILocList& Locs) const {
  if (ExceptLine == -1 || !LocIsReportable(ExceptLoc())) return false;
  std::vector<std::string> Seen;
  bool Result = false;
  for (const auto& H : FExceptionHandlers) {
    bool Dup = false;
    for (const std::string& N : Seen)
      if (SameTextAscii(N, H->Name)) Dup = true;
    if (Dup) {
      if (Locs != nullptr) Locs->AddLocation(H->StartLoc());
      Result = true;
    } else {
      Seen.push_back(H->Name);
    }
  }
  return Result;
}

namespace {

// One token of a part of an if statement.
struct TPartToken {
  TToken Token;
  TCodeKind Keyword;
  std::string Text;
};

bool IsLiteral(TToken T) { return T == TToken::toAnsiString || T == TToken::toUnicodeString; }

// The span from From up to To is one the parser can have recorded.
bool IsSpan(TTokenPos From, TTokenPos To) {
  return From.Defined() && To.Defined() &&
         (To.Line > From.Line || (To.Line == From.Line && To.Col >= From.Col));
}

// The tokens of Module's text from From up to To (comments left out), an
// enclosing begin / end pair and a trailing ";" dropped as often as they
// enclose or end the rest.
std::vector<TPartToken> PartTokens(TAnsiTokenizer& Tokenizer, TModIndex Module, TTokenPos From,
                                   TTokenPos To) {
  std::vector<TPartToken> R;
  std::string Text;
  for (TExpandedLine Line = From.Line; Line <= To.Line; ++Line) {
    const std::string Source = LocToSourceLine(TLoc{Module, Line});
    const std::size_t Stop =
        Line == To.Line ? std::min(Source.size(), static_cast<std::size_t>(To.Col)) : Source.size();
    const std::size_t Start =
        Line == From.Line ? std::min(Stop, static_cast<std::size_t>(From.Col)) : 0;
    Text.append(Source, Start, Stop - Start);
    Text += '\n';
  }
  std::istringstream In(Text);
  Tokenizer.Initialize(&In);
  for (;;) {
    TPartToken T;
    Tokenizer.NextToken(T.Token, T.Keyword, T.Text);
    if (T.Token == TToken::toEndOfFile) break;
    if (T.Token == TToken::toComment || T.Token == TToken::toSlashComment) continue;
    R.push_back(std::move(T));
  }
  Tokenizer.Initialize(nullptr);
  for (bool Changed = true; Changed && !R.empty();) {
    Changed = false;
    if (R.back().Token == TToken::toSemicolon) {
      R.pop_back();
      Changed = true;
    }
    if (R.size() >= 2 && R.front().Keyword == TCodeKind::sBegin &&
        R.back().Keyword == TCodeKind::sEnd) {
      R.pop_back();
      R.erase(R.begin());
      Changed = true;
    }
  }
  return R;
}

bool SameToken(const TPartToken& A, const TPartToken& B) {
  if (IsLiteral(A.Token) && IsLiteral(B.Token)) return A.Text == B.Text;
  return A.Token == B.Token && SameTextAscii(A.Text, B.Text);
}

}  // namespace

bool TIfStructure::STWA12_EqualIfThenElse() const {
  if (FElseBlock == nullptr || !IsSpan(ThenPartStart, ThenPartStop) ||
      !IsSpan(ElsePartStart, ElsePartStop))
    return false;
  // Each part is compared by its own tokens, so a statement written on one
  // line compares its then part with its else part, not the line with
  // itself.
  // Not AddModuleLinesToList: whole lines would take in what stands beside a part on its lines.
  TAnsiTokenizer& Tokenizer = ThreadTokenizer(ParsingCompiler());
  const TModIndex Module = StartLoc().Module;
  const std::vector<TPartToken> A = PartTokens(Tokenizer, Module, ThenPartStart, ThenPartStop);
  const std::vector<TPartToken> B = PartTokens(Tokenizer, Module, ElsePartStart, ElsePartStop);
  if (A.size() != B.size()) return false;
  for (std::size_t I = 0; I < A.size(); ++I)
    if (!SameToken(A[I], B[I])) return false;
  return true;
}

// --- Case structures ----------------------------------------------------------

bool TCaseStructure::CoversAllValues(const ILocList& Locs, const IQuorList& Objs) const {
  if (HasElseBlock()) return true;
  if (SelectorType == nullptr || !SelectorType->IsEnumType()) return false;
  const TMembers& Members = SelectorType->Members();
  if (Members.Empty()) return false;
  std::vector<bool> Marked(static_cast<std::size_t>(Members.Count()), false);
  auto IndexOfKey = [&](const TAbsElement* E) -> std::int32_t {
    if (E == nullptr) return -1;
    for (std::int32_t I = 0; I < Members.Count(); ++I)
      if (Members[I] != nullptr && Members[I]->NameKey() == E->NameKey()) return I;
    return -1;
  };
  for (const auto& L : FCaseLabels) {
    for (std::size_t I = 0; I < L->CaseListsLow.size(); ++I) {
      const TAbsElement* High = I < L->CaseListsHigh.size() ? L->CaseListsHigh[I] : nullptr;
      const std::int32_t Lo = IndexOfKey(L->CaseListsLow[I]);
      if (High == nullptr) {
        if (Lo >= 0) Marked[static_cast<std::size_t>(Lo)] = true;
        continue;
      }
      const std::int32_t Hi = IndexOfKey(High);
      if (Lo >= 0 && Hi >= Lo)
        for (std::int32_t K = Lo; K <= Hi; ++K) Marked[static_cast<std::size_t>(K)] = true;
    }
  }
  bool Result = true;
  for (std::int32_t I = 0; I < Members.Count(); ++I) {
    if (Marked[static_cast<std::size_t>(I)]) continue;
    Result = false;
    if (Locs != nullptr) Locs->AddLocation(StartLoc());
    if (Objs != nullptr) Objs->Add(Members[I]);
  }
  return Result;
}

bool TCaseStructure::WARN28_EmptyCaseLabels(const ILocList& Locs) const {
  bool Result = false;
  for (const auto& L : FCaseLabels) {
    if (!L->Empty) continue;
    if (Locs != nullptr) Locs->AddLocation(L->StartLoc());
    Result = true;
  }
  return Result;
}

bool TCaseStructure::WARN57_EnumMissingInCase(const ILocList& Locs, const IQuorList& Objs) const {
  if (HasElseBlock()) return false;
  return !CoversAllValues(Locs, Objs);
}

bool TCaseStructure::RefsInAllLabels(const TRefList* RefList) const {
  if (FCaseLabels.empty()) return false;
  for (const auto& L : FCaseLabels)
    if (!RefListHasLocWithin(RefList, L->MainBlock()->StartLoc(), L->MainBlock()->StopLoc()))
      return false;
  if (HasElseBlock()) {
    const TStrucBlock* E = LastLabel()->ElseBlock();
    if (!RefListHasLocWithin(RefList, E->StartLoc(), E->StopLoc())) return false;
  }
  return true;
}

bool TCaseStructure::RefInAnyLabel(const TRefList* RefList) const {
  for (const auto& L : FCaseLabels)
    if (RefListHasLocWithin(RefList, L->MainBlock()->StartLoc(), L->MainBlock()->StopLoc()))
      return true;
  if (HasElseBlock()) {
    const TStrucBlock* E = LastLabel()->ElseBlock();
    if (RefListHasLocWithin(RefList, E->StartLoc(), E->StopLoc())) return true;
  }
  return false;
}

// --- Lookups ------------------------------------------------------------------

TStructure* LaterStartingStructure(TStructure* S1, TStructure* S2) {
  if (S1 == nullptr) return S2;
  if (S2 == nullptr) return S1;
  return S2->StartLoc().Line > S1->StartLoc().Line ? S2 : S1;
}

TStructure* FindInnermostLoopAt(const TLoc& Loc, const TCodeStructures& Structures) {
  TStructure* R = FindInnermostStructureAt(Loc, TStructureType::stFor, Structures);
  R = LaterStartingStructure(R, FindInnermostStructureAt(Loc, TStructureType::stRepeat, Structures));
  return LaterStartingStructure(R,
                                FindInnermostStructureAt(Loc, TStructureType::stWhile, Structures));
}

TStructure* FindInnermostAnyStructureAt(const TLoc& Loc, const TCodeStructures& Structures) {
  TStructure* R = nullptr;
  for (TStructureType K : {TStructureType::stCase, TStructureType::stIf, TStructureType::stFor,
                           TStructureType::stRepeat, TStructureType::stTry,
                           TStructureType::stWhile})
    R = LaterStartingStructure(R, FindInnermostStructureAt(Loc, K, Structures));
  return R;
}

bool StructureStartsInCode(const TLoc& CodeBegins, const TLoc& CodeEnds, const TStructure* S,
                           bool& StartsAfter) {
  const TLoc L = S->StartLoc();
  StartsAfter = L.Module == CodeEnds.Module && L.Line > CodeEnds.Line;
  return LocWithin(L, CodeBegins, CodeEnds);
}

bool LocInTopLevelIfMainBlock(const TLoc& Loc, const TCodeStructures& Structures) {
  return ForEachInModule(Structures, Loc.Module, TStructureType::stIf, [&](TStructure* S) {
    return S->Level() == 0 && S->LocInMainBlock(Loc);
  });
}

bool SomeTopLevelIfMainLacksLoc(const TLoc& Loc, const TCodeStructures& Structures) {
  return ForEachInModule(Structures, Loc.Module, TStructureType::stIf, [&](TStructure* S) {
    return S->Level() == 0 && !S->LocInMainBlock(Loc);
  });
}

bool LocInAnyLoop(const TLoc& Loc, const TCodeStructures& Structures) {
  for (TStructureType K : {TStructureType::stFor, TStructureType::stRepeat,
                           TStructureType::stWhile})
    if (FindInnermostStructureAt(Loc, K, Structures) != nullptr) return true;
  return false;
}

bool CollectTryStructuresOfSub(const TAbsSubprog* Sub, const TCodeStructures& Structures,
                               std::vector<TTryStructure*>& List) {
  if (Sub == nullptr) return false;
  const TLoc B = Sub->CodeBeginsLoc();
  const TLoc E = Sub->CodeEndsLoc();
  bool Any = false;
  std::int32_t First = 0, Last = 0;
  if (Structures.StructuresStartingWithin(TStructureType::stTry, B.Module, B, E, First, Last)) {
    for (std::int32_t I = First; I < Last; ++I) {
      List.push_back(static_cast<TTryStructure*>(StructureAt(Structures.TryStructures, I)));
      Any = true;
    }
    return Any;
  }
  ForEachInModule(Structures, B.Module, TStructureType::stTry, [&](TStructure* S) {
    if (LocWithin(S->StartLoc(), B, E)) {
      List.push_back(static_cast<TTryStructure*>(S));
      Any = true;
    }
    return false;
  });
  return Any;
}

bool FindInnermostCondStructureAt(const TCodeStructures& Structures, const TLoc& Loc,
                                  TCondStructure*& S) {
  S = nullptr;
  for (TStructureType K : {TStructureType::stIf, TStructureType::stCase}) {
    auto Take = [&](TStructure* X) {
      if (!X->LocInStructure(Loc)) return false;
      if (S == nullptr || (X->StartLoc().Line > S->StartLoc().Line &&
                           X->StopLoc().Line < S->StopLoc().Line))
        S = static_cast<TCondStructure*>(X);
      return false;
    };
    // Only the index range that can hold Loc is walked, in list order.
    const TStructureLocIndex* X = Structures.LocIndexOf(K);
    const IQuorList& L = Structures.ListOf(K);
    if (X != nullptr && L != nullptr && X->NumEntries() == L->Count()) {
      std::int32_t First = 0, Last = 0;
      X->HoldersRange(Loc, First, Last);
      for (std::int32_t I = First; I < Last; ++I)
        if (TStructure* St = StructureAt(L, I)) Take(St);
    } else {
      ForEachInModule(Structures, Loc.Module, K, Take);
    }
    if (S != nullptr) return true;
  }
  return false;
}

bool LocsInSameCondStructure(const TCodeStructures& Structures, const TLoc& Loc1,
                             const TLoc& Loc2) {
  TCondStructure* S = nullptr;
  if (FindInnermostCondStructureAt(Structures, Loc1, S)) return S->LocInStructure(Loc2);
  TCondStructure* S2 = nullptr;
  return !FindInnermostCondStructureAt(Structures, Loc2, S2);
}

}  // namespace korvane
