#pragma once
// The index-error check of typed elements: a static array (a variable, a
// constant, a field of a class or a field instance) indexed by an
// expression that can take a value outside the declared bounds of that
// dimension. Each index expression of each indexed reference is asked for
// the values it can take along the code paths of its subprogram (its own
// value when it is a constant integer), and every value is compared with
// the dimension's low and high bound.
#include <cstdint>

#include "engine/core/LocList.h"
#include "engine/core/QuorList.h"

namespace korvane {

class TAbsTypedElement;
class TCodeHandler;
class TCodePathsHandler;
class TStringList;

// STWA4: appends the location of a reference once for every value of one
// of its index expressions that lies outside the bounds (so one reference
// can appear several times), with, per location, the element to Elements
// (when given) and "When evaluated for: " and the value to Messages. True
// when Locs holds any location afterwards.
bool STWA4_IndexErrors(TAbsTypedElement* Element, TCodeHandler* CH, TCodePathsHandler* Paths,
                       TLocList& Locs, TQuorList* Elements, TStringList& Messages);

}  // namespace korvane
