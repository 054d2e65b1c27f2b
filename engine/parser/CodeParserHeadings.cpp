// The members that class, object, record and interface bodies declare by a
// heading: methods (constructors, destructors, functions, procedures,
// operators) with their parameters, result types, generic parameters and
// directives, method-resolution clauses, and properties with their index
// parameters, type and specifiers. Also the directive bookkeeping that
// every subprogram shares: a directive added to an element, and the link
// between the overloads of one name.
#include <string>

#include "engine/core/AutoList.h"
#include "engine/core/Utf16.h"
#include "engine/parser/CodeParser.h"
#include "engine/parser/CodeParserMembersSupport.h"
#include "engine/parser/ObjectHandler.h"
#include "engine/parser/ParserContext.h"
#include "engine/parser/SymbolFinder.h"
#include "engine/symbols/ElementCasts.h"
#include "engine/symbols/ElementUtils.h"
#include "engine/symbols/IdList.h"
#include "engine/symbols/ObjectPools.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/SymbolRun.h"
#include "engine/symbols/Variables.h"

namespace korvane {

using namespace members;

namespace {

using EF = TElementFlags;
using KT = TPascalKindOfType;
using K = TCodeKind;
using TK = TToken;
using IK = TPascalIdKind;
using SE = TSyntaxError;

bool IsStructKind(KT Kind) {
  return Kind == KT::ktClass || Kind == KT::ktObject || Kind == KT::ktRecord;
}

// The current token is a string literal.
bool IsStringToken(TToken T) { return T == TK::toAnsiString || T == TK::toUnicodeString; }

// The list family of a method: procedures and functions are one, each of
// the others its own.
bool SameMethodFamily(const TAbsElement* A, const TAbsElement* B) {
  const auto Plain = [](const TAbsElement* E) {
    return E->IsExactly(TElementClass::ecPascalStrucProcedure) ||
           E->IsExactly(TElementClass::ecPascalStrucFunction);
  };
  return Plain(A) ? Plain(B) : A->ElementClass() == B->ElementClass();
}

// A method of Type's own, other than Sub, with Sub's name and of its list
// family; nil when there is none.
TAbsSubprog* OwnNamesake(const TPascalType* Type, const TAbsSubprog* Sub) {
  if (Type == nullptr || Sub == nullptr) return nullptr;
  for (const TMembers* L : {&Type->Members(), &Type->ClassMembers()})
    for (TAbsBaseElement* M : *L)
      if (M != nullptr && M != Sub && M->IsSubprog() && M->NameKey() == Sub->NameKey() &&
          M->Owner() == Type && SameMethodFamily(M, Sub))
        return static_cast<TAbsSubprog*>(M);
  return nullptr;
}

// Marks Prop as a redeclaration (a property written without a type in a
// descendant) and gives it the type of the property it redeclares.
void TakeOverriddenType(TPascalProperty* Prop) {
  Prop->SetRedeclaresInherited(true);
  TAbsBaseElement* Overridden = Prop->FindOverriddenProperty();
  if (Overridden == nullptr || !Overridden->IsTyped()) return;
  auto* From = static_cast<TAbsTypedElement*>(Overridden);
  Prop->SetPasType(From->PasType());
  Prop->SetPasTypeKind(From->PasTypeKind());
  Prop->SetBaseType(From->BaseType());
  Prop->SetBaseTypeKind(From->BaseTypeKind());
}

// The accessor of a read or write specifier is used by the declaration.
void MarkAccessor(TAbsBaseElement* Accessor) {
  if (Accessor == nullptr) return;
  if (Accessor->NumRefs() > 0) {
    TRef R = Accessor->LastRef();
    R.Kind.Include(TKindType::kfPropDeclaration);
    Accessor->SetLastRef(R);
  }
  if (Accessor->IsAnyFunction()) static_cast<TPascalFunction*>(Accessor)->SetCalledAsFunc(true);
}

// The names of the index parameters of an array property, "[" current:
// "[ACol, ARow: Integer; const Key: string]" has three.
std::int32_t CountIndexParams(const TParserContext& C) {
  std::int32_t Count = 0;
  std::int32_t Depth = 0;
  bool InType = false;
  std::string Text;
  TToken Tok = C.PeekNextTokenNoFill(Text, 0);
  for (std::int32_t I = 0; Tok != TK::toNone && Tok != TK::toEndOfFile; ++I) {
    const TToken Next = C.PeekNextTokenNoFill(Text, I + 1);
    if (Tok == TK::toLeftBrack || Tok == TK::toLeftPar) {
      ++Depth;
    } else if (Tok == TK::toRightBrack || Tok == TK::toRightPar) {
      if (Depth == 0) break;
      --Depth;
    } else if (Depth == 0) {
      if (Tok == TK::toColon)
        InType = true;
      else if (Tok == TK::toSemicolon)
        InType = false;
      else if (Tok == TK::toSymbol && !InType && (Next == TK::toComma || Next == TK::toColon))
        ++Count;
    }
    Tok = Next;
  }
  // An index list that could not be read counts one parameter.
  return Count > 0 ? Count : 1;
}

}  // namespace

// --- Directives and overloads -------------------------------------------------

void TCodeParser::AddDirective(TAbsElement* Elem, TDirective Directive) {
  if (Elem == nullptr) return;
  Elem->IncludeDirective(Directive);
  if (Directive != TDirective::pdOverload || !Elem->IsSubprog() || FOverloaded == nullptr) return;
  // The overload declared last with the same name and owner is the one
  // this overloads.
  auto* Sub = static_cast<TAbsSubprog*>(Elem);
  const std::vector<std::int32_t>& Named = FOverloaded->PositionsOfKey(Elem->NameKey());
  for (auto It = Named.rbegin(); It != Named.rend(); ++It) {
    TAbsElement* Other = FOverloaded->Get(*It);
    if (Other == Elem || !Other->IsSubprog()) continue;
    if (Other->NameKey() != Elem->NameKey() || !Elem->SameOwner(Other)) continue;
    auto* Earlier = static_cast<TAbsSubprog*>(Other);
    Sub->SetOverloads(Earlier);
    Earlier->SetOverloadedBy(Sub);
    return;
  }
}

// --- Method headings ----------------------------------------------------------------

void TCodeParser::ParseMemberHeading(TPascalIdKind MemberKind, TPascalType* OwnerType) {
  TParserContext& C = *FContext;
  C.ClearPendingIds();
  // Generic parameters of the method are known only inside its heading.
  const std::int32_t GenericParamsBefore = FCurrGenericTypeParams->GetCount();
  struct TGenericRestore {
    IAutoStringList& List;
    std::int32_t Count;
    ~TGenericRestore() {
      while (List->GetCount() > Count) List->Delete(List->GetCount() - 1);
    }
  } Restore{FCurrGenericTypeParams, GenericParamsBefore};

  ExpectSimpleIdentifier();
  std::string Name = C.CurrTokenString();
  const TLoc Loc = Location();
  ReadNext();
  const bool Generic = C.CurrToken() == TK::toLeftChevron;
  if (Generic) Name += "<>";
  const TToken RememberedToken = C.CurrToken();
  const std::string RememberedText = C.CurrTokenString();
  const TExpandedLine RememberedLine = C.CurrLine();

  // function IList<T>.GetItem = GetListItem;
  std::int32_t DotIndex = 0;
  if (Generic && C.HasDotAfterGenerics(DotIndex)) {
    C.MoveTo(DotIndex);
    ReadNext();
  }
  if (C.CurrToken() == TK::toDot) {
    ParseMethodResolution(MemberKind, OwnerType,
                          Generic ? std::string_view(Name).substr(0, Name.size() - 2) : Name);
    return;
  }

  TAbsSubprog* Sub = CreateMemberSubprog(MemberKind, Name, Loc, OwnerType);
  C.SimpleSetCurrToken(RememberedToken);
  C.SetCurrTokenString(RememberedText);
  C.SetCurrLine(RememberedLine);

  const bool FunctionKind = MemberKind == IK::ikClassFunc || MemberKind == IK::ikRecordFunc ||
                            MemberKind == IK::ikOperator || MemberKind == IK::ikClassOperator ||
                            MemberKind == IK::ikRecordOperator ||
                            MemberKind == IK::ikDispInterfaceFunc ||
                            MemberKind == IK::ikInterfaceFunc;

  // The heading up to its first ";" (parameters, result, generic
  // parameters; directives written without a semicolon before them).
  bool Directives = false;
  for (;;) {
    const TToken Tok = C.CurrToken();
    if (Tok == TK::toEndOfFile) break;
    Consume();
    if (Tok == TK::toSymbol) {
      if (ReservedWord(C) != K::sNone) RaiseSyntaxError(SE::seMemberReservedWord);
      if (!ParseMemberDirective(Sub, MemberKind, OwnerType)) {
        Leave();
        break;
      }
      Directives = true;
      break;
    }
    if (Tok == TK::toColon) {
      if (!FunctionKind) RaiseSyntaxError(SE::seMemberResultOnProcedure);
      ParseResultType(Sub);
    } else if (Tok == TK::toLeftPar) {
      ParseParameterList(Sub, false);
      if (C.CurrToken() == TK::toRightPar) Consume();
    } else if (Tok == TK::toLeftChevron) {
      ParseGenericParams(Sub);
    } else if (Tok == TK::toSemicolon) {
      Directives = true;
      break;
    } else {
      RaiseSyntaxError(SE::seMemberHeadingToken);
    }
    ReadNextIfConsumed();
  }

  // The directives after the ";": each ends with its own ";".
  while (Directives) {
    Advance();
    const TToken Tok = C.CurrToken();
    if (Tok == TK::toEndOfFile) break;
    if (Tok == TK::toSemicolon) continue;
    if (Tok == TK::toLeftBrack) {
      // An attribute of the next member: the body reads it.
      Leave();
      break;
    }
    if (Tok != TK::toSymbol) RaiseSyntaxError(SE::seMemberDirectiveToken);
    const TCodeKind Word = ReservedWord(C);
    if (Word == K::sInline) {
      if (ParsingCompiler() < CV::D2005Win) RaiseSyntaxError(SE::seMemberInlineTooOld);
      AddDirective(Sub, TDirective::pdNewInline);
      ExpectSemicolon();
      continue;
    }
    if (Word == K::sNone || Word == K::sLibrary) {
      if (ParseMemberDirective(Sub, MemberKind, OwnerType)) continue;
    }
    // Something that is no directive: the next member.
    Leave();
    break;
  }

  // The interface method this method implements.
  if (Sub != nullptr && OwnerType != nullptr && OwnerType->HasInterface()) {
    if (TAbsSubprog* Implemented = FindInterfaceMethodImplemented(Sub, OwnerType)) {
      if (Sub->IsExactlyStrucFunction() && Implemented->IsExactlyStrucFunction())
        static_cast<TPascalStrucFunction*>(Sub)->SetImplInterfaceFunction(
            static_cast<TPascalStrucFunction*>(Implemented));
      else if (Sub->IsExactlyStrucProcedure() && Implemented->IsExactlyStrucProcedure())
        static_cast<TPascalStrucProcedure*>(Sub)->SetImplInterfaceProcedure(
            static_cast<TPascalStrucProcedure*>(Implemented));
    }
  }
  // What the heading's types steered to steers no lookup of the members
  // after it.
  C.ClearSteerStack(true);
}

TAbsSubprog* TCodeParser::CreateMemberSubprog(TPascalIdKind MemberKind, std::string_view Name,
                                              TLoc Loc, TPascalType* OwnerType) {
  TAbsSubprog* Sub = nullptr;
  switch (MemberKind) {
    case IK::ikClassConstructor:
    case IK::ikRecordConstructor:
      Sub = FObjectHandler->AddConstructor(Name, Loc, FStructScope);
      break;
    case IK::ikClassDestructor:
    case IK::ikRecordDestructor:
      Sub = FObjectHandler->AddDestructor(Name, Loc, FStructScope);
      break;
    case IK::ikClassFunc:
    case IK::ikRecordFunc:
    case IK::ikDispInterfaceFunc:
    case IK::ikInterfaceFunc: {
      const bool OwnerIsInterface =
          MemberKind == IK::ikDispInterfaceFunc || MemberKind == IK::ikInterfaceFunc;
      Sub = FObjectHandler->AddStrucFunction(Name, Loc, FStructScope, OwnerIsInterface);
      break;
    }
    case IK::ikClassOperator:
    case IK::ikRecordOperator: {
      // The record's operators that the new one is chained with join the
      // module's overloads, in the order the handler gives them.
      TList Chained;
      Sub = FObjectHandler->AddStrucOperator(Name, Loc, FStructScope, OwnerType, &Chained);
      for (void* Op : Chained) FOverloaded->Add(static_cast<TPascalOperator*>(Op));
      break;
    }
    default:
      Sub = FObjectHandler->AddStrucProcedure(Name, Loc, FStructScope);
      break;
  }
  if (Sub == nullptr) return nullptr;
  Sub->SetOwner(OwnerType);
  if (Sub->IsExactlyConstructor() && OwnerType != nullptr)
    static_cast<TPascalConstructor*>(Sub)->ResultVar()->SetPasType(OwnerType);
  return Sub;
}

void TCodeParser::ParseMethodResolution(TPascalIdKind MemberKind, TPascalType* OwnerType,
                                        std::string_view InterfaceName) {
  TParserContext& C = *FContext;
  const bool Allowed = OwnerType != nullptr && OwnerType->HasInterface() &&
                       (MemberKind == IK::ikClassFunc || MemberKind == IK::ikClassProc);
  if (!Allowed) RaiseSyntaxError(SE::seMethodResolutionNotAllowed);
  ExpectSimpleIdentifier();
  const std::string MethodName = C.CurrTokenString();
  ExpectToken(TK::toEquals);
  ExpectSimpleIdentifier();
  AddMethodResolution(OwnerType, InterfaceName, MethodName, C.CurrTokenString(),
                      MemberKind == IK::ikClassFunc);
  ExpectSemicolon();
  Consume();
}

bool TCodeParser::ParseMemberDirective(TAbsSubprog* Sub, TPascalIdKind MemberKind,
                                       TPascalType* OwnerType) {
  TParserContext& C = *FContext;
  const TCodeKind Word = ReservedWord(C) == K::sLibrary ? K::sLibrary
                                                        : GetDirectiveKind(C.CurrTokenString());
  const KT Owner = OwnerType != nullptr ? OwnerType->PasTypeKind() : KT::ktUnknown;
  const bool Disp = Owner == KT::ktDispInterface;
  const bool Struct = IsStructKind(Owner);
  const bool Automated = FStructScope == EF::efAutomated_Member;
  const bool Structor = MemberKind == IK::ikClassConstructor ||
                        MemberKind == IK::ikRecordConstructor ||
                        MemberKind == IK::ikClassDestructor || MemberKind == IK::ikRecordDestructor;
  auto Has = [&](TDirective D) { return Sub != nullptr && Sub->HasDirective(D); };
  // A directive with a semicolon after it.
  auto Simple = [&](TDirective D) {
    AddDirective(Sub, D);
    ExpectSemicolon();
  };
  // A calling convention: ErrDisp in a dispinterface, ErrMember for
  // constructors, destructors and automated members.
  auto Convention = [&](TDirective D, TSyntaxError ErrDisp, TSyntaxError ErrMember) {
    if (Disp) RaiseSyntaxError(ErrDisp);
    if (Structor || Automated) RaiseSyntaxError(ErrMember);
    Simple(D);
  };
  // A directive with a value (dispid 5, message WM_PAINT); the ";" after
  // it is taken when the value ends there.
  auto WithValue = [&](TDirective D) {
    AddDirective(Sub, D);
    ParseConstValue(nullptr, nullptr, true, false, false);
    ConsumeOrLeave(C.CurrToken() == TK::toSemicolon);
  };

  switch (Word) {
    case K::sAbstract:
      if (!Struct) RaiseSyntaxError(SE::seAbstractOutsideStructure);
      // Abstract methods are virtual or dynamic, or override one.
      if (!Has(TDirective::pdVirtual) && !Has(TDirective::pdOverride) &&
          !Has(TDirective::pdDynamic))
        RaiseSyntaxError(SE::seAbstractNotVirtual);
      Simple(TDirective::pdAbstractMethod);
      return true;
    case K::sCdecl:
      Convention(TDirective::pdCdecl, SE::seCdeclInDispInterface, SE::seCdeclOnStructor);
      return true;
    case K::sPascal:
      Convention(TDirective::pdPascal, SE::sePascalInDispInterface, SE::sePascalOnStructor);
      return true;
    case K::sSafecall:
      Convention(TDirective::pdSafecall, SE::seSafecallInDispInterface, SE::seSafecallOnStructor);
      return true;
    case K::sStdcall:
      Convention(TDirective::pdStdcall, SE::seStdcallInDispInterface, SE::seStdcallOnStructor);
      return true;
    case K::sRegister:
      if (Disp) RaiseSyntaxError(SE::seRegisterInDispInterface);
      Simple(TDirective::pdRegister);
      return true;
    case K::sDeprecated: {
      AddDirective(Sub, TDirective::pdDeprecated);
      const TToken Next = C.NextToken();
      if (Next == TK::toSymbol || IsStringToken(Next)) ReadNext();
      ExpectSemicolon();
      return true;
    }
    case K::sDispId:
      // Automated members of a class give their dispatch id too.
      if (Owner != KT::ktDispInterface && Owner != KT::ktInterface &&
          !(Owner == KT::ktClass && Automated))
        RaiseSyntaxError(SE::seDispIdOutsideDispatch);
      WithValue(TDirective::pdDispid);
      return true;
    case K::sDynamic:
      if (Owner != KT::ktClass) RaiseSyntaxError(SE::seDynamicOutsideClass);
      if (Automated) RaiseSyntaxError(SE::seDynamicAutomated);
      Simple(TDirective::pdDynamic);
      return true;
    case K::sExperimental:
      Simple(TDirective::pdExperimental);
      return true;
    case K::sExport:
      Simple(TDirective::pdExport);
      return true;
    case K::sFinal:
      Simple(TDirective::pdFinal);
      return true;
    case K::sLibrary:
      Simple(TDirective::pdLibrary);
      return true;
    case K::sPlatform:
      Simple(TDirective::pdPlatform);
      return true;
    case K::sStatic:
      Simple(TDirective::pdStatic);
      return true;
    case K::sVarArgs:
      Simple(TDirective::pdVarargs);
      return true;
    case K::sLocal:
      if (C.CurrScope() == EF::efInterfaced_Scope) RaiseSyntaxError(SE::seLocalMethodInInterface);
      Simple(TDirective::pdLocal);
      return true;
    case K::sMessage:
      if (Disp) RaiseSyntaxError(SE::seMessageInDispInterface);
      WithValue(TDirective::pdMessage);
      return true;
    case K::sOverload:
      if (Disp) RaiseSyntaxError(SE::seOverloadInDispInterface);
      AddDirective(Sub, TDirective::pdOverload);
      FOverloaded->AddOnce(Sub);
      ExpectSemicolon();
      return true;
    case K::sOverride: {
      if (!Struct) RaiseSyntaxError(SE::seOverrideOutsideStructure);
      AddDirective(Sub, TDirective::pdOverride);
      const TIdentifierLists* Ids = RunAllIds();
      bool Overloaded = Sub != nullptr && Ids != nullptr && Sub->IsOverriddenOverloaded(*Ids);
      // Two methods of one name in one type are overloads: the override
      // and its namesake overload the ancestor's methods, whether or not
      // the run sees the ancestor.
      if (TAbsSubprog* Namesake = OwnNamesake(OwnerType, Sub)) {
        if (!Namesake->HasDirective(TDirective::pdOverload)) {
          AddDirective(Namesake, TDirective::pdOverload);
          FOverloaded->AddOnce(Namesake);
        }
        Overloaded = true;
      }
      if (Overloaded) {
        // An override of an overloaded method is one of the overloads of
        // its own type too.
        AddDirective(Sub, TDirective::pdOverload);
        FOverloaded->AddOnce(Sub);
      }
      ExpectSemicolon();
      return true;
    }
    case K::sReintroduce:
      if (!Struct) RaiseSyntaxError(SE::seReintroduceOutsideStructure);
      if (Has(TDirective::pdVirtual)) RaiseSyntaxError(SE::seReintroduceVirtual);
      Simple(TDirective::pdReintroduce);
      return true;
    case K::sUnsafe:
      ExpectSemicolon();
      return true;
    // The platform's standard calling convention, under its own name.
    case K::sWinApi:
      if (Disp) RaiseSyntaxError(SE::seStdcallInDispInterface);
      if (Structor || Automated) RaiseSyntaxError(SE::seStdcallOnStructor);
      ExpectSemicolon();
      return true;
    case K::sVirtual:
      if (!Struct) RaiseSyntaxError(SE::seVirtualOutsideStructure);
      if (Owner == KT::ktClass) {
        Simple(TDirective::pdVirtual);
      } else {
        // An object's virtual method may give its dynamic method index.
        WithValue(TDirective::pdVirtual);
      }
      return true;
    // Words of routine headings that a method may carry as well.
    case K::sAssembler:
      Simple(TDirective::pdAssembler);
      return true;
    case K::sFar:
      Simple(TDirective::pdFar);
      return true;
    case K::sNear:
      Simple(TDirective::pdNear);
      return true;
    case K::sForward:
      Simple(TDirective::pdForward);
      return true;
    case K::sExternal:
      ParseMemberExternal(Sub);
      return true;
    default:
      return false;
  }
}

void TCodeParser::ParseMemberExternal(TAbsSubprog* Sub) {
  TParserContext& C = *FContext;
  // external ['lib' | Lib] [name 'x'] [index n] [dependency 'y'] [delayed];
  AddDirective(Sub, TDirective::pdExternal);
  ReadNext();
  for (;;) {
    const TToken Tok = C.CurrToken();
    if (Tok == TK::toSemicolon) {
      Consume();
      return;
    }
    if (Tok == TK::toEndOfFile || ReservedWord(C) != K::sNone) {
      Leave();
      return;
    }
    if (Tok == TK::toSymbol) {
      if (IsWord(C, "name")) {
        AddDirective(Sub, TDirective::pdName);
      } else if (IsWord(C, "index")) {
        AddDirective(Sub, TDirective::pdIndex);
      } else if (IsWord(C, "dependency")) {
        AddDirective(Sub, TDirective::pdDependency);
      } else if (IsWord(C, "delayed")) {
        AddDirective(Sub, TDirective::pdDelayed);
      } else {
        // A constant naming the library or the routine.
        ParseDesignator(ConstKindsOnly, nullptr, nullptr, -1, nullptr);
        continue;
      }
    }
    ReadNext();
  }
}

// --- Properties ---------------------------------------------------------------------

void TCodeParser::ParseProperty(TPascalKindOfType OwnerKind, TPascalType* OwnerType) {
  TParserContext& C = *FContext;
  C.PopMinorDeclType(TMinorDeclType::dtPropRead);
  C.PopMinorDeclType(TMinorDeclType::dtPropWrite);
  C.PopMinorDeclType(TMinorDeclType::dtPropStored);
  C.PushMinorDeclType(TMinorDeclType::dtPropDeclaration);
  ExpectSimpleIdentifier();

  const bool ClassProperty = C.InMinorDeclType(TMinorDeclType::dtClassMemberDeclaration);
  TPascalProperty* Prop = NewPascalProperty(C.CurrTokenString(), Location(), C.CurrScope(),
                                            ClassProperty, FStructScope);
  C.SetCurrProperty(Prop);
  C.SetCurrPropertyArgs(0);
  C.RemoveMinorDeclType(TMinorDeclType::dtClassMemberDeclaration);
  if (TIdentifierLists* Ids = RunAllIds(); Ids != nullptr && Ids->PropsList != nullptr)
    Ids->PropsList->AddId(Prop);
  if (OwnerType != nullptr) Prop->SetOwner(OwnerType);
  C.PendingIds().Add(Prop);

  const bool Disp = OwnerKind == KT::ktDispInterface;
  const bool Class = OwnerKind == KT::ktClass;
  const bool Automated = FStructScope == EF::efAutomated_Member;
  auto PopPropertyKinds = [&] {
    C.PopMinorDeclType(TMinorDeclType::dtPropDeclaration);
    C.PopMinorDeclType(TMinorDeclType::dtPropRead);
    C.PopMinorDeclType(TMinorDeclType::dtPropWrite);
    C.PopMinorDeclType(TMinorDeclType::dtPropStored);
  };

  bool Indexed = false;
  bool Typed = false;
  ReadNext();
  for (;;) {
    const TToken Tok = C.CurrToken();
    if (Tok == TK::toLeftBrack) {
      // An array property: its index parameters.
      Prop->SetPasTypeKind(KT::ktArrayStat);
      Indexed = true;
      C.SetCurrPropertyArgs(C.CurrPropertyArgs() + CountIndexParams(C));
      Consume();
      ParseParameterList(nullptr, false);
      if (C.CurrToken() == TK::toRightBrack) ReadNext();
      continue;
    }
    if (Tok == TK::toColon) {
      // The parameter list has let go of the pending property.
      if (C.PendingIds().IndexOf(Prop) < 0) C.PendingIds().Add(Prop);
      TPascalType* Typ = AsType(ParseTypeSpec(nullptr, false));
      Typed = true;
      if (Typ != nullptr) {
        if (Prop->PasType() == nullptr) Prop->SetPasType(Typ);
        if (Indexed) {
          Prop->SetPasTypeKind(KT::ktArrayStat);
          Prop->SetBaseType(Typ);
          Prop->SetBaseTypeKind(Typ->PasTypeKind());
        }
      }
      if (IsWord(C, "index")) {
        if (Disp) RaiseSyntaxError(SE::sePropIndexInDispInterface);
        AddDirective(Prop, TDirective::pdIndex);
        C.SetCurrPropertyArgs(C.CurrPropertyArgs() + 1);
        ParseConstValue(nullptr, nullptr, true, false, false);
      }
      break;
    }
    if (Tok == TK::toSemicolon && !Indexed) {
      // A redeclaration without type or specifiers (property Caption;).
      if (Prop->HasDirective(TDirective::pdAutomated))
        RaiseSyntaxError(SE::sePropRedeclaredAutomated);
      TakeOverriddenType(Prop);
      ReadNext();
      ParseDefaultSpecifier(Prop);
      C.ClearPendingIds();
      PopPropertyKinds();
      C.ClearSteerStack(true);
      C.ClearTypecastStack();
      C.SetCurrProperty(nullptr);
      return;
    }
    break;
  }
  // A redeclaration that only changes specifiers keeps the type of the
  // property it redeclares.
  if (!Typed && !Indexed) TakeOverriddenType(Prop);

  // The specifiers, up to the ";".
  for (;;) {
    const TToken Tok = C.CurrToken();
    if (Tok == TK::toEndOfFile) RaiseSyntaxError(SE::sePropEndOfFile);
    if (Tok == TK::toSemicolon) break;
    if (Tok == TK::toLeftChevron) {
      TAbsBaseElement* Elem = Prop->PasType();
      ParseGenericArgs(Elem);
      if (TPascalType* T = AsType(Elem); T != nullptr && T != Prop->PasType()) {
        const KT Kind = Prop->PasTypeKind();
        Prop->SetPasType(T);
        if (Indexed) Prop->SetPasTypeKind(Kind);
      }
      if (C.CurrToken() == TK::toRightChevron) ReadNext();
      continue;
    }
    if (Tok != TK::toSymbol || ReservedWord(C) != K::sNone) {
      ReadNext();
      continue;
    }
    if (C.InMinorDeclType(TMinorDeclType::dtPropRead) ||
        C.InMinorDeclType(TMinorDeclType::dtPropWrite) ||
        C.InMinorDeclType(TMinorDeclType::dtPropStored) ||
        C.InMinorDeclType(TMinorDeclType::dtPropImplements)) {
      C.PopMinorDeclType(TMinorDeclType::dtPropRead);
      C.PopMinorDeclType(TMinorDeclType::dtPropWrite);
      C.PopMinorDeclType(TMinorDeclType::dtPropStored);
      ReadNext();
      continue;
    }
    // A specifier with a value; the value ends at the next specifier word
    // or at the ";".
    auto Value = [&](TDirective D) {
      AddDirective(Prop, D);
      ParseConstValue(nullptr, nullptr, true, false, false);
    };
    // A read or write accessor: a field or method of the owner.
    auto Accessor = [&](TMinorDeclType Kind) -> TAbsBaseElement* {
      C.PushMinorDeclType(Kind);
      ReadNext();
      TAbsBaseElement* A = nullptr;
      if (C.CurrToken() == TK::toSymbol && ReservedWord(C) == K::sNone) {
        A = ParseDesignator(AnyKinds, OwnerType, nullptr, -1, nullptr);
        MarkAccessor(A);
      }
      C.PopMinorDeclType(Kind);
      return A;
    };

    switch (GetDirectiveKind(C.CurrTokenString())) {
      case K::sAdd:
      case K::sRemove:
        RequireCompilerIn(NetCompilers());
        AddDirective(Prop, GetDirectiveKind(C.CurrTokenString()) == K::sAdd
                               ? TDirective::pdAdd
                               : TDirective::pdRemove);
        ReadNext();
        break;
      case K::sDefault:
        if (!Class) RaiseSyntaxError(SE::sePropDefaultOutsideClass);
        if (Automated) RaiseSyntaxError(SE::sePropDefaultAutomated);
        Value(TDirective::pdDefaultValue);
        break;
      case K::sDispId:
        // Automated properties of a class give their dispatch id too.
        if (!Disp && !(Class && Automated)) RaiseSyntaxError(SE::sePropDispIdOutsideDispatch);
        Value(TDirective::pdDispid);
        break;
      case K::sImplements:
        if (!Class || OwnerType == nullptr || !OwnerType->HasInterface())
          RaiseSyntaxError(SE::sePropImplementsOutsideInterfaces);
        AddDirective(Prop, TDirective::pdImplements);
        C.PushMinorDeclType(TMinorDeclType::dtPropImplements);
        do {
          ReadNext();
          if (C.CurrToken() == TK::toSymbol && ReservedWord(C) == K::sNone)
            ParseDesignator(TypeKindsOnly, nullptr, nullptr, -1, nullptr);
        } while (C.CurrToken() == TK::toComma);
        C.PopMinorDeclType(TMinorDeclType::dtPropImplements);
        break;
      case K::sIndex:
        if (!Class) RaiseSyntaxError(SE::sePropIndexOutsideClass);
        if (Automated) RaiseSyntaxError(SE::sePropIndexAutomated);
        if (!Prop->HasDirective(TDirective::pdIndex))
          C.SetCurrPropertyArgs(C.CurrPropertyArgs() + 1);
        Value(TDirective::pdIndex);
        break;
      case K::sMessage:
        if (!Class) RaiseSyntaxError(SE::sePropMessageOutsideClass);
        ParseConstValue(nullptr, nullptr, true, false, false);
        break;
      case K::sNoDefault:
        if (!Class) RaiseSyntaxError(SE::sePropNoDefaultOutsideClass);
        if (Automated) RaiseSyntaxError(SE::sePropNoDefaultAutomated);
        AddDirective(Prop, TDirective::pdNoDefault);
        ReadNext();
        break;
      case K::sRead:
        if (Disp) RaiseSyntaxError(SE::sePropReadInDispInterface);
        AddDirective(Prop, TDirective::pdRead);
        Prop->SetReadObj(Accessor(TMinorDeclType::dtPropRead));
        break;
      case K::sReadOnly:
        if (!Disp) RaiseSyntaxError(SE::sePropReadOnlyOutsideDispInterface);
        AddDirective(Prop, TDirective::pdReadonly);
        ReadNext();
        break;
      case K::sStored:
        if (!Class) RaiseSyntaxError(SE::sePropStoredOutsideClass);
        if (Automated) RaiseSyntaxError(SE::sePropStoredAutomated);
        AddDirective(Prop, TDirective::pdStored);
        C.PushMinorDeclType(TMinorDeclType::dtPropStored);
        C.PopSteer();
        // stored IsFooStored names a method of the owner.
        // A single name (stored False, stored IsFooStored) is read as a
        // designator, so that a default specifier after it stays one.
        if (C.NextToken() == TK::toSymbol && FStatementBuf->PeekNextKeywordNoFill() == K::sNone) {
          ReadNext();
          ParseDesignator(AnyKinds, OwnerType, nullptr, -1, nullptr);
        } else {
          C.PushSteer(OwnerType, TPurpose::puNone);
          ParseExpression(TExpressionMode::emPlain, nullptr, nullptr, -1);
        }
        C.ClearSteerStack(true);
        C.PopMinorDeclType(TMinorDeclType::dtPropStored);
        break;
      case K::sWrite:
        if (Disp) RaiseSyntaxError(SE::sePropWriteInDispInterface);
        AddDirective(Prop, TDirective::pdWrite);
        Prop->SetWriteObj(Accessor(TMinorDeclType::dtPropWrite));
        break;
      case K::sWriteOnly:
        if (!Disp) RaiseSyntaxError(SE::sePropWriteOnlyOutsideDispInterface);
        AddDirective(Prop, TDirective::pdWriteonly);
        ReadNext();
        break;
      default:
        ReadNext();
        break;
    }
  }

  // The ";" that ends the specifiers.
  ReadNext();
  ParseDefaultSpecifier(Prop);
  C.ClearPendingIds();
  PopPropertyKinds();
  if (OwnerType != nullptr && OwnerType->HasInterface()) {
    if (TIdentifierLists* Ids = RunAllIds(); Ids != nullptr && Ids->PropsList != nullptr) {
      TAbsElement* Implemented = FindInterfaceMember(Prop, OwnerType, *Ids->PropsList);
      if (Implemented != nullptr && Implemented->IsExactlyProperty())
        Prop->SetImplInterfaceProperty(static_cast<TPascalProperty*>(Implemented));
    }
  }
  C.ClearSteerStack(true);
  C.ClearTypecastStack();
  C.SetCurrProperty(nullptr);
}

void TCodeParser::ParseDefaultSpecifier(TPascalProperty* Prop) {
  TParserContext& C = *FContext;
  if (C.CurrToken() == TK::toSymbol && SameTextAscii(C.CurrTokenString(), "default")) {
    AddDirective(Prop, TDirective::pdDefaultProp);
    if (Prop != nullptr)
      if (TPascalType* Owner = AsType(Prop->Owner())) Owner->SetDefaultProperty(Prop);
    ExpectSemicolon();
    Consume();
    return;
  }
  Leave();
}

}  // namespace korvane
