#include "shared/CheckRows.h"

namespace lvx {

namespace {

using R = TBrvReport;
constexpr TCheckSite E = TCheckSite::csElement;
constexpr TCheckSite L = TCheckSite::csLocation;

// The check families in the order of the rows, by the code that starts
// their identifiers.
struct TFamilyCode {
  std::string_view Code;
  TBrvReport Family;
};
constexpr TFamilyCode kFamilyCodes[] = {
    {"STWA", R::prStrongWarnings}, {"WARN", R::prWarnings},     {"MEMO", R::prMemory},
    {"COWA", R::prControlWarnings}, {"CONV", R::prConvention}, {"OPTI", R::prOptimization},
    {"REDU", R::prReduction},
};

// The family and the number an identifier names; an identifier of no
// family, or without a number from 1 to 64 after its code, stops the
// build.
constexpr TBrvReport FamilyOf(std::string_view Id) {
  for (const TFamilyCode& F : kFamilyCodes)
    if (Id.substr(0, F.Code.size()) == F.Code) return F.Family;
  throw "a check identifier starts with the code of its family";
}

constexpr std::uint8_t NumberOf(std::string_view Id) {
  int N = 0;
  for (char C : Id.substr(4)) {
    if (C < '0' || C > '9') throw "a check identifier ends in its number";
    N = N * 10 + (C - '0');
  }
  if (N < 1 || N > 64) throw "a check number lies from 1 to 64";
  return static_cast<std::uint8_t>(N);
}

// The catalogue's text of a title: the title without the start of the
// detail the engine appends there.
constexpr std::string_view ShownText(std::string_view Title) {
  for (std::string_view Detail : {" for ", " with ", " (", " "})
    if (Title.ends_with(Detail)) return Title.substr(0, Title.size() - Detail.size());
  return Title;
}

class TRow {
 public:
  constexpr TRow(std::string_view Id, std::string_view Title, std::int32_t HelpNumber,
                 TCheckSite Site)
      : FRow{FamilyOf(Id), NumberOf(Id), Id, Title, HelpNumber, Site, ShownText(Title), -1} {}
  // The check reads recorded expressions: Member is its value in their set.
  constexpr TRow Expr(std::int8_t Member) const {
    TRow R = *this;
    R.FRow.ExprReport = Member;
    return R;
  }
  // The catalogue shows Text rather than the title's.
  constexpr TRow Shows(std::string_view Text) const {
    TRow R = *this;
    R.FRow.Text = Text;
    return R;
  }
  constexpr operator TCheckRow() const { return FRow; }

 private:
  TCheckRow FRow;
};

constexpr TRow Row(std::string_view Id, std::string_view Title, std::int32_t HelpNumber,
                   TCheckSite Site) {
  return TRow(Id, Title, HelpNumber, Site);
}

// A check the catalogue lists that the engine never reports.
constexpr TRow NotReported(std::string_view Id, std::string_view Text) {
  return TRow(Id, {}, 0, TCheckSite::csNotReported).Shows(Text);
}

constexpr TCheckRow kRows[] = {
    Row("STWA1", "Property access in read/write methods", 1480, E),
    Row("STWA2", "Ambiguous unit references for ", 1490, L),
    Row("STWA3", "Subprogram calls itself unconditionally", 1500, E),
    Row("STWA4", "Index error (", 2661, L).Expr(0),
    Row("STWA5", "Possible bad pointer usage (", 2662, L).Expr(1),
    Row("STWA6", "Possible bad typecast (for objects: consider using \"as\") (", 2663, L),
    Row("STWA7", " has possible bad condition",
        2682, L).Expr(2).Shows("For-loop with possible bad condition"),
    Row("STWA8", "Bad parameter usage (same identifier passed for different parameters) (",
        2683, L),
    Row("STWA9", "Generic interface has GUID", 2684, E),
    Row("STWA10", "Interface lacks GUID", 2700, E),
    Row("STWA11", "", 2701, L).Shows("Duplicated GUID"),
    Row("STWA12", "Equal if-then and if-else statements", 2702, L),

    Row("WARN1", "Interfaced identifiers that are used, but not outside of unit", 1510, E),
    Row("WARN2",
        "Interfaced class identifiers that are public/published, but not used outside of unit",
        1520, E),
    Row("WARN3", "Variables that are referenced, but never set", 1530, E).Expr(3),
    Row("WARN4",
        "Variables that are referenced, but possibly never set (ref/set by unknown subprograms)",
        1540, E).Expr(4),
    Row("WARN5", "Variables that are set, but never referenced", 1550, E).Expr(5),
    Row("WARN6",
        "Variables that are set, but possibly never referenced (ref/set by unknown subprograms)",
        1560, E),
    Row("WARN7", "Local variables that are referenced before they are set", 1570, E).Expr(6),
    Row("WARN8", "Local variables that may be referenced by unknown subprogram before they are set",
        1580, E).Expr(7),
    Row("WARN9", "Var parameters that are used, but never set", 1590, E),
    Row("WARN10",
        "Var parameters that are used, but possibly never set (ref/set by unknown subprograms)",
        1600, E),
    Row("WARN11", "Value parameters that are set", 1610, E),
    Row("WARN12", "Value parameters that are possibly set (ref/set by unknown subprogram)",
        1620, E),
    Row("WARN13", "Interfaces passed as parameters without \"const\" directive", 1630, E),
    Row("WARN14", "Variables with absolute directive", 1640, E),
    Row("WARN15", "Constructors/destructors without calls to inherited", 1650, E),
    Row("WARN16", "Destructors without override directive", 1660, E),
    Row("WARN17", "Classes with more than one destructor", 1670, E),
    Row("WARN18", "Function result not set", 1680, E).Expr(8),
    Row("WARN19", "Recursive subprograms", 1690, E),
    Row("WARN20", "Dangerous Exit-statements", 1700, L),
    Row("WARN21", "Dangerous Raise", 1710, L),
    Row("WARN22", "Dangerous Label-locations inside for-loops", 1720, L),
    Row("WARN23", "Dangerous Label-locations inside repeat/while-loops", 1730, L),
    Row("WARN24", "Possible bad object creation", 1740, L),
    Row("WARN25", "Bad thread-local variables", 1750, E),
    Row("WARN26", "Instance created of class with abstract methods", 1760, L),
    Row("WARN27", "Empty begin/end-blocks", 1770, L),
    Row("WARN28", "Empty case labels", 1780, L),
    Row("WARN29", "Short-circuited for-statements", 1790, L),
    Row("WARN30", "Short-circuited if/case-statements", 1800, L),
    Row("WARN31", "Short-circuited on-statements", 1810, L),
    Row("WARN32", "Short-circuited repeat-statements", 1820, L),
    Row("WARN33", "Short-circuited while-statements", 1830, L),
    Row("WARN34", "Empty except-block", 1840, L),
    Row("WARN35", "Empty finally-block", 1850, L),
    Row("WARN36", "Forward directive in interface", 1860, L),
    Row("WARN37", "Empty subprogram parameter list", 1870, L),
    Row("WARN38", "Ambiguous references in with-blocks", 1880, L),
    Row("WARN39", "Classes without overrides of abstract methods (", 1880, E),
    Row("WARN40", "Local for-loop variables read after loop", 1900, L).Expr(9),
    Row("WARN41", "Local for-loop variables possibly read after loop", 1900, L).Expr(10),
    Row("WARN42", "For-loop variables not used in loop", 1920, L),
    Row("WARN43", "Non-public constructors/destructors", 1930, E),
    Row("WARN44", "Functions called as procedures (", 1940, L),
    Row("WARN45", "Mismatch property read/write specifiers", 1950, E),
    Row("WARN46", "Local variables that are set but not later used", 1960, E).Expr(11),
    Row("WARN47", "Duplicate lines", 1970, L),
    Row("WARN48", "Duplicate class types in except-block", 1980, L),
    Row("WARN49", "Redeclared identifiers from System unit", 1990, E),
    Row("WARN50", "Identifier with same name as keyword/directive", 2000, E),
    Row("WARN51", "Out parameter is read before set, or never set", 2010, E).Expr(12),
    Row("WARN52", "Possible bad assignment (", 2020, L).Expr(13),
    Row("WARN53", "Mixing interface variables and objects (", 2664, L),
    Row("WARN54", "Set before passed as out parameter", 2665, E).Expr(14),
    Row("WARN55", "Redeclares ancestor member, or method in helped class/record", 2666, E),
    Row("WARN56", "Parameter to FreeAndNil is not an object", 2667, E),
    Row("WARN57", "Enumerated constant missing in case structure (", 2668, L),
    Row("WARN58", "Mixed operator precedence levels ", 2669, L).Expr(15),
    Row("WARN59", "Explicit float comparison ", 2670, L).Expr(16),
    Row("WARN60", "Condition evaluates to constant value ", 2671, L).Expr(17),
    Row("WARN61", "Assigned to itself", 2681, E).Expr(18),
    Row("WARN62", "Possible orphan event handler", 2687, E),
    Row("WARN63", "Mismatch parameter value (32/64-bits) (", 2690, L),

    Row("MEMO1", "Local objects with unprotected calls to Free", 2640, E),
    Row("MEMO2", "Non-local objects with unprotected calls to Free", 2641, E),
    Row("MEMO3", "Objects created in try-structure", 2642, E),
    Row("MEMO4", "Unbalanced Create/Free", 2643, E).Expr(25),
    Row("MEMO5", "Local objects that are created more than once without being freed in-between",
        2644, E).Expr(26),
    Row("MEMO6", "Local objects that are referenced before being created", 2645, E).Expr(27),
    Row("MEMO7", "Local objects that are referenced after being freed", 2646, E).Expr(28),
    NotReported("MEMO8", "Created and freed objects"),

    Row("COWA1", "Controls that overlap visually ", 2647, E),
    Row("COWA2", "Labels with Caption-property that does not end in \":\"", 2648, E),
    Row("COWA3", "Conflicting accelerators with ", 2649, E),
    Row("COWA4", "Labels (or static texts) that have accelerators but FocusControl is not set",
        2650, E),
    Row("COWA5", "Conflicting shortcuts ", 2651, E),
    Row("COWA6", "Buttons/menuitems with OnClick-event that is unassigned ", 2652, E),
    Row("COWA7", "Menu items that have HelpContext=0 ", 2653, E),
    Row("COWA8", "Hint is not activated ", 2654, E),

    Row("CONV1", "Ordinary types that do not start with \"T\"", 2310, E),
    Row("CONV2", "Exception types that do not start with \"E\"", 2320, E),
    Row("CONV3", "Pointer types that do not start with \"P\"", 2330, E),
    Row("CONV4", "Interface types that do not start with \"I\"", 2340, E),
    Row("CONV5", "Class fields that are not declared in the private section", 2350, E),
    Row("CONV6",
        "Class fields that are exposed by properties (read/write) but do not start with \"F\"",
        2360, E),
    Row("CONV7", "Properties to method pointers that do not start with \"On/Before/After\"",
        2370, E),
    Row("CONV8", "Functions that are exposed by properties (read) but do not start with \"Get\"",
        2380, E),
    Row("CONV9", "Procedures that are exposed by properties (write) but do not start with \"Set\"",
        2390, E),
    Row("CONV10", "Classes that have visible constructors with bad names", 2400, E),
    Row("CONV11", "Classes that have visible destructors with bad names", 2410, E),
    Row("CONV12", "Identifiers that have unsuitable names", 2420, E),
    Row("CONV13", "Multiple with-variables", 2430, L),
    Row("CONV14", "Property access methods that are not private/protected", 2440, E),
    Row("CONV15", "Hard to read identifier names", 2450, E),
    Row("CONV16", "Label usage", 2460, E),
    Row("CONV17", "Bad class visibility order", 2470, E),
    Row("CONV18", "Identifiers with numerals", 2480, E),
    Row("CONV19", "Local identifiers that \"shadow\" outer scope identifiers", 2490, E),
    Row("CONV20", "Local identifiers that \"shadow\" class members", 2500, E),
    Row("CONV21", "Class/member name collision", 2510, E),
    Row("CONV22", "Class fields that are not declared in the private/protected sections", 2520, E),
    Row("CONV23", "Class fields that do not start with \"F\"", 2521, E),
    Row("CONV24", "Value parameters that do not start with selected prefix", 2522, E),
    Row("CONV25", "Const parameters that do not start with selected prefix", 2523, E),
    Row("CONV26", "Out parameters that do not start with selected prefix", 2524, E),
    Row("CONV27", "Var parameters that do not start with selected prefix", 2525, E),
    Row("CONV28", "Old-style function result variable", 2526, E),
    Row("CONV29", "With statements", 2431, L),
    Row("CONV30", "Private can be changed to strict private", 2527, E),
    Row("CONV31", "Protected can be changed to strict protected", 2528, E),

    Row("OPTI1", "Missing \"const\" for unmodified string parameter", 2220, E),
    Row("OPTI2", "Missing \"const\" for unmodified record parameter", 2230, E),
    Row("OPTI3", "Missing \"const\" for unmodified array parameter", 2240, E),
    Row("OPTI4", "Array properties that are referenced/set within methods", 2250, E),
    Row("OPTI5", "Virtual methods (procedures/functions) that are not overridden", 2260, E),
    Row("OPTI6", "Local subprograms with references to outer local variables", 2270, E),
    Row("OPTI7", "Subprograms with local subprograms", 2280, E),
    Row("OPTI8", "Parameter is \"var\", can be changed to \"out\"", 2290, E).Expr(29),
    Row("OPTI9", " not inlined when called from ",
        2679, L).Shows("Inlined subprograms not inlined because not yet implemented"),
    Row("OPTI10", "Managed local variable can be declared inline", 2688, E),
    Row("OPTI11", "Managed local variable is inlined in loop", 2689, E),

    Row("REDU1", "Identifiers never used", 2040, E),
    Row("REDU2", "Local identifiers only used at a lower scope", 2050, E),
    Row("REDU3", "Local identifiers only used at a lower scope, but in more than one subprogram",
        2060, E),
    Row("REDU4", "Local identifiers that are set and referenced once", 2070, E),
    Row("REDU5", "Local identifiers that possibly are set and referenced once", 2080, E),
    Row("REDU6", "Local identifiers that are set more than once without referencing in-between",
        2090, E).Expr(19),
    Row("REDU7",
        "Local identifiers that possibly are set more than once without referencing in-between",
        2100, E).Expr(20),
    Row("REDU8", "Class fields that are zero-initialized in constructor", 2110, E),
    Row("REDU9", "Class fields that possibly are zero-initialized in constructor", 2120, E),
    Row("REDU10", "Local long strings that are initialized to empty string", 2130, E),
    Row("REDU11", "Local long strings that possibly are initialized to empty strings", 2140, E),
    Row("REDU12", "Functions called only as procedures (result ignored)", 2150, E),
    Row("REDU13", "Functions/procedures (methods excluded) only called once", 2160, E),
    Row("REDU14", "Methods only called once from other method of the same class", 2170, E),
    Row("REDU15", "Unneeded boolean comparisons", 2180, L),
    Row("REDU16", "Boolean assignment can be shortened (", 2190, L),
    Row("REDU17", "Fields only used in single method", 2200, E),
    Row("REDU18", "Consider using interface type", 2671, E),
    Row("REDU19", "Redundant parentheses ", 2672, L).Expr(21),
    Row("REDU20", "Common subexpression, consider elimination ", 2673, L).Expr(22),
    Row("REDU21", "Default parameter values that can be omitted ", 2674, L).Expr(23),
    Row("REDU22", "Inconsistent conditions ", 2675, L).Expr(24),
    NotReported("REDU23", "Typecasts that possibly can be omitted"),
    Row("REDU24", "Local identifiers never used", 2685, E),
};

constexpr int FamilyRank(TBrvReport Family) {
  for (std::size_t i = 0; i < std::size(kFamilyCodes); ++i)
    if (kFamilyCodes[i].Family == Family) return static_cast<int>(i);
  return -1;
}

// The order above: each family after the one before it, its numbers from 1
// without a gap.
constexpr bool InOrder() {
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    const TCheckRow& Row = kRows[i];
    const bool First = i == 0 || kRows[i - 1].Family != Row.Family;
    if (First ? Row.Number != 1 || (i > 0 && FamilyRank(Row.Family) <=
                                                 FamilyRank(kRows[i - 1].Family))
              : Row.Number != kRows[i - 1].Number + 1)
      return false;
  }
  return FamilyRank(kRows[0].Family) == 0;
}
static_assert(InOrder());

// Every row has a text to show, every reported row but STWA11 a title, and
// no two checks share a member of the expression set.
constexpr bool Complete() {
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    const TCheckRow& Row = kRows[i];
    if (Row.Text.empty() || (Row.Reported() && Row.Title.empty() && Row.Id != "STWA11"))
      return false;
    for (std::size_t j = i + 1; j < std::size(kRows); ++j)
      if (Row.ExprReport >= 0 && Row.ExprReport == kRows[j].ExprReport) return false;
  }
  return true;
}
static_assert(Complete());

}  // namespace

std::span<const TCheckRow> CheckRows() { return kRows; }

}  // namespace lvx
