#pragma once
// Fixtures of the project-file and IDE-environment tests: the folder of the
// small projects, and an IDE installation made of an exported registry key
// (tests/fixtures/projects/ide/ide-d12.reg) and a drive D: mapped onto
// tests/fixtures/projects/ide/drive-d.
#include <optional>
#include <string>
#include <vector>

#include "core/PlatformTestSupport.h"
#include "engine/core/platform/HostPath.h"
#include "engine/core/platform/Registry.h"

namespace korvane::testing {

inline std::string ProjectFixture(const std::string& rel) {
  return std::string(KORVANE_FIXTURES_DIR) + "/projects/" + rel;
}

inline std::string CorpusDir() { return KORVANE_CORPUS_DIR; }

// An empty registry and no drive map for the life of the object, with the
// user's documents folders fixed; everything is put back afterwards.
class IsolatedIde {
 public:
  IsolatedIde()
      : FDocs("XDG_DOCUMENTS_DIR", std::string("/home/dev/Documents")),
        FCommonDocs("KORVANE_COMMON_DOCUMENTS", std::string("/srv/public")),
        FDriveEnv("KORVANE_DRIVE_MAP", std::nullopt) {
    SetRegistryFiles({});
    SetDriveMap("");
  }
  ~IsolatedIde() {
    ResetRegistry();
    ResetDriveMap();
  }
  IsolatedIde(const IsolatedIde&) = delete;
  IsolatedIde& operator=(const IsolatedIde&) = delete;

 private:
  ScopedEnv FDocs;
  ScopedEnv FCommonDocs;
  ScopedEnv FDriveEnv;
};

// The Delphi 12 installation of the fixtures: its registry key from the
// exported .reg file (UTF-16, as "reg export" writes it) and D: mapped onto
// the fixture folder that holds the IDE's bin, lib and source folders.
class FixtureIde : public IsolatedIde {
 public:
  FixtureIde() {
    SetRegistryFiles({ProjectFixture("ide/ide-d12.reg")});
    SetDriveMap("D=" + ProjectFixture("ide/drive-d"));
  }
};

}  // namespace korvane::testing
