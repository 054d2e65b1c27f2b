#pragma once
// The checks of constructors and destructors: their names (CONV10,
// CONV11), destructors that do not override (WARN16) and constructors or
// destructors that are not public (WARN43). Each answers true for a finding
// and changes nothing.
namespace korvane {

class TPascalConstructor;
class TPascalDestructor;

// CONV10: a public or published constructor (not a class constructor)
// whose name does not begin with "Create" ("Init" under Borland Pascal 7),
// letter case aside.
bool CONV10_BadName(TPascalConstructor* Constructor);

// CONV11: a public or published destructor (not a class destructor) whose
// name does not begin with "Destroy" (for a class or record) or "Done" (for
// an object type of the old object model), letter case aside.
bool CONV11_BadName(TPascalDestructor* Destructor);

// WARN16: a destructor of a class, not a class destructor, marked neither
// override nor reintroduce.
bool WARN16_NoOverride(TPascalDestructor* Destructor);

// WARN43: a constructor / destructor that is neither public nor published,
// unless it is a class constructor / class destructor.
bool WARN43_ConstructorNotPublic(TPascalConstructor* Constructor);
bool WARN43_DestructorNotPublic(TPascalDestructor* Destructor);

}  // namespace korvane
