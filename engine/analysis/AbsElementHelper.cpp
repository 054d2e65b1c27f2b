#include "engine/analysis/AbsElementHelper.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/analysis/PredefinedIdentifiers.h"
#include "engine/core/Dictionary.h"
#include "engine/core/Utf16.h"
#include "engine/source/ReservedWords.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/MemberList.h"
#include "engine/symbols/PascalType.h"

namespace korvane {

namespace {

bool HasNameKey(const TAbsElement* E, TPredefinedIdentifier Id) {
  const std::int32_t Key = PredefinedIdentifierKey(Id);
  return Key >= 0 && E->NameKey() == Key;
}

// Intf or one of the interfaces it inherits from declares a member named
// by Key.
bool InterfaceDeclares(const TPascalType* Intf, std::int32_t Key) {
  TChainGuard Guard;
  for (const TAbsTypedElement* I = Intf; I != nullptr && I->IsExactlyType(); I = I->Owner()) {
    if (Guard.Revisits(I)) break;
    if (static_cast<const TPascalType*>(I)->Members().ExistsMember(Key)) return true;
  }
  return false;
}

// The name of Member, a method or property of a type, is that of a member
// of an interface the type implements (itself or through an ancestor), or,
// for a member of an interface, of a member of an interface it inherits
// from: the interface chose the name.
bool NamedByAnInterface(const TAbsElement* Member) {
  if (!Member->IsSubprog() && !Member->IsExactlyProperty()) return false;
  const TAbsTypedElement* Owner = static_cast<const TAbsBaseElement*>(Member)->Owner();
  if (Owner == nullptr || !Owner->IsExactlyType()) return false;
  const std::int32_t Key = Member->NameKey();
  TChainGuard Guard;
  for (const TAbsTypedElement* A = Owner; A != nullptr && A->IsExactlyType(); A = A->Owner()) {
    if (Guard.Revisits(A)) break;
    const auto* Type = static_cast<const TPascalType*>(A);
    if (A != Owner && Type->IsInterface() && Type->Members().ExistsMember(Key)) return true;
    for (std::int32_t i = 0; i < Type->NumInterfaces(); ++i)
      if (const TPascalType* Intf = Type->InterfaceItem(i);
          Intf != nullptr && InterfaceDeclares(Intf, Key))
        return true;
  }
  return false;
}

// The methods a for-in statement calls by name: the collection's
// GetEnumerator and the enumerator's MoveNext.
bool IsForInMethod(const TAbsElement* E, std::string_view Name) {
  return E->IsMethod() && E->IsAnyFunction() &&
         (SameTextAscii(Name, "GetEnumerator") || SameTextAscii(Name, "MoveNext"));
}

// A name that would be reported as a keyword or predefined name is still
// fine where the programmer did not choose it: Name and Index (the usual
// property names), a method that overrides an inherited one, an operator
// and a method a for-in statement calls (the language names them), and a
// member that implements or repeats a member of an interface.
bool AllowedKeywordName(const TAbsElement* E, std::string_view Name) {
  return HasNameKey(E, TPredefinedIdentifier::pi_name) ||
         HasNameKey(E, TPredefinedIdentifier::pi_index) || E->IsOverriding() ||
         E->IsExactlyOperator() || IsForInMethod(E, Name) || NamedByAnInterface(E);
}

bool IsKeyword(std::string_view Name) { return IsReservedWord(Name) || IsDirective(Name); }

bool IsExactlyCreateConstructor(const TAbsElement* E) {
  return E->IsExactlyConstructor() && HasNameKey(E, TPredefinedIdentifier::pi_create);
}

// The registration procedure of a design-time package, whose name the IDE
// requires.
bool IsPackageRegistration(const TAbsElement* E) {
  return E->IsExactlyProcedure() && HasNameKey(E, TPredefinedIdentifier::pi_register) &&
         static_cast<const TAbsBaseElement*>(E)->NumParameters() == 0;
}

// A record field met through a variable (V.Field) carries the field's
// name: the field is judged by its own declaration.
bool IsFieldInstance(const TAbsElement* E) { return E->IsExactlyFieldInstance(); }

// The element's own name: a generic declaration's type parameters are
// names of their own, and an instance's type arguments are other types.
std::string OwnName(const TAbsElement* E) {
  std::string Name = E->Name();
  if (const std::size_t P = Name.find('<'); P != std::string::npos) Name.resize(P);
  return Name;
}

}  // namespace

bool CONV12_UnsuitableName(TAbsBaseElement* Element, TQuorDictionaryString& PredefinedIds) {
  if (Element == nullptr || Element->PreDefined()) return false;
  std::string Scratch;
  const std::string_view Name = Element->NameIn(Scratch);
  if (Name.empty() || (!IsKeyword(Name) && !PredefinedIds.ExistsKey(Name))) return false;
  if (AllowedKeywordName(Element, Name) || IsExactlyCreateConstructor(Element)) return false;
  if (Element->IsExactlyDestructor() && HasNameKey(Element, TPredefinedIdentifier::pi_destroy))
    return false;
  return !IsPackageRegistration(Element);
}

bool CONV15_HardToReadName(TAbsBaseElement* Element) {
  if (Element == nullptr) return false;
  const std::string Name = OwnName(Element);
  const auto Has = [&](char C) { return Name.find(C) != std::string::npos; };
  return (Has('O') && Has('0')) || (Has('l') && Has('1'));
}

bool CONV18_NameWithNumerals(TAbsBaseElement* Element) {
  if (Element == nullptr) return false;
  return OwnName(Element).find_first_of("0123456789") != std::string::npos;
}

bool IsTypeMember(const TAbsElement* E) {
  if (E == nullptr || !E->IsMember()) return false;
  const TAbsTypedElement* Owner = static_cast<const TAbsBaseElement*>(E)->Owner();
  return Owner != nullptr && Owner->IsExactlyType();
}

bool WARN49_RedeclaresSystemIdentifier(TAbsElement* Element,
                                       TQuorDictionaryString& PredefinedIds) {
  if (Element == nullptr || IsFieldInstance(Element)) return false;
  std::string Scratch;
  const std::string_view Name = Element->NameIn(Scratch);
  void* Predefined = nullptr;
  if (Name.empty() || !PredefinedIds.GetData(Name, Predefined)) return false;
  if (AllowedKeywordName(Element, Name) || IsExactlyCreateConstructor(Element)) return false;
  const bool IsDestroy = Element->IsExactlyDestructor() &&
                         HasNameKey(Element, TPredefinedIdentifier::pi_destroy);
  // A class destructor is never called by name, so it hides no Destroy;
  // another destructor Destroy hides TObject's virtual one.
  if (IsDestroy) return !Element->IsClassMethod();
  // A member of one of System's types is no identifier of System: only its
  // type reaches it.
  return !IsTypeMember(static_cast<const TAbsElement*>(Predefined));
}

bool WARN50_KeywordName(TAbsElement* Element) {
  if (Element == nullptr || IsFieldInstance(Element)) return false;
  std::string Scratch;
  const std::string_view Name = Element->NameIn(Scratch);
  return !Name.empty() && IsKeyword(Name) && !AllowedKeywordName(Element, Name) &&
         !IsPackageRegistration(Element);
}

}  // namespace korvane
