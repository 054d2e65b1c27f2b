#pragma once
// The two ways a check on an identifier is asked, shared by the check
// families of the identifier walk.
#include <string>
#include <string_view>

#include "engine/analysis/CheckTable.h"
#include "engine/analysis/ReportPass.h"
#include "engine/core/LocList.h"
#include "engine/symbols/Element.h"

namespace korvane {

// The element check: selected, not suppressed, the rule, then the
// predicate; an element finding when all hold. (The element's class is
// the caller's test.)
template <typename TPredicate>
void ElementCheck(TReportPass& Pass, TAbsElement* E, const TCheckInfo& C, TRunRule Rule,
                  TPredicate&& Predicate) {
  if (Pass.MayAsk(C, E, Rule) && Predicate()) Pass.ReportElement(E, C);
}

// The location-list check: the predicate fills the cleared working list and
// every location that passes the suppression test is reported with Title.
template <typename TPredicate>
void LocationListCheck(TReportPass& Pass, TAbsElement* E, const TCheckInfo& C,
                       std::string_view Title, TPredicate&& Predicate) {
  if (!Pass.MayAsk(C, E)) return;
  TLocList& Locs = Pass.Locations();
  Locs.Clear();
  Predicate(Locs);
  Pass.ReportLocations(Locs, C, Title);
}

// The check's fixed text, the element's name and ")".
inline std::string NamedTitle(const TCheckInfo& C, const TAbsElement* E) {
  std::string Title(C.Title);
  Title += E->Name();
  Title += ')';
  return Title;
}

template <typename T>
T* As(TAbsElement* E) {
  return static_cast<T*>(E);
}

}  // namespace korvane
