#pragma once
// Test support for the form-file parser: a writer that turns the text form
// of a form file into the binary form older IDEs save (so binary fixtures
// are made from the text fixtures), and a run in which a unit's form file
// is parsed with classes and variables the test declares by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Utf16.h"
#include "engine/parser/DfmParser.h"
#include "engine/parser/SymbolFinder.h"
#include "engine/parser/SymbolTable.h"
#include "engine/source/CodeLines.h"
#include "engine/symbols/DfmObject.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/Variables.h"
#include "parser/CodeParserTestSupport.h"

namespace dfmtest {

using namespace korvane;
using parsertest::CV;
using parsertest::SF;
using SE = TSyntaxError;
using korvane::testing::FormSyntaxErrorText;

inline std::string FormFixture(const std::string& Name) {
  return std::string(KORVANE_FIXTURES_DIR) + "/forms/" + Name;
}

// --- Text form to binary form ---------------------------------------------------------

// The binary form ("TPF0" stream) of a text form. Understands what the IDE
// writes: object, inherited and inline headers (with an optional [n]
// position), integers, floats, strings (quoted parts, #n characters, parts
// joined with "+"), identifiers (True, False and nil as such), sets,
// binary data in braces, lists in parentheses and collections in angle
// brackets. Raises std::runtime_error on anything else.
class TTextToBinaryForm {
 public:
  explicit TTextToBinaryForm(std::string_view Text) : FText(Text) {}

  std::string Convert() {
    FOut = "TPF0";
    Object();
    return FOut;
  }

 private:
  enum class TK { Eof, Ident, Number, String, Punct };
  struct TTok {
    TK Kind = TK::Eof;
    std::string Text;      // identifier, number or punctuation
    std::u16string Value;  // string value
  };

  [[noreturn]] static void Fail(const std::string& Why) {
    throw std::runtime_error("text form: " + Why);
  }

  void SkipBlanks() {
    while (FPos < FText.size() && static_cast<unsigned char>(FText[FPos]) <= ' ') ++FPos;
  }
  static bool IdentStart(char C) {
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || C == '_';
  }
  static bool IdentChar(char C) { return IdentStart(C) || (C >= '0' && C <= '9') || C == '.'; }

  // One quoted part or #n character, appended to Value; false when none
  // stands at the position.
  bool StringPart(std::u16string& Value) {
    if (FPos >= FText.size()) return false;
    if (FText[FPos] == '\'') {
      ++FPos;
      std::string Part;
      for (;;) {
        if (FPos >= FText.size()) Fail("unclosed string");
        char C = FText[FPos++];
        if (C == '\'') {
          if (FPos < FText.size() && FText[FPos] == '\'') {
            Part += '\'';
            ++FPos;
            continue;
          }
          break;
        }
        Part += C;
      }
      Value += Utf8ToUtf16(Part);
      return true;
    }
    if (FText[FPos] == '#') {
      ++FPos;
      std::uint32_t N = 0;
      while (FPos < FText.size() && FText[FPos] >= '0' && FText[FPos] <= '9')
        N = N * 10 + static_cast<std::uint32_t>(FText[FPos++] - '0');
      Value += static_cast<char16_t>(N);
      return true;
    }
    return false;
  }

  TTok Next() {
    SkipBlanks();
    TTok T;
    if (FPos >= FText.size()) return T;
    const char C = FText[FPos];
    if (IdentStart(C)) {
      const std::size_t B = FPos;
      while (FPos < FText.size() && IdentChar(FText[FPos])) ++FPos;
      T.Kind = TK::Ident;
      T.Text = std::string(FText.substr(B, FPos - B));
    } else if ((C >= '0' && C <= '9') || C == '-' || C == '+') {
      const std::size_t B = FPos++;
      while (FPos < FText.size() &&
             ((FText[FPos] >= '0' && FText[FPos] <= '9') || FText[FPos] == '.' ||
              FText[FPos] == 'E' || FText[FPos] == 'e' ||
              ((FText[FPos] == '-' || FText[FPos] == '+') &&
               (FText[FPos - 1] == 'E' || FText[FPos - 1] == 'e'))))
        ++FPos;
      T.Kind = TK::Number;
      T.Text = std::string(FText.substr(B, FPos - B));
    } else if (C == '\'' || C == '#') {
      T.Kind = TK::String;
      for (;;) {
        while (StringPart(T.Value)) {
        }
        // A string continued on the next line after "+".
        const std::size_t Save = FPos;
        SkipBlanks();
        if (FPos < FText.size() && FText[FPos] == '+') {
          ++FPos;
          SkipBlanks();
          if (FPos < FText.size() && (FText[FPos] == '\'' || FText[FPos] == '#')) continue;
        }
        FPos = Save;
        break;
      }
    } else {
      T.Kind = TK::Punct;
      T.Text = std::string(1, C);
      ++FPos;
    }
    return T;
  }
  TTok Peek() {
    const std::size_t Save = FPos;
    TTok T = Next();
    FPos = Save;
    return T;
  }
  void Expect(std::string_view P) {
    TTok T = Next();
    if (T.Kind != TK::Punct || T.Text != P) Fail("expected " + std::string(P));
  }

  void Byte(int V) { FOut.push_back(static_cast<char>(V)); }
  void Le(std::uint64_t V, int Size) {
    for (int K = 0; K < Size; ++K) Byte(static_cast<int>((V >> (8 * K)) & 0xFF));
  }
  void Str(std::string_view S) {
    if (S.size() > 255) Fail("name too long");
    Byte(static_cast<int>(S.size()));
    FOut.append(S);
  }
  void Int(std::int64_t V) {
    if (V >= -128 && V <= 127) {
      Byte(2);
      Le(static_cast<std::uint64_t>(V), 1);
    } else if (V >= -32768 && V <= 32767) {
      Byte(3);
      Le(static_cast<std::uint64_t>(V), 2);
    } else if (V >= INT32_MIN && V <= INT32_MAX) {
      Byte(4);
      Le(static_cast<std::uint64_t>(V), 4);
    } else {
      Byte(19);
      Le(static_cast<std::uint64_t>(V), 8);
    }
  }

  void Object() {
    TTok Kw = Next();
    if (Kw.Kind != TK::Ident) Fail("object expected");
    int Flags = 0;
    if (SameTextAscii(Kw.Text, "inherited"))
      Flags = 1;
    else if (SameTextAscii(Kw.Text, "inline"))
      Flags = 4;
    else if (!SameTextAscii(Kw.Text, "object"))
      Fail("object expected, not " + Kw.Text);
    TTok First = Next();
    std::string Name, Type = First.Text;
    if (Peek().Text == ":") {
      Next();
      Name = First.Text;
      Type = Next().Text;
    }
    std::int64_t Position = 0;
    if (Peek().Text == "[") {
      Next();
      Position = std::stoll(Next().Text);
      Expect("]");
      Flags |= 2;
    }
    if (Flags != 0) Byte(0xF0 | Flags);
    if (Flags & 2) Int(Position);
    Str(Type);
    Str(Name);
    // Properties, then the children.
    std::string Children;
    for (;;) {
      TTok T = Peek();
      if (T.Kind != TK::Ident) Fail("property or end expected");
      if (SameTextAscii(T.Text, "end")) {
        Next();
        break;
      }
      if (SameTextAscii(T.Text, "object") || SameTextAscii(T.Text, "inherited") ||
          SameTextAscii(T.Text, "inline")) {
        std::string Saved;
        Saved.swap(FOut);
        Object();
        Children += FOut;
        FOut.swap(Saved);
        continue;
      }
      Property();
    }
    Byte(0);
    FOut += Children;
    Byte(0);
  }

  void Property() {
    Str(Next().Text);
    Expect("=");
    Value();
  }

  void Value() {
    TTok T = Next();
    switch (T.Kind) {
      case TK::Number:
        if (T.Text.find_first_of(".Ee") != std::string::npos) {
          Byte(21);
          const double D = std::stod(T.Text);
          std::uint64_t Bits;
          std::memcpy(&Bits, &D, sizeof Bits);
          Le(Bits, 8);
        } else {
          Int(std::stoll(T.Text));
        }
        return;
      case TK::String: {
        bool Wide = false;
        for (char16_t C : T.Value) Wide |= C > 127;
        if (!Wide && T.Value.size() < 256) {
          Byte(6);
          Byte(static_cast<int>(T.Value.size()));
          for (char16_t C : T.Value) Byte(static_cast<int>(C));
        } else {
          Byte(18);
          Le(T.Value.size(), 4);
          for (char16_t C : T.Value) Le(C, 2);
        }
        return;
      }
      case TK::Ident:
        if (SameTextAscii(T.Text, "True"))
          Byte(9);
        else if (SameTextAscii(T.Text, "False"))
          Byte(8);
        else if (SameTextAscii(T.Text, "nil"))
          Byte(13);
        else {
          Byte(7);
          Str(T.Text);
        }
        return;
      case TK::Punct:
        break;
      case TK::Eof:
        Fail("value expected");
    }
    if (T.Text == "[") {
      Byte(11);
      for (;;) {
        TTok E = Next();
        if (E.Text == "]") break;
        if (E.Text == ",") continue;
        if (E.Kind != TK::Ident) Fail("set element expected");
        Str(E.Text);
      }
      Byte(0);
    } else if (T.Text == "{") {
      std::string Bytes;
      int Nibbles = 0, Acc = 0;
      for (;;) {
        if (FPos >= FText.size()) Fail("unclosed binary data");
        const char C = FText[FPos++];
        if (C == '}') break;
        int D;
        if (C >= '0' && C <= '9')
          D = C - '0';
        else if (C >= 'A' && C <= 'F')
          D = C - 'A' + 10;
        else if (C >= 'a' && C <= 'f')
          D = C - 'a' + 10;
        else
          continue;
        Acc = Acc * 16 + D;
        if (++Nibbles == 2) {
          Bytes.push_back(static_cast<char>(Acc));
          Nibbles = Acc = 0;
        }
      }
      Byte(10);
      Le(Bytes.size(), 4);
      FOut += Bytes;
    } else if (T.Text == "(") {
      Byte(1);
      while (Peek().Text != ")") Value();
      Next();
      Byte(0);
    } else if (T.Text == "<") {
      Byte(14);
      for (;;) {
        TTok I = Next();
        if (I.Text == ">") break;
        if (!SameTextAscii(I.Text, "item")) Fail("item expected");
        if (Peek().Text == "[") {
          Next();
          Int(std::stoll(Next().Text));
          Expect("]");
        }
        Byte(1);
        while (!SameTextAscii(Peek().Text, "end")) Property();
        Next();
        Byte(0);
      }
      Byte(0);
    } else {
      Fail("value expected, not " + T.Text);
    }
  }

  std::string_view FText;
  std::size_t FPos = 0;
  std::string FOut;
};

inline std::string TextFormToBinary(std::string_view Text) {
  return TTextToBinaryForm(Text).Convert();
}

// --- A run with hand-made declarations -------------------------------------------------

// A run in which units are created without being examined: their code
// parser (and so their symbol finder) exists, the test declares classes,
// fields, methods and variables by hand and enters them as the unit's
// symbols, and then has a form file loaded and parsed for the unit.
class DfmRun : public parsertest::ParserRun {
 protected:
  using EF = TElementFlags;
  using KT = TPascalKindOfType;

  // A unit that is not examined (so nothing is loaded or parsed).
  TSourceModule* Unit(const std::string& Name) {
    return new TSourceModule(1, SF::sfUnit, Dir.get(), Name, Temp / (Name + ".pas"), Temp.Path());
  }
  static TSymbolFinder* FinderOf(TSourceModule* M) { return ParserOf(M)->SymbolFinder(); }

  // A class of module M (entered as a symbol of Into) with its ancestor.
  TPascalType* Class(TSourceModule* Into, TModIndex M, std::string_view Name,
                     TPascalType* Ancestor = nullptr) {
    TPascalType* T = NewPascalType(Name, TLoc{M, 4}, EF::efInterfaced_Scope, KT::ktClass);
    if (Ancestor) T->SetOwner(Ancestor);
    Ids->TypesList->AddId(T);
    if (Into) FinderOf(Into)->AddSymbol(T);
    return T;
  }
  TPascalField* Field(TPascalType* Owner, std::string_view Name, TPascalType* Typ = nullptr) {
    TPascalField* F = NewPascalField(Name, TLoc{Owner->ModuleIndex(), 5}, EF::efInterfaced_Scope,
                                     false, EF::efPublished_Member);
    if (Typ) {
      F->SetPasType(Typ);
      F->SetPasTypeKind(Typ->PasTypeKind());
    }
    F->SetOwner(Owner);
    Ids->FieldsList->AddId(F);
    return F;
  }
  TPascalStrucProcedure* Method(TPascalType* Owner, std::string_view Name) {
    TPascalStrucProcedure* P = NewPascalStrucProcedure(
        Name, TLoc{Owner->ModuleIndex(), 6}, EF::efInterfaced_Scope, EF::efPublished_Member, false);
    P->SetOwner(Owner);
    Ids->StrucProcsList->AddId(P);
    return P;
  }
  TPascalVariable* Variable(TSourceModule* Into, TModIndex M, std::string_view Name) {
    TPascalVariable* V = NewPascalVariable(Name, TLoc{M, 7}, EF::efInterfaced_Scope);
    Ids->VarsList->AddId(V);
    FinderOf(Into)->AddSymbol(V);
    return V;
  }
  // Adds a uses entry of the unit for module Used, with status 0.
  static void AddUses(TSourceModule* M, bool Interface, const TSourceModule* Used) {
    const IAutoStringList& L = Interface ? M->UsesIntf() : M->UsesImpl();
    L->AddObject(Used->Name(), ModIndexToUsesObject(Used->ModuleIndex()));
    (Interface ? M->StatusUsesIntf() : M->StatusUsesImpl()).Add(nullptr);
  }

  // Writes Bytes as the form file FileName, loads it into M's form lines
  // and parses it with M's code parser. Once per module: the form lines
  // of a module are loaded once.
  void ParseForm(TSourceModule* M, std::string_view Bytes, const std::string& FileName = "") {
    const std::string Path = Temp / (FileName.empty() ? M->Name() + ".dfm" : FileName);
    korvane::testing::WriteBytes(Path, Bytes);
    LoadAndParse(M, Path);
  }
  void LoadAndParse(TSourceModule* M, const std::string& Path) {
    M->SetFormFile(".dfm", Path);
    LoadFormFile(*M, Path);
    std::stringstream Source;
    M->GetFormLines().SaveToStream(Source);
    Source.seekg(0);
    ParserOf(M)->ParseFormFile(Source, M->ModuleIndex());
  }
  // The message of the error that parsing the form raises; "" when none.
  std::string FormError(TSourceModule* M, std::string_view Bytes) {
    try {
      ParseForm(M, Bytes);
    } catch (const EOwnHandledError& E) {
      return E.what();
    }
    return "";
  }

  // The run's form objects of module M, in file order.
  std::vector<TDfmObject*> Objects(const TSourceModule* M) const {
    std::vector<TDfmObject*> R;
    for (std::int32_t I = 0; I < Ids->DfmObjectsList->NumItems(); ++I) {
      auto* O = static_cast<TDfmObject*>(Ids->DfmObjectsList->GetItem(I));
      if (O->DeclarationBeginsLoc().Module == M->ModuleIndex()) R.push_back(O);
    }
    return R;
  }
  TDfmObject* Object(const TSourceModule* M, std::string_view Name) const {
    for (TDfmObject* O : Objects(M))
      if (O->Name() == Name) return O;
    return nullptr;
  }
  std::vector<std::string> PropValues(const TDfmObject* O) const {
    std::vector<std::string> R;
    for (std::int32_t I = 0; I < O->PropValues().GetCount(); ++I)
      R.push_back(O->PropValues().Get(I));
    return R;
  }
  std::string CaptionOf(const TDfmObject* O) const {
    return G->StringTableCS->GetString(O->CaptionKeyCS());
  }
  static std::intptr_t Status(TDynPointerArray& A, std::int32_t I) {
    return reinterpret_cast<std::intptr_t>(A.GetListValue(I));
  }
};

}  // namespace dfmtest
