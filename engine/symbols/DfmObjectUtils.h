#pragma once
// Free routines over form-file objects that the form checks and the report
// pass share: the enclosing object of a type, the overlap of two controls,
// and whether an object has a focus control or an OnClick event, itself or
// through the same-named object of the form its form inherits from.
#include <string_view>

#include "engine/core/AutoList.h"

namespace korvane {

class TDfmObject;

// The nearest object of Obj's Parent chain whose DfmType is named
// ClassName (case ignored); nil at the end of the chain.
const TDfmObject* FindParentDfmObjectOfType(const TDfmObject* Obj, std::string_view ClassName);

// The rectangles of A and B overlap both vertically and horizontally.
// Vertically: (B.Top < A.Low and A.Low < B.Low) or (A.Top < B.Low and
// B.Low < A.Low); horizontally the same with Left and Right. Every
// comparison is strict: two objects with the same bottom edge, or the same
// right edge, never overlap.
bool DfmObjectsOverlap(const TDfmObject* A, const TDfmObject* B);

// Obj has a focus control itself or, when it is an inherited object on an
// inherited form, some ancestor form (a form of Forms for the ancestor
// class, then its ancestor, ...) holds an object of Objects with Obj's
// name and type that has one.
bool CheckFocusControlThroughAncestors(const TDfmObject* Obj, const IAutoList& Forms,
                                       const IAutoList& Objects);
// The same for an OnClick event (not OnClickEventMissing).
bool CheckOnClickThroughAncestors(const TDfmObject* Obj, const IAutoList& Forms,
                                  const IAutoList& Objects);

}  // namespace korvane
