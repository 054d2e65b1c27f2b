/*
 * Sends stream output straight to a file descriptor. Single characters and blocks meet in xsputn,
 * which passes them to WriteAll at once or gathers them in FBuffer until Flush does. A failed
 * write or dropped output sets FBroken; nothing resets it, so later output is refused.
 */
#include "host/StandardStream.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace lvx::host {

namespace {

constexpr std::size_t kBufferSize = 4096;

}  // namespace

TStandardStreamBuffer::TStandardStreamBuffer(int Fd, bool Buffered,
                                             const volatile std::sig_atomic_t* EndSignal)
    : FFd(Fd), FBuffered(Buffered), FEndSignal(EndSignal) {
  if (!Buffered) return;
  FBuffer.reserve(kBufferSize);
  FLineBuffered = ::isatty(Fd) == 1;
}

TStandardStreamBuffer::~TStandardStreamBuffer() { Flush(); }

// Polls only once an end signal is set, with a zero timeout so that the answer comes at once. A
// result without POLLOUT, such as an error alone, counts as taking nothing.
bool TStandardStreamBuffer::Dropping() const {
  if (FEndSignal == nullptr || *FEndSignal == 0) return false;
  pollfd p{FFd, POLLOUT, 0};
  return ::poll(&p, 1, 0) != 1 || (p.revents & POLLOUT) == 0;
}

bool TStandardStreamBuffer::WriteAll(const char* P, std::size_t N) {
  while (N > 0) {
    if (FBroken) return false;
    if (Dropping()) {
      FBroken = true;
      return false;
    }
    // A short write moves P on and the loop sends the rest; after EINTR the loop asks Dropping
    // again before the next try.
    const ssize_t n = ::write(FFd, P, N);
    if (n > 0) {
      P += n;
      N -= static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      FError = errno;
      FBroken = true;
      return false;
    }
  }
  return true;
}

bool TStandardStreamBuffer::Flush() {
  if (FBuffer.empty()) return !FBroken;
  const bool written = WriteAll(FBuffer.data(), FBuffer.size());
  // Cleared after a failure too, so the same bytes are not tried again.
  FBuffer.clear();
  return written;
}

TStandardStreamBuffer::int_type TStandardStreamBuffer::overflow(int_type C) {
  if (traits_type::eq_int_type(C, traits_type::eof())) return Flush() ? 0 : traits_type::eof();
  const char c = traits_type::to_char_type(C);
  return xsputn(&c, 1) == 1 ? C : traits_type::eof();
}

std::streamsize TStandardStreamBuffer::xsputn(const char* S, std::streamsize N) {
  if (FBroken) return 0;
  const auto n = static_cast<std::size_t>(N);
  if (!FBuffered) return WriteAll(S, n) ? N : 0;
  // The buffer goes out whenever it is full, in writes of its whole size
  // (as the C library's streams write).
  for (std::size_t done = 0; done < n;) {
    // With 4000 bytes gathered, a piece of 200 goes in as 96, a flush, then 104.
    const std::size_t part = std::min(n - done, kBufferSize - FBuffer.size());
    FBuffer.append(S + done, part);
    done += part;
    if (FBuffer.size() == kBufferSize && !Flush()) return 0;
  }
  if (FLineBuffered && std::memchr(S, '\n', n) != nullptr && !Flush()) return 0;
  return N;
}

int TStandardStreamBuffer::sync() { return Flush() ? 0 : -1; }

}  // namespace lvx::host
