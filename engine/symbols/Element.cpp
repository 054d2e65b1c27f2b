#include "engine/symbols/Element.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>

#include "engine/core/StringTable.h"
#include "engine/core/Utf16.h"
#include "engine/symbols/ElementCasts.h"
#include "engine/symbols/ElementUtils.h"
#include "engine/symbols/NameKeyIndex.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/SymbolRun.h"
#include "engine/symbols/SymbolRun.h"

namespace korvane {

namespace {

using EC = TElementClass;
using EF = TElementFlags;

struct TClassInfo {
  EC Parent;
  const char* Name;
};

constexpr std::array<TClassInfo, ElementClassCount> kClassInfo = {{
    {EC::ecAbsElement, "TAbsElement"},
    {EC::ecAbsElement, "TAbsBaseElement"},
    {EC::ecAbsBaseElement, "TAbsTypedElement"},
    {EC::ecAbsTypedElement, "TPascalType"},
    {EC::ecAbsTypedElement, "TAbsPascalVariable"},
    {EC::ecAbsPascalVariable, "TPascalVariable"},
    {EC::ecPascalVariable, "TPascalFieldInstance"},
    {EC::ecPascalVariable, "TPascalPropertyInstance"},
    {EC::ecAbsPascalVariable, "TPascalField"},
    {EC::ecPascalField, "TPascalProperty"},
    {EC::ecAbsPascalVariable, "TPascalParameter"},
    {EC::ecAbsPascalVariable, "TPascalConstant"},
    {EC::ecAbsBaseElement, "TAbsSubprog"},
    {EC::ecAbsSubprog, "TModuleBlock"},
    {EC::ecAbsSubprog, "TPascalProcedure"},
    {EC::ecPascalProcedure, "TPascalStrucProcedure"},
    {EC::ecAbsSubprog, "TPascalFunction"},
    {EC::ecPascalFunction, "TPascalStrucFunction"},
    {EC::ecPascalStrucFunction, "TPascalOperator"},
    {EC::ecPascalFunction, "TPascalConstructor"},
    {EC::ecAbsSubprog, "TPascalDestructor"},
    {EC::ecAbsElement, "TModule"},
    {EC::ecAbsElement, "TDfmObject"},
    {EC::ecAbsBaseElement, "TJumpLabel"},
}};

constexpr std::size_t Ord(EC C) { return static_cast<std::size_t>(C); }

// Per class, the bit of every class it is or descends from.
constexpr std::array<std::uint32_t, ElementClassCount> MakeAncestry() {
  std::array<std::uint32_t, ElementClassCount> Masks{};
  for (std::size_t C = 0; C < Masks.size(); ++C) {
    std::size_t K = C;
    std::uint32_t M = 1u << K;
    while (K != 0) {
      K = Ord(kClassInfo[K].Parent);
      M |= 1u << K;
    }
    Masks[C] = M;
  }
  return Masks;
}
constexpr std::array<std::uint32_t, ElementClassCount> kAncestry = MakeAncestry();

constexpr TLoc kDefaultScopeEnd{-1, 999999};

// Bit i set when UTF-16 code unit i (i < 64) of the text is an ASCII capital.
std::uint64_t CapitalsMask(std::string_view Text) {
  std::uint64_t Mask = 0;
  unsigned Pos = 0;
  ForEachUtf16Unit(Text, [&](char16_t U) {
    if (Pos < 64 && U >= u'A' && U <= u'Z') Mask |= std::uint64_t{1} << Pos;
    ++Pos;
  });
  return Mask;
}

// The lower-case text with the capitals of Mask put back among its first 64
// code units; everything beyond stays lower case.
std::string ApplyCapitals(std::string_view Text, std::uint64_t Mask) {
  std::string S = AsciiLowerCase(Text);
  unsigned Pos = 0;
  std::size_t i = 0;
  while (i < S.size() && Pos < 64) {
    const auto C = static_cast<unsigned char>(S[i]);
    if (C < 0x80) {
      if ((Mask >> Pos) & 1u) S[i] = AsciiUpper(S[i]);
      ++i;
      ++Pos;
    } else {
      const char32_t Cp = DecodeUtf8(S, i);
      Pos += Cp >= 0x10000 ? 2 : 1;
    }
  }
  return S;
}

std::string_view TextBeforeLessThan(std::string_view S) {
  const auto P = S.find('<');
  return P == std::string_view::npos ? S : S.substr(0, P);
}

// Generic names read the names of their parameters, which on broken input
// could lead back to the element itself; past this depth a name reads "?".
constexpr int kMaxNameDepth = 16;
thread_local int GNameDepth = 0;

}  // namespace

TElementClass ElementClassParent(TElementClass C) {
  return Ord(C) < kClassInfo.size() ? kClassInfo[Ord(C)].Parent : EC::ecAbsElement;
}

bool ElementClassInherits(TElementClass C, TElementClass Base) {
  if (Ord(C) >= kAncestry.size() || Ord(Base) >= kAncestry.size()) return false;
  return (kAncestry[Ord(C)] >> Ord(Base)) & 1u;
}

const char* ElementClassName(TElementClass C) {
  return Ord(C) < kClassInfo.size() ? kClassInfo[Ord(C)].Name : "?";
}

// ---------------------------------------------------------------------------
// TAbsElement

TAbsElement::TAbsElement() : TAbsElement(std::string_view(), UndefinedLoc) {}

TAbsElement::TAbsElement(std::string_view AName, TLoc ALocation) {
  SetDeclarationBeginsLoc(ALocation);
  SetName(AName);
}

TAbsElement::~TAbsElement() = default;

std::string TAbsElement::Name() const {
  if (FNameKey == 0) return {};
  std::string S = FCachedName;
  if (GNameDepth >= kMaxNameDepth) return "?";
  ++GNameDepth;
  DecorateName(S);
  --GNameDepth;
  return S;
}

std::string_view TAbsElement::NameIn(std::string& Scratch) const {
  if (FNameKey == 0) return {};
  if (!DecoratesName()) return FCachedName;
  Scratch = Name();
  return Scratch;
}

void TAbsElement::SetName(std::string_view AName) {
  if (AName.empty()) return;
  TStringTable* Table = RunStringTable();
  assert(Table && "element names need the run's string table");
  if (!Table) return;
  // One pass gives the lower-case key text (on the stack for every usual
  // name) and, for an ASCII name, whose bytes are its UTF-16 code units,
  // the capitals mask.
  constexpr std::size_t kStackName = 256;
  char Stack[kStackName];
  std::string Heap;
  char* Lower = Stack;
  if (AName.size() > kStackName) {
    Heap.resize(AName.size());
    Lower = Heap.data();
  }
  std::uint64_t Mask = 0;
  bool Ascii = true;
  bool CapitalBeyondMask = false;
  for (std::size_t i = 0; i < AName.size(); ++i) {
    const auto C = static_cast<unsigned char>(AName[i]);
    if (C >= 'A' && C <= 'Z') {
      Lower[i] = static_cast<char>(C + ('a' - 'A'));
      if (i < 64)
        Mask |= std::uint64_t{1} << i;
      else
        CapitalBeyondMask = true;
    } else {
      Lower[i] = static_cast<char>(C);
      Ascii = Ascii && C < 0x80;
    }
  }
  const std::int32_t OldKey = FNameKey;
  FNameKey = Table->AddString(std::string_view(Lower, AName.size()));
  if (OldKey != 0 && OldKey != FNameKey) NoteElementRename(OldKey);
  if (OldKey != FNameKey) NoteNameKeyChange();
  if (!Ascii) {
    // Positions count UTF-16 code units, which multi-byte characters shift.
    FUpperCasing = CapitalsMask(AName);
    FCachedName = ApplyCapitals(AName, FUpperCasing);
    return;
  }
  FUpperCasing = Mask;
  // The display name follows every rename: the name as given, unless it has
  // capitals beyond the mask's reach, which read back in lower case.
  if (CapitalBeyondMask)
    FCachedName = ApplyCapitals(AName, Mask);
  else
    FCachedName.assign(AName);
}

void TAbsElement::DecorateName(std::string&) const {}

std::string TAbsElement::ExtendedName() const { return Name(); }

std::string TAbsElement::QualifiedName() const { return Name(); }

bool TAbsElement::WarnIsBadNameCase(std::string_view CheckedName) const {
  std::string Scratch;
  const std::string_view N = NameIn(Scratch);
  return !N.empty() && SameTextAscii(N, CheckedName) && N != CheckedName;
}

std::string TAbsElement::ModuleName() const {
  return RunLocToUnitFileName(FDeclarationBeginsLoc);
}

std::string TAbsElement::ModuleNameWithoutUnitScope() const {
  std::string N = ModuleName();
  const auto P = N.rfind('.');
  return P == std::string::npos ? N : N.substr(P + 1);
}

void TAbsElement::SetIntrinsic(bool Value) {
  if (!Value) return;
  FFlags.Include(EF::efIntrinsic);
  FFlags.Include(EF::efPredefined);
}

void TAbsElement::SetDeclarationBeginsLoc(TLoc Value) {
  FDeclarationBeginsLoc = Value;
  FDeclarationEndsLine = Value.Line;
  if (Value.Module != 1 && Value.Module != -1) SetDeclared(true);
}

TModIndex TAbsElement::ModuleIndex() const {
  if (Declared()) return FDeclarationBeginsLoc.Module;
  if (PreDefined()) return 1;
  return -1;
}

TLoc TAbsElement::SourceStart() const { return FDeclarationBeginsLoc; }

TLoc TAbsElement::SourceStop() const { return DeclarationEndsLoc(); }

bool TAbsElement::IsDeclaredAtLocation(TLoc Loc) const {
  return Declared() && FDeclarationBeginsLoc == Loc;
}

bool TAbsElement::IsAtLocation(TLoc Loc) const { return IsDeclaredAtLocation(Loc); }

bool TAbsElement::LocWithin(TLoc Loc) const {
  return Loc.Module == FDeclarationBeginsLoc.Module && FDeclarationBeginsLoc.Line <= Loc.Line &&
         Loc.Line <= FDeclarationEndsLine;
}

TPascalIdKind TAbsElement::PascalIdKind() const {
  switch (ElementClass()) {
    case EC::ecPascalFunction:
    case EC::ecPascalStrucFunction: return TPascalIdKind::ikFunc;
    case EC::ecPascalProcedure:
    case EC::ecPascalStrucProcedure: return TPascalIdKind::ikProc;
    case EC::ecPascalConstructor: return TPascalIdKind::ikConstructor;
    case EC::ecPascalDestructor: return TPascalIdKind::ikDestructor;
    case EC::ecPascalOperator: return TPascalIdKind::ikOperator;
    default: return TPascalIdKind::ikUnknown;
  }
}

bool TAbsElement::AnyRefs() const {
  const TAbsBaseElement* B = AsBase(this);
  return B && B->RefList() && B->RefList()->Count() > 0;
}

bool TAbsElement::AnyRefWith(TKindType K) const {
  const TAbsBaseElement* B = AsBase(this);
  return B && B->RefList() && B->RefList()->AnyWith(K);
}

bool TAbsElement::HasOwner() const {
  const TAbsBaseElement* B = AsBase(this);
  return B && B->Owner();
}

bool TAbsElement::HasSubprogOwner() const {
  const TAbsBaseElement* B = AsBase(this);
  return B && B->SubProgOwner();
}

void TAbsElement::NoteOverloadedName() const { RunNoteOverloadedName(FNameKey); }

void TAbsElement::NoteNameKeyChange() const {
  RunNoteChainChange();
  if (HasDirective(TDirective::pdOverload)) NoteOverloadedName();
}

bool TAbsElement::SameOwner(const TAbsElement* Obj) const {
  const TAbsBaseElement* A = AsBase(this);
  const TAbsBaseElement* B = AsBase(Obj);
  return A && B && A->Owner() == B->Owner();
}

void TAbsElement::Clear() {
  FDeclarationBeginsLoc = UndefinedLoc;
  FDeclarationEndsLine = 0;
  FDirectives.Clear();
  FFlags.Clear();
  FCachedName.clear();
  if (FNameKey != 0) {
    NoteElementRename(FNameKey);
    RunNoteChainChange();
  }
  FNameKey = 0;
  FTag = 0;
  FUpperCasing = 0;
}

void TAbsElement::Clone(const TAbsElement& Source, TElementObjectHandler*, TLoc Loc,
                        TElementContext*) {
  FDirectives = Source.FDirectives;
  FFlags = Source.FFlags;
  FDeclarationBeginsLoc = Loc;
  FDeclarationEndsLine = Loc.Line;
  SetPreDefined(false);
  SetDeclared(true);
  if (FNameKey != 0 && FNameKey != Source.FNameKey) NoteElementRename(FNameKey);
  const bool KeyChanges = FNameKey != Source.FNameKey;
  FNameKey = Source.FNameKey;
  if (KeyChanges) RunNoteChainChange();
  if (HasDirective(TDirective::pdOverload)) NoteOverloadedName();
  FTag = Source.FTag;
  FUpperCasing = Source.FUpperCasing;
  // The display name of the copied key and mask.
  FCachedName = Source.FCachedName;
}

// ---------------------------------------------------------------------------
// TAbsBaseElement

TAbsBaseElement::TAbsBaseElement() = default;

TAbsBaseElement::TAbsBaseElement(std::string_view AName, TLoc ADeclarationBegins,
                                 TElementFlags AScope)
    : TAbsElement(AName, ADeclarationBegins) {
  SetScope(AScope);
}

TAbsBaseElement::~TAbsBaseElement() = default;

void TAbsBaseElement::DecorateName(std::string& Text) const {
  if (!FGenericParams) return;
  Text.resize(TextBeforeLessThan(Text).size());
  if (RunAfterParsing())
    Text += GetGenericTypeFullName();
  else
    Text += "<" + std::to_string(FNumGenericParams) + ">";
}

void TAbsBaseElement::AddGenericArg(TPascalType* Typ) {
  if (!FGenericArgs) FGenericArgs = std::make_unique<std::vector<TPascalType*>>();
  FGenericArgs->push_back(Typ);
}

void TAbsBaseElement::AddGenericParam(TPascalType* Typ) {
  if (!FGenericParams) FGenericParams = std::make_unique<std::vector<TPascalType*>>();
  FGenericParams->push_back(Typ);
}

void TAbsBaseElement::ReplaceGenericParam(TPascalType* Typ) {
  if (!FGenericParams) FGenericParams = std::make_unique<std::vector<TPascalType*>>();
  if (!FGenericParams->empty()) FGenericParams->back() = Typ;
}

void TAbsBaseElement::SetNumGenericParams(std::uint8_t Value) {
  if (Value == FNumGenericParams) return;
  FNumGenericParams = Value;
  if (Value == 0) return;
  const std::int32_t OldKey = NameKey();
  const std::string Base(TextBeforeLessThan(Name()));
  SetName(Base + "<" + std::to_string(Value) + ">");
  // The owner of a type is its ancestor, never the type that contains it:
  // a type is not filed again.
  if (IsA(EC::ecPascalType)) return;
  TAbsTypedElement* O = Owner();
  if (!O || !O->IsExactly(EC::ecPascalType)) return;
  auto* T = static_cast<TPascalType*>(O);
  if (!IsStructuredOwnerKind(T->PasTypeKind(), false)) return;
  // Renamed under the same key: the entry filed under the old name is this
  // element, so it is taken out before it is filed again.
  if (NameKey() == OldKey &&
      T->GetTypeMember(OldKey, nullptr, {}, true, -1, false) == this)
    T->RemoveMember(OldKey);
  T->AddMember(this);
}

std::string TAbsBaseElement::GetGenericTypeFullName() const {
  if (!FGenericParams || FGenericParams->empty()) return {};
  std::string S = "<";
  for (const TPascalType* P : *FGenericParams) {
    S += (P && P != static_cast<const TAbsElement*>(this)) ? P->Name() : "?";
    S += ',';
  }
  S.back() = '>';
  return S;
}

std::string TAbsBaseElement::GetGenericInstanceFullName(const TAbsBaseElement* GenericTemplate,
                                                        std::span<const TAbsElement* const> Types) {
  std::string S = GenericTemplate ? std::string(TextBeforeLessThan(GenericTemplate->Name()))
                                  : std::string("?");
  // An instance without arguments has no argument part.
  if (Types.empty()) return S;
  S += '<';
  for (const TAbsElement* T : Types) {
    S += T ? T->Name() : "?";
    S += ',';
  }
  S.back() = '>';
  return S;
}

std::string TAbsBaseElement::GetGenericInstanceFullName(const TAbsBaseElement* GenericTemplate,
                                                        std::span<TPascalType* const> Types) {
  std::vector<const TAbsElement*> Elements(Types.begin(), Types.end());
  return GetGenericInstanceFullName(GenericTemplate,
                                    std::span<const TAbsElement* const>(Elements));
}

void TAbsBaseElement::SetOwner(TAbsTypedElement* Value) {
  if (Value == FOwner) return;
  FOwner = Value;
  RunNoteChainChange();
  if (!Value || !Value->IsExactly(EC::ecPascalType)) return;
  auto* T = static_cast<TPascalType*>(Value);
  if (!IsStructuredOwnerKind(T->PasTypeKind(), true)) return;
  T->AddMember(this);
  if (IsExactly(EC::ecPascalConstant)) {
    // The values of an enumerated type are numbered in declaration order.
    const std::int32_t N = T->Members().Count() - 1;
    if (N > 0) SetEnumOrdinal(static_cast<std::uint16_t>(N));
  }
}

void TAbsBaseElement::SetEnumOrdinal(std::uint16_t) {}

void TAbsBaseElement::SetPasType(TPascalType* Value) {
  if (Value == FPasType) return;
  FPasType = Value;
  RunNoteChainChange();
  if (!Value) return;
  if (IsA(EC::ecAbsTypedElement))
    static_cast<TAbsTypedElement*>(this)->SetPasTypeKind(Value->PasTypeKind());
  if (IsExactly(EC::ecPascalType))
    static_cast<TPascalType*>(this)->SetMembersFromTypeAlias(Value);
}

TAbsBaseElement* TAbsBaseElement::GetTopSubProgOwner() const {
  TAbsBaseElement* Top = nullptr;
  TChainGuard Guard;
  for (TAbsBaseElement* S = FSubProgOwner; S; S = S->FSubProgOwner) {
    if (Guard.Revisits(S)) break;
    Top = S;
  }
  return Top;
}

TPascalType* TAbsBaseElement::BottomType() const { return nullptr; }

TPascalType* TAbsBaseElement::SteeringType() const { return FPasType; }

bool TAbsBaseElement::OwnerIsParameter() const {
  TChainGuard Guard;
  for (const TAbsBaseElement* O = FOwner; O; O = O->Owner()) {
    if (Guard.Revisits(O)) break;
    if (O->IsExactly(EC::ecPascalParameter)) return true;
  }
  return false;
}

TLoc TAbsBaseElement::ScopeEnds() const {
  if (Scope() == EF::efLocal_Scope && FSubProgOwner) return FSubProgOwner->CodeEndsLoc();
  return TLoc{DeclarationBeginsLoc().Module, kDefaultScopeEnd.Line};
}

bool TAbsBaseElement::IsAccessibleMember(const TAbsBaseElement* Caller) const {
  const TAbsTypedElement* O = FOwner;
  if (O) {
    switch (O->PasTypeKind()) {
      case TPascalKindOfType::ktDispInterface:
      case TPascalKindOfType::ktInterface:
      case TPascalKindOfType::ktObject:
      case TPascalKindOfType::ktRecord: return true;
      default: break;
    }
  }
  // The relation tests are those of the owner type; a member without an
  // owner type is reachable only through its module.
  const TPascalType* T =
      (O && O->IsA(EC::ecPascalType)) ? static_cast<const TPascalType*>(O) : nullptr;
  const bool SameModule = Caller && Caller->ModuleIndex() == ModuleIndex();
  switch (ClassScope()) {
    case EF::efPublic_Member:
    case EF::efPublished_Member:
    case EF::efPubOrPub_Member:
    case EF::efAutomated_Member: return true;
    case EF::efProtected_Member:
      return (T && T->IsMethodOfMeOrDescendant(Caller)) || SameModule;
    case EF::efPrivate_Member: return (T && T->IsMethodOfMe(Caller)) || SameModule;
    case EF::efStrictProtected_Member:
      if (T && T->IsMethodOfMeOrDescendant(Caller)) return true;
      break;
    case EF::efStrictPrivate_Member:
      if (T && T->IsMethodOfMe(Caller)) return true;
      break;
    default: break;
  }
  return HasFlag(EF::efNestedConstant);
}

// References.

TRefList* TAbsBaseElement::Refs() {
  if (!FRefs) FRefs = std::make_unique<TRefList>(4, 0, &ElementRefPool());
  return FRefs.get();
}

void TAbsBaseElement::ClearRefs() { FRefs.reset(); }

std::int32_t TAbsBaseElement::NumRefs() const { return FRefs ? FRefs->Count() : 0; }

std::int32_t TAbsBaseElement::NumReads() const { return FRefs ? FRefs->GetNumReads() : 0; }

TRef TAbsBaseElement::FirstRead() const { return FRefs ? FRefs->FirstRead() : UndefinedRef; }

TRef TAbsBaseElement::LastRef() const { return FRefs ? FRefs->LastRef() : UndefinedRef; }

void TAbsBaseElement::SetLastRef(const TRef& R) {
  if (FRefs && R.Loc.Module != -1) FRefs->SetLastRef(R);
}

TLoc TAbsBaseElement::LastReadLoc() const {
  return FRefs ? FRefs->LastRead().Loc : UndefinedLoc;
}

void TAbsBaseElement::DeleteLastRead() {
  if (FRefs) FRefs->DeleteLastRead();
}

std::int32_t TAbsBaseElement::FindRefIndexAtLoc(TLoc Loc) const {
  return FRefs ? FRefs->FirstIndexAtLoc(Loc) : -1;
}

bool TAbsBaseElement::HasRefAtLoc(TLoc Loc) const { return FRefs && FRefs->HasRefAtLoc(Loc); }

std::int32_t TAbsBaseElement::GetPrevSet(std::int32_t CurrIndex) const {
  if (!FRefs) return -1;
  const auto& L = FRefs->List();
  for (std::int32_t i = std::min(CurrIndex, FRefs->Count()) - 1; i >= 0; --i)
    if (L[static_cast<std::size_t>(i)].IsSet()) return i;
  return -1;
}

bool TAbsBaseElement::HasEarlierIsTest(std::int32_t CurrIndex, std::int32_t& FoundIndex) const {
  if (!FRefs) return false;
  const auto& L = FRefs->List();
  for (std::int32_t i = std::min(CurrIndex, FRefs->Count()) - 1; i >= 0; --i)
    if (L[static_cast<std::size_t>(i)].IsIs()) {
      FoundIndex = i;
      return true;
    }
  return false;
}

bool TAbsBaseElement::IsSetBetween(TLoc StartLoc, TLoc StopLoc) const {
  return FRefs && FRefs->AnyWithin(StartLoc, StopLoc, [](const TRef& R) { return R.IsSet(); });
}

bool TAbsBaseElement::IsSetBetweenNotIncluding(TLoc StartLoc, TLoc StopLoc) const {
  return IsSetBetween(StartLoc, StopLoc);
}

// AddRef: the recording steps are in RefRecording.cpp.

bool TAbsBaseElement::AnyRefThruClassRef() const {
  if (!FRefs) return false;
  const auto& L = FRefs->List();
  for (std::int32_t i = 0; i < FRefs->Count(); ++i) {
    const TRef& R = L[static_cast<std::size_t>(i)];
    if (R.IsRead() && R.IsClassRef()) return true;
  }
  return false;
}

// Usage.

bool TAbsBaseElement::Used() const { return NumRefs() > 0 || PossiblyUsed() || MustKeep(); }

bool TAbsBaseElement::UsedOutsideUnit() const {
  if (ReachedByTypeInfo()) return true;
  if (!FRefs) return false;
  const TModIndex M = ModuleIndex();
  const auto& L = FRefs->List();
  for (std::int32_t i = 0; i < FRefs->Count(); ++i)
    if (L[static_cast<std::size_t>(i)].Loc.Module != M) return true;
  return false;
}

bool TAbsBaseElement::ReachedByTypeInfo() const {
  if (HasAttribute() || HasFlag(EF::efPublished_Member)) return true;
  if (!HasFlag(EF::efPubOrPub_Member) || !FOwner || !FOwner->IsExactly(EC::ecPascalType))
    return false;
  // The default section, published in a class with type information.
  return static_cast<const TPascalType*>(FOwner)->IsPersistentClass();
}

bool TAbsBaseElement::GetUsedInInterface() const {
  if (!FRefs) return false;
  const TModIndex M = ModuleIndex();
  TExpandedLine ImplLine = 0;
  if (!RunImplementationLine(M, ImplLine)) return false;
  const auto& L = FRefs->List();
  for (std::int32_t i = 0; i < FRefs->Count(); ++i) {
    const TLoc& R = L[static_cast<std::size_t>(i)].Loc;
    if (R.Module == M && R.Line <= ImplLine) return true;
  }
  return false;
}

namespace {

// The number of subprogram owners above E (its SubProgOwner, that one's, ...).
int SubprogDepth(const TAbsBaseElement* E) {
  int N = 0;
  TChainGuard Guard;
  for (const TAbsBaseElement* S = E->SubProgOwner(); S; S = S->SubProgOwner()) {
    if (Guard.Revisits(S)) break;
    ++N;
  }
  return N;
}

// The type E is declared in, when E is a constant or a type nested in one.
const TPascalType* EnclosingTypeOf(const TAbsBaseElement* E) {
  if (!E->IsNestedConstant() && !E->IsNestedType()) return nullptr;
  const TAbsTypedElement* T = AsTyped(E);
  return T ? T->NestedOuter() : nullptr;
}

// Code of LocalObj's routine sees the names declared in Outer: the routine
// is a method of Outer, of a descendant of it, or of a type nested in one
// of those.
bool SeesNamesOf(const TPascalType* Outer, const TAbsBaseElement* LocalObj) {
  const TAbsBaseElement* Top = LocalObj->GetTopSubProgOwner();
  if (!Top || !Top->IsMethod()) return false;
  TChainGuard Guard;
  for (const TAbsElement* T = Top->Owner(); T && T->IsExactly(EC::ecPascalType);
       T = static_cast<const TPascalType*>(T)->NestedOuter()) {
    if (IsSameOrInChain(Outer, T)) return true;
    if (Guard.Revisits(T)) break;
  }
  return false;
}

}  // namespace

bool TAbsBaseElement::IsShadowedByLocal(const TAbsBaseElement* LocalObj) const {
  if (!LocalObj || NameKey() != LocalObj->NameKey()) return false;
  // A name declared in a type is in scope only where the type's names are.
  if (const TPascalType* Outer = EnclosingTypeOf(this); Outer && !SeesNamesOf(Outer, LocalObj))
    return false;
  if (FSubProgOwner) {
    if (GetTopSubProgOwner() != LocalObj->GetTopSubProgOwner()) return false;
    if (!LocalObj->SubProgOwner()) return false;
    if (SubprogDepth(FSubProgOwner) >= SubprogDepth(LocalObj->SubProgOwner())) return false;
  }
  return DeclarationBeginsLine() < LocalObj->DeclarationBeginsLine();
}

bool TAbsBaseElement::IsShadowedMemberByLocal(const TAbsBaseElement* LocalObj) const {
  if (!LocalObj || LocalObj == this || NameKey() != LocalObj->NameKey()) return false;
  const TAbsBaseElement* Sub = LocalObj->SubProgOwner();
  // Only a member (an element with an owner) can be shadowed as a member.
  return Sub && FOwner && FOwner == Sub->Owner();
}

// Lifecycle.

void TAbsBaseElement::Clear() {
  TAbsElement::Clear();
  FBaseGenericType = nullptr;
  FGenericArgs.reset();
  FGenericParams.reset();
  FNumGenericParams = 0;
  if (FOwner || FPasType) RunNoteChainChange();
  FOwner = nullptr;
  FPasType = nullptr;
  FSubProgOwner = nullptr;
  FRefs.reset();
}

void TAbsBaseElement::StoreOwner(TAbsTypedElement* Value) {
  if (Value == FOwner) return;
  FOwner = Value;
  RunNoteChainChange();
}

void TAbsBaseElement::StorePasType(TPascalType* Value) {
  if (Value == FPasType) return;
  FPasType = Value;
  RunNoteChainChange();
}

void TAbsBaseElement::Clone(const TAbsElement& Source, TElementObjectHandler* ObjHandler, TLoc Loc,
                            TElementContext* Context) {
  const TAbsBaseElement* S = AsBase(&Source);
  if (!S) throw EInvalidCast();
  TAbsElement::Clone(Source, ObjHandler, Loc, Context);
  FBaseGenericType = S->FGenericParams ? const_cast<TAbsBaseElement*>(S) : S->FBaseGenericType;
  if (S->FGenericArgs && !S->FGenericParams)
    FGenericArgs = std::make_unique<std::vector<TPascalType*>>(*S->FGenericArgs);
  if (S->FGenericParams && !S->FGenericArgs)
    FGenericParams = std::make_unique<std::vector<TPascalType*>>(*S->FGenericParams);
  if (FOwner != S->FOwner || FPasType != S->FPasType) RunNoteChainChange();
  FOwner = S->FOwner;
  FNumGenericParams = S->FNumGenericParams;
  FPasType = S->FPasType;
  if (S->FRefs) Refs()->Clone(*S->FRefs);
  if (Context && S->Scope() == EF::efSystem_Scope) SetScope(Context->CurrScope());
  FSubProgOwner = S->FSubProgOwner;
}

std::string TAbsBaseElement::QualifiedName() const {
  if (FOwner) return FOwner->Name() + "." + Name();
  return Name();
}

bool TAbsBaseElement::IsAtLocation(TLoc Loc) const {
  return IsDeclaredAtLocation(Loc) || HasRefAtLoc(Loc);
}

bool ArgCountFitsSubprog(const TAbsBaseElement* Sub, std::int32_t N) {
  if (!Sub) return false;
  const std::int32_t Total = Sub->NumParameters();
  const std::int32_t Required = Sub->NumRequiredParameters();
  if (Required >= Total) return N == Total;
  return Required <= N && N <= Total;
}

}  // namespace korvane
