#include "engine/core/platform/DynamicLibrary.h"

#include <dlfcn.h>

#include <cstdlib>

namespace korvane {

namespace {

thread_local std::string LastError;

void NoteError() {
  const char* text = ::dlerror();
  LastError = text ? text : "";
}

}  // namespace

HMODULE LoadLibrary(std::string_view Path) {
  ::dlerror();
  // A library stays mapped after FreeLibrary: the engine and the plug-in
  // keep thread-local objects whose destructors run when their thread ends,
  // which for the main thread is after the library was let go.
  HMODULE module = ::dlopen(std::string(Path).c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (module == nullptr)
    NoteError();
  else
    LastError.clear();
  return module;
}

std::string LastLibraryError() { return LastError; }

void* GetProcAddress(HMODULE Module, std::string_view Name) {
  if (Module == nullptr) return nullptr;
  ::dlerror();
  void* address = ::dlsym(Module, std::string(Name).c_str());
  if (address == nullptr)
    NoteError();
  else
    LastError.clear();
  return address;
}

void FreeLibrary(HMODULE Module) {
  if (Module != nullptr) ::dlclose(Module);
}

std::string ModuleFileNameOf(const void* Address) {
  Dl_info info{};
  if (::dladdr(Address, &info) == 0 || info.dli_fname == nullptr || *info.dli_fname == '\0')
    return {};
  std::string path = info.dli_fname;
  if (char* real = ::realpath(path.c_str(), nullptr)) {
    path = real;
    std::free(real);
  }
  return path;
}

}  // namespace korvane
