#pragma once
// The string-interning table: every text is stored once and referred to by
// an integer key, its index in the table. Key 0 is the empty text; -1 means
// absent. Keys are dense, handed out in the order in which texts were first
// interned, and never change or get reused; nothing is ever removed. A
// case-insensitive table folds ASCII letters only and keeps the spelling
// that was interned first.
//
// Every operation takes the table's multi-reader lock (lookups shared,
// additions exclusive), so one table may be used from several threads at
// once; the ...Lock names are kept for the callers that ask for the lock
// explicitly and behave the same. While one thread is the table's only
// user (a TSoleUser of it lives, as during the parse) the operations take
// no lock at all.
#include <atomic>
#include <cassert>
#include <cstdint>
#include <shared_mutex>
#include <thread>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Dictionary.h"
#include "engine/core/DynArr.h"

namespace korvane {

// A list of string-table keys.
using TStringKeyArray = std::vector<std::int32_t>;

class TStringTable {
 public:
  // Sized for a small run (the predefined names of a compiler fill about
  // half of it) and grown on demand: the text array by blocks that never
  // move a text, the dictionary by its prime ladder once half full.
  static constexpr std::int32_t kInitialSize = 4096;
  static constexpr std::int32_t kDelta = 4096;
  static constexpr std::uint32_t kInitialBuckets = 6151;

  explicit TStringTable(bool CaseSensitive);
  TStringTable(const TStringTable&) = delete;
  TStringTable& operator=(const TStringTable&) = delete;

  // The key of S, interning S first when it is absent.
  std::int32_t AddString(std::string_view S);
  // Appends S without looking it up (for texts known to be absent); a text
  // that is present already gets a second key.
  std::int32_t AddNewString(std::string_view S);
  // The key of S or -1; never inserts.
  std::int32_t GetKey(std::string_view S) const;
  // The text stored under Key. The reference stays valid as long as the
  // table lives. A key the table did not hand out raises EListError.
  const std::string& GetString(std::int32_t Key) const;

  // The text stored under Key, or an empty text for a key the table did
  // not hand out.
  const std::string& TextOrEmpty(std::int32_t Key) const;

  // Reads several texts under one hold of the table's lock, which readers
  // on other threads share: while a reader lives, adding a text waits, so
  // nothing that adds one may run on its thread meanwhile. For the table's
  // sole user it takes no lock.
  class TReader {
   public:
    explicit TReader(const TStringTable& Table)
        : FTable(Table), FLock(Table.FLock, std::defer_lock) {
      if (!Table.SoleUse()) FLock.lock();
    }
    // As the table's TextOrEmpty.
    const std::string& TextOrEmpty(std::int32_t Key) const;

   private:
    const TStringTable& FTable;
    std::shared_lock<std::shared_mutex> FLock;
  };

  // While it lives, the thread that made it is the only one that uses
  // Table: no other thread may call the table, and none that used it
  // before may still be inside a call. Its operations then take no lock.
  // Made on the thread that owns the run's parse before any other thread
  // can reach the table, and ended before any can again (the per-module
  // pass and the report pass start their workers after the parse); one at
  // a time per table. A call from another thread meanwhile is a fault,
  // asserted in debug builds.
  class TSoleUser {
   public:
    explicit TSoleUser(TStringTable* Table);
    ~TSoleUser();
    TSoleUser(const TSoleUser&) = delete;
    TSoleUser& operator=(const TSoleUser&) = delete;

   private:
    TStringTable* FTable;
  };
  // Whether a TSoleUser of the table lives.
  bool SoleUse() const {
    const bool Sole = FSoleUse.load(std::memory_order_relaxed);
    assert(!Sole || FSoleThread == std::this_thread::get_id());
    return Sole;
  }

  std::int32_t AddStringLock(std::string_view S) { return AddString(S); }
  std::int32_t GetKeyLock(std::string_view S) const { return GetKey(S); }
  const std::string& GetStringLock(std::int32_t Key) const { return GetString(Key); }

  bool CaseSensitive() const { return FCaseSensitive; }
  // Number of texts (keys 0 .. Count - 1).
  std::int32_t Count() const;
  // Allocated length of the text array.
  std::int32_t Size() const;
  std::uint32_t NumBuckets() const;

 private:
  std::int32_t Lookup(std::string_view S, std::uint32_t Hash) const;
  std::int32_t Append(std::string_view S, std::uint32_t Hash);

  bool FCaseSensitive;
  TQuorDictionaryString FHashDict;
  TDynStringArray FSL;
  mutable std::shared_mutex FLock;
  // Set and cleared by a TSoleUser on its thread, while no other thread
  // uses the table; the threads that use it later are started, or handed
  // their work, after that.
  std::atomic<bool> FSoleUse{false};
  std::thread::id FSoleThread;
};

}  // namespace korvane
