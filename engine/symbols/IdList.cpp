#include "engine/symbols/IdList.h"


#include "engine/symbols/ImplementersIndex.h"
#include "engine/symbols/ScopeIndex.h"

#include "engine/symbols/Element.h"

namespace korvane {

TIdList::TIdList()
    : Items(TDynPointerArray::Create(64, 64, false)),
      FImplementers(std::make_unique<TImplementersIndex>()) {}

TIdList::~TIdList() = default;

void TIdList::AddId(TAbsElement* Id) { Items->Add(Id); }

void TIdList::AddFirstId(TAbsElement* Id) { Items->AddUnique(Id); }

void TIdList::RemoveNilPointers() {
  Items->RemoveNil();
  FKeyIndex.Reset();
  FImplementers->Reset();
}

bool TIdList::SingleImplementer(const TPascalType* Interface, TPascalType*& Type) const {
  return FImplementers->SingleImplementer(*this, Interface, Type);
}

const std::vector<std::int32_t>& TIdList::PositionsOfKey(std::int32_t Key) const {
  return FKeyIndex.Positions(Key, NumItems(), [this](std::int32_t I) { return GetItem(I); });
}

namespace {

// The fields in declaration order, so that creation, release and walks all
// follow one table.
using TListField = std::unique_ptr<TIdList> TIdentifierLists::*;
constexpr std::array<TListField, IdentifierListCount> kListFields = {
    &TIdentifierLists::ConstructorsList,   &TIdentifierLists::ConstsList,
    &TIdentifierLists::DestructorsList,    &TIdentifierLists::DfmObjectsList,
    &TIdentifierLists::FieldInstancesList, &TIdentifierLists::FieldsList,
    &TIdentifierLists::FuncsList,          &TIdentifierLists::LabelsList,
    &TIdentifierLists::ModuleBlocksList,   &TIdentifierLists::ModulesList,
    &TIdentifierLists::OperatorsList,      &TIdentifierLists::ParamsList,
    &TIdentifierLists::ProcsList,          &TIdentifierLists::PropsList,
    &TIdentifierLists::PropertyInstancesList, &TIdentifierLists::StrucFuncsList,
    &TIdentifierLists::StrucProcsList,     &TIdentifierLists::TypesList,
    &TIdentifierLists::VarsList,           &TIdentifierLists::ThirdPartyIds,
};

}  // namespace

void TIdentifierLists::Initialize() {
  for (TListField F : kListFields) this->*F = std::make_unique<TIdList>();
  ScopeIndex = std::make_shared<TScopeIndex>();
}

void TIdentifierLists::Finalize() {
  ScopeIndex.reset();
  for (auto it = kListFields.rbegin(); it != kListFields.rend(); ++it) (this->*(*it)).reset();
}

std::array<TIdList*, IdentifierListCount> TIdentifierLists::AllLists() const {
  std::array<TIdList*, IdentifierListCount> Result{};
  for (std::size_t i = 0; i < kListFields.size(); ++i) Result[i] = (this->*kListFields[i]).get();
  return Result;
}

}  // namespace korvane
