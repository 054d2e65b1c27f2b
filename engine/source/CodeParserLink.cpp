/*
 * Holds one parser factory for the whole process; the setter replaces it, and it must be installed
 * before a parser is created.
 */
#include "engine/source/CodeParserLink.h"

#include <utility>

namespace korvane {

namespace {

TCodeParserFactory& Factory() {
  static TCodeParserFactory F;
  return F;
}

}  // namespace

void SetCodeParserFactory(TCodeParserFactory AFactory) { Factory() = std::move(AFactory); }

std::unique_ptr<ICodeParser> CreateCodeParser(const TCodeParserArgs& Args) {
  const TCodeParserFactory& F = Factory();
  // Calling an empty std::function would throw std::bad_function_call; testing it first lets a
  // missing factory and one returning nil raise the same error.
  std::unique_ptr<ICodeParser> Parser = F ? F(Args) : nullptr;
  if (!Parser) throw EKorvaneError("No code parser is installed");
  return Parser;
}

}  // namespace korvane
