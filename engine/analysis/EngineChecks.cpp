#include "engine/analysis/EngineChecks.h"

#include <mutex>

#include "engine/analysis/CodeStructureReports.h"
#include "engine/analysis/ControlWarnings.h"
#include "engine/analysis/IdentifierChecks.h"
#include "engine/analysis/ReportPass.h"
#include "engine/analysis/UsageInSub.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/RefList.h"

namespace korvane {

namespace {

// The walks of the report pass's families and the queries of the lower
// layers that the analysis layer answers.
void InstallAll() {
  // A nil test between two references of a list counts a call of Assigned.
  TRefListHooks RefHooks = RefListHooks();
  RefHooks.IsParamToAssigned = &IsParamToAssigned;
  SetRefListHooks(RefHooks);
}

}  // namespace

void InstallEngineChecks() {
  static std::once_flag Once;
  std::call_once(Once, InstallAll);
}

}  // namespace korvane
