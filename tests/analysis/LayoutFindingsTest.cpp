// Code written on one line gives the findings it gives on several
// (tests/fixtures/analysis/layout): each fixture holds the same code spread
// over lines and put on one line, marked with its findings, beside a quiet
// twin that must get none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/MarkedFindings.h"

namespace korvane::testing {
namespace {

class LayoutFindingsTest : public TCheckRunTest {};

TEST_F(LayoutFindingsTest, CodeOnOneLineGivesTheFindingsOfCodeOnSeveral) {
  const std::vector<std::string> ReadAndSet = {"WARN3", "WARN7", "WARN46"};
  const TMarkedCase Cases[] = {
      // The loop variable read after its loop: the body on its own line,
      // on the header's line, and the read on that line too. Quiet: set
      // again after the loop before the read.
      {"loop_read_after", "LoopReadAfter.dpr", {"WARN40"}},
      {"loop_read_after_quiet", "LoopReadAfter.dpr", {"WARN40"}},
      // A var parameter set before it is read, the routine on one line.
      // Quiet: read first, and read by the assignment that sets it.
      {"var_set_first", "VarSetFirst.dpr", {"OPTI8"}},
      {"var_set_first_quiet", "VarSetFirst.dpr", {"OPTI8"}},
      // A local read before it is set, both on one line. Quiet: set and
      // then read on one line, also by an assignment that reads it first.
      {"set_then_read", "SetThenRead.dpr", ReadAndSet},
      {"set_then_read_quiet", "SetThenRead.dpr", ReadAndSet},
      // A local routine that reads the variable, called before the
      // variable is set on the same line. Quiet: called after.
      {"local_call_first", "LocalCallFirst.dpr", ReadAndSet},
      {"local_call_first_quiet", "LocalCallFirst.dpr", ReadAndSet},
      // A string written through a pointer taken from it on the same line,
      // and never read. Quiet: read afterwards.
      {"write_through_pointer", "WriteThroughPointer.dpr", ReadAndSet},
      {"write_through_pointer_quiet", "WriteThroughPointer.dpr", ReadAndSet},
      // The last write of a loop body that no statement reads. Quiet: an
      // earlier statement of the body reads it on the next round.
      {"loop_reads_last_write", "LoopReadsLastWrite.dpr", {"WARN46"}},
      {"loop_reads_last_write_quiet", "LoopReadsLastWrite.dpr", {"WARN46"}},
      // A copy read once that could be its source. Quiet: the source is
      // changed between the copy and its read.
      {"source_changed_between", "SourceChangedBetween.dpr", {"REDU4"}},
      {"source_changed_between_quiet", "SourceChangedBetween.dpr", {"REDU4"}},
      // A self-assignment after whatever set the variable before it, on
      // lines of their own and on one line. Quiet: the value changed.
      {"self_assignment", "SelfAssignment.dpr", {"WARN61"}},
      {"self_assignment_quiet", "SelfAssignment.dpr", {"WARN61"}},
      // The address of an array element taken in one routine leaves the
      // reads of a later routine as they are. Quiet: the variable set.
      {"address_of_element", "AddressOfElement.dpr", ReadAndSet},
      {"address_of_element_quiet", "AddressOfElement.dpr", ReadAndSet},
  };
  ExpectMarkedCases("layout", Cases);
}

}  // namespace
}  // namespace korvane::testing
