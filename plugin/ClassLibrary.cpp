/*
 * Gives the controls of the plug-in's dialogs their behaviour when code or the user acts on them.
 * Inserting a control links it to its parent, and the walks for the owning form, usability and
 * font climb those links, while searches by name or for a button go down the child lists. The
 * user's actions on these controls first test that the control can be used, then change its state,
 * and run the event handlers last, so a handler sees the new state. Parents hold plain pointers to
 * their child controls, whereas a tree view owns its nodes.
 */
#include "plugin/ClassLibrary.h"

#include <utility>

#include "engine/core/Utf16.h"
#include "plugin/IdeInterfaces.h"

namespace lintrove {

TTimer::TTimer(IApplicationServices* Application) : FApplication(Application) {
  // The application gets this object's address, so it has to outlive the timer; the destructor
  // takes the address back. With a null Application the timer is registered nowhere.
  if (FApplication) FApplication->AddTimer(this);
}
TTimer::~TTimer() {
  if (FApplication) FApplication->RemoveTimer(this);
}

TForm* TControl::OwnerForm() const {
  const TControl* c = this;
  while (c->FParent) c = c->FParent;
  // The topmost control need not be a form; the cast then gives nullptr. A form without a parent
  // answers itself.
  return const_cast<TForm*>(dynamic_cast<const TForm*>(c));
}

bool TControl::CanUse() const {
  for (const TControl* c = this; c; c = c->FParent)
    if (!c->Visible || !c->Enabled) return false;
  return true;
}

const TFont& TControl::ShownFont() const {
  return ParentFont && FParent ? FParent->ShownFont() : Font;
}

TControl* TWinControl::FindChildControl(std::string_view AName) {
  if (korvane::SameTextAscii(Name, AName)) return this;
  for (TControl* c : FControls) {
    // Depth first: a child's whole subtree is searched before its next sibling, so with duplicate
    // names the first in that order wins.
    if (korvane::SameTextAscii(c->Name, AName)) return c;
    if (auto* w = dynamic_cast<TWinControl*>(c))
      if (TControl* found = w->FindChildControl(AName)) return found;
  }
  return nullptr;
}

void TWinControl::InsertControl(TControl& Child) {
  // Only the address is kept, so Child must live as long as this control uses its lists. A control
  // that is not windowed gets no place in the tab list.
  Child.FParent = this;
  FControls.push_back(&Child);
  if (auto* w = dynamic_cast<TWinControl*>(&Child)) FTabList.push_back(w);
}

int TWinControl::TabOrder() const {
  if (!Parent()) return -1;
  const auto& list = Parent()->FTabList;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] == this) return static_cast<int>(i);
  return -1;
}

void TWinControl::SetTabOrder(int Value) {
  const int at = TabOrder();
  if (at < 0) return;
  auto& list = Parent()->FTabList;
  list.erase(list.begin() + at);
  // The size is taken after the removal, so it is the last valid place. Moving A to 2 in A, B, C
  // leaves B, C and inserts at 2: B, C, A. A negative or too large value also means last.
  if (Value < 0 || Value > static_cast<int>(list.size())) Value = static_cast<int>(list.size());
  list.insert(list.begin() + Value, this);
}

bool TButton::Click() {
  if (!CanUse()) return false;
  // The result is set before OnClick runs, so the handler can still put the form back to mrNone
  // and keep it open.
  if (ModalResult != mrNone)
    if (TForm* form = OwnerForm()) form->ModalResult = ModalResult;
  if (OnClick) OnClick(this);
  return true;
}

bool TEdit::Type(std::string_view Value) {
  if (!CanUse() || ReadOnly) return false;
  if (MaxLength > 0) {
    // Cut after MaxLength UTF-16 code units, at a character's end.
    std::size_t i = 0;
    int units = 0;
    while (i < Value.size()) {
      const auto lead = static_cast<unsigned char>(Value[i]);
      // The lead byte tells the length of the UTF-8 sequence; one of four bytes takes a surrogate
      // pair, hence two units. With MaxLength 3, "a", a two-byte letter and a four-byte symbol
      // need 1 + 1 + 2 units, so the symbol is dropped whole and 3 bytes remain.
      const std::size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      const int need = len == 4 ? 2 : 1;
      if (units + need > MaxLength) break;
      units += need;
      i += len;
    }
    Value = Value.substr(0, i);
  }
  SetText(Value);
  return true;
}

void TCheckListBox::SetSelected(int Index, bool Value) {
  if (Index < 0 || Index >= Count()) return;
  if (Value && !MultiSelect)
    for (TItem& item : FItems) item.Selected = false;
  At(Index).Selected = Value;
  // In a multi-select list, deselecting an item leaves the focused index on it.
  if (Value) FItemIndex = Index;
  else if (FItemIndex == Index && !MultiSelect) FItemIndex = -1;
}

void TCheckListBox::SetItemIndex(int Value) {
  if (Value < 0 || Value >= Count()) {
    if (!MultiSelect)
      for (TItem& item : FItems) item.Selected = false;
    FItemIndex = -1;
    return;
  }
  // In a multi-select list this adds the item to the selection and keeps the others.
  SetSelected(Value, true);
}

int TCheckListBox::Add(std::string_view Text) {
  FItems.push_back({std::string(Text), false, false});
  return Count() - 1;
}

void TCheckListBox::Clear() {
  FItems.clear();
  FItemIndex = -1;
}

void TCheckListBox::Delete(int Index) {
  if (Index < 0 || Index >= Count()) return;
  FItems.erase(FItems.begin() + Index);
  // Items after the deleted one move up: with index 3 selected, deleting item 1 makes it 2.
  if (FItemIndex == Index) FItemIndex = -1;
  else if (FItemIndex > Index) --FItemIndex;
}

void TCheckListBox::Exchange(int Index1, int Index2) {
  // Both indexes are checked by At, which throws when one is out of range, before anything is
  // swapped.
  TItem& a = At(Index1);
  TItem& b = At(Index2);
  std::swap(a.Text, b.Text);
  std::swap(a.Checked, b.Checked);
}

int TCheckListBox::IndexOf(std::string_view Text) const {
  for (int i = 0; i < Count(); ++i)
    if (korvane::SameTextAscii(ItemText(i), Text)) return i;
  return -1;
}

bool TCheckListBox::ClickItem(int Index) {
  if (!CanUse() || Index < 0 || Index >= Count()) return false;
  SetItemIndex(Index);
  if (OnClick) OnClick(this);
  return true;
}

bool TCheckListBox::ToggleCheck(int Index) {
  // The click comes first, so OnClick still sees the old check mark and OnClickCheck the new one.
  if (!ClickItem(Index)) return false;
  At(Index).Checked = !At(Index).Checked;
  if (OnClickCheck) OnClickCheck(this);
  return true;
}

bool TCheckListBox::DoubleClickItem(int Index) {
  if (!ClickItem(Index)) return false;
  if (OnDblClick) OnDblClick(this);
  return true;
}

TTreeNode* TTreeView::Add(std::string_view Text) {
  auto node = std::make_unique<TTreeNode>();
  node->Text = Text;
  FRoots.push_back(std::move(node));
  return FRoots.back().get();
}

TTreeNode* TTreeView::AddChild(TTreeNode* Parent, std::string_view Text) {
  if (Parent == nullptr) return Add(Text);
  auto node = std::make_unique<TTreeNode>();
  node->Text = Text;
  node->FParent = Parent;
  Parent->FChildren.push_back(std::move(node));
  return Parent->FChildren.back().get();
}

void TTreeView::Clear() {
  // The selection is dropped before the nodes it points into are destroyed; OnChange does not run.
  FSelected = nullptr;
  FRoots.clear();
}

std::vector<TTreeNode*> TTreeView::Nodes() const {
  std::vector<TTreeNode*> nodes;
  // A std::function, because the lambda has to call itself by name. Roots A (with child A1) and B
  // come out as A, A1, B, that is 0, 1, 2.
  std::function<void(const std::vector<std::unique_ptr<TTreeNode>>&)> walk =
      [&](const std::vector<std::unique_ptr<TTreeNode>>& List) {
        for (const auto& n : List) {
          nodes.push_back(n.get());
          walk(n->FChildren);
        }
      };
  walk(FRoots);
  return nodes;
}

void TTreeView::FullExpand() {
  for (TTreeNode* n : Nodes()) n->Expanded = true;
}

TTreeNode* TTreeView::Node(int AbsoluteIndex) const {
  const std::vector<TTreeNode*> nodes = Nodes();
  return AbsoluteIndex >= 0 && AbsoluteIndex < static_cast<int>(nodes.size())
             ? nodes[static_cast<std::size_t>(AbsoluteIndex)]
             : nullptr;
}

int TTreeView::AbsoluteIndex(const TTreeNode* Node) const {
  const std::vector<TTreeNode*> nodes = Nodes();
  // Compares addresses without reading Node, so a null or foreign node simply gives -1.
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i] == Node) return static_cast<int>(i);
  return -1;
}

void TTreeView::Select(TTreeNode* Node) {
  if (Node == FSelected) return;
  FSelected = Node;
  if (OnChange) OnChange(this);
}

bool TTreeView::ClickNode(TTreeNode* Node) {
  if (!CanUse() || Node == nullptr || AbsoluteIndex(Node) < 0) return false;
  Select(Node);
  if (OnClick) OnClick(this);
  return true;
}

void TForm::FocusControl(TWinControl* Control) {
  if (Control == FActiveControl) return;
  TWinControl* leaving = FActiveControl;
  // The new focus is stored before the handlers run, so both see it through ActiveControl, and a
  // handler focusing the same control again returns at once.
  FActiveControl = Control;
  if (leaving && leaving->OnExit) leaving->OnExit(leaving);
  if (Control && Control->OnEnter) Control->OnEnter(Control);
}

void TForm::KeyDown(std::uint16_t Key, TShortCut Shift) {
  // The handler gets Key by reference and can change it; setting it to 0 stops the default
  // handling below.
  if (KeyPreview && OnKeyDown) OnKeyDown(this, Key, Shift);
  if (Key != VK_RETURN && Key != VK_ESCAPE) return;
  std::function<TButton*(TWinControl&)> find = [&](TWinControl& W) -> TButton* {
    for (TControl* c : W.Controls()) {
      if (auto* b = dynamic_cast<TButton*>(c))
        if (Key == VK_RETURN ? b->Default : b->Cancel) return b;
      if (auto* w = dynamic_cast<TWinControl*>(c))
        if (TButton* b = find(*w)) return b;
    }
    return nullptr;
  };
  // The button is pressed where the focus is; the focus does not move.
  if (TButton* button = find(*this)) button->Click();
}

}  // namespace lintrove
