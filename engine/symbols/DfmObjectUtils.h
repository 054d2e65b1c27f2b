#pragma once
// Free routines over form-file objects that the form checks and the report
// pass share: the enclosing object of a type, the overlap of two controls,
// and whether an object has a focus control or an OnClick event, itself or
// through the same-named object of the form its form inherits from; the
// form of a class, the links between inherited forms and their objects,
// and whether a form property is missing across inherited forms.
//
// A form of an inherited form file has its ancestor's form as AncestorForm;
// an object of such a form declared with "inherited" (and the inherited
// form itself) is marked IsFormInherited. Walks along AncestorForm and
// Parent chains stop when a broken chain comes back to an object it passed.
#include <string_view>

#include "engine/core/AutoList.h"

namespace korvane {

class TDfmObject;
class TAbsSubprog;
class TIdList;
class TPascalType;
struct TIdentifierLists;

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

// Walks IdList (Form is set to each form object examined) and answers true
// at the first form whose declaration module is Type's and whose DfmType
// has Type's name key. False for a nil Type.
bool FindFormObjectOfType(const TPascalType* Type, const TIdList& IdList, const TDfmObject*& Form);

// A occurs in B's chain of AncestorForm links (B itself does not count);
// false when either is nil.
bool IsAncestorFormOf(const TDfmObject* A, const TDfmObject* B);

// A and B are the same component seen on two forms of one inheritance
// line: different objects with the same name key and the same DfmType,
// neither a form, both on a form, and at least one of the two forms
// inherited.
bool SameDfmObjectInInheritance(const TDfmObject* A, const TDfmObject* B);

// Whether the form file sets no PropName for Obj, neither on Obj itself
// nor on its namesake in a form it inherits from or in a form inheriting
// from its form; for a control with a parent any object of the name that
// sets it counts. An OnClick (any case) of a TButton is missing only
// without a modal result, of a TBitBtn only without a modal result and
// without Kind. The form objects are the run's (DfmObjectsList); false for
// a nil Obj.
bool DfmPropMissing(const TDfmObject* Obj, std::string_view PropName);

// An inherited form method that its form file refers to through the
// ancestor: Method's owner class has an inherited form, and the nearest
// ancestor class declaring a member of Method's name has a form too, and
// that member is referenced from its form file (FormRef). False in every
// other case (and without identifier lists).
bool InheritedFormMethodHasFormRef(const TAbsSubprog* Method, const TIdentifierLists* AllIds);

}  // namespace korvane
