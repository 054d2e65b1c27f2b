// The kind and property queries of TAbsElement: exact classes, class
// families, type kinds, directives, flags and the few composite questions
// (class members, managed types, custom managed records, overridden
// overloads). Each reads the element's class, directive set, flag set,
// type kind or a field; none changes anything.
#include <cassert>
#include <cstdint>

#include "engine/core/AutoList.h"
#include "engine/core/StringTable.h"
#include "engine/symbols/DfmObject.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/ElementUtils.h"
#include "engine/symbols/IdList.h"
#include "engine/symbols/MemberList.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/SymbolRun.h"
#include "engine/symbols/Variables.h"

namespace korvane {

namespace {

using EC = TElementClass;
using EF = TElementFlags;
using KT = TPascalKindOfType;

// E must not be nil. The result is nil for an element outside the base family, so callers test it
// before they read owner, generics or scope.
const TAbsBaseElement* AsBase(const TAbsElement* E) {
  return E->IsA(EC::ecAbsBaseElement) ? static_cast<const TAbsBaseElement*>(E) : nullptr;
}

// Some entry of B's list family (the methods' two lists for a method) with
// B's name, held by a type up B's owner chain, is marked overload.
bool AnyOverloadedNamesakeInLists(const TAbsBaseElement* B, bool Method,
                                  const TIdentifierLists& AllIds) {
  // Namesakes gathers the finds of each Collect call, so for a method the procedures and functions
  // are searched as one set. A list that does not exist adds nothing.
  TList Namesakes;
  auto Collect = [&](const std::unique_ptr<TIdList>& L) {
    if (L) CollectAncestorNamesakesUpTo(B, Namesakes, *L, -1);
  };
  if (Method) {
    Collect(AllIds.StrucProcsList);
    Collect(AllIds.StrucFuncsList);
  } else if (B->IsExactly(EC::ecPascalConstructor)) {
    Collect(AllIds.ConstructorsList);
  } else {
    // Only destructors arrive here, because IsOverriddenOverloaded turns away every class other
    // than the two method classes, constructors and destructors before it calls.
    Collect(AllIds.DestructorsList);
  }
  for (std::int32_t i = 0; i < Namesakes.GetCount(); ++i) {
    const auto* E = static_cast<const TAbsElement*>(Namesakes.Get(i));
    if (E && E->HasDirective(TDirective::pdOverload)) return true;
  }
  return false;
}

// The compiler of the run; BP7 has no override, and custom managed records
// begin with Delphi 10.4.
bool CompilerIsBP7() {
  return RunCompiler() == TCompilerVersion::BP7;
}
bool CompilerHasCustomManagedRecords() {
  // The comparison rests on the numeric order of TCompilerVersion: whatever is numbered above
  // D103OSX64 counts as having custom managed records. Without an active run the answer is no, and
  // the compiler is not asked.
  return RunActive() &&
         static_cast<int>(RunCompiler()) > static_cast<int>(TCompilerVersion::D103OSX64);
}

// The declared type of exactly a variable or a field; nil for any other
// element.
const TPascalType* VariableOrFieldType(const TAbsElement* E) {
  if (!E->IsExactly(EC::ecPascalVariable) && !E->IsExactly(EC::ecPascalField)) return nullptr;
  return static_cast<const TAbsBaseElement*>(E)->PasType();
}

bool RecordHasInitializeOperator(const TPascalType* T) {
  if (!T->IsRecord() || !CompilerHasCustomManagedRecords()) return false;
  const TStringTable* Table = RunStringTable();
  if (!Table) return false;
  const std::int32_t Key = Table->GetKey("initialize");
  // A negative key is taken as a name the table does not hold, so HasOperator is asked only with a
  // usable key.
  return Key >= 0 && T->HasOperator(Key);
}

}  // namespace

// Class families.

bool TAbsElement::IsHelper() const {
  // The class test comes first because the cast is valid only for types; a helper is a type that
  // has another type it helps.
  return IsA(EC::ecPascalType) && static_cast<const TPascalType*>(this)->Helps() != nullptr;
}

bool TAbsElement::IsAnyFunction() const {
  switch (ElementClass()) {
    case EC::ecPascalFunction:
    case EC::ecPascalStrucFunction:
    // DebugForElemText casts to TPascalFunction on the strength of this answer, so a class may be
    // added here only if it derives from that type.
    case EC::ecPascalOperator: return true;
    default: return false;
  }
}

bool TAbsElement::IsMethod() const {
  switch (ElementClass()) {
    case EC::ecPascalStrucProcedure:
    case EC::ecPascalStrucFunction:
    case EC::ecPascalConstructor:
    case EC::ecPascalDestructor:
    case EC::ecPascalOperator: return true;
    default: return false;
  }
}

bool TAbsElement::IsMember() const {
  switch (ElementClass()) {
    case EC::ecPascalField:
    case EC::ecPascalFieldInstance:
    case EC::ecPascalProperty:
    case EC::ecPascalPropertyInstance: return true;
    // Differs from IsStrucMember in one class: a property instance is a member here and is not one
    // there.
    default: return IsMethod();
  }
}

bool TAbsElement::IsStrucMember() const {
  switch (ElementClass()) {
    case EC::ecPascalField:
    case EC::ecPascalFieldInstance:
    case EC::ecPascalStrucProcedure:
    case EC::ecPascalStrucFunction:
    case EC::ecPascalConstructor:
    case EC::ecPascalDestructor:
    case EC::ecPascalOperator:
    case EC::ecPascalProperty: return true;
    default: return false;
  }
}

// Type kinds.

TPascalKindOfType TAbsElement::TypeKind() const {
  // An element without a type answers ktUnknown instead of being cast, which lets the kind tests
  // below be asked of any element.
  return IsTyped() ? static_cast<const TAbsTypedElement*>(this)->PasTypeKind() : KT::ktUnknown;
}

bool TAbsElement::IsArray() const { return IsArrayKind(TypeKind()); }

bool TAbsElement::IsClass() const { return TypeKind() == KT::ktClass; }

bool TAbsElement::IsOldObject() const { return TypeKind() == KT::ktObject; }

bool TAbsElement::IsClassOrObject() const {
  const KT K = TypeKind();
  return K == KT::ktClass || K == KT::ktObject;
}

bool TAbsElement::IsClassRef() const { return TypeKind() == KT::ktClassRef; }

bool TAbsElement::IsDIntf() const { return TypeKind() == KT::ktDispInterface; }

bool TAbsElement::IsInterface() const { return TypeKind() == KT::ktInterface; }

bool TAbsElement::IsRecord() const { return TypeKind() == KT::ktRecord; }

bool TAbsElement::IsString() const { return IsStringKind(TypeKind()); }

bool TAbsElement::IsStructure() const { return IsStructureKind(TypeKind()); }

// IsClass looks at the type kind alone and so holds for a variable of a class type too. The tests
// ending in Type add IsExactlyType to keep only the type itself, those ending in Var add a
// variable test.
bool TAbsElement::IsClassType() const { return IsExactlyType() && IsClass(); }

bool TAbsElement::IsClassOrObjectType() const { return IsExactlyType() && IsClassOrObject(); }

bool TAbsElement::IsEnumType() const { return IsExactlyType() && TypeKind() == KT::ktEnum; }

bool TAbsElement::IsIntfOrDIntfType() const {
  return IsExactlyType() && (IsInterface() || IsDIntf());
}

bool TAbsElement::IsClassObjectVar() const { return IsAnyVariableKind() && IsClassOrObject(); }

bool TAbsElement::IsClassRefVar() const { return IsAnyVariableKind() && IsClassRef(); }

bool TAbsElement::IsPointerVar() const { return IsAnyVariableKind() && IsPointerKind(TypeKind()); }

bool TAbsElement::IsProceduralTypeVariable() const {
  return IsAnyVariableKind() && TypeKind() == KT::ktProceduralType;
}

bool TAbsElement::IsEnumVariable() const {
  // Narrower than the tests above: exactly a variable is required here, where they accept any
  // variable kind.
  return IsExactlyVariable() && TypeKind() == KT::ktEnum;
}

bool TAbsElement::IsIntegerVariable() const {
  return IsExactlyVariable() && IsIntegerKind(TypeKind());
}

bool TAbsElement::IsIntegerTypedConst() const {
  return IsTypedConst() && IsIntegerKind(TypeKind());
}

// Directives.

bool TAbsElement::IsVirtual() const {
  return HasDirective(TDirective::pdVirtual) || HasDirective(TDirective::pdDynamic);
}

bool TAbsElement::IsOverriding() const {
  // Under BP7 an override is written with virtual again, so any virtual method counts there,
  // including the one that first introduces the name.
  return CompilerIsBP7() ? IsVirtual() : HasDirective(TDirective::pdOverride);
}

// Flags.

bool TAbsElement::IsPrivateMember() const {
  // Strict private is a value of its own in the scope group and does not count here.
  return GetTheClassScope() == EF::efPrivate_Member;
}

bool TAbsElement::IsPublicOrPublishedMember() const {
  return HasFlag(EF::efPublic_Member) || HasFlag(EF::efPublished_Member) ||
         HasFlag(EF::efPubOrPub_Member);
}

bool TAbsElement::HasSource() const {
  return HasFlag(EF::efDeclared) || HasFlag(EF::efPredefined);
}

bool TAbsElement::IsResultVar() const {
  // The flag alone is not enough: a result variable without a declaration location answers no, and
  // IsManaged then treats its string like that of any other element.
  return HasFlag(EF::efIsResultVar) && !(DeclarationBeginsLoc() == UndefinedLoc);
}

bool TAbsElement::IsMappedToInterfaceProp() const {
  return IsExactlyProperty() &&
         static_cast<const TPascalProperty*>(this)->ImplInterfaceProperty() != nullptr;
}

bool TAbsElement::HasShortcut() const {
  return IsExactly(EC::ecDfmObject) && static_cast<const TDfmObject*>(this)->ShortCut() != 0;
}

bool TAbsElement::HasGenericArgs() const {
  const TAbsBaseElement* B = AsBase(this);
  return B && B->GenericArgs() != nullptr;
}

bool TAbsElement::HasGenericParams() const {
  const TAbsBaseElement* B = AsBase(this);
  return B && B->GenericParams() != nullptr;
}

TElementFlags TAbsElement::GetTheClassScope() const {
  const TAbsBaseElement* B = AsBase(this);
  // An element outside the base family has no visibility; efNone matches no member of the scope
  // group, so IsPrivateMember answers no for it.
  return B ? B->ClassScope() : EF::efNone;
}

// Composite tests.

bool TAbsElement::IsClassMember() const {
  // Operators count without a further mark, while a constant has to be nested.
  return IsClassMethod() || IsClassVar() || IsClassProp() || IsExactlyOperator() ||
         (IsExactlyConstant() && IsNestedConstant()) || IsClassType();
}

bool TAbsElement::IsManagedRecord() const {
  // A type carries the mark itself; a variable or field passes the question on to its declared
  // type, and any other element answers no.
  if (IsExactlyType()) return HasFlag(EF::efManagedRecord);
  const TPascalType* T = VariableOrFieldType(this);
  return T && T->IsManagedRecord();
}

bool TAbsElement::IsManaged() const {
  if (IsTyped()) {
    switch (TypeKind()) {
      case KT::ktAnsiString:
      case KT::ktUnicodeString:
        // A string that is a declared function result is not reported here; it goes on to the
        // record test at the end like the kinds not listed.
        if (!IsResultVar()) return true;
        break;
      case KT::ktArrayDyn:
      case KT::ktInterface: return true;
      default: break;
    }
  }
  return IsManagedRecord();
}

bool TAbsElement::IsInitCustomManagedRecord() const {
  // Follows the same path as IsManagedRecord, but a type is judged by having an initialize
  // operator under a compiler that supports it, not by a flag.
  if (IsExactlyType()) return RecordHasInitializeOperator(static_cast<const TPascalType*>(this));
  const TPascalType* T = VariableOrFieldType(this);
  return T && T->IsInitCustomManagedRecord();
}

bool TAbsElement::IsOverriddenOverloaded(const TIdentifierLists& AllIds) const {
  // Asks for the directive itself and not IsOverriding, so a BP7 method that is merely virtual
  // stops here.
  if (!HasDirective(TDirective::pdOverride)) return false;
  const TAbsBaseElement* B = AsBase(this);
  if (!B) return false;
  const EC Class = ElementClass();
  const bool Method = Class == EC::ecPascalStrucProcedure || Class == EC::ecPascalStrucFunction;
  if (!Method && Class != EC::ecPascalConstructor && Class != EC::ecPascalDestructor) return false;
  // A name that no element of the run has carried with the directive
  // overload has no overloaded namesake, however deep the ancestors go.
  if (!RunNameMayBeOverloaded(NameKey())) {
    // Builds with assertions on repeat the question with the full list search, so a name the run
    // failed to note shows up at once. With NDEBUG defined the search is not made.
    assert(!AnyOverloadedNamesakeInLists(B, Method, AllIds) &&
           "an overloaded namesake whose name the run has not noted");
    return false;
  }
  // The namesakes that count are the methods of B's own list family held
  // by the types up B's owner chain.
  auto Counts = [&](const TAbsBaseElement* M) {
    if (M == nullptr || M->NameKey() != NameKey() || !M->HasDirective(TDirective::pdOverload))
      return false;
    const EC C = M->ElementClass();
    // Procedures and functions count for each other, so an overloaded function Run matches an
    // overriding procedure Run. A constructor matches only constructors and a destructor only
    // destructors.
    return Method ? C == EC::ecPascalStrucProcedure || C == EC::ecPascalStrucFunction : C == Class;
  };
  // The chain's types are asked for their members of the name: walking
  // every entry of the name in the lists costs as much again for each
  // override of a name that many classes override.
  bool Answer = false;
  // Stays true while each owner met is a type. Once it is false the walk has seen only part of the
  // chain, and its answer gives way to the list search at the end.
  bool AllTypes = true;
  TChainGuard Guard;
  const TAbsTypedElement* Own = B->Owner();
  // The walk starts above the holder of B, so overloads declared beside B in the same type have no
  // say. It ends at the first match.
  for (const TAbsTypedElement* O = Own != nullptr ? Own->Owner() : nullptr; O != nullptr && !Answer;
       O = O->Owner()) {
    if (O == Own) continue;
    if (!O->IsExactly(EC::ecPascalType)) {
      // An owner that is not exactly a type has no member lists to ask. If a match was found lower
      // down, the loop has ended before it gets here.
      AllTypes = false;
      break;
    }
    const auto* T = static_cast<const TPascalType*>(O);
    // Class members are kept apart from the others, so both lists are searched. The owner test in
    // the loop drops entries that a type lists but another element owns.
    for (const TMembers* L : {&T->Members(), &T->ClassMembers()})
      for (const TAbsBaseElement* M : *L)
        if (Counts(M) && M->Owner() == T) Answer = true;
    if (Guard.Revisits(O)) break;
  }
  if (AllTypes) {
    // Cross-checks the quick walk against the list search in builds with assertions, so a change
    // to Counts or to the walk must keep both in agreement.
    assert(Answer == AnyOverloadedNamesakeInLists(B, Method, AllIds) &&
           "the owner chain's members answer otherwise than the lists");
    return Answer;
  }
  return AnyOverloadedNamesakeInLists(B, Method, AllIds);
}

std::uint32_t TAbsElement::Address() const {
  // Keeps the low 32 bits of the pointer. In a 64-bit process 0x100000010 becomes 0x10, so equal
  // results do not prove that two elements are the same.
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(this));
}

}  // namespace korvane
