#include "engine/analysis/KorvaneManager.h"

namespace korvane {

std::atomic<bool> KorvaneBusy{false};

namespace {
TKorvaneManager GKorvaneManager;
}  // namespace

bool TryEnterRun() { return !KorvaneBusy.exchange(true); }

TKorvaneManager::~TKorvaneManager() { KorvaneBusy.store(false); }

void TKorvaneManager::DoOnTerminate(TKorvaneWorker* /*Sender*/) { KorvaneBusy.store(false); }

TKorvaneManager& KorvaneManager() { return GKorvaneManager; }

}  // namespace korvane
