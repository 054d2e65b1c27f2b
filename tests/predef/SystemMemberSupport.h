#pragma once
// Test support for the System members: a run in which a member's rows are
// registered as the entry registers them (simple types, intrinsic routines,
// "T", then the rows), with the element of every row kept, and a compact
// text for one element that the row tables compare with.
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/predef/PredefinedIntrinsics.h"
#include "engine/predef/PredefinedSimpleTypes.h"
#include "engine/predef/SystemMembers.h"
#include "engine/predef/system/SystemMemberRoutines.h"
#include "predef/PredefTestSupport.h"

namespace predeftest {

// The table of a built member; nil for any other compiler.
inline const TSystemRowTable* SystemTableOf(CV Compiler) {
  switch (Compiler) {
    case CV::D2007Win: return &SystemRowsD2007Win;
    case CV::D2007NET: return &SystemRowsD2007NET;
    case CV::D2009Win: return &SystemRowsD2009Win;
    case CV::D2010Win: return &SystemRowsD2010Win;
    case CV::DXEWin: return &SystemRowsDXEWin;
    case CV::DXE2Win32: return &SystemRowsDXE2Win32;
    case CV::DXE2Win64: return &SystemRowsDXE2Win64;
    case CV::DXE2OSX: return &SystemRowsDXE2OSX;
    case CV::DXE3Win32: return &SystemRowsDXE3Win32;
    case CV::DXE3Win64: return &SystemRowsDXE3Win64;
    case CV::DXE3OSX: return &SystemRowsDXE3OSX;
    case CV::D101Win32: return &SystemRowsD101Win32;
    case CV::D101Win64: return &SystemRowsD101Win64;
    case CV::D101OSX: return &SystemRowsD101OSX;
    case CV::D101iOSDev: return &SystemRowsD101iOSDev;
    case CV::D101iOSDev64: return &SystemRowsD101iOSDev64;
    case CV::D101iOSSim: return &SystemRowsD101iOSSim;
    case CV::D102Win32: return &SystemRowsD102Win32;
    case CV::D102Win64: return &SystemRowsD102Win64;
    case CV::D102OSX: return &SystemRowsD102OSX;
    case CV::D102iOSDev: return &SystemRowsD102iOSDev;
    case CV::D102iOSDev64: return &SystemRowsD102iOSDev64;
    case CV::D102iOSSim: return &SystemRowsD102iOSSim;
    case CV::D102Android: return &SystemRowsD102Android;
    case CV::D102Linux64: return &SystemRowsD102Linux64;
    case CV::D103Win32: return &SystemRowsD103Win32;
    case CV::D103Win64: return &SystemRowsD103Win64;
    case CV::D103OSX: return &SystemRowsD103OSX;
    case CV::D103OSX64: return &SystemRowsD103OSX64;
    case CV::D103Linux64: return &SystemRowsD103Linux64;
    case CV::D103iOSDev: return &SystemRowsD103iOSDev;
    case CV::D103iOSDev64: return &SystemRowsD103iOSDev64;
    case CV::D103iOSSim: return &SystemRowsD103iOSSim;
    case CV::D103Android: return &SystemRowsD103Android;
    case CV::D103Android64: return &SystemRowsD103Android64;
    case CV::D104Win32: return &SystemRowsD104Win32;
    case CV::D104Win64: return &SystemRowsD104Win64;
    case CV::D104iOSDev64: return &SystemRowsD104iOSDev64;
    case CV::D104iOSSim: return &SystemRowsD104iOSSim;
    case CV::D104Android: return &SystemRowsD104Android;
    case CV::D104Android64: return &SystemRowsD104Android64;
    case CV::D104Linux64: return &SystemRowsD104Linux64;
    case CV::D104OSX64: return &SystemRowsD104OSX64;
    case CV::DXE4Win32: return &SystemRowsDXE4Win32;
    case CV::DXE4Win64: return &SystemRowsDXE4Win64;
    case CV::DXE4OSX: return &SystemRowsDXE4OSX;
    case CV::DXE4iOSDev: return &SystemRowsDXE4iOSDev;
    case CV::DXE4iOSSim: return &SystemRowsDXE4iOSSim;
    case CV::DXE5iOSSim: return &SystemRowsDXE5iOSSim;
    case CV::DXE5Android: return &SystemRowsDXE5Android;
    case CV::DXE5Win32: return &SystemRowsDXE5Win32;
    case CV::DXE5Win64: return &SystemRowsDXE5Win64;
    case CV::DXE5OSX: return &SystemRowsDXE5OSX;
    case CV::DXE5iOSDev: return &SystemRowsDXE5iOSDev;
    case CV::DXE6OSX: return &SystemRowsDXE6OSX;
    case CV::DXE6iOSDev: return &SystemRowsDXE6iOSDev;
    case CV::DXE6iOSSim: return &SystemRowsDXE6iOSSim;
    case CV::DXE6Android: return &SystemRowsDXE6Android;
    case CV::DXE6Win32: return &SystemRowsDXE6Win32;
    case CV::DXE6Win64: return &SystemRowsDXE6Win64;
    case CV::DXE7Win32: return &SystemRowsDXE7Win32;
    case CV::DXE7Win64: return &SystemRowsDXE7Win64;
    case CV::DXE7OSX: return &SystemRowsDXE7OSX;
    case CV::DXE7iOSDev: return &SystemRowsDXE7iOSDev;
    case CV::DXE7iOSSim: return &SystemRowsDXE7iOSSim;
    case CV::DXE7Android: return &SystemRowsDXE7Android;
    case CV::D12Win32: return &SystemRowsD12Win32;
    case CV::D12Win64: return &SystemRowsD12Win64;
    case CV::D12OSX64: return &SystemRowsD12OSX64;
    case CV::D12OSXARM64: return &SystemRowsD12OSXARM64;
    case CV::D12iOSDev64: return &SystemRowsD12iOSDev64;
    case CV::D12iOSSim64: return &SystemRowsD12iOSSim64;
    case CV::D12Android: return &SystemRowsD12Android;
    case CV::D12Android64: return &SystemRowsD12Android64;
    case CV::D12Linux64: return &SystemRowsD12Linux64;
    case CV::D11Win32: return &SystemRowsD11Win32;
    case CV::D11Win64: return &SystemRowsD11Win64;
    case CV::D11OSX64: return &SystemRowsD11OSX64;
    case CV::D11OSXARM64: return &SystemRowsD11OSXARM64;
    case CV::D11iOSDev64: return &SystemRowsD11iOSDev64;
    case CV::D11iOSSim64: return &SystemRowsD11iOSSim64;
    case CV::D11Android: return &SystemRowsD11Android;
    case CV::D11Android64: return &SystemRowsD11Android64;
    case CV::D11Linux64: return &SystemRowsD11Linux64;
    case CV::DXE8Win32: return &SystemRowsDXE8Win32;
    case CV::DXE8Win64: return &SystemRowsDXE8Win64;
    case CV::DXE8OSX: return &SystemRowsDXE8OSX;
    case CV::DXE8iOSDev: return &SystemRowsDXE8iOSDev;
    case CV::DXE8iOSDev64: return &SystemRowsDXE8iOSDev64;
    case CV::DXE8iOSSim: return &SystemRowsDXE8iOSSim;
    case CV::DXE8Android: return &SystemRowsDXE8Android;
    case CV::D10Win32: return &SystemRowsD10Win32;
    case CV::D10Win64: return &SystemRowsD10Win64;
    case CV::D10OSX: return &SystemRowsD10OSX;
    case CV::D10iOSDev: return &SystemRowsD10iOSDev;
    case CV::D10iOSDev64: return &SystemRowsD10iOSDev64;
    case CV::D10iOSSim: return &SystemRowsD10iOSSim;
    case CV::D10Android: return &SystemRowsD10Android;
    case CV::D101Android: return &SystemRowsD101Android;
    default: return nullptr;
  }
}

inline std::string DirectiveText(TDirective D) {
  switch (D) {
    case TDirective::pdAbsolute: return "absolute";
    case TDirective::pdCdecl: return "cdecl";
    case TDirective::pdDeprecated: return "deprecated";
    case TDirective::pdOverload: return "overload";
    case TDirective::pdOverride: return "override";
    case TDirective::pdPlatform: return "platform";
    case TDirective::pdStdcall: return "stdcall";
    case TDirective::pdVirtual: return "virtual";
    default: return "pd" + std::to_string(static_cast<int>(D));
  }
}

// A type as a row shows it: the type element's name, else the kind in angle
// brackets, "-" for neither.
inline std::string TypeText(const TPascalType* T, KT Kind) {
  if (T != nullptr) return T->Name();
  if (Kind != KT::ktUnknown) return "<" + TypeKindDebugName(Kind) + ">";
  return "-";
}

// A member and its registrations per operation, in TSystemRowOp order:
// variable, constant, type, root type, field, function, procedure, method.
struct TMemberCounts {
  CV Compiler;
  TDeclareSystemProc Declare;
  std::uint32_t Total;
  std::uint32_t PerOp[SystemRowOpCount];
};

// Each compiler of Members runs its member: the entry SystemMemberOf gives
// is the member's, and the entry FindSystemMember names is "DeclareSystem"
// followed by the name of the member's table. Members is any table whose
// rows have a Compiler and a Declare.
template <typename TMember, std::size_t N>
void ExpectMembersSelected(const TMember (&Members)[N]) {
  for (const TMember& M : Members) {
    SCOPED_TRACE(CompilerDisplayName(M.Compiler));
    EXPECT_EQ(SystemMemberOf(M.Compiler), M.Declare);
    ASSERT_NE(FindSystemMember(M.Compiler), nullptr);
    ASSERT_NE(SystemTableOf(M.Compiler), nullptr);
    EXPECT_EQ(FindSystemMember(M.Compiler)->Name, "DeclareSystem" + std::string(SystemTableOf(M.Compiler)->Member));
  }
}

// Each row of a member's table with every column as text, owner and outer
// type by the name of their type row ("<n>" after a generic's). Keys, when
// given, gets each row's identity: operation, owner and name.
inline std::vector<std::string> RowTexts(const TSystemRowTable& T, std::vector<std::string>* Keys = nullptr) {
  std::vector<std::string> Slots(T.NumTypeSlots + 1), R;
  std::uint32_t Slot = 0;
  for (std::uint32_t i = 0; i < T.NumRows; ++i) {
    const TSystemRow& Row = T.Rows[i];
    const std::string Op = std::to_string(static_cast<int>(Row.Op));
    const std::string Name(T.Text(Row.Name));
    std::string S = Op + "|" + Name + "|" + std::to_string(Row.Kind) + "|" +
                    std::to_string(static_cast<int>(Row.Visibility)) + "|" + std::to_string(Row.Flags) + "|" +
                    std::string(T.Text(Row.TypeName)) + "|" + std::string(T.Text(Row.Value)) + "|" +
                    Slots[Row.Owner] + "|" + Slots[Row.Outer] + "|" + std::to_string(Row.NumGenericParams) + "|" +
                    std::to_string(static_cast<int>(Row.Ref)) + "|";
    for (std::uint32_t p = 0; p < Row.NumParams; ++p) {
      const TSystemRowParam& P = T.Params[Row.FirstParam + p];
      S += std::to_string(static_cast<int>(P.Kind)) + " " + std::string(T.Text(P.TypeName)) +
           (P.Default ? "=" : "") + ",";
    }
    S += "|";
    for (int d = 0; d < 64; ++d)
      if (T.DirectiveSets[Row.Directives].Contains(static_cast<TDirective>(d))) S += std::to_string(d) + ",";
    R.push_back(std::move(S));
    if (Keys) Keys->push_back(Op + "|" + Slots[Row.Owner] + "|" + Name);
    if (Row.Op == TSystemRowOp::Type || Row.Op == TSystemRowOp::RootType)
      Slots[++Slot] = Name + (Row.NumGenericParams ? "<" + std::to_string(Row.NumGenericParams) + ">" : "");
  }
  return R;
}

// The row names of the eight references a member can keep, in the order
// of NineRunReferences.
inline constexpr const char* kReferenceNames[8] = {"TObject",           "IInterface", "Free", "TMethod",
                                                   "TInterfacedObject", "AllocMem",   "Move", "GetMemory"};

class SystemMemberRun : public PredefRun {
 protected:
  SystemMemberRun() { WithSystemMembers = true; }

  // What RegisterPredefinedDeclarations does for Compiler, with the element
  // of each member row kept in Rows (Rows[n - 1] for row n).
  void RegisterRows(CV Compiler) {
    Globals->Compiler = Compiler;
    Ids->Finalize();
    Ids->Initialize();
    Rows.clear();
    TPredefinedRegistrationScope Scope(*Ids);
    RunPredefined().PredefinedNameKeyArray->Clear();
    CreatePredefinedSimpleTypes();
    CreatePredefinedIntrinsics();
    CreateGenericPlaceholderType();
    TypesBefore = Ids->TypesList->GetNumItems();
    RegisterSystemRows(*SystemTableOf(Compiler), &Rows);
  }

  TAbsElement* Row(std::size_t N) const { return N >= 1 && N <= Rows.size() ? Rows[N - 1] : nullptr; }
  template <typename T>
  T* RowAs(std::size_t N) const { return static_cast<T*>(Row(N)); }

  // The row number of the Nth row (from 1) named Name, 0 when there is none.
  std::size_t RowNamed(CV Compiler, std::string_view Name, int Nth = 1) const {
    const TSystemRowTable& T = *SystemTableOf(Compiler);
    for (std::uint32_t i = 0; i < T.NumRows; ++i)
      if (T.Text(T.Rows[i].Name) == Name && --Nth == 0) return i + 1;
    return 0;
  }

  // The element of the Nth row named Name; nil when there is none.
  using PredefRun::Named;
  TAbsElement* Named(CV Compiler, std::string_view Name, int Nth = 1) const {
    return Row(RowNamed(Compiler, Name, Nth));
  }
  template <typename T>
  T* NamedAs(CV Compiler, std::string_view Name, int Nth = 1) const {
    return static_cast<T*>(Named(Compiler, Name, Nth));
  }

  // The element of the Nth row named Name, described; "none: Name" when
  // the member has no such row.
  std::string At(CV Compiler, std::string_view Name, int Nth = 1) const {
    const std::size_t N = RowNamed(Compiler, Name, Nth);
    return N ? Describe(Row(N)) : "none: " + std::string(Name);
  }

  // The type element the type name of the Nth row named Name gives: its
  // Index-th parameter's, or (-1) its result's or its own; nil when the
  // member has no such row.
  const TAbsElement* TypeNamedAt(CV Compiler, std::string_view Name, int Nth, int Index) const {
    const TAbsElement* E = Named(Compiler, Name, Nth);
    if (E == nullptr) return nullptr;
    if (Index >= 0) return static_cast<const TAbsSubprog*>(E)->ParamList()->at(Index)->PasType();
    if (E->IsA(EC::ecAbsSubprog)) return static_cast<const TPascalFunction*>(E)->ResultVar()->PasType();
    return static_cast<const TAbsTypedElement*>(E)->PasType();
  }

  // Check on each case (a Compiler and a row Name), the rows of the case's
  // compiler registered unless they were registered for the case before.
  template <typename TCases, typename TCheck>
  void ForEachCompilerCase(const TCases& Cases, TCheck&& Check) {
    std::optional<CV> Registered;
    for (const auto& C : Cases) {
      SCOPED_TRACE(std::string(CompilerDisplayName(C.Compiler)) + " " + C.Name);
      if (Registered != C.Compiler) {
        Registered = C.Compiler;
        RegisterRows(C.Compiler);
      }
      Check(C);
    }
  }

  // The Nth row named Name of each case's compiler is described as Text.
  template <typename TCases>
  void ExpectRowTexts(const TCases& Cases) {
    ForEachCompilerCase(Cases, [this](const auto& C) { EXPECT_EQ(At(C.Compiler, C.Name, C.Nth), C.Text); });
  }

  // The Nth row named Name of each case's compiler is row Row, described as
  // Text.
  template <typename TCases>
  void ExpectRowsAndTexts(const TCases& Cases) {
    ForEachCompilerCase(Cases, [this](const auto& C) {
      EXPECT_EQ(RowNamed(C.Compiler, C.Name, C.Nth), C.Row);
      EXPECT_EQ(Describe(Row(C.Row)), C.Text);
    });
  }

  // The type name of each case's row (Name, Nth, parameter Index) gives the
  // TypeNth type row named Type, of kind Kind.
  template <typename TCases>
  void ExpectTypeNames(const TCases& Cases) {
    ForEachCompilerCase(Cases, [this](const auto& C) {
      SCOPED_TRACE(C.Index);
      const TAbsElement* Expected = Named(C.Compiler, C.Type, C.TypeNth);
      ASSERT_NE(Expected, nullptr);
      EXPECT_EQ(TypeNamedAt(C.Compiler, C.Name, C.Nth, C.Index), Expected);
      EXPECT_EQ(static_cast<const TPascalType*>(Expected)->PasTypeKind(), C.Kind);
    });
  }

  // The name-key array holds, for each case's Key, the Nth row named Name
  // of the case's compiler.
  template <typename TCases>
  void ExpectNameKeys(const TCases& Keys) {
    ForEachCompilerCase(Keys, [this](const auto& K) {
      SCOPED_TRACE(K.Key);
      ASSERT_NE(Named(K.Compiler, K.Name, K.Nth), nullptr);
      EXPECT_EQ(Lookup(K.Key), Named(K.Compiler, K.Name, K.Nth));
    });
  }

  // Parameter Index of the Nth routine named Name, in the rows registered
  // for Compiler, is the compiler's intrinsic PChar, of kind Kind.
  void ExpectPCharParam(CV Compiler, std::string_view Name, int Nth, std::size_t Index, KT Kind) const {
    SCOPED_TRACE(std::string(Name));
    const TPascalParameter* P = Param(RowNamed(Compiler, Name, Nth), Index);
    ASSERT_NE(P, nullptr);
    ASSERT_NE(P->PasType(), nullptr);
    EXPECT_EQ(P->PasType()->Name(), "PChar");
    EXPECT_TRUE(P->PasType()->Intrinsic());
    EXPECT_EQ(P->PasTypeKind(), Kind);
  }

  // Parameter Index of the routine of row Row; nil when there is none.
  const TPascalParameter* Param(std::size_t Row, std::size_t Index) const {
    const auto* S = RowAs<TAbsSubprog>(Row);
    return S != nullptr && S->ParamList() && Index < S->ParamList()->size() ? S->ParamList()->at(Index)
                                                                            : nullptr;
  }

  // One element as a compact text, for instance
  //   "sfunc GetInterface of TObject(47 TGUID, 52 -): Boolean {33}"
  //   "const dliStartProcessing of dliNotification #0"
  //   "type PWaitingThread ktPointer in TMonitor"
  // Parameters are Signature() texts; methods carry their visibility in
  // braces and "class" when they are class methods; directives follow in
  // brackets.
  static std::string Describe(const TAbsElement* E) {
    if (E == nullptr) return "nil";
    std::string S;
    switch (E->ElementClass()) {
      case EC::ecPascalVariable: S = "var"; break;
      case EC::ecPascalConstant: S = "const"; break;
      case EC::ecPascalType: S = "type"; break;
      case EC::ecPascalField: S = "field"; break;
      case EC::ecPascalFunction: S = "func"; break;
      case EC::ecPascalProcedure: S = "proc"; break;
      case EC::ecPascalStrucFunction: S = "sfunc"; break;
      case EC::ecPascalStrucProcedure: S = "sproc"; break;
      case EC::ecPascalConstructor: S = "ctor"; break;
      case EC::ecPascalDestructor: S = "dtor"; break;
      case EC::ecPascalOperator: S = "op"; break;
      default: S = ElementClassName(E->ElementClass()); break;
    }
    S += " " + E->Name();
    const auto* B = static_cast<const TAbsBaseElement*>(E);
    if (E->IsExactly(EC::ecPascalType)) {
      const auto* T = static_cast<const TPascalType*>(E);
      S += " " + TypeKindDebugName(T->PasTypeKind());
      if (T->NestedOuter()) S += " in " + T->NestedOuter()->Name();
      return S;
    }
    if (B->Owner()) S += " of " + B->Owner()->Name();
    if (E->IsExactly(EC::ecPascalConstant)) {
      const auto* C = static_cast<const TPascalConstant*>(E);
      if (C->PasTypeKind() != KT::ktUnknown) S += " <" + TypeKindDebugName(C->PasTypeKind()) + ">";
      if (B->Owner() && B->Owner()->IsA(EC::ecPascalType) &&
          static_cast<const TPascalType*>(B->Owner())->PasTypeKind() == KT::ktEnum)
        S += " #" + std::to_string(C->EnumOrdinal());
      if (C->ValueKey() >= 0) S += " = \"" + RunStringTableCS()->GetString(C->ValueKey()) + "\"";
      return S;
    }
    if (E->IsA(EC::ecAbsSubprog)) {
      const auto* Sub = static_cast<const TAbsSubprog*>(E);
      std::string P;
      for (const std::string& X : Signature(Sub)) P += (P.empty() ? "" : ", ") + X;
      S += "(" + P + ")";
      if (E->IsAnyFunction()) {
        const TPascalVariable* R = static_cast<const TPascalFunction*>(E)->ResultVar();
        S += ": " + TypeText(R->PasType(), R->PasTypeKind());
      }
    } else {
      const auto* T = static_cast<const TAbsTypedElement*>(E);
      S += ": " + TypeText(T->PasType(), T->PasTypeKind());
    }
    std::string D;
    for (int i = 0; i < 64; ++i)
      if (E->Directives().Contains(static_cast<TDirective>(i)))
        D += (D.empty() ? "" : ", ") + DirectiveText(static_cast<TDirective>(i));
    if (!D.empty()) S += " [" + D + "]";
    if (E->IsExactly(EC::ecPascalField) || (E->IsA(EC::ecAbsSubprog) && B->Owner()))
      S += " {" + std::to_string(static_cast<int>(B->ClassScope())) + "}";
    if (E->IsClassMethod()) S += " class";
    return S;
  }

  // The sizes of the lists a registration fills.
  struct TListSizes {
    std::int32_t Vars, Consts, Types, Funcs, Procs, Methods;
  };
  TListSizes Sizes() const {
    return {Ids->VarsList->GetNumItems(),
            Ids->ConstsList->GetNumItems(),
            Ids->TypesList->GetNumItems(),
            Ids->FuncsList->GetNumItems(),
            Ids->ProcsList->GetNumItems(),
            Ids->ConstructorsList->GetNumItems() + Ids->DestructorsList->GetNumItems() +
                Ids->StrucFuncsList->GetNumItems() + Ids->StrucProcsList->GetNumItems() +
                Ids->OperatorsList->GetNumItems()};
  }

  // Fields among the members of every type of the run.
  std::int32_t FieldCount() const {
    std::int32_t N = 0;
    const TIdList& L = *Ids->TypesList;
    for (std::int32_t i = 0; i < L.GetNumItems(); ++i) {
      const auto* T = static_cast<const TPascalType*>(L.GetItem(i));
      for (const TAbsBaseElement* M : T->Members()) N += M->IsExactly(EC::ecPascalField);
      for (const TAbsBaseElement* M : T->ClassMembers()) N += M->IsExactly(EC::ecPascalField);
    }
    return N;
  }

  // The names of a type's members (class members after the others); none
  // for nil.
  static std::vector<std::string> MemberNames(const TAbsElement* E) {
    std::vector<std::string> R;
    if (E == nullptr) return R;
    const auto* T = static_cast<const TPascalType*>(E);
    for (const TAbsBaseElement* M : T->Members()) R.push_back(M->Name());
    for (const TAbsBaseElement* M : T->ClassMembers()) R.push_back(M->Name());
    return R;
  }

  // What a row's type name gives once the rows are registered: the type
  // element and the kind.
  std::pair<TPascalType*, KT> ResolveKind(std::string_view Name) {
    TPredefinedRegistrationScope Scope(*Ids);
    TPascalType* T = nullptr;
    KT K = KT::ktUnknown;
    ResolvePredefinedTypeName(Name, T, K);
    return {T, K};
  }
  TPascalType* Resolve(std::string_view Name) { return ResolveKind(Name).first; }

  // The member of Compiler has Total rows, PerOp of each operation (in
  // TSystemRowOp order: variable, constant, type, root type, field,
  // function, procedure, method) by its table, by a recount, by the
  // elements its rows make and by what the entry adds to the lists beyond
  // the simple types, the intrinsic routines and "T" (which have no
  // fields). Every row makes its element: constants intrinsic, everything
  // else predefined only, none declared, all at line 0 of the System unit.
  // The entry registers the types in row order, both roots, and the
  // references the names lead to.
  void ExpectCountsPerOperation(CV Compiler, std::uint32_t Total,
                                const std::uint32_t (&PerOp)[SystemRowOpCount]) {
    const TSystemRowTable& T = *SystemTableOf(Compiler);
    ASSERT_EQ(T.NumRows, Total);
    std::uint32_t Counted[SystemRowOpCount] = {};
    for (std::uint32_t i = 0; i < T.NumRows; ++i) ++Counted[static_cast<int>(T.Rows[i].Op)];
    for (int Op = 0; Op < SystemRowOpCount; ++Op) {
      EXPECT_EQ(Counted[Op], PerOp[Op]) << "operation " << Op;
      EXPECT_EQ(T.RowsPerOp[Op], PerOp[Op]) << "operation " << Op;
    }

    RegisterRows(Compiler);
    ASSERT_EQ(Rows.size(), Total);
    std::int32_t RowFields = 0;
    for (std::size_t N = 1; N <= Rows.size(); ++N) {
      const TAbsElement* E = Row(N);
      ASSERT_NE(E, nullptr) << N;
      EXPECT_EQ(E->Intrinsic(), E->IsExactly(EC::ecPascalConstant)) << N << " " << E->Name();
      EXPECT_TRUE(E->PreDefined()) << N << " " << E->Name();
      EXPECT_FALSE(E->Declared()) << N << " " << E->Name();
      EXPECT_EQ(E->DeclarationBeginsLoc().Module, 1) << N << " " << E->Name();
      EXPECT_EQ(E->DeclarationBeginsLoc().Line, 0) << N << " " << E->Name();
      RowFields += E->IsExactly(EC::ecPascalField);
    }
    const std::set<const TAbsElement*> Mine(Rows.begin(), Rows.end());
    const auto InList = [&](const TIdList& L) {
      std::int32_t N = 0;
      for (std::int32_t i = 0; i < L.GetNumItems(); ++i) N += static_cast<std::int32_t>(Mine.count(L.GetItem(i)));
      return N;
    };
    EXPECT_EQ(InList(*Ids->VarsList), static_cast<std::int32_t>(PerOp[0]));
    EXPECT_EQ(InList(*Ids->ConstsList), static_cast<std::int32_t>(PerOp[1]));
    EXPECT_EQ(InList(*Ids->TypesList), static_cast<std::int32_t>(PerOp[2] + PerOp[3]));
    EXPECT_EQ(RowFields, static_cast<std::int32_t>(PerOp[4]));
    EXPECT_EQ(InList(*Ids->FuncsList), static_cast<std::int32_t>(PerOp[5]));
    EXPECT_EQ(InList(*Ids->ProcsList), static_cast<std::int32_t>(PerOp[6]));
    EXPECT_EQ(InList(*Ids->ConstructorsList) + InList(*Ids->DestructorsList) + InList(*Ids->StrucFuncsList) +
                  InList(*Ids->StrucProcsList) + InList(*Ids->OperatorsList),
              static_cast<std::int32_t>(PerOp[7]));
    const std::int32_t RowTypes = Ids->TypesList->GetNumItems();
    EXPECT_EQ(RowTypes - TypesBefore, static_cast<std::int32_t>(PerOp[2] + PerOp[3]));

    Rows.clear();
    Ids->Finalize();
    Ids->Initialize();
    {
      TPredefinedRegistrationScope Scope(*Ids);
      CreatePredefinedSimpleTypes();
      CreatePredefinedIntrinsics();
      CreateGenericPlaceholderType();
    }
    const TListSizes Base = Sizes();
    const std::int32_t BaseFields = FieldCount();
    EXPECT_EQ(BaseFields, 0);
    Register(Compiler);
    const TListSizes After = Sizes();
    EXPECT_EQ(After.Vars - Base.Vars, static_cast<std::int32_t>(PerOp[0]));
    EXPECT_EQ(After.Consts - Base.Consts, static_cast<std::int32_t>(PerOp[1]));
    EXPECT_EQ(After.Types - Base.Types, static_cast<std::int32_t>(PerOp[2] + PerOp[3]));
    EXPECT_EQ(After.Types, RowTypes);
    EXPECT_EQ(FieldCount() - BaseFields, static_cast<std::int32_t>(PerOp[4]));
    EXPECT_EQ(After.Funcs - Base.Funcs, static_cast<std::int32_t>(PerOp[5]));
    EXPECT_EQ(After.Procs - Base.Procs, static_cast<std::int32_t>(PerOp[6]));
    EXPECT_EQ(After.Methods - Base.Methods, static_cast<std::int32_t>(PerOp[7]));
    ASSERT_NE(RunPredefined().PredefinedTObjectRoot, nullptr);
    ASSERT_NE(RunPredefined().PredefinedIInterfaceRoot, nullptr);
    EXPECT_EQ(RunPredefined().PredefinedTObjectRoot->Name(), "TObject");
    EXPECT_EQ(RunPredefined().PredefinedTObjectRoot->PasTypeKind(), KT::ktClass);
    EXPECT_EQ(RunPredefined().PredefinedIInterfaceRoot->Name(), "IInterface");
    EXPECT_EQ(RunPredefined().PredefinedIInterfaceRoot->PasTypeKind(), KT::ktInterface);
    EXPECT_EQ(Lookup("tobject"), RunPredefined().PredefinedTObjectRoot);
    EXPECT_NE(RunPredefined().PredefinedGetMemory, nullptr);
    EXPECT_EQ(RunPredefined().PredefinedGetMemory, Lookup("getmemory"));
    for (std::int32_t i = Base.Consts; i < After.Consts; ++i)
      EXPECT_TRUE(Ids->ConstsList->GetItem(i)->Intrinsic());
    const auto Predefined = [](const TIdList& L, std::int32_t From) {
      for (std::int32_t i = From; i < L.GetNumItems(); ++i) {
        const TAbsElement* E = L.GetItem(i);
        EXPECT_TRUE(E->PreDefined() && !E->Intrinsic()) << E->Name();
        EXPECT_FALSE(E->Declared()) << E->Name();
        EXPECT_EQ(E->DeclarationBeginsLoc().Module, 1) << E->Name();
      }
    };
    Predefined(*Ids->TypesList, Base.Types);
    Predefined(*Ids->VarsList, Base.Vars);
    Predefined(*Ids->FuncsList, Base.Funcs);
    Predefined(*Ids->ProcsList, Base.Procs);
    // The types in the order of their rows (a generic type's name carries
    // its parameters).
    std::vector<std::string> RowTypeNames;
    for (std::uint32_t i = 0; i < T.NumRows; ++i)
      if (T.Rows[i].Op == TSystemRowOp::Type || T.Rows[i].Op == TSystemRowOp::RootType)
        RowTypeNames.emplace_back(T.Text(T.Rows[i].Name));
    ASSERT_EQ(static_cast<std::size_t>(After.Types - Base.Types), RowTypeNames.size());
    for (std::int32_t i = Base.Types; i < After.Types; ++i) {
      const std::string Name = Ids->TypesList->GetItem(i)->Name();
      EXPECT_EQ(Name.substr(0, Name.find('<')), RowTypeNames[static_cast<std::size_t>(i - Base.Types)]) << i;
    }
  }

  // ExpectCountsPerOperation for each member of Members, any table whose
  // rows have a Compiler, a Total and a PerOp.
  template <typename TMember, std::size_t N>
  void ExpectEachMemberCounts(const TMember (&Members)[N]) {
    for (const TMember& M : Members) {
      SCOPED_TRACE(CompilerDisplayName(M.Compiler));
      ExpectCountsPerOperation(M.Compiler, M.Total, M.PerOp);
    }
  }

  // A run of Compiler's rows in which none of the nine references is left
  // from before, the two roots and the six references the member keeps
  // (Free, TMethod, TInterfacedObject, AllocMem, Move, GetMemory) are the
  // elements of RefRows (in the order of kReferenceNames), the only rows
  // that keep a reference, and what those rows make; a second run of the
  // rows sets them again.
  void ExpectRootsAndReferencesAt(CV Compiler, const std::size_t (&RefRows)[8]) {
    const auto Nine = NineRunReferences();
    for (TAbsElement** Ref : Nine) EXPECT_EQ(*Ref, nullptr);
    RegisterRows(Compiler);
    const TSystemRowTable& T = *SystemTableOf(Compiler);
    for (int i = 0; i < 8; ++i) {
      ASSERT_NE(*Nine[i], nullptr) << kReferenceNames[i];
      EXPECT_EQ(*Nine[i], Row(RefRows[i])) << kReferenceNames[i];
      EXPECT_EQ((*Nine[i])->Name(), kReferenceNames[i]);
      EXPECT_EQ(T.Text(T.Rows[RefRows[i] - 1].Name), kReferenceNames[i]);
      EXPECT_EQ(T.Rows[RefRows[i] - 1].Ref != TSystemRowRef::None, i >= 2) << kReferenceNames[i];
    }
    int Stores = 0;
    for (std::uint32_t r = 0; r < T.NumRows; ++r) Stores += T.Rows[r].Ref != TSystemRowRef::None;
    EXPECT_EQ(Stores, 6);
    ExpectRootsAndRoutines();
    // TObject's first method and TMethod's first field follow their types.
    EXPECT_EQ(RowAs<TAbsBaseElement>(RefRows[0] + 1)->Owner(),
              RunPredefined().PredefinedTObjectRoot);
    EXPECT_EQ(RowAs<TAbsBaseElement>(RefRows[3] + 1)->Owner(),
              RunPredefined().PredefinedTMethodType);
    RegisterRows(Compiler);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(*Nine[i], Row(RefRows[i])) << kReferenceNames[i];
  }

  // ExpectRootsAndReferencesAt for each case of Cases (any table whose rows
  // have a Compiler and eight Rows), with ExpectNativeIntRoutines when
  // NativeIntRoutines, each in a run of its own that ends as
  // ExpectReferencesClearedByTheEnd checks.
  template <typename TCase, std::size_t N>
  void ExpectRootsAndReferencesOf(const TCase (&Cases)[N], bool NativeIntRoutines = false) {
    for (const TCase& C : Cases) {
      SCOPED_TRACE(CompilerDisplayName(C.Compiler));
      ExpectRootsAndReferencesAt(C.Compiler, C.Rows);
      if (NativeIntRoutines) ExpectNativeIntRoutines();
      ExpectReferencesClearedByTheEnd();
    }
  }

  // The same for a member that keeps four references (Free, AllocMem, Move,
  // GetMemory) beside the roots, RefRows in the order TObject, IInterface,
  // Free, AllocMem, Move, GetMemory: TMethod and TInterfacedObject are kept
  // in no reference.
  void ExpectRootsAndFourReferencesAt(CV Compiler, const std::size_t (&RefRows)[6]) {
    const auto Nine = NineRunReferences();
    for (TAbsElement** Ref : Nine) EXPECT_EQ(*Ref, nullptr);
    RegisterRows(Compiler);
    const TSystemRowTable& T = *SystemTableOf(Compiler);
    const int Slot[6] = {0, 1, 2, 5, 6, 7};
    for (int i = 0; i < 6; ++i) {
      const char* Name = kReferenceNames[Slot[i]];
      ASSERT_NE(*Nine[Slot[i]], nullptr) << Name;
      EXPECT_EQ(*Nine[Slot[i]], Row(RefRows[i])) << Name;
      EXPECT_EQ(Row(RefRows[i])->Name(), Name);
    }
    std::vector<std::string> Kept;
    for (std::uint32_t i = 0; i < T.NumRows; ++i)
      if (T.Rows[i].Ref != TSystemRowRef::None) Kept.push_back(std::string(T.Text(T.Rows[i].Name)));
    EXPECT_EQ(Kept, (std::vector<std::string>{"Free", "AllocMem", "Move", "GetMemory"}));
    EXPECT_EQ(RunPredefined().PredefinedTMethodType, nullptr);
    EXPECT_EQ(RunPredefined().PredefinedTInterfacedObjectType, nullptr);
    ExpectRootsAndRoutines();
  }

  // The kept routines as the members from XE8 on (public Free, NativeInt
  // sizes) make them.
  static void ExpectNativeIntRoutines() {
    EXPECT_EQ(Describe(RunPredefined().PredefinedTObjectFree), "sproc Free of TObject() {33}");
    EXPECT_EQ(Describe(RunPredefined().PredefinedAllocMem), "func AllocMem(46 NativeInt): Pointer");
    EXPECT_EQ(Describe(RunPredefined().PredefinedMove), "proc Move(48 -, 50 -, 46 NativeInt)");
    EXPECT_EQ(Describe(RunPredefined().PredefinedGetMemory),
              "func GetMemory(46 NativeInt): Pointer [cdecl]");
  }

  // The end of the run clears all nine references; a new run begins.
  void ExpectReferencesClearedByTheEnd() {
    EndRun();
    for (TAbsElement** Ref : NineRunReferences()) EXPECT_EQ(*Ref, nullptr);
    BeginRun();
  }

  // What the roots and the kept routines are once a member's rows run.
  void ExpectRootsAndRoutines() const {
    ASSERT_NE(RunPredefined().PredefinedTObjectRoot, nullptr);
    ASSERT_NE(RunPredefined().PredefinedIInterfaceRoot, nullptr);
    EXPECT_EQ(Describe(RunPredefined().PredefinedTObjectRoot), "type TObject ktClass");
    EXPECT_EQ(Describe(RunPredefined().PredefinedIInterfaceRoot), "type IInterface ktInterface");
    EXPECT_EQ(RunPredefined().PredefinedTObjectRoot->Owner(), nullptr);
    EXPECT_EQ(RunPredefined().PredefinedTObjectFree->Owner(),
              RunPredefined().PredefinedTObjectRoot);
    EXPECT_TRUE(RunPredefined().PredefinedAllocMem->IsExactly(EC::ecPascalFunction));
    EXPECT_TRUE(RunPredefined().PredefinedMove->IsExactly(EC::ecPascalProcedure));
    EXPECT_EQ(Lookup("allocmem"), RunPredefined().PredefinedAllocMem);
    EXPECT_EQ(MemberNames(RunPredefined().PredefinedIInterfaceRoot),
              (std::vector<std::string>{"QueryInterface", "_AddRef", "_Release"}));
    ASSERT_NE(RunPredefined().PredefinedGenericPlaceholder, nullptr);
    EXPECT_EQ(RunPredefined().PredefinedGenericPlaceholder->Name(), "T");
  }

  std::vector<TAbsElement*> Rows;
  std::int32_t TypesBefore = 0;
};

}  // namespace predeftest
