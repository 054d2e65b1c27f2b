#pragma once
// The identifier statistics counters of TIdList: 170 counts over the
// elements of one identifier list of those declared in the project, of a
// given scope, never used, of a given parameter kind or type kind, or
// whose owner type is of a given kind. TIdList publishes each counter
// Name as NumName, read through GetNumName (GetNumDeclared,
// GetNumTypeSimpleUnused ...).
//
// Every counter requires that the element is Declared and adds the
// condition of its row (Base) and of its column:
//   Plain       the row's condition alone;
//   Global      scope interfaced or module-global (for the parameter rows
//               module-global only);
//   Interfaced  scope interfaced;
//   Local       scope local;
//   Unused      the row's unused test: U (no reads and, for a
//               variable-like element, no writes and no untyped-argument
//               passes), R0 (no reads), RU0 (no reads, no untyped-argument
//               passes), RS0 (no reads, no writes) or RSU0 (none of the
//               three).
// Rows: All (every element), Abs (declared absolute), ResStr (resource
// strings), Typed (typed constants), ThreadVar, the seven parameter kinds
// (ValueParam ... UntypedOutParam), the owner kinds (OwnerClass: the owner
// is a class, OwnerDIntf, OwnerIntf, OwnerRecord, OwnerObject: an object
// type) and the type-kind rows (TypeSimple ... TypeSubRange, see
// IdListCounters.cpp for their kinds).
//
// X(Name, Base, Column, UnusedTest), in the order of the published
// properties.
#include <cstdint>

#define KORVANE_ID_LIST_COUNTERS(X) \
  X(Declared, All, Plain, None) \
  X(Global, All, Global, None) \
  X(Interfaced, All, Interfaced, None) \
  X(Local, All, Local, None) \
  X(Unused, All, Unused, U) \
  X(Abs, Abs, Plain, None) \
  X(AbsGlobal, Abs, Global, None) \
  X(AbsInterfaced, Abs, Interfaced, None) \
  X(AbsLocal, Abs, Local, None) \
  X(AbsUnused, Abs, Unused, RS0) \
  X(DeclaredResStr, ResStr, Plain, None) \
  X(GlobalResStr, ResStr, Global, None) \
  X(InterfacedResStr, ResStr, Interfaced, None) \
  X(LocalResStr, ResStr, Local, None) \
  X(UnusedResStr, ResStr, Unused, RSU0) \
  X(DeclaredTyped, Typed, Plain, None) \
  X(GlobalTyped, Typed, Global, None) \
  X(InterfacedTyped, Typed, Interfaced, None) \
  X(LocalTyped, Typed, Local, None) \
  X(UnusedTyped, Typed, Unused, RSU0) \
  X(DeclaredThreadVar, ThreadVar, Plain, None) \
  X(InterfacedThreadVar, ThreadVar, Interfaced, None) \
  X(UnusedThreadVar, ThreadVar, Unused, RSU0) \
  X(ValueParams, ValueParam, Plain, None) \
  X(ValueParamsGlobal, ValueParam, Global, None) \
  X(ValueParamsInterfaced, ValueParam, Interfaced, None) \
  X(ValueParamsLocal, ValueParam, Local, None) \
  X(UnusedValueParams, ValueParam, Unused, R0) \
  X(ConstParams, ConstParam, Plain, None) \
  X(ConstParamsGlobal, ConstParam, Global, None) \
  X(ConstParamsInterfaced, ConstParam, Interfaced, None) \
  X(ConstParamsLocal, ConstParam, Local, None) \
  X(UnusedConstParams, ConstParam, Unused, R0) \
  X(UntypedConstParams, UntypedConstParam, Plain, None) \
  X(UntypedConstParamsGlobal, UntypedConstParam, Global, None) \
  X(UntypedConstParamsInterfaced, UntypedConstParam, Interfaced, None) \
  X(UntypedConstParamsLocal, UntypedConstParam, Local, None) \
  X(UntypedUnusedConstParams, UntypedConstParam, Unused, RU0) \
  X(VarParams, VarParam, Plain, None) \
  X(VarParamsGlobal, VarParam, Global, None) \
  X(VarParamsInterfaced, VarParam, Interfaced, None) \
  X(VarParamsLocal, VarParam, Local, None) \
  X(UnusedVarParams, VarParam, Unused, RSU0) \
  X(UntypedVarParams, UntypedVarParam, Plain, None) \
  X(UntypedVarParamsGlobal, UntypedVarParam, Global, None) \
  X(UntypedVarParamsInterfaced, UntypedVarParam, Interfaced, None) \
  X(UntypedVarParamsLocal, UntypedVarParam, Local, None) \
  X(UntypedUnusedVarParams, UntypedVarParam, Unused, RSU0) \
  X(OutParams, OutParam, Plain, None) \
  X(OutParamsGlobal, OutParam, Global, None) \
  X(OutParamsInterfaced, OutParam, Interfaced, None) \
  X(OutParamsLocal, OutParam, Local, None) \
  X(UnusedOutParams, OutParam, Unused, RSU0) \
  X(UntypedOutParams, UntypedOutParam, Plain, None) \
  X(UntypedOutParamsGlobal, UntypedOutParam, Global, None) \
  X(UntypedOutParamsInterfaced, UntypedOutParam, Interfaced, None) \
  X(UntypedOutParamsLocal, UntypedOutParam, Local, None) \
  X(UntypedUnusedOutParams, UntypedOutParam, Unused, RSU0) \
  X(DeclaredOwnerIsClass, OwnerClass, Plain, None) \
  X(GlobalOwnerIsClass, OwnerClass, Global, None) \
  X(InterfacedOwnerIsClass, OwnerClass, Interfaced, None) \
  X(UnusedOwnerIsClass, OwnerClass, Unused, U) \
  X(DeclaredOwnerIsDIntf, OwnerDIntf, Plain, None) \
  X(GlobalOwnerIsDIntf, OwnerDIntf, Global, None) \
  X(InterfacedOwnerIsDIntf, OwnerDIntf, Interfaced, None) \
  X(UnusedOwnerIsDIntf, OwnerDIntf, Unused, U) \
  X(DeclaredOwnerIsIntf, OwnerIntf, Plain, None) \
  X(GlobalOwnerIsIntf, OwnerIntf, Global, None) \
  X(InterfacedOwnerIsIntf, OwnerIntf, Interfaced, None) \
  X(UnusedOwnerIsIntf, OwnerIntf, Unused, U) \
  X(DeclaredOwnerIsRecord, OwnerRecord, Plain, None) \
  X(GlobalOwnerIsRecord, OwnerRecord, Global, None) \
  X(InterfacedOwnerIsRecord, OwnerRecord, Interfaced, None) \
  X(UnusedOwnerIsRecord, OwnerRecord, Unused, U) \
  X(UnusedOwnerIsObject, OwnerObject, Unused, U) \
  X(TypeSimple, TypeSimple, Plain, None) \
  X(TypeSimpleGlobal, TypeSimple, Global, None) \
  X(TypeSimpleInterfaced, TypeSimple, Interfaced, None) \
  X(TypeSimpleLocal, TypeSimple, Local, None) \
  X(TypeSimpleUnused, TypeSimple, Unused, U) \
  X(TypeStaticArray, TypeStaticArray, Plain, None) \
  X(TypeStaticArrayGlobal, TypeStaticArray, Global, None) \
  X(TypeStaticArrayInterfaced, TypeStaticArray, Interfaced, None) \
  X(TypeStaticArrayLocal, TypeStaticArray, Local, None) \
  X(TypeStaticArrayUnused, TypeStaticArray, Unused, U) \
  X(TypeDynamicArray, TypeDynamicArray, Plain, None) \
  X(TypeDynamicArrayGlobal, TypeDynamicArray, Global, None) \
  X(TypeDynamicArrayInterfaced, TypeDynamicArray, Interfaced, None) \
  X(TypeDynamicArrayLocal, TypeDynamicArray, Local, None) \
  X(TypeDynamicArrayUnused, TypeDynamicArray, Unused, U) \
  X(TypeClass, TypeClass, Plain, None) \
  X(TypeClassGlobal, TypeClass, Global, None) \
  X(TypeClassInterfaced, TypeClass, Interfaced, None) \
  X(TypeClassUnused, TypeClass, Unused, U) \
  X(TypeClassRef, TypeClassRef, Plain, None) \
  X(TypeClassRefGlobal, TypeClassRef, Global, None) \
  X(TypeClassRefInterfaced, TypeClassRef, Interfaced, None) \
  X(TypeClassRefUnused, TypeClassRef, Unused, U) \
  X(TypeEnum, TypeEnum, Plain, None) \
  X(TypeEnumGlobal, TypeEnum, Global, None) \
  X(TypeEnumInterfaced, TypeEnum, Interfaced, None) \
  X(TypeEnumLocal, TypeEnum, Local, None) \
  X(TypeEnumUnused, TypeEnum, Unused, U) \
  X(TypeFileTyped, TypeFileTyped, Plain, None) \
  X(TypeFileTypedGlobal, TypeFileTyped, Global, None) \
  X(TypeFileTypedInterfaced, TypeFileTyped, Interfaced, None) \
  X(TypeFileTypedLocal, TypeFileTyped, Local, None) \
  X(TypeFileTypedUnused, TypeFileTyped, Unused, U) \
  X(TypeFileUntyped, TypeFileUntyped, Plain, None) \
  X(TypeFileUntypedGlobal, TypeFileUntyped, Global, None) \
  X(TypeFileUntypedInterfaced, TypeFileUntyped, Interfaced, None) \
  X(TypeFileUntypedLocal, TypeFileUntyped, Local, None) \
  X(TypeFileUntypedUnused, TypeFileUntyped, Unused, U) \
  X(TypeDispInterface, TypeDispInterface, Plain, None) \
  X(TypeDispInterfaceGlobal, TypeDispInterface, Global, None) \
  X(TypeDispInterfaceInterfaced, TypeDispInterface, Interfaced, None) \
  X(TypeDispInterfaceUnused, TypeDispInterface, Unused, U) \
  X(TypeInterface, TypeInterface, Plain, None) \
  X(TypeInterfaceGlobal, TypeInterface, Global, None) \
  X(TypeInterfaceInterfaced, TypeInterface, Interfaced, None) \
  X(TypeInterfaceUnused, TypeInterface, Unused, U) \
  X(TypeObject, TypeObject, Plain, None) \
  X(TypeObjectGlobal, TypeObject, Global, None) \
  X(TypeObjectInterfaced, TypeObject, Interfaced, None) \
  X(TypeObjectUnused, TypeObject, Unused, U) \
  X(TypePointer, TypePointer, Plain, None) \
  X(TypePointerGlobal, TypePointer, Global, None) \
  X(TypePointerInterfaced, TypePointer, Interfaced, None) \
  X(TypePointerLocal, TypePointer, Local, None) \
  X(TypePointerUnused, TypePointer, Unused, U) \
  X(TypeProcType, TypeProcType, Plain, None) \
  X(TypeProcTypeGlobal, TypeProcType, Global, None) \
  X(TypeProcTypeInterfaced, TypeProcType, Interfaced, None) \
  X(TypeProcTypeLocal, TypeProcType, Local, None) \
  X(TypeProcTypeUnused, TypeProcType, Unused, U) \
  X(TypeRecord, TypeRecord, Plain, None) \
  X(TypeRecordGlobal, TypeRecord, Global, None) \
  X(TypeRecordInterfaced, TypeRecord, Interfaced, None) \
  X(TypeRecordLocal, TypeRecord, Local, None) \
  X(TypeRecordUnused, TypeRecord, Unused, U) \
  X(TypeSet, TypeSet, Plain, None) \
  X(TypeSetGlobal, TypeSet, Global, None) \
  X(TypeSetInterfaced, TypeSet, Interfaced, None) \
  X(TypeSetLocal, TypeSet, Local, None) \
  X(TypeSetUnused, TypeSet, Unused, U) \
  X(TypeAnsiString, TypeAnsiString, Plain, None) \
  X(TypeAnsiStringGlobal, TypeAnsiString, Global, None) \
  X(TypeAnsiStringInterfaced, TypeAnsiString, Interfaced, None) \
  X(TypeAnsiStringLocal, TypeAnsiString, Local, None) \
  X(TypeAnsiStringUnused, TypeAnsiString, Unused, U) \
  X(TypeUnicodeString, TypeUnicodeString, Plain, None) \
  X(TypeUnicodeStringGlobal, TypeUnicodeString, Global, None) \
  X(TypeUnicodeStringInterfaced, TypeUnicodeString, Interfaced, None) \
  X(TypeUnicodeStringLocal, TypeUnicodeString, Local, None) \
  X(TypeUnicodeStringUnused, TypeUnicodeString, Unused, U) \
  X(TypeWideString, TypeWideString, Plain, None) \
  X(TypeWideStringGlobal, TypeWideString, Global, None) \
  X(TypeWideStringInterfaced, TypeWideString, Interfaced, None) \
  X(TypeWideStringLocal, TypeWideString, Local, None) \
  X(TypeWideStringUnused, TypeWideString, Unused, U) \
  X(TypeShortString, TypeShortString, Plain, None) \
  X(TypeShortStringGlobal, TypeShortString, Global, None) \
  X(TypeShortStringInterfaced, TypeShortString, Interfaced, None) \
  X(TypeShortStringLocal, TypeShortString, Local, None) \
  X(TypeShortStringUnused, TypeShortString, Unused, U) \
  X(TypeSubRange, TypeSubRange, Plain, None) \
  X(TypeSubRangeGlobal, TypeSubRange, Global, None) \
  X(TypeSubRangeInterfaced, TypeSubRange, Interfaced, None) \
  X(TypeSubRangeLocal, TypeSubRange, Local, None) \
  X(TypeSubRangeUnused, TypeSubRange, Unused, U)

namespace korvane {

enum class TIdCounter : std::uint8_t {
#define KORVANE_ID_COUNTER_ENUM(Name, ...) Name,
  KORVANE_ID_LIST_COUNTERS(KORVANE_ID_COUNTER_ENUM)
#undef KORVANE_ID_COUNTER_ENUM
};

#define KORVANE_ID_COUNTER_ONE(...) +1
inline constexpr int IdCounterCount = 0 KORVANE_ID_LIST_COUNTERS(KORVANE_ID_COUNTER_ONE);
#undef KORVANE_ID_COUNTER_ONE
static_assert(IdCounterCount == 170, "TIdList publishes 170 counters");

}  // namespace korvane
