#pragma once
// Registration of the declarations that no source file provides: the
// compiler's simple types, its intrinsic routines, the generic placeholder
// type "T" and the System and SysInit declarations of the run's compiler.
//
// RegisterPredefinedDeclarations runs once per analysis, before the first
// module is parsed. It fills the run's identifier lists and the name-key
// array PredefinedNameKeyArray (engine/symbols/PredefinedDecls.h), which every
// symbol table of the run starts from, so predefined names resolve like
// declared ones.
//
// The Add... operations below are the contract of every table that
// registers predefined declarations (the simple types, the intrinsic
// routines and the generated System members): their argument order and
// meaning are fixed. Each creates its element from the run's object pools,
// declared in module 1 (the System unit) at line 0 with the scope
// efSystem_Scope, and marks it predefined, or intrinsic (which implies
// predefined) where the operation says so. They add only to the lists of
// the registration in progress: outside RegisterPredefinedDeclarations
// (or a TPredefinedRegistrationScope) no list receives anything.
//
// Registration runs on the analysis thread before any parsing; nothing is
// locked. Each operation costs a few pooled elements, a name interning per
// element and one direct lookup per type name, so a data-driven table of a
// thousand rows registers in a fraction of a millisecond.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "engine/symbols/ElementFlags.h"
#include "engine/symbols/TypeKinds.h"

namespace korvane {

class TAbsSubprog;
class TPascalFunction;
class TPascalProcedure;
class TPascalType;
struct TIdentifierLists;

// One parameter of a predefined routine or method, the record form of the
// four parallel parameter arrays. Name is accepted and not used (every
// predefined parameter is named "x"); Kind is one of efValue_Param to
// efUntypedOut_Param; an empty TypeName is an untyped parameter; Default
// marks a parameter with a default value.
struct TPredefinedParam {
  std::string_view Name;
  TElementFlags Kind = TElementFlags::efValue_Param;
  std::string_view TypeName;
  bool Default = false;
};

// The entry: takes over AllIds' lists, empties PredefinedNameKeyArray and
// registers the simple types, the intrinsic routines, "T" and the System
// member of the run's compiler (RunCompiler). Raises nothing of its own; an
// exception of a registration passes to the caller. Without
// WithSystemMembers only the compiler's own declarations (the simple
// types, the intrinsic routines, "T") are registered: what code that reads
// one unit for its grammar alone needs, at a fraction of the cost.
void RegisterPredefinedDeclarations(TIdentifierLists& AllIds, bool WithSystemMembers = true);

// The registration's hold on a run's lists, for code that registers
// without the entry or after it (a System member under test): while the
// scope lives the operations add to AllIds' lists and resolve type names
// against its TypesList. The entry holds one itself. The scope ends by
// dropping the list references; the registered elements stay in the lists
// and in the name-key array, which the scope leaves as it finds it.
// The scope also holds what the registration keeps while it lasts (the
// list references and its indexes of type names), and gives back the
// registration that was open before it, if any, when it ends.
class TPredefinedRegistrationScope {
 public:
  explicit TPredefinedRegistrationScope(TIdentifierLists& AllIds);
  ~TPredefinedRegistrationScope();
  TPredefinedRegistrationScope(const TPredefinedRegistrationScope&) = delete;
  TPredefinedRegistrationScope& operator=(const TPredefinedRegistrationScope&) = delete;

  struct TScratch;

 private:
  std::unique_ptr<TScratch> FScratch;
  TScratch* FOuter;
};

// The type element and kind of a type name of a registration. An empty
// name gives (nil, ktUnknown). "string", "file", "array", "set", "object"
// and "pointer" (any letter case) give their kind without a search ("string"
// by the compiler: ktShortString below D2, ktAnsiString below D2009Win,
// ktUnicodeString from there on; "pointer" also the simple type Pointer).
// Any other name gives the first type of the registration's TypesList whose
// name equals it, ignoring ASCII case (a generic type answers to its name
// with its parameter count, "TArray<1>"), else the type registered last,
// with that type's kind; a name registered later therefore never fails.
// Raises EKorvaneError "Predefined type "<name>" missing" only when
// TypesList is empty (or no registration is in progress).
void ResolvePredefinedTypeName(std::string_view TypeName, TPascalType*& Typ,
                               TPascalKindOfType& Kind);

// A TPascalConstant of kind Kind (no type element). An Owner makes the
// constant its member (a value of an enumerated type is numbered by its
// position). With HasValue, ValueText is interned in the run's
// case-sensitive string table as ValueKey and, when the run's expression
// manager has any expression report selected, made into the constant's
// one expression. Into ConstsList and the name-key array.
void AddPredefinedConst(std::string_view Name, TPascalKindOfType Kind, bool Intrinsic,
                        TPascalType* Owner, bool HasValue, std::string_view ValueText);
// Intrinsic, no owner, no value.
void AddIntrinsicConst(std::string_view Name, TPascalKindOfType Kind);

// One TPascalParameter per entry of Kinds, in order, appended to Owner's
// Params: named "x", kind Kinds[i], type from TypeNames[i], default value
// when Defaults[i]; intrinsic or predefined by Intrinsic. A TypeNames or
// Defaults entry that is missing counts as empty / false. Parameters enter
// no list and not the name-key array.
void AddPredefinedParams(TAbsSubprog* Owner, std::span<const TElementFlags> Kinds,
                         std::span<const std::string_view> TypeNames,
                         std::span<const bool> Defaults, bool Intrinsic);
void AddPredefinedParams(TAbsSubprog* Owner, std::span<const TPredefinedParam> Params,
                         bool Intrinsic);

// A TPascalFunction with the directives, whose Result variable gets the
// resolved ResultTypeName (empty: no type, ktUnknown); into FuncsList (an
// overload beside the earlier ones) and the name-key array, where the last
// registration of a name stays; then its parameters. ParamNames is accepted
// and not used.
TPascalFunction* AddPredefinedFunction(std::string_view Name,
                                       std::span<const std::string_view> ParamNames,
                                       std::span<const TElementFlags> Kinds,
                                       std::span<const std::string_view> TypeNames,
                                       std::span<const bool> Defaults,
                                       std::string_view ResultTypeName,
                                       const TDirectiveSet& Directives, bool Intrinsic);
TPascalFunction* AddPredefinedFunction(std::string_view Name,
                                       std::span<const TPredefinedParam> Params,
                                       std::string_view ResultTypeName,
                                       const TDirectiveSet& Directives, bool Intrinsic);
// As AddPredefinedFunction without a result: a TPascalProcedure in
// ProcsList.
TPascalProcedure* AddPredefinedProcedure(std::string_view Name,
                                         std::span<const std::string_view> ParamNames,
                                         std::span<const TElementFlags> Kinds,
                                         std::span<const std::string_view> TypeNames,
                                         std::span<const bool> Defaults,
                                         const TDirectiveSet& Directives, bool Intrinsic);
TPascalProcedure* AddPredefinedProcedure(std::string_view Name,
                                         std::span<const TPredefinedParam> Params,
                                         const TDirectiveSet& Directives, bool Intrinsic);
TPascalProcedure* AddIntrinsicProcedure(std::string_view Name,
                                        std::span<const TPredefinedParam> Params,
                                        const TDirectiveSet& Directives);

// A root type: TObject (Kind ktClass, kept as PredefinedTObjectRoot) or
// IInterface (any other kind, kept as PredefinedIInterfaceRoot), neither
// with an ancestor; predefined; into TypesList and the name-key array.
TPascalType* AddPredefinedRootType(std::string_view Name, TPascalKindOfType Kind);
// A TPascalType of kind Kind (a class type gets TObject, an interface type
// IInterface as its ancestor). NumGenericParams above 0 makes it generic
// with that many parameters, each the placeholder "T" (its name key then
// carries the count: "TArray<1>"); Outer nests it in that type. Into
// TypesList and the name-key array under its final key.
TPascalType* AddPredefinedType(std::string_view Name, TPascalKindOfType Kind, bool Intrinsic,
                               std::int32_t NumGenericParams, TPascalType* Outer);
// Intrinsic, not generic, not nested.
TPascalType* AddIntrinsicType(std::string_view Name, TPascalKindOfType Kind);

// A predefined TPascalField of Owner with the visibility ClassScope
// (efNone, or efPrivate_Member to efPubOrPub_Member), not class data, the
// resolved type and the directives; Owner then has a field. The field
// enters no list and not the name-key array.
void AddPredefinedField(std::string_view Name, std::string_view TypeName, TPascalType* Owner,
                        TElementFlags ClassScope, const TDirectiveSet& Directives);

// A predefined method of Owner, chosen by the low 7 bits of IdKind:
// ikConstructor, ikClassConstructor, ikRecordConstructor a
// TPascalConstructor (ConstructorsList); ikClassDestructor, ikDestructor,
// ikRecordDestructor a TPascalDestructor (DestructorsList); ikClassFunc,
// ikRecordFunc, ikInterfaceFunc a TPascalStrucFunction (StrucFuncsList);
// ikClassProc, ikRecordProc, ikInterfaceProc a TPascalStrucProcedure
// (StrucProcsList); ikOperator, ikClassOperator, ikRecordOperator a
// TPascalOperator (OperatorsList). ClassMethod applies to constructors,
// destructors and class or record methods (never to interface methods or
// operators); ClassScope to all. Then its parameters (predefined), the
// directives, the resolved ResultTypeName of a function or operator, and
// last Owner. Methods enter no name-key slot. Any other IdKind creates
// nothing and gives nil.
TAbsSubprog* AddPredefinedMethod(TPascalIdKind IdKind, std::string_view Name, TPascalType* Owner,
                                 std::span<const TPredefinedParam> Params,
                                 TElementFlags ClassScope, bool ClassMethod,
                                 const TDirectiveSet& Directives,
                                 std::string_view ResultTypeName);

// A TPascalVariable of the resolved type with the directives; into
// VarsList and the name-key array.
void AddPredefinedVariable(std::string_view Name, std::string_view TypeName,
                           const TDirectiveSet& Directives, bool Intrinsic);
// Intrinsic, no directives.
void AddIntrinsicVariable(std::string_view Name, std::string_view TypeName);

// Registers the type "T" (ktUnknown, predefined, not generic, not nested)
// and keeps it as PredefinedGenericPlaceholder.
void CreateGenericPlaceholderType();

}  // namespace korvane
