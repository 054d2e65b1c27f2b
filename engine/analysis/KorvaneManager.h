#pragma once
// The busy flag of the engine library and the manager that clears it when
// a run's worker terminates. Only one analysis runs at a time in a loaded
// library; a second Analyze during a run is answered with "Busy".
#include <atomic>

namespace korvane {

class TKorvaneWorker;

// True while a run is active.
extern std::atomic<bool> KorvaneBusy;

// Sets the busy flag; false (and nothing changed) when it was already set.
bool TryEnterRun();
inline bool IsKorvaneBusy() { return KorvaneBusy.load(); }

// The termination handler of every worker. One instance lives as long as
// the library is loaded; unloading clears the busy flag.
class TKorvaneManager {
 public:
  TKorvaneManager() = default;
  TKorvaneManager(const TKorvaneManager&) = delete;
  TKorvaneManager& operator=(const TKorvaneManager&) = delete;
  ~TKorvaneManager();

  // Clears the busy flag.
  void DoOnTerminate(TKorvaneWorker* Sender);
};

TKorvaneManager& KorvaneManager();

}  // namespace korvane
