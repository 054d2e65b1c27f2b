#pragma once
// Chained hash tables keyed by strings or by a pair of 32-bit numbers. The
// first entry of each bucket sits in the bucket array itself; further
// entries are chained behind it, newest first. A table grows to the next
// prime of a fixed ladder as soon as it is half full. Adding never checks
// for an existing key, so one key can be present more than once.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CommonTypes.h"

namespace korvane {

// The bucket count that follows Current: the smallest prime of the ladder
// 53 .. 786433 above it, and from 786433 on twice the count plus one.
std::uint32_t NextBucketCount(std::uint32_t Current);

// Every string entry also keeps the hash its bucket was chosen by and the
// case rule of that hash, so growing never hashes a key again and a chain
// walk compares texts only when the hashes agree.
class TLinkedStringNode {
 public:
  TLinkedStringNode(std::string AKey, void* AData) : Data(AData), Key(std::move(AKey)) {}
  void* Data;
  std::string Key;
  TLinkedStringNode* NextNode = nullptr;
  std::uint32_t Hash = 0;
  bool HashCS = false;
};

struct TMainStringNode {
  void* Data = nullptr;
  bool IsUsed = false;
  bool HashCS = false;
  std::uint32_t Hash = 0;
  std::string Key;
  TLinkedStringNode* NextNode = nullptr;
};

// String keys. The case-insensitive operations (AddUnique, ExistsKey,
// GetData, DeleteKey) hash the ASCII-upper-cased key and compare ignoring
// ASCII case; the case-sensitive ones (AddUniqueCS, GetDataCS) hash and
// compare the key as it is. The two sets place keys in different buckets, so
// one dictionary is used with one set only; the CaseSensitive flag given at
// creation records which and changes no operation.
class TQuorDictionaryString {
 public:
  // An owning dictionary frees its data values with Deleter (required then).
  TQuorDictionaryString(bool CaseSensitive, bool OwnsObjects, std::uint32_t NumInitialBuckets,
                        TObjectDeleter Deleter = nullptr);
  ~TQuorDictionaryString();
  TQuorDictionaryString(const TQuorDictionaryString&) = delete;
  TQuorDictionaryString& operator=(const TQuorDictionaryString&) = delete;

  void AddUnique(std::string_view Key, void* Data) { Add(Key, KeyHash(Key, false), false, Data); }
  void AddUniqueCS(std::string_view Key, void* Data) { Add(Key, KeyHash(Key, true), true, Data); }
  bool GetData(std::string_view Key, void*& Data) const {
    return Find(Key, KeyHash(Key, false), false, Data);
  }
  bool GetDataCS(std::string_view Key, void*& Data) const {
    return Find(Key, KeyHash(Key, true), true, Data);
  }
  bool ExistsKey(std::string_view Key) const {
    void* data;
    return GetData(Key, data);
  }
  bool DeleteKey(std::string_view Key);
  void Clear();

  // The hash of Key under a case rule (CS: case-sensitive).
  static std::uint32_t KeyHash(std::string_view Key, bool CS) {
    return CS ? HashString(Key) : HashStringAsciiUpper(Key);
  }
  // The lookup and the add of either case rule for a caller that has the
  // key's hash already (Hash must be KeyHash(Key, CS)): a look-up followed by
  // an add then hashes once.
  bool Find(std::string_view Key, std::uint32_t Hash, bool CS, void*& Data) const;
  void Add(std::string_view Key, std::uint32_t Hash, bool CS, void* Data);

  bool CaseSensitive() const { return FCaseSensitive; }
  bool OwnsObjects() const { return FOwnsObjects; }
  std::uint32_t NumBuckets() const { return FNumBuckets; }
  std::uint32_t NumItems() const { return FNumItems; }

 private:
  // Puts an entry into its bucket without counting it or growing.
  void Place(std::string&& Key, std::uint32_t Hash, bool CS, void* Data);
  void Grow(bool CS);
  void FreeData(void* Data);
  // Frees the chained nodes and, when owning, every data value.
  void FreeEntries();

  std::vector<TMainStringNode> FBuckets;
  bool FCaseSensitive;
  std::uint32_t FInitialNumBuckets;
  std::uint32_t FNumBuckets;
  std::uint32_t FNumItems = 0;
  bool FOwnsObjects;
  TObjectDeleter FDeleter;
};

class TLinkedDualNumericNode {
 public:
  TLinkedDualNumericNode(std::uint32_t AKey1, std::uint32_t AKey2, void* AData)
      : Data(AData), Key1(AKey1), Key2(AKey2) {}
  void* Data;
  std::uint32_t Key1, Key2;
  TLinkedDualNumericNode* NextNode = nullptr;
};

struct TMainDualNumericNode {
  void* Data = nullptr;
  bool IsUsed = false;
  std::uint32_t Key1 = 0, Key2 = 0;
  TLinkedDualNumericNode* NextNode = nullptr;
};

// Keys are pairs of 32-bit numbers; the bucket is (Key1 xor Key2) modulo the
// bucket count, and two keys are equal when both numbers are.
class TQuorDictionaryDualNumeric {
 public:
  // An owning dictionary frees its data values with Deleter (required then).
  TQuorDictionaryDualNumeric(bool OwnsObjects, std::uint32_t NumInitialBuckets,
                             TObjectDeleter Deleter = nullptr);
  ~TQuorDictionaryDualNumeric();
  TQuorDictionaryDualNumeric(const TQuorDictionaryDualNumeric&) = delete;
  TQuorDictionaryDualNumeric& operator=(const TQuorDictionaryDualNumeric&) = delete;

  void AddUnique(std::uint32_t Key1, std::uint32_t Key2, void* Data);
  bool ExistsKey(std::uint32_t Key1, std::uint32_t Key2) const;

  bool OwnsObjects() const { return FOwnsObjects; }
  std::uint32_t NumBuckets() const { return FNumBuckets; }
  std::uint32_t NumItems() const { return FNumItems; }

 private:
  // Puts an entry into its bucket without counting it or growing.
  void Place(std::uint32_t Key1, std::uint32_t Key2, void* Data);
  void Grow();

  std::vector<TMainDualNumericNode> FBuckets;
  std::uint32_t FInitialNumBuckets;
  std::uint32_t FNumBuckets;
  std::uint32_t FNumItems = 0;
  bool FOwnsObjects;
  TObjectDeleter FDeleter;
};

}  // namespace korvane
