#include "engine/parser/DfmParser.h"

#include <algorithm>
#include <limits>

#include "engine/core/Exceptions.h"
#include "engine/core/Utf16.h"
#include "engine/parser/CodeParser.h"
#include "engine/parser/ParserContext.h"
#include "engine/parser/ParserRun.h"
#include "engine/parser/SymbolFinder.h"
#include "engine/parser/SymbolTable.h"
#include "engine/source/LocationTexts.h"
#include "engine/source/SourceModule.h"
#include "engine/source/SourceModuleList.h"
#include "engine/symbols/DfmObject.h"
#include "engine/symbols/IdList.h"
#include "engine/symbols/ObjectPools.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/SymbolRun.h"
#include "engine/symbols/TypeKinds.h"

namespace korvane {

namespace {

using SE = TSyntaxError;

// Objects (and collections) nested deeper than this are refused: the
// parser follows the nesting by recursion. The binary-form converter
// follows the same depth.
constexpr std::int32_t kMaxNesting = 512;

// The name of an object written without one.
constexpr std::string_view kNoName = "-noname-";

std::string Lower(std::string_view S) { return AsciiLowerCase(S); }

// Ch may begin an identifier (a letter, "_" or a byte of a non-ASCII letter).
bool StartsIdentifier(char Ch) {
  const auto U = static_cast<unsigned char>(Ch);
  return (U >= 'a' && U <= 'z') || (U >= 'A' && U <= 'Z') || U == '_' || U >= 0x80;
}

// The key of a lower-case text in the run's case-insensitive string table;
// -1 without a run.
std::int32_t NameKeyOf(std::string_view LowerText) {
  TStringTable* T = RunStringTable();
  return T != nullptr ? T->AddString(LowerText) : -1;
}

// The key of a text in the run's case-sensitive string table; 0 (the empty
// text) without a run.
std::int32_t ValueKeyOf(std::string_view Text) {
  TStringTable* T = RunStringTableCS();
  return T != nullptr ? T->AddString(Text) : 0;
}

// The value of an integer text: an optional sign, then decimal digits or
// "$" and hexadecimal digits; 0 when the text is no 32-bit integer.
std::int32_t IntegerOf(std::string_view S) {
  bool Negative = false;
  if (!S.empty() && (S[0] == '+' || S[0] == '-')) {
    Negative = S[0] == '-';
    S.remove_prefix(1);
  }
  int Base = 10;
  if (!S.empty() && S[0] == '$') {
    Base = 16;
    S.remove_prefix(1);
  }
  if (S.empty()) return 0;
  std::int64_t V = 0;
  for (char Ch : S) {
    int D;
    if (Ch >= '0' && Ch <= '9')
      D = Ch - '0';
    else if (Base == 16 && Ch >= 'a' && Ch <= 'f')
      D = Ch - 'a' + 10;
    else if (Base == 16 && Ch >= 'A' && Ch <= 'F')
      D = Ch - 'A' + 10;
    else
      return 0;
    V = V * Base + D;
    if (V > std::int64_t{std::numeric_limits<std::uint32_t>::max()}) return 0;
  }
  if (Negative) V = -V;
  if (Base == 16 && V > std::numeric_limits<std::int32_t>::max())
    V -= std::int64_t{1} << 32;  // $FFFFFFFF is -1, as the compiler reads it
  if (V < std::numeric_limits<std::int32_t>::min() || V > std::numeric_limits<std::int32_t>::max())
    return 0;
  return static_cast<std::int32_t>(V);
}

// The form file's lines up to the line of Loc: "..." and CR LF, then for
// each line from Loc.Line - 10 (not below 0) to Loc.Line its row number
// padded with blanks to 6 characters, its text and CR LF, and last "...".
std::string FormContextText(TLoc Loc) {
  std::string S = "...\r\n";
  ISourceModuleEntry* M = ModuleIndexToEntry(Loc.Module);
  if (M != nullptr) {
    const TCodeLines& Lines = M->GetFormLines();
    for (TExpandedLine Line = std::max<TExpandedLine>(0, Loc.Line - 10);
         Line <= Loc.Line && Line < Lines.Count(); ++Line) {
      std::string Number = std::to_string(Lines.GetLineIndex(Line) + 1);
      if (Number.size() < 6) Number.append(6 - Number.size(), ' ');
      S += Number;
      S += Lines.GetSourceLine(Line);
      S += "\r\n";
    }
  }
  S += "...";
  return S;
}

// Counts one level of nesting while it lives.
class TNestingGuard {
 public:
  explicit TNestingGuard(std::int32_t& Depth) : FDepth(Depth) { ++FDepth; }
  ~TNestingGuard() { --FDepth; }
  TNestingGuard(const TNestingGuard&) = delete;
  TNestingGuard& operator=(const TNestingGuard&) = delete;

 private:
  std::int32_t& FDepth;
};

// The tokens that continue a string value over several lines or join its
// parts.
bool ContinuesString(TToken T) {
  return T == TToken::toAnsiString || T == TToken::toUnicodeString || IsBinaryOperatorToken(T);
}

TDelphiFormBorderStyle BorderStyleOf(std::string_view V) {
  using BS = TDelphiFormBorderStyle;
  if (V == "bsnone") return BS::_bsNone;
  if (V == "bssingle") return BS::_bsSingle;
  if (V == "bssizeable") return BS::_bsSizeable;
  if (V == "bsdialog") return BS::_bsDialog;
  if (V == "bstoolwindow") return BS::_bsToolWindow;
  if (V == "bssizetoolwin") return BS::_bsSizeToolWin;
  return BS::_bs_NotSet;
}

TDelphiFormStyle FormStyleOf(std::string_view V) {
  using FS = TDelphiFormStyle;
  if (V == "fsnormal") return FS::fsNormal;
  if (V == "fsmdichild") return FS::fsMDIChild;
  if (V == "fsmdiform") return FS::fsMDIForm;
  if (V == "fsstayontop") return FS::fsStayOnTop;
  return FS::fs_NotSet;
}

TDelphiFormPosition PositionOf(std::string_view V) {
  using PO = TDelphiFormPosition;
  if (V == "podesigned") return PO::poDesigned;
  if (V == "podefault") return PO::poDefault;
  if (V == "podefaultposonly") return PO::poDefaultPosOnly;
  if (V == "podefaultsizeonly") return PO::poDefaultSizeOnly;
  if (V == "poscreencenter") return PO::poScreenCenter;
  if (V == "podesktopcenter") return PO::poDesktopCenter;
  if (V == "pomainformcenter") return PO::poMainFormCenter;
  if (V == "poownerformcenter") return PO::poOwnerFormCenter;
  return PO::po_NotSet;
}

// The border icons whose names a set text names (the names compared with
// case).
TDelphiBorderIcons BorderIconsOf(std::string_view SetText) {
  TDelphiBorderIcons Icons{};
  if (SetText.find("biSystemMenu") != std::string_view::npos)
    Icons.Include(TDelphiBorderIcon::biSystemMenu);
  if (SetText.find("biMinimize") != std::string_view::npos)
    Icons.Include(TDelphiBorderIcon::biMinimize);
  if (SetText.find("biMaximize") != std::string_view::npos)
    Icons.Include(TDelphiBorderIcon::biMaximize);
  if (SetText.find("biHelp") != std::string_view::npos) Icons.Include(TDelphiBorderIcon::biHelp);
  return Icons;
}

// The first entry of a uses list whose module is ModIndex; -1 when none.
std::int32_t UsesEntryOf(const IAutoStringList& List, TModIndex ModIndex) {
  if (!List) return -1;
  for (std::int32_t I = 0; I < List->GetCount(); ++I)
    if (UsesEntryModIndex(List->GetObject(I)) == ModIndex) return I;
  return -1;
}

void SetUsesStatus(TDynPointerArray* Status, std::int32_t Index, std::intptr_t Value) {
  if (Status != nullptr && Index >= 0 && Index < Status->GetCount())
    Status->SetListValue(Index, reinterpret_cast<void*>(Value));
}

}  // namespace

TDfmParser::TDfmParser(TSymbolFinder* ASymbolFinder, IAutoStringList AUsesIntf,
                       IAutoStringList AUsesImpl, TDynPointerArray* AStatusUsesIntf,
                       TDynPointerArray* AStatusUsesImpl)
    : FStatusUsesImpl(AStatusUsesImpl),
      FStatusUsesIntf(AStatusUsesIntf),
      FUsesImpl(std::move(AUsesImpl)),
      FUsesIntf(std::move(AUsesIntf)) {
  FSymbolFinder = ASymbolFinder;
}

TDfmParser::~TDfmParser() = default;

// --- The whole file ---------------------------------------------------------------

void TDfmParser::Parse(std::istream* ASource, TModIndex AModuleIndex) {
  TParserContext& C = *FContext;
  FSource = ASource;
  FModIndex = AModuleIndex;
  C.Initiate();
  SetSource(ASource);
  FForm = nullptr;
  FCurrLevel = 0;
  FDepth = 0;
  TIdentifierLists* Ids = RunAllIds();
  FFirstObject = Ids != nullptr && Ids->DfmObjectsList ? Ids->DfmObjectsList->NumItems() : 0;
  if (FSymbolFinder != nullptr) FSymbolFinder->SetInDFM(true);
  try {
    ReadNext();
    while (C.CurrToken() != TToken::toEndOfFile) {
      if (C.CurrToken() == TToken::toSymbol) {
        ReportProgress();
        const std::string& Word = C.CurrTokenString();
        if (StartsObject(Word)) {
          const bool IsInherited = SameTextAscii(Word, "inherited");
          ++FCurrLevel;
          ParseObject(FForm, IsInherited);
        } else if (SameTextAscii(Word, "end")) {
          break;
        }
      }
      ReadNext();
    }
  } catch (...) {
    Finish();
    throw;
  }
  Finish();
}

void TDfmParser::Finish() {
  if (FSymbolFinder != nullptr) FSymbolFinder->SetInDFM(false);
  ReportProgress();
  LinkInheritedForms();
}

void TDfmParser::ReportProgress() {
  const std::int32_t Line = FContext->CurrLine();
  RunUpdateCounter(Line + 1, Line - FOldCurrLine);
  FOldCurrLine = Line;
}

void TDfmParser::LinkInheritedForms() {
  TIdentifierLists* Ids = RunAllIds();
  if (Ids == nullptr || !Ids->DfmObjectsList) return;
  const TIdList& List = *Ids->DfmObjectsList;
  for (std::int32_t I = std::max(FFirstObject, 0); I < List.NumItems(); ++I) {
    const TDfmObject* Obj = AsDfmObject(List.GetItem(I));
    if (Obj == nullptr || !Obj->IsForm() || !Obj->IsFormInherited() ||
        Obj->DeclarationBeginsLoc().Module != FModIndex || Obj->DfmType() == nullptr)
      continue;
    const TAbsTypedElement* Ancestor = Obj->DfmType()->Owner();
    if (Ancestor == nullptr) continue;
    for (std::int32_t J = 0; J < List.NumItems(); ++J) {
      const TDfmObject* Candidate = AsDfmObject(List.GetItem(J));
      // The ancestor's form, never a component of that class on some
      // other form, and never the form itself.
      if (Candidate != nullptr && Candidate != Obj && Candidate->IsForm() &&
          Candidate->DfmType() == Ancestor) {
        const_cast<TDfmObject*>(Obj)->SetAncestorForm(const_cast<TDfmObject*>(Candidate));
        break;
      }
    }
  }
}

bool TDfmParser::StartsObject(std::string_view Word) {
  if (SameTextAscii(Word, "object")) return true;
  if (SameTextAscii(Word, "inline")) return ParsingCompiler() >= TCompilerVersion::D5;
  if (SameTextAscii(Word, "inherited")) return ParsingCompiler() >= TCompilerVersion::D2;
  return false;
}

// --- Objects ----------------------------------------------------------------------------

void TDfmParser::ParseObject(TDfmObject* Parent, bool IsInherited) {
  TNestingGuard Guard(FDepth);
  TParserContext& C = *FContext;
  if (Parent != nullptr) Parent->SetIsParent(true);
  ReadNext();
  if (C.CurrToken() == TToken::toEndOfFile) RaiseSyntaxError(SE::seFormEndOfFile);
  if (C.CurrToken() != TToken::toSymbol) RaiseSyntaxError(SE::seFormObjectNameMissing);
  if (FDepth > kMaxNesting) RaiseSyntaxError(SE::seFormNestedTooDeeply);

  TDfmObject* Obj = NewDfmObject(C.CurrTokenString(), Location());
  if (TIdentifierLists* Ids = RunAllIds(); Ids != nullptr && Ids->DfmObjectsList)
    Ids->DfmObjectsList->AddId(Obj);
  Obj->SetIsFormInherited(IsInherited);
  Obj->SetParent(Parent);
  Obj->SetLevel(FCurrLevel);
  if (FCurrLevel == 1)
    FForm = Obj;
  else
    Obj->SetOwnerForm(FForm);

  ReadNext();
  if (C.CurrToken() == TToken::toSymbol && SameTextAscii(C.CurrTokenString(), "end")) {
    // An object without properties or children ends here.
    if (FSymbolFinder != nullptr) FSymbolFinder->AddSymbol(Obj);
    --FCurrLevel;
    return;
  }
  switch (C.CurrToken()) {
    case TToken::toColon:
      ReadNext();
      if (C.CurrToken() != TToken::toSymbol) RaiseSyntaxError(SE::seFormTypeNameMissing);
      if (FSymbolFinder != nullptr) FSymbolFinder->AddSymbol(Obj);
      BindType(Obj, C.CurrTokenString());
      ReadPropertyLines(Obj, true);
      break;
    case TToken::toSymbol: {
      // No name: the word after object was the class; the current token
      // begins the first property line.
      const std::string TypeName = Obj->Name();
      Obj->SetName(kNoName);
      if (FSymbolFinder != nullptr) FSymbolFinder->AddSymbol(Obj);
      BindType(Obj, TypeName);
      ReadPropertyLines(Obj, false);
      break;
    }
    case TToken::toLeftBrack: {
      // The position of an inherited object among its siblings; the body
      // follows.
      if (FSymbolFinder != nullptr) FSymbolFinder->AddSymbol(Obj);
      std::string Skipped;
      ReadBracketText(Skipped);
      ReadPropertyLines(Obj, true);
      break;
    }
    default:
      RaiseSyntaxError(SE::seFormObjectLineToken);
  }
}

void TDfmParser::BindType(TDfmObject* Obj, std::string_view TypeName) {
  const std::int32_t Key = NameKeyOf(Lower(TypeName));
  TPascalType* Typ = nullptr;
  if (FSymbolFinder != nullptr && Key >= 0) {
    bool IsSelf = false;
    TAbsElement* Found = FSymbolFinder->FindSymbol(Key, IsSelf, nullptr, -1, true, false);
    if (Found != nullptr && Found->IsExactlyType()) Typ = static_cast<TPascalType*>(Found);
  }
  if (Typ == nullptr) {
    // A class the unit does not know: a placeholder of that name, listed
    // and entered, so that further objects of the class share it.
    Typ = NewPascalType(TypeName, UndefinedLoc, TElementFlags::efModuleGlobal_Scope,
                        TPascalKindOfType::ktUnknown);
    if (TIdentifierLists* Ids = RunAllIds(); Ids != nullptr && Ids->TypesList)
      Ids->TypesList->AddId(Typ);
    if (FSymbolFinder != nullptr) FSymbolFinder->AddSymbol(Typ);
  }
  Obj->SetDfmType(Typ);
  // The form class's field of the object's name is filled by the form file.
  if (TAbsElement* Field = FormClassMember(Obj->NameKey());
      Field != nullptr && Field->IsExactlyField())
    static_cast<TAbsBaseElement*>(Field)->SetFormRef(true);
}

TAbsElement* TDfmParser::FormClassMember(std::int32_t Key) const {
  if (FForm == nullptr || FForm->DfmType() == nullptr || Key < 0) return nullptr;
  return FForm->DfmType()->GetTypeMember(Key, nullptr, {}, false, -1, false);
}

void TDfmParser::MarkEnumValueUsed(std::string_view ValueLower) {
  if (FSymbolFinder == nullptr || ValueLower.empty()) return;
  const std::int32_t Key = NameKeyOf(ValueLower);
  if (Key < 0) return;
  bool IsSelf = false;
  TAbsElement* Found = FSymbolFinder->FindSymbol(Key, IsSelf, nullptr, -1, true, false);
  if (Found != nullptr && Found->IsEnumConst() && !Found->PreDefined() &&
      Found->IsAbsBaseElement())
    static_cast<TAbsBaseElement*>(Found)->SetFormRef(true);
}

void TDfmParser::MarkSetElementsUsed(std::string_view SetText) {
  // The text as read: "[" and the tokens of the elements, without blanks.
  std::size_t Start = 0;
  while (Start < SetText.size()) {
    std::size_t End = SetText.find_first_of("[],", Start);
    if (End == std::string_view::npos) End = SetText.size();
    const std::string_view Element = SetText.substr(Start, End - Start);
    if (!Element.empty() && StartsIdentifier(Element[0])) MarkEnumValueUsed(Lower(Element));
    Start = End + 1;
  }
}

// --- Property lines -------------------------------------------------------------------------

void TDfmParser::ReadPropertyLines(TDfmObject* Obj, bool First) {
  while (ReadPropertyLine(Obj, First)) {
  }
}

void TDfmParser::ReadDottedNameFromCurrent(std::string& Name) {
  TParserContext& C = *FContext;
  Name = C.CurrTokenString();
  for (;;) {
    TToken Next;
    StatementBuf()->PeekNext(Next);
    if (Next != TToken::toDot) return;
    ReadNext();
    Name += '.';
    ReadNext();
    Name += C.CurrTokenString();
  }
}

bool TDfmParser::ReadPropertyLine(TDfmObject* Obj, bool& First) {
  TParserContext& C = *FContext;
  std::string Name;
  if (First) {
    ReadDottedName(Name);
  } else {
    // The line's name is the current token already.
    First = true;
    if (C.CurrToken() == TToken::toSymbol) ReadDottedNameFromCurrent(Name);
  }
  // The file ends inside the object: its end is missing.
  if (C.CurrToken() == TToken::toEndOfFile) RaiseSyntaxError(SE::seFormEndOfFile);
  if (C.CurrToken() != TToken::toSymbol) {
    if (C.CurrToken() == TToken::toLeftBrack) {
      std::string Skipped;
      ReadBracketText(Skipped);
    }
    return true;
  }
  if (SameTextAscii(Name, "end")) {
    --FCurrLevel;
    return false;
  }
  if (StartsObject(Name)) {
    ++FCurrLevel;
    ParseObject(Obj, SameTextAscii(Name, "inherited"));
    return true;
  }
  ReadNext();
  if (C.CurrToken() == TToken::toEquals) ReadPropertyValue(Obj, Name, Lower(Name));
  return true;
}

void TDfmParser::ReadPropertyValue(TDfmObject* Obj, const std::string& Name,
                                   const std::string& NameLower) {
  TParserContext& C = *FContext;
  std::string Value;
  for (;;) {
    ReadDottedName(Value);
    switch (C.CurrToken()) {
      case TToken::toSymbol:
        IdentifierValue(Obj, Name, NameLower, Value);
        return;
      case TToken::toAnsiString:
      case TToken::toUnicodeString:
        StringValue(Obj, Name, NameLower, C.CurrTokenString());
        return;
      case TToken::toInteger:
        IntegerValue(Obj, Name, NameLower, Value);
        return;
      case TToken::toLeftPar: {
        std::string Text;
        ReadParenText(Text);
        Obj->PropValues().Add(Name + ";" + Text);
        return;
      }
      case TToken::toLeftBrack: {
        std::string Text;
        ReadBracketText(Text);
        Obj->PropValues().Add(Name + ";" + Text);
        if (NameLower == "bordericons" && Obj->IsForm()) Obj->SetBorderIcons(BorderIconsOf(Text));
        MarkSetElementsUsed(Text);
        return;
      }
      case TToken::toDot:
        // A value that begins with "." is read again.
        continue;
      case TToken::toDiv:
      case TToken::toMultiply:
      case TToken::toPlus:
      case TToken::toMinus:
      case TToken::toRightChevron:
        RaiseSyntaxError(SE::seFormValueOperator);
        return;
      case TToken::toLeftChevron:
        if (ParsingCompiler() == TCompilerVersion::BP7) RaiseSyntaxError(SE::seFormValueOperator);
        while (ReadCollectionItem(Obj->Parent())) {
        }
        return;
      default:
        // A number with a fraction, binary data in braces and the like.
        return;
    }
  }
}

void TDfmParser::IdentifierValue(TDfmObject* Obj, const std::string& Name,
                                 const std::string& NameLower, const std::string& Value) {
  Obj->PropValues().Add(Name + ";" + Value);
  const std::string ValueLower = Lower(Value);
  const std::int32_t ValueKey = NameKeyOf(ValueLower);

  // The element the value names: a member of the form class (an event
  // handler, a component), or for a dotted value the element its first
  // part names (a data module, a unit-level variable). Any other name may
  // be an enumeration value the unit sees.
  const std::size_t Dot = Value.find('.');
  TAbsElement* Referenced = nullptr;
  if (Dot == std::string::npos) {
    Referenced = FormClassMember(ValueKey);
    if (Referenced == nullptr) MarkEnumValueUsed(ValueLower);
  } else if (FForm != nullptr && FForm->DfmType() != nullptr && FSymbolFinder != nullptr) {
    const std::int32_t FirstKey = NameKeyOf(std::string_view(ValueLower).substr(0, Dot));
    bool IsSelf = false;
    if (FirstKey >= 0)
      Referenced = FSymbolFinder->FindSymbol(FirstKey, IsSelf, nullptr, -1, true, false);
  }
  if (Referenced != nullptr && Referenced->IsAbsBaseElement())
    static_cast<TAbsBaseElement*>(Referenced)->SetFormRef(true);
  if (Referenced != nullptr && Dot != std::string::npos) MarkUnitUsed(Referenced);

  if (NameLower == "showhint" || NameLower == "parentshowhint" || NameLower == "tabstop" ||
      NameLower == "showaccelchar") {
    if (ValueLower != "true" && ValueLower != "false") return;
    const bool On = ValueLower == "true";
    if (NameLower == "showhint")
      Obj->SetShowHint(On);
    else if (NameLower == "parentshowhint")
      Obj->SetParentShowHint(On);
    else if (NameLower == "tabstop")
      Obj->SetTabStop(On);
    else
      Obj->SetShowAccelChar(On);
  } else if (NameLower == "focuscontrol") {
    Obj->SetHasFocusControl(!Value.empty());
  } else if (NameLower == "onclick") {
    Obj->SetHasOnClickEvent(!Value.empty());
  } else if (NameLower == "name") {
    Obj->SetName(Value);
  } else if (NameLower == "action") {
    Obj->SetActionKey(ValueKey);
  } else if (Obj->IsForm()) {
    if (NameLower == "borderstyle")
      Obj->SetBorderStyle(BorderStyleOf(ValueLower));
    else if (NameLower == "formstyle")
      Obj->SetFormStyle(FormStyleOf(ValueLower));
    else if (NameLower == "position")
      Obj->SetPosition(PositionOf(ValueLower));
  }
}

void TDfmParser::StringValue(TDfmObject* Obj, const std::string& Name,
                             const std::string& NameLower, const std::string& Value) {
  if (NameLower == "caption")
    Obj->SetCaptionKeyCS(ValueKeyOf(Value));
  else if (NameLower == "font.name")
    Obj->SetFontNameKeyCS(ValueKeyOf(Value));
  else if (NameLower == "hint")
    Obj->SetHasHint(!Value.empty());
  Obj->PropValues().Add(Name + ";'" + Value + "'");
  // The rest of a string written over several lines or joined with "+".
  for (;;) {
    TToken Next;
    StatementBuf()->PeekNext(Next);
    if (!ContinuesString(Next)) break;
    ReadNext();
  }
}

void TDfmParser::IntegerValue(TDfmObject* Obj, const std::string& Name,
                              const std::string& NameLower, const std::string& Value) {
  const std::int32_t V = IntegerOf(Value);
  // Recorded under its name like every other value.
  Obj->PropValues().Add(Name + ";" + Value);
  if (NameLower == "name")
    Obj->SetName(FContext->CurrTokenString());
  else if (NameLower == "left")
    Obj->SetLeft(V);
  else if (NameLower == "top")
    Obj->SetTop(V);
  else if (NameLower == "width")
    Obj->SetWidth(V);
  else if (NameLower == "height")
    Obj->SetHeight(V);
  else if (NameLower == "helpcontext")
    Obj->SetHelpContext(V);
  else if (NameLower == "modalresult")
    Obj->SetModalResult(V);
  else if (NameLower == "taborder")
    Obj->SetTabOrder(V);
  else if (NameLower == "shortcut")
    Obj->SetShortCut(V);
}

void TDfmParser::MarkUnitUsed(const TAbsElement* Element) {
  const TModIndex Module = Element->ModuleIndex();
  if (Module < 0 || Module == FModIndex) return;
  const std::int32_t Intf = UsesEntryOf(FUsesIntf, Module);
  if (Intf >= 0) {
    SetUsesStatus(FStatusUsesIntf, Intf, 1);
    return;
  }
  SetUsesStatus(FStatusUsesImpl, UsesEntryOf(FUsesImpl, Module), 2);
}

// --- Collections -------------------------------------------------------------------------------

bool TDfmParser::ReadCollectionItem(TDfmObject* Parent) {
  TNestingGuard Guard(FDepth);
  TParserContext& C = *FContext;
  ReadNext();
  if (C.CurrToken() == TToken::toRightChevron) return false;
  if (C.CurrToken() == TToken::toSymbol && SameTextAscii(C.CurrTokenString(), "item")) {
    if (FDepth > kMaxNesting) RaiseSyntaxError(SE::seFormNestedTooDeeply);
    ++FCurrLevel;
    // Items are neither listed nor entered as symbols.
    TDfmObject* Item = NewDfmObject("", Location());
    Item->SetParent(Parent);
    Item->SetLevel(FCurrLevel);
    ReadPropertyLines(Item, true);
    return true;
  }
  if (C.CurrToken() == TToken::toEndOfFile) RaiseSyntaxError(SE::seFormCollectionEndOfFile);
  if (C.CurrToken() == TToken::toSymbol) RaiseSyntaxError(SE::seFormCollectionWord);
  RaiseSyntaxError(SE::seFormCollectionToken);
  return false;
}

// --- Errors -------------------------------------------------------------------------------------

void TDfmParser::RaiseSyntaxError(TSyntaxError ErrorNo) {
  const TLoc Loc = Location();
  TSourceModule* Module = ModuleIndexToSrcModule(FModIndex);
  std::string Msg = "DFM Syntax error #";
  Msg += std::to_string(SyntaxErrorNo(ErrorNo));
  Msg += " (";
  Msg += FContext->CurrTokenString();
  Msg += ") at ";
  if (Module != nullptr) Msg += Module->DfmName();
  Msg += " row ";
  Msg += std::to_string(FormLocToRealLine(Loc));
  // The form file's own rows, not GetSourceContextText's lines of the unit's code.
  Msg += FormContextText(Loc);
  throw EOwnHandledError(Msg);
}

// --- The code parser's form-file step ----------------------------------------------------

void TCodeParser::ParseFormFile(std::istream& ASource, TModIndex AModIndex) {
  // The form file's names are looked up with the unit's symbols, from a
  // lookup state at rest (no steering type, no subprogram, no section).
  FContext->Initiate();
  TDfmParser Parser(FSymbolFinder, FUsesIntf, FUsesImpl, FStatusUsesIntf, FStatusUsesImpl);
  Parser.SetModuleName(FModuleName);
  Parser.Parse(&ASource, AModIndex);
}

}  // namespace korvane
