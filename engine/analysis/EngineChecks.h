#pragma once
// The one place where the engine puts its check walks into the report
// pass's table and answers the queries the lower layers ask of it.
namespace korvane {

// Fills the report pass's family walks and the lower layers' hooks
// (process-wide). Runs its work once per process; later calls do nothing.
void InstallEngineChecks();

}  // namespace korvane
