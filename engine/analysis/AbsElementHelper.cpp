#include "engine/analysis/AbsElementHelper.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/analysis/PredefinedIdentifiers.h"
#include "engine/core/Dictionary.h"
#include "engine/source/ReservedWords.h"
#include "engine/symbols/Element.h"

namespace korvane {

namespace {

bool HasNameKey(const TAbsElement* E, TPredefinedIdentifier Id) {
  const std::int32_t Key = PredefinedIdentifierKey(Id);
  return Key >= 0 && E->NameKey() == Key;
}

// A name that would be reported as a keyword or predefined name is still
// fine for Name and Index (the usual property names) and for a method that
// overrides an inherited one, which cannot choose its name.
bool AllowedKeywordName(const TAbsElement* E) {
  return HasNameKey(E, TPredefinedIdentifier::pi_name) ||
         HasNameKey(E, TPredefinedIdentifier::pi_index) || E->IsOverriding();
}

bool IsKeyword(std::string_view Name) { return IsReservedWord(Name) || IsDirective(Name); }

bool IsExactlyCreateConstructor(const TAbsElement* E) {
  return E->IsExactlyConstructor() && HasNameKey(E, TPredefinedIdentifier::pi_create);
}

}  // namespace

bool CONV12_UnsuitableName(TAbsBaseElement* Element, TQuorDictionaryString& PredefinedIds) {
  if (Element == nullptr || Element->PreDefined()) return false;
  const std::string Name = Element->Name();
  if (Name.empty() || (!IsKeyword(Name) && !PredefinedIds.ExistsKey(Name))) return false;
  if (AllowedKeywordName(Element) || IsExactlyCreateConstructor(Element)) return false;
  if (Element->IsExactlyDestructor() && HasNameKey(Element, TPredefinedIdentifier::pi_destroy))
    return false;
  // The registration procedure of a design-time package.
  if (Element->IsExactlyProcedure() && HasNameKey(Element, TPredefinedIdentifier::pi_register) &&
      Element->NumParameters() == 0)
    return false;
  return true;
}

bool CONV15_HardToReadName(TAbsBaseElement* Element) {
  if (Element == nullptr) return false;
  const std::string Name = Element->Name();
  const auto Has = [&](char C) { return Name.find(C) != std::string::npos; };
  return (Has('O') && Has('0')) || (Has('l') && Has('1'));
}

bool CONV18_NameWithNumerals(TAbsBaseElement* Element) {
  if (Element == nullptr) return false;
  const std::string Name = Element->Name();
  return Name.find_first_of("0123456789") != std::string::npos;
}

bool WARN49_RedeclaresSystemIdentifier(TAbsElement* Element,
                                       TQuorDictionaryString& PredefinedIds) {
  if (Element == nullptr) return false;
  const std::string Name = Element->Name();
  return !Name.empty() && PredefinedIds.ExistsKey(Name) && !AllowedKeywordName(Element) &&
         !IsExactlyCreateConstructor(Element);
}

bool WARN50_KeywordName(TAbsElement* Element) {
  if (Element == nullptr) return false;
  const std::string Name = Element->Name();
  return !Name.empty() && IsKeyword(Name) && !AllowedKeywordName(Element);
}

}  // namespace korvane
