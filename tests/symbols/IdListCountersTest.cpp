// The 170 identifier statistics counters of TIdList, on one model whose
// counts are worked out by hand: a list of variables for the scope, use,
// absolute and thread-variable rows, a list of constants for the resource
// string and typed constant rows, a list of parameters for the parameter
// rows, a list of members for the owner rows and a list of types for the
// type-kind rows.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/symbols/IdList.h"
#include "symbols/ElementTestSupport.h"

using namespace symtest;

namespace {

using K = TKindType;

// How an element of the model is used.
enum class Use { None, Read, Set, Unk };

class IdListCounters : public ElementTest {
 protected:
  // A declared element (module 5) or, when not Declared, a predefined one.
  template <typename TElem>
  TElem* Add(TIdList& L, TElem* E, EF Scope, Use U, bool Declared = true) {
    E->SetScope(Scope);
    if (!Declared) {
      E->SetDeclarationBeginsLoc(TLoc{1, 0});
      E->SetDeclared(false);
      E->SetPreDefined(true);
    }
    switch (U) {
      case Use::None: break;
      case Use::Read: E->Refs()->Add(RefAt({5, 90}, {K::kfRead})); break;
      case Use::Set: E->Refs()->Add(RefAt({5, 91}, {K::kfSet})); break;
      case Use::Unk: E->Refs()->Add(RefAt({5, 92}, {K::kfUnkParam})); break;
    }
    L.AddId(E);
    return E;
  }
  TAbsPascalVariable* Var(TIdList& L, EF Scope, Use U, bool Declared = true) {
    return Add(L, S.Typed(EC::ecPascalVariable, "V", {5, 3}), Scope, U, Declared);
  }

  void BuildVariables() {
    Var(Vars, EF::efInterfaced_Scope, Use::None);      // a
    Var(Vars, EF::efModuleGlobal_Scope, Use::Read);    // b
    Var(Vars, EF::efLocal_Scope, Use::Set);            // c: written, so not unused
    Var(Vars, EF::efInterfaced_Scope, Use::None)->IncludeDirective(TDirective::pdAbsolute);  // d
    Var(Vars, EF::efLocal_Scope, Use::Unk)->IncludeDirective(TDirective::pdAbsolute);        // e
    Var(Vars, EF::efModuleGlobal_Scope, Use::Set)->IncludeDirective(TDirective::pdAbsolute);  // f
    Var(Vars, EF::efInterfaced_Scope, Use::None)->SetIsThreadVar(true);    // g
    Var(Vars, EF::efModuleGlobal_Scope, Use::Unk)->SetIsThreadVar(true);   // h
    Var(Vars, EF::efLocal_Scope, Use::Read)->SetIsThreadVar(true);         // i
    // j: not declared: counts nowhere.
    TAbsPascalVariable* J = Var(Vars, EF::efInterfaced_Scope, Use::None, false);
    J->IncludeDirective(TDirective::pdAbsolute);
    J->SetIsThreadVar(true);
    // k: a procedure, only written: only reads count for it.
    Add(Vars, S.Sub(EC::ecPascalProcedure, "P", {5, 4}), EF::efModuleGlobal_Scope, Use::Set);
    // m: System scope: declared, unused, but neither global, interfaced nor
    // local.
    Var(Vars, EF::efSystem_Scope, Use::None);
  }

  void BuildConstants() {
    auto C = [&](EF Scope, Use U, bool ResStr, bool Typed, bool Declared = true) {
      auto* X = static_cast<TPascalConstant*>(S.Typed(EC::ecPascalConstant, "C", {5, 5}));
      X->SetIsResourceString(ResStr);
      X->SetTypedConstant(Typed);
      Add(Consts, X, Scope, U, Declared);
    };
    C(EF::efInterfaced_Scope, Use::None, true, false);    // r1
    C(EF::efModuleGlobal_Scope, Use::Read, true, false);  // r2
    C(EF::efLocal_Scope, Use::Unk, true, false);          // r3: passed untyped, not unused
    C(EF::efInterfaced_Scope, Use::Set, false, true);     // t1: written, not unused
    C(EF::efLocal_Scope, Use::None, false, true);         // t2
    C(EF::efModuleGlobal_Scope, Use::None, false, true, false);  // t3: not declared
    C(EF::efInterfaced_Scope, Use::None, false, false);   // x: neither
  }

  void BuildParameters() {
    auto P = [&](EF Kind, EF Scope, Use U, bool Declared = true) {
      auto* X = static_cast<TPascalParameter*>(S.Typed(EC::ecPascalParameter, "P", {5, 6}));
      X->SetParamType(Kind);
      Add(Params, X, Scope, U, Declared);
    };
    // Value and const parameters: only reads matter.
    P(EF::efValue_Param, EF::efLocal_Scope, Use::Set);
    P(EF::efValue_Param, EF::efModuleGlobal_Scope, Use::Read);
    P(EF::efValue_Param, EF::efInterfaced_Scope, Use::None);  // interfaced is not "global" here
    P(EF::efConst_Param, EF::efInterfaced_Scope, Use::Unk);
    P(EF::efConst_Param, EF::efLocal_Scope, Use::Read);
    // Untyped const: reads and untyped passes.
    P(EF::efUntypedConst_Param, EF::efModuleGlobal_Scope, Use::Unk);
    P(EF::efUntypedConst_Param, EF::efLocal_Scope, Use::Set);
    // The others: reads, writes and untyped passes.
    P(EF::efVar_Param, EF::efLocal_Scope, Use::Set);
    P(EF::efVar_Param, EF::efInterfaced_Scope, Use::None);
    P(EF::efVar_Param, EF::efModuleGlobal_Scope, Use::Unk);
    P(EF::efUntypedVar_Param, EF::efLocal_Scope, Use::None);
    P(EF::efOut_Param, EF::efLocal_Scope, Use::Set);
    P(EF::efOut_Param, EF::efLocal_Scope, Use::Read);
    P(EF::efUntypedOut_Param, EF::efModuleGlobal_Scope, Use::None);
    P(EF::efUntypedOut_Param, EF::efLocal_Scope, Use::None, false);  // not declared
  }

  void BuildMembers() {
    TPascalType* Cls = S.Type("TCls", KT::ktClass);
    TPascalType* DIntf = S.Type("DIntf", KT::ktDispInterface);
    TPascalType* Intf = S.Type("IIntf", KT::ktInterface);
    TPascalType* Rec = S.Type("TRec", KT::ktRecord);
    TPascalType* Obj = S.Type("TObj", KT::ktObject);
    auto M = [&](TAbsBaseElement* E, TPascalType* Owner, EF Scope, Use U, bool Declared = true) {
      E->SetOwner(Owner);
      Add(Members, E, Scope, U, Declared);
    };
    auto Fld = [&] { return S.Typed(EC::ecPascalField, "F", {5, 7}); };
    auto Mth = [&] { return S.Sub(EC::ecPascalStrucProcedure, "M", {5, 7}); };
    M(Fld(), Cls, EF::efInterfaced_Scope, Use::None);         // m1
    M(Mth(), Cls, EF::efModuleGlobal_Scope, Use::Read);       // m2
    M(Fld(), Cls, EF::efLocal_Scope, Use::Set);               // m3: a written field is used
    M(S.Typed(EC::ecPascalProperty, "P", {5, 7}), DIntf, EF::efInterfaced_Scope, Use::None);  // m4
    M(Mth(), Intf, EF::efInterfaced_Scope, Use::Read);        // m5
    M(Mth(), Intf, EF::efModuleGlobal_Scope, Use::Set);       // m6: only reads count for methods
    M(Fld(), Rec, EF::efModuleGlobal_Scope, Use::Unk);        // m7
    M(Fld(), Obj, EF::efLocal_Scope, Use::None);              // m8
    M(Fld(), Obj, EF::efInterfaced_Scope, Use::Read);         // m9
    M(Fld(), nullptr, EF::efInterfaced_Scope, Use::None);     // m10: no owner
    M(Fld(), Cls, EF::efInterfaced_Scope, Use::None, false);  // m11: not declared
  }

  void BuildTypes() {
    auto T = [&](KT Kind, EF Scope, Use U, bool Declared = true) {
      Add(Types, S.Type("T", Kind, {5, 8}), Scope, U, Declared);
    };
    const EF I = EF::efInterfaced_Scope, G = EF::efModuleGlobal_Scope, L = EF::efLocal_Scope;
    // Simple: Boolean, Int32, Float and a procedure (no type kind);
    // WideChar is not simple.
    T(KT::ktBoolean, I, Use::None);
    T(KT::ktInt32, G, Use::Read);
    T(KT::ktFloat, L, Use::None);
    T(KT::ktWideChar, I, Use::None);
    Add(Types, S.Sub(EC::ecPascalProcedure, "P", {5, 8}), G, Use::None);
    T(KT::ktArrayStat, L, Use::Read);
    T(KT::ktArrayDyn, I, Use::None);
    T(KT::ktArrayDyn, G, Use::None);
    T(KT::ktClass, I, Use::Read);
    T(KT::ktClass, G, Use::None);
    T(KT::ktClass, I, Use::None, false);  // not declared
    T(KT::ktClassRef, L, Use::None);
    T(KT::ktEnum, I, Use::None);
    T(KT::ktFileTyped, G, Use::Read);
    T(KT::ktDispInterface, I, Use::None);
    T(KT::ktInterface, G, Use::Read);
    T(KT::ktInterface, I, Use::Read);
    T(KT::ktObject, L, Use::None);
    T(KT::ktPAnsiChar, I, Use::None);
    T(KT::ktPWideChar, G, Use::Read);
    T(KT::ktPointer, L, Use::None);
    T(KT::ktProceduralType, L, Use::Read);
    T(KT::ktRecord, I, Use::Set);  // a type is unused as long as it is not read
    T(KT::ktSet, G, Use::None);
    T(KT::ktAnsiString, L, Use::None);
    T(KT::ktUnicodeString, I, Use::Read);
    T(KT::ktWideString, G, Use::None);
    T(KT::ktShortString, I, Use::None);
    T(KT::ktSubRange, L, Use::Read);
    T(KT::ktSubRange, L, Use::None);
    // Kinds no row counts.
    T(KT::ktVariant, I, Use::None);
    T(KT::ktClassUndefined, G, Use::None);
  }


 public:
  TIdList Vars, Consts, Params, Members, Types;
};

using Getter = std::int32_t (TIdList::*)() const;
struct Row {
  const char* Name;
  Getter Get;
  TIdCounter Counter;
  TIdList IdListCounters::*List;
  std::int32_t Expected;
};

#define COUNTER(Name, List, Expected) \
  Row { #Name, &TIdList::GetNum##Name, TIdCounter::Name, &IdListCounters::List, Expected }

const Row kRows[] = {
    // All: a b c d e f g h i k m (11 declared); global a b d f g h k; local c e i;
    // unused a d g k m.
    COUNTER(Declared, Vars, 11),
    COUNTER(Global, Vars, 7),
    COUNTER(Interfaced, Vars, 3),
    COUNTER(Local, Vars, 3),
    COUNTER(Unused, Vars, 5),
    // Absolute: d e f; e is passed untyped only, which RS0 ignores.
    COUNTER(Abs, Vars, 3),
    COUNTER(AbsGlobal, Vars, 2),
    COUNTER(AbsInterfaced, Vars, 1),
    COUNTER(AbsLocal, Vars, 1),
    COUNTER(AbsUnused, Vars, 2),
    // Resource strings r1 r2 r3, typed constants t1 t2.
    COUNTER(DeclaredResStr, Consts, 3),
    COUNTER(GlobalResStr, Consts, 2),
    COUNTER(InterfacedResStr, Consts, 1),
    COUNTER(LocalResStr, Consts, 1),
    COUNTER(UnusedResStr, Consts, 1),
    COUNTER(DeclaredTyped, Consts, 2),
    COUNTER(GlobalTyped, Consts, 1),
    COUNTER(InterfacedTyped, Consts, 1),
    COUNTER(LocalTyped, Consts, 1),
    COUNTER(UnusedTyped, Consts, 1),
    // Thread variables g h i.
    COUNTER(DeclaredThreadVar, Vars, 3),
    COUNTER(InterfacedThreadVar, Vars, 1),
    COUNTER(UnusedThreadVar, Vars, 1),
    // Parameters: "Global" counts module-global parameters only.
    COUNTER(ValueParams, Params, 3),
    COUNTER(ValueParamsGlobal, Params, 1),
    COUNTER(ValueParamsInterfaced, Params, 1),
    COUNTER(ValueParamsLocal, Params, 1),
    COUNTER(UnusedValueParams, Params, 2),
    COUNTER(ConstParams, Params, 2),
    COUNTER(ConstParamsGlobal, Params, 0),
    COUNTER(ConstParamsInterfaced, Params, 1),
    COUNTER(ConstParamsLocal, Params, 1),
    COUNTER(UnusedConstParams, Params, 1),
    COUNTER(UntypedConstParams, Params, 2),
    COUNTER(UntypedConstParamsGlobal, Params, 1),
    COUNTER(UntypedConstParamsInterfaced, Params, 0),
    COUNTER(UntypedConstParamsLocal, Params, 1),
    COUNTER(UntypedUnusedConstParams, Params, 1),
    COUNTER(VarParams, Params, 3),
    COUNTER(VarParamsGlobal, Params, 1),
    COUNTER(VarParamsInterfaced, Params, 1),
    COUNTER(VarParamsLocal, Params, 1),
    COUNTER(UnusedVarParams, Params, 1),
    COUNTER(UntypedVarParams, Params, 1),
    COUNTER(UntypedVarParamsGlobal, Params, 0),
    COUNTER(UntypedVarParamsInterfaced, Params, 0),
    COUNTER(UntypedVarParamsLocal, Params, 1),
    COUNTER(UntypedUnusedVarParams, Params, 1),
    COUNTER(OutParams, Params, 2),
    COUNTER(OutParamsGlobal, Params, 0),
    COUNTER(OutParamsInterfaced, Params, 0),
    COUNTER(OutParamsLocal, Params, 2),
    COUNTER(UnusedOutParams, Params, 0),
    COUNTER(UntypedOutParams, Params, 1),
    COUNTER(UntypedOutParamsGlobal, Params, 1),
    COUNTER(UntypedOutParamsInterfaced, Params, 0),
    COUNTER(UntypedOutParamsLocal, Params, 0),
    COUNTER(UntypedUnusedOutParams, Params, 1),
    // Owners: class m1 m2 m3, dispinterface m4, interface m5 m6, record m7,
    // object m8 m9.
    COUNTER(DeclaredOwnerIsClass, Members, 3),
    COUNTER(GlobalOwnerIsClass, Members, 2),
    COUNTER(InterfacedOwnerIsClass, Members, 1),
    COUNTER(UnusedOwnerIsClass, Members, 1),
    COUNTER(DeclaredOwnerIsDIntf, Members, 1),
    COUNTER(GlobalOwnerIsDIntf, Members, 1),
    COUNTER(InterfacedOwnerIsDIntf, Members, 1),
    COUNTER(UnusedOwnerIsDIntf, Members, 1),
    COUNTER(DeclaredOwnerIsIntf, Members, 2),
    COUNTER(GlobalOwnerIsIntf, Members, 2),
    COUNTER(InterfacedOwnerIsIntf, Members, 1),
    COUNTER(UnusedOwnerIsIntf, Members, 1),
    COUNTER(DeclaredOwnerIsRecord, Members, 1),
    COUNTER(GlobalOwnerIsRecord, Members, 1),
    COUNTER(InterfacedOwnerIsRecord, Members, 0),
    COUNTER(UnusedOwnerIsRecord, Members, 0),
    COUNTER(UnusedOwnerIsObject, Members, 1),
    // Types (plain, Global, Interfaced, Local, Unused).
    COUNTER(TypeSimple, Types, 4),  // Boolean I, Int32 G read, Float L, procedure G
    COUNTER(TypeSimpleGlobal, Types, 3),
    COUNTER(TypeSimpleInterfaced, Types, 1),
    COUNTER(TypeSimpleLocal, Types, 1),
    COUNTER(TypeSimpleUnused, Types, 3),
    COUNTER(TypeStaticArray, Types, 1),  // L read
    COUNTER(TypeStaticArrayGlobal, Types, 0),
    COUNTER(TypeStaticArrayInterfaced, Types, 0),
    COUNTER(TypeStaticArrayLocal, Types, 1),
    COUNTER(TypeStaticArrayUnused, Types, 0),
    COUNTER(TypeDynamicArray, Types, 2),  // I, G
    COUNTER(TypeDynamicArrayGlobal, Types, 2),
    COUNTER(TypeDynamicArrayInterfaced, Types, 1),
    COUNTER(TypeDynamicArrayLocal, Types, 0),
    COUNTER(TypeDynamicArrayUnused, Types, 2),
    COUNTER(TypeClass, Types, 2),  // I read, G (and one not declared)
    COUNTER(TypeClassGlobal, Types, 2),
    COUNTER(TypeClassInterfaced, Types, 1),
    COUNTER(TypeClassUnused, Types, 1),
    COUNTER(TypeClassRef, Types, 1),  // L
    COUNTER(TypeClassRefGlobal, Types, 0),
    COUNTER(TypeClassRefInterfaced, Types, 0),
    COUNTER(TypeClassRefUnused, Types, 1),
    COUNTER(TypeEnum, Types, 1),  // I
    COUNTER(TypeEnumGlobal, Types, 1),
    COUNTER(TypeEnumInterfaced, Types, 1),
    COUNTER(TypeEnumLocal, Types, 0),
    COUNTER(TypeEnumUnused, Types, 1),
    COUNTER(TypeFileTyped, Types, 1),  // G read
    COUNTER(TypeFileTypedGlobal, Types, 1),
    COUNTER(TypeFileTypedInterfaced, Types, 0),
    COUNTER(TypeFileTypedLocal, Types, 0),
    COUNTER(TypeFileTypedUnused, Types, 0),
    COUNTER(TypeFileUntyped, Types, 0),  // none
    COUNTER(TypeFileUntypedGlobal, Types, 0),
    COUNTER(TypeFileUntypedInterfaced, Types, 0),
    COUNTER(TypeFileUntypedLocal, Types, 0),
    COUNTER(TypeFileUntypedUnused, Types, 0),
    COUNTER(TypeDispInterface, Types, 1),  // I
    COUNTER(TypeDispInterfaceGlobal, Types, 1),
    COUNTER(TypeDispInterfaceInterfaced, Types, 1),
    COUNTER(TypeDispInterfaceUnused, Types, 1),
    COUNTER(TypeInterface, Types, 2),  // G read, I read
    COUNTER(TypeInterfaceGlobal, Types, 2),
    COUNTER(TypeInterfaceInterfaced, Types, 1),
    COUNTER(TypeInterfaceUnused, Types, 0),
    COUNTER(TypeObject, Types, 1),  // L
    COUNTER(TypeObjectGlobal, Types, 0),
    COUNTER(TypeObjectInterfaced, Types, 0),
    COUNTER(TypeObjectUnused, Types, 1),
    COUNTER(TypePointer, Types, 3),  // PAnsiChar I, PWideChar G read, Pointer L
    COUNTER(TypePointerGlobal, Types, 2),
    COUNTER(TypePointerInterfaced, Types, 1),
    COUNTER(TypePointerLocal, Types, 1),
    COUNTER(TypePointerUnused, Types, 2),
    COUNTER(TypeProcType, Types, 1),  // L read
    COUNTER(TypeProcTypeGlobal, Types, 0),
    COUNTER(TypeProcTypeInterfaced, Types, 0),
    COUNTER(TypeProcTypeLocal, Types, 1),
    COUNTER(TypeProcTypeUnused, Types, 0),
    COUNTER(TypeRecord, Types, 1),  // I, written only
    COUNTER(TypeRecordGlobal, Types, 1),
    COUNTER(TypeRecordInterfaced, Types, 1),
    COUNTER(TypeRecordLocal, Types, 0),
    COUNTER(TypeRecordUnused, Types, 1),
    COUNTER(TypeSet, Types, 1),  // G
    COUNTER(TypeSetGlobal, Types, 1),
    COUNTER(TypeSetInterfaced, Types, 0),
    COUNTER(TypeSetLocal, Types, 0),
    COUNTER(TypeSetUnused, Types, 1),
    COUNTER(TypeAnsiString, Types, 1),  // L
    COUNTER(TypeAnsiStringGlobal, Types, 0),
    COUNTER(TypeAnsiStringInterfaced, Types, 0),
    COUNTER(TypeAnsiStringLocal, Types, 1),
    COUNTER(TypeAnsiStringUnused, Types, 1),
    COUNTER(TypeUnicodeString, Types, 1),  // I read
    COUNTER(TypeUnicodeStringGlobal, Types, 1),
    COUNTER(TypeUnicodeStringInterfaced, Types, 1),
    COUNTER(TypeUnicodeStringLocal, Types, 0),
    COUNTER(TypeUnicodeStringUnused, Types, 0),
    COUNTER(TypeWideString, Types, 1),  // G
    COUNTER(TypeWideStringGlobal, Types, 1),
    COUNTER(TypeWideStringInterfaced, Types, 0),
    COUNTER(TypeWideStringLocal, Types, 0),
    COUNTER(TypeWideStringUnused, Types, 1),
    COUNTER(TypeShortString, Types, 1),  // I
    COUNTER(TypeShortStringGlobal, Types, 1),
    COUNTER(TypeShortStringInterfaced, Types, 1),
    COUNTER(TypeShortStringLocal, Types, 0),
    COUNTER(TypeShortStringUnused, Types, 1),
    COUNTER(TypeSubRange, Types, 2),  // L read, L
    COUNTER(TypeSubRangeGlobal, Types, 0),
    COUNTER(TypeSubRangeInterfaced, Types, 0),
    COUNTER(TypeSubRangeLocal, Types, 2),
    COUNTER(TypeSubRangeUnused, Types, 1),
};
#undef COUNTER

}  // namespace

TEST_F(IdListCounters, EveryCounterOnTheHandWorkedModel) {
  BuildVariables();
  BuildConstants();
  BuildParameters();
  BuildMembers();
  BuildTypes();
  std::set<int> Seen;
  for (const Row& R : kRows) {
    SCOPED_TRACE(std::string("Num") + R.Name);
    const TIdList& L = this->*R.List;
    EXPECT_EQ((L.*R.Get)(), R.Expected);
    EXPECT_EQ(L.GetNum(R.Counter), R.Expected);
    EXPECT_TRUE(Seen.insert(static_cast<int>(R.Counter)).second) << "listed twice";
  }
  EXPECT_EQ(Seen.size(), static_cast<std::size_t>(IdCounterCount));
}

TEST_F(IdListCounters, CountersIgnoreTheClassOfTheList) {
  // The variables of the model have no type kind and the procedure has
  // none either: applied to the variables, the simple-type counter counts
  // every declared element.
  BuildVariables();
  EXPECT_EQ(Vars.NumTypeSimple(), 11);
  EXPECT_EQ(Vars.NumTypeSimpleUnused(), 5);
  EXPECT_EQ(Vars.NumTypeWideString(), 0);
}

TEST_F(IdListCounters, EmptyListsAndNilEntriesCountNothing) {
  TIdList Empty;
  TIdList Blanked;
  Blanked.AddId(nullptr);
  for (int C = 0; C < IdCounterCount; ++C) {
    EXPECT_EQ(Empty.GetNum(static_cast<TIdCounter>(C)), 0) << C;
    EXPECT_EQ(Blanked.GetNum(static_cast<TIdCounter>(C)), 0) << C;
  }
}
