#pragma once
// The busy cursor, shown for as long as a reference to its holder is kept;
// each holder puts back the cursor it found.
#include <memory>

#include "plugin/ClassLibrary.h"

namespace lintrove {

class THourGlassCursor {
 public:
  // Shows the hourglass (when the screen exists) and answers the holder.
  static std::shared_ptr<THourGlassCursor> ShowCursor();
  THourGlassCursor();
  ~THourGlassCursor();
  THourGlassCursor(const THourGlassCursor&) = delete;
  THourGlassCursor& operator=(const THourGlassCursor&) = delete;

 private:
  TCursor FSavedCursor = TCursor::crDefault;
};
using IHourGlassCursor = std::shared_ptr<THourGlassCursor>;

}  // namespace lintrove
