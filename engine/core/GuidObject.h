#pragma once
// An interface GUID found in the sources, with the location of the string
// literal that declares it. The run's analysis globals own these objects.
#include "engine/core/Guid.h"
#include "engine/core/SrcLoc.h"

namespace korvane {

class TGuidObject {
 public:
  TGuidObject(const TGuid& Guid, const TLoc& Loc) : FGuid(Guid), FLoc(Loc) {}

  const TGuid& Guid() const { return FGuid; }
  TLoc Loc() const { return FLoc; }

 private:
  TGuid FGuid;
  TLoc FLoc;
};

}  // namespace korvane
