#pragma once
// The flags, directives and identifier kinds that every element of the
// symbol model carries, with the flag groups of which at most one member is
// set at a time.
#include <cstdint>
#include <string>

#include "engine/core/EnumSet.h"

namespace korvane {

// The kind of identifier a predefined declaration registers, and the kind
// filter of member lookup.
enum class TPascalIdKind : std::uint8_t {
  ikUnknown = 0,
  ikModule = 1,
  ikModuleBlock = 2,
  ikFunc = 3,
  ikProc = 4,
  ikConstructor = 5,
  ikClassConstructor = 6,
  ikClassDestructor = 7,
  ikClassFunc = 8,
  ikClassProc = 9,
  ikDestructor = 10,
  ikRecordConstructor = 11,
  ikRecordDestructor = 12,
  ikRecordFunc = 13,
  ikRecordProc = 14,
  ikOperator = 15,
  ikClassOperator = 16,
  ikRecordOperator = 17,
  ikDispInterfaceFunc = 18,
  ikDispInterfaceProc = 19,
  ikInterfaceFunc = 20,
  ikInterfaceProc = 21,
  ikConst = 22,
  ikLabel = 23,
  ikParam = 24,
  ikType = 25,
  ikVar = 26,
  ikClassField = 27,
  ikRecordField = 28,
  ikFieldInstance = 29,
  ikClassProp = 30,
  ikRecordProp = 31,
  ikDispInterfaceProp = 32,
  ikInterfaceProp = 33,
  ikPropInstance = 34,
};

// The flags of an element. Most are single marks; the values of a group
// (scope, class scope, parameter kind, module kind, block kind,
// zero-initialisation) are read and written through one group property.
enum class TElementFlags : std::uint8_t {
  efNone = 0,
  efFlag1 = 1,
  efFlag2 = 2,
  efFlag3 = 3,
  efFlag4 = 4,
  efFlag5 = 5,
  efFlag6 = 6,
  efFlag7 = 7,
  efFlag8 = 8,
  efFlag9 = 9,
  efDeclared = 10,
  efIntrinsic = 11,
  efPredefined = 12,
  efMustKeep = 13,
  // Group ZeroInit (variables).
  efZeroInitField = 14,
  efProbably_ZeroInitField = 15,
  efZeroInitString = 16,
  efProbably_ZeroInitString = 17,
  // Group ModuleType (modules).
  efProgram_Module = 18,
  efPackage_Module = 19,
  efLibrary_Module = 20,
  efUnit_Module = 21,
  // Group BlockType (module blocks).
  efMain_Block = 22,
  efInit_Block = 23,
  efFinal_Block = 24,
  // Group Scope.
  efSystem_Scope = 25,
  efInterfaced_Scope = 26,
  efModuleGlobal_Scope = 27,
  efLocal_Scope = 28,
  // Group ClassScope (visibility of a member).
  efPrivate_Member = 29,
  efStrictPrivate_Member = 30,
  efProtected_Member = 31,
  efStrictProtected_Member = 32,
  efPublic_Member = 33,
  efPublished_Member = 34,
  efAutomated_Member = 35,
  efPubOrPub_Member = 36,
  efBadClassScopeOrder = 37,
  efAbstractClass = 38,
  efSealedClass = 39,
  efClassVar = 40,
  efClassProperty = 41,
  efHasNestedConstants = 42,
  efHasNestedTypes = 43,
  efNestedConstant = 44,
  efNestedType = 45,
  // Group ParamType (parameters).
  efValue_Param = 46,
  efConst_Param = 47,
  efUntypedConst_Param = 48,
  efVar_Param = 49,
  efUntypedVar_Param = 50,
  efOut_Param = 51,
  efUntypedOut_Param = 52,
  efAbsoluteSource = 53,
  efClassInstantiated = 54,
  efDefault_Param = 55,
  efExceptionVar = 56,
  efIsFormInherited = 57,
  efIsParent = 58,
  efShowAccelChar = 59,
  efTabStop = 60,
  efFormRef = 61,
  efImplemented = 62,
  efClassMethod = 63,
  efCalledAsFunc = 64,
  efInheritedCalled = 65,
  efHasDotMember = 66,
  efHasField = 67,
  efHasFocusControl = 68,
  efHasGuid = 69,
  efHasHint = 70,
  efHasOnClickEvent = 71,
  efHasUnprotectedCode = 72,
  efIsForLoopVar = 73,
  efIsInlineConst = 74,
  efIsInlineVar = 75,
  efIsThreadVar = 76,
  efIsEnumerated = 77,
  efIsProcTypeSub = 78,
  efIsResourceString = 79,
  efIsResultVar = 80,
  efTypedConstant = 81,
  efIsVariantField = 82,
  efManagedRecord = 83,
  efRecordWithManagedField = 84,
  efNameAsResult = 85,
  efShowHint = 86,
  efParentShowHint = 87,
  efPossiblyUsed = 88,
  // The member was declared after an attribute ([Test] procedure Run;).
  efHasAttribute = 89,
  // The signature of a procedural type declared "of object": the type is a
  // method pointer.
  efIsMethodPointerSub = 90,
};

inline constexpr int ElementFlagsCount = 91;

// Stored as a 96-bit set: a group setter given a value of 96 or more only
// clears the group.
using TElementFlagsSet = TEnumSet<TElementFlags, 95>;
static_assert(sizeof(TElementFlagsSet) == 12, "the flag set is stored in 96 bits");

// The directives written at a declaration.
enum class TDirective : std::uint8_t {
  pdNone = 0,
  pdAbsolute = 1,
  pdAbstractMethod = 2,
  pdAdd = 3,
  pdAsmCode = 4,
  pdAsmMacro = 5,
  pdAssembler = 6,
  pdAutomated = 7,
  pdCdecl = 8,
  pdDefaultProp = 9,
  pdDefaultValue = 10,
  pdDelayed = 11,
  pdDependency = 12,
  pdDeprecated = 13,
  pdDispid = 14,
  pdDynamic = 15,
  pdExperimental = 16,
  pdExport = 17,
  pdExports = 18,
  pdExternal = 19,
  pdFar = 20,
  pdFinal = 21,
  pdForward = 22,
  pdImplements = 23,
  pdIndex = 24,
  pdInlineCode = 25,
  pdInlineMacro = 26,
  pdInterrupt = 27,
  pdLibrary = 28,
  pdLocal = 29,
  pdMessage = 30,
  pdName = 31,
  pdNear = 32,
  pdNewInline = 33,
  pdNoDefault = 34,
  pdOperator = 35,
  pdOverload = 36,
  pdOverride = 37,
  pdPascal = 38,
  pdPlatform = 39,
  pdPrivate = 40,
  pdProtected = 41,
  pdPublic = 42,
  pdPublished = 43,
  pdRead = 44,
  pdReadonly = 45,
  pdRegister = 46,
  pdReintroduce = 47,
  pdRemove = 48,
  pdResident = 49,
  pdSafecall = 50,
  pdSealed = 51,
  pdStatic = 52,
  pdStdcall = 53,
  pdStored = 54,
  pdUnsafe = 55,
  pdVarargs = 56,
  pdVirtual = 57,
  pdWrite = 58,
  pdWriteonly = 59,
};

inline constexpr int DirectiveCount = 60;

using TDirectiveSet = TEnumSet<TDirective, 63>;
static_assert(sizeof(TDirectiveSet) == 8, "a directive set is stored in 8 bytes");

// The flag groups: each is a run of consecutive flag values of which at most
// one is set.
enum class TElementFlagGroup : std::uint8_t {
  fgZeroInit,
  fgModuleType,
  fgBlockType,
  fgScope,
  fgClassScope,
  fgParamType,
};

struct TElementFlagRange {
  TElementFlags First;
  TElementFlags Last;
};

constexpr TElementFlagRange FlagGroupRange(TElementFlagGroup G) {
  using F = TElementFlags;
  switch (G) {
    case TElementFlagGroup::fgZeroInit: return {F::efZeroInitField, F::efProbably_ZeroInitString};
    case TElementFlagGroup::fgModuleType: return {F::efProgram_Module, F::efUnit_Module};
    case TElementFlagGroup::fgBlockType: return {F::efMain_Block, F::efFinal_Block};
    case TElementFlagGroup::fgScope: return {F::efSystem_Scope, F::efLocal_Scope};
    case TElementFlagGroup::fgClassScope: return {F::efPrivate_Member, F::efPubOrPub_Member};
    case TElementFlagGroup::fgParamType: return {F::efValue_Param, F::efUntypedOut_Param};
  }
  return {F::efNone, F::efNone};
}

// The first member of the group that is set, in enumeration order; efNone
// when none is.
TElementFlags GetFlagGroup(const TElementFlagsSet& Flags, TElementFlagGroup G);
// Removes every member of the group, then adds Value (which need not belong
// to the group; a value beyond the set only clears).
void SetFlagGroup(TElementFlagsSet& Flags, TElementFlagGroup G, TElementFlags Value);

// "System", "Interfaced", "Global", "Local"; "Unknown scope" for anything else.
std::string ScopeToStr(TElementFlags Scope);
// "Private", "Strict Private", "Protected", "Strict Protected", "Public",
// "Published", "Automated", "Public/Published"; empty for anything else.
std::string ClassScopeToStr(TElementFlags ClassScope);

}  // namespace korvane
