#pragma once
// Where the code parser hands the interface GUIDs it meets as string
// constants: the run's list of GUID objects, which the analysis globals
// keep. The code handler installs the receiver at the start of a run (and
// removes it at the end); while none is installed the GUIDs are not
// collected.
#include "engine/core/Guid.h"
#include "engine/core/SrcLoc.h"

namespace korvane {

// Receives one GUID and the location of the literal that holds it; the
// receiver makes and keeps the TGuidObject.
using TGuidFoundProc = void (*)(const TGuid& Guid, TLoc Loc);

void SetGuidFoundProc(TGuidFoundProc Proc);
TGuidFoundProc GuidFoundProc();

}  // namespace korvane
