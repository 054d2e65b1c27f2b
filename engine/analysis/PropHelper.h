#pragma once
// The predicates that judge a property declaration through what its read
// and write specifiers name: the names of the fields and methods it
// exposes, the name of an event property, the visibility of its access
// methods, an array property used inside methods, a property used inside
// its own access method, and read and write specifiers that name different
// fields. Each answers true for a finding; the identifier walk asks them of
// elements of class exactly TPascalProperty.
namespace korvane {

class TAbsBaseElement;
class TPascalProperty;

// CONV6: the property reads or writes a field of a class whose name does
// not start with "F"; Field is that field (the read field first), reported
// in place of the property. Field is nil when the answer is false.
bool CONV6_ExposedFieldWithoutF(TPascalProperty* Prop, TAbsBaseElement*& Field);
// CONV7: an event property (a writable property of a method pointer type,
// declared "of object", or one whose write or read method looks like an
// event handler) whose name starts with none of "On", "Before", "After".
bool CONV7_EventPropertyName(TPascalProperty* Prop);
// CONV8: the read method is a method function whose name does not start
// with "Get".
bool CONV8_ReadMethodWithoutGet(TPascalProperty* Prop);
// CONV9: the write method is a method procedure whose name does not start
// with "Set".
bool CONV9_WriteMethodWithoutSet(TPascalProperty* Prop);
// CONV14: a property of a class whose read or write method is neither
// private nor protected (strict or not); each such method is given (nil
// otherwise), the read method to be reported first.
bool CONV14_VisibleAccessMethods(TPascalProperty* Prop, TAbsBaseElement*& ReadAccessor,
                                 TAbsBaseElement*& WriteAccessor);
// OPTI4: an array property with an accessor that a method of its own
// class, of an ancestor or of a descendant refers to (not through another
// object).
bool OPTI4_ArrayPropertyInMethods(TPascalProperty* Prop);
// STWA1: the read method reads its own property, or the write method sets
// it, in the property's unit (not through another object).
bool STWA1_AccessInOwnAccessor(TPascalProperty* Prop);
// WARN45: the read and the write specifier name two different variables.
bool WARN45_MismatchedSpecifiers(TPascalProperty* Prop);

}  // namespace korvane
