#pragma once
// Named shared memory, standing in for the page-file mappings of Windows
// (CreateFileMappingW, OpenFileMappingW, MapViewOfFile, UnmapViewOfFile):
// POSIX shared-memory objects ("/name", listed under /dev/shm), each mapped
// whole, read and write.
//
// A block is created only when no object of its name exists, readable and
// writable by its owner alone; an existing one is opened only when this
// user owns it and it has the expected size. A name stays in the system
// until it is unlinked, also after every process has unmapped it, so the
// creator unlinks it when its use ends; the memory itself goes when the
// last mapping goes.
#include <cstddef>
#include <string>
#include <string_view>

namespace korvane {

class TSharedMemory {
 public:
  TSharedMemory() = default;
  // Unmaps the view; the name is not unlinked.
  ~TSharedMemory() { Unmap(); }
  TSharedMemory(TSharedMemory&& Other) noexcept;
  TSharedMemory& operator=(TSharedMemory&& Other) noexcept;
  TSharedMemory(const TSharedMemory&) = delete;
  TSharedMemory& operator=(const TSharedMemory&) = delete;

  // Creates the object Name of Size bytes, filled with zeros, mode 0600,
  // failing when the name exists (O_CREAT | O_EXCL), takes all of its pages
  // and maps it. Raises EOSError "Cannot create the shared-memory block " +
  // Name with the system's message (also when there is no room for its
  // pages); nothing is left behind then.
  static TSharedMemory CreateNew(std::string_view Name, std::size_t Size);
  // Opens and maps the existing object Name. Raises EOSError when there is
  // none (ENOENT), when another user owns it (EPERM) or when its size is not
  // Size (EINVAL).
  static TSharedMemory OpenExisting(std::string_view Name, std::size_t Size);

  bool Mapped() const { return FData != nullptr; }
  void* Data() const { return FData; }
  std::size_t Size() const { return FSize; }
  const std::string& Name() const { return FName; }

  // Ends the view (nothing when there is none); the name stays.
  void Unmap();

 private:
  std::string FName;
  void* FData = nullptr;
  std::size_t FSize = 0;
};

// Removes the name Name; false when there was no such object.
bool UnlinkSharedMemory(std::string_view Name);

// A name for a new object that no other run of any process uses: "/" +
// BaseName + "." + the process id + "." + a counter of this process + "." +
// random digits.
std::string UniqueSharedMemoryName(std::string_view BaseName);

}  // namespace korvane
