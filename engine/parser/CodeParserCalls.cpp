// Calls and overloaded calls of the code parser.
//
// When a designator resolves to a routine, or a parenthesis follows an
// expression, ParseCall reads the argument list. It keeps the context's call
// stacks (whose argument is being parsed, at which position) and the call
// graph (Calls and CalledBy of the routines). A call of a routine declared
// with overload is collected first: every argument records what it looks
// like (a literal of some kind, or the elements it names with the type that
// results), and at the end of the list the overload that fits is chosen
// (SelectOverload). The arguments' references, made while the overload was
// unknown, then take the kinds of the chosen routine's parameters.
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/ScopedValue.h"
#include "engine/core/Utf16.h"
#include "engine/parser/ApiBufferRoutines.h"
#include "engine/parser/CodeParser.h"
#include "engine/parser/OverloadedCalls.h"
#include "engine/parser/ParserContext.h"
#include "engine/parser/ParserRun.h"
#include "engine/parser/ParserStacks.h"
#include "engine/parser/RefRegistrator.h"
#include "engine/source/LocationTexts.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/ElementCasts.h"
#include "engine/symbols/ElementUtils.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/RefList.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/Variables.h"

namespace korvane {

namespace {

using EC = TElementClass;
using KD = TKindType;
using KT = TPascalKindOfType;
using M = TMinorCodeType;
using DT = TOverloadParamDataType;
using SE = TSyntaxError;


// The reference of the object a method is called on (Obj.Method) names
// the method, unless it names a member already.
void NameCalledMethod(TAbsSubprog* Sub, TAbsBaseElement* CalledOn) {
  if (!Sub->IsMethod() || CalledOn == nullptr || CalledOn->NumRefs() == 0) return;
  TRef R = CalledOn->LastRef();
  if (R.IsAlsoMemberAccess() && R.Tag2 == nullptr) {
    R.Tag2 = Sub;
    if (CalledOn->IsAnyVariableKind()) ReadOfCalledOn(R);
    CalledOn->SetLastRef(R);
  }
}

TPascalParameter* ParamAt(const TAbsSubprog* Sub, std::int32_t Index) {
  if (Sub == nullptr || Index < 0) return nullptr;
  const std::vector<TPascalParameter*>* L = Sub->ParamList();
  if (L == nullptr || Index >= static_cast<std::int32_t>(L->size())) return nullptr;
  return (*L)[static_cast<std::size_t>(Index)];
}

// The reference kind of passing to a parameter of this kind.
KD ParamTypeToKind(TElementFlags ParamType) {
  switch (ParamType) {
    case TElementFlags::efVar_Param:
    case TElementFlags::efUntypedVar_Param: return KD::kfVarParam;
    case TElementFlags::efOut_Param:
    case TElementFlags::efUntypedOut_Param: return KD::kfOutParam;
    case TElementFlags::efConst_Param:
    case TElementFlags::efUntypedConst_Param: return KD::kfConstParam;
    case TElementFlags::efValue_Param: return KD::kfValParam;
    default: return KD::kfUnkParam;
  }
}

void ReplaceOneKind(TKindSet& K, KD RemoveK, KD AddK) {
  if (!K.Contains(RemoveK)) return;
  K.Exclude(RemoveK);
  K.Include(AddK);
}

// The argument bits of the predefined routines' special access.
constexpr std::uint16_t kArgWritten = 0x40;
constexpr std::uint16_t kArgRead = 0x400;
constexpr std::uint16_t kArgReadWritten = 0x800;

// The words after which a call is complete.
bool EndsCall(TCodeKind K) {
  switch (K) {
    case TCodeKind::sAnd:
    case TCodeKind::sOr:
    case TCodeKind::sXor:
    case TCodeKind::sAs:
    case TCodeKind::sDiv:
    case TCodeKind::sDo:
    case TCodeKind::sDownTo:
    case TCodeKind::sElse:
    case TCodeKind::sEnd:
    case TCodeKind::sExcept:
    case TCodeKind::sFinalization:
    case TCodeKind::sFinally:
    case TCodeKind::sIn:
    case TCodeKind::sIs:
    case TCodeKind::sMod:
    case TCodeKind::sNot:
    case TCodeKind::sOf:
    case TCodeKind::sShl:
    case TCodeKind::sShr:
    case TCodeKind::sThen:
    case TCodeKind::sTo:
    case TCodeKind::sUntil: return true;
    default: return false;
  }
}

}  // namespace

TCodeParser::TIoRoutine TCodeParser::IoRoutineNamed(std::string_view Name) {
  if (SameTextAscii(Name, "write") || SameTextAscii(Name, "writeln")) return TIoRoutine::ioWrite;
  if (SameTextAscii(Name, "read") || SameTextAscii(Name, "readln")) return TIoRoutine::ioRead;
  return TIoRoutine::ioNone;
}

TCodeParser::TIoRoutine TCodeParser::IoRoutineOf(const TAbsSubprog* Sub) {
  if (Sub == nullptr || !Sub->PreDefined() || Sub->IsMethod()) return TIoRoutine::ioNone;
  return IoRoutineNamed(Sub->Name());
}

bool TCodeParser::InMethodOfPartlyKnownClass() const {
  const TAbsBaseElement* S = FContext->CurrSubProg();
  while (S != nullptr && S->SubProgOwner() != nullptr && S->SubProgOwner()->IsSubprog())
    S = S->SubProgOwner();
  if (S == nullptr || !S->IsMethod()) return false;
  TChainGuard Guard;
  for (const TAbsTypedElement* A = S->Owner(); A != nullptr; A = A->Owner()) {
    if (Guard.Revisits(A)) break;
    if (A->IsExactlyType() && !A->Declared() && !A->PreDefined()) return true;
  }
  return false;
}

bool TCodeParser::RegisterIoArgumentReference(std::int32_t ParamIndex, TAbsBaseElement* E,
                                              TLoc Loc, const std::string& Name) {
  TParserContext& C = *FContext;
  if (FIoCall.Kind == TIoRoutine::ioOther) {
    FRefRegistrator->AddParamRef(Loc, E, nullptr, Name, -1);
    return true;
  }
  const TPascalKindOfType Kind = E->TypeKind();
  if (ParamIndex == 0 &&
      (Kind == TPascalKindOfType::ktFileTyped || Kind == TPascalKindOfType::ktFileUntyped))
    return false;
  // What a read routine fills is the variable itself; the record or
  // object before a "." is only read.
  if (FIoCall.Kind == TIoRoutine::ioRead && !E->IsSubprog() && C.CurrToken() != TToken::toDot)
    FRefRegistrator->AddSetRef(Loc, E, Name, TKindSet{});
  else
    FRefRegistrator->AddReadRef(Loc, E, Name, C.LastFound(), TKindSet{});
  return true;
}

TOverloadCall* TCodeParser::CollectingCall(const TAbsSubprog* Callee) const {
  if (Callee == nullptr || !Callee->IsOverloaded()) return nullptr;
  return FOverloadCalls->CallFor(Callee);
}

void TCodeParser::EnterInCallGraph(TAbsSubprog* Sub) {
  // A call of an overloaded routine is entered once the overload is known.
  TParserContext& C = *FContext;
  if (TAbsSubprog* Open = C.CurrSubProg();
      Open != nullptr && Sub != nullptr && !Sub->IsOverloaded() && Sub != C.LastAssigned()) {
    TAbsSubprog* Target = AsSubprog(Sub->BaseGenericType());
    if (Target == nullptr) Target = Sub;
    Open->AddCall(Target);
    Target->AddCalledBy(Open);
  }
}

TAbsSubprog* TCodeParser::ParseCall(TAbsSubprog* Sub) {
  TParserContext& C = *FContext;
  // The arguments of this call, not those of the call around it, are read
  // or set by a text-file routine.
  const TScopedValue<TIoCall> IoScope(FIoCall,
                                      {Sub, Sub != nullptr ? IoRoutineOf(Sub) : FUnresolvedIo});
  // In a method of a class with an ancestor known only by name, Read may be
  // an inherited method (TStream.Read fills its buffer from its count).
  if (FIoCall.Kind == TIoRoutine::ioRead && InMethodOfPartlyKnownClass())
    FIoCall.Kind = TIoRoutine::ioOther;
  FUnresolvedIo = TIoRoutine::ioNone;
  // The routine's name (or its empty parentheses) is the last thing the
  // designator read: nothing indexes or dereferences what it gives.
  const bool CalledLast =
      C.PrevToken() == TToken::toSymbol || C.PrevToken() == TToken::toRightPar;
  C.StopTypecast();
  C.PushCallStack(Sub);
  FRefRegistrator->BeginCallArguments();
  C.PushCallParamIndexStack(-1);
  // The object a method is called on (Obj.Method).
  TAbsBaseElement* const CalledOn = Sub != nullptr && FLastMember == Sub ? FLastMemberOf : nullptr;
  bool PushedInc = false;
  bool PushedDec = false;
  bool PushedSafe = false;
  if (IsIncIntrinsic(Sub)) {
    C.PushMinorCodeType(M::mtInc);
    PushedInc = true;
  } else if (IsDecIntrinsic(Sub)) {
    C.PushMinorCodeType(M::mtDec);
    PushedDec = true;
  }
  if (Sub != nullptr && IsSafeRefIntrinsic(Sub)) {
    C.PushMinorCodeType(M::mtInSafeRef);
    PushedSafe = true;
  }
  auto PopMinorKinds = [&]() {
    if (PushedInc) C.PopMinorCodeType(M::mtInc);
    if (PushedDec) C.PopMinorCodeType(M::mtDec);
    if (PushedSafe) C.PopMinorCodeType(M::mtInSafeRef);
  };

  EnterInCallGraph(Sub);

  bool EndedAtOperator = false;
  for (;;) {
    Advance();
    const TToken T = C.CurrToken();
    if (T == TToken::toLeftPar) {
      ParseCallArguments(Sub);
      continue;
    }
    if (T == TToken::toCaret) continue;
    if (T == TToken::toSymbol) {
      const TCodeKind K = C.CurrKeyword();
      if (K != TCodeKind::sNone && K != TCodeKind::sOn) {
        if (!EndsCall(K)) RaiseSyntaxError(SE::seCallReservedWord);
        if (K == TCodeKind::sDo) FMultiWithID = 0;
        break;
      }
      // A directive word belongs to the declaration around the call (a
      // property specifier: default, nodefault, read ...; raise ... at).
      if (GetDirectiveKind(C.CurrTokenString()) != TCodeKind::sNone) break;
      // The address clause of a raise statement (raise E.Create(S) at
      // ReturnAddress).
      if (C.InMinorCodeType(M::mtRaise) && SameTextAscii(C.CurrTokenString(), "at")) break;
      RaiseSyntaxError(SE::seCallIdentifier);
    }
    bool Ends = true;
    switch (T) {
      case TToken::toEquals:
        RecordBoolCompare();
        EndedAtOperator = true;
        break;
      case TToken::toInteger:
      case TToken::toFloat:
      case TToken::toRightPar:
      case TToken::toLeftBrack:
      case TToken::toRightBrack:
      case TToken::toSemicolon:
      case TToken::toDiv:
      case TToken::toMultiply:
      case TToken::toPlus:
      case TToken::toMinus:
      case TToken::toLeftChevron:
      case TToken::toRightChevron:
      case TToken::toDoubleDot:
      case TToken::toAssignment:
        EndedAtOperator = true;
        break;
      case TToken::toComma:
      case TToken::toDot:  // a member of the result follows (F(X).Member)
      case TToken::toEndOfFile:
        break;
      case TToken::toColon: {
        // A width in a formatted write argument (Write(F(X):8)): the call
        // ends at once. A collected call is dropped unresolved.
        if (Sub != nullptr && Sub->IsOverloaded()) FOverloadCalls->PopCall(Sub);
        FRefRegistrator->EndCallArguments();
        C.PopCallStack();
        C.PopCallParamIndexStack();
        PopMinorKinds();
        Leave();
        return Sub;
      }
      default:
        Ends = false;
        break;
    }
    if (!Ends) RaiseSyntaxError(SE::seCallToken);
    break;
  }
  Leave();

  TAbsSubprog* Called = Sub;
  if (CollectingCall(Sub) != nullptr) {
    if (TAbsSubprog* Chosen = ResolveOverloadedCall(Sub, CalledOn))
      Called = Chosen;
    else if (Sub != nullptr)
      // Which overload is not known, but a method of the object's is
      // called.
      NameCalledMethod(Sub, CalledOn);
  }

  PopMinorKinds();
  C.PopCallParamIndexStack();

  // This call is an argument of an outer call being collected.
  const std::vector<TAbsSubprog*>& Calls = C.CallStack();
  TAbsSubprog* Outer = Calls.size() >= 2 ? Calls[Calls.size() - 2] : nullptr;
  if (Sub != nullptr && Sub->IsOverloaded() && C.PeekCallParamIndexStack() != -1 &&
      CollectingCall(Outer) != nullptr) {
    TPascalFunction* F = AsFunction(Called);
    AddOverloadIdentifierParam(Outer, C.LastFound(), C.PeekCallParamIndexStack(),
                               F != nullptr ? F->ResultType() : nullptr, -1);
  }
  // A function whose call ends that argument gives its value (not so
  // F[I] or F^, nor F(X) + 1).
  if (TOverloadCall* OuterCall = CollectingCall(Outer);
      OuterCall != nullptr && C.PeekCallParamIndexStack() != -1 &&
      (C.CurrToken() == TToken::toComma || C.CurrToken() == TToken::toRightPar)) {
    if (TOverloadCallParam* P = OuterCall->Param(C.PeekCallParamIndexStack()))
      P->SetEndingCall(CalledLast && Called != nullptr && Called->IsAnyFunction()
                           ? AsFunction(Called)
                           : nullptr);
  }

  FRefRegistrator->EndCallArguments();
  C.PopCallStack();
  if (!EndedAtOperator) {
    if (TPascalFunction* F = AsFunction(Called))
      if (TPascalType* Result = CallResultType(F, CalledOn))
        C.PushSteer(Result, TPurpose::puFuncCalled);
  } else if (C.AnySteerType() && C.CurrSteerTypePurpose() == TPurpose::puFuncCalled) {
    C.PopSteer();
  }
  return Called;
}

TPascalType* TCodeParser::CallResultType(TPascalFunction* F, TAbsBaseElement* CalledOn) const {
  if (F->IsExactlyConstructor() && CalledOn != nullptr) {
    // A constructor makes an object of the class it is called through:
    // TFoo.Create is a TFoo also when the constructor is inherited.
    TPascalType* T = AsType(CalledOn);
    if (T == nullptr) T = CalledOn->SteeringType();
    if (T != nullptr && T->PasTypeKind() == KT::ktClassRef) T = AsType(T->Owner());
    if (T != nullptr && IsOwnedBy(F->Owner(), T)) return T;
  }
  TPascalType* Result = F->ResultType();
  if (Result == nullptr || CalledOn == nullptr) return Result;
  // A method of a generic ancestor that returns its type parameter, called
  // on an instance: the instance's argument for the parameter of that name
  // (IList<TUser>.First, declared by IEnumerable<T>, gives a TUser).
  const TAbsTypedElement* Owner = F->Owner();
  if (Owner == nullptr || !Owner->HasGenericParams()) return Result;
  const std::vector<TPascalType*>& OwnerParams = *Owner->GenericParams();
  if (std::find(OwnerParams.begin(), OwnerParams.end(), Result) == OwnerParams.end())
    return Result;
  TPascalType* Instance = AsType(CalledOn);
  if (Instance == nullptr) Instance = CalledOn->SteeringType();
  if (Instance == nullptr || !Instance->HasGenericArgs() || !IsOwnedBy(Owner, Instance))
    return Result;
  const TAbsBaseElement* Template = Instance->BaseGenericType();
  if (Template == nullptr || !Template->HasGenericParams()) return Result;
  const std::vector<TPascalType*>& Params = *Template->GenericParams();
  const std::vector<TPascalType*>& Args = *Instance->GenericArgs();
  for (std::size_t I = 0; I < Params.size() && I < Args.size(); ++I)
    if (Params[I] != nullptr && Args[I] != nullptr && Params[I]->NameKey() == Result->NameKey())
      return Args[I];
  return Result;
}

void TCodeParser::ParseCallArguments(TAbsSubprog* Sub) {
  TParserContext& C = *FContext;
  // The arguments are names of the calling code: the type of the object the
  // routine is called on does not steer them (T.M(X) passes the X of the
  // scope, not a member X of T). Only the innermost with block stays.
  TSteerTypeStack& Steer = C.SteerStack();
  const std::int32_t Depth = Steer.Count();
  TSteerTypeItem Scope{nullptr, TPurpose::puNil};
  for (std::int32_t I = Depth - 1; I >= 0; --I) {
    if (Steer.PeekAt(I).Purpose == TPurpose::puWithBlock) {
      Scope = Steer.PeekAt(I);
      break;
    }
  }
  Steer.Push(Scope);
  const bool ExitValue = std::exchange(FExitValue, false);
  // Each argument says for itself whether it is an expression; the
  // argument around this call gets its own state back.
  const TScopedValue<bool> ArgumentScope(FArgumentExpression);
  for (std::int32_t I = 0;; ++I) {
    FArgumentExpression = !ArgumentIsDesignator();
    const bool Comparison = FArgumentExpression && ArgumentIsComparison();
    ParseExpression(TExpressionMode::emArgument, Sub, nullptr, ExitValue ? -1 : I);
    if (Comparison && !ExitValue) AddOverloadComparisonParam(Sub, I);
    if (C.CurrToken() != TToken::toComma) break;
  }
  while (Steer.Count() > Depth) Steer.Pop();
}

namespace {

// The reserved words that join or change operands in an expression (as
// is none: X as IFoo hands the object itself on).
bool IsOperatorWord(TCodeKind K) {
  switch (K) {
    case TCodeKind::sAnd:
    case TCodeKind::sDiv:
    case TCodeKind::sIn:
    case TCodeKind::sIs:
    case TCodeKind::sMod:
    case TCodeKind::sNot:
    case TCodeKind::sOr:
    case TCodeKind::sShl:
    case TCodeKind::sShr:
    case TCodeKind::sXor: return true;
    default: return false;
  }
}

}  // namespace

bool TCodeParser::ArgumentIsDesignator() const {
  const TParserContext& C = *FContext;
  std::string Text;
  std::int32_t Depth = 0;
  bool AfterDot = false;
  for (std::int32_t Ahead = 0;; ++Ahead) {
    const TToken T = C.PeekNextTokenNoFill2(Ahead);
    const bool Member = std::exchange(AfterDot, false);
    switch (T) {
      case TToken::toNone:
      case TToken::toEndOfFile: return true;
      case TToken::toLeftPar:
      case TToken::toLeftBrack: ++Depth; continue;
      case TToken::toRightPar:
      case TToken::toRightBrack:
        // The ")" of the call ends the argument.
        if (Depth == 0) return true;
        --Depth;
        continue;
      case TToken::toComma:
        if (Depth == 0) return true;
        continue;
      default: break;
    }
    if (Depth > 0) continue;
    switch (T) {
      case TToken::toSymbol: {
        if (Member) break;
        C.PeekNextTokenNoFill(Text, Ahead);
        const TCodeKind K = GetReservedWordKind(Text);
        // An anonymous method: its body lies beyond the statement.
        if (K == TCodeKind::sFunction || K == TCodeKind::sProcedure) return true;
        if (IsOperatorWord(K) || K == TCodeKind::sNil) return false;
        break;
      }
      case TToken::toDot: AfterDot = true; break;
      case TToken::toCaret:
      case TToken::toAt: break;
      case TToken::toLeftChevron:
        if (!GenericArgumentsAhead(Ahead)) return false;
        break;
      // An operator or a literal.
      default: return false;
    }
  }
}

bool TCodeParser::ArgumentIsComparison() const {
  const TParserContext& C = *FContext;
  std::string Text;
  // Open parentheses that group the argument's own operands, and those of
  // a call, an index, a typecast or a set constructor inside it, whose
  // contents are skipped.
  std::int32_t Grouping = 0;
  std::int32_t Inner = 0;
  // The token before may end an operand: a "(" or "[" after it belongs to
  // that operand (F(X), A[I], TFoo(X)).
  bool AfterOperand = false;
  bool Comparison = false;
  for (std::int32_t Ahead = 0;; ++Ahead) {
    const TToken T = C.PeekNextTokenNoFill2(Ahead);
    const bool OperandBefore = std::exchange(AfterOperand, false);
    if (T == TToken::toNone || T == TToken::toEndOfFile) return Comparison;
    if (Inner > 0) {
      if (T == TToken::toLeftPar || T == TToken::toLeftBrack) ++Inner;
      if (T == TToken::toRightPar || T == TToken::toRightBrack) --Inner;
      AfterOperand = Inner == 0;
      continue;
    }
    switch (T) {
      case TToken::toLeftPar:
      case TToken::toLeftBrack:
        if (OperandBefore || T == TToken::toLeftBrack)
          ++Inner;
        else
          ++Grouping;
        break;
      case TToken::toRightPar:
        // The ")" of the call ends the argument.
        if (Grouping == 0) return Comparison;
        --Grouping;
        AfterOperand = true;
        break;
      case TToken::toComma:
        if (Grouping == 0) return Comparison;
        break;
      case TToken::toRightBrack: return Comparison;
      case TToken::toEquals: Comparison = true; break;
      case TToken::toLeftChevron:
        // Generic arguments (Make<string, TDateTime> as TObject) compare
        // nothing.
        if (const std::int32_t Close = C.GenericArgumentsEndAhead(Ahead);
            OperandBefore && Close >= 0) {
          Ahead = Close;
          AfterOperand = true;
          break;
        }
        Comparison = true;
        break;
      case TToken::toRightChevron: Comparison = true; break;
      case TToken::toSymbol: {
        C.PeekNextTokenNoFill(Text, Ahead);
        const TCodeKind K = GetReservedWordKind(Text);
        // An anonymous method: its body lies beyond the statement.
        if (K == TCodeKind::sFunction || K == TCodeKind::sProcedure) return false;
        if (K == TCodeKind::sIn || K == TCodeKind::sIs)
          Comparison = true;
        else
          AfterOperand = !IsOperatorWord(K);
        break;
      }
      case TToken::toCaret: AfterOperand = true; break;
      default: break;
    }
  }
}

bool TCodeParser::GenericArgumentsAhead(std::int32_t& Ahead) const {
  const TParserContext& C = *FContext;
  std::int32_t Nesting = 1;
  for (std::int32_t I = Ahead + 1;; ++I) {
    switch (C.PeekNextTokenNoFill2(I)) {
      case TToken::toSymbol:
      case TToken::toComma:
      case TToken::toDot: break;
      case TToken::toLeftChevron: ++Nesting; break;
      case TToken::toRightChevron:
        if (--Nesting > 0) break;
        switch (C.PeekNextTokenNoFill2(I + 1)) {
          case TToken::toDot:
          case TToken::toLeftPar:
          case TToken::toRightPar:
          case TToken::toComma:
          case TToken::toLeftBrack:
          case TToken::toCaret:
            Ahead = I;
            return true;
          default: return false;
        }
      case TToken::toNone:
      case TToken::toEndOfFile:
        Ahead = I - 1;
        return true;
      default: return false;
    }
  }
}

void TCodeParser::AddOverloadLiteralParam(TAbsSubprog* Callee, TToken TokenKind,
                                          std::int32_t ParamIndex, bool Negative) {
  TParserContext& C = *FContext;
  TOverloadCall* Call = CollectingCall(Callee);
  // Only a literal that begins its argument describes it.
  if (Call == nullptr || ParamIndex < 0 || ParamIndex != Call->NumParams()) return;
  auto P = std::make_unique<TOverloadCallParam>(Location());
  DT Kind = DT::tpUnknown;
  switch (TokenKind) {
    case TToken::toAnsiString: Kind = DT::tpAnsiString; break;
    case TToken::toUnicodeString: Kind = DT::tpUnicodeString; break;
    case TToken::toInteger: Kind = DT::tpInteger; break;
    case TToken::toFloat: Kind = DT::tpFloat; break;
    case TToken::toLeftBrack: Kind = DT::tpSet; break;
    case TToken::toSymbol:
      if (C.CurrKeyword() == TCodeKind::sNil)
        Kind = DT::tpNil;
      else if (C.CurrKeyword() == TCodeKind::sProcedure || C.CurrKeyword() == TCodeKind::sFunction)
        Kind = DT::tpAnonymousMethod;
      break;
    default: break;
  }
  P->SetDataType(Kind);
  if (!C.CurrTokenString().empty()) {
    if (Negative && (Kind == DT::tpInteger || Kind == DT::tpFloat))
      P->SetValue("-" + C.CurrTokenString());
    else
      P->SetValue(C.CurrTokenString());
  }
  Call->AddParam(std::move(P));
}

void TCodeParser::AddOverloadIdentifierParam(TAbsSubprog* Callee, TAbsBaseElement* Elem,
                                             std::int32_t ParamIndex, TPascalType* ResultType,
                                             std::int32_t RefIndex) {
  TParserContext& C = *FContext;
  TOverloadCall* Call = CollectingCall(Callee);
  if (Call == nullptr || ParamIndex < 0) return;
  TOverloadCallParam* P = nullptr;
  if (ParamIndex < Call->NumParams()) {
    P = Call->Param(ParamIndex);
  } else {
    // Arguments that recorded nothing are known to be there, not what
    // they are.
    if (ParamIndex > Call->NumParams()) Call->EnsureParam(ParamIndex - 1, Location());
    P = Call->AddParam(std::make_unique<TOverloadCallParam>(Location()));
    P->SetDataType(DT::tpIdentifier);
  }
  if (Elem != nullptr && !Elem->IsA(EC::ecPascalType)) {
    P->AddObj(Elem, RefIndex);
    P->SetResultingType(C.InMinorCodeType(M::mtAfterAt) ? RunPredefined().PredefinedPointer
                                                        : Elem->PasType());
  } else if (Elem != nullptr && C.CurrToken() == TToken::toLeftPar) {
    // A typecast (PInfo(nil)): its type is what the argument gives, also
    // when nothing inside names an element.
    P->SetResultingType(static_cast<TPascalType*>(Elem));
  } else if (Elem != nullptr && Elem->IsClassType() &&
             (C.Prev2Token() == TToken::toLeftPar || C.Prev2Token() == TToken::toComma) &&
             (C.CurrToken() == TToken::toComma || C.CurrToken() == TToken::toRightPar)) {
    // A class named alone (Make(TObject), not X as TObject) passes a class
    // reference.
    P->SetClassNamed(static_cast<TPascalType*>(Elem));
  }
  if (ResultType != nullptr)
    P->SetResultingType(ResultType);
  else if (TPascalType* Cast = AsType(C.CurrTypecast()))
    P->SetResultingType(Cast);
}

void TCodeParser::AddOverloadComparisonParam(TAbsSubprog* Callee, std::int32_t ParamIndex) {
  TOverloadCall* Call = CollectingCall(Callee);
  if (Call == nullptr || ParamIndex < 0) return;
  // Whatever literal or name the comparison begins with, its value is a
  // Boolean.
  TOverloadCallParam* P = Call->EnsureParam(ParamIndex, Location());
  P->SetDataType(DT::tpIdentifier);
  P->SetResultingType(RunPredefined().PredefinedBoolean);
}

TAbsSubprog* TCodeParser::ResolveOverloadedCall(TAbsSubprog* Sub, TAbsBaseElement* CalledOn) {
  std::unique_ptr<TOverloadCall> Call = FOverloadCalls->PopCall(Sub);
  if (Call == nullptr) return nullptr;
  TAbsSubprog* Chosen = SelectOverload(*Call, ParsingCompiler());
  if (Chosen != nullptr) ApplyResolvedOverload(Chosen, Call.get(), CalledOn);
  return Chosen;
}

void TCodeParser::ApplyResolvedOverload(TAbsSubprog* Sub, TOverloadCall* Call,
                                        TAbsBaseElement* CalledOn) {
  TParserContext& C = *FContext;
  const TLoc Loc = Location();
  C.OverloadCallResolved(Call->CalledSub(), Sub);

  // The call graph.
  if (TAbsSubprog* Caller = Call->CalledBySub()) {
    Sub->AddCalledBy(Caller);
    Caller->AddCall(Sub);
  }

  // The reference of the routine called.
  TKindSet Read;
  Read.Include(KD::kfRead);
  FRefRegistrator->AddReference(Loc, Sub, Read, "");
  FRefRegistrator->SetUsedUnit(Sub->ModuleIndex());

  if (TPascalFunction* F = AsFunction(Sub)) {
    if (C.LastAssigned() != nullptr) {
      if (C.InAssignmentRight() || C.InConditionalCode()) F->SetCalledAsFunc(true);
    } else if (C.InConditionalCode()) {
      F->SetCalledAsFunc(true);
    }
  }

  // An overload spelled with other capitals than the routine first found.
  if (FReported && FStructures.BadCaseElements != nullptr && Call->CalledSub() != nullptr &&
      Sub != Call->CalledSub() && Sub->NameKey() > 0 &&
      Sub->NameKey() == Call->CalledSub()->NameKey()) {
    const std::string FirstName = Call->CalledSub()->Name();
    if (Sub->Name() != FirstName &&
        !(RunSuppressedLines() &&
          LocIsSuppressedForReport(Loc, lvx::TBrvReport::prInconsistentCase, 1)))
      FStructures.BadCaseElements->AddLocation(FirstName, Loc, Sub);
  }

  // The arguments' references take the chosen parameters' kinds.
  const std::int32_t NumParams = Sub->NumParameters();
  for (std::int32_t I = 0; I < Call->NumParams() && I < NumParams; ++I) {
    const TOverloadCallParam* P = Call->Param(I);
    TPascalParameter* Param = ParamAt(Sub, I);
    for (std::int32_t J = 0; J < P->NumObjs(); ++J)
      AdjustArgumentReference(Sub, Param, P->Objs()[static_cast<std::size_t>(J)], I,
                              P->ObjsRefIndex()[static_cast<std::size_t>(J)]);
  }

  // The object the method was called on: its member access names the
  // method.
  NameCalledMethod(Sub, CalledOn);
}

void TCodeParser::AdjustArgumentReference(TAbsSubprog* Sub, TPascalParameter* Param,
                                          TAbsBaseElement* Elem, std::int32_t ParamIndex,
                                          std::int32_t RefIndex) {
  if (Elem == nullptr || Param == nullptr || ParamIndex >= Sub->NumParameters()) return;
  // Only the reference the argument made itself is rewritten; without one
  // (nothing was recorded, or the element was named inside a nested call)
  // the element's references stay as they are.
  TRefList* Refs = Elem->RefList();
  if (Refs == nullptr || RefIndex < 0 || RefIndex >= Refs->Count()) return;
  TRef R = Refs->GetLocation(RefIndex);
  if (!R.IsUnkParam() || R.Tag3 != nullptr) return;

  for (KD K : {KD::kfConstParam, KD::kfOutParam, KD::kfUnkParam, KD::kfValParam, KD::kfVarParam})
    R.Kind.Exclude(K);
  bool HasSecond = false;
  bool Mark = false;
  if (IsApiOutBufferParam(Sub, ParamIndex, Mark)) {
    // A buffer the routine fills.
    R.Kind.Include(KD::kfOutParam);
    if (Mark) R.Kind.Include(KD::kfParamWinApiInfo);
  } else {
    R.Kind.Include(ParamTypeToKind(Param->ParamType()));
    // Passing a member (R.F) to a var parameter reads the object.
    if (R.Kind.Contains(KD::kfVarParam) && !R.IsAlsoMemberAccess()) {
      ReplaceOneKind(R.Kind, KD::kfRead, KD::kfSet);
      std::uint16_t F = 0;
      if (GetIntrinsicArgRefFlags(Sub, ParamIndex, F)) {
        if ((F & kArgReadWritten) && (F & kArgWritten)) {
          R.Kind.Include(KD::kfParamHandled);
          R.Kind.Include(KD::kfRead);
          R.Kind.Include(KD::kfAssignSource);
          R.Kind.Exclude(KD::kfSet);
          HasSecond = true;
        } else if ((F & kArgRead) && !(F & kArgWritten)) {
          R.Kind.Include(KD::kfParamHandled);
          R.Kind.Include(KD::kfRead);
          R.Kind.Exclude(KD::kfSet);
        } else if ((F & kArgWritten) && !(F & kArgRead)) {
          R.Kind.Include(KD::kfParamHandled);
          R.Kind.Include(KD::kfSet);
          R.Kind.Exclude(KD::kfRead);
          R.Kind.Exclude(KD::kfSafeRead);
        }
      }
    }
  }
  R.Kind = NormalizeParamKind(R.Kind);
  R.Tag3 = Param;
  Refs->SetLocation(RefIndex, R);
  if (HasSecond) {
    TKindSet Second;
    Second.Include(KD::kfSet);
    Second.Include(KD::kfAssignTarget);
    Second.Include(KD::kfVarParam);
    Second.Include(KD::kfParamHandled);
    FRefRegistrator->AddSetRef(R.Loc, Elem, "", Second);
  }
}

}  // namespace korvane
