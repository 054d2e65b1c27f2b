#include "engine/analysis/PropHelper.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/analysis/SubprogHelper.h"
#include "engine/core/Utf16.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/ElementUtils.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/RefList.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/Variables.h"

namespace korvane {

namespace {

using EF = TElementFlags;
using KT = TPascalKindOfType;
using KD = TKindType;

// A member of a class type (not of a record, an object or an interface).
bool IsClassMember(const TAbsBaseElement* E) {
  return E != nullptr && E->Owner() != nullptr && E->Owner()->PasTypeKind() == KT::ktClass;
}

// Name begins with Prefix, case ignored; a shorter name does not.
bool StartsWithText(std::string_view Name, std::string_view Prefix) {
  return Name.size() >= Prefix.size() && SameTextAscii(Name.substr(0, Prefix.size()), Prefix);
}

bool StartsWithF(const TAbsBaseElement* E) { return StartsWithText(E->Name(), "F"); }

// A private or protected member, strict or not; every other visibility
// (public, published, automated, the default section, none) is visible.
bool IsHidden(const TAbsBaseElement* E) {
  switch (E->GetTheClassScope()) {
    case EF::efPrivate_Member:
    case EF::efStrictPrivate_Member:
    case EF::efProtected_Member:
    case EF::efStrictProtected_Member: return true;
    default: return false;
  }
}

bool IsStrucProcOrFunc(const TAbsBaseElement* E) {
  return E != nullptr && (E->IsExactlyStrucProcedure() || E->IsExactlyStrucFunction());
}

// The type is a method pointer: at the end of its alias chain a procedural
// type whose signature is declared "of object".
bool IsMethodPointerType(const TPascalType* Type) {
  const TPascalType* Bottom = Type != nullptr ? Type->BottomType() : nullptr;
  if (Bottom == nullptr || Bottom->PasTypeKind() != KT::ktProceduralType) return false;
  const TAbsBaseElement* Sub = Bottom->ProcTypeSub();
  return Sub != nullptr && Sub->HasFlag(EF::efIsMethodPointerSub);
}

// The accessor is a method procedure that looks like an event handler.
bool IsHandlerAccessor(const TAbsBaseElement* Accessor) {
  return Accessor != nullptr && Accessor->IsExactlyStrucProcedure() &&
         MaybeEventHandler(static_cast<const TAbsSubprog*>(Accessor));
}

// The property is one to assign event handlers to: a property (not an
// array property) of a method pointer type that can be written, or one
// whose read or write method looks like an event handler. A read-only
// property of a method pointer type hands out a method to call
// (property Invoke: TMethodPointer read GetInvoke), no event. A
// redeclaration that takes over an inherited property (property OnClick;)
// names nothing new.
bool IsEventProperty(const TPascalProperty* Prop) {
  if (Prop->RedeclaresInherited()) return false;
  if (Prop->HasWriteObj() && Prop->PasTypeKind() != KT::ktArrayStat &&
      IsMethodPointerType(Prop->PasType()))
    return true;
  return IsHandlerAccessor(Prop->ReadObj()) || IsHandlerAccessor(Prop->WriteObj());
}

}  // namespace

bool CONV6_ExposedFieldWithoutF(TPascalProperty* Prop, TAbsBaseElement*& Field) {
  Field = nullptr;
  if (Prop == nullptr) return false;
  for (TAbsBaseElement* Obj : {Prop->ReadObj(), Prop->WriteObj()}) {
    if (Obj != nullptr && Obj->IsExactlyField() && IsClassMember(Obj) && !StartsWithF(Obj)) {
      Field = Obj;
      return true;
    }
  }
  return false;
}

bool CONV7_EventPropertyName(TPascalProperty* Prop) {
  if (Prop == nullptr || !IsEventProperty(Prop)) return false;
  const std::string Name = Prop->Name();
  return !StartsWithText(Name, "On") && !StartsWithText(Name, "Before") &&
         !StartsWithText(Name, "After");
}

bool CONV8_ReadMethodWithoutGet(TPascalProperty* Prop) {
  const TAbsBaseElement* Read = Prop != nullptr ? Prop->ReadObj() : nullptr;
  return Read != nullptr && Read->IsExactlyStrucFunction() && !StartsWithText(Read->Name(), "get");
}

bool CONV9_WriteMethodWithoutSet(TPascalProperty* Prop) {
  const TAbsBaseElement* Write = Prop != nullptr ? Prop->WriteObj() : nullptr;
  return Write != nullptr && Write->IsExactlyStrucProcedure() &&
         !StartsWithText(Write->Name(), "set");
}

bool CONV14_VisibleAccessMethods(TPascalProperty* Prop, TAbsBaseElement*& ReadAccessor,
                                 TAbsBaseElement*& WriteAccessor) {
  ReadAccessor = nullptr;
  WriteAccessor = nullptr;
  if (Prop == nullptr || !IsClassMember(Prop)) return false;
  if (TAbsBaseElement* Read = Prop->ReadObj(); IsStrucProcOrFunc(Read) && !IsHidden(Read))
    ReadAccessor = Read;
  if (TAbsBaseElement* Write = Prop->WriteObj(); IsStrucProcOrFunc(Write) && !IsHidden(Write))
    WriteAccessor = Write;
  return ReadAccessor != nullptr || WriteAccessor != nullptr;
}

bool OPTI4_ArrayPropertyInMethods(TPascalProperty* Prop) {
  if (Prop == nullptr) return false;
  // An array property takes an index, and the parser gives every indexed
  // property the static-array kind; a property of a dynamic-array type
  // without an index hands out the array itself.
  if (Prop->PasTypeKind() != KT::ktArrayStat) return false;
  if (!Prop->HasReadObj() && !Prop->HasWriteObj()) return false;
  const TRefList* Refs = Prop->RefList();
  const TAbsTypedElement* PropOwner = Prop->Owner();
  if (Refs == nullptr || PropOwner == nullptr || !PropOwner->IsExactlyType()) return false;
  for (std::int32_t i = 0; i < Refs->Count(); ++i) {
    const TRef R = Refs->GetLocation(i);
    if (R.Has(KD::kfNotSelf)) continue;
    const TAbsSubprog* Sub = GetSubWithCodeAtLoc(R.Loc);
    if (Sub == nullptr || !Sub->IsMethod()) continue;
    const TAbsTypedElement* SubOwner = Sub->Owner();
    if (SubOwner == nullptr || !SubOwner->IsExactlyType()) continue;
    // A method of the property's class or of an ancestor, or of a
    // descendant.
    if (SubOwner == PropOwner || IsOwnedBy(SubOwner, PropOwner) || IsOwnedBy(PropOwner, SubOwner))
      return true;
  }
  return false;
}

bool STWA1_AccessInOwnAccessor(TPascalProperty* Prop) {
  const TRefList* Refs = Prop != nullptr ? Prop->RefList() : nullptr;
  if (Refs == nullptr || Refs->Count() == 0) return false;
  const TModIndex Module = Prop->DeclarationBeginsLoc().Module;
  // Some reference of the property's unit, not through another object,
  // with Test, lies in the code of Accessor.
  const auto UsedIn = [&](const TAbsBaseElement* Accessor, auto Test) {
    for (std::int32_t i = 0; i < Refs->Count(); ++i) {
      const TRef R = Refs->GetLocation(i);
      if (R.Loc.Module == Module && !R.Has(KD::kfNotSelf) && Test(R) &&
          GetSubWithCodeAtLoc(R.Loc) == Accessor)
        return true;
    }
    return false;
  };
  const TAbsBaseElement* Read = Prop->ReadObj();
  if (Read != nullptr && Read->IsExactlyStrucFunction() &&
      UsedIn(Read, [](const TRef& R) { return R.Has(KD::kfRead) && !R.Has(KD::kfSafeRead); }))
    return true;
  const TAbsBaseElement* Write = Prop->WriteObj();
  return Write != nullptr && Write->IsExactlyStrucProcedure() &&
         UsedIn(Write, [](const TRef& R) { return R.Has(KD::kfSet); });
}

bool WARN45_MismatchedSpecifiers(TPascalProperty* Prop) {
  if (Prop == nullptr) return false;
  const TAbsBaseElement* Read = Prop->ReadObj();
  const TAbsBaseElement* Write = Prop->WriteObj();
  return Read != nullptr && Write != nullptr && Read->IsAnyVariableKind() &&
         Write->IsAnyVariableKind() && Read != Write;
}

}  // namespace korvane
