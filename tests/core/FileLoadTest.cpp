#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/AutoStringList.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"

using namespace korvane;
namespace fs = std::filesystem;

namespace {

class FileLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    FDir = fs::temp_directory_path() /
           ("korvane-fileload-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(FDir);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(FDir, ec);
  }
  std::string Write(const std::string& Name, const std::string& Bytes) {
    fs::path p = FDir / Name;
    std::ofstream(p, std::ios::binary) << Bytes;
    return p.string();
  }
  fs::path FDir;
};

}  // namespace

TEST_F(FileLoad, StreamGetsTheBytesRewound) {
  std::string name = Write("Form1.dfm", std::string("\xFF\x0A\x00TPF0", 7));
  std::stringstream s;
  s << "old content that is longer";
  LoadStreamWithRetry(name, s);
  EXPECT_EQ(s.str(), std::string("\xFF\x0A\x00TPF0", 7));
  EXPECT_EQ(s.get(), 0xFF);
}

TEST_F(FileLoad, StreamFailureRaisedAfterTheLastTry) {
  std::stringstream s;
  EXPECT_THROW(LoadStreamWithRetry((FDir / "missing.dfm").string(), s), std::exception);
}

TEST_F(FileLoad, StringsLoadInTheirEncoding) {
  std::string name = Write("Unit1.pas", "\xEF\xBB\xBFunit Unit1;\r\n// gr\xC3\xA4n\r\n");
  IAutoStringList l = TAutoStringList::Create();
  LoadStringsWithRetry(name, l);
  ASSERT_EQ(l->GetCount(), 2);
  EXPECT_EQ(l->Get(1), "// gr\xC3\xA4n");
}

TEST_F(FileLoad, EncodingErrorNamesTheFile) {
  // A UTF-8 file (by its byte-order mark) with a byte that forms no character.
  std::string name = Write("Broken.pas", "\xEF\xBB\xBFunit Broken;\r\n// \xFF\xFE\r\n");
  IAutoStringList l = TAutoStringList::Create();
  try {
    LoadStringsWithRetry(name, l);
    FAIL() << "no error raised";
  } catch (const EKorvaneError& e) {
    EXPECT_EQ(std::string(e.what()), "An encoding error occurred in " + name +
                                         ". Please check the file for any invalid characters.");
  }
}

TEST_F(FileLoad, OtherFailuresRaisedAsTheyAre) {
  IAutoStringList l = TAutoStringList::Create();
  std::string name = (FDir / "Missing.pas").string();
  try {
    LoadStringsWithRetry(name, l);
    FAIL() << "no error raised";
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()).find("An encoding error"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("Missing.pas"), std::string::npos);
  }
}

TEST_F(FileLoad, AnsiListsConvertOnlyWhenLoadedAsAnsi) {
  // Not valid UTF-8 and no byte-order mark: the ANSI code page.
  std::string name = Write("Ansi.pas", "// caf\xE9\r\n");
  IAutoStringList l = TAutoStringList::Create();
  LoadStringsWithRetry(name, l);
  ASSERT_EQ(l->GetCount(), 1);
  EXPECT_EQ(l->Get(0), "// caf\xC3\xA9");
  l->Put(0, "x\xFF");
  StringsAnsiToUTF8(l);
  EXPECT_EQ(l->Get(0), "x\xEF\xBF\xBD");
}
