#pragma once
// The predicates that judge a type declaration: the naming conventions of
// ordinary, exception, pointer and interface types (CONV1 to CONV4), the
// order of a class's visibility sections (CONV17), the GUIDs of interfaces
// (STWA9, STWA10) and classes with several destructors (WARN17). Each
// answers true for a finding on the type and changes nothing in the model.
//
// The naming checks look at the first character of the declared name and
// take the upper- and the lower-case letter alike. A generic type is judged
// where it is declared, never through its instances.
namespace korvane {

class TPascalType;

// CONV1: a type whose name does not start with "T" and that is none of an
// interface, a dispinterface or a pointer type (they have their own
// letters), no exception type and not named "...Exception...". Neither an
// attribute class (its top ancestor is TCustomAttribute, or, when its
// ancestors end before TObject, the last one known is named "...Attribute")
// nor a co-class wrapper (a class named "Co..." with a class function
// Create of its own) is reported, nor a type whose kind is not known.
bool CONV1_OrdinaryTypeWithoutT(TPascalType* Type);

// CONV2: a class or class reference that is an exception type (named
// Exception, or descending by name from a type named Exception) and whose
// name does not start with "E".
bool CONV2_ExceptionTypeWithoutE(TPascalType* Type);

// CONV3: a pointer type (PAnsiChar, PWideChar or another pointer) whose
// name does not start with "P".
bool CONV3_PointerTypeWithoutP(TPascalType* Type);

// CONV4: an interface or dispinterface whose name does not start with "I".
bool CONV4_InterfaceTypeWithoutI(TPascalType* Type);

// CONV17: the parser met the type's visibility sections in an order that
// opens a more hidden section after a more visible one; form classes are
// exempt (their designer writes the first section).
bool CONV17_BadVisibilityOrder(TPascalType* Type);

// STWA9: the interface the type denotes (through any aliases) is generic
// and carries a GUID, which every instance would share.
bool STWA9_GenericInterfaceWithGuid(TPascalType* Type);

// STWA10: the interface the type denotes (through any aliases) is neither
// generic nor an instance of a generic and has no GUID. Dispinterfaces and
// interfaces only declared forward are not examined.
bool STWA10_InterfaceWithoutGuid(TPascalType* Type);

// WARN17: a class or record that declares more than one destructor (a
// class destructor does not count); an alias declares none.
bool WARN17_SeveralDestructors(TPascalType* Type);

}  // namespace korvane
