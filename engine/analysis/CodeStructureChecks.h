#pragma once
// The finding of a for loop that needs the usage analysis along code paths
// (the checks a structure decides alone are members of its class,
// engine/parser/CodeStructures.h).

namespace korvane {

class TForStructure;
class TCodeHandler;
class TCodePathsHandler;

// The local loop variable of For is read after the loop along some code
// path before it is set again (WARN40), or only passed there as an argument
// to a parameter the run could not resolve, which may read it (WARN41).
// The two never hold for the same loop.
bool WARN40_WARN41_LoopVariableRead(const TForStructure& For, TCodeHandler* CH,
                                    TCodePathsHandler* CodePathsHandler, bool IsWARN40);

}  // namespace korvane
