#pragma once
// A GUID found in the sources (in a constant's value or in the heading of
// an interface), with the location of the text that declares it and what
// declares it. The run's analysis globals own these objects.
#include <cstdint>

#include "engine/core/Guid.h"
#include "engine/core/SrcLoc.h"

namespace korvane {

// What declares a GUID: a constant (IID_IFoo: TGUID = ..., or a text
// constant an interface names), an interface, or a dispinterface.
enum class TGuidSource : std::uint8_t { gsConstant, gsInterface, gsDispInterface };

class TGuidObject {
 public:
  TGuidObject(const TGuid& Guid, const TLoc& Loc, TGuidSource Source = TGuidSource::gsConstant)
      : FGuid(Guid), FLoc(Loc), FSource(Source) {}

  const TGuid& Guid() const { return FGuid; }
  TLoc Loc() const { return FLoc; }
  TGuidSource Source() const { return FSource; }

 private:
  TGuid FGuid;
  TLoc FLoc;
  TGuidSource FSource;
};

}  // namespace korvane
