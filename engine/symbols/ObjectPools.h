#pragma once
// The element pools of a run. Every element that parsing, the form-file
// parser and the registration of predefined declarations create comes from
// the pool of its class through one of the factories below: at the start
// of a run each pool pre-creates a batch of blank elements, a factory hands
// out the next blank element of its class and fills its first properties,
// and all pooled elements of a run are freed together at its end.
//
// The pools are process-wide and live across runs. ResetObjectPools (before
// a run) replaces them all, freeing whatever an earlier run left;
// ReleaseObjectPools (after the reports) frees every element of the run.
// Either also empties the installed run's references to its elements (the
// predefined elements, the name-key array of the predefined declarations,
// the current predefined types); those belong to the run's state, so
// nothing of one run is reachable from the next. Elements handed out belong to their pool:
// nothing else frees a pooled element.
//
// Only the parsing thread calls the factories; the pools take no lock. A
// factory called while the pools are not set up raises
// EObjectPoolNotReady.
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/ObjectPool.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/TypeKinds.h"

namespace korvane {

class TDfmObject;
class TJumpLabel;
class TModule;
class TModuleBlock;
class TPascalConstant;
class TPascalConstructor;
class TPascalDestructor;
class TPascalField;
class TPascalFieldInstance;
class TPascalFunction;
class TPascalOperator;
class TPascalParameter;
class TPascalProcedure;
class TPascalProperty;
class TPascalPropertyInstance;
class TPascalStrucFunction;
class TPascalStrucProcedure;
class TPascalType;
class TPascalVariable;

// One pool: the class it makes, its initial size and its growth step.
struct TElementPoolSpec {
  TElementClass Class;
  std::int32_t InitialSize;
  std::int32_t Delta;
};

inline constexpr int ElementPoolCount = 19;

// The pools in the order in which they are set up.
inline constexpr std::array<TElementPoolSpec, ElementPoolCount> ElementPoolSpecs = {{
    {TElementClass::ecPascalField, 2048, 64},
    {TElementClass::ecPascalStrucFunction, 2048, 64},
    {TElementClass::ecPascalStrucProcedure, 2048, 64},
    {TElementClass::ecPascalOperator, 64, 8},
    {TElementClass::ecPascalConstant, 2048, 64},
    {TElementClass::ecPascalConstructor, 256, 16},
    {TElementClass::ecPascalDestructor, 256, 16},
    {TElementClass::ecDfmObject, 1024, 64},
    {TElementClass::ecPascalFunction, 2048, 64},
    {TElementClass::ecPascalParameter, 8192, 64},
    {TElementClass::ecPascalProcedure, 2048, 64},
    {TElementClass::ecPascalProperty, 2048, 64},
    {TElementClass::ecPascalPropertyInstance, 2048, 64},
    {TElementClass::ecPascalFieldInstance, 8192, 256},
    {TElementClass::ecPascalType, 2048, 64},
    {TElementClass::ecPascalVariable, 8192, 64},
    {TElementClass::ecJumpLabel, 64, 8},
    {TElementClass::ecModule, 256, 16},
    {TElementClass::ecModuleBlock, 256, 16},
}};

// The most blank elements a pool pre-creates at the start of a run unless
// the process sets another limit, rounded up to whole growth steps of the
// pool (RunPoolFirstBatch). A run that needs more grows the pool by its
// step, so a small run holds no blanks made for a large one; every initial
// size above is a multiple of its step, so once a run has used more than a
// pool's initial size the pool holds as many elements as if it had started
// with all of them.
inline constexpr std::int32_t kDefaultRunPoolBatchLimit = 64;

// The blank elements the pool of Spec pre-creates at the start of a run
// under the batch limit Limit: Limit rounded up to a whole number of the
// pool's steps, at most its initial size (none for a limit of 0 or less).
constexpr std::int32_t RunPoolFirstBatch(const TElementPoolSpec& Spec, std::int32_t Limit) {
  if (Limit <= 0) return 0;
  const std::int32_t Step = Spec.Delta > 0 ? Spec.Delta : 1;
  const std::int64_t Rounded = (static_cast<std::int64_t>(Limit) + Step - 1) / Step * Step;
  return Rounded < Spec.InitialSize ? static_cast<std::int32_t>(Rounded) : Spec.InitialSize;
}

// Releases every pool and sets each up again in table order; empties the
// installed run's references to pooled elements. Each pool pre-creates
// its first batch under the run batch limit (RunPoolFirstBatch).
void ResetObjectPools();
// The most blank elements a pool pre-creates at the start of a run
// (ResetObjectPools without a limit), rounded up to each pool's whole
// steps; kDefaultRunPoolBatchLimit unless a
// process that runs many whole analyses of tiny projects one after another
// (the whole-run fuzz target) sets it lower. Process-wide.
void SetRunPoolBatchLimit(std::int32_t Limit);
// The same with no pool pre-creating more than MaxInitialSize blank
// elements (not rounded to steps), for runs that create few (a single
// small unit read again and again); the pools still grow by their steps.
void ResetObjectPools(std::int32_t MaxInitialSize);
// The pools are set up (from ResetObjectPools until ReleaseObjectPools or
// ShutDownObjectPools): only then can field and property instances be made
// (CreateFieldInstance and CreatePropertyInstance answer nil otherwise).
bool ObjectPoolsSetUp();
// Drops every pool's array, which frees every element of the run; drops
// the process-wide references to them.
void ReleaseObjectPools();
// The shut-down step: releases the pools (freeing the elements of a run
// that never reached ReleaseObjectPools). Touches nothing outside the
// pools, so it is safe while the process ends; the pools can be set up
// again afterwards.
void ShutDownObjectPools();

// The pool of exactly class C; nil for a class that has no pool.
const TObjectPool* ElementPool(TElementClass C);

// Factories. Each hands out the next blank element of its pool and sets
// the named properties through the elements' own setters, in the order
// given.

// Name, DeclarationBeginsLoc, Scope, ClassScope, ClassData.
TPascalField* NewPascalField(std::string_view Name, TLoc Loc, TElementFlags Scope,
                             bool ClassData, TElementFlags ClassScope);
// Name, DeclarationBeginsLoc, Scope, ClassMethod, ClassScope; then, unless
// the owner is an interface, the result variable is named "Result",
// declared at Loc, local.
TPascalStrucFunction* NewPascalStrucFunction(std::string_view Name, TLoc Loc, TElementFlags Scope,
                                             bool OwnerIsInterface, TElementFlags ClassScope,
                                             bool ClassMethod);
// Name, DeclarationBeginsLoc, Scope, ClassMethod, ClassScope.
TPascalStrucProcedure* NewPascalStrucProcedure(std::string_view Name, TLoc Loc,
                                               TElementFlags Scope, TElementFlags ClassScope,
                                               bool ClassMethod);
TPascalConstructor* NewPascalConstructor(std::string_view Name, TLoc Loc, TElementFlags Scope,
                                         TElementFlags ClassScope, bool ClassMethod);
TPascalDestructor* NewPascalDestructor(std::string_view Name, TLoc Loc, TElementFlags Scope,
                                       TElementFlags ClassScope, bool ClassMethod);
// Name, DeclarationBeginsLoc, Scope, ClassScope; the result variable as
// for a function.
TPascalOperator* NewPascalOperator(std::string_view Name, TLoc Loc, TElementFlags Scope,
                                   TElementFlags ClassScope);
// Name, DeclarationBeginsLoc, Scope; the result variable is named
// "Result", declared at Loc, local.
TPascalFunction* NewPascalFunction(std::string_view Name, TLoc Loc, TElementFlags Scope);
// Name, DeclarationBeginsLoc, Scope, PasTypeKind.
TPascalConstant* NewPascalConstant(std::string_view Name, TLoc Loc, TElementFlags Scope,
                                   TPascalKindOfType Kind);
// DeclarationBeginsLoc, Name, Scope, PasTypeKind.
TPascalType* NewPascalType(std::string_view Name, TLoc Loc, TElementFlags Scope,
                           TPascalKindOfType Kind);
// As NewPascalType; before the kind is set the type becomes the run's
// current predefined class type (kind ktClass) or its current predefined
// other type (CurrentPredefinedClassType, CurrentPredefinedOtherType of
// RunPredefined()).
TPascalType* NewPredefinedPascalType(std::string_view Name, TLoc Loc, TElementFlags Scope,
                                     TPascalKindOfType Kind);
// Name, DeclarationBeginsLoc, Scope, ParamType.
TPascalParameter* NewPascalParameter(std::string_view Name, TLoc Loc, TElementFlags Scope,
                                     TElementFlags ParamType);
// Name, DeclarationBeginsLoc, Scope, ClassScope, ClassProperty.
TPascalProperty* NewPascalProperty(std::string_view Name, TLoc Loc, TElementFlags Scope,
                                   bool ClassProperty, TElementFlags ClassScope);
// Name, DeclarationBeginsLoc, Scope.
TPascalProcedure* NewPascalProcedure(std::string_view Name, TLoc Loc, TElementFlags Scope);
TPascalPropertyInstance* NewPascalPropertyInstance(std::string_view Name, TLoc Loc,
                                                   TElementFlags Scope);
TPascalFieldInstance* NewPascalFieldInstance(std::string_view Name, TLoc Loc,
                                             TElementFlags Scope);
TPascalVariable* NewPascalVariable(std::string_view Name, TLoc Loc, TElementFlags Scope);
TJumpLabel* NewJumpLabel(std::string_view Name, TLoc Loc, TElementFlags Scope);
// Name, DeclarationBeginsLoc.
TDfmObject* NewDfmObject(std::string_view Name, TLoc Loc);
// Name, DeclarationBeginsLoc, ModuleType.
TModule* NewModule(std::string_view Name, TLoc Loc, TElementFlags ModuleType);
// DeclarationBeginsLoc and ImplementationBeginsLoc both Loc, BlockType.
TModuleBlock* NewModuleBlock(TLoc Loc, TElementFlags BlockType);

}  // namespace korvane
