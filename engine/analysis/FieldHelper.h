#pragma once
// The predicates that judge a field of a class: its section, its name,
// a zero value its constructor gives it for nothing, and a use confined to
// one method. Each answers true for a finding; the identifier walk asks
// them of elements of class exactly TPascalField (never of a property).
namespace korvane {

class TPascalField;

// CONV5: a field of a class (no form component, no class variable) outside
// the private section. A protected field is one only while nothing shows
// that descendants use it: no instance of it reached through a variable of
// another type and no use in a method of a descendant.
bool CONV5_NotPrivate(TPascalField* Field);
// CONV22: a field of a class (no form component, no class variable)
// outside the private and protected sections, strict or not.
bool CONV22_NotPrivateOrProtected(TPascalField* Field);
// CONV23: a field of a class whose name does not start with "F" and that
// names no object of a form file of its unit.
bool CONV23_NameWithoutF(TPascalField* Field);
// REDU8: a constructor sets the field to its zero value, which every new
// object already holds (never a field of a record, nor of a class whose
// NewInstance, or an ancestor's, allocates without the inherited one, so
// that its objects need not start zeroed).
bool REDU8_ZeroInitialized(TPascalField* Field);
// REDU9: a constructor possibly does so (the field was passed to a routine
// not known before).
bool REDU9_PossiblyZeroInitialized(TPascalField* Field);
// REDU17: a private or protected field (no form component, no class
// variable, no interface, exposed by no property, never reached through
// another object)
// used in one method of its class only, and written there first, not only
// under a condition: it could be a local variable.
bool REDU17_UsedInSingleMethod(TPascalField* Field);

}  // namespace korvane
