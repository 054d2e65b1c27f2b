#include "engine/core/Dictionary.h"

#include <limits>
#include <stdexcept>

namespace korvane {

namespace {

constexpr std::uint32_t kPrimeLadder[] = {53,    97,    193,    389,    769,    1543,   3079,  6151,
                                          12289, 24593, 49157, 98317, 196613, 393241, 786433};

// Equal texts under the case rule; most keys met while parsing are spelt
// alike, so an exact match is tried before folding.
inline bool KeysEqual(std::string_view A, std::string_view B, bool CS) {
  if (A.size() != B.size()) return false;
  if (A == B) return true;
  if (CS) return false;
  for (std::size_t i = 0; i < A.size(); ++i)
    if (AsciiUpper(A[i]) != AsciiUpper(B[i])) return false;
  return true;
}

// Visits the main node of every bucket in use and then each node of its
// chain from the head, deleting each chained node after its visit; no
// bucket keeps a chain.
template <typename TMain, typename TVisit>
void DrainBuckets(std::vector<TMain>& Buckets, TVisit&& Visit) {
  for (TMain& b : Buckets) {
    if (!b.IsUsed) continue;
    Visit(b);
    for (auto* n = b.NextNode; n;) {
      auto* next = n->NextNode;
      Visit(*n);
      delete n;
      n = next;
    }
    b.NextNode = nullptr;
  }
}

}  // namespace

std::uint32_t NextBucketCount(std::uint32_t Current) {
  for (std::uint32_t p : kPrimeLadder)
    if (p > Current) return p;
  constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();
  if (Current > (kMax - 1) / 2) return kMax;
  return Current * 2 + 1;
}

// ---------------------------------------------------------------------------
// TQuorDictionaryString

TQuorDictionaryString::TQuorDictionaryString(bool CaseSensitive, bool OwnsObjects,
                                             std::uint32_t NumInitialBuckets, TObjectDeleter Deleter)
    : FBuckets(NumInitialBuckets),
      FCaseSensitive(CaseSensitive),
      FInitialNumBuckets(NumInitialBuckets),
      FNumBuckets(NumInitialBuckets),
      FOwnsObjects(OwnsObjects),
      FDeleter(Deleter) {
  if (OwnsObjects && !Deleter)
    throw std::invalid_argument("an owning dictionary needs a deleter for its objects");
}

TQuorDictionaryString::~TQuorDictionaryString() { FreeEntries(); }

void TQuorDictionaryString::FreeData(void* Data) {
  if (FOwnsObjects && Data) FDeleter(Data);
}

void TQuorDictionaryString::FreeEntries() {
  DrainBuckets(FBuckets, [&](auto& Node) { FreeData(Node.Data); });
}

void TQuorDictionaryString::Place(std::string&& Key, std::uint32_t Hash, bool CS, void* Data) {
  TMainStringNode& b = FBuckets[Hash % FNumBuckets];
  if (!b.IsUsed) {
    b.IsUsed = true;
    b.HashCS = CS;
    b.Hash = Hash;
    b.Key = std::move(Key);
    b.Data = Data;
    b.NextNode = nullptr;
    return;
  }
  auto* n = new TLinkedStringNode(std::move(Key), Data);
  n->Hash = Hash;
  n->HashCS = CS;
  n->NextNode = b.NextNode;
  b.NextNode = n;
}

void TQuorDictionaryString::Add(std::string_view Key, std::uint32_t Hash, bool CS, void* Data) {
  if (FNumBuckets == 0) Grow(CS);  // a table created without buckets
  Place(std::string(Key), Hash, CS, Data);
  ++FNumItems;
  if (2ull * FNumItems >= FNumBuckets) Grow(CS);
}

void TQuorDictionaryString::Grow(bool CS) {
  std::vector<TMainStringNode> old(NextBucketCount(FNumBuckets));
  old.swap(FBuckets);
  FNumBuckets = static_cast<std::uint32_t>(FBuckets.size());
  // Entries are re-added bucket by bucket, the main entry first and then the
  // chain from its head, under the case rule of the add that made the table
  // grow. Chained nodes are put back in place instead of being made anew;
  // data values move, they are never freed here.
  auto hashOf = [CS](std::uint32_t Hash, bool HashCS, const std::string& Key) {
    return HashCS == CS ? Hash : KeyHash(Key, CS);
  };
  for (auto& b : old) {
    if (!b.IsUsed) continue;
    std::uint32_t h = hashOf(b.Hash, b.HashCS, b.Key);
    Place(std::move(b.Key), h, CS, b.Data);
    for (TLinkedStringNode* n = b.NextNode; n;) {
      TLinkedStringNode* next = n->NextNode;
      n->Hash = hashOf(n->Hash, n->HashCS, n->Key);
      n->HashCS = CS;
      TMainStringNode& nb = FBuckets[n->Hash % FNumBuckets];
      if (!nb.IsUsed) {
        nb.IsUsed = true;
        nb.HashCS = CS;
        nb.Hash = n->Hash;
        nb.Key = std::move(n->Key);
        nb.Data = n->Data;
        nb.NextNode = nullptr;
        delete n;
      } else {
        n->NextNode = nb.NextNode;
        nb.NextNode = n;
      }
      n = next;
    }
  }
}

bool TQuorDictionaryString::Find(std::string_view Key, std::uint32_t Hash, bool CS,
                                 void*& Data) const {
  if (FNumBuckets == 0) return false;
  const TMainStringNode& b = FBuckets[Hash % FNumBuckets];
  if (!b.IsUsed) return false;
  // A stored hash of the same case rule that differs rules the entry out.
  if ((b.HashCS != CS || b.Hash == Hash) && KeysEqual(b.Key, Key, CS)) {
    Data = b.Data;
    return true;
  }
  for (const TLinkedStringNode* n = b.NextNode; n; n = n->NextNode)
    if ((n->HashCS != CS || n->Hash == Hash) && KeysEqual(n->Key, Key, CS)) {
      Data = n->Data;
      return true;
    }
  return false;
}

bool TQuorDictionaryString::DeleteKey(std::string_view Key) {
  if (FNumBuckets == 0) return false;
  TMainStringNode& b = FBuckets[KeyHash(Key, false) % FNumBuckets];
  if (!b.IsUsed) return false;
  if (KeysEqual(b.Key, Key, false)) {
    FreeData(b.Data);
    if (TLinkedStringNode* first = b.NextNode) {
      b.Key = std::move(first->Key);
      b.Data = first->Data;
      b.Hash = first->Hash;
      b.HashCS = first->HashCS;
      b.NextNode = first->NextNode;
      delete first;
    } else {
      b.IsUsed = false;
      b.Key.clear();
      b.Data = nullptr;
      b.NextNode = nullptr;
    }
    --FNumItems;
    return true;
  }
  TLinkedStringNode** link = &b.NextNode;
  for (TLinkedStringNode* n = b.NextNode; n; link = &n->NextNode, n = n->NextNode) {
    if (KeysEqual(n->Key, Key, false)) {
      FreeData(n->Data);
      *link = n->NextNode;
      delete n;
      --FNumItems;
      return true;
    }
  }
  return false;
}

void TQuorDictionaryString::Clear() {
  FreeEntries();
  std::vector<TMainStringNode>(FInitialNumBuckets).swap(FBuckets);
  FNumBuckets = FInitialNumBuckets;
  FNumItems = 0;
}

// ---------------------------------------------------------------------------
// TQuorDictionaryDualNumeric

TQuorDictionaryDualNumeric::TQuorDictionaryDualNumeric(bool OwnsObjects,
                                                       std::uint32_t NumInitialBuckets,
                                                       TObjectDeleter Deleter)
    : FBuckets(NumInitialBuckets),
      FInitialNumBuckets(NumInitialBuckets),
      FNumBuckets(NumInitialBuckets),
      FOwnsObjects(OwnsObjects),
      FDeleter(Deleter) {
  if (OwnsObjects && !Deleter)
    throw std::invalid_argument("an owning dictionary needs a deleter for its objects");
}

TQuorDictionaryDualNumeric::~TQuorDictionaryDualNumeric() {
  DrainBuckets(FBuckets, [&](auto& Node) {
    if (FOwnsObjects && Node.Data) FDeleter(Node.Data);
  });
}

void TQuorDictionaryDualNumeric::Place(std::uint32_t Key1, std::uint32_t Key2, void* Data) {
  TMainDualNumericNode& b = FBuckets[(Key1 ^ Key2) % FNumBuckets];
  if (!b.IsUsed) {
    b.IsUsed = true;
    b.Key1 = Key1;
    b.Key2 = Key2;
    b.Data = Data;
    b.NextNode = nullptr;
    return;
  }
  auto* n = new TLinkedDualNumericNode(Key1, Key2, Data);
  n->NextNode = b.NextNode;
  b.NextNode = n;
}

void TQuorDictionaryDualNumeric::AddUnique(std::uint32_t Key1, std::uint32_t Key2, void* Data) {
  if (FNumBuckets == 0) Grow();  // a table created without buckets
  Place(Key1, Key2, Data);
  ++FNumItems;
  if (2ull * FNumItems >= FNumBuckets) Grow();
}

void TQuorDictionaryDualNumeric::Grow() {
  std::vector<TMainDualNumericNode> old(NextBucketCount(FNumBuckets));
  old.swap(FBuckets);
  FNumBuckets = static_cast<std::uint32_t>(FBuckets.size());
  // Bucket by bucket, the main entry first and then the chain from its head;
  // data values move, they are never freed here.
  DrainBuckets(old, [&](auto& Node) { Place(Node.Key1, Node.Key2, Node.Data); });
}

bool TQuorDictionaryDualNumeric::ExistsKey(std::uint32_t Key1, std::uint32_t Key2) const {
  if (FNumBuckets == 0) return false;
  const TMainDualNumericNode& b = FBuckets[(Key1 ^ Key2) % FNumBuckets];
  if (!b.IsUsed) return false;
  if (b.Key1 == Key1 && b.Key2 == Key2) return true;
  for (const TLinkedDualNumericNode* n = b.NextNode; n; n = n->NextNode)
    if (n->Key1 == Key1 && n->Key2 == Key2) return true;
  return false;
}

}  // namespace korvane
