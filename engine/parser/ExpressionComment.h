#pragma once
// Remarks of the expression checks. The checks do not report findings
// themselves: each finding is kept as a remark (TExprComment) in the run's
// remark bag (TCommentsBag), one list per kind of remark, and the report
// pass turns the remarks into result lines once the checks have ended.
//
// Remarks are added from several threads at once (the workers of the
// per-module expression pass), so each list is guarded by its own lock. A
// remark that repeats a stored one (same module and line, Msg and Msg2
// equal ignoring case) is dropped.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/SrcLoc.h"

namespace korvane {

enum class TExprCommentType : std::uint8_t {
  ctNone = 0,
  ctCommonSubExpr = 1,           // repeated sub-expressions (REDU20)
  ctConstant = 2,                // constant conditions and values (WARN60)
  ctFloatCompare = 3,            // comparisons of floating-point values (WARN59)
  ctInconsistentConditions = 4,  // condition already tested by an enclosing if (REDU22)
  ctRedundantParens = 5,         // redundant parentheses (REDU19)
  ctUnneededDefaultParams = 6,   // argument equal to the parameter's default (REDU21)
  ctMixedOps = 7,                // operators of different precedence mixed (WARN58)
};

inline constexpr int ExprCommentTypeCount = 8;

// A source text as a remark quotes it: every run of blanks, line breaks and
// other control characters becomes one blank, and the ends are trimmed, so
// that a remark's text is one line that reads as the source does.
std::string RemarkText(std::string_view Source);

class TExprComment {
 public:
  TExprComment() = default;
  TExprComment(TLoc ALoc, std::string AMsg, std::string AMsg2, TExprCommentType ATyp)
      : Loc(ALoc), Msg(std::move(AMsg)), Msg2(std::move(AMsg2)), Typ(ATyp) {}

  // The location the remark is about.
  TLoc Loc = UndefinedLoc;
  // The main text: the source line of the location, or for a repeated
  // sub-expression the repeated text in double quotes.
  std::string Msg;
  // A second text ("Already checked in ...", "See ..."), empty when none.
  std::string Msg2;
  TExprCommentType Typ = TExprCommentType::ctNone;
};

// One list of remarks with its own lock; it owns its remarks.
class TThreadCommentList {
 public:
  TThreadCommentList() = default;
  TThreadCommentList(const TThreadCommentList&) = delete;
  TThreadCommentList& operator=(const TThreadCommentList&) = delete;

  // The list held under its lock for as long as the view lives.
  class TLockedView {
   public:
    explicit TLockedView(TThreadCommentList& L) : FLock(L.FMutex), FList(&L) {}
    std::int32_t Count() const { return static_cast<std::int32_t>(FList->FItems.size()); }
    const TExprComment& operator[](std::int32_t Index) const;
    const std::vector<std::unique_ptr<TExprComment>>& Items() const { return FList->FItems; }
    // Releases the lock before the view goes.
    void UnlockList() {
      if (FLock.owns_lock()) FLock.unlock();
    }

   private:
    std::unique_lock<std::mutex> FLock;
    TThreadCommentList* FList;
  };

  // Locks the list; the lock is released when the view goes (or by its
  // UnlockList).
  TLockedView LockList() { return TLockedView(*this); }

  // Under the lock: stores Cmt unless a remark at the same module and line
  // with Msg and Msg2 equal ignoring case is stored already. True when
  // stored.
  bool AddUnique(std::unique_ptr<TExprComment> Cmt);
  std::int32_t Count() const;
  std::int32_t CountByLoc(TLoc LocStart, TLoc LocStop) const;
  // Frees the remarks, last first.
  void FreeAll();
  // Hands out the remarks in list order and empties the list.
  std::vector<std::unique_ptr<TExprComment>> TakeAll();

 private:
  mutable std::mutex FMutex;
  std::vector<std::unique_ptr<TExprComment>> FItems;
  // Location (ModuleLine) -> indexes of the remarks stored there, so that
  // the duplicate test only compares texts at one location.
  std::unordered_multimap<std::int64_t, std::int32_t> FByLoc;
};

using TThreadCommentListRef = std::shared_ptr<TThreadCommentList>;

// The seven lists of one run. The record is copied freely: every copy
// refers to the same lists. The lists live as long as some copy refers to
// them; FinalizeMe empties them and drops this copy's references.
struct TCommentsBag {
  TThreadCommentListRef CommonSubExpr;
  TThreadCommentListRef ConstantValue;
  TThreadCommentListRef FloatCompare;
  TThreadCommentListRef InconsistentConditions;
  TThreadCommentListRef RedundantParens;
  TThreadCommentListRef UnneededDefaultParams;
  TThreadCommentListRef MixedOps;

  // Creates the seven lists.
  void InitializeMe();
  // Frees the remarks of each list (from MixedOps back to CommonSubExpr,
  // last remark first) and drops the lists; never raises.
  void FinalizeMe() noexcept;
  // The list of a kind; nil for ctNone (and before InitializeMe).
  TThreadCommentList* GetList(TExprCommentType Typ) const;
  // Takes ownership of Cmt and stores it unless it repeats a stored remark
  // of its kind (then it is freed). A remark of kind ctNone is freed.
  void AddTheComment(std::unique_ptr<TExprComment> Cmt) const;
  // The number of remarks of a kind; 0 for ctNone.
  std::int32_t Count(TExprCommentType Typ) const;
  // The remarks of a kind in the module of both bounds, on a line from
  // LocStart's to LocStop's (both included); 0 for ctNone.
  std::int32_t CountByLoc(TExprCommentType Typ, TLoc LocStart, TLoc LocStop) const;
};

}  // namespace korvane
