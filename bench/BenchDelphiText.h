/*
 * Both functions build their text from the arguments alone, so equal calls give identical source.
 * Block yields bare statements for a body that declares the locals itself; Routine yields a
 * complete function with its own.
 */
#pragma once
// Delphi texts that several benchmarks generate: a statement block over
// the locals L0 to L23 and a short counting function.
#include <string>

namespace benchtext {

// Statement block I of a long routine, over the locals L0 to L23.
inline std::string Block(int I) {
  auto v = [I](int N) { return "L" + std::to_string((I + N) % 24); };
  // As 6 divides 24, the text repeats every 24 blocks: Block(24) equals Block(0).
  switch (I % 6) {
    case 0:
      return "  if " + v(0) + " > " + v(1) + " then\n  begin\n    " + v(2) + " := " + v(0) +
             " - " + v(1) + ";\n    Inc(" + v(3) + ");\n  end\n  else\n    " + v(2) + " := 0;\n";
    case 1:
      return "  for " + v(4) + " := 0 to " + v(5) + " do\n  begin\n    " + v(6) + " := " + v(6) +
             " + " + v(4) + ";\n    if " + v(6) + " > 1000 then\n      Break;\n  end;\n";
    case 2:
      return "  while " + v(7) + " < " + v(8) + " do\n  begin\n    Inc(" + v(7) + ");\n    if Odd(" +
             v(7) + ") then\n      Continue;\n    " + v(9) + " := " + v(7) + " * 2;\n  end;\n";
    case 3:
      return "  case " + v(10) + " mod 4 of\n    0: " + v(11) + " := 1;\n    1: " + v(11) +
             " := " + v(12) + ";\n    2: " + v(12) + " := " + v(11) + " + 1;\n  else\n    " +
             v(13) + " := 0;\n  end;\n";
    // The handler is reached when the divisor is zero, for I = 4 when L20 is -1.
    case 4:
      return "  try\n    " + v(14) + " := " + v(15) + " div (" + v(16) + " + 1);\n  except\n    " +
             v(14) + " := -1;\n  end;\n";
    default:
      return "  repeat\n    Dec(" + v(17) + ");\n    " + v(18) + " := " + v(18) + " xor " + v(17) +
             ";\n  until " + v(17) + " <= " + v(19) + ";\n";
  }
}

inline std::string Routine(const std::string& Name, int I) {
  return "function " + Name +
         "(A: Integer; const S: string): Integer;\n"
         "var\n"
         "  I, J: Integer;\n"
         "begin\n"
         "  Result := 0;\n"
         "  for I := 0 to A do\n"
         "    if Odd(I) then\n"
         "      Inc(Result, I)\n"
         "    else\n"
         "      Result := Result + Length(S);\n"
         "  J := Result * " +
         std::to_string(I % 7 + 1) +
         ";\n"
         "  if J > 100 then\n"
         "    Result := J div 2;\n"
         "end;\n";
}

}  // namespace benchtext
