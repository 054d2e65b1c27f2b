#include "engine/analysis/TypeHelper.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

#include "engine/analysis/PredefinedIdentifiers.h"
#include "engine/core/Utf16.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/ElementCasts.h"
#include "engine/symbols/ElementUtils.h"
#include "engine/symbols/IdList.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/SymbolRun.h"
#include "engine/symbols/TypeKinds.h"

namespace korvane {

namespace {

using KT = TPascalKindOfType;
using PI = TPredefinedIdentifier;

// The type's name does not start with Letter (either case). A type
// without a name has nothing to judge.
bool LacksFirstLetter(const TPascalType* Type, char Letter) {
  const std::string Name = Type->Name();
  if (Name.empty()) return false;
  const char First = Name.front();
  return First != Letter && First != static_cast<char>(Letter - 'A' + 'a');
}

// An instance of a generic type (TList<Integer>): made where the code names
// it, it declares nothing of its own; its generic type is judged where it
// is declared.
bool IsGenericInstance(const TPascalType* Type) { return Type->HasGenericArgs(); }

// The last ancestor of a class that the run knows, when its ancestors do
// not lead to TObject: a class of a unit not found, known only by its name,
// or an alias of a type not found. Nil when they lead to TObject.
const TAbsBaseElement* LastKnownAncestor(const TPascalType* Type) {
  if (Type->PasTypeKind() != KT::ktClass) return nullptr;
  TOwnerChainEnd End;
  if (OwnerChainEnd(Type->Owner(), End)) return End.AtRoot ? nullptr : End.Last;
  // Ancestors in a cycle: the last one the walk passed before it came round.
  const TAbsBaseElement* Last = nullptr;
  TChainGuard Guard;
  for (const TAbsBaseElement* O = Type->Owner(); O != nullptr; O = O->Owner()) {
    if (O == RunPredefined().PredefinedTObject) return nullptr;
    if (Guard.Revisits(O)) break;
    Last = O;
  }
  return Last;
}

// Named Exception, or descending by name from a type named Exception.
bool IsExceptionType(const TPascalType* Type) {
  const std::int32_t Key = PredefinedIdentifierKey(PI::pi_exception);
  return Key >= 0 && Type->IsClassOrDescendantByName(Key);
}

// A class whose top ancestor is TCustomAttribute. When the ancestors end
// before TObject, the last one known decides by its name: attribute classes
// are named "...Attribute".
bool IsAttributeClass(const TPascalType* Type) {
  const TAbsElement* Top = GetTopAncestor(Type);
  if (Top != nullptr && SameTextAscii(Top->Name(), "TCustomAttribute")) return true;
  const TAbsBaseElement* Last = LastKnownAncestor(Type);
  if (Last == nullptr) return false;
  const std::string Name = Last->Name();
  constexpr std::string_view Suffix = "Attribute";
  return Name.size() >= Suffix.size() &&
         SameTextAscii(std::string_view(Name).substr(Name.size() - Suffix.size()), Suffix);
}

// The types that own a class method named Create in the run's StrucFuncsList:
// gathered once per thread and run, and again when the list has grown, so
// that each type is answered without a walk of the whole list.
bool OwnsClassCreate(const TPascalType* Type) {
  const std::int32_t CreateKey = PredefinedIdentifierKey(PI::pi_create);
  const TIdentifierLists* Ids = RunAllIds();
  if (CreateKey < 0 || Ids == nullptr || Ids->StrucFuncsList == nullptr) return false;
  const TIdList& Funcs = *Ids->StrucFuncsList;
  struct TOwners {
    std::uint64_t Run = 0;
    const TIdList* List = nullptr;
    std::int32_t Count = -1;
    std::int32_t Key = -1;
    std::unordered_set<const TAbsBaseElement*> Types;
  };
  thread_local TOwners Cache;
  const std::uint64_t Run = RunSerial();
  if (Cache.Run != Run || Cache.List != &Funcs || Cache.Count != Funcs.NumItems() ||
      Cache.Key != CreateKey) {
    Cache.Run = Run;
    Cache.List = &Funcs;
    Cache.Count = Funcs.NumItems();
    Cache.Key = CreateKey;
    Cache.Types.clear();
    for (std::int32_t i = 0; i < Funcs.NumItems(); ++i) {
      const TAbsBaseElement* F = AsBase(Funcs.GetItem(i));
      if (F != nullptr && F->Owner() != nullptr && F->IsClassMethod() && F->NameKey() == CreateKey)
        Cache.Types.insert(F->Owner());
    }
  }
  return Cache.Types.contains(Type);
}

// A class or object type named "Co..." with a class function Create of its
// own: the wrapper the type-library importer writes for a co-class.
bool IsCoClassWrapper(const TPascalType* Type) {
  if (!Type->IsClassOrObjectType()) return false;
  const std::string Name = Type->Name();
  if (Name.size() < 2 || !SameTextAscii(Name.substr(0, 2), "Co")) return false;
  return OwnsClassCreate(Type);
}

}  // namespace

bool CONV1_OrdinaryTypeWithoutT(TPascalType* Type) {
  if (Type == nullptr || IsGenericInstance(Type) || !LacksFirstLetter(Type, 'T')) return false;
  switch (Type->PasTypeKind()) {
    // A type whose kind is not known (an alias of a type not found) may be
    // any type, an interface or a pointer too.
    case KT::ktUnknown:
    case KT::ktDispInterface:
    case KT::ktInterface:
    case KT::ktPAnsiChar:
    case KT::ktPWideChar:
    case KT::ktPointer:
      return false;
    default:
      break;
  }
  if (IsExceptionType(Type) || Type->Name().find("Exception") != std::string::npos)
    return false;
  if (IsAttributeClass(Type)) return false;
  return !IsCoClassWrapper(Type);
}

bool CONV2_ExceptionTypeWithoutE(TPascalType* Type) {
  if (Type == nullptr || IsGenericInstance(Type) || !LacksFirstLetter(Type, 'E')) return false;
  const KT Kind = Type->PasTypeKind();
  return (Kind == KT::ktClass || Kind == KT::ktClassRef) && IsExceptionType(Type);
}

bool CONV3_PointerTypeWithoutP(TPascalType* Type) {
  return Type != nullptr && !IsGenericInstance(Type) && LacksFirstLetter(Type, 'P') &&
         IsPointerKind(Type->TypeKind());
}

bool CONV4_InterfaceTypeWithoutI(TPascalType* Type) {
  if (Type == nullptr || IsGenericInstance(Type) || !LacksFirstLetter(Type, 'I')) return false;
  const KT Kind = Type->PasTypeKind();
  return Kind == KT::ktDispInterface || Kind == KT::ktInterface;
}

bool CONV17_BadVisibilityOrder(TPascalType* Type) {
  return Type != nullptr && !IsGenericInstance(Type) && Type->BadClassScopeOrder() &&
         !Type->IsClassWithFormRef();
}

bool STWA9_GenericInterfaceWithGuid(TPascalType* Type) {
  const TPascalType* B = Type != nullptr ? Type->BottomType() : nullptr;
  return B != nullptr && B->PasTypeKind() == KT::ktInterface && B->HasGenericParams() &&
         B->HasGuid();
}

bool STWA10_InterfaceWithoutGuid(TPascalType* Type) {
  const TPascalType* B = Type != nullptr ? Type->BottomType() : nullptr;
  return B != nullptr && B->PasTypeKind() == KT::ktInterface && !B->HasGuid() &&
         !B->HasGenericParams() && !B->HasGenericArgs();
}

bool WARN17_SeveralDestructors(TPascalType* Type) {
  // An alias shares the members of the type it names and declares none.
  if (Type == nullptr || IsGenericInstance(Type)) return false;
  if (Type->PasType() != nullptr && Type->PasType() != Type) return false;
  const KT Kind = Type->PasTypeKind();
  if (Kind != KT::ktClass && Kind != KT::ktRecord) return false;
  int Count = 0;
  for (const TAbsBaseElement* M : Type->Members())
    if (M != nullptr && M->IsExactlyDestructor() && !M->IsClassMethod() && ++Count > 1)
      return true;
  return false;
}

}  // namespace korvane
