/*
 * Keeps pointers to path lists in buckets by hash and settles equality by comparing within one
 * bucket; lookups go through Bucket, which inserts nothing, while Add and AddIfNew create a
 * missing bucket.
 */
#include "engine/analysis/PathListSet.h"

#include "engine/symbols/RefList.h"

namespace korvane {

namespace {

std::uint64_t Mix(std::uint64_t H, std::uint64_t V) {
  H ^= V + 0x9E3779B97F4A7C15ull + (H << 6) + (H >> 2);
  return H;
}

}  // namespace

std::uint64_t BasicPathListHash(const TRefList& L) {
  std::uint64_t H = Mix(static_cast<std::uint64_t>(L.Count()), L.Flags().Bytes()[0]);
  for (std::int32_t I = 0; I < L.Count(); ++I) {
    const TRef& R = L.List()[static_cast<std::size_t>(I)];
    H = Mix(H, (static_cast<std::uint64_t>(static_cast<std::uint32_t>(R.Loc.Module)) << 40) ^
                   (static_cast<std::uint64_t>(static_cast<std::uint32_t>(R.Loc.Line)) << 8) ^
                   R.Kind.Bytes()[0]);
  }
  return H;
}

const std::vector<const TRefList*>* TPathListSet::Bucket(const TRefList& L,
                                                         std::uint64_t& H) const {
  H = FHash(L);
  const auto It = FBuckets.find(H);
  return It == FBuckets.end() ? nullptr : &It->second;
}

bool TPathListSet::Contains(const TRefList& L, bool Basically) const {
  std::uint64_t H = 0;
  const std::vector<const TRefList*>* B = Bucket(L, H);
  if (B == nullptr) return false;
  for (const TRefList* X : *B)
    if (Basically ? X->BasicallySameList(L) : X->SameList(L)) return true;
  return false;
}

void TPathListSet::Add(const TRefList& L) { FBuckets[FHash(L)].push_back(&L); }

bool TPathListSet::AddIfNew(const TRefList& L) {
  // One hash serves search and insertion; a bucket created here is empty, so the loop finds
  // nothing and L is added.
  std::vector<const TRefList*>& B = FBuckets[FHash(L)];
  for (const TRefList* X : B)
    if (X->BasicallySameList(L)) return false;
  B.push_back(&L);
  return true;
}

}  // namespace korvane
