// Form files: the binary form converted to the text the IDE writes, and
// LoadFormFile giving the same lines for a binary form and its text form.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/source/BinaryForm.h"
#include "source/LoadingTestSupport.h"

namespace korvane {
namespace {

using korvane::testing::LoadingFixture;
using korvane::testing::ReadBytes;
using korvane::testing::TempDir;
using korvane::testing::TTestModule;
using korvane::testing::TTestRun;
using korvane::testing::WriteBytes;

// Writes the binary form stream.
class TFormWriter {
 public:
  std::string Bytes;

  void Byte(int V) { Bytes.push_back(static_cast<char>(V)); }
  void Raw(std::string_view S) { Bytes.append(S); }
  // Writes the lowest byte first: Le(0x1030, 2) gives 30 10. Negative numbers arrive converted to
  // unsigned, so their low bytes are the two's complement form.
  void Le(std::uint64_t V, int Size) {
    for (int k = 0; k < Size; ++k) Byte(static_cast<int>((V >> (8 * k)) & 0xFF));
  }
  // One length byte and then the text, without a NUL, so S may have at most 255 bytes. Names of
  // classes, objects and properties are written this way, with no kind byte in front.
  void Str(std::string_view S) {
    Byte(static_cast<int>(S.size()));
    Raw(S);
  }
  // Picks the smallest of three signed sizes. -5 becomes 02 FB, 192 no longer fits a signed byte
  // and becomes 03 C0 00, and 100000 becomes 04 A0 86 01 00. V must fit 32 bits; larger values are
  // written by hand with kind 19.
  void Int(std::int64_t V) {
    if (V >= -128 && V <= 127) {
      Byte(2);
      Le(static_cast<std::uint64_t>(V), 1);
    } else if (V >= -32768 && V <= 32767) {
      Byte(3);
      Le(static_cast<std::uint64_t>(V), 2);
    } else {
      Byte(4);
      Le(static_cast<std::uint64_t>(V), 4);
    }
  }
  void String(std::string_view S) {
    Byte(6);
    Str(S);
  }
  void Ident(std::string_view S) {
    Byte(7);
    Str(S);
  }
  // Kind is the caller's choice because the same eight bytes serve more than one kind: the sample
  // uses 21 and 17.
  void Double(double D, int Kind) {
    Byte(Kind);
    std::uint64_t bits;
    std::memcpy(&bits, &D, sizeof bits);
    Le(bits, 8);
  }
  // The zero byte closes lists, sets, collections, properties and children alike. Where a name is
  // expected it reads as a name of length zero. An object therefore needs two of them, one after
  // its properties and one after its children.
  void End() { Byte(0); }
};

// The form of tests/fixtures/loading/Sample.dfm in binary form.
std::string SampleBinaryForm() {
  // Each property is a name followed by one value. The order and values must agree with
  // Sample.dfm, so a change here needs the same change in that fixture.
  TFormWriter w;
  w.Raw("TPF0");
  w.Str("TForm1");
  w.Str("Form1");
  w.Str("Left");
  w.Int(192);
  w.Str("Top");
  w.Int(-5);
  w.Str("Width");
  w.Int(100000);
  w.Str("Caption");
  w.String("Don't");
  w.Str("Hint");
  w.Byte(18);  // UTF-16 string
  std::u16string hint = u"Gr\u00F6\u00DFe";
  // The count is in UTF-16 units, not bytes: 5 here, followed by ten bytes.
  w.Le(hint.size(), 4);
  for (char16_t c : hint) w.Le(c, 2);
  w.Str("HelpKeyword");
  w.Byte(20);  // UTF-8 string
  // Here the count is in bytes: one for x and three for the euro sign.
  w.Le(4, 4);
  w.Raw("x\xE2\x82\xAC");
  w.Str("Color");
  w.Ident("clBtnFace");
  w.Str("Enabled");
  // Kinds 8, 9 and 13 have no data behind them; the next property name follows at once.
  w.Byte(8);
  w.Str("Visible");
  w.Byte(9);
  w.Str("PopupMenu");
  w.Byte(13);
  w.Str("Font.Style");
  // The elements of a set are bare names without kind bytes, closed by an empty name. Anchors
  // below is a set that closes at once.
  w.Byte(11);
  w.Str("fsBold");
  w.Str("fsItalic");
  w.End();
  w.Str("Anchors");
  w.Byte(11);
  w.End();
  w.Str("Scale");
  w.Byte(5);  // 80-bit extended 1.5
  // The length is given because the literal starts with NULs, which would otherwise end it. Lowest
  // byte first, it holds the significand C000000000000000 (binary 1.1) and the exponent 3FFF,
  // which is the bias alone, so 1.5 times 2^0.
  w.Raw(std::string_view("\0\0\0\0\0\0\0\xC0\xFF\x3F", 10));
  w.Str("Ratio");
  w.Double(0.1, 21);
  w.Str("Opacity");
  w.Byte(15);
  float quarter = 0.25f;
  std::uint32_t qbits;
  std::memcpy(&qbits, &quarter, sizeof qbits);
  w.Le(qbits, 4);
  w.Str("Price");
  w.Byte(16);  // currency 1.5, stored scaled by 10000
  w.Le(15000, 8);
  w.Str("Stamp");
  w.Double(45000.5, 17);
  w.Str("Big");
  w.Byte(19);
  // 5000000000 needs more than 32 bits, beyond what Int can write.
  w.Le(5000000000ULL, 8);
  w.Str("LongText");
  w.String(std::string(70, 'a'));
  w.Str("Mixed");
  w.Byte(12);  // long 8-bit string
  // 60 + 1 + 10 = 71 bytes, with an apostrophe in the middle that the text form has to double.
  std::string mixed = std::string(60, 'a') + "'" + std::string(10, 'b');
  w.Le(mixed.size(), 4);
  w.Raw(mixed);
  w.Str("Lines.Strings");
  // Unlike set elements, list elements are full values, each with its own kind byte.
  w.Byte(1);
  w.String("one");
  w.String("two");
  w.End();
  w.Str("Data");
  w.Byte(10);
  w.Le(3, 4);
  w.Raw("\x01\x02\xFF");
  w.Str("Picture.Data");
  w.Byte(10);
  w.Le(34, 4);
  for (int k = 0; k < 34; ++k) w.Byte(k);
  w.Str("Columns");
  // Each item of a collection starts with a byte 1 and closes its own properties with End; one
  // more End closes the collection.
  w.Byte(14);
  w.Byte(1);
  w.Str("Width");
  w.Int(10);
  w.End();
  w.Byte(1);
  w.Str("Width");
  w.Int(20);
  w.Str("Title");
  w.String("b");
  w.End();
  w.End();
  w.Str("Empty");
  w.Byte(14);
  w.End();
  w.End();  // properties of Form1

  w.Str("TPanel");
  w.Str("Panel1");
  w.Str("Left");
  w.Int(0);
  w.End();
  w.Str("TLabel");
  w.Str("Label1");
  w.Str("Caption");
  w.String("");
  w.End();
  // Label1 has no children, but their list must still be closed. Without this End the next one
  // would close Label1 instead of Panel1's children, and Button1 would become a child of Panel1.
  w.End();
  w.End();  // children of Panel1

  // The prefix stands where the length byte of a class name would be. With F3 the position, here
  // 2, comes before the class name; F4 below is followed by the class name directly.
  w.Byte(0xF3);  // inherited, with child position
  w.Int(2);
  w.Str("TButton");
  w.Str("Button1");
  w.Str("Tag");
  w.Int(7);
  w.End();
  w.End();

  w.Byte(0xF4);  // inline
  w.Str("TFrame1");
  w.Str("Frame1");
  w.End();
  w.End();

  w.End();  // children of Form1
  return w.Bytes;
}

// The 16-bit resource header the IDE put in front of binary forms.
std::string WithResourceHeader(const std::string& Form) {
  TFormWriter w;
  w.Raw("\xFF\x0A");
  // Raw stops at a literal's NUL, so the zero bytes of the header are written one by one. This one
  // is the high byte of the type number 10; the next ends the name.
  w.Byte(0);
  w.Raw("TFORM1");
  w.Byte(0);
  w.Le(0x1030, 2);
  // The size counts the form alone, without the header.
  w.Le(Form.size(), 4);
  return w.Bytes + Form;
}

std::vector<std::string> FormLinesOf(const TTestModule& M) {
  std::vector<std::string> r;
  for (std::int32_t i = 0; i < M.FormLines.Count(); ++i)
    r.emplace_back(M.FormLines.GetSourceLine(i));
  return r;
}

TEST(BinaryForm, ConvertsToTheTextTheIdeWrites) {
  const std::string expected = ReadBytes(LoadingFixture("Sample.dfm"));
  // An empty fixture would make the comparison below meaningless, so stop here.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(SplitTextLines(ObjectBinaryToText(SampleBinaryForm())), SplitTextLines(expected));
  EXPECT_EQ(ObjectResourceToText(WithResourceHeader(SampleBinaryForm())),
            ObjectBinaryToText(SampleBinaryForm()));
}

TEST(LoadFormFile, BinaryFormAndItsTextFormGiveTheSameLines) {
  TTestRun run;
  TempDir dir;
  TTestModule text;
  text.LoadForm(LoadingFixture("Sample.dfm"));
  EXPECT_FALSE(text.FormBinary);
  EXPECT_TRUE(text.FormLoaded);
  EXPECT_EQ(text.DfmEncoding, TextEncoding::Ansi);

  for (const std::string& bytes : {SampleBinaryForm(), WithResourceHeader(SampleBinaryForm())}) {
    WriteBytes(dir / "Binary.dfm", bytes);
    TTestModule binary;
    binary.LoadForm(dir / "Binary.dfm");
    EXPECT_TRUE(binary.FormBinary);
    EXPECT_TRUE(binary.FormLoaded);
    EXPECT_EQ(FormLinesOf(binary), FormLinesOf(text));
    // Form lines are numbered by their own position in the form file.
    EXPECT_EQ(binary.FormLines.GetFileIndex(5), 0);
    EXPECT_EQ(binary.FormLines.GetLineIndex(5), 5);
  }
}

TEST(LoadFormFile, TextFormsInEveryEncoding) {
  TTestRun run;
  TempDir dir;
  const std::string form = "object F: TF\r\n  Caption = 'x'\r\nend\r\n";
  struct TCase {
    const char* Name;
    std::string Bytes;
    TextEncoding Encoding;
  };
  const std::vector<TCase> cases = {
      {"ANSI", form, TextEncoding::Ansi},
      {"UTF-8", "\xEF\xBB\xBF" + form, TextEncoding::Utf8},
      {"UTF-16 LE", EncodeTextBytes(form, TextEncoding::Utf16LE, true), TextEncoding::Utf16LE},
      {"UTF-16 BE", EncodeTextBytes(form, TextEncoding::Utf16BE, true), TextEncoding::Utf16BE},
      {"LF line ends, leading blank line", "\n" + std::string("inherited F: TF\nend\n"),
       TextEncoding::Ansi},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteBytes(dir / "F.dfm", c.Bytes);
    TTestModule m;
    m.LoadForm(dir / "F.dfm");
    EXPECT_FALSE(m.FormBinary);
    EXPECT_EQ(m.DfmEncoding, c.Encoding);
    // The expected lines come from the same bytes through DecodeTextBytes, so a leading blank line
    // has to survive loading too.
    EXPECT_EQ(FormLinesOf(m), SplitTextLines(DecodeTextBytes(c.Bytes).Text));
  }
}

// "Error loading" and the file, and after it why the file could not be
// read as a form.
TEST(LoadFormFile, BadFormFilesGiveErrorLoadingAndWhy) {
  TTestRun run;
  TempDir dir;
  const std::string form = SampleBinaryForm();
  // Each call loads into a fresh module. Only EOwnHandledError is turned into text; any other
  // exception leaves the lambda and fails the test.
  auto errorOf = [&](const std::string& Path) {
    TTestModule m;
    try {
      m.LoadForm(Path);
    } catch (const EOwnHandledError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  struct TCase {
    const char* Name;
    std::string Bytes;
    const char* Why;
  };
  TFormWriter unknownValue;
  unknownValue.Raw("TPF0");
  unknownValue.Str("TForm1");
  unknownValue.Str("Form1");
  unknownValue.Str("Left");
  unknownValue.Byte(99);
  TFormWriter deep;
  deep.Raw("TPF0");
  // Each panel closes its properties but not its children, so the next panel becomes its child,
  // 600 levels deep. The depth must be refused before the reader notices that the stream ends too
  // early.
  for (int i = 0; i < 600; ++i) {
    deep.Str("TPanel");
    deep.Str("P" + std::to_string(i));
    deep.Byte(0);  // no properties
  }
  // Rows with NULs inside give their length explicitly. The UTF-16 row starts with FF, as a
  // resource header does, yet must not be reported as a broken binary form.
  const std::vector<TCase> cases = {
      {"truncated binary form", form.substr(0, form.size() / 2),
       "broken binary form (unexpected end of the form)"},
      {"truncated resource header", "\xFF\x0A", "broken binary form (invalid resource header)"},
      {"resource header of another type", std::string("\xFF\x05\0X\0", 5) + form,
       "broken binary form (invalid resource header)"},
      {"zero signature", std::string(8, '\0'), "broken binary form (not a binary form)"},
      {"unknown value kind", unknownValue.Bytes, "broken binary form (unknown value kind 99)"},
      {"binary form nested too deeply", deep.Bytes, "broken binary form (form nested too deeply)"},
      {"unknown format", "<?xml version=\"1.0\"?>", "neither a text form nor a binary form"},
      {"empty file", "", "the file is empty"},
      {"UTF-16 text of no form", std::string("\xFF\xFE<\0?\0", 6),
       "neither a text form nor a binary form"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteBytes(dir / "Bad.dfm", c.Bytes);
    EXPECT_EQ(errorOf(dir / "Bad.dfm"), "Error loading " + (dir / "Bad.dfm") + ": " + c.Why);
  }
  EXPECT_EQ(errorOf(dir / "Missing.dfm"),
            "Error loading " + (dir / "Missing.dfm") + ": Cannot open file \"" +
                (dir / "Missing.dfm") + "\". No such file or directory");
  // The path exists but is a folder, so it must be told apart from the missing file above.
  std::filesystem::create_directories(dir / "Folder.dfm");
  EXPECT_EQ(errorOf(dir / "Folder.dfm"),
            "Error loading " + (dir / "Folder.dfm") + ": not a regular file");
}

TEST(BinaryForm, EveryTruncationIsAnErrorNeverACrash) {
  const std::string form = WithResourceHeader(SampleBinaryForm());
  // The longest prefix lacks just the End that closes Form1's children, so even one missing zero
  // byte at the very end must be noticed.
  for (std::size_t n = 0; n < form.size(); ++n)
    EXPECT_THROW(ObjectResourceToText(std::string_view(form).substr(0, n)), EBinaryFormError)
        << "prefix of " << n << " bytes";
}

TEST(BinaryForm, DeepNestingIsRefused) {
  TFormWriter lists;
  lists.Raw("TPF0");
  lists.Str("TForm1");
  lists.Str("Form1");
  lists.Str("Items");
  // Each 1 opens a list inside the one before. A reader that recursed without a limit could
  // exhaust the stack here, which no EXPECT_THROW can catch.
  for (int k = 0; k < 200000; ++k) lists.Byte(1);
  EXPECT_THROW(ObjectBinaryToText(lists.Bytes), EBinaryFormError);

  TFormWriter objects;
  objects.Raw("TPF0");
  // The same depth through child objects instead of values, so a limit on nested values alone
  // would not pass.
  for (int k = 0; k < 200000; ++k) {
    objects.Str("TPanel");
    objects.Str("P");
    objects.End();
  }
  EXPECT_THROW(ObjectBinaryToText(objects.Bytes), EBinaryFormError);
}

TEST(BinaryForm, StreamFormatTest) {
  EXPECT_EQ(TestStreamFormat("TPF0...."), TStreamOriginalFormat::sofBinary);
  // Only the start of the data is judged. These two bytes count as binary here, although loading
  // them as a form fails with an invalid resource header.
  EXPECT_EQ(TestStreamFormat("\xFF\x0A"), TStreamOriginalFormat::sofBinary);
  EXPECT_EQ(TestStreamFormat(std::string(4, '\0')), TStreamOriginalFormat::sofBinary);
  EXPECT_EQ(TestStreamFormat("object X: TX"), TStreamOriginalFormat::sofText);
  // The keyword is matched in any case, and the next line shows that blanks before it are skipped.
  EXPECT_EQ(TestStreamFormat("Inherited X: TX"), TStreamOriginalFormat::sofText);
  EXPECT_EQ(TestStreamFormat("\tobject"), TStreamOriginalFormat::sofText);
  EXPECT_EQ(TestStreamFormat("\xEF\xBB\xBFobject"), TStreamOriginalFormat::sofUTF8Text);
  EXPECT_EQ(TestStreamFormat("TPF"), TStreamOriginalFormat::sofUnknown);
  EXPECT_EQ(TestStreamFormat(""), TStreamOriginalFormat::sofUnknown);
}

TEST(BinaryForm, NumberTexts) {
  struct TCase {
    long double Value;
    const char* Fixed;    // 16 significant digits, 18 decimals
    const char* General;  // 15 significant digits
  };
  // The fixed form rounds to 16 significant digits and then pads with zeros: 1/3 gives sixteen 3s
  // and two 0s, and 1E-20 lies below the last decimal and gives zero. The general form stays plain
  // at 0.0001 and changes to an exponent at 1E-5 and at 1E15, whose 16 digits exceed the 15 it
  // has.
  const std::vector<TCase> cases = {
      {1.5L, "1.500000000000000000", "1.5"},
      {0.1L, "0.100000000000000000", "0.1"},
      {1.0L / 3, "0.333333333333333300", "0.333333333333333"},
      {-2.25L, "-2.250000000000000000", "-2.25"},
      {0.0L, "0.000000000000000000", "0"},
      {123456.789L, "123456.789000000000000000", "123456.789"},
      {1e-5L, "0.000010000000000000", "1E-5"},
      {0.0001L, "0.000100000000000000", "0.0001"},
      {1e15L, "1000000000000000.000000000000000000", "1E15"},
      {1.5e-7L, "0.000000150000000000", "1.5E-7"},
      {1e-20L, "0.000000000000000000", "1E-20"},
      {15000.0L, "15000.000000000000000000", "15000"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.General);
    EXPECT_EQ(FormatFloatFixed(c.Value, 16, 18), c.Fixed);
    EXPECT_EQ(FormatFloatGeneral(c.Value), c.General);
  }
  // Widening 0.1f keeps its single-precision error, which shows from the ninth decimal on; the
  // text must not be tidied to 0.1.
  EXPECT_EQ(FormatFloatGeneral(static_cast<long double>(0.1f)), "0.100000001490116");
}

}  // namespace
}  // namespace korvane
