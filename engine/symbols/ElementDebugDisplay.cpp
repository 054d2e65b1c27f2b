// The debug dump of elements (TAbsElement::DebugDisplay): one property
// per line, each line indented by the given number of spaces. Every class
// of the element tree contributes its own lines after those of the class
// it derives from, so the dump of an element walks its class chain from
// TAbsElement down to its own class and appends each class's lines in
// turn. Types dump their members below their own lines, two spaces
// further in.
#include <string>
#include <vector>

#include "engine/core/AutoStringList.h"
#include "engine/symbols/DfmObject.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/ElementDebugTexts.h"
#include "engine/symbols/JumpLabel.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/SrcLoc.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/TypeKinds.h"
#include "engine/symbols/Variables.h"

namespace korvane {

namespace {

using EC = TElementClass;

// Appends the lines of one dump, each with the same indentation.
class TDumpLines {
 public:
  // A negative Indent gives an empty prefix. The clamp has to come before the conversion to
  // size_t, where -2 would turn into a huge length. FIndent keeps the value as given.
  TDumpLines(TStringList& SL, int Indent)
      : FSL(SL), FIndent(Indent), FPrefix(static_cast<std::size_t>(Indent > 0 ? Indent : 0), ' ') {}

  // The prefix is put once in front of Text, so a line break inside Text would leave the rest of
  // it without indentation.
  void Line(const std::string& Text) { FSL.Add(FPrefix + Text); }
  // Name + the debug name of E, only when E is assigned.
  void ElementWhenSet(const char* Name, const TAbsElement* E) {
    if (E) Line(Name + ElementDebugName(E));
  }
  // Name brings its own separator, as in "Height=" or "Tag: ", because nothing is put between it
  // and the value.
  void Number(const char* Name, long long Value) { Line(Name + std::to_string(Value)); }
  // Indexed("M", 3) gives "M[3]". Callers add the "=" themselves, which lets BoundLines leave it
  // out.
  static std::string Indexed(const char* Name, std::size_t I) {
    return std::string(Name) + "[" + std::to_string(I) + "]";
  }

  TStringList& SL() { return FSL; }
  int Indent() const { return FIndent; }

 private:
  // The caller's list, not a copy: the dump of a member appends to the same list, so its lines
  // land right below the line that names the member.
  TStringList& FSL;
  // Kept beside FPrefix because MemberDumps works out the indentation of nested dumps from it.
  int FIndent;
  std::string FPrefix;
};

std::string LocText(TLoc Loc) { return LocDisplayText(Loc); }

std::string ExpressionText(const TBaseExpression* X) { return ExpressionDebugText(X); }

// The types whose members are being dumped on this thread: a type that
// (on broken input) holds itself among its members is not dumped again.
thread_local std::vector<const TAbsElement*> GDumping;

// Marks a type as being dumped for as long as the object lives. The destructor removes the last
// entry, whichever it is, so these objects must end in the reverse order of their creation, as
// local variables do.
struct TDumping {
  explicit TDumping(const TAbsElement* E) { GDumping.push_back(E); }
  ~TDumping() { GDumping.pop_back(); }
  // Compares addresses, not names: two types of the same name do not block each other. The list is
  // only as long as the current nesting of types, so a plain search is enough.
  static bool Holds(const TAbsElement* E) {
    for (const TAbsElement* X : GDumping)
      if (X == E) return true;
    return false;
  }
};

void ElementLines(const TAbsElement& E, TDumpLines& D) {
  D.Line("Name=" + ElementDebugName(&E) + " " + ElementClassName(E.ElementClass()));
  const std::string Flags = ElementFlagsToStr(&E);
  if (!Flags.empty()) D.Line("Flags: " + Flags);
  const std::string Directives = DirectivesToStr(&E);
  if (!Directives.empty()) D.Line("Directives:" + Directives);
  // Form file objects skip the whole declaration block, so they get neither a location nor "NOT
  // DECLARED". Their tag is still printed below.
  if (!E.IsExactly(EC::ecDfmObject)) {
    const TLoc Begins = E.DeclarationBeginsLoc();
    // Asked before the location, so that a predefined element whose location is undefined shows as
    // "Predefined" and not as "NOT DECLARED".
    if (E.PreDefined()) {
      D.Line("Predefined");
    } else if (Begins == UndefinedLoc) {
      D.Line("NOT DECLARED");
    } else {
      const std::string ModIdx = " ModIdx=" + std::to_string(E.ModuleIndex());
      D.Line("DeclBegins=" + LocText(Begins) + ModIdx);
      if (E.DeclarationEndsLine() != Begins.Line)
        D.Line("DeclEnds=" + LocText(E.DeclarationEndsLoc()) + ModIdx);
    }
  }
  if (E.Tag() != 0) D.Number("Tag: ", E.Tag());
}

void DfmObjectLines(const TDfmObject& O, TDumpLines& D) {
  D.Number("ActionKey=", O.ActionKey());
  D.ElementWhenSet("AncestorForm=", O.AncestorForm());
  D.ElementWhenSet("DfmType=", O.DfmType());
  D.Number("Height=", O.Height());
  D.Number("HelpContext=", O.HelpContext());
  D.Number("Left=", O.Left());
  D.Number("Level=", O.Level());
  D.ElementWhenSet("OwnerForm=", O.OwnerForm());
  D.ElementWhenSet("Parent=", O.Parent());
  const TStringList& Props = O.PropValues();
  for (std::int32_t i = 0; i < Props.GetCount(); ++i)
    D.Line(TDumpLines::Indexed("PropValues", static_cast<std::size_t>(i)) + "=" + Props.Get(i));
  D.Number("TabOrder=", O.TabOrder());
  D.Number("Top=", O.Top());
  D.Number("Width=", O.Width());
}

void GenericLines(const TAbsBaseElement& B, TDumpLines& D) {
  const auto* Params = B.GenericParams();
  const auto* Args = B.GenericArgs();
  // Without this exit every element that is not generic would get a pair of empty separator lines.
  if (!Params && !Args) return;
  D.Line("=========");
  // The presence of a parameter list decides, not its length. An element counts as an instance
  // here when it has arguments and no parameter list; with both lists it shows the parameter
  // count.
  if (Params)
    D.Number("NumGenericParams=", B.NumGenericParams());
  else
    D.Line("IsGenericInstance=1");
  D.ElementWhenSet("BaseGenericType=", B.BaseGenericType());
  if (Args)
    for (std::size_t i = 0; i < Args->size(); ++i)
      D.Line(TDumpLines::Indexed("GenericArgs", i) + "=" + ElementDebugName((*Args)[i]));
  if (Params)
    for (std::size_t i = 0; i < Params->size(); ++i)
      D.Line(TDumpLines::Indexed("GenericParams", i) + "=" + ElementDebugName((*Params)[i]));
  // Does not depend on Params, so an element that has only arguments still shows a count other
  // than zero.
  if (B.NumGenericParams() != 0) D.Number("NumGenericParams=", B.NumGenericParams());
  D.Line("=========");
}

void BaseElementLines(const TAbsBaseElement& B, TDumpLines& D) {
  D.ElementWhenSet("Owner=", B.Owner());
  D.ElementWhenSet("PasType=", B.PasType());
  D.ElementWhenSet("SubprogOwner=", B.SubProgOwner());
  // An element that is its own steering type gets no line. Both sides are compared as TAbsElement
  // pointers, the root class they share.
  const TPascalType* Steering = B.SteeringType();
  if (Steering && static_cast<const TAbsElement*>(Steering) != &B)
    D.Line("SteeringType=" + ElementDebugName(Steering));
  GenericLines(B, D);
  if (const TRefList* L = B.RefList())
    for (std::int32_t i = 0; i < L->Count(); ++i)
      D.Line(TDumpLines::Indexed("R", static_cast<std::size_t>(i)) + "=" +
             L->List()[static_cast<std::size_t>(i)].DebugDisplayAsString());
}

void JumpLabelLines(const TJumpLabel& J, TDumpLines& D) {
  // The stored label line is not printed as it is: LocRealLine converts it with the help of the
  // element's module.
  D.Number("LabelLine=", LocRealLine(J.LabelLine(), J.ModuleIndex()));
}

void BoundLines(const char* Name, const std::vector<TBaseExpression*>& Bounds, TDumpLines& D) {
  // A nil bound still gets its line, without a text. With bounds {X, nil} the second line is just
  // "LowArray[1]", so low and high bounds can still be matched by index.
  for (std::size_t i = 0; i < Bounds.size(); ++i) {
    std::string S = TDumpLines::Indexed(Name, i);
    if (Bounds[i]) S += " " + ExpressionText(Bounds[i]);
    D.Line(S);
  }
}

void TypedElementLines(const TAbsTypedElement& T, TDumpLines& D) {
  D.Line("PasTypeKind=" + TypeKindDebugName(T.PasTypeKind()));
  if (T.BaseType())
    D.Line("BaseType=" + ElementDebugName(T.BaseType()) +
           " BaseTypeKind=" + TypeKindDebugName(T.BaseTypeKind()));
  D.ElementWhenSet("BottomType=", T.BottomType());
  if (T.IsManaged()) D.Line("IsManaged=1");
  D.ElementWhenSet("NestedOuter=", T.NestedOuter());
  D.ElementWhenSet("ProcTypeSub=", T.ProcTypeSub());
  BoundLines("LowArray", T.LowArray(), D);
  BoundLines("HighArray", T.HighArray(), D);
  const auto& X = T.Expressions();
  for (std::size_t i = 0; i < X.size(); ++i)
    D.Line(TDumpLines::Indexed("Expressions", i) + "=" + ExpressionText(X[i]));
}

void VariableLines(const TAbsPascalVariable& V, TDumpLines& D) {
  D.ElementWhenSet("LastSetAs=", V.LastSetAs());
  if (V.ExceptionVar()) D.Line("ExceptionVar=1");
}

void FieldLines(const TPascalField& F, TDumpLines& D) {
  if (F.IsVariantField()) D.Line("IsVariantField=1");
  // An index of 0 or below is left out, so a missing line does not tell 0 from a negative value.
  if (F.CaseBranchIndex() > 0) D.Number("CaseBranchIndex=", F.CaseBranchIndex());
}

void FieldInstanceLines(const TPascalFieldInstance& F, TDumpLines& D) {
  if (F.HasPropInOwnerChain()) D.Line("HasPropInOwnerChain=1");
  D.ElementWhenSet("StrucField=", F.StrucField());
}

void PropertyInstanceLines(const TPascalPropertyInstance& P, TDumpLines& D) {
  D.Line("Prop=" + ElementDebugName(P.Prop()));
}

void PropertyLines(const TPascalProperty& P, TDumpLines& D) {
  D.ElementWhenSet("ImplInterfaceProperty=", P.ImplInterfaceProperty());
  D.ElementWhenSet("ReadObj=", P.ReadObj());
  D.ElementWhenSet("WriteObj=", P.WriteObj());
  // Written as 0 or 1 in every property dump, whereas flags such as IsManaged appear only when
  // they are true.
  D.Number("UsedFromOtherUnit=", P.UsedFromOtherUnit() ? 1 : 0);
}

void ConstantLines(const TPascalConstant& C, TDumpLines& D) {
  D.Number("EnumOrdinal=", C.EnumOrdinal());
  D.Number("ValueKey=", C.ValueKey());
}

void MemberDumps(const char* Name, const TMembers& Members, TDumpLines& D) {
  // The index is the position in the member list. A nil entry is skipped without renumbering, so a
  // gap from M[0] to M[2] means that M[1] is nil.
  for (std::int32_t i = 0; i < Members.Count(); ++i) {
    const TAbsBaseElement* M = Members[i];
    if (!M) continue;
    D.Line(TDumpLines::Indexed(Name, static_cast<std::size_t>(i)) + "=" + ElementDebugName(M));
    // This starts a full dump of the member with its own class chain, and a nested type comes back
    // here through TypeLines. If A holds B and B holds A, the inner A gets its name line but no
    // second dump; without the test the recursion would not end.
    if (!TDumping::Holds(M)) M->DebugDisplay(D.SL(), D.Indent() + 2);
  }
}

void TypeLines(const TPascalType& T, TDumpLines& D) {
  // Must be set before the MemberDumps calls and stay until they are done. It has to be a named
  // variable: an unnamed one would be destroyed at the end of this statement and protect nothing.
  TDumping Guard(&T);
  D.ElementWhenSet("Helps=", T.Helps());
  for (std::int32_t i = 0; i < T.HelpedBy().Count(); ++i)
    D.Line(TDumpLines::Indexed("HelpedBy", static_cast<std::size_t>(i)) + "=" +
           ElementDebugName(T.HelpedByItem(i)));
  for (std::int32_t i = 0; i < T.NumInterfaces(); ++i)
    D.Line(TDumpLines::Indexed("Interfaces", static_cast<std::size_t>(i)) + "=" +
           ElementDebugName(T.InterfaceItem(i)));
  // Members and class members are numbered separately, each from 0, and the prefixes M and CM keep
  // them apart.
  MemberDumps("M", T.Members(), D);
  MemberDumps("CM", T.ClassMembers(), D);
  D.ElementWhenSet("DefaultProperty=", T.DefaultProperty());
  const auto& Events = T.EventProperties();
  for (std::size_t i = 0; i < Events.size(); ++i)
    D.Line(TDumpLines::Indexed("EventProperties", i) + "=" + ElementDebugName(Events[i]));
}

void LocWhenDefined(const char* Name, TLoc Loc, TDumpLines& D) {
  if (!(Loc == UndefinedLoc)) D.Line(Name + LocText(Loc));
}

void SubprogLines(const TAbsSubprog& S, TDumpLines& D) {
  // The subprogram behind a procedural type shows only its parameters; the locations, calls and
  // overloads of this block are left out for it.
  if (!S.IsProcTypeSub()) {
    LocWhenDefined("ImplementationBeginsLoc=", S.ImplementationBeginsLoc(), D);
    LocWhenDefined("CodeBeginsLoc=", S.CodeBeginsLoc(), D);
    LocWhenDefined("CodeEndsLoc=", S.CodeEndsLoc(), D);
    for (std::int32_t i = 0; i < S.NumCalledBy(); ++i)
      D.Line(TDumpLines::Indexed("CalledBy", static_cast<std::size_t>(i)) + "=" +
             ElementDebugName(S.CalledByItem(i)));
    for (std::int32_t i = 0; i < S.NumCalls(); ++i) {
      const TAbsSubprog* C = S.CallsItem(i);
      std::string Text = TDumpLines::Indexed("Calls", static_cast<std::size_t>(i)) + "=" +
                         ElementDebugName(C);
      // A nil callee keeps its numbered line but gets no locations, as reading them would go
      // through the nil pointer.
      if (C) {
        Text += " decl: " + LocText(C->DeclarationBeginsLoc());
        // The implementation is added only when its location is defined; otherwise the line ends
        // after the "decl:" part.
        if (!(C->ImplementationBeginsLoc() == UndefinedLoc))
          Text += " impl: " + LocText(C->ImplementationBeginsLoc());
      }
      D.Line(Text);
    }
    D.Number("DP=", S.DP());
    // A single path is the plain case and is not mentioned: 1 prints nothing, 2 prints
    // "NumCodePaths=2".
    if (S.NumCodePaths() > 1) D.Line("NumCodePaths=" + std::to_string(S.NumCodePaths()));
    if (S.NumLocalSubprogs() != 0) D.Number("NumLocalSubprogs=", S.NumLocalSubprogs());
    D.ElementWhenSet("Overloads=", S.Overloads());
    D.ElementWhenSet("OverloadedBy=", S.OverloadedBy());
  }
  if (const auto* Params = S.ParamList())
    for (std::size_t i = 0; i < Params->size(); ++i) {
      const TPascalParameter* P = (*Params)[i];
      // A nil parameter keeps its line and index, with an empty text in place of the parameter
      // kind, which cannot be read from nil.
      D.Line(TDumpLines::Indexed("Param", i) + "=" + ElementDebugName(P) + " " +
             (P ? ParamTypeName(P->ParamType()) : std::string()));
    }
}

void StrucProcedureLines(const TPascalStrucProcedure& S, TDumpLines& D) {
  D.ElementWhenSet("ImplInterfaceProcedure=", S.ImplInterfaceProcedure());
}

void FunctionLines(const TPascalFunction& F, TDumpLines& D) {
  // An assigned but empty list prints a count of 0, while a list that is not assigned prints no
  // line.
  if (const TRefList* L = F.CalledAsProc()) D.Number("CalledAsProc.Count=", L->Count());
  const TPascalVariable* R = F.ResultVar();
  // The places where the result is set hang on this test too: when the result variable is nil or
  // has no name, they are not listed either.
  if (R && !R->Name().empty()) {
    D.Line("ResultVar=" + R->Name());
    const ILocList& Locs = F.ResultSetLocations();
    if (Locs)
      for (std::int32_t i = 0; i < Locs->GetCount(); ++i)
        D.Line(TDumpLines::Indexed("ResultSet", static_cast<std::size_t>(i)) + "=" +
               LocText(Locs->GetLocation(i)));
  }
}

void StrucFunctionLines(const TPascalStrucFunction& S, TDumpLines& D) {
  D.ElementWhenSet("ImplInterfaceFunction=", S.ImplInterfaceFunction());
}

// The lines that class C itself adds to the dump of E (an element of C or
// of a descendant of C).
void ClassLines(EC C, const TAbsElement& E, TDumpLines& D) {
  // The casts below are unchecked. They hold because DebugDisplay passes only classes from E's own
  // chain; any other C would read E as an object it is not. A class that gains lines of its own
  // needs a case here, or the default drops them silently.
  switch (C) {
    case EC::ecAbsElement: ElementLines(E, D); break;
    case EC::ecDfmObject: DfmObjectLines(static_cast<const TDfmObject&>(E), D); break;
    case EC::ecAbsBaseElement: BaseElementLines(static_cast<const TAbsBaseElement&>(E), D); break;
    case EC::ecJumpLabel: JumpLabelLines(static_cast<const TJumpLabel&>(E), D); break;
    case EC::ecAbsTypedElement:
      TypedElementLines(static_cast<const TAbsTypedElement&>(E), D);
      break;
    case EC::ecAbsPascalVariable:
      VariableLines(static_cast<const TAbsPascalVariable&>(E), D);
      break;
    case EC::ecPascalField: FieldLines(static_cast<const TPascalField&>(E), D); break;
    case EC::ecPascalFieldInstance:
      FieldInstanceLines(static_cast<const TPascalFieldInstance&>(E), D);
      break;
    case EC::ecPascalPropertyInstance:
      PropertyInstanceLines(static_cast<const TPascalPropertyInstance&>(E), D);
      break;
    case EC::ecPascalProperty: PropertyLines(static_cast<const TPascalProperty&>(E), D); break;
    case EC::ecPascalConstant: ConstantLines(static_cast<const TPascalConstant&>(E), D); break;
    case EC::ecPascalType: TypeLines(static_cast<const TPascalType&>(E), D); break;
    case EC::ecAbsSubprog: SubprogLines(static_cast<const TAbsSubprog&>(E), D); break;
    case EC::ecPascalStrucProcedure:
      StrucProcedureLines(static_cast<const TPascalStrucProcedure&>(E), D);
      break;
    case EC::ecPascalFunction: FunctionLines(static_cast<const TPascalFunction&>(E), D); break;
    case EC::ecPascalStrucFunction:
      StrucFunctionLines(static_cast<const TPascalStrucFunction&>(E), D);
      break;
    // Modules, plain variables and parameters, module blocks, procedures,
    // operators, constructors and destructors add no lines of their own.
    default: break;
  }
}

}  // namespace

void TAbsElement::DebugDisplay(TStringList& SL, int Indent) const {
  // The class chain from the root down to the element's own class.
  std::vector<EC> Chain;
  // The loop has no other exit than the root class, so the parents of every element class must
  // lead to ecAbsElement. The root is stored before the test and is therefore part of the chain.
  for (EC C = ElementClass();; C = ElementClassParent(C)) {
    Chain.push_back(C);
    if (C == EC::ecAbsElement) break;
  }
  TDumpLines D(SL, Indent);
  // The chain was collected from the own class upwards, so it is read backwards. For a type,
  // ecPascalType is stored first and printed last, which puts the member dumps below the general
  // lines.
  for (auto It = Chain.rbegin(); It != Chain.rend(); ++It) ClassLines(*It, *this, D);
}

}  // namespace korvane
