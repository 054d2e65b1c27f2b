#pragma once
// Labels declared for goto. A label is an element like any other
// identifier, with one fact of its own: the line where it marks a
// statement ("L1: ..."), which the parser records when it meets the label
// followed by a colon. Meeting the label anywhere else (in its declaration
// section, after goto) is an ordinary reference.
#include <cstdint>
#include <string_view>

#include "engine/symbols/Element.h"

namespace korvane {

// What a label asks of the parse in progress: whether the parser stands on
// a colon (toColon), which follows a label that marks a statement. The
// parser context provides it beside TElementContext; a context without it
// never marks a label's statement.
class TLabelContext {
 public:
  virtual bool CurrentTokenIsColon() const = 0;

 protected:
  ~TLabelContext() = default;
};

class TJumpLabel : public TAbsBaseElement {
 public:
  // The blank label of the pools: no name, undefined location, no line.
  TJumpLabel() = default;
  TJumpLabel(std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope)
      : TAbsBaseElement(AName, ADeclarationBegins, AScope) {}

  TElementClass ElementClass() const override { return TElementClass::ecJumpLabel; }

  // The expanded line of the statement the label marks; -1 until the
  // parser meets it.
  TExpandedLine LabelLine() const { return FLabelLine; }
  // The label's own declaration module with LabelLine.
  TLoc LabelLocation() const { return TLoc{DeclarationBeginsLoc().Module, FLabelLine}; }
  // Stores only the line of Value; its module is not kept.
  void SetLabelLocation(TLoc Value) { FLabelLine = Value.Line; }

  // At the statement the label marks (the parser stands on the colon after
  // it) only LabelLocation := Loc; anywhere else an ordinary reference.
  void AddRef(TLoc Loc, TKindSet Kind, TElementContext* Context) override;

  void Clear() override;
  // Source must be a label (EInvalidCast otherwise); the line is copied.
  void Clone(const TAbsElement& Source, TElementObjectHandler* ObjHandler, TLoc Loc,
             TElementContext* Context) override;

 private:
  TExpandedLine FLabelLine = -1;
};

}  // namespace korvane
