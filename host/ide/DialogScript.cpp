/*
 * Turns the text of a dialog script into steps, and dialogs into text. ParseDialogScript goes line
 * by line: helpers cut words off the front of the line, the functions in step build the
 * TDialogStep, and the line's number and text are then put on it so that StepPlace can say where
 * it stands. ListForm prints a form's controls as an indented tree, while ControlValueText gives
 * the value of one control, using FindItem to pick an item by index or by text. Nothing here keeps
 * state between calls.
 */
#include "host/ide/DialogScript.h"

#include <charconv>

#include "engine/core/Utf16.h"
#include "engine/core/platform/MessageBox.h"

namespace lvx::host {

using namespace lintrove;

namespace {

using korvane::SameTextAscii;

// Counts a carriage return as a blank, so a script with CRLF line ends reads like one with LF. The
// result is a view into the caller's text and is valid only as long as that text.
std::string_view TrimBlanks(std::string_view S) {
  while (!S.empty() && (S.front() == ' ' || S.front() == '\t' || S.front() == '\r'))
    S.remove_prefix(1);
  while (!S.empty() && (S.back() == ' ' || S.back() == '\t' || S.back() == '\r'))
    S.remove_suffix(1);
  return S;
}

// Cuts the first word (up to a blank) off S.
std::string_view TakeWord(std::string_view& S) {
  S = TrimBlanks(S);
  std::size_t end = 0;
  while (end < S.size() && S[end] != ' ' && S[end] != '\t') ++end;
  std::string_view word = S.substr(0, end);
  S.remove_prefix(end);
  // Taking a word off "Edit1  a b" (two blanks) leaves " a b": only the separator goes, so a value
  // can begin with a blank.
  if (!S.empty()) S.remove_prefix(1);  // one blank; the rest stands as it is
  return word;
}

// A control's name, with an [ITEM] that may hold blanks.
std::string_view TakeName(std::string_view& S) {
  S = TrimBlanks(S);
  const std::size_t open = S.find('[');
  const std::size_t blank = S.find(' ');
  // The bracket belongs to the name only when it comes before the first blank. "Tree[My node]
  // text" gives the name "Tree[My node]" and leaves "text", while in "Edit1 [x]" the name is
  // "Edit1" and the bracket is part of what follows. Without a closing bracket the name ends at
  // the first blank like any other word.
  if (open != std::string_view::npos && (blank == std::string_view::npos || open < blank)) {
    const std::size_t close = S.find(']', open);
    if (close != std::string_view::npos) {
      std::string_view name = S.substr(0, close + 1);
      S.remove_prefix(close + 1);
      if (!S.empty() && S.front() == ' ') S.remove_prefix(1);
      return name;
    }
  }
  return TakeWord(S);
}

// Reads a decimal number or a hexadecimal one in C or Pascal form: "12" is 12, "0x1F" is 31, "$FF"
// is 255. The whole text must be the number, so "12px" gives none, as do an empty text and a value
// too large for long long.
std::optional<long long> Number(std::string_view Text) {
  int base = 10;
  // The length tests leave a bare "0x" or "$" as it is; read in base 10, neither is a whole
  // number, so both give none.
  if (Text.size() > 2 && Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X')) {
    Text.remove_prefix(2);
    base = 16;
  } else if (Text.size() > 1 && Text[0] == '$') {
    Text.remove_prefix(1);
    base = 16;
  }
  long long value = 0;
  auto [end, ec] = std::from_chars(Text.data(), Text.data() + Text.size(), value, base);
  if (Text.empty() || ec != std::errc() || end != Text.data() + Text.size()) return std::nullopt;
  return value;
}

// Flag is written only when the answer is true; on false it keeps what the caller put there.
bool ParseFlag(std::string_view Text, bool& Flag) {
  if (Text == "1" || SameTextAscii(Text, "on") || SameTextAscii(Text, "true")) {
    Flag = true;
    return true;
  }
  if (Text == "0" || SameTextAscii(Text, "off") || SameTextAscii(Text, "false")) {
    Flag = false;
    return true;
  }
  return false;
}

// The four names are tried before a number, so a message box button without a name here can still
// be given by its code.
std::optional<int> ButtonCode(std::string_view Text) {
  if (SameTextAscii(Text, "ok")) return korvane::IDOK;
  if (SameTextAscii(Text, "cancel")) return korvane::IDCANCEL;
  if (SameTextAscii(Text, "yes")) return korvane::IDYES;
  if (SameTextAscii(Text, "no")) return korvane::IDNO;
  if (auto n = Number(Text)) return static_cast<int>(*n);
  return std::nullopt;
}

// Reads a comma-separated list without blanks, such as "bold,italic". "-" stands for no style: the
// font step is cut at blanks, so an empty list could not hold its place between size and colour.
// On an unknown name Styles keeps those read so far, and the caller must not use it.
bool ParseStyles(std::string_view Text, TFontStyles& Styles) {
  Styles.Clear();
  if (Text == "-") return true;
  while (!Text.empty()) {
    const std::size_t comma = Text.find(',');
    const std::string_view name = Text.substr(0, comma);
    if (SameTextAscii(name, "bold")) Styles.Include(TFontStyle::fsBold);
    else if (SameTextAscii(name, "italic")) Styles.Include(TFontStyle::fsItalic);
    else if (SameTextAscii(name, "underline")) Styles.Include(TFontStyle::fsUnderline);
    else if (SameTextAscii(name, "strikeout")) Styles.Include(TFontStyle::fsStrikeOut);
    else return false;
    // Without a comma, name was the whole remaining text and there is nothing left to cut off.
    if (comma == std::string_view::npos) break;
    Text.remove_prefix(comma + 1);
  }
  return true;
}

// Sets the kind alone; each function in step then fills only the fields its kind uses, and the
// others keep their defaults.
TDialogStep Make(TDialogStepKind Kind) {
  TDialogStep s;
  s.Kind = Kind;
  return s;
}

std::string Flags(const TControl& C) {
  std::string f;
  if (!C.Enabled) f += " (disabled)";
  if (!C.Visible) f += " (hidden)";
  return f;
}

std::string Quoted(std::string_view S) { return "\"" + std::string(S) + "\""; }

// Adds the control's line, then lines for its items if it has them, then its children one level
// deeper. Two blanks go with each level: at level 1 the control is indented by two and its items
// by four.
void ListControl(const TControl& C, int Level, std::vector<std::string>& Lines) {
  const std::string indent(static_cast<std::size_t>(Level) * 2, ' ');
  const std::string head = indent + C.Name + ": ";
  const std::string item(static_cast<std::size_t>(Level + 1) * 2, ' ');
  // The first class that matches decides the form of the line, so a class derived from another one
  // in this chain has to be tested before its base. A control that matches none is listed by its
  // class name.
  if (auto* l = dynamic_cast<const TLabel*>(&C)) {
    Lines.push_back(head + l->Caption + Flags(C));
  } else if (auto* t = dynamic_cast<const TStaticText*>(&C)) {
    Lines.push_back(head + t->Caption + Flags(C));
  } else if (auto* b = dynamic_cast<const TButton*>(&C)) {
    Lines.push_back(head + "[" + b->Caption + "]" + (b->Default ? " default" : "") +
                    (b->Cancel ? " cancel" : "") + Flags(C));
  } else if (auto* c = dynamic_cast<const TCheckBox*>(&C)) {
    Lines.push_back(head + (c->Checked() ? "[x] " : "[ ] ") + c->Caption + Flags(C));
  } else if (auto* r = dynamic_cast<const TRadioGroup*>(&C)) {
    Lines.push_back(head + r->Caption + Flags(C));
    for (std::size_t i = 0; i < r->Items.size(); ++i)
      Lines.push_back(item + (static_cast<int>(i) == r->ItemIndex() ? "(o) " : "( ) ") +
                      r->Items[i]);
  } else if (auto* cb = dynamic_cast<const TComboBox*>(&C)) {
    Lines.push_back(head + cb->Text() + " (one of " + std::to_string(cb->Items.size()) + ")" +
                    Flags(C));
  } else if (auto* e = dynamic_cast<const TEdit*>(&C)) {
    Lines.push_back(head + Quoted(e->Text()) + Flags(C));
  } else if (auto* lb = dynamic_cast<const TCheckListBox*>(&C)) {
    Lines.push_back(head + std::to_string(lb->Count()) + " items" + Flags(C));
    for (int i = 0; i < lb->Count(); ++i)
      Lines.push_back(item + (lb->Selected(i) ? "> " : "  ") + (lb->Checked(i) ? "[x] " : "[ ] ") +
                      lb->ItemText(i));
  } else if (auto* tv = dynamic_cast<const TTreeView*>(&C)) {
    Lines.push_back(head + "tree" + Flags(C));
    for (TTreeNode* n : tv->Nodes())
      Lines.push_back(item + std::string(static_cast<std::size_t>(n->Level()) * 2, ' ') +
                      (n == tv->Selected() ? "> " : "  ") + n->Text);
  } else if (auto* pc = dynamic_cast<const TPageControl*>(&C)) {
    // The active page can be null, in which case "no page" is printed. The sheets themselves are
    // listed as children below, with their captions.
    const TTabSheet* page = pc->ActivePage();
    Lines.push_back(head + "shows " + (page ? page->Name : std::string("no page")) + Flags(C));
  } else if (auto* ts = dynamic_cast<const TTabSheet*>(&C)) {
    Lines.push_back(head + ts->Caption + Flags(C));
  } else if (auto* g = dynamic_cast<const TGroupBox*>(&C)) {
    Lines.push_back(head + g->Caption + Flags(C));
  } else if (auto* im = dynamic_cast<const TImage*>(&C)) {
    Lines.push_back(head + (im->Picture ? im->Picture->Name + " " + std::to_string(im->Picture->Width) +
                                              "x" + std::to_string(im->Picture->Height)
                                        : std::string("no picture")) +
                    Flags(C));
  } else {
    Lines.push_back(head + C.ClassName() + Flags(C));
  }
  // Stands outside the chain because a control that has just had its own line, such as a group
  // box, may hold others too.
  if (auto* w = dynamic_cast<const TWinControl*>(&C))
    for (const TControl* child : w->Controls()) ListControl(*child, Level + 1, Lines);
}

}  // namespace

// Finds an item by position or by text and answers its index, or -1 for none. "#2" means the third
// item; a "#" followed by something else than a valid index is not looked up as text.
int FindItem(const std::vector<std::string>& Texts, std::string_view Item) {
  if (Item.size() > 1 && Item[0] == '#') {
    int index = -1;
    auto [end, ec] = std::from_chars(Item.data() + 1, Item.data() + Item.size(), index);
    if (ec != std::errc() || end != Item.data() + Item.size()) return -1;
    return index >= 0 && index < static_cast<int>(Texts.size()) ? index : -1;
  }
  // A whole match is sought through all items before any partial one. With "Hint: a" and "Hint" in
  // the list, "Hint" gives index 1, although the first item would match by its beginning.
  for (std::size_t i = 0; i < Texts.size(); ++i)
    if (SameTextAscii(Texts[i], Item)) return static_cast<int>(i);
  for (std::size_t i = 0; i < Texts.size(); ++i) {
    const std::string_view t = Texts[i];
    // A partial match must end where the text goes on with ": " or " (", so "Unused" finds "Unused
    // (3)" but not "Unused code".
    if (t.size() <= Item.size() || !SameTextAscii(t.substr(0, Item.size()), Item)) continue;
    const std::string_view rest = t.substr(Item.size());
    if (rest.starts_with(": ") || rest.starts_with(" (")) return static_cast<int>(i);
  }
  return -1;
}

// Reads one step from each line; blank lines and lines starting with "#" are skipped but still
// counted. The first line that is wrong throws EDialogScriptError, so the caller gets either all
// the steps or none.
std::vector<TDialogStep> ParseDialogScript(std::string_view Text) {
  std::vector<TDialogStep> steps;
  int lineNumber = 0;
  // The bound includes Text.size(), so an empty text, or one ending in a line break, yields a last
  // empty line, which is skipped. After the last line, from is Text.size() + 1 and the loop ends.
  for (std::size_t from = 0; from <= Text.size();) {
    std::size_t eol = Text.find('\n', from);
    if (eol == std::string_view::npos) eol = Text.size();
    std::string_view rest = TrimBlanks(Text.substr(from, eol - from));
    // Kept apart because rest gets shorter with each word taken, while StepPlace shows the whole
    // line.
    const std::string_view source = rest;
    // Moved on before the continue below; otherwise a blank line would be read forever.
    from = eol + 1;
    ++lineNumber;
    // Always throws, and the branches below rely on it: they use a parsed value right after the
    // check without testing it again.
    auto fail = [&](const std::string& Why) {
      throw EDialogScriptError("line " + std::to_string(lineNumber) + ": " + Why);
    };
    if (rest.empty() || rest.front() == '#') continue;
    const std::string verb(TakeWord(rest));
    TDialogStep s;
    if (verb == "set") {
      const std::string_view name = TakeWord(rest);
      if (name.empty()) fail("set needs a control");
      // The value is the rest of the line, blanks inside it included, and may be empty, which sets
      // an empty text. Blanks at the end of the line were trimmed above.
      s = step::Set(std::string(name), std::string(rest));
    } else if (verb == "check") {
      const std::string_view name = TakeWord(rest);
      // The flag is the last word, since the item may hold blanks: "check List Unused code 1"
      // gives the control "List", the item "Unused code" and the flag true. Without a blank,
      // either the item or the flag is absent and the step is refused.
      const std::size_t last = TrimBlanks(rest).rfind(' ');
      const std::string_view all = TrimBlanks(rest);
      bool flag = false;
      if (name.empty() || last == std::string_view::npos ||
          !ParseFlag(all.substr(last + 1), flag))
        fail("check needs a control, an item and 1 or 0");
      s = step::Check(std::string(name), std::string(TrimBlanks(all.substr(0, last))), flag);
    } else if (verb == "dblclick") {
      const std::string_view name = TakeWord(rest);
      if (name.empty() || TrimBlanks(rest).empty()) fail("dblclick needs a control and an item");
      s = step::DoubleClick(std::string(name), std::string(TrimBlanks(rest)));
    } else if (verb == "click") {
      const std::string_view name = TakeWord(rest);
      if (name.empty()) fail("click needs a control");
      s = step::Click(std::string(name));
    } else if (verb == "key") {
      const std::string_view key = TakeWord(rest);
      // The key names are taken in any case and stored as written, so whoever plays the step has
      // to compare them without regard to case too. The verbs, by contrast, must be in lower case.
      if (!SameTextAscii(key, "F1") && !SameTextAscii(key, "Enter") && !SameTextAscii(key, "Esc"))
        fail("key takes F1, Enter or Esc");
      s = step::Key(std::string(key));
    } else if (verb == "close") {
      s = step::Close();
    } else if (verb == "answer") {
      const std::optional<int> code = ButtonCode(TrimBlanks(rest));
      if (!code) fail("answer takes yes, no, cancel, ok or a button's code");
      s = step::Answer(*code);
    } else if (verb == "font") {
      if (SameTextAscii(TrimBlanks(rest), "cancel")) {
        s = step::NoFont();
      } else {
        // Each TakeWord shortens rest, so these statements have to stay in the order of the words.
        // "font 10 bold,italic $FF Courier New" gives size 10, two styles, colour 255, and the
        // name from all that is left, blanks included.
        const std::optional<long long> size = Number(TakeWord(rest));
        TFont font;
        const bool styles = ParseStyles(TakeWord(rest), font.Style);
        const std::optional<long long> colour = Number(TakeWord(rest));
        font.Name = TrimBlanks(rest);
        // The parts are checked together after all have been taken, so any one that is wrong gives
        // the same message.
        if (!size || !styles || !colour || font.Name.empty())
          fail("font takes SIZE STYLES COLOUR NAME, or cancel");
        font.Size = static_cast<int>(*size);
        font.Color = static_cast<TColor>(*colour);
        s = step::Font(font);
      }
    } else if (verb == "color" || verb == "colour") {
      const std::string_view value = TrimBlanks(rest);
      if (SameTextAscii(value, "cancel")) {
        s = step::NoColor();
      } else {
        const std::optional<long long> colour = Number(value);
        if (!colour) fail("color takes a colour or cancel");
        s = step::Color(static_cast<TColor>(*colour));
      }
    } else if (verb == "file" || verb == "folder") {
      const std::string_view value = TrimBlanks(rest);
      if (value.empty()) fail(verb + " takes a path or cancel");
      // The word "cancel", in any case, means that the dialog is left without a choice, and is not
      // taken as a path.
      const bool cancel = SameTextAscii(value, "cancel");
      if (verb == "file")
        s = cancel ? step::NoFile() : step::File(std::string(value));
      else
        s = cancel ? step::NoFolder() : step::Folder(std::string(value));
    } else if (verb == "expect") {
      // Uses TakeName where the other steps use TakeWord, because the control may carry an item in
      // brackets that holds blanks.
      const std::string_view name = TakeName(rest);
      if (name.empty()) fail("expect needs a control");
      s = step::Expect(std::string(name), std::string(rest));
    } else if (verb == "enabled") {
      const std::string_view name = TakeWord(rest);
      bool flag = false;
      if (name.empty() || !ParseFlag(TrimBlanks(rest), flag)) fail("enabled needs a control and 1 or 0");
      s = step::ExpectEnabled(std::string(name), flag);
    } else if (verb == "list") {
      s = step::List();
    } else {
      fail("unknown step \"" + verb + "\"");
    }
    // Put on after the branches, as each of them replaces s as a whole; set earlier, the line and
    // source would be lost.
    s.Line = lineNumber;
    s.Source = source;
    steps.push_back(std::move(s));
  }
  return steps;
}

std::string StepPlace(const TDialogStep& Step) {
  // Indexed by the value of TDialogStepKind, so the order must be that of the enumerators, and a
  // new kind needs its verb at the same place.
  static constexpr const char* kVerbs[] = {
      "set",  "check", "dblclick", "click", "key",    "close",  "answer",
      "font", "color", "file",     "folder", "expect", "enabled", "list"};
  std::string text = Step.Source;
  if (text.empty()) {
    text = kVerbs[static_cast<std::size_t>(Step.Kind)];
    if (!Step.Control.empty()) text += " " + Step.Control;
  }
  return Step.Line > 0 ? "line " + std::to_string(Step.Line) + " (" + text + ")" : text;
}

namespace step {

TDialogStep Set(std::string Control, std::string Value) {
  TDialogStep s = Make(TDialogStepKind::Set);
  s.Control = std::move(Control);
  s.Value = std::move(Value);
  return s;
}

TDialogStep Check(std::string Control, std::string Item, bool Checked) {
  TDialogStep s = Make(TDialogStepKind::Check);
  s.Control = std::move(Control);
  s.Item = std::move(Item);
  s.Flag = Checked;
  return s;
}

TDialogStep DoubleClick(std::string Control, std::string Item) {
  TDialogStep s = Make(TDialogStepKind::DoubleClick);
  s.Control = std::move(Control);
  s.Item = std::move(Item);
  return s;
}

TDialogStep Click(std::string Control) {
  TDialogStep s = Make(TDialogStepKind::Click);
  s.Control = std::move(Control);
  return s;
}

// The key goes into Value, the field that also holds a text to set, a path or an expected text;
// Kind tells which of them it is.
TDialogStep Key(std::string Key) {
  TDialogStep s = Make(TDialogStepKind::Key);
  s.Value = std::move(Key);
  return s;
}

TDialogStep Close() { return Make(TDialogStepKind::Close); }

TDialogStep Answer(int Button) {
  TDialogStep s = Make(TDialogStepKind::Answer);
  s.Button = Button;
  return s;
}

TDialogStep Font(const TFont& Font) {
  TDialogStep s = Make(TDialogStepKind::FontAnswer);
  s.Font = Font;
  return s;
}

// Has the same kind as Font and differs only in Cancel, which must be tested before the font is
// used. The colour, file and folder answers come in such pairs as well.
TDialogStep NoFont() {
  TDialogStep s = Make(TDialogStepKind::FontAnswer);
  s.Cancel = true;
  return s;
}

TDialogStep Color(TColor Color) {
  TDialogStep s = Make(TDialogStepKind::ColorAnswer);
  s.Color = Color;
  return s;
}

TDialogStep NoColor() {
  TDialogStep s = Make(TDialogStepKind::ColorAnswer);
  s.Cancel = true;
  return s;
}

TDialogStep File(std::string Path) {
  TDialogStep s = Make(TDialogStepKind::FileAnswer);
  s.Value = std::move(Path);
  return s;
}

TDialogStep NoFile() {
  TDialogStep s = Make(TDialogStepKind::FileAnswer);
  s.Cancel = true;
  return s;
}

TDialogStep Folder(std::string Path) {
  TDialogStep s = Make(TDialogStepKind::FolderAnswer);
  s.Value = std::move(Path);
  return s;
}

TDialogStep NoFolder() {
  TDialogStep s = Make(TDialogStepKind::FolderAnswer);
  s.Cancel = true;
  return s;
}

// Control may have the form "Name[ITEM]"; it is stored unsplit, in the form that ControlValueText
// takes apart.
TDialogStep Expect(std::string Control, std::string Text) {
  TDialogStep s = Make(TDialogStepKind::Expect);
  s.Control = std::move(Control);
  s.Value = std::move(Text);
  return s;
}

// The wanted state goes into Flag, the field that Check uses for the wanted tick.
TDialogStep ExpectEnabled(std::string Control, bool Enabled) {
  TDialogStep s = Make(TDialogStepKind::ExpectEnabled);
  s.Control = std::move(Control);
  s.Flag = Enabled;
  return s;
}

TDialogStep List() { return Make(TDialogStepKind::List); }

}  // namespace step

// Gives the value of the control called Name, or of one of its items for "Name[ITEM]". None means
// that there is no such control or item; an empty text means that it was found but has nothing
// chosen or no value to show.
std::optional<std::string> ControlValueText(TWinControl& Root, std::string_view Name) {
  std::string_view item;
  const std::size_t open = Name.find('[');
  if (open != std::string_view::npos && Name.back() == ']') {
    // For "List[Unused]" the bracket is at 4 and the length is 12, so the item is the 6 characters
    // from 5 on, "Unused", and the name is "List".
    item = Name.substr(open + 1, Name.size() - open - 2);
    Name = Name.substr(0, open);
  }
  TControl* c = Root.FindChildControl(Name);
  if (c == nullptr) return std::nullopt;
  const bool hasItem = open != std::string_view::npos;
  // Answers the text of the item asked for or, without one, of the chosen item. An item that is
  // not found gives none, while a Chosen of -1 gives an empty text.
  auto pick = [&](const std::vector<std::string>& Texts,
                  int Chosen) -> std::optional<std::string> {
    const int i = hasItem ? FindItem(Texts, item) : Chosen;
    if (hasItem && i < 0) return std::nullopt;
    return i >= 0 ? Texts[static_cast<std::size_t>(i)] : std::string();
  };
  if (auto* lb = dynamic_cast<TCheckListBox*>(c)) {
    std::vector<std::string> texts;
    for (int i = 0; i < lb->Count(); ++i) texts.push_back(lb->ItemText(i));
    // Without an item the answer is the text of the selected line; with one it is that item's
    // tick, "1" or "0", and not its text.
    if (!hasItem) return pick(texts, lb->ItemIndex());
    const int i = FindItem(texts, item);
    if (i < 0) return std::nullopt;
    return std::string(lb->Checked(i) ? "1" : "0");
  }
  if (auto* tv = dynamic_cast<TTreeView*>(c)) {
    std::vector<std::string> texts;
    for (TTreeNode* n : tv->Nodes()) texts.push_back(n->Text);
    // The absolute index is used to look into texts, so Nodes() has to give the nodes in that same
    // order. Without a selected node, -1 makes pick answer an empty text.
    return pick(texts, tv->Selected() ? tv->AbsoluteIndex(tv->Selected()) : -1);
  }
  if (auto* r = dynamic_cast<TRadioGroup*>(c)) return pick(r->Items, r->ItemIndex());
  if (auto* cb = dynamic_cast<TComboBox*>(c)) return pick(cb->Items, cb->ItemIndex());
  // The kinds below have no items, so a name with an item finds nothing in them. The kinds with
  // items must therefore be handled above this line.
  if (hasItem) return std::nullopt;
  if (auto* l = dynamic_cast<TLabel*>(c)) return l->Caption;
  if (auto* t = dynamic_cast<TStaticText*>(c)) return t->Caption;
  if (auto* b = dynamic_cast<TButton*>(c)) return b->Caption;
  if (auto* x = dynamic_cast<TCheckBox*>(c)) return std::string(x->Checked() ? "1" : "0");
  if (auto* e = dynamic_cast<TEdit*>(c)) return e->Text();
  if (auto* pc = dynamic_cast<TPageControl*>(c))
    return pc->ActivePage() ? pc->ActivePage()->Name : std::string();
  if (auto* f = dynamic_cast<TForm*>(c)) return f->Caption;
  if (auto* ts = dynamic_cast<TTabSheet*>(c)) return ts->Caption;
  if (auto* g = dynamic_cast<TGroupBox*>(c)) return g->Caption;
  if (auto* im = dynamic_cast<TImage*>(c)) return im->Picture ? im->Picture->Name : std::string();
  // A control of another kind exists but has no value text, which is not the same as none, the
  // answer for an unknown name.
  return std::string();
}

// The first line gives the form's name, its quoted caption and its client size, as in Form1:
// "Options" 400x300. The controls follow in the order of Controls().
std::vector<std::string> ListForm(const TForm& Form) {
  std::vector<std::string> lines;
  lines.push_back(Form.Name + ": " + Quoted(Form.Caption) + " " + std::to_string(Form.ClientWidth) +
                  "x" + std::to_string(Form.ClientHeight));
  // Starts at level 1, so the form's own line is the only one without an indent.
  for (const TControl* c : Form.Controls()) ListControl(*c, 1, lines);
  return lines;
}

}  // namespace lvx::host
