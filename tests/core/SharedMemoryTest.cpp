// Named shared memory: exclusive creation, owner-only mode, the checks of
// an opened block, unique names.
#include "engine/core/platform/SharedMemory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "core/NamespaceTestSupport.h"
#include "engine/core/platform/SystemError.h"

namespace korvane {
namespace {

using testing::RunWithPrivateShm;
using testing::TPrivateShm;

// A name of the test's own, unlinked when the test ends, whatever it left.
struct TTestName {
  std::string Name = UniqueSharedMemoryName("KorvaneShmTest");
  ~TTestName() { UnlinkSharedMemory(Name); }
};

std::string DevShmPath(const std::string& Name) { return "/dev/shm" + Name; }

int ErrorOf(const std::function<void()>& F) {
  try {
    F();
  } catch (const EOSError& e) {
    return e.ErrorCode();
  }
  return 0;
}

TEST(SharedMemoryTest, ANewBlockIsZeroOwnerOnlyAndExclusive) {
  TTestName name;
  // A umask that would take the owner's write bit away changes nothing.
  const mode_t old = ::umask(0277);
  TSharedMemory block = TSharedMemory::CreateNew(name.Name, 5140012);
  ::umask(old);
  ASSERT_TRUE(block.Mapped());
  EXPECT_EQ(block.Size(), 5140012u);
  EXPECT_EQ(block.Name(), name.Name);
  const auto* bytes = static_cast<const unsigned char*>(block.Data());
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(bytes[5140011], 0);
  struct stat info {};
  ASSERT_EQ(::stat(DevShmPath(name.Name).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_uid, ::geteuid());

  // The name is taken: a second creation fails and leaves the first alone.
  static_cast<unsigned char*>(block.Data())[7] = 42;
  try {
    TSharedMemory::CreateNew(name.Name, 16);
    FAIL() << "created twice";
  } catch (const EOSError& e) {
    EXPECT_EQ(e.ErrorCode(), EEXIST);
    EXPECT_NE(std::string(e.what()).find(name.Name), std::string::npos);
    EXPECT_NE(std::string(e.what()).find(SysErrorMessage(EEXIST)), std::string::npos);
  }
  TSharedMemory again = TSharedMemory::OpenExisting(name.Name, 5140012);
  EXPECT_EQ(static_cast<unsigned char*>(again.Data())[7], 42);

  EXPECT_TRUE(UnlinkSharedMemory(name.Name));
  EXPECT_FALSE(UnlinkSharedMemory(name.Name));
  // The memory stays with its mappings after the name has gone.
  EXPECT_EQ(static_cast<unsigned char*>(block.Data())[7], 42);
}

TEST(SharedMemoryTest, AnOpenedBlockMustExistAndHaveItsSize) {
  TTestName name;
  EXPECT_EQ(ErrorOf([&] { TSharedMemory::OpenExisting(name.Name, 64); }), ENOENT);
  EXPECT_EQ(ErrorOf([&] { TSharedMemory::OpenExisting("/no/slash/inside", 64); }), EINVAL);
  TSharedMemory block = TSharedMemory::CreateNew(name.Name, 64);
  EXPECT_EQ(ErrorOf([&] { TSharedMemory::OpenExisting(name.Name, 128); }), EINVAL);
  EXPECT_EQ(ErrorOf([&] { TSharedMemory::OpenExisting(name.Name, 32); }), EINVAL);
  EXPECT_EQ(ErrorOf([&] { TSharedMemory::OpenExisting(name.Name, 64); }), 0);
  // A failed creation leaves no name behind.
  TTestName empty;
  EXPECT_EQ(ErrorOf([&] { TSharedMemory::CreateNew(empty.Name, 0); }), EINVAL);
  EXPECT_FALSE(UnlinkSharedMemory(empty.Name));
}

// A block that the system cannot give whole (no room for its pages, no
// folder to create it in) is refused when it is created, with the system's
// error and nothing left behind; one that fits gets all of its pages then.
TEST(SharedMemoryTest, ABlockIsHadWholeWhenCreatedOrNotAtAll) {
  const struct {
    const char* Case;
    TPrivateShm Shm;
    std::size_t Size;
    int Error;
  } cases[] = {
      {"a full folder", {1 << 20, false}, 5140012, ENOSPC},
      {"a folder with a little room", {4 << 20, false}, 5140012, ENOSPC},
      {"a read-only folder", {0, true}, 64, EROFS},
      {"room enough", {6 << 20, false}, 5140012, 0},
  };
  for (const auto& c : cases) {
    std::optional<int> status = RunWithPrivateShm(c.Shm, [&] {
      const std::string name = UniqueSharedMemoryName("KorvaneShmTest");
      int error = 0;
      try {
        TSharedMemory block = TSharedMemory::CreateNew(name, c.Size);
        // Every page is there: writing the last byte faults nothing.
        static_cast<unsigned char*>(block.Data())[c.Size - 1] = 1;
      } catch (const EOSError& e) {
        error = e.ErrorCode();
        if (std::string(e.what()).find("Cannot create the shared-memory block " + name) ==
            std::string::npos)
          return 120;
      }
      if (error != c.Error) return 121;
      if (error == 0) UnlinkSharedMemory(name);
      return std::filesystem::is_empty("/dev/shm") ? 0 : 122;
    });
    if (!status) GTEST_SKIP() << "this machine gives a test no mount namespace of its own";
    EXPECT_EQ(*status, 0) << c.Case << " (120: the message, 121: the error, 122: left behind)";
  }
}

TEST(SharedMemoryTest, ABlockOfAnotherUserIsNotOpened) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a block to another user needs root";
  TTestName name;
  TSharedMemory block = TSharedMemory::CreateNew(name.Name, 64);
  ASSERT_EQ(::chown(DevShmPath(name.Name).c_str(), 65534, 65534), 0);
  try {
    TSharedMemory::OpenExisting(name.Name, 64);
    FAIL() << "opened another user's block";
  } catch (const EOSError& e) {
    EXPECT_EQ(e.ErrorCode(), EPERM);
    EXPECT_NE(std::string(e.what()).find("belongs to another user"), std::string::npos);
  }
}

TEST(SharedMemoryTest, NamesAreUniqueAndCarryTheirBase) {
  std::set<std::string> names;
  for (int i = 0; i < 100; ++i) {
    std::string name = UniqueSharedMemoryName("ValdrinLvxData");
    EXPECT_TRUE(name.starts_with("/ValdrinLvxData." + std::to_string(::getpid()) + "."));
    EXPECT_EQ(name.find('/', 1), std::string::npos);
    EXPECT_LT(name.size(), 255u);
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 100u);
}

TEST(SharedMemoryTest, AMovedBlockKeepsItsMapping) {
  TTestName name;
  TSharedMemory block = TSharedMemory::CreateNew(name.Name, 64);
  void* data = block.Data();
  TSharedMemory moved(std::move(block));
  EXPECT_FALSE(block.Mapped());
  EXPECT_EQ(moved.Data(), data);
  block = std::move(moved);
  EXPECT_EQ(block.Data(), data);
  block.Unmap();
  EXPECT_FALSE(block.Mapped());
  EXPECT_EQ(block.Size(), 0u);
}

}  // namespace
}  // namespace korvane
