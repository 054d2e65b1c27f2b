/*
 * Builds the options dialog in code and lets the user edit FOptions, a working copy of the
 * options. FormShow fills the copy from the handler and LoadControls shows it; on OK,
 * FormCloseQuery gathers the controls with CollectControls and saves the copy through the handler,
 * while Cancel drops it. Fonts, back colours and prefixes go into the copy as soon as they are
 * chosen, whereas ticks and most other settings stay in the controls until they are collected. The
 * four check pages share one set of methods, driven by the entries of FFamilies. FLoading is set
 * while controls are being filled, so that handlers meant for the user's changes can ignore that.
 */
#include "plugin/OptionsDialog.h"

#include <algorithm>
#include <initializer_list>

#include "engine/core/AppFolders.h"
#include "engine/core/Utf16.h"
#include "plugin/CheckCatalogue.h"
#include "plugin/EditStringDialog.h"
#include "plugin/HelpFile.h"
#include "plugin/HourGlassCursor.h"
#include "plugin/IdeServices.h"
#include "plugin/SelectCheckDialog.h"

namespace lintrove {

namespace {

// The page shown at the last OK; the dialog opens on it.
int LastPage = 0;

// The first entry of each shortcut list. It exists in the lists alone: CollectControls turns it
// into an empty text before it reaches the options.
constexpr const char* kNone = "(none)";

// The parameter prefixes of CONV24 to CONV27, the Conventions items 23 to 26.
constexpr int kFirstPrefixItem = 23;
// Indexed by the list item minus 23, so the order here has to follow the order of the items in the
// Conventions list.
std::string TLvxOptions::*const kPrefixes[] = {
    &TLvxOptions::PrefixCONV24, &TLvxOptions::PrefixCONV25, &TLvxOptions::PrefixCONV26,
    &TLvxOptions::PrefixCONV27};

// True for items 23 to 26. An item index of -1, when nothing is selected, gives false, so callers
// can pass the list's index without a test of their own.
bool IsPrefixItem(int Item) { return Item >= kFirstPrefixItem && Item < kFirstPrefixItem + 4; }

// The check number and alert kind of item Item (from 0) of a family's list.
void CheckOfItem(int Family, int Item, int& Number, int& AlertKind) {
  // For the Alerts, one list runs through four kinds of check, each numbered from 1 again: items 0
  // to 11 are kind 1, 12 to 74 kind 2, 75 to 82 kind 3, and the rest kind 4. Item 74 is thus
  // number 63 of kind 2, and item 75 is number 1 of kind 3. The other families have one numbering
  // and kind 0. If the list order changes, these limits must change with it, or ticks land on
  // other checks.
  if (Family != 0) {
    Number = Item + 1;
    AlertKind = 0;
  } else if (Item < 12) {
    Number = Item + 1;
    AlertKind = 1;
  } else if (Item < 75) {
    Number = Item - 11;
    AlertKind = 2;
  } else if (Item < 83) {
    Number = Item - 74;
    AlertKind = 3;
  } else {
    Number = Item - 82;
    AlertKind = 4;
  }
}

// The mask that holds the checks of a family (of the Alerts: of an alert kind).
std::int64_t TLvxOptions::*MaskOf(int Family, int AlertKind) {
  // Takes the family and kind as CheckOfItem delivers them. The defaults stand for alert kind 4
  // and for family 3, so any other value would land on those masks too. The result is a pointer to
  // member, which lets CollectControls compare masks and apply them to its options record.
  switch (Family) {
    case 0:
      switch (AlertKind) {
        case 1: return &TLvxOptions::SWarnReportSections;
        case 2: return &TLvxOptions::WarnReportSections;
        case 3: return &TLvxOptions::MemReportSections;
        default: return &TLvxOptions::CWarnReportSections;
      }
    case 1: return &TLvxOptions::ConvReportSections;
    case 2: return &TLvxOptions::OptiReportSections;
    default: return &TLvxOptions::ReduReportSections;
  }
}

// Check numbers start at 1, so number 1 is bit 0 and number 63 is bit 62. The number must lie
// between 1 and 64; 0 would be an invalid shift. The unsigned type keeps the shift well defined up
// to the top bit.
std::uint64_t BitOf(int Number) { return std::uint64_t{1} << (Number - 1); }

// Presets the font dialog with the group's font; on OK takes the choice
// back into the group.
bool EditFont(TFontDialog& Dialog, TLvxOptions& O, const TDisplayGroup& G) {
  // The group holds pointers to members, so the same code serves the normal font and the four
  // families. The options change just after the user confirms; on a cancel they are untouched and
  // the answer is false. The back colour is not part of this dialog.
  Dialog.Font.Name = O.*G.FontName;
  TLvxOptionsHandler::PackFontStyle(Dialog.Font.Style, O.*G.Bold, O.*G.Italic, O.*G.StrikeOut,
                                    O.*G.Underline);
  Dialog.Font.Color = O.*G.ForeColor;
  Dialog.Font.Size = O.*G.Size;
  if (!ExecuteFontDialog(Dialog)) return false;
  O.*G.FontName = Dialog.Font.Name;
  TLvxOptionsHandler::UnpackFontStyle(Dialog.Font.Style, O.*G.Bold, O.*G.Italic, O.*G.StrikeOut,
                                      O.*G.Underline);
  O.*G.ForeColor = Dialog.Font.Color;
  O.*G.Size = Dialog.Font.Size;
  return true;
}

// A list shows its family's findings as the message view will: the
// group's font name, colour and style on its background colour.
void ShowGroupOnList(TCheckListBox& List, const TLvxOptions& O, const TDisplayGroup& G) {
  // Starts from the font the list shows now and replaces name, colour and style. The group's size
  // is deliberately not taken over here: the rows have a fixed height, set in the constructor.
  TFont font = List.ShownFont();
  font.Name = O.*G.FontName;
  font.Color = O.*G.ForeColor;
  TLvxOptionsHandler::PackFontStyle(font.Style, O.*G.Bold, O.*G.Italic, O.*G.StrikeOut,
                                    O.*G.Underline);
  List.SetFont(font);
  List.Color = O.*G.BackColor;
}

// Puts the normal cursor back when its scope ends, on a return as well as on an exception.
struct TDefaultCursorAtEnd {
  ~TDefaultCursorAtEnd() { SetScreenCursor(TCursor::crDefault); }
};

void Insert(TWinControl& Parent, std::initializer_list<TControl*> Children) {
  for (TControl* c : Children) Parent.InsertControl(*c);
}

void MakeButton(TButton& B, const char* Caption, int Left, int Top, int Width = 75) {
  B.Caption = Caption;
  B.SetBounds(Left, Top, Width, 25);
}

void MakeCheckBox(TCheckBox& C, const char* Caption, int Left, int Top, int Width = 400) {
  C.Caption = Caption;
  C.SetBounds(Left, Top, Width, 17);
}

void MakeLabel(TLabel& L, const char* Caption, int Left, int Top, int Width = 0) {
  L.Caption = Caption;
  L.SetBounds(Left, Top, Width, 13);
}

}  // namespace

// Ties one check family to its page, controls and options, so that one method can serve all four
// pages. Three numberings meet here and must not be mixed: Reductions is family 3 in the
// catalogue, page 3 of the dialog, and Family(1) in the click handlers. Conventions is family 1,
// page 5 and Family(3). The references point at controls of the dialog itself, so an entry must
// not outlive it.
struct TLvxOptionsDialog::TFamilyPage {
  int Family;     // the catalogue's family
  int PageIndex;  // the page's index, and its tree node's
  const char* Title;
  TTabSheet& Sheet;
  TLabel& Label;
  TCheckListBox& List;
  TCheckBox& Switch;
  TButton& SelectAll;
  TButton& SelDefaults;
  TButton& ClearAll;
  TButton& Font;
  TButton& BgColor;
  bool TLvxOptions::*Enabled;
  const TDisplayGroup& Group;
};

// Makes the next dialog open on page 0, General, whatever page was remembered.
void ResetLastOptionsPage() { LastPage = 0; }

// Creates the layout and binds the handlers but reads no options; the values come in FormShow,
// after the caller has set FOptionsHandler. The shared family pages are set up from FFamilies, so
// that table has to be filled before the loop that uses it.
TLvxOptionsDialog::TLvxOptionsDialog() : TForm("LvxOptionsDialog") {
  ClientWidth = 844;
  ClientHeight = 465;
  BorderStyle = TFormBorderStyle::bsDialog;
  SystemMenuOnly = true;
  Position = TPosition::poOwnerFormCenter;
  KeyPreview = true;
  Font = FontOfHeight("Tahoma", -11);
  ParentFont = false;

  // The tree, the buttons below, then the pages.
  TreeView.SetBounds(8, 8, 200, 417);
  TreeView.ReadOnly = true;
  TreeView.HideSelection = false;
  MakeButton(CmdOK, "OK", 8, 433);
  CmdOK.Default = true;
  CmdOK.ModalResult = mrOk;
  MakeButton(CmdCancel, "Cancel", 89, 433);
  CmdCancel.Cancel = true;
  CmdCancel.ModalResult = mrCancel;
  MakeButton(CmdSetDefaults, "Set Defaults", 170, 433, 90);
  MakeButton(CmdLoadOptions, "Load Options...", 266, 433, 100);
  MakeButton(CmdStoreOptions, "Store Options...", 372, 433, 100);
  MakeButton(CmdHelp, "Help", 478, 433);
  PageControl.SetBounds(216, 8, 620, 417);
  PageControl.Style = TPageControl::TTabStyle::tsFlatButtons;
  Insert(*this, {&TreeView, &CmdOK, &CmdCancel, &CmdSetDefaults, &CmdLoadOptions,
                 &CmdStoreOptions, &CmdHelp, &PageControl});

  struct TPageSpec {
    TTabSheet* Sheet;
    const char* Caption;
  };
  // The order of this list gives the page indexes, from General 0 to Conventions 5. The tree
  // nodes, PageIndex in FFamilies, the remembered page and the help contexts all count on it.
  for (const TPageSpec& p : {TPageSpec{&tsGeneral, "General"}, TPageSpec{&tsReports, "Reports"},
                             TPageSpec{&tsAlerts, "Alerts"},
                             TPageSpec{&tsReductions, "Reductions"},
                             TPageSpec{&tsOptimizations, "Optimizations"},
                             TPageSpec{&tsConventions, "Conventions"}}) {
    p.Sheet->Caption = p.Caption;
    // The tabs are hidden because pages are chosen in the tree.
    p.Sheet->TabVisible = false;
    p.Sheet->SetBounds(0, 0, 612, 409);
    PageControl.AddPage(*p.Sheet);
  }

  // General
  MakeCheckBox(chkInformNewVersions, "Inform about new versions", 16, 16);
  MakeCheckBox(chkShowToolbar, "Show toolbar (takes effect next time IDE is started)", 16, 40);
  MakeCheckBox(chkRemoveParserMessages, "Remove parser messages after parsing done", 16, 64);
  RgRunningMode.Caption = "Running Mode:";
  RgRunningMode.SetBounds(16, 92, 420, 125);
  // The item index is cast straight to and from TLvxRunningMode, so the texts must stay in the
  // order of its enumerators.
  RgRunningMode.Items = {"Always run in DLL hosted by RAD Studio",
                         "Run quick analysis in DLL, else in 32-bits external process",
                         "Run quick analysis in DLL, else in 64-bits external process",
                         "Always run in 32-bits external process",
                         "Always run in 64-bits external process"};
  MakeLabel(lblThreadPriority, "Thread Priority:", 16, 232);
  cboThreadPriority.SetBounds(200, 228, 120, 21);
  // Also cast by index, here to TLvxThreadPriority; a reordered list would store a different
  // priority than the one shown.
  cboThreadPriority.Items = {"Lowest", "Lower", "Normal", "Higher", "Highest"};
  struct TShortCutRow {
    TLabel* Label;
    TComboBox* List;
    const char* Caption;
  };
  // Each row takes 28 pixels: the four lists stand at 264, 292, 320 and 348. The loop leaves top
  // at 376, so the note below starts at 380 and, with its height of 28, ends at 408, just inside
  // the page height of 409. Another row would not fit without moving something.
  int top = 264;
  for (const TShortCutRow& r :
       {TShortCutRow{&LblShortCutAnalyzeProject, &CbShortCutAnalyzeProject,
                     "Shortcut for \"Analyze project\""},
        TShortCutRow{&LblShortCutAnalyzeModule, &CbShortCutAnalyzeModule,
                     "Shortcut for \"Analyze module\""},
        TShortCutRow{&LblShortCutQuickAnalysis, &CbShortCutQuickAnalysis,
                     "Shortcut for \"Quick analysis\""},
        TShortCutRow{&LblShortCutStop, &CbShortCutStop, "Shortcut for \"Stop\""}}) {
    MakeLabel(*r.Label, r.Caption, 16, top + 4);
    r.List->SetBounds(200, top, 160, 21);
    top += 28;
  }
  MakeLabel(LbShortCutInfo,
            "Please make sure that you select shortcuts that don't conflict with other commands "
            "in the IDE, including those used by third-party products!",
            16, top + 4, 580);
  // MakeLabel gives a height for one line of text; the note wraps, so it gets a larger height and
  // must not size itself.
  LbShortCutInfo.Height = 28;
  LbShortCutInfo.AutoSize = false;
  LbShortCutInfo.WordWrap = true;
  Insert(tsGeneral, {&chkInformNewVersions, &chkShowToolbar, &chkRemoveParserMessages,
                     &RgRunningMode, &lblThreadPriority, &cboThreadPriority,
                     &LblShortCutAnalyzeProject, &CbShortCutAnalyzeProject,
                     &LblShortCutAnalyzeModule, &CbShortCutAnalyzeModule,
                     &LblShortCutQuickAnalysis, &CbShortCutQuickAnalysis, &LblShortCutStop,
                     &CbShortCutStop, &LbShortCutInfo});

  // Reports
  gbFilter.Caption = "Filter";
  gbFilter.SetBounds(8, 8, 596, 200);
  MakeLabel(lblExcludedDirs,
            "Exclude identifiers from these folders  (<+> means subfolders are also excluded):",
            12, 20);
  txtExcludedDirs.SetBounds(12, 36, 540, 21);
  txtExcludedDirs.MaxLength = 4096;
  CmdSelExcludeDirs.Caption = "..";
  CmdSelExcludeDirs.SetBounds(558, 36, 25, 21);
  CmdSelExcludeDirs.SetFont(FontOfHeight("Tahoma", -16, {TFontStyle::fsBold}));
  MakeLabel(LblIFExpressions, "Expressions for $IF-directives, that evaluate to TRUE", 12, 68);
  txtIFExpressions.SetBounds(12, 84, 571, 21);
  txtIFExpressions.MaxLength = 4096;
  MakeCheckBox(chkExcludeDelphiSource, "Exclude Delphi source code identifiers (recommended)", 12,
               116);
  MakeCheckBox(chkSuppressedLines, "Activate line suppression", 12, 140);
  MakeLabel(lblSuppressedLineMarker, "Marker for suppressed lines:", 12, 168);
  txtSuppressedLineMarker.SetBounds(200, 164, 120, 21);
  txtSuppressedLineMarker.MaxLength = 64;
  Insert(gbFilter, {&lblExcludedDirs, &txtExcludedDirs, &CmdSelExcludeDirs, &LblIFExpressions,
                    &txtIFExpressions, &chkExcludeDelphiSource, &chkSuppressedLines,
                    &lblSuppressedLineMarker, &txtSuppressedLineMarker});
  gbDisplay.Caption = "Display";
  gbDisplay.SetBounds(8, 216, 596, 185);
  MakeCheckBox(chkShowImplLineNumber, "Show implementation line numbers", 12, 20);
  MakeCheckBox(chkShowLvxPrefix, "Show plugin prefix", 12, 44);
  MakeCheckBox(chkShowBRVReportPrefix, "Show Brevant report prefix", 12, 68);
  MakeLabel(lblSubprogramDisplay, "Use this text for \"subprogram\":", 12, 100);
  txtSubprogramDisplay.SetBounds(200, 96, 160, 21);
  txtSubprogramDisplay.MaxLength = 64;
  MakeButton(CmdNormalFont, "Normal font", 12, 140, 90);
  MakeButton(CmdBgColorNormal, "Back Color", 108, 140, 90);
  Insert(gbDisplay, {&chkShowImplLineNumber, &chkShowLvxPrefix, &chkShowBRVReportPrefix,
                     &lblSubprogramDisplay, &txtSubprogramDisplay, &CmdNormalFont,
                     &CmdBgColorNormal});
  Insert(tsReports, {&gbFilter, &gbDisplay});

  // The four family pages, alike.
  FFamilies = {
      std::unique_ptr<TFamilyPage>(new TFamilyPage{
          0, 2, "Alerts", tsAlerts, LblAlerts, LbAlerts, chkAlertsEnabled, CmdSelectAllAlerts,
          CmdSelDefaultsAlerts, CmdClearAllAlerts, CmdFontAlerts, CmdBgColorAlerts,
          &TLvxOptions::AlertsEnabled, kAlertGroup}),
      std::unique_ptr<TFamilyPage>(new TFamilyPage{
          3, 3, "Reductions", tsReductions, LblReductions, LbReductions, chkReductionsEnabled,
          CmdSelectAllReductions, CmdSelDefaultsReductions, CmdClearAllReductions,
          CmdFontReductions, CmdBgColorReductions, &TLvxOptions::ReductionsEnabled, kReduGroup}),
      std::unique_ptr<TFamilyPage>(new TFamilyPage{
          2, 4, "Optimizations", tsOptimizations, lblOptimizations, LbOptimizations,
          chkOptimizationsEnabled, CmdSelectAllOptimizations, CmdSelDefaultsOptimizations,
          CmdClearAllOptimizations, CmdFontOptimizations, CmdBgColorOptimizations,
          &TLvxOptions::OptimizationsEnabled, kOptiGroup}),
      std::unique_ptr<TFamilyPage>(new TFamilyPage{
          1, 5, "Conventions", tsConventions, LblConventions, LbConventions,
          chkConventionsEnabled, CmdSelectAllConventions, CmdSelDefaultsConventions,
          CmdClearAllConventions, CmdFontConventions, CmdBgColorConventions,
          &TLvxOptions::ConventionsEnabled, kConvGroup}),
  };
  for (auto& f : FFamilies) {
    TFamilyPage& p = *f;
    MakeLabel(p.Label, "", 8, 8);
    p.List.SetBounds(8, 26, 596, 340);
    p.List.ItemHeight = 17;
    MakeCheckBox(p.Switch, "Enabled for reporting", 8, 374, 160);
    MakeButton(p.SelectAll, "Select All", 200, 374, 80);
    MakeButton(p.SelDefaults, "Select Defaults", 284, 374, 90);
    MakeButton(p.ClearAll, "Clear All", 378, 374, 70);
    MakeButton(p.Font, "Font", 452, 374, 70);
    MakeButton(p.BgColor, "Back Color", 526, 374, 78);
    Insert(p.Sheet, {&p.Label, &p.List, &p.Switch});
    if (&p.Sheet == &tsConventions) {
      MakeButton(CmdPrefix, "Prefix", 120, 374, 70);
      // Stays disabled until LbConventionsClick sees one of the items that have a prefix selected.
      CmdPrefix.Enabled = false;
      Insert(p.Sheet, {&CmdPrefix});
    }
    Insert(p.Sheet, {&p.SelectAll, &p.SelDefaults, &p.ClearAll, &p.Font, &p.BgColor});
    // The four switches share one handler, which finds out from the sender which family was
    // clicked.
    p.Switch.OnClick = [this](void* S) { chkEnabledClick(S); };
  }

  ColorDialog.FullOpen = true;
  SaveDialog.DefaultExt = "ini";
  SaveDialog.OverwritePrompt = true;
  SaveDialog.HideReadOnly = true;
  SaveDialog.EnableSizing = true;
  OpenDialog.DefaultExt = "ini";

  // The handlers the form binds.
  auto bind = [this](void (TLvxOptionsDialog::*Handler)(void*)) {
    // The returned function keeps its own copy of the handler pointer and the dialog's address. It
    // therefore goes on working after the constructor has ended, for as long as the dialog exists.
    return [this, Handler](void* S) { (this->*Handler)(S); };
  };
  OnShow = bind(&TLvxOptionsDialog::FormShow);
  // This event and the key event below pass further arguments that the handler can change, so they
  // do not fit the one-argument form that bind produces.
  OnCloseQuery = [this](void* S, bool& CanClose) { FormCloseQuery(S, CanClose); };
  OnKeyDown = [this](void* S, std::uint16_t& Key, TShortCut Shift) { FormKeyDown(S, Key, Shift); };
  TreeView.OnChange = bind(&TLvxOptionsDialog::TreeViewChange);
  TreeView.OnClick = bind(&TLvxOptionsDialog::TreeViewClick);
  chkShowBRVReportPrefix.OnClick = bind(&TLvxOptionsDialog::chkShowBRVReportPrefixClick);
  // Bound to leaving the field, not to typing: each change of this text rewrites all four check
  // lists.
  txtSubprogramDisplay.OnExit = bind(&TLvxOptionsDialog::txtSubprogramDisplayExit);
  LbAlerts.OnClickCheck = bind(&TLvxOptionsDialog::LbAlertsClickCheck);
  LbReductions.OnClickCheck = bind(&TLvxOptionsDialog::LbReductionsClickCheck);
  LbOptimizations.OnClickCheck = bind(&TLvxOptionsDialog::LbOptimizationsClickCheck);
  LbConventions.OnClickCheck = bind(&TLvxOptionsDialog::LbConventionsClickCheck);
  CmdSelectAllAlerts.OnClick = bind(&TLvxOptionsDialog::CmdSelectAllAlertsClick);
  CmdSelectAllReductions.OnClick = bind(&TLvxOptionsDialog::CmdSelectAllReductionsClick);
  CmdSelectAllOptimizations.OnClick = bind(&TLvxOptionsDialog::CmdSelectAllOptimizationsClick);
  CmdSelectAllConventions.OnClick = bind(&TLvxOptionsDialog::CmdSelectAllConventionsClick);
  CmdClearAllAlerts.OnClick = bind(&TLvxOptionsDialog::CmdClearAllAlertsClick);
  CmdClearAllReductions.OnClick = bind(&TLvxOptionsDialog::CmdClearAllReductionsClick);
  CmdClearAllOptimizations.OnClick = bind(&TLvxOptionsDialog::CmdClearAllOptimizationsClick);
  CmdClearAllConventions.OnClick = bind(&TLvxOptionsDialog::CmdClearAllConventionsClick);
  CmdSelDefaultsAlerts.OnClick = bind(&TLvxOptionsDialog::CmdSelDefaultsAlertsClick);
  CmdSelDefaultsReductions.OnClick = bind(&TLvxOptionsDialog::CmdSelDefaultsReductionsClick);
  CmdSelDefaultsOptimizations.OnClick =
      bind(&TLvxOptionsDialog::CmdSelDefaultsOptimizationsClick);
  CmdSelDefaultsConventions.OnClick = bind(&TLvxOptionsDialog::CmdSelDefaultsConventionsClick);
  CmdFontAlerts.OnClick = bind(&TLvxOptionsDialog::CmdFontAlertsClick);
  CmdFontReductions.OnClick = bind(&TLvxOptionsDialog::CmdFontReductionsClick);
  CmdFontOptimizations.OnClick = bind(&TLvxOptionsDialog::CmdFontOptimizationsClick);
  CmdFontConventions.OnClick = bind(&TLvxOptionsDialog::CmdFontConventionsClick);
  CmdBgColorAlerts.OnClick = bind(&TLvxOptionsDialog::CmdBgColorAlertsClick);
  CmdBgColorReductions.OnClick = bind(&TLvxOptionsDialog::CmdBgColorReductionsClick);
  CmdBgColorOptimizations.OnClick = bind(&TLvxOptionsDialog::CmdBgColorOptimizationsClick);
  CmdBgColorConventions.OnClick = bind(&TLvxOptionsDialog::CmdBgColorConventionsClick);
  CmdNormalFont.OnClick = bind(&TLvxOptionsDialog::CmdNormalFontClick);
  CmdBgColorNormal.OnClick = bind(&TLvxOptionsDialog::CmdBgColorNormalClick);
  LbConventions.OnClick = bind(&TLvxOptionsDialog::LbConventionsClick);
  LbConventions.OnDblClick = bind(&TLvxOptionsDialog::LbConventionsDblClick);
  CmdPrefix.OnClick = bind(&TLvxOptionsDialog::CmdPrefixClick);
  CmdSelExcludeDirs.OnClick = bind(&TLvxOptionsDialog::CmdSelExcludeDirsClick);
  CmdSetDefaults.OnClick = bind(&TLvxOptionsDialog::CmdSetDefaultsClick);
  CmdLoadOptions.OnClick = bind(&TLvxOptionsDialog::CmdLoadOptionsClick);
  CmdStoreOptions.OnClick = bind(&TLvxOptionsDialog::CmdStoreOptionsClick);
  CmdHelp.OnClick = bind(&TLvxOptionsDialog::CmdHelpClick);
}

// Defined here, where TFamilyPage is complete. The unique_ptr elements of FFamilies need the
// complete type to delete their entries, and the struct is defined in this source alone.
TLvxOptionsDialog::~TLvxOptionsDialog() = default;

// Builds 203 entries: "(none)" at index 0, then 38 for each of the five prefixes, then the twelve
// bare function keys. So "Alt+A" is index 1, "Alt+F1" is 27, "Ctrl+A" is 39 and "F1" is 191.
// Letters are offered just with a prefix. The texts matter more than the positions, because
// LoadControls looks a stored shortcut up by its text.
void TLvxOptionsDialog::BuildShortcutLists() {
  std::vector<std::string> items{kNone};
  for (const char* prefix : {"Alt+", "Ctrl+", "Ctrl+Alt+", "Shift+Alt+", "Shift+Ctrl+"}) {
    for (char c = 'A'; c <= 'Z'; ++c) items.push_back(prefix + std::string(1, c));
    for (int f = 1; f <= 12; ++f) items.push_back(prefix + std::string("F") + std::to_string(f));
  }
  for (int f = 1; f <= 12; ++f) items.push_back("F" + std::to_string(f));
  for (TComboBox* list : {&CbShortCutAnalyzeProject, &CbShortCutAnalyzeModule,
                          &CbShortCutQuickAnalysis, &CbShortCutStop})
    list->Items = items;
}

// Nodes are added so that a node's absolute index equals its page index: General 0, Reports 1,
// then the children from 2 to 5. TreeViewChange, chkEnabledClick and FormShow rely on this. The
// "(disabled)" mark comes from FOptions, so the working copy must be filled first.
void TLvxOptionsDialog::BuildTree() {
  TreeView.Clear();
  TreeView.Add("General");
  TTreeNode* reports = TreeView.Add("Reports");
  // The family pages in page order: Alerts, Reductions, Optimizations,
  // Conventions.
  for (auto& f : FFamilies)
    TreeView.AddChild(reports,
                      std::string(f->Title) + (FOptions.*f->Enabled ? "" : " (disabled)"));
}

// The steps depend on each other: the shortcut lists must hold their items before LoadControls
// looks for a match in them, and FOptions must be filled before the tree and the controls read it.
// FLoading covers all of it, so selecting the node near the end does not switch pages again.
void TLvxOptionsDialog::FormShow(void*) {
  FLoading = true;
  CmdSelDefaultsAlerts.Hint = "Select default reported Alerts";
  CmdSelDefaultsConventions.Hint = "Select default reported Conventions";
  CmdSelDefaultsOptimizations.Hint = "Select default reported Optimizations";
  CmdSelDefaultsReductions.Hint = "Select default reported Reductions";
  CmdSetDefaults.Hint = "Revert all options to the default factory settings";
  BuildShortcutLists();
  // The pages get the help contexts 2540, 2550 and so on up to 2590 for Conventions. CmdHelpClick
  // opens the topic of the page being shown.
  int context = 2540;
  for (int i = 0; i < PageControl.PageCount(); ++i, context += 10)
    PageControl.Page(i)->HelpContext = context;
  PageControl.SetActivePageIndex(LastPage);
  if (FOptionsHandler)
    FOptions = FOptionsHandler->Options();
  else
    TLvxOptionsHandler::SetDefaults(FOptions);
  Caption = "Lintrove Options (" + (FOptionsHandler ? FOptionsHandler->FileName() : "") + ")";
  for (TOpenDialog* d : {static_cast<TOpenDialog*>(&OpenDialog), static_cast<TOpenDialog*>(&SaveDialog)}) {
    d->InitialDir = korvane::DocumentsFolder;
    d->Filter = "Lintrove Options (*.ini)|*.ini";
  }
  BuildTree();
  LoadControls();
  TreeView.FullExpand();
  TreeView.Select(TreeView.Node(LastPage));
  FLoading = false;
  // The busy cursor shows while the dialog is made, not while it is used.
  SetScreenCursor(TCursor::crDefault);
}

// Copies the working copy into the controls and is the counterpart of CollectControls; a new
// option with a control needs a line in both. Whatever was changed in the controls but not yet
// collected is overwritten. Callers set FLoading around it.
void TLvxOptionsDialog::LoadControls() {
  const TLvxOptions& O = FOptions;
  chkInformNewVersions.SetChecked(O.InformNewVersions);
  chkShowToolbar.SetChecked(O.ShowToolbar);
  chkRemoveParserMessages.SetChecked(O.RemoveParserMessages);
  chkExcludeDelphiSource.SetChecked(O.ExcludeDelphiSource);
  chkSuppressedLines.SetChecked(O.SuppressedLines);
  chkShowImplLineNumber.SetChecked(O.ShowImplLineNumber);
  chkShowLvxPrefix.SetChecked(O.ShowLvxPrefix);
  chkShowBRVReportPrefix.SetChecked(O.ShowBRVReportPrefix);
  RgRunningMode.SetItemIndex(static_cast<int>(O.RunningMode));
  cboThreadPriority.SetItemIndex(static_cast<int>(O.ThreadPriority));

  const std::pair<TComboBox*, const std::string*> shortcuts[] = {
      {&CbShortCutAnalyzeProject, &O.ShortCutAnalyzeProject},
      {&CbShortCutAnalyzeModule, &O.ShortCutAnalyzeModule},
      {&CbShortCutQuickAnalysis, &O.ShortCutQuickAnalysis},
      {&CbShortCutStop, &O.ShortCutStop}};
  for (const auto& [list, text] : shortcuts) {
    // The comparison ignores the case of ASCII letters, so a stored "ctrl+a" selects the entry
    // "Ctrl+A".
    int index = 0;  // "(none)", also for a text the list does not offer
    for (std::size_t i = 0; i < list->Items.size(); ++i)
      if (korvane::SameTextAscii(list->Items[i], *text)) {
        index = static_cast<int>(i);
        break;
      }
    list->SetItemIndex(index);
  }

  txtExcludedDirs.SetText(O.ExcludedDirs);
  txtIFExpressions.SetText(O.IFExpressions);
  txtSubprogramDisplay.SetText(O.SubprogramDisplay);
  txtSuppressedLineMarker.SetText(O.SuppressedLineMarker);

  for (auto& f : FFamilies) f->Switch.SetChecked(O.*f->Enabled);
  for (auto& f : FFamilies) {
    LoadCheckList(*f);
    ShowGroupOnList(f->List, O, f->Group);
  }
}

// Two different numbers are used for one item. The text is asked for by the position in the whole
// family, the tick by the number within its kind. For Alerts item 12 that means text 13, but the
// tick of check 1 of kind 2. The items must be added in catalogue order, because all later code
// works from the item index.
void TLvxOptionsDialog::LoadCheckList(TFamilyPage& Page) {
  Page.List.Clear();
  for (int i = 0; i < GetCheckCount(Page.Family); ++i) {
    std::string text;
    GetCheckText(Page.Family, i + 1, FOptions.ShowBRVReportPrefix, FOptions.SubprogramDisplay,
                 text);
    const int index = Page.List.Add(text);
    int number = 0, kind = 0;
    CheckOfItem(Page.Family, i, number, kind);
    Page.List.SetChecked(index, IsCheckSelected(FOptions, Page.Family, number, kind));
  }
  UpdateSelectionLabel(Page);
}

// Counts the ticks in the list afresh each time, not the bits in the options, since the ticks
// reach the masks no earlier than CollectControls. Code that changes ticks has to call this
// afterwards.
void TLvxOptionsDialog::UpdateSelectionLabel(const TFamilyPage& Page) {
  Page.Label.Caption = "Reported " + std::string(Page.Title) + " (" +
                       std::to_string(CheckedCount(Page.List)) + " of " +
                       std::to_string(GetCheckCount(Page.Family)) + " selected)";
}

// Moves the controls into FOptions, on OK and before a store to a file. Fonts, colours and
// prefixes are missing here on purpose: their handlers have already written them to FOptions.
void TLvxOptionsDialog::CollectControls() {
  TLvxOptions& O = FOptions;
  O.InformNewVersions = chkInformNewVersions.Checked();
  O.ShowToolbar = chkShowToolbar.Checked();
  O.RemoveParserMessages = chkRemoveParserMessages.Checked();
  O.ExcludeDelphiSource = chkExcludeDelphiSource.Checked();
  O.SuppressedLines = chkSuppressedLines.Checked();
  O.ShowImplLineNumber = chkShowImplLineNumber.Checked();
  O.ShowLvxPrefix = chkShowLvxPrefix.Checked();
  O.ShowBRVReportPrefix = chkShowBRVReportPrefix.Checked();
  // An index of -1 means that nothing is selected. The old value is then kept, as casting -1 would
  // give a mode that does not exist. The thread priority below is treated alike.
  if (RgRunningMode.ItemIndex() >= 0)
    O.RunningMode = static_cast<TLvxRunningMode>(RgRunningMode.ItemIndex());
  if (cboThreadPriority.ItemIndex() >= 0)
    O.ThreadPriority = static_cast<TLvxThreadPriority>(cboThreadPriority.ItemIndex());

  const std::pair<TComboBox*, std::string*> shortcuts[] = {
      {&CbShortCutAnalyzeProject, &O.ShortCutAnalyzeProject},
      {&CbShortCutAnalyzeModule, &O.ShortCutAnalyzeModule},
      {&CbShortCutQuickAnalysis, &O.ShortCutQuickAnalysis},
      {&CbShortCutStop, &O.ShortCutStop}};
  for (const auto& [list, text] : shortcuts) {
    *text = list->Text();
    if (*text == kNone) text->clear();
  }

  O.ExcludedDirs = txtExcludedDirs.Text();
  O.IFExpressions = txtIFExpressions.Text();
  O.SubprogramDisplay = txtSubprogramDisplay.Text();
  O.SuppressedLineMarker = txtSuppressedLineMarker.Text();

  // Each list item stands for one bit of one mask. Bits no item stands for
  // (set by a later release that knows more checks) are kept as they are.
  struct TMaskUpdate {
    // Covered collects the bits that have an item in a list, Checked those whose item is ticked,
    // so Checked is always a part of Covered.
    std::int64_t TLvxOptions::*Mask;
    std::uint64_t Covered = 0;
    std::uint64_t Checked = 0;
  };
  std::vector<TMaskUpdate> updates;
  for (auto& f : FFamilies) {
    for (int i = 0; i < f->List.Count(); ++i) {
      int number = 0, kind = 0;
      CheckOfItem(f->Family, i, number, kind);
      std::int64_t TLvxOptions::*mask = MaskOf(f->Family, kind);
      // The Alerts spread over four masks and each other family has one, so the items are gathered
      // per mask: an existing entry is reused, and a new one is added when a mask turns up for the
      // first time. A family whose list is empty adds no entry, and its masks stay as they were.
      auto at = std::find_if(updates.begin(), updates.end(),
                             [&](const TMaskUpdate& u) { return u.Mask == mask; });
      if (at == updates.end()) at = updates.insert(updates.end(), TMaskUpdate{mask});
      at->Covered |= BitOf(number);
      if (f->List.Checked(i)) at->Checked |= BitOf(number);
    }
  }
  for (const TMaskUpdate& u : updates) {
    const auto old = static_cast<std::uint64_t>(O.*u.Mask);
    // Clears the bits the lists stand for and then sets the ticked ones. With old 10110, covered
    // 00111 and checked 00001 in binary, the first step leaves 10000 and the result is 10001: the
    // top bit survives though no item shows it. The work is done unsigned and converted back at
    // the end.
    O.*u.Mask = static_cast<std::int64_t>((old & ~u.Covered) | u.Checked);
  }

  for (auto& f : FFamilies) O.*f->Enabled = f->Switch.Checked();
}

// Used after FOptions has been replaced as a whole. The flag is taken back on an exception too; if
// it stayed set, the tree would no longer switch pages, because TreeViewChange ignores changes
// while loading.
void TLvxOptionsDialog::ReloadControls() {
  FLoading = true;
  try {
    LoadControls();
  } catch (...) {
    FLoading = false;
    throw;
  }
  FLoading = false;
}

// Changes the texts in place and leaves the ticks alone. Filling the lists again with
// LoadCheckList would take the ticks from FOptions and lose those the user has set since the last
// collection.
void TLvxOptionsDialog::RefreshCheckListTexts() {
  for (auto& f : FFamilies)
    for (int i = 0; i < f->List.Count(); ++i) {
      std::string text = f->List.ItemText(i);
      GetCheckText(f->Family, i + 1, FOptions.ShowBRVReportPrefix, FOptions.SubprogramDisplay,
                   text);
      f->List.SetItemText(i, text);
    }
}

// Takes the default ticks from a fresh options record and puts them into this page's list alone.
// The working copy, the family's switch, its font and its colours stay as they are.
void TLvxOptionsDialog::SelectDefaults(TFamilyPage& Page) {
  TLvxOptions defaults;
  TLvxOptionsHandler::SetDefaults(defaults);
  for (int i = 0; i < Page.List.Count(); ++i) {
    int number = 0, kind = 0;
    CheckOfItem(Page.Family, i, number, kind);
    Page.List.SetChecked(i, IsCheckSelected(defaults, Page.Family, number, kind));
  }
  UpdateSelectionLabel(Page);
}

// The choice is written to FOptions at once and the list is redrawn to show it. It is still not
// saved: cancelling the whole dialog discards it with the working copy.
void TLvxOptionsDialog::EditFamilyFont(TFamilyPage& Page) {
  if (EditFont(FontDialog, FOptions, Page.Group)) ShowGroupOnList(Page.List, FOptions, Page.Group);
}

void TLvxOptionsDialog::EditFamilyBackColor(TFamilyPage& Page) {
  ColorDialog.Color = FOptions.*Page.Group.BackColor;
  if (!ExecuteColorDialog(ColorDialog)) return;
  FOptions.*Page.Group.BackColor = ColorDialog.Color;
  Page.List.Color = ColorDialog.Color;
}

// Any result other than OK lets the dialog close without collecting or saving. On OK the save
// happens here, before closing, so that a failure can still keep the dialog open. Without a
// handler there is nothing to save to, and the dialog simply closes.
void TLvxOptionsDialog::FormCloseQuery(void*, bool& CanClose) {
  if (ModalResult != mrOk) return;
  CollectControls();
  if (FOptionsHandler) {
    try {
      FOptionsHandler->SaveOptions(FOptions);
    } catch (const std::exception& e) {
      // The dialog stays open with what the user chose; the handler keeps
      // the options it had.
      const std::string& path = FOptionsHandler->Path();
      ShowWarning("Cannot save the options" + (path.empty() ? std::string() : " to " + path) +
                  ": " + e.what());
      CanClose = false;
      return;
    }
  }
  // Reached just when the dialog really closes with OK; after a cancel or a failed save the
  // earlier page stays remembered. An index of -1 becomes page 0.
  LastPage = PageControl.ActivePageIndex() >= 0 ? PageControl.ActivePageIndex() : 0;
}

void TLvxOptionsDialog::FormKeyDown(void*, std::uint16_t& Key, TShortCut) {
  if (Key != VK_F1) return;
  // Marks the key as handled, so the focused control does not act on it as well. The form sees the
  // key first because KeyPreview is set in the constructor.
  Key = 0;
  CmdHelpClick(this);
}

// Does nothing while the dialog is being filled, since FormShow has set the page itself, and
// nothing when no node is selected.
void TLvxOptionsDialog::TreeViewChange(void*) {
  if (FLoading || TreeView.Selected() == nullptr) return;
  const int index = TreeView.AbsoluteIndex(TreeView.Selected());
  // Node and page indexes are equal, so 0 to 4 are used directly. Anything else, which includes
  // the Conventions node at 5, shows page 5.
  PageControl.SetActivePageIndex(index >= 0 && index <= 4 ? index : 5);
}

// A click on the node that is already selected does not change the selection, so the click itself
// brings its page up again.
void TLvxOptionsDialog::TreeViewClick(void* Sender) { TreeViewChange(Sender); }

// Finds the family by comparing the sender with each switch and renews the mark on its tree node.
// The option itself is not written here; CollectControls reads the switch later. The node is
// tested for null because the tree is built after the switches are.
void TLvxOptionsDialog::chkEnabledClick(void* Sender) {
  for (auto& f : FFamilies) {
    if (&f->Switch != Sender) continue;
    if (TTreeNode* node = TreeView.Node(f->PageIndex))
      node->Text = std::string(f->Title) + (f->Switch.Checked() ? "" : " (disabled)");
  }
}

// The new setting goes into FOptions straight away, because the check texts are made from it.
// While loading it is ignored: LoadControls builds the texts itself.
void TLvxOptionsDialog::chkShowBRVReportPrefixClick(void*) {
  if (FLoading) return;
  FOptions.ShowBRVReportPrefix = chkShowBRVReportPrefix.Checked();
  RefreshCheckListTexts();
}

void TLvxOptionsDialog::txtSubprogramDisplayExit(void*) {
  // Leaving the field without a change would rewrite all the lists for nothing, so the text is
  // compared with the one in use first.
  if (FLoading || txtSubprogramDisplay.Text() == FOptions.SubprogramDisplay) return;
  FOptions.SubprogramDisplay = txtSubprogramDisplay.Text();
  RefreshCheckListTexts();
}

// The arguments of Family in these handlers follow the page order: Alerts 0, Reductions 1,
// Optimizations 2, Conventions 3. They are not the catalogue's family numbers, which differ for
// Reductions and Conventions.
void TLvxOptionsDialog::LbAlertsClickCheck(void*) { UpdateSelectionLabel(Family(0)); }
void TLvxOptionsDialog::LbReductionsClickCheck(void*) { UpdateSelectionLabel(Family(1)); }
void TLvxOptionsDialog::LbOptimizationsClickCheck(void*) { UpdateSelectionLabel(Family(2)); }
void TLvxOptionsDialog::LbConventionsClickCheck(void*) { UpdateSelectionLabel(Family(3)); }

// The label is renewed explicitly after the ticks have been set in code; the count would otherwise
// stay at its old value. The same pair of steps follows in the other select and clear handlers.
void TLvxOptionsDialog::CmdSelectAllAlertsClick(void*) {
  CheckAll(LbAlerts);
  UpdateSelectionLabel(Family(0));
}
void TLvxOptionsDialog::CmdSelectAllReductionsClick(void*) {
  CheckAll(LbReductions);
  UpdateSelectionLabel(Family(1));
}
void TLvxOptionsDialog::CmdSelectAllOptimizationsClick(void*) {
  CheckAll(LbOptimizations);
  UpdateSelectionLabel(Family(2));
}
void TLvxOptionsDialog::CmdSelectAllConventionsClick(void*) {
  CheckAll(LbConventions);
  UpdateSelectionLabel(Family(3));
}

// Clearing the ticks does not switch the family off: the "Enabled for reporting" box is a separate
// option and keeps its state.
void TLvxOptionsDialog::CmdClearAllAlertsClick(void*) {
  UncheckAll(LbAlerts);
  UpdateSelectionLabel(Family(0));
}
void TLvxOptionsDialog::CmdClearAllReductionsClick(void*) {
  UncheckAll(LbReductions);
  UpdateSelectionLabel(Family(1));
}
void TLvxOptionsDialog::CmdClearAllOptimizationsClick(void*) {
  UncheckAll(LbOptimizations);
  UpdateSelectionLabel(Family(2));
}
void TLvxOptionsDialog::CmdClearAllConventionsClick(void*) {
  UncheckAll(LbConventions);
  UpdateSelectionLabel(Family(3));
}

void TLvxOptionsDialog::CmdSelDefaultsAlertsClick(void*) { SelectDefaults(Family(0)); }
void TLvxOptionsDialog::CmdSelDefaultsReductionsClick(void*) { SelectDefaults(Family(1)); }
void TLvxOptionsDialog::CmdSelDefaultsOptimizationsClick(void*) { SelectDefaults(Family(2)); }
void TLvxOptionsDialog::CmdSelDefaultsConventionsClick(void*) { SelectDefaults(Family(3)); }

void TLvxOptionsDialog::CmdFontAlertsClick(void*) { EditFamilyFont(Family(0)); }
void TLvxOptionsDialog::CmdFontReductionsClick(void*) { EditFamilyFont(Family(1)); }
void TLvxOptionsDialog::CmdFontOptimizationsClick(void*) { EditFamilyFont(Family(2)); }
void TLvxOptionsDialog::CmdFontConventionsClick(void*) { EditFamilyFont(Family(3)); }

void TLvxOptionsDialog::CmdBgColorAlertsClick(void*) { EditFamilyBackColor(Family(0)); }
void TLvxOptionsDialog::CmdBgColorReductionsClick(void*) { EditFamilyBackColor(Family(1)); }
void TLvxOptionsDialog::CmdBgColorOptimizationsClick(void*) { EditFamilyBackColor(Family(2)); }
void TLvxOptionsDialog::CmdBgColorConventionsClick(void*) { EditFamilyBackColor(Family(3)); }

// The answer is ignored because no list in the dialog shows the normal font, so nothing has to be
// redrawn.
void TLvxOptionsDialog::CmdNormalFontClick(void*) { EditFont(FontDialog, FOptions, kNormalGroup); }

void TLvxOptionsDialog::CmdBgColorNormalClick(void*) {
  ColorDialog.Color = FOptions.NormalBackColor;
  if (ExecuteColorDialog(ColorDialog)) FOptions.NormalBackColor = ColorDialog.Color;
}

// The button follows the selection: with no item selected, or one without a prefix, it is
// disabled.
void TLvxOptionsDialog::LbConventionsClick(void*) {
  CmdPrefix.Enabled = IsPrefixItem(LbConventions.ItemIndex());
}

void TLvxOptionsDialog::LbConventionsDblClick(void* Sender) {
  if (IsPrefixItem(LbConventions.ItemIndex())) CmdPrefixClick(Sender);
}

// Tests the item again, since the array below has just four entries. Item 25, for example, gives
// kPrefixes[2], which is PrefixCONV26. The text is edited in a copy, so a cancelled input leaves
// the option as it was.
void TLvxOptionsDialog::CmdPrefixClick(void*) {
  const int item = LbConventions.ItemIndex();
  if (!IsPrefixItem(item)) return;
  std::string TLvxOptions::*field = kPrefixes[item - kFirstPrefixItem];
  std::string text = FOptions.*field;
  if (EditString(text, "Prefix:", "Enter a prefix")) FOptions.*field = text;
}

// Works on the text of the field, not on FOptions, so folders typed by hand just before are
// included. CollectControls takes the result over later.
void TLvxOptionsDialog::CmdSelExcludeDirsClick(void*) {
  std::string text = txtExcludedDirs.Text();
  if (SelectCheckItems(text, "Ordered list of exclude folders", " Select exclude folders",
                       "Mark checkbox to include subfolders", true, false, 0))
    txtExcludedDirs.SetText(text);
}

// Anything but Yes leaves everything alone. The defaults go into the working copy and the
// controls; the handler's options do not change before OK, so Cancel still brings the old settings
// back.
void TLvxOptionsDialog::CmdSetDefaultsClick(void*) {
  if (AskYesNoCancel("Do you want to reset to default settings?") != korvane::IDYES) return;
  TLvxOptionsHandler::SetDefaults(FOptions);
  ReloadControls();
}

void TLvxOptionsDialog::CmdLoadOptionsClick(void*) {
  // Emptied so that the file dialog does not open with the name from an earlier load.
  OpenDialog.FileName.clear();
  if (!ExecuteFileDialog(OpenDialog)) return;
  // Read into a copy: a file that cannot be read, or whose mask stops the
  // read, changes nothing of the working copy, which the controls and
  // their handlers go on from; the error goes to the IDE's display.
  TLvxOptions loaded = FOptions;
  // If this raises, the two lines below are skipped, and neither the working copy nor the controls
  // change.
  TLvxOptionsHandler::ReadOptions(OpenDialog.FileName, loaded);
  FOptions = std::move(loaded);
  // Shows the loaded options. Ticks and texts changed in the dialog but never collected are
  // replaced here by what FOptions now holds.
  ReloadControls();
}

void TLvxOptionsDialog::CmdStoreOptionsClick(void*) {
  if (!ExecuteFileDialog(SaveDialog)) return;
  IHourGlassCursor busy = THourGlassCursor::ShowCursor();
  // Collected first, so that the file gets what the dialog shows and not the state of the last
  // collection. The handler's own options are not saved by this; cancelling the dialog later drops
  // the changes but leaves the written file.
  CollectControls();
  TLvxOptionsHandler::StoreOptions(SaveDialog.FileName, FOptions, true);
}

void TLvxOptionsDialog::CmdHelpClick(void*) {
  try {
    TTabSheet* page = PageControl.ActivePage();
    // Without an active page the context is 0.
    ShowHelpContext(page ? page->HelpContext : 0);
  } catch (const std::exception&) {
    ShowWarning("Cannot open help file LVX.CHM");
  }
}

bool ShowOptionsDialog(TLvxOptionsHandler& Handler) {
  // Declared before the dialog, so it is destroyed after it. The cursor is therefore reset even
  // when building or showing the dialog raises.
  TDefaultCursorAtEnd resetCursor;
  SetScreenCursor(TCursor::crHourGlass);
  TLvxOptionsDialog dialog;
  // Must be set before the dialog is shown: FormShow reads the options through it and would
  // otherwise start from the defaults, with nowhere to save on OK.
  dialog.FOptionsHandler = &Handler;
  // True just after OK. The options have been saved by then, since FormCloseQuery refuses to close
  // when saving fails, so the caller can read the new values from the handler at once.
  return ShowModalForm(dialog) == mrOk;
}

}  // namespace lintrove
