// The headless IDE's modal loop and common dialogs: a modal form is worked
// by the steps of the dialog script, the common dialogs answer from their
// queues.
#include <cstdio>
#include <filesystem>
#include <utility>

#include "engine/core/Utf16.h"
#include "host/ide/HeadlessIde.h"

namespace lvx::host {

using namespace lintrove;

namespace {

using korvane::SameTextAscii;

[[noreturn]] void Fail(const TDialogStep& Step, const std::string& Why) {
  std::string where = Step.Line > 0 ? "line " + std::to_string(Step.Line) + ": " : "";
  throw EDialogScriptError(where + Why);
}

// The control is on the screen: it and its parents are visible, and each
// page it is on is the one its page control shows.
bool Shown(const TControl& C) {
  for (const TControl* c = &C; c; c = c->Parent()) {
    if (!c->Visible) return false;
    auto* page = dynamic_cast<const TTabSheet*>(c);
    // A page whose parent is no page control leaves pages null and counts as shown if it is
    // visible.
    auto* pages = page ? dynamic_cast<const TPageControl*>(page->Parent()) : nullptr;
    if (pages && pages->ActivePage() != page) return false;
  }
  return true;
}

bool EnabledWithParents(const TControl& C) {
  for (const TControl* c = &C; c; c = c->Parent())
    if (!c->Enabled) return false;
  return true;
}

std::string Hex(TColor Colour) {
  char text[16];
  // Six digits at least, so 255 gives "0x0000FF". The longest result, eight digits, takes 11
  // characters with the ending zero and fits the buffer.
  std::snprintf(text, sizeof text, "0x%06X", static_cast<unsigned>(Colour));
  return text;
}

// An empty queue and a queued cancel both come back as nothing, and the callers treat both as a
// cancelled dialog. The difference is that the queued cancel is used up.
template <typename T>
std::optional<T> TakeAnswer(std::deque<std::optional<T>>& Answers) {
  if (Answers.empty()) return std::nullopt;
  std::optional<T> answer = std::move(Answers.front());
  Answers.pop_front();
  return answer;
}

}  // namespace

// Takes steps from the front of DialogScript until one leaves a ModalResult that CloseQuery
// accepts. A step may open another dialog, which comes back into this method and draws from the
// same script.
TModalResult THeadlessIde::ShowModal(TForm& Form) {
  struct TDepth {
    THeadlessIde& Ide;
    explicit TDepth(THeadlessIde& I) : Ide(I) { ++Ide.FModalDepth; }
    ~TDepth() {
      // The abort flag outlives the dialog in which the step failed, so that the dialogs around it
      // close as well. It is cleared only when the outermost one ends, also when that happens
      // through an exception.
      if (--Ide.FModalDepth == 0) Ide.FScriptAborted = false;
    }
  } depth(*this);

  TRecordedDialog record;
  record.Name = Form.Name;
  // A result left from an earlier showing would end the loop before its first step. This comes
  // before DoShow so that a result set while showing still counts.
  Form.ModalResult = mrNone;
  Form.DoShow();
  while (Form.ModalResult == mrNone) {
    if (DialogScript.empty() || FScriptAborted) {
      // The user is gone: the dialog is listed and closed with its close box.
      for (std::string& line : ListForm(Form)) DialogListing.push_back(std::move(line));
      record.LeftOpen = true;
      // Set before CloseQuery so that its handler can see how the form closes. Its answer is
      // ignored here: no steps are left that could deal with a refusal.
      Form.ModalResult = mrCancel;
      Form.CloseQuery();
      break;
    }
    // Copied and removed before it runs, because a dialog opened by the step takes its own steps
    // from the front of the same queue.
    const TDialogStep step = DialogScript.front();
    DialogScript.pop_front();
    record.LastStep = step;
    // Errors are counted rather than only caught, since ShowMessageBox adds one without throwing
    // when a question has no answer.
    const std::size_t errors = ScriptErrors.size();
    try {
      // A dialog that the step opens takes steps of its own meanwhile.
      struct TTaking {
        const TDialogStep*& Current;
        const TDialogStep* Outer;
        // Puts back the step of the outer dialog, also after a throw, so FCurrentStep never points
        // at a step that has gone out of scope.
        ~TTaking() { Current = Outer; }
      } taking{FCurrentStep, std::exchange(FCurrentStep, &step)};
      RunDialogStep(Form, step);
    } catch (const EDialogScriptError& e) {
      // This handler must stay ahead of the one for std::exception, which is a base of
      // EDialogScriptError and would show a script error as a message box.
      ScriptErrors.push_back(e.what());
    } catch (const std::exception& e) {
      // The class library's display of an error that a handler raised; the
      // form stays open.
      ShowException(e);
    }
    if (ScriptErrors.size() > errors) {
      FScriptAborted = true;
      // The remaining steps counted on the failed one. With the script empty, a form that has no
      // result yet is listed and closed on the next turn.
      DialogScript.clear();
      continue;
    }
    // A refused close puts the result back to mrNone and the loop goes on with the next step.
    // OkRefused stays set even if the form is cancelled later.
    if (Form.ModalResult != mrNone && !Form.CloseQuery()) {
      if (Form.ModalResult == mrOk) record.OkRefused = true;
      Form.ModalResult = mrNone;
    }
  }
  record.Caption = Form.Caption;  // as the dialog showed it
  record.Result = Form.ModalResult;
  // Recorded on closing, so a dialog opened from another one stands before it in Dialogs.
  Dialogs.push_back(std::move(record));
  return Form.ModalResult;
}

void THeadlessIde::RunDialogStep(TForm& Form, const TDialogStep& Step) {
  auto find = [&]() -> TControl& {
    TControl* c = Form.FindChildControl(Step.Control);
    if (c == nullptr) Fail(Step, Form.Name + " has no control " + Step.Control);
    return *c;
  };
  // What the user works must be on the screen and enabled; it takes the
  // focus first (the control that loses it sees its exit).
  auto use = [&]() -> TControl& {
    TControl& c = find();
    if (!Shown(c)) Fail(Step, Step.Control + " is not shown");
    if (!EnabledWithParents(c)) Fail(Step, Step.Control + " is disabled");
    // The focus moves only after both checks, so a refused step sets off no exit handler.
    if (auto* w = dynamic_cast<TWinControl*>(&c)) Form.FocusControl(w);
    return c;
  };
  auto item = [&](const std::vector<std::string>& Texts, const std::string& Item) {
    const int i = FindItem(Texts, Item);
    // FindItem's -1 stops here, so the callers below can use the index without a check.
    if (i < 0) Fail(Step, Step.Control + " has no item " + Item);
    return i;
  };
  auto listTexts = [](const TCheckListBox& L) {
    std::vector<std::string> texts;
    for (int i = 0; i < L.Count(); ++i) texts.push_back(L.ItemText(i));
    return texts;
  };

  switch (Step.Kind) {
    case TDialogStepKind::Set: {
      TControl& c = use();
      if (auto* e = dynamic_cast<TEdit*>(&c)) {
        if (!e->Type(Step.Value)) Fail(Step, Step.Control + " is read-only");
      } else if (auto* x = dynamic_cast<TCheckBox*>(&c)) {
        if (Step.Value != "1" && Step.Value != "0") Fail(Step, "a check box is set to 1 or 0");
        // A click only when the mark differs: "1" on a box already checked does nothing, and its
        // click handler does not run.
        if (x->Checked() != (Step.Value == "1")) x->Click();
      } else if (auto* r = dynamic_cast<TRadioGroup*>(&c)) {
        r->Choose(item(r->Items, Step.Value));
      } else if (auto* cb = dynamic_cast<TComboBox*>(&c)) {
        cb->Choose(item(cb->Items, Step.Value));
      } else if (auto* tv = dynamic_cast<TTreeView*>(&c)) {
        std::vector<std::string> texts;
        for (TTreeNode* n : tv->Nodes()) texts.push_back(n->Text);
        // The index found among the texts is used as a node index, so texts must keep the order of
        // Nodes().
        tv->ClickNode(tv->Node(item(texts, Step.Value)));
      } else if (auto* lb = dynamic_cast<TCheckListBox*>(&c)) {
        lb->ClickItem(item(listTexts(*lb), Step.Value));
      } else {
        Fail(Step, Step.Control + " takes no value");
      }
      break;
    }
    case TDialogStepKind::Check:
    case TDialogStepKind::DoubleClick: {
      auto* lb = dynamic_cast<TCheckListBox*>(&use());
      if (lb == nullptr) Fail(Step, Step.Control + " is no check list");
      const int i = item(listTexts(*lb), Step.Item);
      if (Step.Kind == TDialogStepKind::DoubleClick)
        lb->DoubleClickItem(i);
      else if (lb->Checked(i) != Step.Flag)
        lb->ToggleCheck(i);
      break;
    }
    case TDialogStepKind::Click:
      use().Click();
      break;
    case TDialogStepKind::Key:
      // Any value other than F1 and Enter is sent as Escape.
      Form.KeyDown(SameTextAscii(Step.Value, "F1")      ? VK_F1
                   : SameTextAscii(Step.Value, "Enter") ? VK_RETURN
                                                        : VK_ESCAPE);
      break;
    case TDialogStepKind::Close:
      // Only asks for the close; ShowModal calls CloseQuery after the step, and the form may still
      // refuse.
      Form.ModalResult = mrCancel;
      break;
    case TDialogStepKind::Answer:
      // The step is kept beside its answer so that UntakenAnswers can name the steps whose answers
      // were left over. The other answer kinds do the same.
      FQueuedAnswers.push_back(Step);
      MessageBoxAnswers.push_back(Step.Button);
      break;
    case TDialogStepKind::FontAnswer:
      FQueuedAnswers.push_back(Step);
      // A cancel takes a place in the queue as an empty entry, so the answers after it still meet
      // the right dialogs.
      FontAnswers.push_back(Step.Cancel ? std::nullopt : std::optional<TFont>(Step.Font));
      break;
    case TDialogStepKind::ColorAnswer:
      FQueuedAnswers.push_back(Step);
      ColorAnswers.push_back(Step.Cancel ? std::nullopt : std::optional<TColor>(Step.Color));
      break;
    case TDialogStepKind::FileAnswer:
      FQueuedAnswers.push_back(Step);
      FileAnswers.push_back(Step.Cancel ? std::nullopt : std::optional<std::string>(Step.Value));
      break;
    case TDialogStepKind::FolderAnswer:
      FQueuedAnswers.push_back(Step);
      FolderAnswers.push_back(Step.Cancel ? std::nullopt
                                          : std::optional<std::string>(Step.Value));
      break;
    case TDialogStepKind::Expect: {
      // Reads without use(), so this step does not move the focus or demand that the control is
      // enabled.
      const std::optional<std::string> shown = ControlValueText(Form, Step.Control);
      if (!shown) Fail(Step, Form.Name + " has no control or item " + Step.Control);
      if (*shown != Step.Value)
        Fail(Step, Step.Control + " shows \"" + *shown + "\", not \"" + Step.Value + "\"");
      break;
    }
    case TDialogStepKind::ExpectEnabled: {
      // Compares the control's own flag, without its parents, and does not ask whether the control
      // is shown.
      const TControl& c = find();
      if (c.Enabled != Step.Flag)
        Fail(Step, Step.Control + (c.Enabled ? " is enabled" : " is disabled"));
      break;
    }
    case TDialogStepKind::List:
      for (std::string& line : ListForm(Form)) DialogListing.push_back(std::move(line));
      break;
  }
}

std::vector<TDialogStep> THeadlessIde::UntakenAnswers() const {
  const auto waiting = [&](TDialogStepKind Kind) -> std::size_t {
    switch (Kind) {
      case TDialogStepKind::Answer:
        return MessageBoxAnswers.size();
      case TDialogStepKind::FontAnswer:
        return FontAnswers.size();
      case TDialogStepKind::ColorAnswer:
        return ColorAnswers.size();
      case TDialogStepKind::FileAnswer:
        return FileAnswers.size();
      case TDialogStepKind::FolderAnswer:
        return FolderAnswers.size();
      default:
        return 0;
    }
  };
  // From the last step back: a queue of n answers still holds the last n
  // that steps queued into it.
  std::map<TDialogStepKind, std::size_t> seen;
  std::vector<TDialogStep> untaken;
  // With three answer steps A, B, C and one answer taken, two are waiting: C (0 < 2) and B (1 < 2)
  // are kept, A (2 < 2 fails) is not.
  for (auto s = FQueuedAnswers.rbegin(); s != FQueuedAnswers.rend(); ++s)
    if (seen[s->Kind]++ < waiting(s->Kind)) untaken.push_back(*s);
  // Collected from the back, so turned round to give the order in which the steps ran.
  return {untaken.rbegin(), untaken.rend()};
}

bool THeadlessIde::ExecuteFontDialog(TFontDialog& Dialog) {
  // Noted before the answer is taken, so a cancelled request is listed too. The other pickers keep
  // this order.
  PickerRequests.push_back("font " + Dialog.Font.Name + " " + std::to_string(Dialog.Font.Size));
  std::optional<TFont> answer = TakeAnswer(FontAnswers);
  if (!answer) return false;
  Dialog.Font = *answer;
  return true;
}

bool THeadlessIde::ExecuteColorDialog(TColorDialog& Dialog) {
  PickerRequests.push_back("color " + Hex(Dialog.Color));
  std::optional<TColor> answer = TakeAnswer(ColorAnswers);
  if (!answer) return false;
  Dialog.Color = *answer;
  return true;
}

bool THeadlessIde::ExecuteFileDialog(TOpenDialog& Dialog) {
  const bool save = Dialog.Kind == TOpenDialog::TKind::Save;
  PickerRequests.push_back((save ? "save " : "open ") + Dialog.InitialDir);
  std::optional<std::string> answer = TakeAnswer(FileAnswers);
  if (!answer) return false;
  std::string path = *answer;
  // With DefaultExt "txt", "notes" becomes "notes.txt" and "notes.md" stays. The dot is added
  // here, so DefaultExt is expected without one.
  if (!Dialog.DefaultExt.empty() && !std::filesystem::path(path).has_extension())
    path += "." + Dialog.DefaultExt;
  Dialog.FileName = path;
  return true;
}

bool THeadlessIde::BrowseForFolder(std::string_view, std::string& Folder) {
  // Folder comes in as the starting folder and is overwritten only by a real answer; a cancel
  // leaves it as it was.
  PickerRequests.push_back("folder " + Folder);
  std::optional<std::string> answer = TakeAnswer(FolderAnswers);
  if (!answer) return false;
  Folder = *answer;
  return true;
}

void THeadlessIde::ShellOpen(std::string_view Address) {
  ShellRequests.emplace_back(Address);
}

}  // namespace lvx::host
