// Speed of registering predefined declarations: the whole entry for one
// compiler (simple types, intrinsic routines, "T"), and the rows of a
// data-driven System member, a thousand per iteration, mixing routines
// with parameters, methods, constants, fields and types whose type names
// resolve against a types list of several hundred entries.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/analysis/AnalysisGlobals.h"
#include "engine/predef/PredefinedRegistration.h"
#include "engine/symbols/IdList.h"
#include "engine/symbols/ObjectPools.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Predefined.h"

namespace {

using namespace korvane;
using EF = TElementFlags;
using KT = TPascalKindOfType;

struct TRun {
  std::unique_ptr<TAnalysisGlobals> Globals;
  std::unique_ptr<TIdentifierLists> Ids;

  void Begin() {
    Globals = std::make_unique<TAnalysisGlobals>();
    Globals->Compiler = TCompilerVersion::D12Win32;
    SetAnalysisGlobals(Globals.get());
    Ids = std::make_unique<TIdentifierLists>();
    Ids->Initialize();
    ResetObjectPools();
  }
  void End() {
    ClearPredefinedSimpleTypes();
    ReleaseObjectPools();
    Ids->Finalize();
    Ids.reset();
    SetAnalysisGlobals(nullptr);
    Globals.reset();
  }
};

void BM_RegisterD12Win32(benchmark::State& State) {
  TRun Run;
  for (auto _ : State) {
    State.PauseTiming();
    Run.Begin();
    State.ResumeTiming();
    RegisterPredefinedDeclarations(*Run.Ids);
    State.PauseTiming();
    Run.End();
    State.ResumeTiming();
  }
}
BENCHMARK(BM_RegisterD12Win32)->Unit(benchmark::kMicrosecond)->Iterations(50);

// The names of a member's rows, made once.
struct TRows {
  std::vector<std::string> Types, Routines, Consts;
  TRows() {
    for (int i = 0; i < 1000; ++i) {
      Types.push_back("TSysType" + std::to_string(i));
      Routines.push_back("SysRoutine" + std::to_string(i));
      Consts.push_back("sysConst" + std::to_string(i));
    }
  }
};

void BM_MemberThousandRows(benchmark::State& State) {
  static const TRows Rows;
  static const std::string_view TypeNames[] = {"Integer", "Pointer",  "NativeInt", "string",
                                               "TSysType5", "PChar", "Byte",      "TSysType150"};
  TRun Run;
  const TDirectiveSet Overload{TDirective::pdOverload};
  for (auto _ : State) {
    State.PauseTiming();
    Run.Begin();
    RegisterPredefinedDeclarations(*Run.Ids);
    TPredefinedRegistrationScope Scope(*Run.Ids);
    TPascalType* TObj = AddPredefinedRootType("TObject", KT::ktClass);
    // Several hundred types, as a member has when its routines come.
    for (int i = 0; i < 300; ++i) AddPredefinedType(Rows.Types[i], KT::ktRecord, false, 0, nullptr);
    State.ResumeTiming();
    // 1000 rows: 400 routines with two parameters, 200 methods, 200
    // constants, 100 fields, 100 types.
    for (int i = 0; i < 1000; ++i) {
      const std::string_view T1 = TypeNames[i % 8], T2 = TypeNames[(i + 3) % 8];
      const TPredefinedParam Params[] = {{"A", EF::efConst_Param, T1, false},
                                         {"B", EF::efVar_Param, T2, (i & 1) != 0}};
      switch (i % 10) {
        case 0: case 1: case 2:
          AddPredefinedFunction(Rows.Routines[i], Params, T1, Overload, false);
          break;
        case 3:
          AddPredefinedProcedure(Rows.Routines[i], Params, Overload, false);
          break;
        case 4: case 5:
          AddPredefinedMethod(TPascalIdKind::ikClassFunc, Rows.Routines[i], TObj, Params,
                              EF::efPublic_Member, false, Overload, T2);
          break;
        case 6: case 7:
          AddPredefinedConst(Rows.Consts[i], KT::ktInt32, true, nullptr, true, "42");
          break;
        case 8:
          AddPredefinedField(Rows.Consts[i], T1, TObj, EF::efPrivate_Member, TDirectiveSet{});
          break;
        default:
          AddPredefinedType(Rows.Types[300 + i % 700], KT::ktPointer, false, 0, nullptr);
          break;
      }
    }
    State.PauseTiming();
    Run.End();
    State.ResumeTiming();
  }
}
BENCHMARK(BM_MemberThousandRows)->Unit(benchmark::kMicrosecond)->Iterations(50);

}  // namespace

BENCHMARK_MAIN();
