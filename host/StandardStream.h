#pragma once
// The buffer behind lvx's standard output and error output: it writes to
// the file descriptor itself, so that lvx decides what a signal or a
// failed write does to what it prints. A write that a signal interrupts
// goes on where it stopped (a Ctrl-C that asks the run to stop never cuts
// the output), unless a signal that ends lvx has come: from then on, what
// the descriptor cannot take at once is dropped, so lvx does not wait for
// a reader that does not read. A write that fails (a full disk, a closed
// descriptor) is kept with the system's error, and everything after it is
// dropped; the stream that uses the buffer goes bad.
#include <csignal>
#include <cstddef>
#include <streambuf>
#include <string>

namespace lvx::host {

class TStandardStreamBuffer : public std::streambuf {
 public:
  // Fd the descriptor; Buffered: the output is gathered (and written a
  // line at a time when Fd is a terminal), else each piece goes out as it
  // comes. EndSignal (may be null): non-zero once a signal that ends lvx
  // has come.
  TStandardStreamBuffer(int Fd, bool Buffered, const volatile std::sig_atomic_t* EndSignal);
  ~TStandardStreamBuffer() override;
  TStandardStreamBuffer(const TStandardStreamBuffer&) = delete;
  TStandardStreamBuffer& operator=(const TStandardStreamBuffer&) = delete;

  // The system's error number of the first write that failed; 0 when none
  // failed (output dropped for an ending signal is no failure).
  int Error() const { return FError; }

 protected:
  int_type overflow(int_type C) override;
  std::streamsize xsputn(const char* S, std::streamsize N) override;
  int sync() override;

 private:
  // Writes out what the buffer gathered; false when it could not.
  bool Flush();
  // Writes all N bytes at P; false when a write failed or the rest was
  // dropped for an ending signal.
  bool WriteAll(const char* P, std::size_t N);
  // An ending signal has come and the descriptor takes nothing now.
  bool Dropping() const;

  int FFd;
  bool FBuffered;
  bool FLineBuffered = false;
  const volatile std::sig_atomic_t* FEndSignal;
  bool FBroken = false;  // a write failed, or output was dropped
  int FError = 0;
  std::string FBuffer;
};

}  // namespace lvx::host
