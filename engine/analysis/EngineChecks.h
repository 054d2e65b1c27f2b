#pragma once
// The one place where the engine puts its check walks and predicates into
// the report pass's tables.
namespace korvane {

// Fills the report pass's family walks and every predicate slot the engine
// has a predicate for (process-wide). Runs its work once per process; later
// calls do nothing, so a test that replaces a slot keeps its replacement
// until it restores the slot itself.
void InstallEngineChecks();

}  // namespace korvane
