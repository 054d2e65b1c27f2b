#pragma once
// The expression recorder. While the parser reads an expression that the
// analysis wants (a constant declaration, an array bound, an assignment, a
// for-loop bound, a default parameter value, a condition, an index, a call
// argument), the parser context starts a recording, feeds every token text
// to the expression manager and tells the recorder each identifier it
// resolves. When the recording stops, the recorder has the manager make a
// numbered expression of the texts, and links it to the references of the
// elements it mentions (the three expression indexes of a reference) and to
// the declarations it belongs to (a constant's value, an array's bounds, a
// parameter's default value). Those links are how later stages find, for
// any reference, the expression it was part of.
//
// One recorder per parser context, created and driven by it; parsing thread
// only.
#include <cstddef>
#include <cstdint>

#include "engine/core/SrcLoc.h"
#include "engine/parser/ExprTokens.h"

namespace korvane {

class TAbsBaseElement;
class TBaseExpression;
class TExprManager;
class TParserContext;
class TStructure;

class TExprRecorder {
 public:
  explicit TExprRecorder(TParserContext* AContext);
  TExprRecorder(const TExprRecorder&) = delete;
  TExprRecorder& operator=(const TExprRecorder&) = delete;

  // Starts recording an expression of type Typ. Nothing while recording or
  // skipping, nor without a run's expression manager or with no expression
  // check selected. An index after an index, a low bound after a high bound
  // and a for-loop end after its start continue the previous expression
  // (its main element and last expression stay).
  void StartRecording(TExprType Typ);
  // Ends the recording: drops the last added text (the token that ended
  // it), has the manager make the expression and links it, by type.
  void StopRecording();
  // Stops a recording in progress and keeps new ones from starting until
  // StopSkipRecording.
  void StartSkipRecording();
  void StopSkipRecording() { FSkipRecording = false; }
  // Called by the context for every identifier it resolves.
  void UpdateAfterIdResolved(TAbsBaseElement* Obj);
  // Back to idle: not recording, not skipping, no elements and no last
  // expression (the start of a parse).
  void Reset();

  TExprType ExprType() const { return FExprType; }
  bool IsRecording() const { return FIsRecording; }
  bool SkipRecording() const { return FSkipRecording; }
  TBaseExpression* LastExpression() const { return FLastExpression; }
  std::uint32_t LastExpressionIndex() const { return FLastExpressionIndex; }
  TAbsBaseElement* ResolvedObj() const { return FResolvedObj; }
  std::int32_t ResolvedObjRefIndex() const { return FResolvedObjRefIndex; }
  TAbsBaseElement* MainObj() const { return FMainObj; }
  TLoc Loc() const { return FLoc; }

 private:
  // The run's manager; nil without a run.
  static TExprManager* Manager();
  // Makes the expression and links it to its raw elements' references on
  // its line; false when the manager made none.
  bool MakeAndAttach(std::int32_t ParamIndex, TAbsBaseElement* ObjBefore);
  // Links LastExpressionIndex to the reference Index of Elem.
  void AttachToRef(TAbsBaseElement* Elem, std::int32_t Index);
  // The same for Elem's last reference, when it has references.
  void AttachToLastRef(TAbsBaseElement* Elem);
  // Links it to every reference of Elem in the expression's module on the
  // expression's line.
  void AttachToRefsOnLine(TAbsBaseElement* Elem);
  // Clears ResolvedObj unless the current token is a comma or the next is
  // "[".
  void MaybeClearResolvedObj();

  TParserContext* FContext;
  TAbsBaseElement* FResolvedObj = nullptr;
  TAbsBaseElement* FMainObj = nullptr;
  std::int32_t FResolvedObjRefIndex = 0;
  TLoc FLoc = UndefinedLoc;
  // The structure being parsed where the recording started, and whether
  // its else part had begun then: the place the expression gets. (The
  // recording may stop later, after the structure has closed.)
  TStructure* FPlaceStructure = nullptr;
  bool FPlaceInElse = false;
  TExprType FExprType = TExprType::exNone;
  bool FIsRecording = false;
  TBaseExpression* FLastExpression = nullptr;
  std::uint32_t FLastExpressionIndex = 0;
  bool FSkipRecording = false;
  // Where the argument index of the call whose arguments are recorded
  // lies on the context's stack: the call pushes it once its "(" has
  // started the recording, and a call inside the argument pushes its own
  // above it until the token after that call is read.
  std::size_t FParamIndexDepth = 0;
};

}  // namespace korvane
