#include "engine/core/platform/SharedMemory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <random>
#include <utility>

#include "engine/core/platform/SystemError.h"

namespace korvane {

namespace {

// The descriptor of an open object, closed when it goes out of scope (a
// mapping stays valid after its descriptor is closed).
struct TDescriptor {
  int Fd = -1;
  ~TDescriptor() {
    if (Fd >= 0) ::close(Fd);
  }
};

void* MapWhole(int Fd, std::size_t Size) {
  void* data = ::mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_SHARED, Fd, 0);
  return data == MAP_FAILED ? nullptr : data;
}

}  // namespace

TSharedMemory::TSharedMemory(TSharedMemory&& Other) noexcept
    : FName(std::move(Other.FName)),
      FData(std::exchange(Other.FData, nullptr)),
      FSize(std::exchange(Other.FSize, 0)) {}

TSharedMemory& TSharedMemory::operator=(TSharedMemory&& Other) noexcept {
  if (this != &Other) {
    Unmap();
    FName = std::move(Other.FName);
    FData = std::exchange(Other.FData, nullptr);
    FSize = std::exchange(Other.FSize, 0);
  }
  return *this;
}

TSharedMemory TSharedMemory::CreateNew(std::string_view Name, std::size_t Size) {
  const std::string name(Name);
  TDescriptor fd;
  fd.Fd = ::shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd.Fd < 0) RaiseOSError(errno, "Cannot create the shared-memory block " + name);
  auto fail = [&](int Error) {
    ::shm_unlink(name.c_str());
    RaiseOSError(Error, "Cannot create the shared-memory block " + name);
  };
  // The process's umask may have taken bits away; the owner needs both.
  // A new object's length is zero; growing it fills it with zeros.
  if (::fchmod(fd.Fd, S_IRUSR | S_IWUSR) != 0 ||
      ::ftruncate(fd.Fd, static_cast<off_t>(Size)) != 0)
    fail(errno);
  // Growing gives a length, not memory: every page is taken now, so that a
  // folder without room for them refuses the block here rather than a
  // process dying by SIGBUS when it first writes a page.
  if (const int error = ::posix_fallocate(fd.Fd, 0, static_cast<off_t>(Size)); error != 0)
    fail(error);
  void* data = MapWhole(fd.Fd, Size);
  if (data == nullptr) fail(errno);
  TSharedMemory block;
  block.FName = name;
  block.FData = data;
  block.FSize = Size;
  return block;
}

TSharedMemory TSharedMemory::OpenExisting(std::string_view Name, std::size_t Size) {
  const std::string name(Name);
  TDescriptor fd;
  fd.Fd = ::shm_open(name.c_str(), O_RDWR | O_CLOEXEC, 0);
  if (fd.Fd < 0) RaiseOSError(errno, "Cannot open the shared-memory block " + name);
  struct stat info {};
  if (::fstat(fd.Fd, &info) != 0)
    RaiseOSError(errno, "Cannot examine the shared-memory block " + name);
  if (info.st_uid != ::geteuid())
    RaiseOSError(EPERM, "The shared-memory block " + name + " belongs to another user");
  if (info.st_size < 0 || static_cast<std::size_t>(info.st_size) != Size)
    RaiseOSError(EINVAL, "The shared-memory block " + name + " has " +
                             std::to_string(info.st_size) + " bytes, not " +
                             std::to_string(Size));
  void* data = MapWhole(fd.Fd, Size);
  if (data == nullptr) RaiseOSError(errno, "Cannot map the shared-memory block " + name);
  TSharedMemory block;
  block.FName = name;
  block.FData = data;
  block.FSize = Size;
  return block;
}

void TSharedMemory::Unmap() {
  if (FData != nullptr) ::munmap(FData, FSize);
  FData = nullptr;
  FSize = 0;
}

bool UnlinkSharedMemory(std::string_view Name) {
  return ::shm_unlink(std::string(Name).c_str()) == 0;
}

std::string UniqueSharedMemoryName(std::string_view BaseName) {
  static std::atomic<unsigned> counter{0};
  // Random digits keep a name apart from one that a process of the same id
  // left behind before.
  std::random_device device;
  const unsigned long long token =
      (static_cast<unsigned long long>(device()) << 32) ^ device();
  char tail[64];
  std::snprintf(tail, sizeof tail, ".%ld.%u.%016llx", static_cast<long>(::getpid()),
                counter.fetch_add(1) + 1, token);
  return "/" + std::string(BaseName) + tail;
}

}  // namespace korvane
