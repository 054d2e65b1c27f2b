// The routines outside type bodies: routine headings of an interface part,
// implementation headings (plain routines, methods given by a qualified
// name, constructors, destructors, class operators, nested routines), their
// parameter lists, result types and directives, forward and external
// declarations, the declarations before a body, and the body itself (a
// begin-end block, an asm block or a BP7 inline machine-code list). Also the
// matching of an overloaded routine's implementation heading with its
// declaration and the anonymous methods met in code.
//
// Every loop here reads its tokens honouring the context's ReadNextToken: a
// routine it calls that stops on a token it did not consume leaves that
// token current with ReadNextToken false, and the loop looks at it again.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/ScopedValue.h"
#include "engine/core/Utf16.h"
#include "engine/parser/CodeParser.h"
#include "engine/parser/ObjectHandler.h"
#include "engine/parser/ParserContext.h"
#include "engine/parser/ParserRun.h"
#include "engine/parser/ParserStacks.h"
#include "engine/parser/RefRegistrator.h"
#include "engine/parser/SymbolFinder.h"
#include "engine/source/SourceModule.h"
#include "engine/symbols/IdList.h"
#include "engine/symbols/ObjectPools.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/SymbolRun.h"
#include "engine/symbols/Variables.h"

namespace korvane {

namespace {

using CV = TCompilerVersion;
using EF = TElementFlags;
using K = TCodeKind;
using T = TToken;
using SE = TSyntaxError;

// The identifier kinds of a designator that names a type.
constexpr TPascalIdKindSet kTypeKinds{TPascalIdKind::ikType};

// The .NET editions are named one by one, since no range test is used here. ParseSubprogram asks
// this before it reads an asm block, so an edition absent from the list would have its asm bodies
// accepted.
bool IsDotNetCompiler(TCompilerVersion C) {
  return C == CV::D8NET || C == CV::D2005NET || C == CV::D2006NET || C == CV::D2007NET;
}

bool IsStringLiteral(TToken Tok) { return Tok == T::toAnsiString || Tok == T::toUnicodeString; }

// Besides the binary operators this takes the equals sign, the caret and the at sign.
// FindImplementationTarget reads over such tokens while it looks for the end of a routine's name;
// without them it would raise on the symbol.
bool IsOperatorToken(TToken Tok) {
  return IsBinaryOperatorToken(Tok) || Tok == T::toEquals || Tok == T::toCaret || Tok == T::toAt;
}

// The current token is a reserved word (as, in, is and on count as
// identifiers).
bool AtReservedWord(const TParserContext& C) {
  return C.CurrToken() == T::toSymbol && IsNonOperatorKeyword(C.CurrKeyword());
}

// The current token is an identifier (no reserved word).
bool AtIdentifier(const TParserContext& C) {
  return C.CurrToken() == T::toSymbol && !IsNonOperatorKeyword(C.CurrKeyword());
}

// The directive code of an identifier; library, a reserved word, counts as
// a directive in routine headings.
TCodeKind RoutineDirectiveOf(const TParserContext& C) {
  if (C.CurrToken() != T::toSymbol) return K::sNone;
  // Tested before the reserved-word check below, which would otherwise turn library into sNone.
  // The heading loops leave library out of their reserved-word branches for the same reason, so
  // that it arrives here.
  if (C.CurrKeyword() == K::sLibrary) return K::sLibrary;
  if (IsNonOperatorKeyword(C.CurrKeyword())) return K::sNone;
  return GetDirectiveKind(C.CurrTokenString());
}

}  // namespace

// --- Shared pieces ----------------------------------------------------------------

bool TCodeParser::StartSubprogramCode(TAbsSubprog* Sub, TLoc ImplLoc, bool SetCodeBegins) {
  // A missing or already implemented routine records nothing, so a second body cannot move the
  // places noted for the first. The asm and inline readers use the result to add their macro
  // directive once; ParseSubprogramBody ignores it and parses the statements in either case.
  if (Sub == nullptr || Sub->Implemented()) return false;
  FRefRegistrator->AddImplementationBegins(ImplLoc, Sub);
  const TLoc Here = Location();
  // Two places are kept apart: ImplLoc belongs to the heading, Here is the token that starts the
  // code. An inline machine-code list passes false and so gets no code-begin location, although
  // its line still goes into the source module's code ranges.
  if (SetCodeBegins) Sub->SetCodeBeginsLoc(Here);
  if (FSrcMod != nullptr) FSrcMod->AddSubCode(Sub, Here.Line);
  return true;
}

// Handles the one directive that is current, together with any value it carries. EndsHeading comes
// back true after forward and external, where no body follows and the caller must stop reading the
// heading. Pushed tells whether the caller put Sub on the routine stack. The result is false for a
// word without a case here; both callers go by EndsHeading alone.
bool TCodeParser::ParseRoutineDirective(TAbsSubprog* Sub, TCodeKind Word, TLoc HeadingLoc,
                                        bool Pushed, bool& EndsHeading) {
  TParserContext& C = *FContext;
  EndsHeading = false;
  auto Add = [&](TDirective D) { AddDirective(Sub, D); };
  switch (Word) {
    case K::sAssembler: Add(TDirective::pdAssembler); break;
    case K::sCdecl: Add(TDirective::pdCdecl); break;
    case K::sDeprecated: {
      Add(TDirective::pdDeprecated);
      // deprecated 'use Other instead'
      TToken Next;
      TCodeKind NextWord;
      // The next token is peeked at, not read, so that the semicolon of a plain "deprecated;"
      // stays for the heading loop. A string or a name is the message and is taken here; left in
      // place, a string would make the heading loop raise.
      FStatementBuf->PeekNextKeywordToken(Next, NextWord);
      if (IsStringLiteral(Next) || (Next == T::toSymbol && !IsNonOperatorKeyword(NextWord)))
        ReadNext();
      break;
    }
    case K::sExperimental: Add(TDirective::pdExperimental); break;
    case K::sFar: Add(TDirective::pdFar); break;
    case K::sLibrary: Add(TDirective::pdLibrary); break;
    case K::sPlatform: Add(TDirective::pdPlatform); break;
    case K::sRegister: Add(TDirective::pdRegister); break;
    case K::sSafecall: Add(TDirective::pdSafecall); break;
    case K::sStdcall: Add(TDirective::pdStdcall); break;
    case K::sVarArgs: Add(TDirective::pdVarargs); break;
    case K::sLocal:
      if (C.CurrScope() == EF::efInterfaced_Scope) RaiseSyntaxError(SE::seLocalInInterface);
      Add(TDirective::pdLocal);
      break;
    case K::sOverload:
      Add(TDirective::pdOverload);
      // Entered a single time, because IsOverloadedSub counts the entries of a name. With overload
      // written in both the declaration and the implementation heading, a duplicate entry would
      // make one routine count as two.
      FOverloaded->AddOnce(Sub);
      break;
    case K::sForward:
      Add(TDirective::pdForward);
      PassSemicolon();
      // An interface heading pushed nothing: the interface scope stays.
      if (Pushed && Sub != nullptr && C.CurrSubProg() == Sub) PopSubProg(true);
      // Ending the heading here matters for what comes next: in "procedure A; forward; procedure
      // B;" the heading loop would otherwise go on and read B as a routine nested in A.
      EndsHeading = true;
      break;
    case K::sExternal:
      Add(TDirective::pdExternal);
      // An external routine has no body, so its heading counts as the place of its implementation,
      // and the code-begin location is set to undefined.
      FRefRegistrator->AddImplementationBegins(HeadingLoc, Sub);
      if (Sub != nullptr) Sub->SetCodeBeginsLoc(UndefinedLoc);
      ParseExternalClause(Sub);
      EndsHeading = true;
      break;
    // Words that a method's implementation heading may repeat from its
    // declaration, and the calling conventions and markers that a routine
    // heading may carry besides the ones above: valid Delphi, accepted
    // here as well.
    case K::sAbstract: Add(TDirective::pdAbstractMethod); break;
    case K::sDynamic: Add(TDirective::pdDynamic); break;
    case K::sExport: Add(TDirective::pdExport); break;
    case K::sFinal: Add(TDirective::pdFinal); break;
    case K::sNear: Add(TDirective::pdNear); break;
    case K::sOverride: Add(TDirective::pdOverride); break;
    case K::sPascal: Add(TDirective::pdPascal); break;
    case K::sReintroduce: Add(TDirective::pdReintroduce); break;
    case K::sStatic: Add(TDirective::pdStatic); break;
    case K::sVirtual: Add(TDirective::pdVirtual); break;
    case K::sDispId:
      Add(TDirective::pdDispid);
      // The number after dispid is read here, because the heading loops have no case for a value
      // and would raise on it. The same goes for message, whose value may also be a constant's
      // name that is no directive word.
      ParseConstValue(nullptr, nullptr, true, false, false);
      break;
    case K::sMessage:
      Add(TDirective::pdMessage);
      ParseConstValue(nullptr, nullptr, true, false, false);
      break;
    case K::sInterrupt:
    case K::sUnsafe:
    case K::sWinApi:
      break;
    default:
      return false;
  }
  return true;
}

// --- Routine headings of an interface part ----------------------------------------

void TCodeParser::ParseInterfaceRoutine(TPascalIdKind Kind) {
  // Creates the routine from its heading and enters it in the symbol tables, then reads on past
  // the semicolon: directives such as the one in "function F: Integer; stdcall;" come after it.
  // Declaration sections that follow are read by this loop too. It stops at the next function,
  // procedure or implementation word, at the end of the file, or after forward, external or an old
  // inline list.
  TParserContext& C = *FContext;
  C.SetMajorCodeType(TMajorCodeType::ctSubProgHeader);
  C.ClearPendingIds();
  ReadNext();
  if (!AtIdentifier(C)) RaiseSyntaxError(SE::seIntfNameMissing);

  const TLoc Loc = Location();
  const std::string Name = C.CurrTokenString();
  const TElementFlags Scope = C.CurrScope();
  TAbsSubprog* Sub = nullptr;
  if (Kind == TPascalIdKind::ikProc)
    Sub = NewPascalProcedure(Name, Loc, Scope);
  else
    Sub = NewPascalFunction(Name, Loc, Scope);
  // A routine of local scope is kept out of the symbol finder. The run-wide lists below are
  // optional, and a list that does not exist is passed over.
  if (Scope != EF::efLocal_Scope) FSymbolFinder->AddSymbol(Sub);
  if (TIdentifierLists* Ids = RunAllIds(); Ids != nullptr) {
    TIdList* L = Kind == TPascalIdKind::ikProc ? Ids->ProcsList.get() : Ids->FuncsList.get();
    if (L != nullptr) L->AddId(Sub);
  }
  if (C.InterfacedIds() != nullptr) C.InterfacedIds()->Add(Sub);

  // Marks the name as used, so that the first Advance of the loop moves on to the token after it
  // and does not look at the name again.
  Consume();
  for (;;) {
    Advance();
    const TToken Tok = C.CurrToken();
    if (Tok == T::toEndOfFile) return;
    if (AtReservedWord(C) && C.CurrKeyword() != K::sLibrary) {
      switch (C.CurrKeyword()) {
        case K::sConst:
        case K::sResourceString:
          ParseConstSection(nullptr);
          break;
        case K::sExports:
          ParseExportsClause();
          break;
        case K::sFunction:
        case K::sImplementation:
        case K::sProcedure:
          // The word belongs to the next declaration, so it stays current for the caller.
          Leave();
          return;
        case K::sInline:
          // inline has three readings by compiler. Before D2 it starts a machine-code list, which
          // is the whole body, and reading ends there. From D2 up to D2005Win it is an error in a
          // heading. From D2005Win on it is an ordinary directive, and the heading continues.
          if (ParsingCompiler() < CV::D2) {
            ParseInlineCodeBody(Sub, Loc);
            return;
          }
          if (ParsingCompiler() < CV::D2005Win) RaiseSyntaxError(SE::seIntfInlineTooOld);
          AddDirective(Sub, TDirective::pdNewInline);
          break;
        case K::sInterrupt:
          break;
        case K::sLabel:
          ParseLabelSection();
          break;
        case K::sThreadVar:
          ParseVarSection();
          C.PopMinorDeclType(TMinorDeclType::dtThreadVarDeclaration);
          break;
        case K::sType:
          ParseTypeSection(nullptr);
          break;
        case K::sVar:
          ParseVarSection();
          break;
        default:
          RaiseSyntaxError(SE::seIntfHeadingReservedWord);
      }
      continue;
    }
    if (Tok == T::toSymbol) {
      const TCodeKind Word = RoutineDirectiveOf(C);
      if (Word == K::sNone) RaiseSyntaxError(SE::seIntfHeadingWord);
      // The compiler refuses forward in an interface section; it is read
      // like the other directives and recorded.
      if (Word == K::sForward && FReported && FStructures.AnomalyInterfacedForward)
        FStructures.AnomalyInterfacedForward->AddLocation(Location());
      bool EndsHeading = false;
      ParseRoutineDirective(Sub, Word, Loc, false, EndsHeading);
      if (EndsHeading) return;
      continue;
    }
    switch (Tok) {
      case T::toColon: {
        // This check is also what makes the cast to TPascalFunction below valid. A type
        // specification that yields no plain type leaves the result variable as it was.
        if (!Sub->IsAnyFunction()) RaiseSyntaxError(SE::seIntfResultOnProcedure);
        TAbsTypedElement* R = ParseTypeSpec(Sub, true);
        if (R != nullptr && R->IsExactlyType())
          static_cast<TPascalFunction*>(Sub)->ResultVar()->SetPasType(static_cast<TPascalType*>(R));
        break;
      }
      case T::toLeftPar:
        ParseParameterList(Sub, false);
        break;
      case T::toLeftBrack:
        ParseAttribute();
        break;
      case T::toSemicolon:
        break;
      default:
        RaiseSyntaxError(SE::seIntfHeadingToken);
    }
  }
}

// --- Implementation headings --------------------------------------------------------

void TCodeParser::ParseSubprogram(TPascalIdKind Kind, bool IsLocal) {
  // Reads one heading with its declarations and its body. IsLocal is true for a routine inside
  // another one or inside an anonymous method: its name must be simple and can only complete a
  // forward declaration there. Otherwise FindImplementationTarget reads the name, which may be
  // qualified. The loop then recurses for nested routines and ends with the body, with forward or
  // external, or at the end of the file.
  const TNestingGuard Nesting(*this);
  TParserContext& C = *FContext;
  // A place left from an Exit or raise in code read earlier must not carry over into this routine.
  // Finish clears both again at the end.
  FPendingExit = UndefinedLoc;
  FPendingRaise = UndefinedLoc;
  FSymbolFinder->PushPendingLocalSymbols();
  C.PopMinorCodeType(TMinorCodeType::mtInInherited);
  C.SetMajorCodeType(TMajorCodeType::ctSubProgHeader);
  C.ClearPendingIds();

  ReadNext();
  if (!AtIdentifier(C)) RaiseSyntaxError(SE::seImplNameMissing);
  // Both fields are state shared with FindImplementationTarget, which overwrites them with the
  // last part of a qualified name. After "TOuter.TInner.Run" they describe Run, and that is the
  // name AddFunc or AddProc gets below.
  FImplName = C.CurrTokenString();
  FImplNameLoc = Location();

  TAbsSubprog* Sub = nullptr;
  if (IsLocal) {
    TAbsSubprog* Outer = C.CurrSubProg();
    if (Kind == TPascalIdKind::ikFunc)
      Sub = FSymbolFinder->FindLocalForwardFunc(FImplName, Outer);
    else
      Sub = FSymbolFinder->FindLocalForwardProc(FImplName, Outer);
    // One token is read beyond the name just to find a dot. Leave then hands that token back, so
    // the heading loop starts with it as it does after FindImplementationTarget.
    ReadNext();
    // A method is implemented at the top level, never inside a routine.
    if (C.CurrToken() == T::toDot) RaiseSyntaxError(SE::seQualifiedNameInRoutine);
    Leave();
  } else {
    Sub = FindImplementationTarget(Kind);
  }

  // No declaration was found, so the heading itself declares the routine. That is possible for a
  // plain function or procedure; a constructor, destructor, class method or operator raises. The
  // lines after the chain use Sub without a null check and depend on that raise not returning.
  if (Sub == nullptr) {
    if (Kind == TPascalIdKind::ikFunc)
      Sub = FObjectHandler->AddFunc(FImplName, FImplNameLoc);
    else if (Kind == TPascalIdKind::ikProc)
      Sub = FObjectHandler->AddProc(FImplName, FImplNameLoc);
    else
      RaiseSyntaxError(SE::seImplKindUnknown);
    // Reached for a newly made routine only. One that completes a forward declaration skips this,
    // so the outer routine does not count it twice. Registering the symbol lets the outer body
    // refer to the nested routine.
    if (TAbsSubprog* Outer = C.CurrSubProg(); Outer != nullptr) {
      Sub->SetSubProgOwner(Outer);
      Outer->IncNumLocalSubprogs();
      C.RegisterSymbol(Sub);
    }
  }

  FSymbolFinder->NoteBodyStart(Sub);
  // Pushed before the heading loop, because the result type is stored in the top stack entry and
  // ChangeSubProg replaces that entry once an overload is chosen. The flag is computed from the
  // routine found by name, which for an overloaded name is provisional.
  PushSubProg(Sub, IsOverloadedSub(Sub));
  const TLoc ImplLoc = Location();
  // Makes the overload choice happen once. In "procedure P(A: Integer); overload; stdcall;" three
  // semicolons pass, but the parameter list is complete at the first, and the choice is made
  // there.
  bool HeadingSemicolonSeen = false;

  // Runs after every way out of the loop that does not raise. It drops the state that belongs to
  // this heading, so that the next routine begins with no pending exit, generic parameters or
  // written overload parameters.
  auto Finish = [&] {
    FPendingExit = UndefinedLoc;
    FPendingRaise = UndefinedLoc;
    FCurrGenericTypeParams->Clear();
    FUnresolvedOverloadParams->Clear();
    C.ClearSteerStack(false);
  };

  for (;;) {
    Advance();
    const TToken Tok = C.CurrToken();
    if (Tok == T::toEndOfFile) break;
    if (AtReservedWord(C) && C.CurrKeyword() != K::sLibrary) {
      bool Done = false;
      switch (C.CurrKeyword()) {
        case K::sAsm:
          if (IsDotNetCompiler(ParsingCompiler())) RaiseSyntaxError(SE::seImplAsmForDotNet);
          ParseAsmBody(Sub, ImplLoc);
          Done = true;
          break;
        case K::sBegin:
          ParseSubprogramBody(Sub, ImplLoc);
          Done = true;
          break;
        case K::sClass:
        case K::sEnd:
        case K::sInterrupt:
          break;
        case K::sConst:
        case K::sResourceString:
          ParseConstSection(nullptr);
          break;
        case K::sType:
          ParseTypeSection(nullptr);
          break;
        case K::sVar:
          ParseVarSection();
          break;
        case K::sLabel:
          ParseLabelSection();
          break;
        case K::sFunction:
          // The nested call pushes its own entry above this routine, reads its own body and takes
          // it off again. This loop then goes on with the outer declarations, so nested routines,
          // var sections and the outer begin may follow one another.
          ParseSubprogram(TPascalIdKind::ikFunc, true);
          break;
        case K::sProcedure:
          ParseSubprogram(TPascalIdKind::ikProc, true);
          break;
        case K::sInline:
          if (ParsingCompiler() < CV::D2) {
            ParseInlineCodeBody(Sub, ImplLoc);
            Done = true;
            break;
          }
          if (ParsingCompiler() < CV::D2005Win) RaiseSyntaxError(SE::seImplInlineTooOld);
          AddDirective(Sub, TDirective::pdNewInline);
          break;
        default:
          RaiseSyntaxError(SE::seImplHeadingReservedWord);
      }
      if (Done) {
        // The semicolon after the final end belongs to the routine.
        TToken Next;
        // ReadNextToken is true when the body used up its last token. If it is false, a token is
        // still waiting to be looked at, and the semicolon behind it is not the one that closes
        // this routine.
        FStatementBuf->PeekNext(Next);
        if (C.ReadNextToken() && Next == T::toSemicolon) ReadNext();
        break;
      }
      continue;
    }
    if (Tok == T::toSymbol) {
      const TCodeKind Word = RoutineDirectiveOf(C);
      if (Word == K::sNone) RaiseSyntaxError(SE::seImplHeadingWord);
      bool EndsHeading = false;
      ParseRoutineDirective(Sub, Word, ImplLoc, true, EndsHeading);
      if (EndsHeading) break;
      continue;
    }
    switch (Tok) {
      case T::toColon:
        // The written kind decides here, since Sub may still be a provisional overload.
        // Constructors, destructors and procedures fall to the default and raise.
        switch (Kind) {
          case TPascalIdKind::ikFunc:
          case TPascalIdKind::ikClassFunc:
          case TPascalIdKind::ikRecordFunc:
          case TPascalIdKind::ikOperator:
          case TPascalIdKind::ikClassOperator:
          case TPascalIdKind::ikRecordOperator:
            break;
          default:
            RaiseSyntaxError(SE::seImplResultOnProcedure);
        }
        // For an overloaded routine the real target is not known before the first semicolon. The
        // type is therefore read for its tokens only, so that it does not end up on the wrong
        // overload.
        if (Sub->IsOverloaded() || !Sub->IsAnyFunction()) {
          ParseResultType(nullptr);
        } else {
          auto* Fn = static_cast<TPascalFunction*>(Sub);
          ParseResultType(Fn);
          // Gives the stack entry the type of the function's result, for use in the body. BP7 is
          // left out, as its language has no Result variable.
          if (ParsingCompiler() != CV::BP7)
            if (TCurrentSubProg* Top = C.TopSubProgEntry(); Top != nullptr)
              Top->SetTypeForResult(Fn->ResultVar()->PasType(), FSymbolFinder);
        }
        break;
      case T::toLeftPar:
        // Sub may be the wrong overload at this point. Its parameters are therefore collected in
        // FUnresolvedOverloadParams and compared with the declarations at the semicolon; a routine
        // that is not overloaded gets its parameters directly.
        if (Sub->IsOverloaded())
          ParseParameterList(nullptr, true);
        else
          ParseParameterList(Sub, false);
        break;
      case T::toLeftBrack:
        ParseAttribute();
        break;
      case T::toSemicolon:
        // Compilers before D4 know no overloaded routines, so for them the routine found by name
        // is final.
        if (HeadingSemicolonSeen || ParsingCompiler() < CV::D4) break;
        HeadingSemicolonSeen = true;
        if (IsOverloadedSub(Sub)) {
          std::vector<TAbsSubprog*> Candidates;
          CollectUnimplementedOverloads(Sub, Candidates);
          TAbsSubprog* Found = nullptr;
          // Each candidate serves as a template that fixes the name, owner and number of generic
          // parameters, and the search then runs over the overloads again. With Add(Integer) and
          // Add(string) open and Add(string) written, the first template, Add(Integer), already
          // leads to the right one, because the parameters compared are the written ones.
          for (TAbsSubprog* Candidate : Candidates) {
            Found = FindOverloadImplementation(Candidate);
            if (Found != nullptr) break;
          }
          if (Found != nullptr) {
            // Replaces the provisional routine in the stack entry and in Sub together. Directives,
            // nested routines and the body that follow are then credited to the chosen overload;
            // changing just one of the two would make later tests of CurrSubProg against Sub fail.
            ChangeSubProg(Found);
            Sub = Found;
          } else if (const auto* Params = Sub->ParamList()) {
            // No declaration matches the written parameters: the routine
            // the name gave stays, and its parameters become visible in
            // the body.
            for (TPascalParameter* P : *Params) C.RegisterSymbol(P);
          }
        }
        FUnresolvedOverloadParams->Clear();
        break;
      default:
        RaiseSyntaxError(SE::seImplHeadingToken);
    }
  }
  Finish();
}

// Reads the name of an implementation heading and returns its declaration, or null when there is
// none. A plain name is settled by the colon, parenthesis or semicolon after it. A dot means a
// method, and the owner type and any nested types are followed first. The token after the complete
// name is left current for ParseSubprogram.
TAbsSubprog* TCodeParser::FindImplementationTarget(TPascalIdKind Kind) {
  TParserContext& C = *FContext;
  // Taken before any token moves on. It is the routine's key for a plain name and the owner type's
  // key when a dot follows.
  const std::int32_t Key = C.CurrStringKey();
  std::int32_t NumGeneric = 0;
  TAbsSubprog* Target = nullptr;
  Consume();
  for (;;) {
    Advance();
    const TToken Tok = C.CurrToken();
    if (Tok == T::toColon || Tok == T::toLeftPar || Tok == T::toSemicolon) {
      Target = FSymbolFinder->FindImplementedSub(Key, Kind, FModIndex);
      break;
    }
    if (Tok == T::toLeftChevron) {
      NumGeneric = ParseGenericParams(nullptr);
      continue;
    }
    if (Tok == T::toDot) {
      if (!C.SubProgsStack().empty()) RaiseSyntaxError(SE::seQualifiedNameInRoutine);
      std::int32_t OwnerKey = Key;
      // The number of type parameters is part of a generic type's key, so TList and TList<T> are
      // different owners. FImplName still holds the owner's name at this point.
      if (NumGeneric > 0) OwnerKey = GenericNameKey(FImplName, NumGeneric);
      TPascalType* Owner = FSymbolFinder->FindStrucTuredType(OwnerKey);
      if (Owner == nullptr) RaiseSyntaxError(SE::seImplOwnerUnknown);
      std::int32_t MemberKey = -1;
      std::int32_t MemberGeneric = 0;
      // Each round reads one name and peeks at what follows it; a dot makes it a nested type,
      // anything else makes it the method. For "TOuter.TInner<T>.Run(" the first round finds
      // TInner with one parameter and moves Owner to it, and the second stops at the parenthesis
      // with the key of Run and a generic count of 0.
      for (;;) {
        ExpectSimpleIdentifier();
        FImplName = C.CurrTokenString();
        FImplNameLoc = Location();
        MemberKey = C.CurrStringKey();
        MemberGeneric = 0;
        TToken Next;
        FStatementBuf->PeekNext(Next);
        if (Next == T::toLeftChevron) {
          ReadNext();
          MemberGeneric = ParseGenericParams(nullptr);
          FStatementBuf->PeekNext(Next);
        }
        if (Next != T::toDot) break;
        // The name is a nested type of the owner.
        std::int32_t TypeKey = MemberKey;
        // The key of a generic nested type is built from the declared spelling. Written as
        // tinner<T> with TInner<T> in the type list, the ASCII comparison ignores case and the
        // stem becomes TInner. If nothing fits, the written spelling stays. A type without a
        // chevron takes part with its full name, since find then gives npos.
        if (MemberGeneric > 0) {
          std::string Stem = FImplName;
          if (const TIdentifierLists* Ids = RunAllIds(); Ids != nullptr && Ids->TypesList) {
            const TIdList& Types = *Ids->TypesList;
            for (std::int32_t I = 0; I < Types.NumItems(); ++I) {
              const TAbsElement* E = Types.GetItem(I);
              if (E == nullptr) continue;
              const std::string TypeName = E->Name();
              if (SameTextAscii(std::string_view(TypeName).substr(0, TypeName.find('<')),
                                FImplName)) {
                Stem = TypeName.substr(0, TypeName.find('<'));
                break;
              }
            }
          }
          TypeKey = GenericNameKey(Stem, MemberGeneric);
        }
        TPascalType* Inner = FSymbolFinder->FindInnerType(TypeKey, Owner);
        ReadNext();  // the dot
        if (Inner == nullptr) {
          // A nested type that is not known: the rest of the qualified
          // name is read over, and no declaration is found for it.
          for (;;) {
            ExpectSimpleIdentifier();
            FImplName = C.CurrTokenString();
            FImplNameLoc = Location();
            FStatementBuf->PeekNext(Next);
            if (Next == T::toLeftChevron) {
              ReadNext();
              ParseGenericParams(nullptr);
              FStatementBuf->PeekNext(Next);
            }
            if (Next != T::toDot) break;
            ReadNext();
          }
          // Without an owner the method lookup below is skipped and the result is null.
          // ParseSubprogram then makes a plain routine under the last name read, or raises if the
          // kind allows none.
          Owner = nullptr;
          break;
        }
        Owner = Inner;
      }
      if (Owner != nullptr)
        Target = FSymbolFinder->FindImplementedMethod(MemberKey, Kind, Owner, MemberGeneric,
                                                      FIsClassMember);
      // The mark applies to this one heading. It is cleared even when no lookup took place, so
      // that the next method is not searched for as a class member.
      FIsClassMember = false;
      // The token after the method name has only been peeked at. Reading it here makes it current,
      // which the Leave below needs in order to hand over the right token.
      ReadNext();
      break;
    }
    if (IsOperatorToken(Tok)) continue;
    RaiseSyntaxError(SE::seImplNameToken);
  }
  Leave();
  return Target;
}

// --- Forward and external declarations ------------------------------------------------

void TCodeParser::ParseExternalClause(TAbsSubprog* Sub) {
  // Popping the routine comes first because the clause has several ways out, and the caller pops
  // nothing after external. Directive words are then collected in a look ahead, and after that the
  // clause is really read, value by value.
  TParserContext& C = *FContext;
  // An interface heading pushed nothing: the interface scope stays.
  if (Sub != nullptr && C.CurrSubProg() == Sub) PopSubProg(true);

  // The value scanner may take a directive word of the clause with the
  // value before it (external 'lib' index 3; ... name 'x' delayed): the
  // words are looked for in the statement first.
  if (Sub != nullptr && FStatementBuf != nullptr) {
    // Depth keeps words inside parentheses or brackets from counting as directives, and position 0
    // is skipped because the clause's first value stands there. In "external 'lib' name 'f'
    // delayed;" position 1 adds pdName, position 3 adds pdDelayed and the semicolon at 4 ends the
    // look. NoFill limits it to tokens already buffered, and toNone marks their end.
    std::int32_t Depth = 0;
    for (std::int32_t I = 0;; ++I) {
      TToken Ahead;
      const std::string& Text = FStatementBuf->PeekNextNoFill(Ahead, I);
      if (Ahead == T::toNone || Ahead == T::toSemicolon || Ahead == T::toEndOfFile) break;
      if (Ahead == T::toLeftPar || Ahead == T::toLeftBrack) ++Depth;
      if (Ahead == T::toRightPar || Ahead == T::toRightBrack) --Depth;
      if (Ahead != T::toSymbol || Depth != 0 || I == 0) continue;
      if (SameTextAscii(Text, "delayed"))
        AddDirective(Sub, TDirective::pdDelayed);
      else if (SameTextAscii(Text, "dependency"))
        AddDirective(Sub, TDirective::pdDependency);
      else if (SameTextAscii(Text, "index"))
        AddDirective(Sub, TDirective::pdIndex);
      else if (SameTextAscii(Text, "name"))
        AddDirective(Sub, TDirective::pdName);
    }
  }

  // A value of the clause; the scanner is not trusted to move on by itself.
  auto ScanValue = [&](bool StopAtComma) {
    // Compares the position before and after the scan. If nothing was consumed, one token is
    // forced, because the loop below would otherwise meet the same string literal again without
    // end.
    const TTokenMark Before = Mark();
    ParseConstValue(nullptr, nullptr, true, false, StopAtComma);
    if (!Moved(Before)) {
      NoteStall();
      ReadNext();
      Leave();
    }
  };

  ReadNext();
  TToken Tok = C.CurrToken();
  if (AtReservedWord(C)) {
    switch (C.CurrKeyword()) {
      case K::sBegin:
      case K::sEnd:
      case K::sFunction:
      case K::sProcedure:
        // A bare external with no semicolon may be followed directly by the next declaration or
        // block; its first word is handed back.
        Leave();
        return;
      default:
        RaiseSyntaxError(SE::seExternalReservedWord);
    }
  }
  if (Tok == T::toSemicolon) return;
  if (Tok == T::toSymbol || IsStringLiteral(Tok) || Tok == T::toLeftPar)
    ScanValue(false);
  else
    RaiseSyntaxError(SE::seExternalToken);

  for (;;) {
    Advance();
    Tok = C.CurrToken();
    if (AtReservedWord(C)) {
      Leave();
      return;
    }
    if (Tok == T::toSymbol) {
      const std::string& Text = C.CurrTokenString();
      const TCodeKind Word = GetDirectiveKind(Text);
      if (SameTextAscii(Text, "dependency")) {
        AddDirective(Sub, TDirective::pdDependency);
        // Stops at a comma because dependency takes a list. In "dependency 'a', 'b'" this call
        // reads 'a', the loop passes the comma, and 'b' arrives at the string literal case further
        // down.
        ScanValue(true);
      } else if (Word == K::sIndex || SameTextAscii(Text, "index")) {
        AddDirective(Sub, TDirective::pdIndex);
        ScanValue(false);
      } else if (Word == K::sName || SameTextAscii(Text, "name")) {
        AddDirective(Sub, TDirective::pdName);
        ScanValue(false);
      } else if (SameTextAscii(Text, "delayed")) {
        AddDirective(Sub, TDirective::pdDelayed);
      } else {
        RaiseSyntaxError(SE::seExternalDirectiveUnknown);
      }
      continue;
    }
    if (Tok == T::toRightPar || Tok == T::toComma) continue;
    // The further names of a dependency list.
    if (IsStringLiteral(Tok)) {
      ScanValue(true);
      continue;
    }
    if (Tok == T::toSemicolon) return;
    RaiseSyntaxError(SE::seExternalValueToken);
  }
}

// --- Asm blocks and BP7 inline lists ----------------------------------------------------

void TCodeParser::ParseAsmBody(TAbsSubprog* Sub, TLoc Loc) {
  // The macro directive is added on the first implementation only. The block is skipped in every
  // case, and the routine is popped if it is the current one, because ParseSubprogram leaves
  // popping to the body readers.
  if (StartSubprogramCode(Sub, Loc, true)) AddDirective(Sub, TDirective::pdAsmMacro);
  SkipAsmBlock();
  if (Sub != nullptr && FContext->CurrSubProg() == Sub) PopSubProg(true);
}

void TCodeParser::SkipAsmBlock() {
  TParserContext& C = *FContext;
  // Instructions are not interpreted; the loop looks for the closing end and looks up the
  // identifiers it passes. Running out of text raises, so a return means the end was found and is
  // current.
  for (;;) {
    ReadNext();
    const TToken Tok = C.CurrToken();
    if (Tok == T::toEndOfFile) RaiseSyntaxError(SE::seAsmEndOfFile);
    if (Tok != T::toSymbol) continue;
    if (C.CurrKeyword() == K::sEnd) {
      // @@end: and @end: are labels, unless a semicolon follows.
      if (C.PrevToken() != T::toAt) return;
      TToken Next;
      FStatementBuf->PeekNext(Next);
      if (Next == T::toSemicolon) return;
      continue;
    }
    const std::int32_t Key = C.CurrStringKey();
    if (Key < 0) continue;
    bool IsSelf = false;
    // A name that resolves to a known symbol is noted as a read even where the instruction writes
    // to it: "mov Count, eax" gives a read of Count.
    if (TAbsElement* Obj = FSymbolFinder->FindSymbol(Key, IsSelf); Obj != nullptr)
      FRefRegistrator->AddPlainRead(Location(), Obj, true, true);
  }
}

void TCodeParser::ParseInlineCodeBody(TAbsSubprog* Sub, TLoc Loc) {
  if (StartSubprogramCode(Sub, Loc, false)) AddDirective(Sub, TDirective::pdInlineMacro);
  SkipInlineCode();
  if (Sub != nullptr) {
    // SkipInlineCode stops on the closing parenthesis, so that is where the code ends. It has to
    // be recorded before the pop below, while that token is still current.
    Sub->SetCodeEndsLoc(Location());
    if (FContext->CurrSubProg() == Sub) {
      PopSubProg(true);
    } else {
      // An interface heading pushed nothing; its entry in the code ranges
      // still takes the end line.
      RecordSubCodeEnd(Sub, Location().Line);
    }
  }
}

void TCodeParser::SkipInlineCode() {
  TParserContext& C = *FContext;
  ReadNext();
  if (C.CurrToken() != T::toLeftPar) RaiseSyntaxError(SE::seInlineCodeParenMissing);
  // Starts at 1 for the parenthesis just read. In "inline($90/(2*8))" it goes 1, 2, 1, 0, so the
  // inner closing parenthesis does not end the list. The contents are passed over without looking
  // up any names.
  std::int32_t Depth = 1;
  while (Depth > 0) {
    ReadNext();
    const TToken Tok = C.CurrToken();
    if (Tok == T::toEndOfFile) RaiseSyntaxError(SE::seInlineCodeEndOfFile);
    if (Tok == T::toLeftPar) ++Depth;
    if (Tok == T::toRightPar) --Depth;
  }
}

// --- Bodies -------------------------------------------------------------------------------

void TCodeParser::ParseSubprogramBody(TAbsSubprog* Sub, TLoc Loc) {
  TParserContext& C = *FContext;
  // A routine declared inside an anonymous method has its body inside the
  // body of the enclosing routine, whose code-path counts go on after it.
  const bool InsideCode = C.InAnonymousCode();
  // An ordinary nested routine is read before the outer begin, when the outer counts have not
  // started, and needs no copy. Inside an anonymous method the outer count is under way: with
  // OuterLevel 2 the levels 0, 1 and 2 are saved here and put back at the end.
  std::vector<std::int64_t> OuterCounts;
  const std::uint16_t OuterLevel = FCurrLevelCP;
  const std::int32_t OuterOverflow = FCodePathOverflow;
  if (InsideCode)
    for (std::size_t Level = 0; Level <= OuterLevel; ++Level) OuterCounts.push_back(NumCP(Level));
  FCurrLevelCP = 0;
  FCodePathOverflow = 0;
  // A body without any branch has exactly one path, so the count starts at 1 and not at 0.
  NumCP(0) = 1;
  StartSubprogramCode(Sub, Loc, true);

  // The clone-code collection: a new routine starts.
  CloneNewSub();
  C.SetMajorCodeType(TMajorCodeType::ctCode);
  // Worked out once and kept, so that the pop after the body matches the push before it.
  const bool IsMethod =
      Sub != nullptr && (Sub->IsMethod() || Sub->ClassScope() != EF::efNone);
  if (IsMethod) C.PushMinorCodeType(TMinorCodeType::mtInMethod);
  FSymbolFinder->PushPendingLocalSymbols();

  TToken Next;
  TCodeKind NextWord;
  FStatementBuf->PeekNextKeywordToken(Next, NextWord);
  // An end straight after begin is noted as an empty block, at the position of the begin, which is
  // still current. The statement parser is not called for it.
  if (Next == T::toSymbol && NextWord == K::sEnd) {
    if (FReported) FStructures.EmptyBlocks->AddLocation(Location());
    // The end is the last token of the body.
    ReadNext();
  } else {
    ParseStatementsUntilEnd();
  }

  PopSubProg(true);
  if (IsMethod) C.PopMinorCodeType(TMinorCodeType::mtInMethod);
  // Must come before the restore below, which puts the enclosing routine's count back into level
  // 0.
  if (Sub != nullptr) Sub->SetNumCodePaths(static_cast<std::uint64_t>(NumCP(0)));
  if (InsideCode) {
    for (std::size_t Level = 0; Level < OuterCounts.size(); ++Level)
      NumCP(Level) = OuterCounts[Level];
    FCurrLevelCP = OuterLevel;
    FCodePathOverflow = OuterOverflow;
  }
}

// --- Parameters and result types ------------------------------------------------------------

void TCodeParser::ParseParameterList(TAbsSubprog* Sub, bool Unresolved) {
  // Reads the list up to its closing parenthesis and hands each group to ParseParameterGroup. New
  // parameters go to Sub, to the unresolved overload list, or to the body of an anonymous method.
  // When Sub already has parameters and Unresolved is false, the repeated list is normally read
  // for its tokens alone.
  TParserContext& C = *FContext;
  C.PushMinorDeclType(TMinorDeclType::dtParameterBlock);
  // An implementation heading repeats the declared list: parameters are
  // made only for a routine that has none yet.
  TAbsSubprog* Target = (Sub != nullptr && Sub->NumParameters() == 0) ? Sub : nullptr;
  const std::int32_t ParamsBefore = Target != nullptr ? Target->NumParameters() : 0;
  // The opening parenthesis was read by the caller and counts as the first level.
  std::int32_t Depth = 1;
  TElementFlags Mode = EF::efValue_Param;

  // Both ways out of the list that do not raise go through here. Clearing the pending identifiers
  // keeps a type read later, such as the function's result, from being given to the last
  // parameters.
  auto Close = [&] {
    C.PopMinorDeclType(TMinorDeclType::dtParameterBlock);
    FSymbolFinder->PushPendingLocalSymbols();
    C.ClearPendingIds();
  };

  // Reads one token ahead to note an empty pair of parentheses, then hands it back so that the
  // loop below closes the list in the usual way.
  ReadNext();
  if (C.CurrToken() == T::toRightPar && FReported)
    FStructures.AnomalyMissingParams->AddLocation(Location());
  Leave();

  for (;;) {
    Advance();
    const TToken Tok = C.CurrToken();
    if (Tok == T::toEndOfFile) RaiseSyntaxError(SE::seParamListEndOfFile);
    if (Tok == T::toSymbol) {
      const TCodeKind Word = C.CurrKeyword();
      const bool IsOut =
          Word == K::sNone && GetDirectiveKind(C.CurrTokenString()) == K::sOut;
      // constref (a constant passed by reference, as [Ref] const) is read
      // like const; it is no reserved word.
      const bool IsConstRef =
          Word == K::sNone && !IsOut && SameTextAscii(C.CurrTokenString(), "constref");
      if (Word == K::sConst || Word == K::sVar || IsOut || IsConstRef) {
        TToken Next;
        TCodeKind NextWord;
        FStatementBuf->PeekNextKeywordToken(Next, NextWord);
        // "out" or "constref" followed by ":" or "," is a parameter of that
        // name; "constref" followed by anything but a name is one as well.
        const bool NextIsName =
            (Next == T::toSymbol && !IsNonOperatorKeyword(NextWord)) || Next == T::toLeftBrack;
        const bool IsName = (IsOut && (Next == T::toColon || Next == T::toComma)) ||
                            (IsConstRef && !NextIsName);
        if (!IsName) {
          // const or var with no name or attribute after it is an error, as is out before anything
          // but a name, an attribute, a colon or a comma.
          if (!NextIsName) RaiseSyntaxError(SE::seParamModifierToken);
          Mode = Word == K::sVar ? EF::efVar_Param
                 : IsOut         ? EF::efOut_Param
                                 : EF::efConst_Param;
          continue;
        }
      } else if (IsNonOperatorKeyword(Word)) {
        // A reserved word other than const and var cannot belong to the list. The list is closed
        // here, and the word goes back to the heading loop.
        Close();
        Leave();
        return;
      }
      ParseParameterGroup(Target, Unresolved, Mode);
      // A modifier covers one group. In "const A: Integer; B: Integer" A is a constant parameter
      // and B a value parameter.
      Mode = EF::efValue_Param;
      continue;
    }
    switch (Tok) {
      case T::toLeftPar:
        ++Depth;
        break;
      case T::toRightPar:
      case T::toRightBrack:
        if (--Depth <= 0) {
          if (Target != nullptr && Target->NumParameters() > ParamsBefore &&
              C.PrevToken() != T::toLeftPar)
            Target->SetDeclarationEndsLine(C.CurrLine());
          Close();
          return;
        }
        break;
      case T::toLeftBrack:
        ParseAttribute();
        // The attribute's closing bracket is no end of the list.
        if (C.CurrToken() == T::toRightBrack && !C.ReadNextToken()) Consume();
        break;
      case T::toSemicolon:
        break;
      default:
        RaiseSyntaxError(SE::seParamListToken);
    }
  }
}

// Reads names that share one type, as in "A, B: Integer". The names gather in the context's
// pending identifiers, and the type is given to them together once the colon is reached. The
// separator that ends the group is left current, because ParseParameterList counts parentheses and
// must see it.
void TCodeParser::ParseParameterGroup(TAbsSubprog* Sub, bool Unresolved, TElementFlags Mode) {
  TParserContext& C = *FContext;
  C.ClearPendingIds();
  TPascalParameter* Last = nullptr;
  // AfterName guards the commas: A sets it, a comma clears it, B sets it and the colon clears it,
  // so "A B: Integer" raises. Typed remembers whether a colon came at all.
  bool AfterName = false;
  bool Typed = false;
  // The first name is current.
  Leave();
  for (;;) {
    Advance();
    const TToken Tok = C.CurrToken();
    if (Tok == T::toEndOfFile) RaiseSyntaxError(SE::seParamGroupEndOfFile);
    switch (Tok) {
      case T::toSymbol: {
        if (AtReservedWord(C)) break;
        if (AfterName) RaiseSyntaxError(SE::seParamNamesWithoutComma);
        AfterName = true;
        const TLoc Loc = Location();
        TPascalParameter* P = nullptr;
        // The order decides who receives the parameter: a routine still without parameters, then
        // the overload list, then the body of an anonymous method. If none applies, P stays null
        // and the group is only read over, so a repeated heading adds nothing.
        if (Sub != nullptr) {
          P = FObjectHandler->AddParameter(Loc, Mode, Sub);
          Sub->AddParam(P);
        } else if (Unresolved) {
          P = NewPascalParameter(C.CurrTokenString(), Loc, C.CurrScope(), Mode);
          FUnresolvedOverloadParams->Add(P);
        } else if (FInAnonymousParams) {
          // A parameter of an anonymous method: a name of its body, no
          // parameter of the routine around it.
          P = NewPascalParameter(C.CurrTokenString(), Loc, C.CurrScope(), Mode);
          C.RegisterSymbol(P);
        }
        if (P != nullptr) {
          C.PendingIds().Add(P);
          Last = P;
        }
        break;
      }
      case T::toComma:
        AfterName = false;
        break;
      case T::toColon:
        AfterName = false;
        Typed = true;
        ParseParameterType();
        break;
      case T::toEquals:
        AfterName = false;
        RequireCompiler(CV::D4);
        // The default belongs to the name just before the equals sign. The value itself is read
        // for its tokens, with no element to receive it.
        if (Last != nullptr) Last->SetIsDefaultParam(true);
        ParseConstValue(nullptr, nullptr, false, false, false);
        break;
      case T::toRightPar:
      case T::toRightBrack:
      case T::toSemicolon:
        // No colon came before the separator, as in "var Buf;", so the pending names are marked as
        // untyped before the token goes back to the list.
        if (!Typed) MarkUntypedParams(Mode);
        Leave();
        return;
      case T::toLeftBrack:
        ParseAttribute();
        if (C.CurrToken() == T::toRightBrack && !C.ReadNextToken()) Consume();
        break;
      default:
        break;
    }
  }
}

void TCodeParser::ParseParameterType() {
  TParserContext& C = *FContext;
  ReadNext();
  // A parameter's type has to be a type name, string, file or an array form. A pointer written as
  // "^Integer" does not start with a symbol and raises here; words such as set or record raise
  // below.
  if (C.CurrToken() != T::toSymbol) RaiseSyntaxError(SE::seParamTypeMissing);
  if (!AtReservedWord(C)) {
    TAbsBaseElement* Found = ParseDesignator(kTypeKinds, nullptr, nullptr, -1, nullptr);
    if (Found != nullptr && Found->IsExactlyType())
      AssignTypeToPendingIds(static_cast<TPascalType*>(Found));
    return;
  }
  switch (C.CurrKeyword()) {
    case K::sArray:
      ParseArrayType(true);
      break;
    case K::sFile:
      ParseFileType();
      break;
    case K::sString:
      ParseStringType(false);
      break;
    default:
      RaiseSyntaxError(SE::seParamTypeReservedWord);
  }
}

void TCodeParser::MarkUntypedParams(TElementFlags Mode) {
  // In "var Buf; Count: Integer" Buf changes from efVar_Param to efUntypedVar_Param. A mode
  // without an untyped form, such as a value parameter, keeps its mode, and the unknown type kind
  // is set in both cases.
  TElementFlags Untyped = EF::efNone;
  switch (Mode) {
    case EF::efConst_Param: Untyped = EF::efUntypedConst_Param; break;
    case EF::efVar_Param: Untyped = EF::efUntypedVar_Param; break;
    case EF::efOut_Param: Untyped = EF::efUntypedOut_Param; break;
    default: break;
  }
  for (void* Item : FContext->PendingIds()) {
    auto* E = static_cast<TAbsBaseElement*>(Item);
    if (E == nullptr || !E->IsExactlyParameter()) continue;
    auto* P = static_cast<TPascalParameter*>(E);
    if (Untyped != EF::efNone) P->SetParamType(Untyped);
    P->SetPasTypeKind(TPascalKindOfType::ktUnknown);
  }
}

void TCodeParser::ParseResultType(TAbsSubprog* Fn) {
  TParserContext& C = *FContext;
  C.PushMinorDeclType(TMinorDeclType::dtTypeSpecification);
  TPascalVariable* ResultVar = nullptr;
  // A type already known, for instance from the interface declaration, is not replaced by the one
  // repeated in the implementation. Passing null reads the type without storing it anywhere.
  if (Fn != nullptr && Fn->IsAnyFunction()) {
    TPascalVariable* R = static_cast<TPascalFunction*>(Fn)->ResultVar();
    if (R->PasType() == nullptr) ResultVar = R;
  }
  FSymbolFinder->PushPendingLocalSymbols();
  ReadNext();
  if (C.CurrToken() != T::toSymbol) RaiseSyntaxError(SE::seResultTypeMissing);
  if (AtReservedWord(C)) {
    if (C.CurrKeyword() != K::sString) RaiseSyntaxError(SE::seResultTypeReservedWord);
    TPascalType* S = ParseStringType(true);
    if (ResultVar != nullptr) {
      if (S != nullptr) ResultVar->SetPasType(S);
      const CV Compiler = ParsingCompiler();
      // What string means depends on the compiler: up to D1 it is a short string, from D2009Win on
      // a Unicode string, and in between, for example with D4, an AnsiString.
      ResultVar->SetPasTypeKind(Compiler >= CV::D2009Win ? TPascalKindOfType::ktUnicodeString
                                : Compiler <= CV::D1     ? TPascalKindOfType::ktShortString
                                                         : TPascalKindOfType::ktAnsiString);
    }
  } else {
    TAbsBaseElement* Found = ParseDesignator(kTypeKinds, nullptr, nullptr, -1, nullptr);
    if (C.CurrToken() == T::toLeftChevron) {
      // Generic arguments the designator left: the result is their
      // instance.
      ParseGenericArgs(Found);
    }
    if (ResultVar != nullptr && Found != nullptr && Found->IsExactlyType())
      ResultVar->SetPasType(static_cast<TPascalType*>(Found));
  }
  C.PopMinorDeclType(TMinorDeclType::dtTypeSpecification);
}

// --- Overloads ------------------------------------------------------------------------------

bool TCodeParser::IsOverloadedSub(TAbsSubprog* Sub) const {
  // True when at least two listed routines share the name, the owner and the operator property.
  // One routine marked overload gives a count of 1 and is handled as an ordinary one. Implemented
  // routines count too, so the last open overload is still matched by its parameters.
  if (Sub == nullptr) return false;
  const bool IsOperator = Sub->IsExactlyOperator();
  std::int32_t N = 0;
  for (const std::int32_t I : FOverloaded->PositionsOfKey(Sub->NameKey())) {
    TAbsSubprog* S = FOverloaded->Get(I);
    if (S->NameKey() != Sub->NameKey() || !S->SameOwner(Sub)) continue;
    if (S->IsExactlyOperator() != IsOperator) continue;
    if (++N > 1) return true;
  }
  return false;
}

void TCodeParser::CollectUnimplementedOverloads(TAbsSubprog* Sub,
                                                std::vector<TAbsSubprog*>& List) const {
  if (Sub == nullptr) return;
  // Gathers the declarations that a written heading could still belong to, in the order of the
  // overload list. Implemented ones are left out, so a body cannot be given to the same
  // declaration again.
  for (const std::int32_t I : FOverloaded->PositionsOfKey(Sub->NameKey())) {
    TAbsSubprog* S = FOverloaded->Get(I);
    // The body of a class method is one of a class method, and the other
    // way round (class constructor Create beside constructor Create).
    if (!S->Implemented() && S->NameKey() == Sub->NameKey() && S->SameOwner(Sub) &&
        S->IsClassMethod() == Sub->IsClassMethod())
      List.push_back(S);
  }
}

TAbsSubprog* TCodeParser::FindOverloadImplementation(TAbsSubprog* Template) {
  if (Template == nullptr) return nullptr;
  // Compares the parameters in FUnresolvedOverloadParams with each open overload that agrees with
  // the template, and returns the first fit. The equal parameter count checked below keeps
  // GetParam within range. With no written parameters the comparison loop does not run, so an
  // overload without parameters matches at once; if there is none, the result is null.
  const std::int32_t NumWritten = FUnresolvedOverloadParams->GetCount();
  for (const std::int32_t I : FOverloaded->PositionsOfKey(Template->NameKey())) {
    TAbsSubprog* S = FOverloaded->Get(I);
    if (S->Implemented() || S->NameKey() != Template->NameKey() ||
        !S->SameOwner(Template) || S->IsClassMethod() != Template->IsClassMethod() ||
        S->NumParameters() != NumWritten ||
        S->NumGenericParams() != Template->NumGenericParams())
      continue;
    bool Same = true;
    for (std::int32_t P = 0; P < NumWritten && Same; ++P) {
      const auto* Written = static_cast<const TPascalParameter*>(
          FUnresolvedOverloadParams->GetListValue(P));
      Same = S->GetParam(P)->SameOverloadParam(Written);
    }
    if (Same) return S;
  }
  return nullptr;
}

// --- Anonymous methods ----------------------------------------------------------------------

void TCodeParser::ParseAnonymousMethod(bool IsFunction) {
  TParserContext& C = *FContext;
  // An Exit or raise that ends the anonymous method's body ends only that
  // body: the statements after the method in the enclosing code do not
  // follow it when they run.
  const TScopedValue<TLoc> PendingExit(FPendingExit);
  // Both guards put the old value back when the method has been read, so an Exit pending in the
  // enclosing code is still pending afterwards.
  const TScopedValue<TLoc> PendingRaise(FPendingRaise);
  C.PushMinorCodeType(TMinorCodeType::mtInAnonymous);
  const TSkipRecordingGuard NoRecording(C);
  // Has to come before the parameter list is read, since each parameter group clears the pending
  // identifiers.
  SetPendingIdsKind(TPascalKindOfType::ktProceduralType);
  // The method's parameters and locals are names of its body only.
  TCurrentSubProg* const Around =
      C.CurrScope() == EF::efLocal_Scope ? C.TopSubProgEntry() : nullptr;
  // The number of locals on entry marks where the method's own names begin. At the end, those
  // added after this point are taken out again, so the enclosing routine's later code does not
  // find them.
  const std::int32_t LocalsBefore = Around != nullptr ? Around->NumLocalsAdded() : 0;

  Consume();
  for (;;) {
    Advance();
    const TToken Tok = C.CurrToken();
    if (Tok == T::toEndOfFile) RaiseSyntaxError(SE::seAnonymousMethodEndOfFile);
    if (AtReservedWord(C) && C.CurrKeyword() != K::sLibrary) {
      switch (C.CurrKeyword()) {
        case K::sBegin:
          // The loop goes on after the body; the token that follows, such as the closing
          // parenthesis of a call, ends the method further down.
          ParseStatementsUntilEnd();
          break;
        case K::sConst:
          ParseConstSection(nullptr);
          break;
        case K::sLabel:
          ParseLabelSection();
          break;
        case K::sType:
          ParseTypeSection(nullptr);
          break;
        case K::sVar:
          ParseVarSection();
          break;
        case K::sFunction:
        case K::sProcedure: {
          ParseSubprogram(C.CurrKeyword() == K::sFunction ? TPascalIdKind::ikFunc
                                                          : TPascalIdKind::ikProc,
                          true);
          // A semicolon ends the anonymous method in this loop. One still standing after a nested
          // routine must therefore be read here, or the method would end before its own begin.
          if (C.ReadNextToken()) {
            TToken Next;
            FStatementBuf->PeekNext(Next);
            if (Next == T::toSemicolon) ReadNext();
          }
          break;
        }
        default:
          RaiseSyntaxError(SE::seAnonymousMethodToken);
      }
      continue;
    }
    if (Tok == T::toSymbol) {
      const TCodeKind Word = RoutineDirectiveOf(C);
      if (Word == K::sNone) {
        // An identifier that is no directive belongs to the enclosing code and is handed back.
        Leave();
        break;
      }
      if (Word == K::sLocal && C.CurrScope() == EF::efInterfaced_Scope)
        RaiseSyntaxError(SE::seLocalInInterface);
      if (Word == K::sDeprecated) {
        TToken Next;
        TCodeKind NextWord;
        FStatementBuf->PeekNextKeywordToken(Next, NextWord);
        if (IsStringLiteral(Next) || (Next == T::toSymbol && !IsNonOperatorKeyword(NextWord)))
          ReadNext();
      }
      // Directives are read and checked but not recorded, as there is no routine element to hold
      // them.
      continue;
    }
    bool Ends = false;
    switch (Tok) {
      case T::toColon:
        if (!IsFunction) RaiseSyntaxError(SE::seResultOrValueOutOfPlace);
        ParseResultType(nullptr);
        break;
      case T::toLeftPar: {
        // Tells ParseParameterGroup to make the names visible in the body. It is set only when
        // there is an enclosing routine entry that can drop them again, and it returns to its old
        // value when the list ends.
        const TScopedValue<bool> InParams(FInAnonymousParams, Around != nullptr);
        ParseParameterList(nullptr, false);
        break;
      }
      case T::toLeftBrack:
        ParseAttribute();
        break;
      case T::toRightBrack:
      case T::toRightChevron:
        break;
      case T::toEquals:
      case T::toSemicolon:
      case T::toComma:
      case T::toRightPar:
        // These tokens are part of the surrounding expression or statement. In "Run(procedure
        // begin end)" the last parenthesis closes the call, so it must stay current for the
        // caller.
        Leave();
        Ends = true;
        break;
      default:
        RaiseSyntaxError(SE::seAnonymousMethodToken);
    }
    if (Ends) break;
  }
  // The count taken at the start is valid for that stack entry alone, so the locals are ended only
  // if the same entry is on top again.
  if (Around != nullptr && Around == C.TopSubProgEntry())
    Around->EndLocalsAfter(LocalsBefore, FSymbolFinder);
  C.PopMinorCodeType(TMinorCodeType::mtInAnonymous);
}

}  // namespace korvane
