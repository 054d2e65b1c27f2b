#include "engine/core/platform/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/core/Utf16.h"
#include "engine/core/platform/AnsiCodePage.h"
#include "engine/core/platform/HostPath.h"

namespace korvane {

namespace {

std::string Utf16BytesToUtf8(std::string_view bytes, bool bigEndian) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    auto lo = static_cast<unsigned char>(bytes[i + (bigEndian ? 1 : 0)]);
    auto hi = static_cast<unsigned char>(bytes[i + (bigEndian ? 0 : 1)]);
    units.push_back(static_cast<char16_t>(lo | (hi << 8)));
  }
  std::string text = Utf16ToUtf8(units);
  if (bytes.size() % 2) AppendUtf8(text, 0xFFFD);  // a stray last byte
  return text;
}

std::string Utf8ToUtf16Bytes(std::string_view text, bool bigEndian) {
  std::string out;
  out.reserve(text.size() * 2);
  ForEachUtf16Unit(text, [&](char16_t u) {
    char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
    if (bigEndian) {
      out.push_back(hi);
      out.push_back(lo);
    } else {
      out.push_back(lo);
      out.push_back(hi);
    }
  });
  return out;
}

std::string ErrnoText(int err) { return std::strerror(err); }

// Writes all of bytes to fd; 0, or the errno of the write that failed.
int WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

DecodedText DecodeTextBytes(std::string_view bytes) {
  DecodedText d;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    d.Encoding = TextEncoding::Utf8;
    d.HadBom = true;
    std::string_view body = bytes.substr(3);
    // Invalid sequences after a UTF-8 mark become U+FFFD, character by character.
    if (IsValidUtf8(body)) {
      d.Text = std::string(body);
    } else {
      std::size_t i = 0;
      while (i < body.size()) AppendUtf8(d.Text, DecodeUtf8(body, i));
    }
    return d;
  }
  if (bytes.substr(0, 2) == "\xFF\xFE") {
    d.Encoding = TextEncoding::Utf16LE;
    d.HadBom = true;
    d.Text = Utf16BytesToUtf8(bytes.substr(2), false);
    return d;
  }
  if (bytes.substr(0, 2) == "\xFE\xFF") {
    d.Encoding = TextEncoding::Utf16BE;
    d.HadBom = true;
    d.Text = Utf16BytesToUtf8(bytes.substr(2), true);
    return d;
  }
  if (IsValidUtf8(bytes)) {
    d.Encoding = TextEncoding::Utf8;
    d.Text = std::string(bytes);
  } else {
    d.Encoding = TextEncoding::Ansi;
    d.Text = AnsiToUtf8(bytes);
  }
  return d;
}

std::string EncodeTextBytes(std::string_view text, TextEncoding encoding, bool writeBom) {
  switch (encoding) {
    case TextEncoding::Ansi:
      return Utf8ToAnsi(text);
    case TextEncoding::Utf8:
      return (writeBom ? std::string("\xEF\xBB\xBF") : std::string()) + std::string(text);
    case TextEncoding::Utf16LE:
      return (writeBom ? std::string("\xFF\xFE") : std::string()) + Utf8ToUtf16Bytes(text, false);
    case TextEncoding::Utf16BE:
      return (writeBom ? std::string("\xFE\xFF") : std::string()) + Utf8ToUtf16Bytes(text, true);
  }
  return std::string(text);
}

std::vector<std::string> SplitTextLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0, i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.emplace_back(text.substr(start, i - start));
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::string JoinTextLines(const std::vector<std::string>& lines) {
  std::size_t size = 0;
  for (const auto& l : lines) size += l.size() + 2;
  std::string out;
  out.reserve(size);
  for (const auto& l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

std::string ReadFileBytes(std::string_view path) {
  std::string host = FindHostFile(path);
  if (host.empty()) host = ToHostPath(path);
  // Non-blocking so that a FIFO cannot hold the open; only regular files are
  // read.
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    throw EFOpenError("Cannot open file \"" + std::string(path) + "\". " + ErrnoText(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw EFOpenError("Cannot open file \"" + std::string(path) + "\". Not a regular file");
  }
  std::string bytes;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      throw EFOpenError("Cannot open file \"" + std::string(path) + "\". " + ErrnoText(err));
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

void WriteFileBytes(std::string_view path, std::string_view bytes) {
  std::string host = HostPathForWriting(path);
  auto fail = [&](int err) {
    throw EFCreateError("Cannot create file \"" + std::string(path) + "\". " + ErrnoText(err));
  };
  int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) fail(errno);
  if (int err = WriteAll(fd, bytes)) {
    ::close(fd);
    fail(err);
  }
  if (::close(fd) != 0) fail(errno);
}

void ReplaceFileBytes(std::string_view path, std::string_view bytes) {
  std::string host = HostPathForWriting(path);
  auto fail = [&](int err) {
    throw EFCreateError("Cannot create file \"" + std::string(path) + "\". " + ErrnoText(err));
  };
  // Replace the file a link names, not the link.
  if (char* real = ::realpath(host.c_str(), nullptr)) {
    host = real;
    std::free(real);
  }
  struct stat old {};
  const bool existed = ::stat(host.c_str(), &old) == 0;
  // A file this user may not write is not replaced, although its folder
  // would let the rename through.
  if (existed && ::faccessat(AT_FDCWD, host.c_str(), W_OK, AT_EACCESS) != 0) fail(errno);
  std::string temp = host + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) fail(errno);
  auto abandon = [&](int err) {
    ::close(fd);
    ::unlink(temp.c_str());
    fail(err);
  };
  // mkstemp gives 0600; a new file gets what open() would have given it.
  mode_t mode = existed ? (old.st_mode & 07777) : 0;
  if (!existed) {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(fd, mode) != 0) abandon(errno);
  if (int err = WriteAll(fd, bytes)) abandon(err);
  if (::fsync(fd) != 0) abandon(errno);
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    fail(err);
  }
  if (::rename(temp.c_str(), host.c_str()) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    fail(err);
  }
}

TextFileContent LoadTextFile(std::string_view path) {
  DecodedText d = DecodeTextBytes(ReadFileBytes(path));
  TextFileContent c;
  c.Lines = SplitTextLines(d.Text);
  c.Encoding = d.Encoding;
  c.HadBom = d.HadBom;
  return c;
}

void ReplaceTextFile(std::string_view path, const std::vector<std::string>& lines,
                     TextEncoding encoding, bool writeBom) {
  ReplaceFileBytes(path, EncodeTextBytes(JoinTextLines(lines), encoding, writeBom));
}

}  // namespace korvane
