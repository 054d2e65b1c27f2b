#include "engine/analysis/ControlWarnings.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <initializer_list>
#include <unordered_map>

#include "engine/analysis/AnalysisGlobals.h"
#include "engine/analysis/CheckTable.h"
#include "engine/analysis/PredefinedIdentifiers.h"
#include "engine/analysis/ProjectAnalyzer.h"
#include "engine/analysis/ReportPass.h"
#include "engine/core/AutoList.h"
#include "engine/core/Utf16.h"
#include "engine/source/LocationTexts.h"
#include "engine/symbols/DfmObject.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/IdList.h"
#include "engine/symbols/PascalType.h"
#include "shared/ReportGlobals.h"

namespace korvane {

namespace {

using PI = TPredefinedIdentifier;

const TCheckInfo& Check(std::int32_t Number) {
  return *FindCheck(TBrvReport::prControlWarnings, Number);
}

// The type is one of the named classes or descends from one (by name key).
bool IsOneOf(const TPascalType* Type, std::initializer_list<PI> Classes) {
  for (PI Id : Classes)
    if (Type->IsClassOrDescendantByName(PredefinedIdentifierKey(Id))) return true;
  return false;
}

// One call of the step: its lists, the checks and the lines whose markers
// speak for the form objects.
class TControlWarnings {
 public:
  explicit TControlWarnings(TReportPass& Pass)
      : FPass(Pass),
        FOptions(Pass.Options()),
        FObjects(*AnalysisGlobals->AllIds().DfmObjectsList),
        FFound(TAutoList::Create()),
        FFound2(TAutoList::Create()),
        FForms(TAutoList::Create()),
        FOnClickObjects(TAutoList::Create()),
        FAccelObjs(TAutoList::Create()),
        FLabelsAndTexts(TAutoList::Create()) {}

  void Run() {
    CollectForms();
    CollectCandidates();
    CheckObjects();
  }

 private:
  bool Selected(const TCheckInfo& C) const { return FPass.Selected(C); }
  bool MayAsk(const TCheckInfo& C, const TDfmObject* Obj) {
    return Selected(C) && !Suppressed(Obj, C);
  }

  // Pre-pass A: the forms (objects without an owner form).
  void CollectForms() {
    for (std::int32_t i = 0; i < FObjects.NumItems(); ++i)
      if (const TDfmObject* Obj = AsDfmObject(FObjects.GetItem(i)); Obj && !Obj->OwnerForm())
        FForms->Add(Element(Obj));
  }

  // Pre-pass B: what COWA6, COWA3 and COWA4 compare an object with.
  void CollectCandidates() {
    for (std::int32_t i = 0; i < FObjects.NumItems(); ++i) {
      const TDfmObject* Obj = AsDfmObject(FObjects.GetItem(i));
      if (!Obj) continue;
      const TPascalType* Type = Obj->DfmType();
      if (MayAsk(Check(6), Obj) && Type &&
          IsOneOf(Type, {PI::pi_tbutton, PI::pi_tbuttoncontrol, PI::pi_tspeedbutton,
                         PI::pi_tmenuitem}) &&
          !IsOneOf(Type, {PI::pi_tcustomcheckbox, PI::pi_tradiobutton}))
        FOnClickObjects->Add(Element(Obj));
      if (MayAsk(Check(3), Obj) && Obj->ShowAccelChar() && Type &&
          IsOneOf(Type, {PI::pi_tbutton, PI::pi_tbuttoncontrol, PI::pi_tspeedbutton,
                         PI::pi_tlabel, PI::pi_tstatictext, PI::pi_tcustomstatictext,
                         PI::pi_tmenuitem}) &&
          CaptionHasAccelerator(Obj->Caption()))
        FAccelObjs->Add(Element(Obj));
      if (MayAsk(Check(4), Obj) && Type &&
          IsOneOf(Type, {PI::pi_tlabel, PI::pi_tstatictext, PI::pi_tcustomstatictext}) &&
          Obj->HasFocusControl())
        FLabelsAndTexts->Add(Element(Obj));
    }
  }

  // The main pass, every check on every object in list order.
  void CheckObjects() {
    const std::int32_t Count = FObjects.NumItems();
    for (std::int32_t i = 0; i < Count; ++i) {
      if (FPass.Analyzer().GetCancelled()) break;
      const TDfmObject* Obj = AsDfmObject(FObjects.GetItem(i));
      if (!Obj || !InReportedFile(Obj)) continue;

      if (MayAsk(Check(1), Obj)) {
        FFound->Clear();
        FFound2->Clear();
        if (Obj->COWA1_Overlapping(FFound, FFound2)) ReportEach(Obj, Check(1), *FFound2);
      }
      if (MayAsk(Check(2), Obj) && Obj->COWA2_LabelWithoutColon())
        Report(Obj, Check(2), Check(2).Title);
      if (MayAsk(Check(3), Obj)) {
        const TDfmObject* XObj = nullptr;
        if (Obj->COWA3_ConflictingAccelerator(FAccelObjs, XObj) && XObj)
          Report(Obj, Check(3), NamedTitle(Check(3), XObj));
      }
      if (MayAsk(Check(4), Obj) && Obj->COWA4_FocusControlMissing(FForms, FLabelsAndTexts))
        Report(Obj, Check(4), Check(4).Title);
      if (MayAsk(Check(5), Obj)) {
        FFound->Clear();
        FFound2->Clear();
        if (Obj->COWA5_ConflictingShortcut(FObjects, FFound, FFound2))
          ReportEach(Obj, Check(5), *FFound2);
      }
      if (MayAsk(Check(6), Obj) && Obj->COWA6_MissingOnClick(FForms, FOnClickObjects))
        Report(Obj, Check(6), NamedTitle(Check(6), Obj));
      if (MayAsk(Check(7), Obj) && Obj->COWA7_NoMenuHelp())
        Report(Obj, Check(7), NamedTitle(Check(7), Obj));
      if (MayAsk(Check(8), Obj) && Obj->COWA8_HintDeactivated())
        Report(Obj, Check(8), NamedTitle(Check(8), Obj));
    }
  }

  // Every "&&" is a plain ampersand; what is left still holds an "&".
  static bool CaptionHasAccelerator(std::string_view Caption) {
    bool Any = false;
    for (std::size_t i = 0; i < Caption.size(); ++i) {
      if (Caption[i] != '&') continue;
      if (i + 1 < Caption.size() && Caption[i + 1] == '&') {
        ++i;
        continue;
      }
      Any = true;
    }
    return Any;
  }

  static std::string NamedTitle(const TCheckInfo& C, const TDfmObject* Named) {
    std::string Title(C.Title);
    Title += Named->Name();
    return Title;
  }

  static TAbsElement* Element(const TDfmObject* Obj) {
    return const_cast<TAbsElement*>(static_cast<const TAbsElement*>(Obj));
  }

  // One finding for each object of Others, titled with its name.
  void ReportEach(const TDfmObject* Obj, const TCheckInfo& C, const TAutoList& Others) {
    for (std::int32_t i = 0; i < Others.GetCount(); ++i)
      if (const TDfmObject* Other = AsDfmObject(Others.Get(i)))
        Report(Obj, C, NamedTitle(C, Other));
  }

  // At the line that speaks for the object, where a double click in the
  // message view leads; line 0 of its unit when there is none.
  void Report(const TDfmObject* Obj, const TCheckInfo& C, std::string_view Title) {
    FPass.Analyzer().ReportElementIssue(Obj, C.Id, Title, lvx::ResultLineKind(C.Family),
                                        C.HelpNumber, MarkerLoc(Obj));
  }

  // In a module run: the file that holds the first line of the object's
  // module is the reported one.
  bool InReportedFile(const TDfmObject* Obj) const {
    const std::string& Only = FPass.Analyzer().GetOnlyReportedPath();
    return Only.empty() || SameTextAscii(LocToFilePath(TLoc{Obj->ModuleIndex(), 0}), Only);
  }

  // With suppressed lines honoured: the object's module is not reported, or
  // the line that speaks for it suppresses the check (or everything).
  bool Suppressed(const TDfmObject* Obj, const TCheckInfo& C) {
    if (!lvx::OptionFlag(FOptions.SuppressedLines)) return false;
    if (!ModuleIndexIsReported(Obj->ModuleIndex())) return true;
    const TLoc Loc = MarkerLoc(Obj);
    return Loc.Module >= 0 && LocIsSuppressedForReport(Loc, C.Family, C.Number);
  }

  // The line whose marker speaks for Obj, found once per object: the
  // declaration of the field of its name in its form's class (or in an
  // ancestor class the same unit declares), and for a form the declaration
  // of its class when its unit declares it; undefined when there is none.
  TLoc MarkerLoc(const TDfmObject* Obj) {
    const auto [It, New] = FMarkerLocs.try_emplace(Obj, UndefinedLoc);
    if (New) It->second = FindMarkerLoc(Obj);
    return It->second;
  }

  static TLoc FindMarkerLoc(const TDfmObject* Obj) {
    const TModIndex Module = Obj->ModuleIndex();
    if (Obj->IsForm()) {
      const TPascalType* Type = Obj->DfmType();
      return Type && Type->ModuleIndex() == Module ? Type->DeclarationBeginsLoc() : UndefinedLoc;
    }
    TChainGuard Guard;
    for (const TAbsTypedElement* T = Obj->OwnerForm()->DfmType();
         T && T->IsExactlyType() && T->ModuleIndex() == Module; T = T->Owner()) {
      if (Guard.Revisits(T)) break;
      for (const TAbsBaseElement* M : static_cast<const TPascalType*>(T)->Members())
        if (M && M->IsExactlyField() && M->NameKey() == Obj->NameKey())
          return M->DeclarationBeginsLoc();
    }
    return UndefinedLoc;
  }

  TReportPass& FPass;
  const lvx::TLvxAnalyzerOptions& FOptions;
  const TIdList& FObjects;
  IAutoList FFound, FFound2, FForms, FOnClickObjects, FAccelObjs, FLabelsAndTexts;
  std::unordered_map<const TDfmObject*, TLoc> FMarkerLocs;
};

}  // namespace

void ReportControlWarnings(TReportPass& Pass) {
  if (!lvx::OptionFlag(Pass.Options().AlertsEnabled)) return;
  if (AnalysisGlobals == nullptr || !AnalysisGlobals->AllIds().DfmObjectsList) return;
  TControlWarnings(Pass).Run();
}

}  // namespace korvane
