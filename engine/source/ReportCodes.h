#pragma once
// Report families as suppression markers name them ("WARN47", "CONV"): the
// shared report vocabulary, under the engine's namespace.
#include "shared/ReportGlobals.h"

namespace korvane {

using lvx::ReportCodeToBrvReport;
using lvx::TBrvReport;

}  // namespace korvane
