#pragma once
// Debug texts of elements: the names, flags, directives and parameter
// kinds that element dumps (TAbsElement::DebugDisplay), the reference
// texts, control structures, expressions and the symbol finder print. The
// texts are fixed so that two dumps can be compared line by line; none of
// them has any effect on analysis results.
#include <string>

#include "engine/symbols/ElementFlags.h"

namespace korvane {

class TAbsElement;
class TBaseExpression;
class TStringList;
struct TIdentifierLists;

// Element names.

// "nil" for nil; "<moduleblock>" for a module block (or a descendant);
// otherwise the element's name, or "<empty_name>" for an empty one.
std::string ElementNameOrPlaceholder(const TAbsElement* Element);
// "nil" for nil, "<moduleblock>" for a module block, else
// ElementNameOrPlaceholder.
std::string ElementDebugName(const TAbsElement* Element);
// "nil" for nil; "<moduleblock>" for a module block, or the name followed
// by " [" + class name + "]"; then, for a base element, " Typ=" and the
// placeholder name of its declared type.
std::string ElementNameWithClass(const TAbsElement* Element);
// Empty for nil; "System" for an element whose declaration location is
// undefined; otherwise the unit file name of that location.
std::string ElementModuleName(const TAbsElement* Element);
// "nil" for nil; otherwise "<moduleblock>" for a module block, or the
// module name, "." and the name; then " [" + class name + "]".
std::string ElementModuleQualifiedName(const TAbsElement* Element);
// "nil" for nil; for a base element whose owner is not named "TObject":
// the owner's placeholder name, "." and the debug name (TFoo.Bar);
// otherwise the debug name.
std::string QualifiedDebugName(const TAbsElement* Element);

// Flags, directives and parameter kinds.

// The flag's name without "ef" ("MustKeep"), with shorter texts for the
// module kinds, visibilities, parameter kinds and a few marks ("Unit",
// "Private", "ValParam", "DfmParent" ...); "???" for the flags that have
// no text (efNone, efFlag4 to efFlag9, efExceptionVar,
// efHasUnprotectedCode, efManagedRecord) and for values beyond the
// enumeration.
std::string ElementFlagName(TElementFlags Flag);
// The texts of the element's flags, in enumeration order except that
// VariantField precedes TypedConstant, separated by ","; flags without a
// text are left out.
std::string ElementFlagsToStr(const TAbsElement* Element);
// A blank and the text of each printed directive of the element, in
// enumeration order except that the default value precedes the default
// property (" overload virtual"); empty when nothing is printed.
std::string DirectivesToStr(const TAbsElement* Element);
// "efNone" and the names "efValue_Param" ... "efUntypedOut_Param"; empty
// for any other value.
std::string ParamTypeName(TElementFlags ParamType);

// One line describing an element: its debug name, class and module, and
// for an element of a module its parameter count, owner, scope, types,
// overload links and module index, the result of a function, whether it is
// declared, and the passing kind of a parameter. "nil" for nil.
std::string DebugForElem(const TAbsElement* Element);

// The text of an expression in element dumps, from the layer that records
// expressions (TRefExpressionHooks::ExpressionText, filled by the parser's
// state). Without it "<expression>"; nil is always "nil".
std::string ExpressionDebugText(const TBaseExpression* Expression);

// The dump of a run's identifier lists: for each list that exists, in the
// order of TIdentifierLists, a header line with the list's name and count
// ("VarsList (3)") and then, per entry, "[i]" and the entry's DebugDisplay
// indented by two spaces ("[i] nil" for a nil entry).
void DebugDisplayIdentifierLists(const TIdentifierLists& Ids, TStringList& SL);
// The same dump as text, one line per dump line, each ended by a line
// feed.
std::string IdentifierListsDebugText(const TIdentifierLists& Ids);

}  // namespace korvane
