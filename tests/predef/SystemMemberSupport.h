#pragma once
// Test support for the System members: a run in which a member's rows are
// registered as the entry registers them (simple types, intrinsic routines,
// "T", then the rows), with the element of every row kept, and a compact
// text for one element that the row tables compare with.
#include <string>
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
    case CV::D12Win32: return &SystemRowsD12Win32;
    case CV::D12Win64: return &SystemRowsD12Win64;
    case CV::D12OSX64: return &SystemRowsD12OSX64;
    case CV::D12OSXARM64: return &SystemRowsD12OSXARM64;
    case CV::DXE8Win32: return &SystemRowsDXE8Win32;
    case CV::DXE8Win64: return &SystemRowsDXE8Win64;
    case CV::DXE8OSX: return &SystemRowsDXE8OSX;
    case CV::DXE8iOSDev: return &SystemRowsDXE8iOSDev;
    case CV::DXE8iOSDev64: return &SystemRowsDXE8iOSDev64;
    case CV::DXE8iOSSim: return &SystemRowsDXE8iOSSim;
    case CV::DXE8Android: return &SystemRowsDXE8Android;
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
    PredefinedNameKeyArray->Clear();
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
      if (C->ValueKey() >= 0) S += " = \"" + AnalysisGlobals->StringTableCS->GetString(C->ValueKey()) + "\"";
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

  std::vector<TAbsElement*> Rows;
  std::int32_t TypesBefore = 0;
};

}  // namespace predeftest
