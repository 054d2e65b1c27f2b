#include "engine/analysis/ConstructorHelper.h"

#include <string>
#include <string_view>

#include "engine/core/Utf16.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/SymbolRun.h"

namespace korvane {

namespace {

// The name does not begin with Prefix (ASCII letter case aside); a shorter
// name never does.
bool NameLacksPrefix(const TAbsElement* E, std::string_view Prefix) {
  const std::string Name = E->Name();
  return Name.size() < Prefix.size() ||
         !SameTextAscii(std::string_view(Name).substr(0, Prefix.size()), Prefix);
}

// Code outside the type may call it: its section is public or published
// (or the default section that is either), and it is no class constructor
// or class destructor, which the program runs by itself and no code calls.
bool Visible(const TAbsElement* E) { return E->IsPublicOrPublishedMember() && !E->IsClassMethod(); }

bool NotPublic(const TAbsElement* E) {
  return !E->IsPublicOrPublishedMember() && !E->IsClassMethod();
}

}  // namespace

bool CONV10_BadName(TPascalConstructor* Constructor) {
  if (Constructor == nullptr || !Visible(Constructor)) return false;
  return NameLacksPrefix(Constructor, RunCompiler() == TCompilerVersion::BP7 ? "init" : "create");
}

bool CONV11_BadName(TPascalDestructor* Destructor) {
  if (Destructor == nullptr || !Visible(Destructor)) return false;
  const TAbsTypedElement* Owner = Destructor->Owner();
  const bool ClassOrRecord = Owner != nullptr && (Owner->IsClass() || Owner->IsRecord());
  return NameLacksPrefix(Destructor, ClassOrRecord ? "destroy" : "done");
}

bool WARN16_NoOverride(TPascalDestructor* Destructor) {
  if (Destructor == nullptr || Destructor->HasDirective(TDirective::pdOverride) ||
      Destructor->IsReintroduced() || Destructor->IsClassMethod())
    return false;
  const TAbsTypedElement* Owner = Destructor->Owner();
  return Owner != nullptr && Owner->IsClass();
}

bool WARN43_ConstructorNotPublic(TPascalConstructor* Constructor) {
  return Constructor != nullptr && NotPublic(Constructor);
}

bool WARN43_DestructorNotPublic(TPascalDestructor* Destructor) {
  return Destructor != nullptr && NotPublic(Destructor);
}

}  // namespace korvane
