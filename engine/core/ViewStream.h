#pragma once
// TViewStream: an input stream over text held elsewhere, read where it lies
// without a copy. The text must outlive the stream and not change while it
// is read.
#include <istream>
#include <streambuf>
#include <string_view>
#include <utility>
#include <vector>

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

namespace korvane {

// An input stream over several texts held elsewhere, read one after the
// other as if they were one, without a copy. The texts must outlive the
// stream and not change while it is read. Only reading forward is offered.
class TPiecesStreamBuf : public std::streambuf {
 public:
  explicit TPiecesStreamBuf(std::vector<std::string_view> Pieces) : FPieces(std::move(Pieces)) {
    setg(nullptr, nullptr, nullptr);
  }

 protected:
  int_type underflow() override {
    while (FNext < FPieces.size()) {
      const std::string_view P = FPieces[FNext++];
      if (P.empty()) continue;
      // The get area only reads; the cast just meets the buffer's interface.
      char* Begin = const_cast<char*>(P.data());
      setg(Begin, Begin, Begin + P.size());
      return traits_type::to_int_type(*Begin);
    }
    return traits_type::eof();
  }

 private:
  std::vector<std::string_view> FPieces;
  std::size_t FNext = 0;
};

class TPiecesStream : public std::istream {
 public:
  explicit TPiecesStream(std::vector<std::string_view> Pieces)
      : std::istream(nullptr), FBuf(std::move(Pieces)) {
    rdbuf(&FBuf);
  }
  TPiecesStream(const TPiecesStream&) = delete;
  TPiecesStream& operator=(const TPiecesStream&) = delete;

 private:
  TPiecesStreamBuf FBuf;
};

}  // namespace korvane
