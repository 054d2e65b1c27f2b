#pragma once
// The steps of the checks on one element, shared by the check families of
// the identifier walk. A family walk is one step per check, in the
// family's order; each step asks the check's tests in their fixed order:
// the element's class (the walk's condition for the check), the selection
// bit, the suppression marker on the element's declaration line, the run
// rule, and last the predicate. (The family switch is the caller's.)
#include <concepts>
#include <string>
#include <string_view>
#include <utility>

#include "engine/analysis/CheckTable.h"
#include "engine/analysis/ReportPass.h"
#include "engine/core/LocList.h"
#include "engine/symbols/Element.h"

namespace korvane {

template <typename T>
T* As(TAbsElement* E) {
  return static_cast<T*>(E);
}

// The check's fixed text, the element's name and ")".
inline std::string NamedTitle(const TCheckInfo& C, const TAbsElement* E) {
  std::string Title(C.Title);
  Title += E->Name();
  Title += ')';
  return Title;
}

// The checks of the families, by number.
inline const TCheckInfo& FamilyCheck(TBrvReport Family, std::int32_t Number) {
  return *FindCheck(Family, Number);
}
inline const TCheckInfo& Stwa(std::int32_t N) {
  return FamilyCheck(TBrvReport::prStrongWarnings, N);
}
inline const TCheckInfo& Warn(std::int32_t N) { return FamilyCheck(TBrvReport::prWarnings, N); }
inline const TCheckInfo& Memo(std::int32_t N) { return FamilyCheck(TBrvReport::prMemory, N); }
inline const TCheckInfo& Redu(std::int32_t N) { return FamilyCheck(TBrvReport::prReduction, N); }
inline const TCheckInfo& Opti(std::int32_t N) { return FamilyCheck(TBrvReport::prOptimization, N); }
inline const TCheckInfo& Conv(std::int32_t N) { return FamilyCheck(TBrvReport::prConvention, N); }

// How a location-list check titles its findings.
enum class TLocationTitle : std::uint8_t {
  ltNamed,  // the check's fixed text, the element's name and ")"
  ltFixed,  // the check's fixed text alone
};

// The walk of one element through the checks of a family.
class TElementWalk {
 public:
  TElementWalk(TReportPass& Pass, TAbsElement* Element) : FPass(Pass), FElement(Element) {}

  // The element check: an element finding on the element when the tests
  // and the predicate hold. The predicate is asked with no argument, or,
  // given as a function of the element's class, with the element and Args.
  template <std::invocable TPredicate>
  void Ask(const TCheckInfo& C, bool Class, TRunRule Rule, TPredicate&& Predicate) {
    if (Class && FPass.MayAsk(C, FElement, Rule) && Predicate()) FPass.ReportElement(FElement, C);
  }
  template <std::invocable TPredicate>
  void Ask(const TCheckInfo& C, bool Class, TPredicate&& Predicate) {
    Ask(C, Class, TRunRule::rrNone, std::forward<TPredicate>(Predicate));
  }
  template <typename T, typename... TParams, typename... TArgs>
  void Ask(const TCheckInfo& C, bool Class, TRunRule Rule, bool (*Predicate)(T*, TParams...),
           TArgs&&... Args) {
    Ask(C, Class, Rule,
        [&] { return Predicate(static_cast<T*>(FElement), std::forward<TArgs>(Args)...); });
  }
  template <typename T, typename... TParams, typename... TArgs>
  void Ask(const TCheckInfo& C, bool Class, bool (*Predicate)(T*, TParams...), TArgs&&... Args) {
    Ask(C, Class, TRunRule::rrNone, Predicate, std::forward<TArgs>(Args)...);
  }

  // The location-list check: after the tests the predicate fills the
  // cleared working list, and every location of it that passes the
  // location suppression test is reported.
  template <typename TFill>
  void AtLocations(const TCheckInfo& C, bool Class, TLocationTitle Title, TFill&& Fill) {
    if (!Class || !FPass.MayAsk(C, FElement)) return;
    TLocList& Locs = ClearedLocations();
    Fill(Locs);
    if (!Locs.AnyItems()) return;  // most elements have none: no title to make
    if (Title == TLocationTitle::ltNamed)
      FPass.ReportLocations(Locs, C, NamedTitle(C, FElement));
    else
      FPass.ReportLocations(Locs, C, C.Title);
  }

  // A check that makes its findings its own way (on other elements, under
  // titles of its own): once the tests have held, Report(pass, element,
  // check) asks the predicate itself.
  template <typename TReport>
  void Custom(const TCheckInfo& C, bool Class, TRunRule Rule, TReport&& Report) {
    if (Class && FPass.MayAsk(C, FElement, Rule)) Report(FPass, FElement, C);
  }
  template <typename TReport>
  void Custom(const TCheckInfo& C, bool Class, TReport&& Report) {
    Custom(C, Class, TRunRule::rrNone, std::forward<TReport>(Report));
  }

  // The working location list, cleared, for a predicate that takes one.
  TLocList& ClearedLocations() {
    TLocList& Locs = FPass.Locations();
    Locs.Clear();
    return Locs;
  }

  TReportPass& Pass() { return FPass; }
  TAbsElement* Element() const { return FElement; }

 private:
  TReportPass& FPass;
  TAbsElement* FElement;
};

}  // namespace korvane
