// LvxRunner64: runs one analysis for the Lintrove plug-in in a process of
// its own. The plug-in starts it without arguments, naming the run's
// shared-memory blocks in the environment (LVX_DATA_BLOCK,
// LVX_PARAMS_BLOCK); started any other way it refuses with a message and
// exit status 2, creating nothing. It shows no window; failures are message
// boxes (on stderr) and error lines in the data block.
#include <cstdlib>
#include <exception>
#include <string>

#include "engine/core/platform/MessageBox.h"
#include "runner/ExternalRunner.h"

int main() {
  lintrove::TLvxRunner runner;
  if (std::getenv(lvx::DataBlockVariable) == nullptr) {
    korvane::MessageBox(nullptr,
                        std::string(lvx::RunnerProgramName) +
                            " runs one analysis for the Lintrove plug-in, which starts it; it "
                            "does not run on its own (" +
                            lvx::DataBlockVariable + " is not set)",
                        "Message", korvane::MB_OK);
    return static_cast<int>(lintrove::TRunnerExit::reNoDataBlock);
  }
  try {
    runner.OpenDataBlock();
  } catch (const std::exception& e) {
    korvane::MessageBox(nullptr, e.what(), "Message", korvane::MB_OK);
    return static_cast<int>(lintrove::TRunnerExit::reNoDataBlock);
  }
  runner.OpenEngine();
  runner.Run();
}
