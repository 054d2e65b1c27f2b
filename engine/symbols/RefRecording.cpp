#include "engine/symbols/RefRecording.h"

#include <algorithm>
#include <array>

#include "engine/core/StringTable.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/ElementCasts.h"
#include "engine/symbols/ElementUtils.h"
#include "engine/symbols/IdList.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/SymbolRun.h"
#include "engine/symbols/TypeKinds.h"
#include "engine/symbols/Variables.h"

namespace korvane {

namespace {

using EC = TElementClass;
using EF = TElementFlags;
using KD = TKindType;
using KT = TPascalKindOfType;

// The facts of the parse in progress, taken into Store; nil for no context
// and for a context that parses nothing.
const TRecordingFacts* FactsOf(const TElementContext* Context, TRecordingFacts& Store) {
  return Context && Context->RecordingFacts(Store) ? &Store : nullptr;
}

// Checked conversions: nil unless the element is of that class.

// RemoveK replaced by AddK, when RemoveK is there.
void Replace(TKindSet& K, KD RemoveK, KD AddK) {
  if (!K.Contains(RemoveK)) return;
  K.Exclude(RemoveK);
  K.Include(AddK);
}

// The classes of structure members that can be reached through another
// object of the method's own type.
bool IsStructureMemberClass(const TAbsElement& E) {
  switch (E.ElementClass()) {
    case EC::ecPascalField:
    case EC::ecPascalFieldInstance:
    case EC::ecPascalStrucProcedure:
    case EC::ecPascalStrucFunction:
    case EC::ecPascalConstructor:
    case EC::ecPascalDestructor:
    case EC::ecPascalOperator:
    case EC::ecPascalProperty: return true;
    default: return false;
  }
}

// The caller (the subprogram being parsed) calls Target.
void AddCallEdge(const TElementContext* Context, TAbsSubprog* Target) {
  if (!Target) return;
  TRecordingFacts Store;
  const TRecordingFacts* F = FactsOf(Context, Store);
  TAbsSubprog* Caller = F ? F->CurrSubProg : nullptr;
  if (!Caller) return;
  Caller->AddCall(Target);
  Target->AddCalledBy(Caller);
}

// Properties whose accessors are being followed, innermost last. A
// property reached again through its own accessors (a getter that is a
// property reading the first one) is not followed a second time, however
// long the cycle; a chain deeper than the room is not followed further.
// Only the analysis thread records references.
struct TPropertyTrail {
  static constexpr std::size_t Room = 64;
  std::array<const TPascalProperty*, Room> Items{};
  std::size_t Count = 0;

  bool Holds(const TPascalProperty* P) const {
    return std::find(Items.begin(), Items.begin() + static_cast<std::ptrdiff_t>(Count), P) !=
           Items.begin() + static_cast<std::ptrdiff_t>(Count);
  }
};
thread_local TPropertyTrail GPropertyTrail;

// Keeps a property on the trail while its accessors are followed.
class TPropertyMark {
 public:
  explicit TPropertyMark(const TPascalProperty* P) {
    if (GPropertyTrail.Holds(P) || GPropertyTrail.Count >= TPropertyTrail::Room) return;
    GPropertyTrail.Items[GPropertyTrail.Count++] = P;
    FPushed = true;
  }
  ~TPropertyMark() {
    if (FPushed) --GPropertyTrail.Count;
  }
  TPropertyMark(const TPropertyMark&) = delete;
  TPropertyMark& operator=(const TPropertyMark&) = delete;
  // The property was put on the trail: its accessors are to be followed.
  bool Follow() const { return FPushed; }

 private:
  bool FPushed = false;
};

// The owner's earlier whole-variable writes (up to Loc's line), copied
// to the front of the field instance E when E is used for the first time:
// it sees the writes made before it existed. Later writes of the owner
// reach an existing instance directly (each write of the whole variable
// writes every instance), so they are not copied again, which would put
// them in front of the instance's earlier uses.
void CarryOverOwnerWrites(TPascalFieldInstance& E, TLoc Loc) {
  const TAbsBaseElement* V = E.Owner();
  if (!V || !V->RefList()) return;
  const TRefList& Src = *V->RefList();
  for (std::int32_t i = Src.Count() - 1; i >= 0; --i) {
    TRef R = Src.GetLocation(i);
    if (!R.IsSet() || R.Loc.Module != Loc.Module || R.Loc.Line > Loc.Line) continue;
    R.Kind.Include(KD::kfImplicit);
    R.Kind.Exclude(KD::kfCreated);
    R.Tag2 = nullptr;
    TRefList* Dst = E.Refs();
    if (!Dst->Exists(R)) Dst->InsertFirst(R);
  }
}

// The key of "result" in the run's name table; -1 when it was never
// interned (no element is named so then).
std::int32_t ResultNameKey() {
  const TStringTable* T = RunStringTable();
  return T ? T->GetKey("result") : -1;
}

bool CompilerAboveBP7() {
  return RunActive() && RunCompiler() != TCompilerVersion::BP7;
}

// The method the reference of a property instance's accessor goes to: the
// accessor itself, or for a method of an interface the member of the one
// type that implements the interface (nil when none).
TAbsSubprog* AccessorTarget(TAbsSubprog* R) {
  if (!R) return nullptr;
  if (R->IsExactlyStrucProcedure() || R->IsExactlyStrucFunction()) {
    const TAbsTypedElement* O = R->Owner();
    if (O && O->IsExactlyType() &&
        (O->PasTypeKind() == KT::ktDispInterface || O->PasTypeKind() == KT::ktInterface)) {
      TAbsBaseElement* Impl = nullptr;
      if (!FindOwnerTypeMethod(R, Impl)) return nullptr;
      return AsSubprog(Impl);
    }
  }
  return R;
}

// The typecast being parsed is to a pointer type (PByteArray(P), PAnsiChar(P)).
bool InPointerTypecast(const TRecordingFacts& F) {
  const TAbsTypedElement* T = AsTyped(F.CurrTypecast);
  return T && IsPointerKind(T->PasTypeKind());
}

// The typecast around the identifier is what is written: as a whole
// (Integer(N) := 1), or in part when it is no reference to something else
// (TRec(V).F := 1, TBytes4(V)[0] := 1). Not the identifier inside an
// expression the typecast takes (PWord(PByte(P) + N)^ := 1), nor under a
// typecast written through (PInteger(PByte(P))^ := 1, PRec(P).F := 1,
// TFoo(P).F := 1).
bool TypecastWritten(const TRecordingFacts& F) {
  if (F.AssignmentAfterParens) return true;
  if (!F.PartAfterParens) return false;
  const TAbsTypedElement* T = AsTyped(F.CurrTypecast);
  return !T || !IsReferenceKind(T->PasTypeKind());
}

// ---------------------------------------------------------------------------
// The common steps

// The common steps with the facts of the parse in progress (nil for none).
void RecordWithFacts(TAbsBaseElement& E, TLoc Loc, TKindSet Kind, TElementContext* Context,
                     const TRecordingFacts* F) {
  // Using a member keeps its class or record type (also for a member that
  // gets no record); for an instance the variable it is reached through.
  if (E.IsMember()) {
    TAbsTypedElement* O = E.Owner();
    if (O && (O->PasTypeKind() == KT::ktClass || O->PasTypeKind() == KT::ktRecord))
      O->SetMustKeep(true);
  }
  // Predefined elements and elements without a module get no records.
  if (!E.Declared()) return;

  TKindSet K = Kind;
  TAbsElement* Tag1 = nullptr;
  TAbsElement* Tag2 = nullptr;
  TAbsElement* Tag3 = nullptr;
  TAbsElement* Tag4 = nullptr;

  if (F) {
    if (F->FollowedByLeftBracket) K.Include(KD::kfElementFollows);
    // Writing through a pointer reads the pointer; so does indexing the
    // typecast of a variable to a pointer type (PByteArray(P)[I] := 0).
    if (F->FollowedByCaret || (F->IndexedAfterParen && InPointerTypecast(*F))) {
      K.Include(KD::kfDereferenced);
      K.Exclude(KD::kfSet);
      K.Include(KD::kfRead);
    }
    if (F->InLoop) K.Include(KD::kfInLoop);
    if (F->InAnonymousCode) K.Include(KD::kfInAnonymousCode);
    if (F->InConditionalCode) K.Include(KD::kfInConditionalCode);
    if (F->InIfCondition) K.Include(KD::kfInIfCondition);
    if (F->InPropertyDeclaration) K.Include(KD::kfPropDeclaration);
    if (F->InRepeatCondition) K.Include(KD::kfInRepeatCondition);
    if (F->InWhileCondition) K.Include(KD::kfInWhileCondition);

    // A member of the method's own type reached through another object of
    // that type, not through the implicit Self.
    if (IsStructureMemberClass(E) && F->AnySteerType) {
      const TAbsSubprog* Sub = F->CurrSubProg;
      if (Sub && E.Owner() && Sub->Owner() == E.Owner()) {
        const TAbsBaseElement* LF = F->LastFound;
        if (LF ? (!LF->IsA(EC::ecPascalType) && !LF->IsExactlyParameter()) : F->AfterDot)
          K.Include(KD::kfNotSelf);
      }
    }

    // Safe reads: reads that do not depend on an earlier write.
    bool S = false;
    if (K.Contains(KD::kfRead)) {
      if (!K.Contains(KD::kfAlsoMemberAccess) || E.IsClass())
        S = F->InSafeRefCall || F->AfterAt || F->InWithHeader || F->InTypedConstDeclaration;
      else if (E.IsRecord())
        S = E.RefList() && E.RefList()->Count() > 0 && E.RefList()->IsSet();
      else
        S = true;
    }
    // A comparison of an object with nil.
    if (!S) S = IsClassOrObjectVariable(&E) && F->OnComparison;
    if (F->AfterAt) {
      K.Include(KD::kfAfterAt);
      S = true;
    }
    if (F->AfterAtBeforeBrackets) {
      K.Include(KD::kfAfterAtBeforeBrackets);
      S = true;
    }
    if (S) K.Include(KD::kfSafeRead);

    if (F->InForInit1)
      K.Include(KD::kfForInit1);
    else if (F->InForInit2)
      K.Include(KD::kfForInit2);
    if (F->InExcept) K.Include(KD::kfInExcept);

    // The source of an assignment, linked with its target both ways.
    if (K.Contains(KD::kfRead)) {
      bool Link = K.Contains(KD::kfAssignSource);
      if (!Link && !E.IsExactlyConstructor() && !E.IsExactlyType() && F->InAssignmentRight &&
          !F->AnyPendingCall) {
        K.Include(KD::kfAssignSource);
        Link = true;
      }
      if (Link) {
        TAbsBaseElement* T = F->LastAssigned;
        Tag4 = T;
        if (T && T->NumRefs() > 0) {
          TRef R = T->LastRef();
          if (!R.Tag4) {
            R.Tag4 = &E;
            T->SetLastRef(R);
          }
        }
      }
    }

    if (F->InBrackets || F->OnRightBracket) K.Include(KD::kfInBrackets);
    if (F->InAssignmentLeft) {
      K.Include(KD::kfInAssignLeftSide);
      // A typecast written to (not written through: PSlots(P)^[0] := nil;
      // nor a field of it: Pointer(D.Parent) := X writes D's field).
      if (K.Contains(KD::kfRead) && K.Contains(KD::kfTypecasted) && !F->OnDot &&
          !K.Contains(KD::kfAlsoMemberAccess) && !K.Contains(KD::kfDereferenced) &&
          TypecastWritten(*F)) {
        K.Exclude(KD::kfRead);
        K.Include(KD::kfSet);
      }
    }
    if (K.Contains(KD::kfSet)) K.Include(KD::kfAssignTarget);
    if (F->TrueOrFalseNext) K.Include(KD::kfBool);

    // An argument: linked with the formal parameter it is passed to.
    if (IsAnyParamKind(K) && !K.Contains(KD::kfAlsoMemberAccess)) {
      TPascalParameter* P = F->CurrParam;
      Tag3 = P;
      if (E.IsExactlyVariable()) SetMemoryParamFlags(P, K);
    }
    if (K.Contains(KD::kfTypecasted)) Tag1 = F->BottomTypecast;
  }

  if (E.IsSubprog()) K.Exclude(KD::kfAssignTarget);

  if (F) {
    if (F->InIfMain)
      K.Include(KD::kfInIfMain);
    else if (F->InIfElse)
      K.Include(KD::kfInIfElse);
    if (F->OnDot) K.Include(KD::kfAlsoMemberAccess);
  }

  K = NormalizeParamKind(K);
  TRefPlacing Placing;
  if (F) {
    Placing.AtLastId = F->IdPlace;
    // The target of an assignment is written once the right side is read.
    if (K.Contains(KD::kfSet) && F->InAssignmentLeft) {
      Placing.AtStatementEnd = true;
      Placing.EndLine = F->StatementEndLine;
      Placing.EndPlace = F->StatementEndPlace;
    }
  }
  E.Refs()->FinalAddReference(&E, Context, Loc, K, 0, Tag1, Tag2, Tag3, Tag4,
                              F ? &Placing : nullptr);
}

}  // namespace

void RecordReference(TAbsBaseElement& E, TLoc Loc, TKindSet Kind, TElementContext* Context) {
  TRecordingFacts Store;
  RecordWithFacts(E, Loc, Kind, Context, FactsOf(Context, Store));
}

void TAbsBaseElement::AddRef(TLoc Loc, TKindSet Kind, TElementContext* Context) {
  RecordReference(*this, Loc, Kind, Context);
}

// ---------------------------------------------------------------------------
// Subprograms

void TAbsSubprog::AddRef(TLoc Loc, TKindSet Kind, TElementContext* Context) {
  // Writing a subprogram's name is no use of it; a routine named in
  // statement code outside any routine before its body is known is not
  // resolved yet.
  if (Kind.Contains(KD::kfSet)) return;
  TRecordingFacts Store;
  const TRecordingFacts* F = FactsOf(Context, Store);
  if (!F || Implemented() || F->InDeclarations || F->InSubprogram)
    RecordWithFacts(*this, Loc, Kind, Context, F);
}

void TPascalFunction::AddRef(TLoc Loc, TKindSet Kind, TElementContext* Context) {
  // The function's name assigned inside its body sets its result.
  if (Kind.Contains(KD::kfSet)) {
    FResultSetLocations->AddLocation(Loc);
    return;
  }
  TAbsSubprog::AddRef(Loc, Kind, Context);
}

void TPascalStrucFunction::AddRef(TLoc Loc, TKindSet Kind, TElementContext* Context) {
  TPascalFunction::AddRef(Loc, Kind, Context);
  // An inherited call uses the result of the ancestor's function.
  TRecordingFacts Store;
  const TRecordingFacts* F = FactsOf(Context, Store);
  if (F && F->InInheritedCall) SetCalledAsFunc(true);
}

// ---------------------------------------------------------------------------
// Variables, parameters, field instances

void TAbsPascalVariable::AddRef(TLoc Loc, TKindSet Kind, TElementContext* Context) {
  const TKindSet K0 = Kind;
  TKindSet K = Kind;
  TRecordingFacts Store;
  const TRecordingFacts* F = FactsOf(Context, Store);
  const bool Structured = IsStructureKind(PasTypeKind());

  // Followed by ".": a read of the variable to reach one of its members.
  if (Structured && F && F->FollowedByDot) {
    K.Exclude(KD::kfSet);
    K.Include(KD::kfRead);
    K.Include(KD::kfAlsoMemberAccess);
    const bool FirstUse = NumRefs() == 0;
    RecordWithFacts(*this, Loc, K, Context, F);
    if (FirstUse && IsExactlyFieldInstance())
      CarryOverOwnerWrites(*static_cast<TPascalFieldInstance*>(this), Loc);
    return;
  }

  if (F) {
    if (F->InInheritedCall && (IsExactlyField() || IsExactlyFieldInstance() || IsExactlyProperty()))
      K.Include(KD::kfNotSelf);
    // The loop variable of a for-in loop is written.
    if (F->InForInLoopHeader) Replace(K, KD::kfRead, KD::kfSet);
  }

  const bool FirstUse = NumRefs() == 0;
  RecordWithFacts(*this, Loc, K, Context, F);
  if (FirstUse && IsExactlyFieldInstance())
    CarryOverOwnerWrites(*static_cast<TPascalFieldInstance*>(this), Loc);

  // Indexing an object whose class has a default property uses that
  // property.
  if (F && F->OnLeftBracket) {
    TPascalType* T = PasType();
    TPascalProperty* Default =
        T && T->PasTypeKind() == KT::ktClass ? AsProperty(T->DefaultProperty()) : nullptr;
    if (Default) {
      TKindSet K2 = K;
      K2.Exclude(KD::kfRead);
      K2.Exclude(KD::kfSet);
      K2.Include(F->InAssignmentLeft ? KD::kfSet : KD::kfRead);
      if (F->InAssignmentRight) K2.Include(KD::kfAssignSource);
      TPascalPropertyInstance* PI = GetPropertyInstance(Default->NameKey());
      if (!PI) {
        PI = Default->CreatePropertyInstance(this);
        if (PI)
          if (TIdentifierLists* Ids = RunAllIds(); Ids && Ids->PropertyInstancesList)
            Ids->PropertyInstancesList->AddId(PI);
      }
      if (PI) PI->AddRef(Loc, K2, Context);
    }
  }

  // A write of Result (or of the function's name) inside a function sets
  // its result.
  if ((K.Contains(KD::kfSet) || K.Contains(KD::kfUnkParam)) && F) {
    const TAbsBaseElement* Owner = SubProgOwner();
    TPascalFunction* Fn = AsFunction(F->CurrSubProg);
    if (Owner && Owner->IsAnyFunction() && Fn && Fn->IsAnyFunction()) {
      const std::int32_t ResultKey = ResultNameKey();
      if ((ResultKey >= 0 && NameKey() == ResultKey && CompilerAboveBP7()) ||
          NameKey() == Fn->NameKey())
        Fn->ResultSetLocations()->AddLocation(Loc);
    }
  }

  // Writing a structured variable as a whole writes each field reached
  // through it.
  if (K0.Contains(KD::kfSet) && Structured && NumFieldInstances() > 0) {
    TKindSet KI = K0;
    KI.Include(KD::kfImplicit);
    // The count is taken once: an instance made while the instances record
    // is not written by this write.
    const std::int32_t N = NumFieldInstances();
    for (std::int32_t i = 0; i < N; ++i)
      if (TPascalFieldInstance* FI = FieldInstanceItem(i)) FI->AddRef(Loc, KI, Context);
  }
}

// ---------------------------------------------------------------------------
// Fields and constants

void TPascalField::AddRef(TLoc Loc, TKindSet Kind, TElementContext* Context) {
  // The fields of an object start zeroed.
  if (IsExactlyField() && Kind.Contains(KD::kfRead)) {
    const TAbsTypedElement* O = Owner();
    if (O && O->PasTypeKind() == KT::ktClass) Kind.Include(KD::kfSafeRead);
  }
  TAbsPascalVariable::AddRef(Loc, Kind, Context);
}

void TPascalConstant::AddRef(TLoc Loc, TKindSet Kind, TElementContext* Context) {
  // A true constant can only be read.
  if (!TypedConstant()) {
    Replace(Kind, KD::kfVarParam, KD::kfValParam);
    Replace(Kind, KD::kfSet, KD::kfRead);
  }
  TAbsPascalVariable::AddRef(Loc, Kind, Context);
}

// ---------------------------------------------------------------------------
// Properties

void TPascalProperty::AddRef(TLoc Loc, TKindSet Kind, TElementContext* Context) {
  TPascalField::AddRef(Loc, Kind, Context);
  TPropertyMark Mark(this);
  if (!Mark.Follow()) return;
  TKindSet K2 = Kind;
  K2.Include(KD::kfImplicit);
  if (K2.Contains(KD::kfRead) && ReadObj()) {
    ReadObj()->AddRef(Loc, K2, Context);
    AddCallEdge(Context, AsSubprog(ReadObj()));
  }
  if (K2.Contains(KD::kfSet) && WriteObj()) {
    if (TAbsSubprog* W = AsSubprog(WriteObj())) {
      // Writing the property calls its setter.
      TKindSet KW = K2;
      Replace(KW, KD::kfSet, KD::kfRead);
      W->AddRef(Loc, KW, Context);
      AddCallEdge(Context, W);
    } else if (WriteObj()->IsExactlyField()) {
      WriteObj()->AddRef(Loc, K2, Context);
    }
  }
  if (Loc.Module != ModuleIndex()) SetUsedFromOtherUnit(true);
}

void TPascalPropertyInstance::AddRef(TLoc Loc, TKindSet Kind, TElementContext* Context) {
  RecordReference(*this, Loc, Kind, Context);
  TPascalProperty* P = Prop();
  if (!P) return;
  TKindSet K2 = Kind;
  K2.Include(KD::kfImplicit);
  TAbsPascalVariable* OwnerVar = AsVariable(Owner());
  // An accessor field is also used through the variable the instance is
  // reached through.
  auto UseField = [&](TAbsBaseElement* Field, const TKindSet& K) {
    Field->AddRef(Loc, K, Context);
    if (!OwnerVar) return;
    auto* F = static_cast<TPascalField*>(Field);
    if (TPascalFieldInstance* FI = F->CreateFieldInstance(OwnerVar)) FI->AddRef(Loc, K, Context);
  };
  if (K2.Contains(KD::kfRead) && P->ReadObj()) {
    TAbsBaseElement* R = P->ReadObj();
    if (R->IsSubprog()) {
      if (TAbsSubprog* T = AccessorTarget(static_cast<TAbsSubprog*>(R))) {
        T->AddRef(Loc, K2, Context);
        AddCallEdge(Context, T);
      }
    } else if (R->IsExactlyField()) {
      UseField(R, K2);
    }
  }
  if (K2.Contains(KD::kfSet) && P->WriteObj()) {
    TAbsBaseElement* W = P->WriteObj();
    if (W->IsSubprog()) {
      if (TAbsSubprog* T = AccessorTarget(static_cast<TAbsSubprog*>(W))) {
        TKindSet KW = K2;
        Replace(KW, KD::kfSet, KD::kfRead);
        T->AddRef(Loc, KW, Context);
        AddCallEdge(Context, T);
      }
    } else if (W->IsExactlyField()) {
      UseField(W, K2);
    }
  }
  if (Loc.Module != ModuleIndex()) P->SetUsedFromOtherUnit(true);
}

}  // namespace korvane
