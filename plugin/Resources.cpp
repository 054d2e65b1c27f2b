#include "plugin/Resources.h"

#include <array>

#include "engine/core/Utf16.h"

namespace lintrove {

namespace {

struct TPicture {
  std::string_view Name;
  int Size;
  TColor Colour;  // the square's colour
  char Mark;      // drawn inside the square
};

constexpr TColor kTransparent = 0xFF00FF;

constexpr std::array<TPicture, 9> kPictures = {{
    {"LVX16", 16, 0x804000, 'L'},
    {"LVXANALYZE", 16, 0x008000, 'P'},
    {"LVXANALYZE2", 16, 0x008000, 'M'},
    {"LVXANALYZE3", 16, 0x00A0A0, 'Q'},
    {"LVXSTOP", 16, 0x0000C0, 'S'},
    {"LVXOPTIONS", 16, 0x808080, 'O'},
    {"LVXHELP", 16, 0xC00000, 'H'},
    {"LVXABOUT", 16, 0xC00000, 'A'},
    {"LVX24", 24, 0x804000, 'L'},
}};

// A rounded square on the transparent colour with a vertical bar for its
// mark: enough for the IDE to tell the commands apart.
TBitmapRef Draw(const TPicture& P) {
  auto b = std::make_shared<TBitmap>();
  b->Name = P.Name;
  b->Width = b->Height = P.Size;
  b->BitsPerPixel = 24;
  b->Pixels.assign(static_cast<std::size_t>(P.Size) * P.Size, kTransparent);
  const int last = P.Size - 1;
  const int bar = 3 + (P.Mark - 'A') % (P.Size - 6);
  for (int y = 1; y < last; ++y)
    for (int x = 1; x < last; ++x) {
      const bool corner = (x == 1 || x == last - 1) && (y == 1 || y == last - 1);
      if (corner) continue;
      const bool mark = x == bar && y > 3 && y < last - 3;
      b->Pixels[static_cast<std::size_t>(y) * P.Size + x] = mark ? 0xFFFFFF : P.Colour;
    }
  return b;
}

}  // namespace

TBitmapRef LoadBitmapResource(std::string_view Name) {
  for (const auto& p : kPictures)
    if (korvane::SameTextAscii(p.Name, Name)) return Draw(p);
  return nullptr;
}

}  // namespace lintrove
