// Message boxes, shared libraries and replacing a file whole.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/NamespaceTestSupport.h"
#include "core/PlatformTestSupport.h"
#include "engine/core/platform/DynamicLibrary.h"
#include "engine/core/platform/MessageBox.h"
#include "engine/core/platform/TextFile.h"

namespace korvane {
namespace {

using korvane::testing::TempDir;
namespace fs = std::filesystem;

std::string Content(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class RecordingWindow : public TWindow {
 public:
  std::vector<TMessageBoxRequest> Shown;
  int ShowMessageBox(const TMessageBoxRequest& Request) override {
    Shown.push_back(Request);
    return IDNO;
  }
};

TEST(MessageBoxes, AnOwnedBoxGoesToItsWindowAnOwnerlessOneToTheHandler) {
  RecordingWindow window;
  EXPECT_EQ(MessageBox(&window, "Text", "Message", MB_YESNOCANCEL | MB_ICONWARNING), IDNO);
  ASSERT_EQ(window.Shown.size(), 1u);
  EXPECT_EQ(window.Shown[0].Caption, "Message");
  EXPECT_EQ(window.Shown[0].Type, MB_YESNOCANCEL | MB_ICONWARNING);

  std::vector<TMessageBoxRequest> ownerless;
  TMessageBoxHandler old = SetMessageBoxHandler([&](const TMessageBoxRequest& R) {
    ownerless.push_back(R);
    return IDCANCEL;
  });
  EXPECT_EQ(MessageBox(nullptr, "Error, could not find x (0)", "Message", MB_OK), IDCANCEL);
  SetMessageBoxHandler(std::move(old));
  ASSERT_EQ(ownerless.size(), 1u);
  EXPECT_EQ(ownerless[0].Text, "Error, could not find x (0)");
  EXPECT_EQ(window.Shown.size(), 1u);

  // Without a handler the first button answers.
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBox(nullptr, "Saved?", "Message", MB_YESNOCANCEL), IDYES);
  EXPECT_EQ(MessageBox(nullptr, "Done", "Information", MB_OK | MB_ICONINFORMATION), IDOK);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Message: Saved?\nInformation: Done\n");
}

TEST(SharedLibraries, LoadBindAndFindTheirFiles) {
  HMODULE missing = LoadLibrary("/nonexistent/Valdrin.Korvane64.so");
  EXPECT_EQ(missing, nullptr);
  EXPECT_NE(LastLibraryError(), "");

  HMODULE libc = LoadLibrary("libc.so.6");
  ASSERT_NE(libc, nullptr);
  EXPECT_EQ(LastLibraryError(), "");
  auto* strlenOfLibc = reinterpret_cast<std::size_t (*)(const char*)>(GetProcAddress(libc, "strlen"));
  ASSERT_NE(strlenOfLibc, nullptr);
  EXPECT_EQ(strlenOfLibc("Analyze"), 7u);
  EXPECT_EQ(GetProcAddress(libc, "NoSuchExport"), nullptr);
  EXPECT_NE(LastLibraryError(), "");
  FreeLibrary(libc);
  EXPECT_EQ(GetProcAddress(nullptr, "strlen"), nullptr);

  // The program holding this test's own code.
  static int here = 0;
  EXPECT_EQ(ModuleFileNameOf(&here), fs::canonical("/proc/self/exe").string());
}

TEST(ReplacingFiles, TheNewContentArrivesWholeAndTheFileKeepsItsMode) {
  TempDir dir;
  const std::string path = dir / "Lvx12.ini";
  ReplaceFileBytes(path, "first");
  EXPECT_EQ(Content(path), "first");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ReplaceFileBytes(path, "second");
  EXPECT_EQ(Content(path), "second");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  // Through a link: the file it names is replaced, the link stays.
  const std::string link = dir / "link.ini";
  fs::create_symlink(path, link);
  ReplaceFileBytes(link, "third");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Content(path), "third");

  // Nothing but the file is left in the folder.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.Path())) ++entries;
  EXPECT_EQ(entries, 2);
}

TEST(ReplacingFiles, AFileThatCannotBeWrittenIsNotReplaced) {
  TempDir dir;
  const std::string path = dir / "Lvx12.ini";
  testing::WriteBytes(path, "old");
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  std::optional<int> status = testing::RunAsPlainUser([&] {
    try {
      ReplaceFileBytes(path, "new");
    } catch (const EFCreateError& e) {
      return std::string(e.what()).find("Permission denied") != std::string::npos ? 0 : 1;
    }
    return 2;
  });
  if (!status) GTEST_SKIP() << "this machine gives a test no user namespace of its own";
  EXPECT_EQ(*status, 0) << "1: another error, 2: replaced";
  EXPECT_EQ(Content(path), "old");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.Path())) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(ReplacingFiles, AFailedReplaceLeavesWhatWasThere) {
  TempDir dir;
  // A folder in the file's place cannot be replaced by a file.
  const std::string path = dir / "Lvx12.ini";
  fs::create_directory(path);
  std::ofstream(path + "/inside") << "kept";
  EXPECT_THROW(ReplaceFileBytes(path, "new"), EFCreateError);
  EXPECT_EQ(Content(path + "/inside"), "kept");
  EXPECT_THROW(ReplaceFileBytes(dir / "missing/Lvx12.ini", "new"), EFCreateError);
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.Path())) ++entries;
  EXPECT_EQ(entries, 1);  // no temporary file left behind
}

}  // namespace
}  // namespace korvane
