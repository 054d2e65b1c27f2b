#include <gtest/gtest.h>

#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"

using namespace korvane;

TEST(PathTexts, DriveAndDelimiter) {
  struct Case {
    const char* path;
    const char* drive;
  } cases[] = {
      {"C:\\Src\\Unit1.pas", "C:"},
      {"d:relative\\x.pas", "d:"},
      {"C:", "C:"},
      {"\\\\server\\share\\lib\\x.pas", "\\\\server\\share"},
      {"\\\\server\\share", "\\\\server\\share"},
      {"//server/share/lib", "\\\\server\\share"},
      {"\\\\server", ""},           // a server without a share
      {"\\\\\\share", ""},
      {"\\Src\\Unit1.pas", ""},
      {"Src\\Unit1.pas", ""},
      {"1:\\x", ""},                // no drive letter
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExtractFileDrive(c.path), c.drive) << c.path;
    EXPECT_EQ(HasDrive(c.path), *c.drive != '\0') << c.path;
  }
  EXPECT_TRUE(ContainsPathDelimiter("a\\b"));
  EXPECT_FALSE(ContainsPathDelimiter("a/b"));
  EXPECT_FALSE(ContainsPathDelimiter("Unit1.pas"));
}

TEST(PathTexts, RelativePathTest) {
  struct Case {
    const char* path;
    bool relative;
  } cases[] = {
      {"Unit1.pas", true},
      {"..\\Common\\Lib.pas", true},
      {".\\x", true},
      {"$(BDS)\\lib", true},       // macros are expanded by the caller first
      {"Src\\C:x", true},
      {"C:\\Src", false},
      {"c:Src", false},            // drive-relative still has a drive
      {"\\Src", false},
      {"\\\\server\\share", false},
      {"/home/src", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsRelativePath(c.path), c.relative) << c.path;
}

TEST(PathTexts, FolderParts) {
  EXPECT_EQ(ExtractFilePath("C:\\Src\\Unit1.pas"), "C:\\Src\\");
  EXPECT_EQ(ExtractFilePath("C:Unit1.pas"), "C:");
  EXPECT_EQ(ExtractFilePath("Unit1.pas"), "");
  EXPECT_EQ(ExtractFilePath("C:\\Src\\"), "C:\\Src\\");
  EXPECT_EQ(ExtractFileName("C:\\Src\\Unit1.pas"), "Unit1.pas");
  EXPECT_EQ(ExtractFileName("Unit1.pas"), "Unit1.pas");
  EXPECT_EQ(IncludeTrailingPathDelimiter("C:\\Src"), "C:\\Src\\");
  EXPECT_EQ(IncludeTrailingPathDelimiter("C:\\Src\\"), "C:\\Src\\");
  EXPECT_EQ(IncludeTrailingPathDelimiter(""), "\\");
}

TEST(PathTexts, CombinePath) {
  struct Case {
    const char* folder;
    const char* rel;
    const char* result;
  } cases[] = {
      {"C:\\Proj", "Src\\Unit1.pas", "C:\\Proj\\Src\\Unit1.pas"},
      {"C:\\Proj\\", "Src\\Unit1.pas", "C:\\Proj\\Src\\Unit1.pas"},
      {"C:\\Proj\\App", "..\\Common\\Lib.pas", "C:\\Proj\\Common\\Lib.pas"},
      {"C:\\Proj\\App", "..\\..\\Lib.pas", "C:\\Lib.pas"},
      {"C:\\Proj", "..\\..\\..\\Lib.pas", "C:\\Lib.pas"},   // never above the root
      {"C:\\Proj", ".\\Src\\.\\Unit1.pas", "C:\\Proj\\Src\\Unit1.pas"},
      {"C:\\Proj", "Src\\..\\Unit1.pas", "C:\\Proj\\Unit1.pas"},
      {"C:\\Proj", "..", "C:\\"},
      {"C:\\Proj\\App", "..", "C:\\Proj"},
      {"C:\\Proj\\App", "..\\", "C:\\Proj\\"},           // a folder text stays one
      {"C:\\Proj", "Lib\\", "C:\\Proj\\Lib\\"},
      {"C:\\Proj", ".", "C:\\Proj"},
      {"C:\\Proj", "", "C:\\Proj\\"},
      {"C:\\Proj", "Src\\\\Unit1.pas", "C:\\Proj\\Src\\Unit1.pas"},
      {"C:/Proj/App", "../Lib/x.pas", "C:\\Proj\\Lib\\x.pas"},
      {"\\\\srv\\share\\Proj", "..\\..\\x.pas", "\\\\srv\\share\\x.pas"},
      {"\\\\srv\\share", "lib", "\\\\srv\\share\\lib"},
      {"\\Proj\\App", "..\\Lib", "\\Proj\\Lib"},
      {"", "Unit1.pas", "\\Unit1.pas"},
      {"C:Proj", "..\\x", "C:x"},
      {"Proj\\App", "..\\..\\..\\x", "..\\x"},            // relative folder keeps ".."
      {"C:\\Proj\\...", "x", "C:\\Proj\\...\\x"},
      {"C:\\Proj", "..\\Pr\xC3\xB6j\\x.pas", "C:\\Pr\xC3\xB6j\\x.pas"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CombinePath(c.folder, c.rel), c.result) << c.folder << " + " << c.rel;
}

TEST(PathTexts, CombinePathHasNoLengthLimit) {
  std::string folder = "C:\\";
  for (int i = 0; i < 40; ++i) folder += "Folder" + std::to_string(i) + "\\";
  ASSERT_GT(folder.size(), 260u);
  std::string r = CombinePath(folder, "Sub\\..\\Unit1.pas");
  EXPECT_EQ(r, folder + "Unit1.pas");
  EXPECT_GT(r.size(), 300u);

  std::string longName(400, 'n');
  EXPECT_EQ(CombinePath("C:\\Proj", longName + ".pas"), "C:\\Proj\\" + longName + ".pas");
}

TEST(PathTexts, IsPathInFolder) {
  struct Case {
    const char* path;
    const char* folder;
    bool subfolders, pathIsFolder, inFolder;
  } cases[] = {
      {"C:\\A\\B\\x.pas", "C:\\a", true, false, true},
      {"C:\\A\\B\\x.pas", "C:\\a", false, false, false},
      {"C:\\A\\B\\x.pas", "c:\\a\\b", false, false, true},    // case ignored
      {"C:\\A\\B\\x.pas", "C:\\A\\B\\", false, false, true},
      {"C:\\AB\\x.pas", "C:\\A", true, false, false},         // not a prefix folder
      {"C:\\A\\B", "C:\\A\\B", false, true, true},            // path is the folder
      {"C:\\A\\B", "C:\\A\\B", false, false, false},          // B taken as a file
      {"C:\\A\\B", "C:\\A", false, false, true},
      {"C:\\A\\B\\", "C:\\A", true, true, true},
      {"C:\\A\\x.pas", "", true, false, false},               // empty folder
      {"x.pas", "C:\\A", true, false, false},
      {"C:/A/B/x.pas", "C:\\A", true, false, true},
      {"\\\\srv\\share\\Lib\\x.pas", "\\\\SRV\\Share", true, false, true},
      {"C:\\\xC3\x84\\x.pas", "C:\\\xC3\xA4", false, false, false},  // ASCII folding only
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsPathInFolder(c.path, c.folder, c.subfolders, c.pathIsFolder), c.inFolder)
        << c.path << " in " << c.folder << " sub=" << c.subfolders
        << " isFolder=" << c.pathIsFolder;
}

TEST(PathTexts, EnsureDriveInPath) {
  EXPECT_EQ(EnsureDriveInPath("C:\\Src\\x.pas"), "C:\\Src\\x.pas");
  EXPECT_EQ(EnsureDriveInPath("\\\\srv\\share\\x"), "\\\\srv\\share\\x");
  // Whatever drive the current directory has (none on a host without drive
  // letters), both forms end up rooted on it.
  std::string drive = ExtractFileDrive(EnsureDriveInPath("x"));
  EXPECT_EQ(EnsureDriveInPath("\\Src\\x.pas"), drive + "\\Src\\x.pas");
  EXPECT_EQ(EnsureDriveInPath("Src\\x.pas"), drive + "\\Src\\x.pas");
}

TEST(PathLists, ExpandRelativePathList) {
  struct Case {
    const char* folder;
    const char* list;
    const char* expanded;
  } cases[] = {
      {"C:\\Proj\\App", "..\\Lib;C:\\Common;Src\\;\\\\srv\\share\\x",
       "C:\\Proj\\Lib;C:\\Common;C:\\Proj\\App\\Src\\;\\\\srv\\share\\x"},
      {"C:\\Proj", "a;;b;", "C:\\Proj\\a;;C:\\Proj\\b"},  // empty items stay
      {"C:\\Proj", "", ""},
      {"C:\\Proj", "..\\..\\..\\x;.", "C:\\x;C:\\Proj"},
      {"D:\\P", "\\Root;d:rel", "\\Root;d:rel"},         // rooted and drive-relative stay
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExpandRelativePathList(c.folder, c.list), c.expanded) << c.folder << " / " << c.list;

  IAutoStringList l = TAutoStringList::Create();
  l->AddObject("Src", SubfoldersObject());
  l->Add("E:\\Abs");
  ExpandRelativePaths("C:\\Proj", l);
  EXPECT_EQ(l->Get(0), "C:\\Proj\\Src");
  EXPECT_EQ(l->GetObject(0), SubfoldersObject());  // objects stay with their lines
  EXPECT_EQ(l->Get(1), "E:\\Abs");
}
