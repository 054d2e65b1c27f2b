#pragma once
// The types of a list that implement each interface, so that the single
// implementer of an interface is found without walking every type. Types
// gain interfaces at any time during a run (AddInterface, Clone): each gain
// is noted in the run's log, and an index takes in the gains noted
// and the entries added to its list since its last question before it
// answers. Entries set to nil, and types that have dropped the interface
// since (Clear), are passed over when asked.
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace korvane {

class TIdList;
class TPascalType;

class TImplementersIndex {
 public:
  // The answer of a walk over List (the list that holds this index): Type
  // is the first type, in list order, whose interfaces hold Interface; true
  // when it is the only one (each listing of a type counts).
  bool SingleImplementer(const TIdList& List, const TPascalType* Interface, TPascalType*& Type);
  // Forgets everything taken in (the list has lost entries).
  void Reset();

 private:
  void ResetLocked();
  void CatchUp(const TIdList& List);
  static void AddPosition(std::vector<std::int32_t>& Positions, std::int32_t Position);

  std::mutex FLock;
  std::int32_t FListed = 0;  // the entries of the list taken in
  std::uint64_t FLogEpoch = 0;
  std::size_t FLogRead = 0;  // the gains of the log taken in
  // Each type listed: its positions, ascending.
  std::unordered_map<const TPascalType*, std::vector<std::int32_t>> FPositions;
  // Each interface: the positions, ascending, of the types that had it
  // when listed or gained it later.
  std::unordered_map<const TPascalType*, std::vector<std::int32_t>> FImplementers;
};

// The interfaces types gained in a run, in order. Epoch numbers the log (an
// index that has taken in nothing holds 0): each log starts at a number of
// its own (StartEpoch, not 0), so that an index that has read another log
// takes this one in afresh.
struct TGainsLog {
  explicit TGainsLog(std::uint64_t StartEpoch) : Epoch(StartEpoch) {}
  std::mutex Lock;
  std::uint64_t Epoch;
  std::vector<std::pair<const TPascalType*, const TPascalType*>> Gains;
};

// Notes that Type's interfaces now hold Interface, in the run's log
// (TSymbolRunState::InterfaceGains; between runs a log of what is gained
// outside any run).
void NoteInterfaceGained(const TPascalType* Type, const TPascalType* Interface);

}  // namespace korvane
