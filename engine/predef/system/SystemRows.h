#pragma once
// The compiled form of a System member: every registration of the member as
// one row of small integers, its texts in one string pool. The tables are
// generated at build time from the member's data file (one row per line,
// engine/predef/system/rows/<Compiler>.tsv) and are constant data: no
// constructor runs for them at start-up. RegisterSystemRows walks a table
// through the registration operations of engine/predef/PredefinedRegistration.h,
// which is all a member routine does.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/symbols/ElementFlags.h"
#include "engine/symbols/TypeKinds.h"

namespace korvane {

class TAbsElement;

// The registration operation of a row.
enum class TSystemRowOp : std::uint8_t {
  Variable,   // AddPredefinedVariable
  Constant,   // AddPredefinedConst
  Type,       // AddPredefinedType
  RootType,   // AddPredefinedRootType
  Field,      // AddPredefinedField
  Function,   // AddPredefinedFunction
  Procedure,  // AddPredefinedProcedure
  Method,     // AddPredefinedMethod
};
inline constexpr int SystemRowOpCount = 8;

// The process-wide reference that a row's element is stored in, right after
// its row (the two root types are kept by their operation).
enum class TSystemRowRef : std::uint8_t {
  None,
  TObjectFree,
  TMethodType,
  TInterfacedObjectType,
  AllocMem,
  Move,
  GetMemory,
};

// Row flags.
inline constexpr std::uint8_t kSystemRowClassMethod = 1;  // a class (or static record) method
inline constexpr std::uint8_t kSystemRowIntrinsic = 2;    // registered as intrinsic
inline constexpr std::uint8_t kSystemRowHasValue = 4;     // a constant with a value text

// One parameter: its kind (efValue_Param .. efUntypedOut_Param), the pool
// index of its type name (0: untyped) and whether it has a default value.
struct TSystemRowParam {
  std::uint16_t TypeName;
  TElementFlags Kind;
  bool Default;
};

// One registration. Texts are pool indexes, index 0 being the empty text.
// Owner and Outer are type slots: the n-th type or root-type row of the
// table is slot n (from 1), 0 meaning none.
struct TSystemRow {
  TSystemRowOp Op;
  // TPascalKindOfType of a type, root type or constant; TPascalIdKind of a
  // method.
  std::uint8_t Kind;
  // ClassScope of a field or method.
  TElementFlags Visibility;
  std::uint8_t Flags;
  std::uint16_t Name;
  // Type of a variable or field, result type of a function or method.
  std::uint16_t TypeName;
  std::uint16_t Value;
  std::uint16_t Owner;
  std::uint16_t Outer;
  std::uint16_t FirstParam;
  std::uint8_t NumParams;
  // Index into the table's directive sets (0: the empty set).
  std::uint8_t Directives;
  std::uint8_t NumGenericParams;
  TSystemRowRef Ref;
};
static_assert(sizeof(TSystemRow) == 20, "a System row stays compact");

// A member's whole table.
struct TSystemRowTable {
  std::string_view Member;  // the compiler value's name ("D12Win32")
  const char* Pool;
  const std::uint32_t* PoolOffsets;  // NumStrings + 1 entries
  std::uint32_t NumStrings;
  const TSystemRow* Rows;
  std::uint32_t NumRows;
  const TSystemRowParam* Params;
  std::uint32_t NumParams;
  const TDirectiveSet* DirectiveSets;
  std::uint32_t NumDirectiveSets;
  std::uint32_t NumTypeSlots;
  // Rows per TSystemRowOp, as the generator counted them.
  std::uint32_t RowsPerOp[SystemRowOpCount];

  std::string_view Text(std::uint16_t Index) const {
    return {Pool + PoolOffsets[Index], PoolOffsets[Index + 1] - PoolOffsets[Index]};
  }
};

// The kind byte of a row, from either enumeration.
constexpr std::uint8_t RowKind(TPascalKindOfType K) { return static_cast<std::uint8_t>(K); }
constexpr std::uint8_t RowKind(TPascalIdKind K) { return static_cast<std::uint8_t>(K); }

// Registers the rows of Table in order through the registration operations
// (a registration must be in progress: the entry or a
// TPredefinedRegistrationScope), storing the six member references after
// their rows. The references are emptied first, so that a run never sees an
// element of an earlier one. With RowElements, the element each row made is
// appended to it (one entry per row) for inspection.
void RegisterSystemRows(const TSystemRowTable& Table,
                        std::vector<TAbsElement*>* RowElements = nullptr);

}  // namespace korvane
