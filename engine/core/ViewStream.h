#pragma once
// TViewStream: an input stream over text held elsewhere, read where it lies
// without a copy. The text must outlive the stream and not change while it
// is read.
#include <istream>
#include <streambuf>
#include <string_view>

namespace korvane {

class TViewStreamBuf : public std::streambuf {
 public:
  explicit TViewStreamBuf(std::string_view Text) {
    // The get area only reads; the cast just meets the buffer's interface.
    char* Begin = const_cast<char*>(Text.data());
    setg(Begin, Begin, Begin + Text.size());
  }

 protected:
  pos_type seekoff(off_type Off, std::ios_base::seekdir Dir,
                   std::ios_base::openmode Which) override {
    if (!(Which & std::ios_base::in)) return pos_type(off_type(-1));
    off_type Base = 0;
    if (Dir == std::ios_base::cur)
      Base = gptr() - eback();
    else if (Dir == std::ios_base::end)
      Base = egptr() - eback();
    const off_type To = Base + Off;
    if (To < 0 || To > egptr() - eback()) return pos_type(off_type(-1));
    setg(eback(), eback() + To, egptr());
    return pos_type(To);
  }
  pos_type seekpos(pos_type Pos, std::ios_base::openmode Which) override {
    return seekoff(off_type(Pos), std::ios_base::beg, Which);
  }
};

class TViewStream : public std::istream {
 public:
  explicit TViewStream(std::string_view Text) : std::istream(nullptr), FBuf(Text) {
    rdbuf(&FBuf);
  }
  TViewStream(const TViewStream&) = delete;
  TViewStream& operator=(const TViewStream&) = delete;

 private:
  TViewStreamBuf FBuf;
};

}  // namespace korvane
