#include "engine/predef/system/SystemRows.h"

#include <array>
#include <cassert>
#include <span>
#include <string>

#include "engine/core/StringTable.h"
#include "engine/core/Utf16.h"
#include "engine/predef/PredefinedRegistration.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/SymbolRun.h"

namespace korvane {

namespace {

using Op = TSystemRowOp;
using KT = TPascalKindOfType;
using IK = TPascalIdKind;

// No member row has more parameters than this (the generator checks it).
constexpr std::size_t kMaxParams = 32;

void ClearMemberReferences() {
  RunPredefined().PredefinedTObjectRoot = nullptr;
  RunPredefined().PredefinedIInterfaceRoot = nullptr;
  RunPredefined().PredefinedTObjectFree = nullptr;
  RunPredefined().PredefinedTMethodType = nullptr;
  RunPredefined().PredefinedTInterfacedObjectType = nullptr;
  RunPredefined().PredefinedAllocMem = nullptr;
  RunPredefined().PredefinedMove = nullptr;
  RunPredefined().PredefinedGetMemory = nullptr;
}

void StoreReference(TSystemRowRef Ref, TAbsElement* E) {
  switch (Ref) {
    case TSystemRowRef::None:
      break;
    case TSystemRowRef::TObjectFree:
      RunPredefined().PredefinedTObjectFree = static_cast<TAbsSubprog*>(E);
      break;
    case TSystemRowRef::TMethodType:
      RunPredefined().PredefinedTMethodType = static_cast<TPascalType*>(E);
      break;
    case TSystemRowRef::TInterfacedObjectType:
      RunPredefined().PredefinedTInterfacedObjectType = static_cast<TPascalType*>(E);
      break;
    case TSystemRowRef::AllocMem:
      RunPredefined().PredefinedAllocMem = static_cast<TAbsSubprog*>(E);
      break;
    case TSystemRowRef::Move:
      RunPredefined().PredefinedMove = static_cast<TAbsSubprog*>(E);
      break;
    case TSystemRowRef::GetMemory:
      RunPredefined().PredefinedGetMemory = static_cast<TAbsSubprog*>(E);
      break;
  }
}

// The element that the name-key array holds for Name: what a variable or
// constant row has just registered. Only asked for inspection.
TAbsElement* ByNameKey(std::string_view Name) {
  const TStringTable* Table = RunStringTable();
  if (Table == nullptr || !RunPredefined().PredefinedNameKeyArray) return nullptr;
  const std::int32_t Key = Table->GetKey(AsciiLowerCase(Name));
  if (Key < 0 || Key >= RunPredefined().PredefinedNameKeyArray->GetCount()) return nullptr;
  return static_cast<TAbsElement*>(RunPredefined().PredefinedNameKeyArray->GetListValue(Key));
}

// A field row's element: the owner's newest member.
TAbsElement* NewestMember(TPascalType* Owner) {
  if (Owner == nullptr || Owner->Members().Empty()) return nullptr;
  return Owner->Members()[Owner->Members().Count() - 1];
}

}  // namespace

void RegisterSystemRows(const TSystemRowTable& Table, std::vector<TAbsElement*>* RowElements) {
  ClearMemberReferences();
  std::vector<TPascalType*> Slots(Table.NumTypeSlots + 1, nullptr);
  std::uint32_t NextSlot = 1;
  std::array<TPredefinedParam, kMaxParams> Params;
  if (RowElements) RowElements->reserve(RowElements->size() + Table.NumRows);

  for (std::uint32_t i = 0; i < Table.NumRows; ++i) {
    const TSystemRow& R = Table.Rows[i];
    const std::string_view Name = Table.Text(R.Name);
    const std::string_view TypeName = Table.Text(R.TypeName);
    const TDirectiveSet& Directives = Table.DirectiveSets[R.Directives];
    const bool Intrinsic = (R.Flags & kSystemRowIntrinsic) != 0;
    TPascalType* const Owner = Slots[R.Owner];
    assert(R.NumParams <= kMaxParams && R.FirstParam + R.NumParams <= Table.NumParams);
    const std::size_t NumParams = R.NumParams;
    for (std::size_t p = 0; p < NumParams; ++p) {
      const TSystemRowParam& P = Table.Params[R.FirstParam + p];
      Params[p] = {{}, P.Kind, Table.Text(P.TypeName), P.Default};
    }
    const std::span<const TPredefinedParam> ParamSpan(Params.data(), NumParams);

    TAbsElement* Made = nullptr;
    switch (R.Op) {
      case Op::Variable:
        AddPredefinedVariable(Name, TypeName, Directives, Intrinsic);
        if (RowElements) Made = ByNameKey(Name);
        break;
      case Op::Constant:
        AddPredefinedConst(Name, static_cast<KT>(R.Kind), Intrinsic, Owner,
                           (R.Flags & kSystemRowHasValue) != 0, Table.Text(R.Value));
        if (RowElements) Made = ByNameKey(Name);
        break;
      case Op::Type: {
        TPascalType* T = AddPredefinedType(Name, static_cast<KT>(R.Kind), Intrinsic,
                                           R.NumGenericParams, Slots[R.Outer]);
        Slots[NextSlot++] = T;
        Made = T;
        break;
      }
      case Op::RootType: {
        TPascalType* T = AddPredefinedRootType(Name, static_cast<KT>(R.Kind));
        Slots[NextSlot++] = T;
        Made = T;
        break;
      }
      case Op::Field:
        AddPredefinedField(Name, TypeName, Owner, R.Visibility, Directives);
        if (RowElements) Made = NewestMember(Owner);
        break;
      case Op::Function:
        Made = AddPredefinedFunction(Name, ParamSpan, TypeName, Directives, Intrinsic);
        break;
      case Op::Procedure:
        Made = AddPredefinedProcedure(Name, ParamSpan, Directives, Intrinsic);
        break;
      case Op::Method:
        Made = AddPredefinedMethod(static_cast<IK>(R.Kind), Name, Owner, ParamSpan, R.Visibility,
                                   (R.Flags & kSystemRowClassMethod) != 0, Directives, TypeName);
        break;
    }
    StoreReference(R.Ref, Made);
    if (RowElements) RowElements->push_back(Made);
  }
}

}  // namespace korvane
