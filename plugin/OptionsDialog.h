#pragma once
// The options dialog: every field of the plug-in's options, page by page.
// On the left a tree lists the pages; on the right a page control with
// hidden tabs shows one page at a time:
//
//   0 General        behaviour, running mode, thread priority, shortcuts
//   1 Reports        report filters and the display of findings
//   2 Alerts         the checks of one family each, with a check mark per
//   3 Reductions     check, the family's switch, its font and background
//   4 Optimizations  colour (and on the Conventions page the parameter
//   5 Conventions    prefixes of CONV24 to CONV27)
//
// The dialog edits a copy of the handler's options; only OK hands it back
// (and saves the options file at once). Load Options... and Store
// Options... read and write other files of the same format.
#include <array>
#include <cstdint>
#include <string>

#include "plugin/ClassLibrary.h"
#include "plugin/OptionsHandler.h"

namespace lintrove {

class TLvxOptionsDialog : public TForm {
 public:
  TLvxOptionsDialog();
  ~TLvxOptionsDialog() override;

  // Fills the controls from FOptions, and FOptions from the controls.
  void LoadControls();
  void CollectControls();

  // --- event handlers
  void FormShow(void* Sender);
  void FormCloseQuery(void* Sender, bool& CanClose);
  void FormKeyDown(void* Sender, std::uint16_t& Key, TShortCut Shift);
  void TreeViewChange(void* Sender);
  void TreeViewClick(void* Sender);
  void chkEnabledClick(void* Sender);
  void chkShowBRVReportPrefixClick(void* Sender);
  void txtSubprogramDisplayExit(void* Sender);
  void LbAlertsClickCheck(void* Sender);
  void LbReductionsClickCheck(void* Sender);
  void LbOptimizationsClickCheck(void* Sender);
  void LbConventionsClickCheck(void* Sender);
  void CmdSelectAllAlertsClick(void* Sender);
  void CmdSelectAllReductionsClick(void* Sender);
  void CmdSelectAllOptimizationsClick(void* Sender);
  void CmdSelectAllConventionsClick(void* Sender);
  void CmdClearAllAlertsClick(void* Sender);
  void CmdClearAllReductionsClick(void* Sender);
  void CmdClearAllOptimizationsClick(void* Sender);
  void CmdClearAllConventionsClick(void* Sender);
  void CmdSelDefaultsAlertsClick(void* Sender);
  void CmdSelDefaultsReductionsClick(void* Sender);
  void CmdSelDefaultsOptimizationsClick(void* Sender);
  void CmdSelDefaultsConventionsClick(void* Sender);
  void CmdFontAlertsClick(void* Sender);
  void CmdFontReductionsClick(void* Sender);
  void CmdFontOptimizationsClick(void* Sender);
  void CmdFontConventionsClick(void* Sender);
  void CmdBgColorAlertsClick(void* Sender);
  void CmdBgColorReductionsClick(void* Sender);
  void CmdBgColorOptimizationsClick(void* Sender);
  void CmdBgColorConventionsClick(void* Sender);
  void CmdNormalFontClick(void* Sender);
  void CmdBgColorNormalClick(void* Sender);
  void LbConventionsClick(void* Sender);
  void LbConventionsDblClick(void* Sender);
  void CmdPrefixClick(void* Sender);
  void CmdSelExcludeDirsClick(void* Sender);
  void CmdSetDefaultsClick(void* Sender);
  void CmdLoadOptionsClick(void* Sender);
  void CmdStoreOptionsClick(void* Sender);
  void CmdHelpClick(void* Sender);

  // True while the dialog is shown and loaded, and while the controls are
  // loaded again; the handlers that react to changes made from code do
  // nothing then.
  bool FLoading = false;
  // The working copy the controls edit.
  TLvxOptions FOptions;
  // The handler whose options are edited; not owned.
  TLvxOptionsHandler* FOptionsHandler = nullptr;

  // --- the controls
  TTreeView TreeView{"TreeView"};
  TButton CmdOK{"CmdOK"};
  TButton CmdCancel{"CmdCancel"};
  TButton CmdSetDefaults{"CmdSetDefaults"};
  TButton CmdLoadOptions{"CmdLoadOptions"};
  TButton CmdStoreOptions{"CmdStoreOptions"};
  TButton CmdHelp{"CmdHelp"};
  TPageControl PageControl{"PageControl"};

  TTabSheet tsGeneral{"tsGeneral"};
  TCheckBox chkInformNewVersions{"chkInformNewVersions"};
  TCheckBox chkShowToolbar{"chkShowToolbar"};
  TCheckBox chkRemoveParserMessages{"chkRemoveParserMessages"};
  TRadioGroup RgRunningMode{"RgRunningMode"};
  TLabel lblThreadPriority{"lblThreadPriority"};
  TComboBox cboThreadPriority{"cboThreadPriority"};
  TLabel LblShortCutAnalyzeProject{"LblShortCutAnalyzeProject"};
  TComboBox CbShortCutAnalyzeProject{"CbShortCutAnalyzeProject"};
  TLabel LblShortCutAnalyzeModule{"LblShortCutAnalyzeModule"};
  TComboBox CbShortCutAnalyzeModule{"CbShortCutAnalyzeModule"};
  TLabel LblShortCutQuickAnalysis{"LblShortCutQuickAnalysis"};
  TComboBox CbShortCutQuickAnalysis{"CbShortCutQuickAnalysis"};
  TLabel LblShortCutStop{"LblShortCutStop"};
  TComboBox CbShortCutStop{"CbShortCutStop"};
  TLabel LbShortCutInfo{"LbShortCutInfo"};

  TTabSheet tsReports{"tsReports"};
  TGroupBox gbFilter{"gbFilter"};
  TLabel lblExcludedDirs{"lblExcludedDirs"};
  TEdit txtExcludedDirs{"txtExcludedDirs"};
  TButton CmdSelExcludeDirs{"CmdSelExcludeDirs"};
  TLabel LblIFExpressions{"LblIFExpressions"};
  TEdit txtIFExpressions{"txtIFExpressions"};
  TCheckBox chkExcludeDelphiSource{"chkExcludeDelphiSource"};
  TCheckBox chkSuppressedLines{"chkSuppressedLines"};
  TLabel lblSuppressedLineMarker{"lblSuppressedLineMarker"};
  TEdit txtSuppressedLineMarker{"txtSuppressedLineMarker"};
  TGroupBox gbDisplay{"gbDisplay"};
  TCheckBox chkShowImplLineNumber{"chkShowImplLineNumber"};
  TCheckBox chkShowLvxPrefix{"chkShowLvxPrefix"};
  TCheckBox chkShowBRVReportPrefix{"chkShowBRVReportPrefix"};
  TLabel lblSubprogramDisplay{"lblSubprogramDisplay"};
  TEdit txtSubprogramDisplay{"txtSubprogramDisplay"};
  TButton CmdNormalFont{"CmdNormalFont"};
  TButton CmdBgColorNormal{"CmdBgColorNormal"};

  TTabSheet tsAlerts{"tsAlerts"};
  TLabel LblAlerts{"LblAlerts"};
  TCheckListBox LbAlerts{"LbAlerts"};
  TCheckBox chkAlertsEnabled{"chkAlertsEnabled"};
  TButton CmdSelectAllAlerts{"CmdSelectAllAlerts"};
  TButton CmdSelDefaultsAlerts{"CmdSelDefaultsAlerts"};
  TButton CmdClearAllAlerts{"CmdClearAllAlerts"};
  TButton CmdFontAlerts{"CmdFontAlerts"};
  TButton CmdBgColorAlerts{"CmdBgColorAlerts"};

  TTabSheet tsReductions{"tsReductions"};
  TLabel LblReductions{"LblReductions"};
  TCheckListBox LbReductions{"LbReductions"};
  TCheckBox chkReductionsEnabled{"chkReductionsEnabled"};
  TButton CmdSelectAllReductions{"CmdSelectAllReductions"};
  TButton CmdSelDefaultsReductions{"CmdSelDefaultsReductions"};
  TButton CmdClearAllReductions{"CmdClearAllReductions"};
  TButton CmdFontReductions{"CmdFontReductions"};
  TButton CmdBgColorReductions{"CmdBgColorReductions"};

  TTabSheet tsOptimizations{"tsOptimizations"};
  TLabel lblOptimizations{"lblOptimizations"};
  TCheckListBox LbOptimizations{"LbOptimizations"};
  TCheckBox chkOptimizationsEnabled{"chkOptimizationsEnabled"};
  TButton CmdSelectAllOptimizations{"CmdSelectAllOptimizations"};
  TButton CmdSelDefaultsOptimizations{"CmdSelDefaultsOptimizations"};
  TButton CmdClearAllOptimizations{"CmdClearAllOptimizations"};
  TButton CmdFontOptimizations{"CmdFontOptimizations"};
  TButton CmdBgColorOptimizations{"CmdBgColorOptimizations"};

  TTabSheet tsConventions{"tsConventions"};
  TLabel LblConventions{"LblConventions"};
  TCheckListBox LbConventions{"LbConventions"};
  TCheckBox chkConventionsEnabled{"chkConventionsEnabled"};
  TButton CmdPrefix{"CmdPrefix"};
  TButton CmdSelectAllConventions{"CmdSelectAllConventions"};
  TButton CmdSelDefaultsConventions{"CmdSelDefaultsConventions"};
  TButton CmdClearAllConventions{"CmdClearAllConventions"};
  TButton CmdFontConventions{"CmdFontConventions"};
  TButton CmdBgColorConventions{"CmdBgColorConventions"};

  TFontDialog FontDialog;
  TColorDialog ColorDialog;
  TOpenDialog OpenDialog;
  TSaveDialog SaveDialog;

  // The controls of one family page.
  struct TFamilyPage;

 private:
  void BuildShortcutLists();
  void BuildTree();
  void LoadCheckList(TFamilyPage& Page);
  void UpdateSelectionLabel(const TFamilyPage& Page);
  void RefreshCheckListTexts();
  void SelectDefaults(TFamilyPage& Page);
  void EditFamilyFont(TFamilyPage& Page);
  void EditFamilyBackColor(TFamilyPage& Page);
  // Runs LoadControls with FLoading set.
  void ReloadControls();
  TFamilyPage& Family(int Index) { return *FFamilies[static_cast<std::size_t>(Index)]; }

  // Alerts, Reductions, Optimizations, Conventions: the page order.
  std::array<std::unique_ptr<TFamilyPage>, 4> FFamilies;
};

// Shows the options dialog for the handler's options. On OK the edited
// options become the handler's and are saved to its file, and the answer is
// true; otherwise nothing changes and the answer is false. When the file
// cannot be written the dialog says so and stays open with its values.
bool ShowOptionsDialog(TLvxOptionsHandler& Handler);

// The dialog opens on the page shown at the last OK while the plug-in is
// loaded, General at first; this puts it back to General (the plug-in's
// load).
void ResetLastOptionsPage();

}  // namespace lintrove
