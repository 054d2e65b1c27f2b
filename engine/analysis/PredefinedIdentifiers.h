#pragma once
// The well-known identifier names of a run: lower-case names (and the
// comparison operators) that the checks compare with element names by key
// instead of by text. The code handler interns them into the run's
// case-insensitive string table when the run starts and keeps their keys
// in the run's state (TAnalysisGlobals); until then, after
// ClearPredefinedIdentifierKeys and between runs, every key is -1, which
// matches no name.
#include <array>
#include <cstdint>
#include <string_view>

namespace korvane {

class TStringTable;

// One value per name, in the order the names are interned.
enum class TPredefinedIdentifier : std::uint8_t {
  pi_action,
  pi_afterconstruction,
  pi_align,
  pi_beforedestruction,
  pi_bordericons,
  pi_borderstyle,
  pi_bsdialog,
  pi_bsnone,
  pi_bssingle,
  pi_bssizeable,
  pi_bssizetoolwin,
  pi_bstoolwindow,
  pi_caption,
  pi_create,
  pi_datamoduleclose,
  pi_datamoduledestroy,
  pi_destroy,
  pi_dummy,
  pi_e,
  pi_exception,
  pi_execute,
  pi_exit,
  pi_false,
  pi_focuscontrol,
  pi_font_name,
  pi_formclose,
  pi_formdestroy,
  pi_formstyle,
  pi_free,
  pi_freeandnil,
  pi_fsmdichild,
  pi_fsmdiform,
  pi_fsnormal,
  pi_fsstayontop,
  pi_height,
  pi_helpcontext,
  pi_helper,
  pi_hint,
  pi_index,
  pi_item,
  pi_left,
  pi_modalresult,
  pi_name,
  pi_onclick,
  pi_equal,
  pi_greater,
  pi_greaterorequal,
  pi_less,
  pi_lessorequal,
  pi_notequal,
  pi_parentshowhint,
  pi_podefault,
  pi_podefaultposonly,
  pi_podefaultsizeonly,
  pi_podesigned,
  pi_podesktopcenter,
  pi_pointer,
  pi_pomainformcenter,
  pi_poownerformcenter,
  pi_poscreencenter,
  pi_position,
  pi_register,
  pi_release,
  pi_result,
  pi_self,
  pi_sender,
  pi_shortcut,
  pi_showaccelchar,
  pi_showhint,
  pi_t,
  pi_taborder,
  pi_tabstop,
  pi_tbevel,
  pi_tbutton,
  pi_tbuttoncontrol,
  pi_tcomponent,
  pi_tcontrol,
  pi_tcustomcheckbox,
  pi_tcustomstatictext,
  pi_tdatamodule,
  pi_tform,
  pi_tlabel,
  pi_tlist,
  pi_tmenuitem,
  pi_top,
  pi_true,
  pi_tradiobutton,
  pi_tspeedbutton,
  pi_tstatictext,
  pi_tstringlist,
  pi_tthread,
  pi_twebmodule,
  pi_width,
  pi_x,
};
inline constexpr int PredefinedIdentifierCount = 94;
static_assert(static_cast<int>(TPredefinedIdentifier::pi_x) + 1 == PredefinedIdentifierCount);

// The texts, indexed by TPredefinedIdentifier.
inline constexpr std::array<std::string_view, PredefinedIdentifierCount>
    PredefinedIdentifierTexts = {{
    "action", "afterconstruction", "align", "beforedestruction", "bordericons", "borderstyle",
    "bsdialog", "bsnone", "bssingle", "bssizeable", "bssizetoolwin", "bstoolwindow", "caption",
    "create", "datamoduleclose", "datamoduledestroy", "destroy", "dummy", "e", "exception",
    "execute", "exit", "false", "focuscontrol", "font.name", "formclose", "formdestroy",
    "formstyle", "free", "freeandnil", "fsmdichild", "fsmdiform", "fsnormal", "fsstayontop",
    "height", "helpcontext", "helper", "hint", "index", "item", "left", "modalresult", "name",
    "onclick", "=", ">", ">=", "<", "<=", "<>", "parentshowhint", "podefault", "podefaultposonly",
    "podefaultsizeonly", "podesigned", "podesktopcenter", "pointer", "pomainformcenter",
    "poownerformcenter", "poscreencenter", "position", "register", "release", "result", "self",
    "sender", "shortcut", "showaccelchar", "showhint", "t", "taborder", "tabstop", "tbevel",
    "tbutton", "tbuttoncontrol", "tcomponent", "tcontrol", "tcustomcheckbox", "tcustomstatictext",
    "tdatamodule", "tform", "tlabel", "tlist", "tmenuitem", "top", "true", "tradiobutton",
    "tspeedbutton", "tstatictext", "tstringlist", "tthread", "twebmodule", "width", "x",
}};

// Interns every text in order (AddString) and keeps the keys in the active
// run's state; nothing between runs.
void InternPredefinedIdentifiers(TStringTable& StringTable);
// Sets every key of the active run back to -1.
void ClearPredefinedIdentifierKeys();
// The key of a name in the run's case-insensitive table; -1 before
// InternPredefinedIdentifiers.
std::int32_t PredefinedIdentifierKey(TPredefinedIdentifier Id);

}  // namespace korvane
