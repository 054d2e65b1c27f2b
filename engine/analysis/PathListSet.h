#pragma once
// A set of path lists (reference lists of the usage analysis) that finds,
// for a new list, whether an equal one is in it without comparing the new
// list with every member: the members are kept by a hash of what
// TRefList::BasicallySameList compares (the count, the flags, and per
// record its module, line and first kind byte), which equal lists share
// under both that comparison and SameList. Only members of the same hash
// are compared, so a collision costs a comparison and never a false match.
//
// The set refers to its members: they must outlive it and not change
// while in it.
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace korvane {

class TRefList;

// The hash of what BasicallySameList compares.
std::uint64_t BasicPathListHash(const TRefList& L);

class TPathListSet {
 public:
  using THashFunc = std::uint64_t (*)(const TRefList&);
  // Hash: the members' hash (a test may give a poor one).
  explicit TPathListSet(THashFunc Hash = &BasicPathListHash) : FHash(Hash) {}

  // Whether some member is the same as L: by BasicallySameList when
  // Basically, else by SameList.
  bool Contains(const TRefList& L, bool Basically) const;
  // Adds L (it may be the same as a member already).
  void Add(const TRefList& L);
  // Adds L unless some member is the same by BasicallySameList; true when
  // it was added.
  bool AddIfNew(const TRefList& L);

 private:
  const std::vector<const TRefList*>* Bucket(const TRefList& L, std::uint64_t& H) const;

  THashFunc FHash;
  std::unordered_map<std::uint64_t, std::vector<const TRefList*>> FBuckets;
};

}  // namespace korvane
