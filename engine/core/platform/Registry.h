#pragma once
// The registry of the host: a read-only store filled from exported .reg
// files (the format "reg export" writes: UTF-16 LE with a byte-order mark or
// UTF-8/ANSI text, a "Windows Registry Editor Version 5.00" or "REGEDIT4"
// header, [HKEY_...\path] sections and "name"=value lines). The files are
// named by the environment variable KORVANE_REGISTRY_FILES (a ";"-separated
// list) unless a program sets them with SetRegistryFiles. With no file the
// store is empty: every key is missing and nothing fails. Lines the reader
// does not understand are skipped. Key paths and value names compare without
// regard to case. There is one view of the registry; the 32-bit and 64-bit
// views of Windows are the same here.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

using HKEY = std::uintptr_t;

inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr HKEY HKEY_USERS = 0x80000003u;
inline constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005u;

// Access rights, kept for callers that state them; the store is read-only and
// has a single view.
inline constexpr std::uint32_t KEY_READ = 0x20019;
inline constexpr std::uint32_t KEY_WOW64_64KEY = 0x0100;

// Value types as the registry numbers them.
enum class RegValueType : std::uint32_t {
  None = 0,
  String = 1,        // REG_SZ
  ExpandString = 2,  // REG_EXPAND_SZ
  Binary = 3,        // REG_BINARY
  DWord = 4,         // REG_DWORD
  MultiString = 7,   // REG_MULTI_SZ
  QWord = 11,        // REG_QWORD
};

struct RegValue {
  RegValueType Type = RegValueType::None;
  std::string Text;   // String, ExpandString (unexpanded), MultiString joined by NUL
  std::string Bytes;  // the raw data of hex values
  std::uint64_t Number = 0;  // DWord, QWord
};

// Replaces the files the store is read from and reads them at once. Files
// that do not exist or cannot be read are passed over.
void SetRegistryFiles(const std::vector<std::string>& files);
// Forgets the files set by SetRegistryFiles; the next read consults
// KORVANE_REGISTRY_FILES again.
void ResetRegistry();

// Adds the content of one exported file (its bytes) to the store; later
// content wins over earlier for the same value.
void ImportRegistryText(std::string_view bytes);

// The value under root\key, or nothing when the key or the value is missing.
// The empty name is the key's default value ("@" in the file).
std::optional<RegValue> RegistryLookup(HKEY root, std::string_view key, std::string_view name);
bool RegistryKeyExists(HKEY root, std::string_view key);

// The root of a name like "HKEY_CURRENT_USER" or "HKCU"; 0 when unknown.
HKEY RegistryRootOf(std::string_view name);

}  // namespace korvane
