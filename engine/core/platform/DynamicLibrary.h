#pragma once
// Loading a shared library and binding its exports by name, and the file of
// the library that holds a given address (the caller's own library).
#include <string>
#include <string_view>

namespace korvane {

using HMODULE = void*;

// The library at Path (a host path), loaded with every symbol bound at once
// and its own symbols kept to itself; nullptr when it cannot be loaded. It
// stays mapped until the process ends, also after FreeLibrary (which runs
// nothing of it then), so that thread-local objects of the library can be
// destroyed when their threads end.
HMODULE LoadLibrary(std::string_view Path);

// Why the last LoadLibrary or GetProcAddress of this thread failed; empty
// when it did not.
std::string LastLibraryError();

// The address of the export Name; nullptr when the library has none.
void* GetProcAddress(HMODULE Module, std::string_view Name);

// Lets the library go; its static objects are destroyed when the process
// ends.
void FreeLibrary(HMODULE Module);

// The absolute path of the program or library whose code or data holds
// Address; empty when none does.
std::string ModuleFileNameOf(const void* Address);

}  // namespace korvane
