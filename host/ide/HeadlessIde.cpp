/*
 * Plays the IDE for add-ins in memory: the constructor builds a menu, toolbars and images, and
 * Supports hands out this one object as the service interfaces. What an add-in asks for is either
 * done on those structures or noted in lists such as MessageBoxes and HelpRequests, where a caller
 * can look it up. Time passes only in ProcessMessages, which RunMessageLoop calls repeatedly and
 * which ticks the timers that are due. ShowMessageBox shares FCurrentStep, MessageBoxAnswers and
 * ScriptErrors with the modal loop, so an unanswered question can stop a dialog script.
 */
#include "host/ide/HeadlessIde.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "engine/core/Utf16.h"

namespace lvx::host {

using namespace lintrove;

namespace {

// Level gives the depth: an entry belongs to the nearest one above it with a lower level. The
// order of the table therefore matters, and a level may be at most one deeper than that of the
// entry before.
struct TMenuEntry {
  int Level;
  const char* Name;
  const char* Caption;
};

// The part of the IDE's main menu that add-ins meet: the menu bar and the
// Tools menu, whose last command is "Configure Tools...". One separator has
// no name, as the IDE leaves some without one.
constexpr TMenuEntry kMainMenu[] = {
    {0, "FileMenu", "&File"},
    {1, "FileNewItem", "&New"},
    {1, "FileOpenItem", "&Open..."},
    {1, "FileCloseItem", "&Close"},
    {0, "EditMenu", "&Edit"},
    {0, "SearchMenu", "&Search"},
    {0, "ViewsMenu", "&View"},
    {0, "ProjectMenu", "&Project"},
    {1, "ProjectCompileItem", "&Compile"},
    {0, "RunMenu", "&Run"},
    {0, "ComponentMenu", "&Component"},
    {0, "ToolsMenu", "&Tools"},
    {1, "ToolsOptionsItem", "&Options..."},
    {1, "ToolsGetItItem", "&GetIt Package Manager..."},
    {1, "", "-"},
    {1, "ToolsToolsItem", "&Configure Tools..."},
    {0, "WindowsMenu", "&Window"},
    {0, "HelpMenu", "&Help"},
    {1, "HelpAboutItem", "&About..."},
};

constexpr const char* kToolbars[] = {"StandardToolBar", "DebugToolBar", "DesktopToolBar"};

// The IDE's own images come before the ones add-ins add.
constexpr int kIdeImages = 20;

TBitmapRef IdeImage(int Index) {
  auto b = std::make_shared<TBitmap>();
  b->Name = "IDE" + std::to_string(Index);
  b->Width = b->Height = 16;
  // One value for each of the 16 x 16 pixels; the count must follow Width and Height.
  b->Pixels.assign(256, 0x808080);
  return b;
}

// Writes the items below Item, not Item itself, each followed at once by its own children. Each
// level indents by two spaces, so the children of a top menu start after two.
void AppendMenuLines(const TMenuItem& Item, int Level, std::vector<std::string>& Lines) {
  for (int i = 0; i < Item.Count(); ++i) {
    const TMenuItem& child = *Item.Item(i);
    Lines.push_back(std::string(static_cast<std::size_t>(Level) * 2, ' ') + child.Name + ": " +
                    child.ShownCaption());
    AppendMenuLines(child, Level + 1, Lines);
  }
}

}  // namespace

// Looks at a child, then at everything below it, then at the next child, so the first match in
// menu order wins. Root itself is never returned, which AddActionMenu relies on when it asks the
// target for its parent.
TMenuItem* FindMenuItem(TMenuItem* Root, std::string_view Name) {
  if (Root == nullptr) return nullptr;
  for (int i = 0; i < Root->Count(); ++i) {
    TMenuItem* child = Root->Item(i);
    if (korvane::SameTextAscii(child->Name, Name)) return child;
    if (TMenuItem* found = FindMenuItem(child, Name)) return found;
  }
  return nullptr;
}

// Nothing is painted: the text is noted with the rectangle it would cover, X and Y being its left
// top corner.
void THeadlessCanvas::TextOut(int X, int Y, std::string_view Text) {
  Drawn.push_back({std::string(Text), {X, Y, X + TextWidth(Text), Y + TextHeight(Text)}, Font,
                   Brush.Color});
}

int THeadlessCanvas::TextWidth(std::string_view Text) {
  // Seven tenths of the height per character.
  return static_cast<int>(korvane::Utf16Length(Text)) * TextHeight(Text) * 7 / 10;
}

// Points turned into pixels at 96 to the inch, plus 2: size 9 gives 9 * 96 / 72 + 2 = 14. Dividing
// 96 by 72 first would give 1 in whole numbers.
int THeadlessCanvas::TextHeight(std::string_view) { return Font.Size * 96 / 72 + 2; }

THeadlessIde::THeadlessIde() : FMainMenu(std::make_shared<TMenuItem>()) {
  std::vector<TMenuItem*> parents{FMainMenu.get()};
  for (const auto& e : kMainMenu) {
    auto item = std::make_shared<TMenuItem>();
    item->Name = e.Name;
    item->Caption = e.Caption;
    // Cuts the path back to the parent of this entry. FileNewItem (level 1) keeps the root and
    // FileMenu and goes into FileMenu; EditMenu (level 0) keeps the root alone. The pointers are
    // plain ones, so they rely on the menu keeping its items alive.
    parents.resize(static_cast<std::size_t>(e.Level) + 1);
    parents.back()->Add(item);
    parents.push_back(item.get());
  }
  for (const char* name : kToolbars) {
    auto bar = std::make_unique<TToolBar>();
    bar->Name = name;
    bar->Caption = name;
    bar->Visible = true;
    FToolbars.push_back(std::move(bar));
  }
  for (int i = 0; i < kIdeImages; ++i) FImageList.AddMasked(IdeImage(i), clWhite);
}

THeadlessIde::~THeadlessIde() = default;

THeadlessProject& THeadlessIde::OpenProject(std::string_view FileName, std::string_view Platform,
                                            std::string_view Configuration) {
  // Destroys the project opened before, so a reference returned by an earlier call must not be
  // used any more.
  FProject = std::make_unique<THeadlessProject>();
  FProject->FileName = FileName;
  FProject->Platform = Platform;
  FProject->Configuration = Configuration;
  // A module that is already there is kept, and with it an open editor.
  if (!FModule) FModule = std::make_unique<THeadlessModule>();
  return *FProject;
}

void THeadlessIde::CloseProject() {
  FProject.reset();
  // The editor belongs to the module and goes with it.
  FModule.reset();
}

void THeadlessIde::OpenEditor(std::string_view FileName) {
  // An editor can be opened without a project, so the module may have to be made here.
  if (!FModule) FModule = std::make_unique<THeadlessModule>();
  FModule->Editor = std::make_unique<THeadlessEditor>();
  FModule->Editor->FileName = FileName;
}

void THeadlessIde::CloseEditor() {
  if (FModule) FModule->Editor.reset();
}

THeadlessMessageGroup* THeadlessIde::FindGroup(std::string_view Name) {
  for (auto& g : FGroups)
    if (korvane::SameTextAscii(g->Name, Name)) return g.get();
  return nullptr;
}

TToolBar* THeadlessIde::FindToolbar(std::string_view Name) {
  for (auto& t : FToolbars)
    if (korvane::SameTextAscii(t->Name, Name)) return t.get();
  return nullptr;
}

std::vector<std::string> THeadlessIde::MenuLines() const {
  std::vector<std::string> lines;
  AppendMenuLines(*FMainMenu, 0, lines);
  return lines;
}

bool THeadlessIde::RunMessageLoop(const std::function<bool()>& Done,
                                  std::chrono::milliseconds Limit) {
  const auto end = std::chrono::steady_clock::now() + Limit;
  while (!Done()) {
    // Done is asked once more at the limit, since it may have come true since the last look; it
    // must bear being called twice in a row. With a limit of zero no messages are processed at
    // all.
    if (std::chrono::steady_clock::now() >= end) return Done();
    ProcessMessages();
    // A short rest so that waiting does not keep a processor busy; timers are looked at about
    // every 5 ms at best.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

bool THeadlessIde::Offers(const TGuid& IID) const {
  // An interface listed in FWithheld is refused although this object implements it, which lets the
  // object play an IDE without that service.
  return std::find(FWithheld.begin(), FWithheld.end(), IID) == FWithheld.end();
}

void* THeadlessIde::Supports(const TGuid& IID) {
  if (!Offers(IID)) return nullptr;
  // The cast picks the part of this object that holds the interface before the type is lost in
  // void*. The caller must cast the pointer back to exactly the interface it asked for.
  if (IID == IOTAModuleServices::IID) return static_cast<IOTAModuleServices*>(this);
  if (IID == IOTAModuleServices70::IID) return static_cast<IOTAModuleServices70*>(this);
  if (IID == INTAServices::IID) return static_cast<INTAServices*>(this);
  if (IID == IOTAServices::IID) return static_cast<IOTAServices*>(this);
  if (IID == IOTAAboutBoxServices::IID) return static_cast<IOTAAboutBoxServices*>(this);
  if (IID == IOTASplashScreenServices::IID) return static_cast<IOTASplashScreenServices*>(this);
  if (IID == IOTAMessageServices::IID) return static_cast<IOTAMessageServices*>(this);
  if (IID == IApplicationServices::IID) return static_cast<IApplicationServices*>(this);
  if (IID == IDialogServices::IID) return static_cast<IDialogServices*>(this);
  return nullptr;
}

void THeadlessIde::AddActionMenu(std::string_view TargetName, TActionRef Action,
                                 TMenuItemRef MenuItem, bool InsertAfter, bool InsertAsChild) {
  // Each count makes one call fail: with 2, the next two calls throw and the third goes through.
  // This happens before the menu or the item is touched.
  if (FailMenuInsertions > 0) {
    --FailMenuInsertions;
    throw std::runtime_error("The menu item " + MenuItem->Name + " cannot be inserted");
  }
  TMenuItem* target = FindMenuItem(FMainMenu.get(), TargetName);
  if (target == nullptr)
    throw std::runtime_error("There is no menu item " + std::string(TargetName));
  // Without an action the item keeps the one it may already have.
  if (Action) MenuItem->Action = std::move(Action);
  if (InsertAsChild) {
    // For a child, InsertAfter chooses between the end and the front of the target's own items.
    target->Insert(InsertAfter ? target->Count() : 0, std::move(MenuItem));
    return;
  }
  TMenuItem* parent = target->Parent();
  int index = parent->IndexOf(target);
  // With the target at index 3, after means 4, and before means 3, which moves the target itself
  // to 4.
  parent->Insert(InsertAfter ? index + 1 : index, std::move(MenuItem));
}

TToolBar* THeadlessIde::NewToolbar(std::string_view Name, std::string_view Caption,
                                   std::string_view ReferenceToolbar, bool InsertBefore) {
  auto bar = std::make_unique<TToolBar>();
  bar->Name = Name;
  bar->Caption = Caption;
  // Taken before the move below, which leaves bar empty.
  TToolBar* made = bar.get();
  auto at = std::find_if(FToolbars.begin(), FToolbars.end(), [&](const auto& t) {
    return korvane::SameTextAscii(t->Name, ReferenceToolbar);
  });
  // An unknown reference toolbar is no error: the new one goes to the end. The test also keeps at
  // + 1 from stepping past the end.
  if (at == FToolbars.end())
    FToolbars.push_back(std::move(bar));
  else
    FToolbars.insert(InsertBefore ? at : at + 1, std::move(bar));
  return made;
}

TToolButton* THeadlessIde::AddToolButton(std::string_view ToolbarName,
                                         std::string_view ButtonName, TActionRef Action,
                                         bool IsDivider, std::string_view ReferenceButton) {
  TToolBar* bar = FindToolbar(ToolbarName);
  if (bar == nullptr) throw std::runtime_error("There is no toolbar " + std::string(ToolbarName));
  auto button = std::make_shared<TToolButton>();
  button->Name = ButtonName;
  button->Action = std::move(Action);
  button->IsDivider = IsDivider;
  auto at = std::find_if(bar->Buttons.begin(), bar->Buttons.end(), [&](const auto& b) {
    // An empty reference must match nothing; otherwise it would find a button without a name. The
    // new button then goes to the end.
    return !ReferenceButton.empty() && korvane::SameTextAscii(b->Name, ReferenceButton);
  });
  if (at == bar->Buttons.end())
    bar->Buttons.push_back(button);
  else
    bar->Buttons.insert(at + 1, button);
  return button.get();
}

int THeadlessIde::AddImages(const TImageList* Images) {
  if (Images == nullptr) return -1;
  // The count before adding is the index of the first new image, and the others follow it. With
  // only the IDE's own 20 images present, the result is 20.
  int first = FImageList.Count();
  for (const auto& image : Images->Images()) FImageList.AddMasked(image.Bitmap, image.MaskColor);
  return first;
}

int THeadlessIde::AddPluginInfo(std::string_view Title, std::string_view Description,
                                TBitmapRef Image, bool, std::string_view, std::string_view SKUName) {
  AboutEntries.push_back(
      {std::string(Title), std::string(Description), std::move(Image), std::string(SKUName)});
  // The number starts at 1: the first entry added to an empty list gets 1 and stands at index 0.
  return static_cast<int>(AboutEntries.size());
}

void THeadlessIde::AddPluginBitmap(std::string_view Caption, TBitmapRef Bitmap, bool,
                                   std::string_view, std::string_view) {
  SplashLines.push_back({std::string(Caption), std::move(Bitmap)});
}

IOTAMessageGroup* THeadlessIde::AddMessageGroup(std::string_view GroupName) {
  // A known name gives back the existing group with its messages. The pointer stays good while
  // FGroups grows, because each group is held on its own by a unique_ptr.
  if (THeadlessMessageGroup* g = FindGroup(GroupName)) return g;
  FGroups.push_back(std::make_unique<THeadlessMessageGroup>(std::string(GroupName)));
  return FGroups.back().get();
}

void THeadlessIde::ClearMessageGroup(IOTAMessageGroup* Group) {
  // A null group stays null through the cast and is ignored. Any other must be a
  // THeadlessMessageGroup, as the cast does not check it.
  if (auto* g = static_cast<THeadlessMessageGroup*>(Group)) g->Messages.clear();
}

void THeadlessIde::ShowMessageView(IOTAMessageGroup* Group) {
  ShownGroup = static_cast<THeadlessMessageGroup*>(Group);
}

void THeadlessIde::AddCustomMessage(IOTACustomMessageRef Message, IOTAMessageGroup* Group) {
  auto* g = static_cast<THeadlessMessageGroup*>(Group);
  if (g == nullptr || !Message) return;
  // Stored before the callback runs, so the callback finds the message already in the group.
  g->Messages.push_back(Message);
  if (OnMessageAdded) OnMessageAdded(*g, *Message);
}

void THeadlessIde::ProcessMessages() {
  ++ProcessMessagesCalls;
  // Runs before the timers are looked at, so timers it adds or removes are taken into account in
  // this same call.
  if (OnProcessMessages) OnProcessMessages();
  const auto now = std::chrono::steady_clock::now();
  // A handler may add or free timers: tick a copy, skipping freed ones.
  std::vector<TTimer*> due;
  for (auto& [timer, last] : FTimers) {
    // A timer with interval 100 that is looked at after 250 ms ticks once, not twice: last becomes
    // now, and missed ticks are not made up.
    if (timer->Enabled() && now - last >= std::chrono::milliseconds(timer->Interval())) {
      due.push_back(timer);
      last = now;
    }
  }
  for (TTimer* timer : due) {
    // Compares the pointer without following it, as an earlier handler in this round may have
    // freed the timer.
    if (!FTimers.count(timer)) continue;
    // Caught for each timer, so one failing handler does not keep the others from ticking.
    try {
      timer->Tick();
    } catch (const std::exception& e) {
      // The IDE's message loop shows what a handler raised and goes on.
      ++TimerErrors;
      ShowException(e);
    }
  }
}

void THeadlessIde::ShowException(const std::exception& E) {
  // Goes straight into the list instead of through ShowMessageBox, so an error does not use up an
  // answer queued for a question.
  MessageBoxes.push_back(
      {E.what(), "Error", korvane::MB_OK | korvane::MB_ICONERROR, korvane::IDOK});
}

bool THeadlessIde::AnyTimerEnabled() const {
  for (const auto& [timer, last] : FTimers)
    if (timer->Enabled()) return true;
  return false;
}

// The first tick comes a full interval after this call. Adding the same timer again starts its
// wait anew.
void THeadlessIde::AddTimer(TTimer* Timer) { FTimers[Timer] = std::chrono::steady_clock::now(); }

// The map does not own the timers, and ProcessMessages follows its keys, so a timer must be
// removed before it is freed.
void THeadlessIde::RemoveTimer(TTimer* Timer) { FTimers.erase(Timer); }

void THeadlessIde::HtmlHelp(HWND, std::string_view HelpFile, THelpCommand Command, int Data) {
  HelpRequests.push_back({std::string(HelpFile), Command, Data});
}

// A queued answer comes first. Without one, a question during a dialog step is refused and
// reported, and anything else gets the default answer.
int THeadlessIde::ShowMessageBox(const korvane::TMessageBoxRequest& Request) {
  int answer = korvane::DefaultMessageBoxAnswer(Request.Type);
  const std::uint32_t buttons = Request.Type & korvane::MB_BUTTONS_MASK;
  if (!MessageBoxAnswers.empty()) {
    answer = MessageBoxAnswers.front();
    MessageBoxAnswers.pop_front();
  } else if (FCurrentStep != nullptr && buttons != korvane::MB_OK) {
    // A question the script does not answer: no one said yes to it.
    const bool cancel = buttons == korvane::MB_OKCANCEL || buttons == korvane::MB_YESNOCANCEL;
    answer = cancel ? korvane::IDCANCEL : korvane::IDNO;
    // No throw here, so the handler that asked goes on with the refusal. ShowModal sees the longer
    // list after the step and gives up the script.
    ScriptErrors.push_back(StepPlace(*FCurrentStep) + ": the message box \"" + Request.Text +
                           "\" asks a question that no answer step answers; it was answered " +
                           (cancel ? "Cancel" : "No"));
  }
  // Noted in every case, with the answer that was given.
  MessageBoxes.push_back({Request.Text, Request.Caption, Request.Type, answer});
  return answer;
}

}  // namespace lvx::host
