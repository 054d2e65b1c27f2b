/*
 * Builds the fixed texts that dumps print for elements, from bare names up to whole identifier
 * lists. The name functions rest on one another: ElementNameOrPlaceholder decides what stands in
 * for nil, module blocks and empty names, and the longer texts are put together from it. Flags and
 * directives are looked up in constant tables indexed by enumeration value, so table order and
 * enumeration order must stay in step. DebugForElem wraps the one-line description in a handler,
 * so a failing element costs its own line and not the dump. Nothing here is kept between calls;
 * module names and expression texts are asked from the current run.
 */
#include "engine/symbols/ElementDebugTexts.h"

#include <array>
#include <exception>
#include <string_view>

#include "engine/core/AutoStringList.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/ElementCasts.h"
#include "engine/symbols/IdList.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/SrcLoc.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/SymbolRun.h"
#include "engine/symbols/TypeKinds.h"
#include "engine/symbols/Variables.h"

namespace korvane {

namespace {

using EC = TElementClass;
using EF = TElementFlags;
using D = TDirective;

// IsA also accepts descendants, so a derived kind of block gets the placeholder too. The name
// functions ask this before they read Name.
bool IsModuleBlockOrDescendant(const TAbsElement* E) { return E->IsA(EC::ecModuleBlock); }

// The flag names without their "ef" prefix, in enumeration order; an empty
// entry is a flag without a text.
constexpr std::array<std::string_view, ElementFlagsCount> kFlagTexts = {
    "",  // efNone
    "Flag1", "Flag2", "Flag3", "", "", "", "", "", "",  // efFlag4 .. efFlag9 have none
    "Declared", "Intrinsic", "Predefined", "MustKeep",
    "ZeroInitField", "Probably_ZeroInitField", "ZeroInitString", "Probably_ZeroInitString",
    "Program_Module", "Package_Module", "Library", "Unit",
    "Main_Block", "Init_Block", "Final_Block",
    "System_Scope", "Interfaced_Scope", "ModuleGlobal_Scope", "Local_Scope",
    "Private", "StrictPrivate", "Protected", "StrictProtected", "Public", "Published",
    "Automated", "Public/Published",
    "BadClassScopeOrder", "AbstractClass", "SealedClass", "ClassVar", "ClassProperty",
    "HasNestedConstants", "HasNestedTypes", "NestedConstant", "NestedType",
    "ValParam", "ConstParam", "UntypedConstParam", "VarParam", "UntypedVarParam", "OutParam",
    "UntypedOutParam",
    "AbsoluteSource", "ClassInstantiated", "DefaultParam",
    "",  // efExceptionVar
    "IsFormInherited", "DfmParent", "ShowAccelChar", "TabStop", "FormRef", "Implemented",
    "ClassMethod", "CalledAsFunc", "InheritedCalled", "HasDotMember", "HasField",
    "HasFocusControl", "HasGUID", "HasHint", "HasOnClickEvent",
    "",  // efHasUnprotectedCode
    "ForLoopVar", "InlineConst", "InlineVar", "ThreadVar", "Enumerated", "ProcTypeSub",
    "ResourceString", "ResultVar", "TypedConstant", "VariantField",
    "",  // efManagedRecord
    "RecordWithManagedField", "NameAsResult", "ShowHint", "ParentShowHint", "PossiblyUsed",
    "HasAttribute", "MethodPointerSub",
};
// An array with too few texts still compiles and leaves empty entries at its end, while a dropped
// text moves each later one down by one. These checks pin single positions: ten entries come
// before "Declared", which must therefore sit at index 10. A new flag needs its entry at its own
// value, even if that entry is empty.
static_assert(kFlagTexts[static_cast<int>(EF::efDeclared)] == "Declared");
static_assert(kFlagTexts[static_cast<int>(EF::efIsParent)] == "DfmParent");
static_assert(kFlagTexts[static_cast<int>(EF::efHasGuid)] == "HasGUID");
static_assert(kFlagTexts[static_cast<int>(EF::efTypedConstant)] == "TypedConstant");
static_assert(kFlagTexts[static_cast<int>(EF::efPossiblyUsed)] == "PossiblyUsed");

// The printed text of each directive, in enumeration order; empty for the
// directives that are not printed.
constexpr std::array<std::string_view, DirectiveCount> kDirectiveTexts = {
    "",            "absolute",     "abstract",       "",             "asm code",
    "asm macro",   "assembler",    "automated",      "cdecl",        "default (prop)",
    "default (value)", "",         "",               "deprecated",   "dispid",
    "dynamic",     "",             "export",         "exports",      "external",
    "far",         "",             "forward",        "implements",   "index",
    "inline code", "inline macro", "interrupt",      "library",      "local",
    "message",     "name",         "near",           "",             "nodefault",
    "",            "overload",     "override",       "pascal",       "platform",
    "private",     "protected",    "public",         "published",    "read",
    "readonly",    "register",     "reintroduce",    "",             "resident",
    "safecall",    "",             "",               "stdcall",      "stored",
    "unsafe",      "varargs",      "virtual",        "write",        "writeonly",
};
// The table is laid out five to a row, so a value splits into row and column: pdDefaultProp is 9,
// the last entry of the second row, and pdOverride is 37, the third entry of the eighth. The
// checks fail to compile when an entry before them is missing or doubled.
static_assert(kDirectiveTexts[static_cast<int>(D::pdDefaultProp)] == "default (prop)");
static_assert(kDirectiveTexts[static_cast<int>(D::pdNoDefault)] == "nodefault");
static_assert(kDirectiveTexts[static_cast<int>(D::pdOverride)] == "override");
static_assert(kDirectiveTexts[static_cast<int>(D::pdStdcall)] == "stdcall");
static_assert(kDirectiveTexts[static_cast<int>(D::pdWriteonly)] == "writeonly");

// DebugDisplayIdentifierLists pairs these names with AllLists by position alone, so a list that is
// added or moved there needs its name at the same index here.
constexpr std::array<std::string_view, IdentifierListCount> kListNames = {
    "ConstructorsList",   "ConstsList",       "DestructorsList",       "DfmObjectsList",
    "FieldInstancesList", "FieldsList",       "FuncsList",             "LabelsList",
    "ModuleBlocksList",   "ModulesList",      "OperatorsList",         "ParamsList",
    "ProcsList",          "PropsList",        "PropertyInstancesList", "StrucFuncsList",
    "StrucProcsList",     "TypesList",        "VarsList",              "ThirdPartyIds",
};

// E must not be nil; DebugForElem tests that first. The parts are appended in a fixed order and a
// part that does not apply is left out whole, label included, so a reader has to go by labels such
// as "BT=" and not by position.
std::string DebugForElemText(const TAbsElement* E) {
  std::string M;
  if (std::string Name; RunModuleName(E->ModuleIndex(), Name)) M = " " + Name;
  std::string S = ElementDebugName(E) + " (" + ElementClassName(E->ElementClass()) + " " + M;
  const TModIndex Mod = E->ModuleIndex();
  // Without a module index the owner, type, scope and overload parts are skipped. The function
  // result, the declared mark and the parameter kind further down are still printed.
  if (Mod != -1) {
    const TAbsBaseElement* B = AsBase(E);
    if (E->IsSubprog())
      S += " NumParams=" + std::to_string(static_cast<const TAbsSubprog*>(E)->NumParameters());
    if (B) S += " Owner=" + ElementDebugName(B->Owner());
    if (E->IsLocal()) S += " (Local) ";
    if (E->IsTyped()) {
      const auto* T = static_cast<const TAbsTypedElement*>(E);
      // The kind of the declared type decides for both kind texts: when it is unknown, BTK is left
      // out along with PTK, although PT and BT themselves are printed.
      const bool KnownKind = T->PasTypeKind() != TPascalKindOfType::ktUnknown;
      S += " PT=" + ElementDebugName(T->PasType());
      if (KnownKind) S += " PTK=" + TypeKindDebugName(T->PasTypeKind());
      S += " BT=" + ElementDebugName(T->BaseType());
      if (KnownKind) S += " BTK=" + TypeKindDebugName(T->BaseTypeKind());
      S += " Scope=" + T->ScopeStr() + " ClassScope=" + T->ClassScopeStr();
    }
    if (E->IsSubprog()) {
      const auto* Sub = static_cast<const TAbsSubprog*>(E);
      if (Sub->Overloads()) S += " Overloads=" + ElementDebugName(Sub->Overloads());
      if (Sub->OverloadedBy()) S += " OverloadedBy=" + ElementDebugName(Sub->OverloadedBy());
    }
    S += " MI=" + std::to_string(Mod);
  }
  if (E->IsAnyFunction()) {
    // The cast relies on IsAnyFunction, which answers yes for plain functions, structure functions
    // and operators. A function without a result variable gets neither of the two result parts.
    const TPascalVariable* R = static_cast<const TPascalFunction*>(E)->ResultVar();
    if (R) {
      S += " ResultType=" + ElementNameOrPlaceholder(R->PasType());
      S += " ResultVar=" + ElementNameWithClass(R);
    }
  }
  if (!E->Declared()) S += " NotDeclared";
  if (E->IsExactlyParameter())
    S += " ParamType=" + ParamTypeName(static_cast<const TPascalParameter*>(E)->ParamType());
  S += ")";
  return S;
}

}  // namespace

// Element names.

std::string ElementNameOrPlaceholder(const TAbsElement* Element) {
  if (!Element) return "nil";
  if (IsModuleBlockOrDescendant(Element)) return "<moduleblock>";
  std::string N = Element->Name();
  return N.empty() ? "<empty_name>" : N;
}

std::string ElementDebugName(const TAbsElement* Element) {
  return ElementNameOrPlaceholder(Element);
}

// An empty name is not replaced here as it is in ElementNameOrPlaceholder: the text then starts
// directly with the blank and the bracketed class. The type part is added to a module block as
// well if it is a base element.
std::string ElementNameWithClass(const TAbsElement* Element) {
  if (!Element) return "nil";
  std::string S = IsModuleBlockOrDescendant(Element)
                      ? std::string("<moduleblock>")
                      : Element->Name() + " [" + ElementClassName(Element->ElementClass()) + "]";
  if (const TAbsBaseElement* B = AsBase(Element))
    S += " Typ=" + ElementNameOrPlaceholder(B->PasType());
  return S;
}

std::string ElementModuleName(const TAbsElement* Element) {
  if (!Element) return {};
  if (Element->DeclarationBeginsLoc() == UndefinedLoc) return "System";
  return Element->ModuleName();
}

// The module part comes from ElementModuleName, so an element without a declaration location reads
// "System.Name" followed by its class, whatever module index it carries.
std::string ElementModuleQualifiedName(const TAbsElement* Element) {
  if (!Element) return "nil";
  std::string S = IsModuleBlockOrDescendant(Element)
                      ? std::string("<moduleblock>")
                      : ElementModuleName(Element) + "." + Element->Name();
  return S + " [" + ElementClassName(Element->ElementClass()) + "]";
}

std::string QualifiedDebugName(const TAbsElement* Element) {
  if (!Element) return "nil";
  const TAbsBaseElement* B = AsBase(Element);
  // Members held by TObject stay unqualified. An owner with an empty name still qualifies, which
  // gives "<empty_name>.Bar".
  if (B && B->Owner() && B->Owner()->Name() != "TObject")
    return ElementNameOrPlaceholder(B->Owner()) + "." + ElementDebugName(Element);
  return ElementDebugName(Element);
}

// Flags, directives and parameter kinds.

std::string ElementFlagName(TElementFlags Flag) {
  const auto I = static_cast<std::size_t>(Flag);
  if (I >= kFlagTexts.size() || kFlagTexts[I].empty()) return "???";
  return std::string(kFlagTexts[I]);
}

// Each text is appended with a comma behind it and the last comma is removed at the end. An
// element with efDeclared, efTypedConstant and efIsVariantField gives
// "Declared,VariantField,TypedConstant", although the variant mark has the higher value (82
// against 81).
std::string ElementFlagsToStr(const TAbsElement* Element) {
  if (!Element) return {};
  std::string S;
  auto Add = [&](EF F) {
    if (!Element->HasFlag(F)) return;
    const std::string_view T = kFlagTexts[static_cast<std::size_t>(F)];
    if (T.empty()) return;
    S += T;
    S += ',';
  };
  for (int F = 0; F < ElementFlagsCount; ++F) {
    const auto Flag = static_cast<EF>(F);
    // The variant-field mark is listed before the typed-constant mark.
    if (Flag == EF::efTypedConstant) {
      // Both marks are added at the position of the first one; the branch below passes over
      // efIsVariantField when the loop reaches it, otherwise it would be listed twice.
      Add(EF::efIsVariantField);
      Add(EF::efTypedConstant);
    } else if (Flag != EF::efIsVariantField) {
      Add(Flag);
    }
  }
  // The test is needed because pop_back on an empty string is undefined, and an element may have
  // no flag with a text.
  if (!S.empty()) S.pop_back();
  return S;
}

// Each text brings its own leading blank and none is trimmed, so the result can be appended
// straight to a name. With both default directives set it is " default (value) default (prop)".
std::string DirectivesToStr(const TAbsElement* Element) {
  if (!Element) return {};
  std::string S;
  auto Add = [&](D Dir) {
    if (!Element->HasDirective(Dir)) return;
    const std::string_view T = kDirectiveTexts[static_cast<std::size_t>(Dir)];
    if (T.empty()) return;
    S += ' ';
    S += T;
  };
  for (int I = 0; I < DirectiveCount; ++I) {
    const auto Dir = static_cast<D>(I);
    // The default value is listed before the default property.
    if (Dir == D::pdDefaultProp) {
      // The value directive (10) is pulled forward to the turn of the property directive (9) and
      // passed over at its own turn, so that it appears once.
      Add(D::pdDefaultValue);
      Add(D::pdDefaultProp);
    } else if (Dir != D::pdDefaultValue) {
      Add(Dir);
    }
  }
  return S;
}

// These are the enumerator names, not the texts of ElementFlagName: efValue_Param is
// "efValue_Param" here and "ValParam" there.
std::string ParamTypeName(TElementFlags ParamType) {
  switch (ParamType) {
    case EF::efNone: return "efNone";
    case EF::efValue_Param: return "efValue_Param";
    case EF::efConst_Param: return "efConst_Param";
    case EF::efUntypedConst_Param: return "efUntypedConst_Param";
    case EF::efVar_Param: return "efVar_Param";
    case EF::efUntypedVar_Param: return "efUntypedVar_Param";
    case EF::efOut_Param: return "efOut_Param";
    case EF::efUntypedOut_Param: return "efUntypedOut_Param";
    default: return {};
  }
}

std::string DebugForElem(const TAbsElement* Element) {
  if (!Element) return "nil";
  // A part that throws loses the whole line built so far, and the fixed text takes its place.
  // Exceptions not derived from std::exception still reach the caller.
  try {
    return DebugForElemText(Element);
  } catch (const std::exception&) {
    return "Exception in DebugForElem!";
  }
}

std::string ExpressionDebugText(const TBaseExpression* Expression) {
  if (!Expression) return "nil";
  std::string Text;
  // Text is used only when the call reports success, so whatever a failed call left in it is not
  // printed.
  return RunExpressionText(Expression, Text) ? Text : std::string("<expression>");
}

void DebugDisplayIdentifierLists(const TIdentifierLists& Ids, TStringList& SL) {
  const auto Lists = Ids.AllLists();
  for (std::size_t L = 0; L < Lists.size(); ++L) {
    const TIdList* List = Lists[L];
    // A missing list is passed over without a header, but L still advances, so the later lists
    // keep their own names.
    if (!List) continue;
    SL.Add(std::string(kListNames[L]) + " (" + std::to_string(List->NumItems()) + ")");
    for (std::int32_t i = 0; i < List->NumItems(); ++i) {
      const TAbsElement* E = List->GetItem(i);
      const std::string Index = "[" + std::to_string(i) + "]";
      // A nil entry keeps its index line, so the numbers printed match the positions in the list
      // and the count in the header.
      if (!E) {
        SL.Add(Index + " nil");
        continue;
      }
      SL.Add(Index);
      E->DebugDisplay(SL, 2);
    }
  }
}

// Goes through a temporary string list, so both forms of the dump have the same lines. Without any
// list the text is empty.
std::string IdentifierListsDebugText(const TIdentifierLists& Ids) {
  TStringList SL;
  DebugDisplayIdentifierLists(Ids, SL);
  std::string S;
  for (std::int32_t i = 0; i < SL.GetCount(); ++i) {
    S += SL.Get(i);
    S += '\n';
  }
  return S;
}

}  // namespace korvane
