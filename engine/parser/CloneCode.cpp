/*
 * Checks at compile time that the lookup tables agree with the named clone codes, and closes the
 * extents still open once parsing is over.
 */
#include "engine/parser/CloneCode.h"

namespace korvane {

// The codes the collection gives a meaning of its own.
namespace {

using clonecode_detail::KeywordCodes;
using clonecode_detail::TokenCodes;
static_assert(KeywordCodes[static_cast<std::size_t>(TCodeKind::sNone)] == CloneCodeIdentifier);
static_assert(KeywordCodes[static_cast<std::size_t>(TCodeKind::sElse)] == CloneCodeElse);
static_assert(KeywordCodes[static_cast<std::size_t>(TCodeKind::sThen)] == CloneCodeThen);
static_assert(KeywordCodes[static_cast<std::size_t>(TCodeKind::sBegin)] == CloneCodeNone);
static_assert(TokenCodes[static_cast<std::size_t>(TToken::toSemicolon)] == CloneCodeNone);

}  // namespace

void TCloneCodeManager::EndCollection() {
  // Without the token test, an empty array would make FNumTokens - 1 wrap to the largest unsigned
  // value.
  if (TCloneModule* M = CurrModule(); M != nullptr && FNumTokens > 0) M->SetStop(FNumTokens - 1);
}

}  // namespace korvane
