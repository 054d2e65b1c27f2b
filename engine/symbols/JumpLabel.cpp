#include "engine/symbols/JumpLabel.h"

namespace korvane {

void TJumpLabel::AddRef(TLoc Loc, TKindSet Kind, TElementContext* Context) {
  if (Context) {
    const auto* LC = dynamic_cast<const TLabelContext*>(Context);
    if (LC && LC->CurrentTokenIsColon()) {
      SetLabelLocation(Loc);
      return;
    }
  }
  TAbsBaseElement::AddRef(Loc, Kind, Context);
}

void TJumpLabel::Clear() {
  TAbsBaseElement::Clear();
  FLabelLine = -1;
}

void TJumpLabel::Clone(const TAbsElement& Source, TElementObjectHandler* ObjHandler, TLoc Loc,
                       TElementContext* Context) {
  if (!Source.IsA(TElementClass::ecJumpLabel)) throw EInvalidCast();
  TAbsBaseElement::Clone(Source, ObjHandler, Loc, Context);
  FLabelLine = static_cast<const TJumpLabel&>(Source).FLabelLine;
}

}  // namespace korvane
