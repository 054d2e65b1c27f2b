// The result-line forms and the analyzer's line writer.
#include "engine/analysis/LineWriter.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/core/Utf16.h"

namespace korvane {
namespace {

// Collects what a writer delivers. Receive owns each line it is handed: it stores a UTF-8 copy and
// then disposes of the buffer, so the tests compare copies that outlive it.
struct TSink {
  std::vector<std::string> Lines;
  static void LVX_STDCALL Receive(void* Data, char16_t* Line) {
    static_cast<TSink*>(Data)->Lines.push_back(Utf16ToUtf8(std::u16string_view(Line)));
    // Must come after the copy above, which reads the buffer up to its terminating NUL.
    DisposeResultLine(Line);
  }
  // The callback carries the sink's own address, so the sink has to stay in place and outlive
  // every writer that holds it.
  TParserCallback Callback() { return {&TSink::Receive, this}; }
};

TEST(ResultLineFormTest, LineForms) {
  struct TCase {
    std::string Got;
    std::string Expected;
  };
  // A caption puts one blank between header and name. A header that ends in a blank therefore
  // shows two, and an empty name still leaves one at the end.
  const TCase cases[] = {
      {ProgressCaptionLine("Parsing main module: ", "Hello.dpr"),
       "Parsing main module:  Hello.dpr"},
      {ProgressCaptionLine("Processing expression 100/250", ""), "Processing expression 100/250 "},
      {ParsingHeaderLine(" 0.5 s, 12000 lines/s"), "=== 0.5 s, 12000 lines/s"},
      {ElementFindingLine(1, "TForm1.Button1Click", "/src/Unit1.pas", "WARN9",
                          "Var parameter is never set", 42, 1909, ""),
       "@1;TForm1.Button1Click;/src/Unit1.pas;WARN9;Var parameter is never set;42;1909"},
      // An element finding keeps the ";" of its title.
      {ElementFindingLine(4, "Unused", "/src/a;b.pas", "REDU1", "Not used; remove it", 7, 1, ""),
       "@4;Unused;/src/a;b.pas;REDU1;Not used; remove it;7;1"},
      // A location finding has no element and loses every ";" of its title.
      {LocationFindingLine(1, "/src/Unit1.pas", "WARN47", "Duplicate; lines;", 12, 1970, ""),
       "@1;;/src/Unit1.pas;WARN47;Duplicate lines;12;1970"},
      {ElementFindingLine(2, "Foo", "/m.pas", "CONV1", "Subprogram name of subprogram", 0, 5,
                          "method"),
       "@2;Foo;/m.pas;CONV1;Method name of method;0;5"},
      {LocationFindingLine(3, "/m.pas", "OPTI2", "subprogram; Subprogram", 3, 6, "routine"),
       "@3;;/m.pas;OPTI2;routine Routine;3;6"},
      {EndLine(0), "#0"},
      {EndLine(1234), "#1234"},
      {BareEndLine(), "#"},
      {StopLine("Cancelled by user"), "@0;;;;Cancelled by user;0;0"},
  };
  for (const TCase& c : cases) EXPECT_EQ(c.Got, c.Expected);
}

TEST(ResultLineFormTest, LinesAreNulTerminatedUtf16) {
  char16_t* p = NewResultLine("Caf\xC3\xA9 \xF0\x9F\x98\x80");
  EXPECT_EQ(std::u16string(p), u"Caf\u00E9 \U0001F600");
  // The é takes one UTF-16 unit and the emoji a surrogate pair: 3 + 1 + 1 + 2 = 7 units, which
  // puts the terminator at index 7.
  EXPECT_EQ(p[7], u'\0');
  DisposeResultLine(p);
  // Empty text still gives a buffer, holding just the terminator, and it has to be disposed of
  // like any other.
  char16_t* empty = NewResultLine("");
  EXPECT_EQ(empty[0], u'\0');
  DisposeResultLine(empty);
  // Expected true although both lines are already disposed of: it tells that a line was handed
  // out, not that one is still held.
  EXPECT_TRUE(AnyResultLineHandedOut());
}

// No finding breaks the line it travels in: a control character in any
// text field becomes a blank, and a NUL in any line (which would end it
// early) does too.
TEST(ResultLineFormTest, ControlCharactersNeverBreakALine) {
  using namespace std::string_literals;
  struct TCase {
    std::string Got;
    std::string Expected;
  };
  // Each control character becomes its own blank, so \r\n leaves two. The s suffix keeps the NUL
  // inside the string; a plain literal converted from a pointer would end there.
  const TCase cases[] = {
      {LocationFindingLine(4, "/m.pas", "REDU20", "Common \"C = \0\""s, 3, 2673, ""),
       "@4;;/m.pas;REDU20;Common \"C =  \";3;2673"},
      {LocationFindingLine(4, "/m.pas", "REDU20", "Common \"S = a\r\nb\"", 3, 2673, ""),
       "@4;;/m.pas;REDU20;Common \"S = a  b\";3;2673"},
      // The path stays the file's own name: the host shows it escaped.
      {ElementFindingLine(1, "X\tY", "/a\x1F.pas", "WARN7", "Read\x7F before set", 5, 1570, ""),
       "@1;X Y;/a\x1F.pas;WARN7;Read  before set;5;1570"},
      // Text that is no control character stays as it is.
      {ElementFindingLine(1, "Caf\xC3\xA9", "/m.pas", "WARN7", "\xE2\x82\xAC", 5, 1570, ""),
       "@1;Caf\xC3\xA9;/m.pas;WARN7;\xE2\x82\xAC;5;1570"},
  };
  for (const TCase& c : cases) EXPECT_EQ(c.Got, c.Expected);

  char16_t* p = NewResultLine("Error in \0 module"s);
  EXPECT_EQ(std::u16string(p), u"Error in   module");
  DisposeResultLine(p);
}

// SendLine drops empty text but does not filter repeats, so the same line sent twice arrives
// twice.
TEST(LineWriterTest, SendsEveryLineOnceAndSkipsEmptyLines) {
  TSink sink;
  TLineWriter w;
  w.SetCallback(sink.Callback());
  w.SendLine("");
  w.SendLine("=== speed");
  w.SendLine("=== speed");
  EXPECT_EQ(sink.Lines, (std::vector<std::string>{"=== speed", "=== speed"}));
}

// Interface and implementation captions are remembered apart, so Unit1.pas passes once under each
// header. Main module captions are not filtered: both arrive.
TEST(LineWriterTest, UnitCaptionsReachTheHostOncePerRun) {
  TSink sink;
  TLineWriter w;
  w.SetCallback(sink.Callback());
  w.SendProgressCaption("Parsing unit interface: ", "Unit1.pas");
  w.SendProgressCaption("Parsing unit implementation: ", "Unit1.pas");
  w.SendProgressCaption("Parsing unit interface: ", "Unit1.pas");
  w.SendProgressCaption("Parsing unit interface: ", "UNIT1.PAS");  // the list ignores case
  w.SendProgressCaption("Parsing unit interface: ", "Unit2.pas");
  w.SendProgressCaption("Parsing unit implementation: ", "Unit1.pas");
  w.SendProgressCaption("Parsing main module: ", "P.dpr");
  w.SendProgressCaption("Parsing main module: ", "P.dpr");
  EXPECT_EQ(sink.Lines, (std::vector<std::string>{
                            "Parsing unit interface:  Unit1.pas",
                            "Parsing unit implementation:  Unit1.pas",
                            "Parsing unit interface:  Unit2.pas",
                            "Parsing main module:  P.dpr",
                            "Parsing main module:  P.dpr",
                        }));
  // A new writer (a new run) sends them again.
  TLineWriter next;
  // The same sink is used again, so its five lines stay and the repeated caption becomes the
  // sixth. What was already sent is remembered per writer, not globally.
  next.SetCallback(sink.Callback());
  next.SendProgressCaption("Parsing unit interface: ", "Unit1.pas");
  EXPECT_EQ(sink.Lines.back(), "Parsing unit interface:  Unit1.pas");
  EXPECT_EQ(sink.Lines.size(), 6u);
}

// The header decides what is dropped: "Loading" with or without its blank, or an empty one. An
// empty name alone does not suppress a caption.
TEST(LineWriterTest, LoadingAndEmptyHeadersAreNeverSent) {
  TSink sink;
  TLineWriter w;
  w.SetCallback(sink.Callback());
  w.SendProgressCaption("Loading ", "Unit1.pas");
  w.SendProgressCaption("Loading", "");
  w.SendProgressCaption("", "Unit1.pas");
  w.SendProgressCaption("Analyzing expressions", "");
  EXPECT_EQ(sink.Lines, std::vector<std::string>{"Analyzing expressions "});
}

TEST(LineWriterTest, AfterCancelNothingIsSent) {
  TSink sink;
  TLineWriter w;
  w.SetCallback(sink.Callback());
  w.SendLine("Parsing main module:  P.dpr");
  w.Cancel();
  EXPECT_TRUE(w.Cancelled());
  // Caught by hand, not with EXPECT_THROW, so that the message can be compared too.
  try {
    w.SendLine("#0");
    FAIL() << "no ECancelled";
  } catch (const ECancelled& e) {
    EXPECT_STREQ(e.what(), "Cancelled by user");
  }
  // Empty text throws as well, so the cancel test comes before the one that skips empty lines.
  EXPECT_THROW(w.SendLine(""), ECancelled);
  EXPECT_THROW(w.SendProgressCaption("Parsing unit interface: ", "U.pas"), ECancelled);
  EXPECT_EQ(sink.Lines.size(), 1u);
}

TEST(LineWriterTest, DeliveriesFromManyThreadsNeverOverlap) {
  struct TGuardedSink {
    std::atomic<int> Inside{0};
    std::atomic<int> MaxInside{0};
    std::atomic<int> Count{0};
    static void LVX_STDCALL Receive(void* Data, char16_t* Line) {
      auto* s = static_cast<TGuardedSink*>(Data);
      // The atomic increment returns this call's own count of receivers inside, itself included;
      // two overlapping calls would give 2.
      const int now = ++s->Inside;
      int seen = s->MaxInside.load();
      // Raises the maximum without a lock. A failed exchange reloads seen, and the loop goes on
      // only while now is still the larger.
      while (now > seen && !s->MaxInside.compare_exchange_weak(seen, now)) {
      }
      // Yielding while counted as inside gives other threads time to enter, so a missing lock
      // would show up in MaxInside.
      for (int i = 0; i < 50; ++i) std::this_thread::yield();
      ++s->Count;
      --s->Inside;
      DisposeResultLine(Line);
    }
  } sink;
  TLineWriter w;
  w.SetCallback({&TGuardedSink::Receive, &sink});
  constexpr int kThreads = 8;
  constexpr int kLines = 100;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&w, t] {
      for (int i = 0; i < kLines; ++i)
        w.SendLine("Processing expression " + std::to_string(t * kLines + i));
    });
  // The worker's own deliveries take part in the same order.
  for (int i = 0; i < kLines; ++i) DeliverResultLine(w.GetCallback(), "@0;;;;x;0;0");
  // Joining comes before the counters are read, and before w and sink, which the threads use, go
  // out of scope.
  for (std::thread& t : threads) t.join();
  // 8 * 100 lines from the threads plus 100 from this one make 900; none may be lost.
  EXPECT_EQ(sink.Count.load(), kThreads * kLines + kLines);
  // This thread delivers through the writer's callback, not SendLine, so both ways have to share
  // one order.
  EXPECT_EQ(sink.MaxInside.load(), 1);
}

TEST(LineWriterTest, ParsedLineCounterAddsDeltas) {
  // The total is a global that outlives a test, so it is set to zero before the sum is checked.
  ParsedLineTotal = 0;
  CountParsedLines(0, 0);
  CountParsedLines(100, 40);
  CountParsedLines(7, 2);
  // The second arguments are what adds up: 0 + 40 + 2 = 42. The first ones, 100 and 7, do not
  // enter the total.
  EXPECT_EQ(ParsedLineTotal.load(), 42);
}

}  // namespace
}  // namespace korvane
