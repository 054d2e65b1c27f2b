// LvxRunner64: runs one analysis for the Lintrove plug-in in a process of
// its own. The plug-in starts it without arguments, naming the run's
// shared-memory blocks in the environment (LVX_DATA_BLOCK,
// LVX_PARAMS_BLOCK) and itself (LVX_HOST_PID); started any other way it
// refuses with a message and exit status 2, creating nothing. It shows no
// window; failures are message boxes (on stderr) and error lines in the
// data block.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "engine/core/platform/MessageBox.h"
#include "runner/ExternalRunner.h"

namespace {

// Ends the process without running destructors: the thread that watches
// the host goes on until the end and uses the runner.
[[noreturn]] void Leave(lintrove::TRunnerExit Code) {
  std::fflush(nullptr);
  std::_Exit(static_cast<int>(Code));
}

}  // namespace

int main() {
  static lintrove::TLvxRunner runner;
  // Before anything else: the host may have gone already.
  runner.WatchHost();
  if (std::getenv(lvx::DataBlockVariable) == nullptr) {
    korvane::MessageBox(nullptr,
                        std::string(lvx::RunnerProgramName) +
                            " runs one analysis for the Lintrove plug-in, which starts it; it "
                            "does not run on its own (" +
                            lvx::DataBlockVariable + " is not set)",
                        "Message", korvane::MB_OK);
    Leave(lintrove::TRunnerExit::reNoDataBlock);
  }
  try {
    runner.OpenDataBlock();
  } catch (const std::exception& e) {
    korvane::MessageBox(nullptr, e.what(), "Message", korvane::MB_OK);
    Leave(lintrove::TRunnerExit::reNoDataBlock);
  }
  runner.OpenEngine();
  runner.Run();
}
