#include "engine/core/StringTable.h"

#include <cassert>
#include <mutex>

#include "engine/core/RtlErrors.h"

namespace korvane {

namespace {

void* KeyToData(std::int32_t Key) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(Key)); }
std::int32_t DataToKey(void* Data) {
  return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(Data));
}

}  // namespace

TStringTable::TStringTable(bool CaseSensitive)
    : FCaseSensitive(CaseSensitive),
      FHashDict(CaseSensitive, false, kInitialBuckets),
      FSL(kInitialSize, kDelta, CaseSensitive) {
  AddNewString("");  // key 0
}

// Both helpers expect the caller to hold the lock; Hash is the key's hash
// under the table's case rule, computed before the lock is taken.
std::int32_t TStringTable::Lookup(std::string_view S, std::uint32_t Hash) const {
  void* data;
  return FHashDict.Find(S, Hash, FCaseSensitive, data) ? DataToKey(data) : -1;
}

std::int32_t TStringTable::Append(std::string_view S, std::uint32_t Hash) {
  std::int32_t key = FSL.Add(S);
  FHashDict.Add(S, Hash, FCaseSensitive, KeyToData(key));
  return key;
}

TStringTable::TSoleUser::TSoleUser(TStringTable* Table) : FTable(Table) {
  if (!FTable) return;
  assert(!FTable->FSoleUse.load() && "a string table has one sole user at a time");
  FTable->FSoleThread = std::this_thread::get_id();
  FTable->FSoleUse.store(true, std::memory_order_release);
}

TStringTable::TSoleUser::~TSoleUser() {
  if (!FTable) return;
  assert(FTable->FSoleThread == std::this_thread::get_id());
  FTable->FSoleUse.store(false, std::memory_order_release);
  FTable->FSoleThread = std::thread::id();
}

std::int32_t TStringTable::AddString(std::string_view S) {
  const std::uint32_t hash = TQuorDictionaryString::KeyHash(S, FCaseSensitive);
  if (SoleUse()) {
    const std::int32_t key = Lookup(S, hash);
    return key >= 0 ? key : Append(S, hash);
  }
  {
    std::shared_lock lock(FLock);
    std::int32_t key = Lookup(S, hash);
    if (key >= 0) return key;
  }
  std::unique_lock lock(FLock);
  // Another thread may have interned S between the two locks.
  std::int32_t key = Lookup(S, hash);
  return key >= 0 ? key : Append(S, hash);
}

std::int32_t TStringTable::AddNewString(std::string_view S) {
  const std::uint32_t hash = TQuorDictionaryString::KeyHash(S, FCaseSensitive);
  if (SoleUse()) return Append(S, hash);
  std::unique_lock lock(FLock);
  return Append(S, hash);
}

std::int32_t TStringTable::GetKey(std::string_view S) const {
  const std::uint32_t hash = TQuorDictionaryString::KeyHash(S, FCaseSensitive);
  if (SoleUse()) return Lookup(S, hash);
  std::shared_lock lock(FLock);
  return Lookup(S, hash);
}

const std::string& TStringTable::GetString(std::int32_t Key) const {
  const TReader reader(*this);
  if (Key < 0 || Key >= FSL.GetCount()) RaiseListError(SListIndexError, Key);
  return FSL.GetListValue(Key);
}

const std::string& TStringTable::TextOrEmpty(std::int32_t Key) const {
  return TReader(*this).TextOrEmpty(Key);
}

const std::string& TStringTable::TReader::TextOrEmpty(std::int32_t Key) const {
  static const std::string Empty;
  if (Key < 0 || Key >= FTable.FSL.GetCount()) return Empty;
  return FTable.FSL.GetListValue(Key);
}

std::int32_t TStringTable::Count() const {
  const TReader reader(*this);
  return FSL.GetCount();
}

std::int32_t TStringTable::Size() const {
  const TReader reader(*this);
  return FSL.GetSize();
}

std::uint32_t TStringTable::NumBuckets() const {
  const TReader reader(*this);
  return FHashDict.NumBuckets();
}

}  // namespace korvane
