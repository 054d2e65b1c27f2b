#include "engine/source/CodeComments.h"

#include <stdexcept>

namespace korvane {

void TCodeComments::AddLocationByLine(std::string_view ACaption, std::int32_t ALine) {
  if (FText.size() + ACaption.size() > UINT32_MAX)
    throw std::length_error("the comments of one module exceed 4 GiB");
  FText.append(ACaption);
  FEntries.push_back(TEntry{ALine, static_cast<std::uint32_t>(FText.size())});
}

void TCodeComments::Clear() {
  FText.clear();
  FEntries.clear();
}

void TCodeComments::Trim() {
  FText.shrink_to_fit();
  FEntries.shrink_to_fit();
}

std::string_view TCodeComments::CaptionView(std::int32_t Index) const {
  const std::uint32_t Start = Index == 0 ? 0 : Entry(Index - 1).End;
  return std::string_view(FText).substr(Start, Entry(Index).End - Start);
}

}  // namespace korvane
