// Long chains of units, each using the next, examined on a thread with a
// small stack (as a host's thread may have): the depth of the uses tree
// must cost no stack, so that the examination ends with every unit parsed
// in the compiler's order, or with the error of a cycle.
#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/platform/HostPath.h"
#include "source/SourceModuleTestSupport.h"

using namespace korvane;
using korvane::testing::TempDir;
using korvane::testing::TModuleRun;
using korvane::testing::WriteBytes;

namespace {

using TNames = std::vector<std::string>;

constexpr std::size_t kSmallStack = 1024 * 1024;
constexpr int kChainLength = 5000;

// Runs Work on a new thread with a stack of StackSize bytes and waits for
// it; an exception of Work comes out of here.
void RunOnThread(std::size_t StackSize, const std::function<void()>& Work) {
  struct TJob {
    const std::function<void()>* Work;
    std::exception_ptr Error;
  } Job{&Work, nullptr};
  pthread_attr_t Attr;
  ASSERT_EQ(pthread_attr_init(&Attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&Attr, StackSize), 0);
  pthread_t Thread;
  const int Started = pthread_create(
      &Thread, &Attr,
      [](void* P) -> void* {
        auto* J = static_cast<TJob*>(P);
        try {
          (*J->Work)();
        } catch (...) {
          J->Error = std::current_exception();
        }
        return nullptr;
      },
      &Job);
  pthread_attr_destroy(&Attr);
  ASSERT_EQ(Started, 0);
  pthread_join(Thread, nullptr);
  if (Job.Error) std::rethrow_exception(Job.Error);
}

std::string UnitName(int I) { return "U" + std::to_string(I); }

// Where unit I uses unit I + 1.
enum class TLink { Interface, Implementation };

struct TChainCase {
  const char* Name;
  TLink (*LinkAfter)(int I);
  // The last unit uses the first in its interface.
  bool ClosesCycle;
};

TLink AllInterface(int) { return TLink::Interface; }
TLink AllImplementation(int) { return TLink::Implementation; }
TLink Alternating(int I) { return I % 2 == 0 ? TLink::Interface : TLink::Implementation; }

// A program P using U0, and units U0 .. U(N-1), each using the next.
void WriteChain(const TempDir& Dir, const TChainCase& Case, int N) {
  WriteBytes(Dir / "P.dpr", "program P;\r\nuses U0;\r\nbegin\r\nend.\r\n");
  for (int i = 0; i < N; ++i) {
    std::string Intf, Impl;
    if (i + 1 < N)
      (Case.LinkAfter(i) == TLink::Interface ? Intf : Impl) = UnitName(i + 1);
    else if (Case.ClosesCycle)
      Intf = UnitName(0);
    std::string s = "unit " + UnitName(i) + ";\r\ninterface\r\n";
    if (!Intf.empty()) s += "uses " + Intf + ";\r\n";
    s += "implementation\r\n";
    if (!Impl.empty()) s += "uses " + Impl + ";\r\n";
    WriteBytes(Dir / (UnitName(i) + ".pas"), s + "end.\r\n");
  }
}

class ChainOnSmallStack : public ::testing::TestWithParam<TChainCase> {};

TEST_P(ChainOnSmallStack, EndsWithEveryUnitParsedOrTheCycle) {
  const TChainCase& Case = GetParam();
  TempDir Dir;
  WriteChain(Dir, Case, kChainLength);
  TModuleRun Run;
  std::string Error;
  RunOnThread(kSmallStack, [&] {
    try {
      Run.ExamineRoot(Dir / "P.dpr");
    } catch (const EOwnHandledError& E) {
      Error = E.what();
    }
  });

  if (Case.ClosesCycle) {
    EXPECT_EQ(Error, "Circular reference between " + FindHostFile(Dir / "U0.pas") + " and " +
                         FindHostFile(Dir / (UnitName(kChainLength - 1) + ".pas")));
    return;
  }
  ASSERT_EQ(Error, "");
  const TNames Order = Run.OrderParsed();
  ASSERT_EQ(Order.size(), static_cast<std::size_t>(kChainLength + 1));
  EXPECT_EQ(Order.back(), "P");
  EXPECT_EQ(Run.Logged("impl:").size(), static_cast<std::size_t>(kChainLength));
  // An interface comes after the interface it uses; an implementation's
  // uses wait for the interface they come from.
  std::vector<std::ptrdiff_t> Pos(kChainLength);
  for (int i = 0; i < kChainLength; ++i)
    Pos[i] = std::find(Order.begin(), Order.end(), UnitName(i)) - Order.begin();
  for (int i = 0; i + 1 < kChainLength; ++i) {
    if (Case.LinkAfter(i) == TLink::Interface)
      EXPECT_LT(Pos[i + 1], Pos[i]) << UnitName(i);
    else
      EXPECT_GT(Pos[i + 1], Pos[i]) << UnitName(i);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Chains, ChainOnSmallStack,
    ::testing::Values(TChainCase{"Interface", AllInterface, false},
                      TChainCase{"Implementation", AllImplementation, false},
                      TChainCase{"Mixed", Alternating, false},
                      TChainCase{"InterfaceCycle", AllInterface, true}),
    [](const ::testing::TestParamInfo<TChainCase>& Info) { return std::string(Info.param.Name); });

}  // namespace
