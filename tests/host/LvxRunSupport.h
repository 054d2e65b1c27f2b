#pragma once
// Runs of a program from a test through the shell: in a folder, with
// environment settings, and what it printed on each stream with its exit
// status.
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "core/PlatformTestSupport.h"

namespace korvane::testing {

struct TResult {
  int Status = -1;
  std::string Out;
  std::string Err;
};

// S as one shell word.
inline std::string Quote(const std::string& S) {
  std::string q = "'";
  for (char c : S) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Program run in Dir with Args (shell words) and the settings of Env
// ("NAME=value ..."); its streams go through files in Dir.
inline TResult RunIn(const std::string& Dir, const std::string& Program, const std::string& Args,
                     const std::string& Env = "") {
  const std::string out = Dir + "/out.txt";
  const std::string err = Dir + "/err.txt";
  const std::string command = "cd " + Quote(Dir) + " && " + Env + " " + Quote(Program) + " " + Args + " >" +
                              Quote(out) + " 2>" + Quote(err);
  const int raw = std::system(command.c_str());
  TResult r;
  r.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.Out = ReadBytes(out);
  r.Err = ReadBytes(err);
  return r;
}

}  // namespace korvane::testing
