#include "engine/parser/SymbolFinder.h"

#include <algorithm>
#include <string>

#include "engine/core/LocList.h"
#include "engine/core/QuorList.h"
#include "engine/core/StringTable.h"
#include "engine/core/Utf16.h"
#include "engine/parser/ParserContext.h"
#include "engine/parser/ParserRun.h"
#include "engine/source/SourceModule.h"
#include "engine/source/SourceModuleList.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/ElementCasts.h"
#include "engine/symbols/ElementUtils.h"
#include "engine/symbols/IdList.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/RefList.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/SymbolRun.h"
#include "engine/symbols/TypeKinds.h"
#include "engine/symbols/Variables.h"

namespace korvane {

namespace {

using EC = TElementClass;
using EF = TElementFlags;
using KT = TPascalKindOfType;

bool IsLocal(const TAbsElement* E) { return E && E->HasFlag(EF::efLocal_Scope); }
bool IsInterfaced(const TAbsElement* E) { return E && E->HasFlag(EF::efInterfaced_Scope); }

// The members that a "." reaches whatever object stands before it.
bool IsStaticMember(const TAbsBaseElement* M) {
  if (M->IsA(EC::ecPascalType)) return true;
  if (M->IsExactly(EC::ecPascalConstant) && M->HasFlag(EF::efNestedConstant)) return true;
  return M->IsExactly(EC::ecPascalField) && M->HasFlag(EF::efClassVar);
}

TStringTable* NameTable() { return RunStringTable(); }

// The text stored under a key; empty for a key the table does not hold.
std::string KeyText(std::int32_t Key) {
  TStringTable* T = NameTable();
  if (T == nullptr || Key < 0 || Key >= T->Count()) return {};
  return T->GetString(Key);
}

TCompilerVersion CurrentCompiler() {
  return RunCompiler();
}

}  // namespace

std::int32_t GenericNameKey(std::string_view Name, std::int32_t Count) {
  TStringTable* T = NameTable();
  if (T == nullptr) return -1;
  std::string Text(Name);
  Text += '<';
  Text += std::to_string(Count);
  Text += '>';
  return T->GetKey(Text);
}

// --- Creation -----------------------------------------------------------------

namespace {

// The lookup's view of a code parse: the parser context answers.
class TParserContextLookup final : public TLookupContext {
 public:
  explicit TParserContextLookup(TParserContext& Context) : FContext(&Context) {}

  bool InAttribute() const override { return FContext->InAttribute(); }
  TPascalType* CurrClassRecordType() const override { return FContext->CurrClassRecordType(); }
  bool InMinorDeclType(TMinorDeclType Typ) const override { return FContext->InMinorDeclType(Typ); }
  bool InMinorCodeType(TMinorCodeType Typ) const override { return FContext->InMinorCodeType(Typ); }
  bool InPropertyDeclaration() const override { return FContext->InPropertyDeclaration(); }
  TCurrentSubProg* GetBottomSubprogsStack() const override {
    return FContext->GetBottomSubprogsStack();
  }
  TCurrentSubProg* TopSubprogsStack() const override { return FContext->TopSubProgEntry(); }
  TElementFlags CurrScope() const override { return FContext->CurrScope(); }
  TToken CurrToken() const override { return FContext->CurrToken(); }
  TToken PrevToken() const override { return FContext->PrevToken(); }
  TToken Prev2Token() const override { return FContext->Prev2Token(); }
  TToken NextToken() const override { return FContext->NextToken(); }
  TPascalType* CurrSteerType() const override { return FContext->CurrSteerType(); }
  TPurpose PeekSteerPurpose() const override { return FContext->PeekSteerPurpose(); }
  std::int32_t ExpectedNumCallParams() const override { return FContext->ExpectedNumCallParams(); }
  std::int32_t NumCallParams() const override { return FContext->NumCallParams(); }
  bool PossibleGenericsUse(std::int32_t& NumGenericParams) const override {
    return FContext->PossibleGenericsUse(NumGenericParams, true);
  }
  const std::string& CurrSymbol() const override { return FContext->CurrSymbol(); }
  bool Reported() const override { return FContext->Reported(); }
  TLoc Location() const override { return FContext->Location(); }
  TAbsBaseElement* LastFound() const override { return FContext->LastFound(); }

 private:
  TParserContext* FContext;
};

}  // namespace

TSymbolFinder::TSymbolFinder(TParserContext& Context, TRefRegistrator* RefRegistrator,
                             const TCodeStructures& Structures)
    : FContext(&Context),
      FOwnedLookup(std::make_unique<TParserContextLookup>(Context)),
      FLookup(FOwnedLookup.get()),
      FRefRegistrator(RefRegistrator),
      FStructures(Structures),
      FSymbolTable(std::make_unique<TSymbolTable>()) {}

TSymbolFinder::TSymbolFinder(TLookupContext& Lookup, TRefRegistrator* RefRegistrator,
                             const TCodeStructures& Structures)
    : FLookup(&Lookup),
      FRefRegistrator(RefRegistrator),
      FStructures(Structures),
      FSymbolTable(std::make_unique<TSymbolTable>()) {}

TSymbolFinder::~TSymbolFinder() {
  FUsesList.clear();
  FSymbolTable.reset();
}

// --- Helpers --------------------------------------------------------------------

std::int32_t TSymbolFinder::ForcedNumCallParams() const {
  return FLookup->CurrToken() == TToken::toAssignment ? 0 : FLookup->ExpectedNumCallParams();
}

bool TSymbolFinder::SteerTypeIsTypecasted() const {
  return FLookup->PeekSteerPurpose() == TPurpose::puTypecasted;
}

// --- FindSymbol -------------------------------------------------------------------

TAbsElement* TSymbolFinder::FindSymbol(std::int32_t NameKey, bool& IsSelf, TWithStack* WithStack,
                                       TModIndex ForceModIndex, bool ForceSymbolTableUse,
                                       bool ForceIsType) {
  TAbsElement* Result = DoFindSymbol(NameKey, IsSelf, WithStack, ForceModIndex,
                                     ForceSymbolTableUse, ForceIsType, false);
  return FinalAdjustments(NameKey, Result, WithStack);
}

TAbsElement* TSymbolFinder::DoFindSymbol(std::int32_t NameKey, bool& IsSelf,
                                         TWithStack* WithStack, TModIndex ForceModIndex,
                                         bool ForceSymbolTableUse, bool ForceIsType,
                                         bool AttributeTried) {
  IsSelf = false;
  if (NameKey < 0) return nullptr;

  // Inside an attribute, Test means the class TestAttribute when one exists.
  if (!AttributeTried && FLookup->InAttribute()) {
    const std::string Name = KeyText(NameKey);
    constexpr std::string_view Suffix = "attribute";
    const bool EndsInSuffix = Name.size() >= Suffix.size() &&
                              SameTextAscii(std::string_view(Name).substr(Name.size() - Suffix.size()),
                                            Suffix);
    if (!Name.empty() && !EndsInSuffix) {
      TStringTable* T = NameTable();
      const std::int32_t AttrKey = T ? T->GetKey(Name + "attribute") : -1;
      if (AttrKey >= 0) {
        if (TAbsElement* R = DoFindSymbol(AttrKey, IsSelf, WithStack, ForceModIndex,
                                          ForceSymbolTableUse, ForceIsType, true))
          return R;
      }
    }
  }

  // A name after a unit's qualifier (System.Length) is the unit's, never a
  // member of its name of the type that steers (the record around, the
  // object of a with block or of an argument before).
  if (ForceModIndex != -1) return FindInModule(NameKey, ForceModIndex);
  TPascalType* Steer = FLookup->CurrSteerType();

  // The name follows a "." (it is resolved at the token after it, or at
  // itself).
  const bool AfterDot =
      FLookup->PrevToken() == TToken::toDot || FLookup->Prev2Token() == TToken::toDot;

  // Nested types of the class or record being declared, and of its outer
  // types. A name after a "." is a member of what stands before it
  // (PNode = TNodes<T>.PNode names the PNode of TNodes<T>, not itself).
  if (!AfterDot && FLookup->InMinorDeclType(TMinorDeclType::dtTypeDeclaration)) {
    if (TPascalType* CRT = FLookup->CurrClassRecordType()) {
      TAbsBaseElement* M = CRT->GetTypeMember(NameKey, nullptr, FUsesList, true, -1, false);
      if (M && M->IsExactly(EC::ecPascalType)) return M;
      if (TPascalType* Inner = FindInnerType(NameKey, CRT->NestedOuter())) return Inner;
    }
  }

  TCurrentSubProg* Bottom = FLookup->GetBottomSubprogsStack();
  const TAbsBaseElement* CallingSub = Bottom ? Bottom->Sub() : nullptr;
  TAbsElement* Result = nullptr;

  // In a property declaration names are members of the type being
  // declared, except the arguments of a generic type, which are types named
  // on their own (property Items: TList<IWorker>).
  const bool MemberAccess = FLookup->CurrToken() == TToken::toDot ||
                            FLookup->PrevToken() == TToken::toDot ||
                            FLookup->Prev2Token() == TToken::toDot ||
                            (FLookup->InPropertyDeclaration() &&
                             !FLookup->InMinorCodeType(TMinorCodeType::mtInGenericsUse));
  if (MemberAccess) {
    bool Stop = false;
    TAbsBaseElement* M = FindTypeMember(NameKey, CallingSub, Stop, WithStack, Steer);
    if (M == nullptr && WithStack != nullptr)
      M = FindInWithTypes(NameKey, CallingSub, Stop, WithStack);
    if (Stop) return M;
    // A type known only by name: its members cannot be known, and the name
    // after its "." is no global symbol. (The name before a "." that begins
    // a qualified name is looked up as usual.)
    if (M == nullptr && Steer != nullptr && !Steer->HasSource() && AfterDot) return nullptr;
    Result = M;
    if (Result == nullptr &&
        (ForceSymbolTableUse || FLookup->PrevToken() != TToken::toDot)) {
      Result = FSymbolTable->GetSymbol(NameKey);
      // A local is never a member (collection.Count is no local Count).
      if (IsLocal(Result)) {
        if (!AfterDot || ForceSymbolTableUse) return Result;
        Result = nullptr;
      }
    }
  } else {
    Result = FSymbolTable->GetSymbol(NameKey);
    if (IsLocal(Result)) {
      if (TAbsBaseElement* M = WithMemberHidingLocal(NameKey, CallingSub, WithStack, Result))
        return M;
      return Result;
    }
    if (Result != nullptr) {
      if (Steer != nullptr) {
        bool Stop = false;
        if (TAbsBaseElement* M = FindTypeMember(NameKey, CallingSub, Stop, WithStack, Steer))
          return M;
      }
    } else {
      bool Stop = false;
      TAbsBaseElement* M = FindTypeMember(NameKey, CallingSub, Stop, WithStack, Steer);
      if (M == nullptr && !Stop && WithStack != nullptr)
        M = FindInWithTypes(NameKey, CallingSub, Stop, WithStack);
      Result = M;
      if (Stop) return Result;
    }
  }

  // A member of the current method's class is reached through the implicit
  // Self, never after the "." of an object of another type
  // (FDataSet.Next in a class with a method Next).
  const bool MemberOfSteerType = AfterDot && Steer != nullptr && !ForceSymbolTableUse;
  if (CallingSub != nullptr && !MemberOfSteerType && !(ForceIsType && AsType(Result) != nullptr))
    Result = FindInClassContext(NameKey, CallingSub, Result, IsSelf);
  return Result;
}

TAbsElement* TSymbolFinder::FindInClassContext(std::int32_t NameKey,
                                               const TAbsBaseElement* CallingSub,
                                               TAbsElement* Found, bool& IsSelf) {
  TPascalType* C = AsType(CallingSub->Owner());
  if (C == nullptr) return Found;
  if (FSelfKey < 0) {
    if (TStringTable* T = NameTable()) FSelfKey = T->GetKey("self");
  }
  if (FSelfKey >= 0 && NameKey == FSelfKey) {
    IsSelf = true;
    return C;
  }
  if (FLookup->InMinorCodeType(TMinorCodeType::mtInInherited)) C = AsType(C->Owner());
  if (C == nullptr) return Found;
  TAbsBaseElement* M = C->GetTypeMember(NameKey, CallingSub, FUsesList, true,
                                        ForcedNumCallParams(), SteerTypeIsTypecasted());
  if (M == nullptr) return Found;
  TAbsSubprog* Sub = AsSubprog(M);
  if (Sub == nullptr || !Sub->HasDirective(TDirective::pdOverload)) return M;
  // An overloaded method: the declaration that takes as many arguments as
  // the statement passes, else any overload sibling that does.
  const std::int32_t N = FLookup->NumCallParams();
  // (With an anonymous method among the arguments the count is not known.)
  if (N < 0 || ArgCountFitsSubprog(Sub, N)) return Sub;
  std::vector<TAbsSubprog*> Siblings;
  GetOverloadSiblings(Sub, N, Sub->NumGenericArgs(), Siblings);
  return Siblings.empty() ? Found : Siblings.front();
}

TAbsElement* TSymbolFinder::FinalAdjustments(std::int32_t NameKey, TAbsElement* Result,
                                             TWithStack* WithStack) {
  // A method of an interface that exactly one type of the run implements
  // stands for that type's method.
  if (TAbsSubprog* Sub = AsSubprog(Result); Sub != nullptr && Sub->Owner() != nullptr) {
    TAbsBaseElement* Impl = nullptr;
    if (FindOwnerTypeMethod(Sub, Impl) && Impl != nullptr) Result = Impl;
  }
  if (Result == nullptr && SameTextAscii(FLookup->CurrSymbol(), "string"))
    Result = CurrentCompiler() < TCompilerVersion::D2009Win
                 ? static_cast<TAbsElement*>(RunPredefined().PredefinedAnsiString)
                 : static_cast<TAbsElement*>(RunPredefined().PredefinedUnicodeString);
  // A member reached through a with item while a global of the same name
  // exists.
  if (TAbsBaseElement* B = AsBase(Result);
      B != nullptr && !B->IsA(EC::ecPascalType) && B->Owner() != nullptr &&
      WithStack != nullptr && FLookup->Reported()) {
    TAbsElement* Global = FSymbolTable->GetSymbol(NameKey);
    if (Global != nullptr && Global != Result && WithStack->HasItem(B->Owner())) {
      if (FStructures.AmbiguousWithObj) FStructures.AmbiguousWithObj->Add(B);
      if (FStructures.AmbiguousWithLoc) FStructures.AmbiguousWithLoc->AddLocation(FLookup->Location());
    }
  }
  return Result;
}

// --- Members ------------------------------------------------------------------------

TAbsBaseElement* TSymbolFinder::FindTypeMember(std::int32_t NameKey,
                                               const TAbsBaseElement* CallingSub, bool& Stop,
                                               TWithStack* WithStack, TPascalType* T) {
  return DoFindTypeMember(NameKey, CallingSub, Stop, WithStack, T, false);
}

TAbsBaseElement* TSymbolFinder::DoFindTypeMember(std::int32_t NameKey,
                                                 const TAbsBaseElement* CallingSub, bool& Stop,
                                                 TWithStack* WithStack, TPascalType* T,
                                                 bool GenericTried) {
  Stop = false;
  if (T == nullptr || !T->HasSource() || NameKey < 0) return nullptr;
  if (!T->IsExactly(EC::ecPascalType)) {
    Stop = FLookup->CurrToken() != TToken::toRightPar;
    return nullptr;
  }
  TAbsBaseElement* Member = T->GetTypeMember(NameKey, CallingSub, FUsesList, true,
                                             ForcedNumCallParams(), SteerTypeIsTypecasted());
  if (Member == nullptr) {
    if (FInDFM || GenericTried) return nullptr;
    std::int32_t N = 0;
    if (FLookup->NextToken() != TToken::toLeftChevron || !FLookup->PossibleGenericsUse(N))
      return nullptr;
    const std::int32_t GenKey = GenericNameKey(KeyText(NameKey), N);
    if (GenKey < 0) return nullptr;
    return DoFindTypeMember(GenKey, CallingSub, Stop, WithStack, T, true);
  }

  Stop = true;
  if (IsStaticMember(Member)) return Member;
  if (Member->IsA(EC::ecAbsSubprog) || Member->IsExactly(EC::ecPascalConstant) ||
      FLookup->InPropertyDeclaration())
    return Member;

  const bool IsField = Member->IsExactly(EC::ecPascalField);
  const bool IsProperty = Member->IsExactly(EC::ecPascalProperty);

  // A member reached through the variable named before the ".": the
  // variable's own instance of the field or property.
  if (TAbsPascalVariable* LF = AsVariable(FLookup->LastFound());
      LF != nullptr && (LF->PasType() == T || LF->BaseType() == T) &&
      IsStructuredOwnerKind(T->PasTypeKind(), false)) {
    if (IsField) {
      if (LF->IsExactly(EC::ecPascalField)) return Member;
      if (TPascalFieldInstance* I = LF->GetFieldInstance(NameKey)) return I;
      return static_cast<TPascalField*>(Member)->CreateFieldInstance(LF);
    }
    if (IsProperty) {
      if (LF->IsExactly(EC::ecPascalField)) return Member;
      if (TPascalPropertyInstance* I = LF->GetPropertyInstance(NameKey)) return I;
      return CreatePropertyInstance(static_cast<TPascalProperty*>(Member), LF);
    }
    return nullptr;
  }

  if (WithStack == nullptr || WithStack->Count() == 0) return Member;

  // A member reached through an object of a with statement.
  TAbsBaseElement* Result = nullptr;
  for (std::int32_t I = 0; I < WithStack->Count(); ++I) {
    TAbsBaseElement* Item = WithStack->PeekItem(I);
    TAbsElement* Obj = WithStack->PeekTypecasted(I) ? static_cast<TAbsElement*>(WithStack->PeekType(I))
                                                    : static_cast<TAbsElement*>(Item);
    if (TAbsPascalVariable* V = AsVariable(Obj)) {
      const bool Fits = Member->Owner() != nullptr && Member->Owner() == V->BottomType();
      if (IsField && Fits) return static_cast<TPascalField*>(Member)->CreateFieldInstance(V);
      if (IsProperty && Fits) return CreatePropertyInstance(static_cast<TPascalProperty*>(Member), V);
      if (IsField || IsProperty) Result = Member;
    } else if (TPascalType* WT = AsType(Obj)) {
      if (IsField && Member->Owner() == WT) {
        if (TAbsPascalVariable* IV = AsVariable(Item))
          return static_cast<TPascalField*>(Member)->CreateFieldInstance(IV);
      }
    }
  }
  return Result;
}

TAbsBaseElement* TSymbolFinder::FindInWithTypes(std::int32_t NameKey,
                                                const TAbsBaseElement* CallingSub, bool& Stop,
                                                TWithStack* WithStack) {
  Stop = false;
  if (WithStack == nullptr) return nullptr;
  bool AnyStop = false;
  for (std::int32_t I = WithStack->Count() - 1; I >= 0; --I) {
    TPascalType* T = AsType(WithStack->PeekType(I));
    if (T == nullptr) continue;
    bool S = false;
    if (TAbsBaseElement* R = FindTypeMember(NameKey, CallingSub, S, WithStack, T)) {
      Stop = S;
      return R;
    }
    AnyStop = AnyStop || S;
  }
  Stop = AnyStop;
  return nullptr;
}

TAbsBaseElement* TSymbolFinder::WithMemberHidingLocal(std::int32_t NameKey,
                                                      const TAbsBaseElement* CallingSub,
                                                      TWithStack* WithStack,
                                                      const TAbsElement* Local) {
  if (WithStack == nullptr || WithStack->Count() == 0 || Local == nullptr) return nullptr;
  const TLoc Declared = Local->DeclarationBeginsLoc();
  for (std::int32_t I = WithStack->Count() - 1; I >= 0; --I) {
    // A local declared after this with header (the header's line counts
    // as before it) lies inside the with statement.
    const TLoc Header = WithStack->PeekLocation(WithStack->Count() - 1 - I);
    if (Declared.Module == Header.Module && Declared.Line > Header.Line) return nullptr;
    TPascalType* T = AsType(WithStack->PeekType(I));
    if (T == nullptr) continue;
    bool Stop = false;
    if (TAbsBaseElement* M = FindTypeMember(NameKey, CallingSub, Stop, WithStack, T)) return M;
  }
  return nullptr;
}

TPascalType* TSymbolFinder::FindInnerType(std::int32_t NameKey, const TPascalType* Owner) {
  TChainGuard Guard;
  for (const TPascalType* T = Owner; T != nullptr; T = T->NestedOuter()) {
    TAbsBaseElement* M = T->GetTypeMember(NameKey, nullptr, FUsesList, true, -1, false);
    if (M && M->IsExactly(EC::ecPascalType)) return static_cast<TPascalType*>(M);
    if (Guard.Revisits(T)) break;
  }
  return nullptr;
}

TPascalType* TSymbolFinder::FindStrucTuredType(std::int32_t NameKey) {
  return AsType(FSymbolTable->GetSymbol(NameKey));
}

// --- Declarations of bodies -----------------------------------------------------------

TAbsSubprog* TSymbolFinder::FindImplementedMethod(std::int32_t NameKey, TPascalIdKind Kind,
                                                  const TPascalType* Owner,
                                                  std::int32_t NumGenParameters,
                                                  bool ForceIsClassMethod) {
  if (Owner == nullptr) return nullptr;
  std::int32_t Key = NameKey;
  if (NumGenParameters > 0) {
    Key = GenericNameKey(KeyText(NameKey), NumGenParameters);
    if (Key < 0) return nullptr;
  }
  if (TAbsSubprog* S = AsSubprog(Owner->GetImplementedMethod(Key, Kind, ForceIsClassMethod)))
    return S;
  const TIdentifierLists* Ids = RunAllIds();
  if (Ids == nullptr || !Ids->TypesList) return nullptr;
  const TIdList& Types = *Ids->TypesList;
  for (std::int32_t I = 0; I < Types.NumItems(); ++I) {
    const TPascalType* T = AsType(Types.GetItem(I));
    if (T == nullptr || T == Owner || !Owner->IsTypeAlias(T)) continue;
    return AsSubprog(T->GetImplementedMethod(Key, Kind, ForceIsClassMethod));
  }
  return nullptr;
}

TAbsSubprog* TSymbolFinder::FindImplementedSub(std::int32_t NameKey, TPascalIdKind /*Kind*/,
                                               TModIndex ModIndex) {
  bool IsSelf = false;
  TAbsSubprog* S = AsSubprog(FindSymbol(NameKey, IsSelf, nullptr, -1, false, false));
  if (S == nullptr || S->ModuleIndex() != ModIndex) return nullptr;
  // A second body of a routine that is not interfaced declares a new one.
  if (S->Implemented() && !IsInterfaced(S)) return nullptr;
  return S;
}

namespace {

// The scan of FindLocalForwardFunc / FindLocalForwardProc over one list.
// From the last element down to entry Lowest.
TAbsSubprog* FindLocalForward(const TIdList* L, std::string_view Name,
                              const TAbsSubprog* CurrSub, std::int32_t Lowest) {
  TStringTable* T = NameTable();
  if (L == nullptr || CurrSub == nullptr || T == nullptr) return nullptr;
  const std::int32_t Key = T->GetKey(Name);
  if (Key < 0) return nullptr;
  const TModIndex Mod = CurrSub->ModuleIndex();
  for (std::int32_t I = L->NumItems() - 1; I >= std::max(Lowest, 0); --I) {
    TAbsSubprog* S = AsSubprog(L->GetItem(I));
    if (S == nullptr) continue;
    if (S->ModuleIndex() != Mod) break;
    if (S->IsForward() && S->SubProgOwner() == CurrSub && S->NameKey() == Key) return S;
  }
  return nullptr;
}

}  // namespace

TPascalFunction* TSymbolFinder::FindLocalForwardFunc(std::string_view Name,
                                                     const TAbsSubprog* CurrSub) {
  const TIdentifierLists* Ids = RunAllIds();
  const auto Start = FBodyStarts.find(CurrSub);
  TAbsSubprog* S = FindLocalForward(Ids ? Ids->FuncsList.get() : nullptr, Name, CurrSub,
                                    Start != FBodyStarts.end() ? Start->second.first : 0);
  return (S && S->IsA(EC::ecPascalFunction)) ? static_cast<TPascalFunction*>(S) : nullptr;
}

TPascalProcedure* TSymbolFinder::FindLocalForwardProc(std::string_view Name,
                                                      const TAbsSubprog* CurrSub) {
  const TIdentifierLists* Ids = RunAllIds();
  const auto Start = FBodyStarts.find(CurrSub);
  TAbsSubprog* S = FindLocalForward(Ids ? Ids->ProcsList.get() : nullptr, Name, CurrSub,
                                    Start != FBodyStarts.end() ? Start->second.second : 0);
  return (S && S->IsA(EC::ecPascalProcedure)) ? static_cast<TPascalProcedure*>(S) : nullptr;
}

void TSymbolFinder::NoteBodyStart(const TAbsSubprog* Sub) {
  const TIdentifierLists* Ids = RunAllIds();
  if (Sub == nullptr || Ids == nullptr) return;
  const auto Length = [](const std::unique_ptr<TIdList>& L) { return L ? L->NumItems() : 0; };
  FBodyStarts.emplace(Sub, std::make_pair(Length(Ids->FuncsList), Length(Ids->ProcsList)));
}

TAbsElement* TSymbolFinder::FindInModule(std::int32_t NameKey, TModIndex ModIndex) {
  const TIdentifierLists* Ids = RunAllIds();
  if (Ids == nullptr || NameKey < 0) return nullptr;
  // The first entry of the name in the module: the list's entries of the
  // name only, in list order.
  auto Search = [&](const std::unique_ptr<TIdList>& L) -> TAbsElement* {
    if (!L) return nullptr;
    for (const std::int32_t I : L->PositionsOfKey(NameKey)) {
      TAbsElement* E = L->GetItem(I);
      if (E && E->NameKey() == NameKey && E->ModuleIndex() == ModIndex) return E;
    }
    return nullptr;
  };
  if (FLookup->InMinorDeclType(TMinorDeclType::dtTypeSpecification)) return Search(Ids->TypesList);
  for (const auto* L : {&Ids->ConstsList, &Ids->TypesList, &Ids->VarsList, &Ids->FuncsList,
                        &Ids->ProcsList})
    if (TAbsElement* E = Search(*L)) return E;
  return nullptr;
}

TAbsBaseElement* TSymbolFinder::ExistsGenericInstance(const TAbsBaseElement* GenericTemplate,
                                                      std::span<TPascalType* const> Types) {
  TStringTable* T = NameTable();
  if (T == nullptr || GenericTemplate == nullptr) return nullptr;
  const std::int32_t Key =
      T->GetKey(TAbsBaseElement::GetGenericInstanceFullName(GenericTemplate, Types));
  return Key < 0 ? nullptr : AsBase(FSymbolTable->GetSymbol(Key));
}

TPascalPropertyInstance* TSymbolFinder::CreatePropertyInstance(TPascalProperty* Member,
                                                               TAbsPascalVariable* StrucVar) {
  if (Member == nullptr) return nullptr;
  TPascalPropertyInstance* I = Member->CreatePropertyInstance(StrucVar);
  if (I != nullptr) {
    if (TIdentifierLists* Ids = RunAllIds(); Ids && Ids->PropertyInstancesList)
      Ids->PropertyInstancesList->AddId(I);
  }
  return I;
}

// --- References that the uses order decides ------------------------------------------------

namespace {

// Some reference to Other lies in Decl's declaration (Decl = Unit.Other).
bool DeclarationNames(const TAbsElement* Decl, const TAbsElement* Other) {
  const TAbsBaseElement* O = AsBase(Other);
  const TRefList* Refs = O != nullptr ? O->RefList() : nullptr;
  if (Refs == nullptr) return false;
  for (std::int32_t I = 0; I < Refs->Count(); ++I)
    if (Decl->LocWithin(Refs->GetLocation(I).Loc)) return true;
  return false;
}

// Two declarations of one name in two units that the compiler does not
// tell apart by the uses order: routines overloaded in both (the overload
// that fits is taken), one unit passing on the other's (Limit =
// Alpha.Limit), or two types that stand for the same type (or may).
bool NoRivals(const TAbsElement* A, const TAbsElement* B) {
  if (A->IsSubprog() && B->IsSubprog() && A->IsOverloaded() && B->IsOverloaded()) return true;
  if (const TPascalType* TA = AsType(A), *TB = AsType(B); TA != nullptr && TB != nullptr) {
    if (TA->IsTypeAlias(TB) || TB->IsTypeAlias(TA)) return true;
    // A type whose declaration names a type no unit was found for may be
    // the other one.
    if (TA->PasTypeKind() == TPascalKindOfType::ktUnknown ||
        TB->PasTypeKind() == TPascalKindOfType::ktUnknown)
      return true;
  }
  return DeclarationNames(A, B) || DeclarationNames(B, A);
}

}  // namespace

bool TSymbolFinder::AmbiguousUnitReference(const TAbsElement* Found, std::string& Units) {
  if (Found == nullptr) return false;
  const TModIndex FoundMod = Found->ModuleIndex();
  if (FoundMod <= 1 || FoundMod == FSymbolTable->ModIndex()) return false;
  const std::vector<TAbsElement*>* Shadowed =
      FSymbolTable->ShadowedUnitNamesakes(Found->NameKey());
  if (Shadowed == nullptr) return false;
  // Only unit-level declarations (the values of an enumerated type are
  // members of it, but their names are the unit's).
  if (Found->IsLocal()) return false;
  if (const TAbsBaseElement* B = AsBase(Found);
      B != nullptr && B->Owner() != nullptr && !B->IsEnumConst())
    return false;

  // The answer for an element stays until more units are used.
  if (const auto It = FUnitRefAnswers.find(Found); It != FUnitRefAnswers.end()) {
    Units = It->second;
    return !Units.empty();
  }
  Units.clear();
  const bool Ambiguous = AmbiguousUnitNamesakes(Found, FoundMod, *Shadowed, Units);
  if (!Ambiguous) Units.clear();
  FUnitRefAnswers.emplace(Found, Units);
  return Ambiguous;
}

bool TSymbolFinder::AmbiguousUnitNamesakes(const TAbsElement* Found, TModIndex FoundMod,
                                           const std::vector<TAbsElement*>& Shadowed,
                                           std::string& Units) const {
  // The units that declare the name, the one of Found included.
  std::vector<TModIndex> Mods;
  auto Consider = [&](const TAbsElement* N) {
    if (N == nullptr || N == Found) return;
    const TModIndex M = N->ModuleIndex();
    if (M <= 1 || M == FoundMod || M == FSymbolTable->ModIndex() || NoRivals(Found, N)) return;
    if (std::find(Mods.begin(), Mods.end(), M) == Mods.end()) Mods.push_back(M);
  };
  for (const TAbsElement* N : Shadowed) Consider(N);
  Consider(FSymbolTable->GetSymbol(Found->NameKey()));
  if (Mods.empty()) return false;
  Mods.push_back(FoundMod);
  auto UsesPosition = [this](TModIndex M) {
    const auto It = std::find(FUsesList.begin(), FUsesList.end(), M);
    return It - FUsesList.begin();
  };
  std::stable_sort(Mods.begin(), Mods.end(), [&](TModIndex A, TModIndex B) {
    return UsesPosition(A) < UsesPosition(B);
  });
  const TSourceModuleList* Modules = RunSrcModules();
  for (const TModIndex M : Mods) {
    const TSourceModule* S = Modules != nullptr ? Modules->GetSrcModule(M) : nullptr;
    if (S == nullptr) return false;
    if (!Units.empty()) Units += ", ";
    Units += S->Name();
  }
  return true;
}

// --- Scopes ------------------------------------------------------------------------------

void TSymbolFinder::AddSymbolsFromUsesList(const IAutoStringList& UsesList) {
  if (!UsesList) return;
  FSymbolTable->AddFromUsesList(UsesList);
  FUnitRefAnswers.clear();
  for (std::int32_t I = 0; I < UsesList->GetCount(); ++I)
    FUsesList.push_back(UsesEntryModIndex(UsesList->GetObject(I)));
}

namespace {

void EnterPendingLocals(TCurrentSubProg* Top, TSymbolTable& Table) {
  if (Top == nullptr || !Top->PendingLocals()) return;
  TQuorList& Pending = *Top->PendingLocals();
  for (std::int32_t I = 0; I < Pending.GetCount(); ++I)
    Table.AddLocalSymbol(static_cast<TAbsElement*>(Pending.GetListValue(I)));
  // Emptied with its slots kept: the subprogram's next locals reuse them,
  // and at the subprogram's end no new buffer is taken for a dying list.
  Pending.SetCount(0);
}

}  // namespace

void TSymbolFinder::PushPendingLocalSymbols() {
  if (FLookup->CurrScope() != EF::efLocal_Scope) return;
  EnterPendingLocals(FLookup->TopSubprogsStack(), *FSymbolTable);
}

void TSymbolFinder::PopLocalSymbols(std::int32_t NumToPop) {
  // The count covers pending and entered locals alike, so the pending ones
  // are entered first whatever the scope is now; the table then returns to
  // its state before the subprogram.
  EnterPendingLocals(FLookup->TopSubprogsStack(), *FSymbolTable);
  FSymbolTable->PopLocalSymbols(NumToPop);
}

}  // namespace korvane
