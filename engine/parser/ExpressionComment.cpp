/*
 * Sorts remarks by kind into mutex-guarded lists and drops repeats on the way in. A bag routes a
 * remark through GetList to AddUnique, which finds its location in a hash index and compares texts
 * only there. That index holds positions in the item vector, so both change together under one
 * lock. InitializeMe has to run before the first add, since a bag without lists frees what it is
 * given.
 */
#include "engine/parser/ExpressionComment.h"

#include <cassert>
#include <utility>

#include "engine/core/Utf16.h"
#include "engine/symbols/SrcLoc.h"

namespace korvane {

std::string RemarkText(std::string_view Source) {
  std::string Text;
  Text.reserve(Source.size());
  bool Blank = false;
  for (const char C : Source) {
    const auto U = static_cast<unsigned char>(C);
    // The unsigned copy matters where char is signed: a UTF-8 byte such as 0xC3 would be negative
    // there and count as blank.
    if (U <= 0x20 || U == 0x7F) {
      Blank = true;
      continue;
    }
    // A pending blank is written only ahead of a visible character and never first, so " a \n b "
    // becomes "a b" with both ends trimmed.
    if (Blank && !Text.empty()) Text += ' ';
    Blank = false;
    Text += C;
  }
  return Text;
}

const TExprComment& TThreadCommentList::TLockedView::operator[](std::int32_t Index) const {
  // Takes no lock itself and relies on the one the view holds, so it must not be used after
  // UnlockList while other threads may add.
  assert(Index >= 0 && Index < Count());
  return *FList->FItems[static_cast<std::size_t>(Index)];
}

bool TThreadCommentList::AddUnique(std::unique_ptr<TExprComment> Cmt) {
  if (!Cmt) return false;
  const std::int64_t Key = ModuleLine(Cmt->Loc);
  // Search and insert share one lock; otherwise two threads could both miss the other's equal
  // remark and store it twice.
  std::lock_guard<std::mutex> Guard(FMutex);
  auto Range = FByLoc.equal_range(Key);
  for (auto It = Range.first; It != Range.second; ++It) {
    const TExprComment& Stored = *FItems[static_cast<std::size_t>(It->second)];
    if (SameTextAscii(Stored.Msg, Cmt->Msg) && SameTextAscii(Stored.Msg2, Cmt->Msg2))
      return false;  // Cmt is freed on return
  }
  // The size before the push is the position the new remark gets, so this line must precede
  // push_back.
  FByLoc.emplace(Key, static_cast<std::int32_t>(FItems.size()));
  FItems.push_back(std::move(Cmt));
  return true;
}

std::int32_t TThreadCommentList::Count() const {
  std::lock_guard<std::mutex> Guard(FMutex);
  return static_cast<std::int32_t>(FItems.size());
}

std::int32_t TThreadCommentList::CountByLoc(TLoc LocStart, TLoc LocStop) const {
  std::lock_guard<std::mutex> Guard(FMutex);
  std::int32_t N = 0;
  for (const auto& C : FItems)
    if (LocWithin(C->Loc, LocStart, LocStop)) ++N;
  return N;
}

void TThreadCommentList::FreeAll() {
  std::lock_guard<std::mutex> Guard(FMutex);
  // Positions left here would point past the emptied vector at the next AddUnique.
  FByLoc.clear();
  while (!FItems.empty()) FItems.pop_back();
}

std::vector<std::unique_ptr<TExprComment>> TThreadCommentList::TakeAll() {
  std::lock_guard<std::mutex> Guard(FMutex);
  FByLoc.clear();
  return std::exchange(FItems, {});
}

void TCommentsBag::InitializeMe() {
  CommonSubExpr = std::make_shared<TThreadCommentList>();
  ConstantValue = std::make_shared<TThreadCommentList>();
  FloatCompare = std::make_shared<TThreadCommentList>();
  InconsistentConditions = std::make_shared<TThreadCommentList>();
  RedundantParens = std::make_shared<TThreadCommentList>();
  UnneededDefaultParams = std::make_shared<TThreadCommentList>();
  MixedOps = std::make_shared<TThreadCommentList>();
}

void TCommentsBag::FinalizeMe() noexcept {
  TThreadCommentListRef* Lists[] = {&MixedOps,      &UnneededDefaultParams, &RedundantParens,
                                    &InconsistentConditions, &FloatCompare, &ConstantValue,
                                    &CommonSubExpr};
  // Nothing a user's code holds can make freeing fail: a failure here is
  // a fault of the engine, which ends the program (noexcept) rather than
  // pass unseen.
  for (TThreadCommentListRef* L : Lists) {
    // Other copies of the bag may still share this list; they then see it empty. The null test
    // lets a second call pass.
    if (*L) (*L)->FreeAll();
    L->reset();
  }
}

TThreadCommentList* TCommentsBag::GetList(TExprCommentType Typ) const {
  switch (Typ) {
    case TExprCommentType::ctCommonSubExpr: return CommonSubExpr.get();
    case TExprCommentType::ctConstant: return ConstantValue.get();
    case TExprCommentType::ctFloatCompare: return FloatCompare.get();
    case TExprCommentType::ctInconsistentConditions: return InconsistentConditions.get();
    case TExprCommentType::ctRedundantParens: return RedundantParens.get();
    case TExprCommentType::ctUnneededDefaultParams: return UnneededDefaultParams.get();
    case TExprCommentType::ctMixedOps: return MixedOps.get();
    case TExprCommentType::ctNone: break;
  }
  return nullptr;
}

void TCommentsBag::AddTheComment(std::unique_ptr<TExprComment> Cmt) const {
  if (!Cmt) return;
  // Typ is read here because Cmt is null once it has been moved into AddUnique.
  TThreadCommentList* L = GetList(Cmt->Typ);
  if (L == nullptr) return;  // ctNone (or no lists): the remark is freed
  L->AddUnique(std::move(Cmt));
}

std::int32_t TCommentsBag::Count(TExprCommentType Typ) const {
  const TThreadCommentList* L = GetList(Typ);
  return L ? L->Count() : 0;
}

std::int32_t TCommentsBag::CountByLoc(TExprCommentType Typ, TLoc LocStart, TLoc LocStop) const {
  const TThreadCommentList* L = GetList(Typ);
  return L ? L->CountByLoc(LocStart, LocStop) : 0;
}

}  // namespace korvane
