// Build-time generator of the System member tables.
//
//   korvane_sysrows_gen <rows.tsv> <out.cpp> <Compiler>
//
// Reads a member's data file (one registration per line, tab-separated
// columns, '#' lines are comments) and writes a C++ source with the member's
// constant tables (a string pool, the rows as small integers, the parameter
// and directive-set arrays) and the member routine DeclareSystem<Compiler>,
// which hands the table to RegisterSystemRows. Kind, visibility and
// directive names are written out as the engine's enumerators, so a name the
// engine does not know fails to compile; everything else is checked here and
// reported as "file:line: message" with a non-zero exit.
//
// Columns: row, op, name, owner, type, kind, value, directives, visibility,
// class, generic, outer, params, intrinsic, ref. '-' is an empty column.
//   op          var, const, type, root, field, function, procedure, method
//   owner/outer the name of an earlier type or root-type row (a generic type
//               as Name<n>); the latest such row is meant
//   value       a double-quoted text (a constant's value), or '-' for none
//   directives  comma-separated TDirective names
//   params      comma-separated "kind [type][=]": kind is value, const, var,
//               out, untyped-const, untyped-var or untyped-out; a trailing
//               '=' marks a default value
//   ref         TObjectFree, TMethodType, TInterfacedObjectType, AllocMem,
//               Move or GetMemory: the reference the row's element is kept in
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

constexpr std::size_t kMaxParams = 32;

struct TError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::vector<std::string> Split(std::string_view S, char Sep) {
  std::vector<std::string> R;
  std::size_t Start = 0;
  for (;;) {
    const std::size_t P = S.find(Sep, Start);
    R.emplace_back(S.substr(Start, P == std::string_view::npos ? std::string_view::npos : P - Start));
    if (P == std::string_view::npos) break;
    Start = P + 1;
  }
  return R;
}

// Splits at commas outside angle brackets (type names such as TA<X,Y>).
std::vector<std::string> SplitList(std::string_view S) {
  std::vector<std::string> R;
  int Depth = 0;
  std::string Cur;
  for (char C : S) {
    if (C == '<') ++Depth;
    if (C == '>') --Depth;
    if (C == ',' && Depth == 0) {
      R.push_back(Cur);
      Cur.clear();
    } else {
      Cur += C;
    }
  }
  R.push_back(Cur);
  return R;
}

std::string Trim(std::string_view S) {
  std::size_t B = 0, E = S.size();
  while (B < E && (S[B] == ' ' || S[B] == '\r')) ++B;
  while (E > B && (S[E - 1] == ' ' || S[E - 1] == '\r')) --E;
  return std::string(S.substr(B, E - B));
}

bool IsIdentifier(std::string_view S) {
  if (S.empty()) return false;
  for (char C : S)
    if (!(C == '_' || (C >= '0' && C <= '9') || (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z')))
      return false;
  return !(S[0] >= '0' && S[0] <= '9');
}

// A name as the registration takes it: an identifier, optionally followed by
// a generic suffix such as <1> or <Byte>.
bool IsTypeOrMemberName(std::string_view S) {
  const std::size_t Lt = S.find('<');
  if (Lt == std::string_view::npos) return IsIdentifier(S);
  if (S.back() != '>' || !IsIdentifier(S.substr(0, Lt))) return false;
  for (char C : S.substr(Lt))
    if (C == '\t' || C == '"' || C == '\\' || C == '\n') return false;
  return true;
}

std::string LowerAscii(std::string_view S) {
  std::string R(S);
  for (char& C : R)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  return R;
}

struct TParam {
  std::string Kind;  // an TElementFlags enumerator
  std::uint16_t TypeName = 0;
  bool Default = false;
};

struct TRow {
  int Line = 0;
  std::string Op;        // TSystemRowOp enumerator
  std::string KindExpr;  // the row's kind byte as C++
  std::string Visibility = "efNone";
  std::uint8_t Flags = 0;
  std::uint16_t Name = 0, TypeName = 0, Value = 0, Owner = 0, Outer = 0;
  std::uint32_t FirstParam = 0;
  std::uint32_t NumParams = 0;
  std::uint32_t Directives = 0;
  std::uint32_t Generic = 0;
  std::string Ref = "None";
  std::string Comment;
};

class TGenerator {
 public:
  explicit TGenerator(std::string Path) : FPath(std::move(Path)) {
    FStrings.push_back("");
    FStringIndex.emplace("", 0);
    FDirectiveSets.push_back("");
    FDirectiveIndex.emplace("", 0);
  }

  void Read() {
    std::ifstream In(FPath, std::ios::binary);
    if (!In) throw TError(FPath + ": cannot be read");
    std::string Line;
    int LineNo = 0;
    while (std::getline(In, Line)) {
      ++LineNo;
      FLine = LineNo;
      if (!Line.empty() && Line.back() == '\r') Line.pop_back();
      if (Line.empty() || Line[0] == '#') continue;
      ParseRow(Line);
    }
    if (FRows.empty()) Fail("the file holds no rows");
  }

  void Write(const std::string& OutPath, const std::string& Member) const {
    std::ostringstream O;
    O << "// Generated at build time from " << FPath << "\n"
      << "// by the System row generator; change the data file, not this one.\n"
      << "#include \"engine/predef/system/SystemMemberRoutines.h\"\n"
      << "#include \"engine/predef/system/SystemRows.h\"\n\n"
      << "namespace korvane {\n\nnamespace {\n\n"
      << "using KT = TPascalKindOfType;\nusing IK = TPascalIdKind;\nusing EF = TElementFlags;\n"
      << "using D = TDirective;\nusing O = TSystemRowOp;\nusing R = TSystemRowRef;\n\n";

    O << "constexpr char kPool[] =\n";
    std::string Chunk;
    for (std::size_t i = 1; i < FStrings.size(); ++i) {
      Chunk += Escape(FStrings[i]);
      if (Chunk.size() > 90 || i + 1 == FStrings.size()) {
        O << "    \"" << Chunk << "\"\n";
        Chunk.clear();
      }
    }
    if (FStrings.size() == 1) O << "    \"\"\n";
    O << "    ;\n\n";

    O << "constexpr std::uint32_t kOffsets[] = {";
    std::uint32_t Off = 0;
    for (std::size_t i = 0; i <= FStrings.size(); ++i) {
      O << (i % 16 == 0 ? "\n    " : " ") << Off << ",";
      if (i < FStrings.size()) Off += static_cast<std::uint32_t>(FStrings[i].size());
    }
    O << "\n};\n\n";

    O << "constexpr TSystemRowParam kParams[] = {\n";
    if (FParams.empty()) O << "    {0, EF::efValue_Param, false},\n";
    for (const TParam& P : FParams)
      O << "    {" << P.TypeName << ", EF::" << P.Kind << ", " << (P.Default ? "true" : "false")
        << "},\n";
    O << "};\n\n";

    O << "constexpr TDirectiveSet kDirectiveSets[] = {\n";
    for (const std::string& D : FDirectiveSets) O << "    {" << D << "},\n";
    O << "};\n\n";

    O << "constexpr TSystemRow kRows[] = {\n";
    for (const TRow& R : FRows)
      O << "    {O::" << R.Op << ", " << R.KindExpr << ", EF::" << R.Visibility << ", "
        << static_cast<int>(R.Flags) << ", " << R.Name << ", " << R.TypeName << ", " << R.Value
        << ", " << R.Owner << ", " << R.Outer << ", " << R.FirstParam << ", " << R.NumParams
        << ", " << R.Directives << ", " << R.Generic << ", R::" << R.Ref << "},  // " << R.Comment
        << "\n";
    O << "};\n\n}  // namespace\n\n";

    O << "constinit const TSystemRowTable SystemRows" << Member << "{\n"
      << "    \"" << Member << "\",\n"
      << "    kPool,\n    kOffsets,\n    " << FStrings.size() << ",\n"
      << "    kRows,\n    " << FRows.size() << ",\n"
      << "    kParams,\n    " << FParams.size() << ",\n"
      << "    kDirectiveSets,\n    " << FDirectiveSets.size() << ",\n"
      << "    " << FNumTypeSlots << ",\n    {";
    for (std::size_t i = 0; i < std::size(kOps); ++i) O << (i ? ", " : "") << FOpCounts[i];
    O << "},\n};\n\n";
    O << "void DeclareSystem" << Member << "() { RegisterSystemRows(SystemRows" << Member
      << "); }\n\n}  // namespace korvane\n";

    const std::string Text = O.str();
    std::ofstream Out(OutPath, std::ios::binary | std::ios::trunc);
    if (!Out) throw TError(OutPath + ": cannot be written");
    Out << Text;
    if (!Out) throw TError(OutPath + ": cannot be written");
  }

 private:
  struct TOpInfo {
    const char* Word;
    const char* Enumerator;
  };
  static constexpr TOpInfo kOps[] = {
      {"var", "Variable"}, {"const", "Constant"}, {"type", "Type"},
      {"root", "RootType"}, {"field", "Field"},   {"function", "Function"},
      {"procedure", "Procedure"}, {"method", "Method"},
  };

  [[noreturn]] void Fail(const std::string& Msg) const {
    throw TError(FPath + ":" + std::to_string(FLine) + ": " + Msg);
  }

  static std::string Escape(std::string_view S) {
    std::string R;
    for (unsigned char C : S) {
      if (C == '"' || C == '\\') {
        R += '\\';
        R += static_cast<char>(C);
      } else if (C < 0x20 || C >= 0x7F) {
        char Buf[8];
        std::snprintf(Buf, sizeof Buf, "\\%03o", C);
        R += Buf;
      } else {
        R += static_cast<char>(C);
      }
    }
    return R;
  }

  std::uint16_t Intern(const std::string& S) {
    if (const auto It = FStringIndex.find(S); It != FStringIndex.end()) return It->second;
    if (FStrings.size() >= 0xFFFF) Fail("too many distinct texts for one table");
    const auto Index = static_cast<std::uint16_t>(FStrings.size());
    FStrings.push_back(S);
    FStringIndex.emplace(S, Index);
    return Index;
  }

  static bool Empty(const std::string& S) { return S == "-"; }

  std::uint16_t TypeSlotOf(const std::string& Name, const char* What) const {
    const auto It = FTypeSlots.find(LowerAscii(Name));
    if (It == FTypeSlots.end()) Fail(std::string(What) + " \"" + Name + "\" is no earlier type row");
    return It->second;
  }

  std::uint32_t DirectiveSet(const std::string& Col) {
    if (Empty(Col)) return 0;
    std::map<std::string, bool> Sorted;
    for (const std::string& D : Split(Col, ',')) {
      const std::string N = Trim(D);
      if (N.size() < 3 || N.compare(0, 2, "pd") != 0 || !IsIdentifier(N))
        Fail("\"" + N + "\" is no directive name");
      Sorted[N] = true;
    }
    std::string Expr;
    for (const auto& [N, _] : Sorted) Expr += (Expr.empty() ? "D::" : ", D::") + N;
    if (const auto It = FDirectiveIndex.find(Expr); It != FDirectiveIndex.end()) return It->second;
    if (FDirectiveSets.size() >= 256) Fail("too many distinct directive sets for one table");
    const auto Index = static_cast<std::uint32_t>(FDirectiveSets.size());
    FDirectiveSets.push_back(Expr);
    FDirectiveIndex.emplace(Expr, Index);
    return Index;
  }

  void Params(TRow& R, const std::string& Col) {
    if (Empty(Col)) {
      R.FirstParam = 0;
      R.NumParams = 0;
      return;
    }
    std::vector<TParam> List;
    for (const std::string& Raw : SplitList(Col)) {
      std::string Item = Trim(Raw);
      TParam P;
      if (!Item.empty() && Item.back() == '=') {
        P.Default = true;
        Item = Trim(std::string_view(Item).substr(0, Item.size() - 1));
      }
      const std::size_t Sp = Item.find(' ');
      const std::string Kind = Item.substr(0, Sp);
      const std::string Type = Sp == std::string::npos ? "" : Trim(Item.substr(Sp + 1));
      static const std::map<std::string, std::pair<const char*, bool>> kKinds = {
          {"value", {"efValue_Param", true}},          {"const", {"efConst_Param", true}},
          {"var", {"efVar_Param", true}},              {"out", {"efOut_Param", true}},
          {"untyped-const", {"efUntypedConst_Param", false}},
          {"untyped-var", {"efUntypedVar_Param", false}},
          {"untyped-out", {"efUntypedOut_Param", false}},
      };
      const auto It = kKinds.find(Kind);
      if (It == kKinds.end()) Fail("\"" + Kind + "\" is no parameter kind");
      if (It->second.second && Type.empty()) Fail("a " + Kind + " parameter needs a type name");
      if (!It->second.second && !Type.empty()) Fail("an untyped parameter has no type name");
      if (!Type.empty() && !IsTypeOrMemberName(Type)) Fail("\"" + Type + "\" is no type name");
      P.Kind = It->second.first;
      P.TypeName = Intern(Type);
      List.push_back(P);
    }
    if (List.size() > kMaxParams) Fail("more than 32 parameters");
    // Equal lists are stored once.
    std::string Key;
    for (const TParam& P : List)
      Key += P.Kind + ":" + std::to_string(P.TypeName) + (P.Default ? "=" : "") + ";";
    if (const auto It = FParamLists.find(Key); It != FParamLists.end()) {
      R.FirstParam = It->second;
    } else {
      R.FirstParam = static_cast<std::uint32_t>(FParams.size());
      FParams.insert(FParams.end(), List.begin(), List.end());
      FParamLists.emplace(Key, R.FirstParam);
    }
    R.NumParams = static_cast<std::uint32_t>(List.size());
    if (FParams.size() > 0xFFFF) Fail("too many parameters for one table");
  }

  void ParseRow(const std::string& Line) {
    const std::vector<std::string> C = Split(Line, '\t');
    if (C.size() != 15) Fail("a row has 15 tab-separated columns, this one " + std::to_string(C.size()));
    TRow R;
    R.Line = FLine;
    const int Number = std::atoi(C[0].c_str());
    if (Number != static_cast<int>(FRows.size()) + 1)
      Fail("row number " + C[0] + " out of order (expected " + std::to_string(FRows.size() + 1) + ")");
    if (FRows.size() >= 0xFFFF) Fail("too many rows for one table");

    int OpIndex = -1;
    for (std::size_t i = 0; i < std::size(kOps); ++i)
      if (C[1] == kOps[i].Word) OpIndex = static_cast<int>(i);
    if (OpIndex < 0) Fail("\"" + C[1] + "\" is no operation");
    const std::string Op = C[1];
    R.Op = kOps[OpIndex].Enumerator;
    const bool IsType = Op == "type" || Op == "root";
    const bool IsMember = Op == "field" || Op == "method";
    const bool IsRoutine = Op == "function" || Op == "procedure" || Op == "method";

    const std::string& Name = C[2];
    if (!IsTypeOrMemberName(Name)) Fail("\"" + Name + "\" is no name");
    R.Name = Intern(Name);
    R.Comment = C[0] + " " + Op + " " + Name;

    // Owner: fields and methods need one, constants may have one.
    if (!Empty(C[3])) {
      if (!IsMember && Op != "const") Fail("only fields, methods and constants have an owner");
      R.Owner = TypeSlotOf(C[3], "owner");
      R.Comment += " of " + C[3];
    } else if (IsMember) {
      Fail("a " + Op + " row needs an owner");
    }

    if (!Empty(C[4])) {
      if (IsType || Op == "const" || Op == "procedure")
        Fail("a " + Op + " row has no type name");
      if (!IsTypeOrMemberName(C[4])) Fail("\"" + C[4] + "\" is no type name");
      R.TypeName = Intern(C[4]);
    }

    if (IsType || Op == "const") {
      if (Empty(C[5]) || C[5].compare(0, 2, "kt") != 0 || !IsIdentifier(C[5]))
        Fail("a " + Op + " row needs a kind ktXxx");
      R.KindExpr = "RowKind(KT::" + C[5] + ")";
    } else if (Op == "method") {
      if (Empty(C[5]) || C[5].compare(0, 2, "ik") != 0 || !IsIdentifier(C[5]))
        Fail("a method row needs a kind ikXxx");
      R.KindExpr = "RowKind(IK::" + C[5] + ")";
    } else {
      if (!Empty(C[5])) Fail("a " + Op + " row has no kind");
      R.KindExpr = "0";
    }

    if (!Empty(C[6])) {
      if (Op != "const") Fail("only constants have a value text");
      if (C[6].size() < 2 || C[6].front() != '"' || C[6].back() != '"')
        Fail("a value text stands in double quotes");
      R.Value = Intern(C[6].substr(1, C[6].size() - 2));
      R.Flags |= 4;
    }

    R.Directives = DirectiveSet(C[7]);
    if (R.Directives != 0 && (IsType || Op == "const")) Fail("a " + Op + " row has no directives");

    if (!Empty(C[8])) {
      if (!IsMember) Fail("only fields and methods have a visibility");
      if (C[8].compare(0, 2, "ef") != 0 || !IsIdentifier(C[8])) Fail("\"" + C[8] + "\" is no visibility");
      R.Visibility = C[8];
    } else if (IsMember) {
      Fail("a " + Op + " row needs a visibility");
    }

    if (C[9] == "1") {
      if (Op != "method") Fail("only methods are class methods");
      R.Flags |= 1;
    } else if (C[9] != "0") {
      Fail("the class column is 0 or 1");
    }

    R.Generic = static_cast<std::uint32_t>(std::atoi(C[10].c_str()));
    if (C[10] != std::to_string(R.Generic) || R.Generic > 255) Fail("the generic column is 0 to 255");
    if (R.Generic != 0 && Op != "type") Fail("only type rows are generic");

    if (!Empty(C[11])) {
      if (Op != "type") Fail("only type rows have an outer type");
      R.Outer = TypeSlotOf(C[11], "outer type");
    }

    if (!Empty(C[12]) && !IsRoutine) Fail("only routines and methods have parameters");
    Params(R, C[12]);

    if (C[13] == "1") {
      if (Op == "field" || Op == "method" || Op == "root")
        Fail("a " + Op + " row is never intrinsic");
      R.Flags |= 2;
    } else if (C[13] != "0") {
      Fail("the intrinsic column is 0 or 1");
    }

    if (!Empty(C[14])) {
      static const std::map<std::string, std::string> kRefs = {
          {"TObjectFree", "method"}, {"TMethodType", "type"},
          {"TInterfacedObjectType", "type"}, {"AllocMem", "function"},
          {"Move", "procedure"}, {"GetMemory", "function"},
      };
      const auto It = kRefs.find(C[14]);
      if (It == kRefs.end()) Fail("\"" + C[14] + "\" is no kept reference");
      if (It->second != Op) Fail("the reference " + C[14] + " keeps a " + It->second + " row");
      R.Ref = C[14];
    }

    if (IsType) {
      ++FNumTypeSlots;
      if (FNumTypeSlots > 0xFFFF) Fail("too many types for one table");
      std::string Display = Name;
      if (R.Generic != 0) Display += "<" + std::to_string(R.Generic) + ">";
      FTypeSlots[LowerAscii(Display)] = static_cast<std::uint16_t>(FNumTypeSlots);
    }
    ++FOpCounts[OpIndex];
    FRows.push_back(R);
  }

  std::string FPath;
  int FLine = 0;
  std::vector<std::string> FStrings;
  std::unordered_map<std::string, std::uint16_t> FStringIndex;
  std::vector<std::string> FDirectiveSets;
  std::unordered_map<std::string, std::uint32_t> FDirectiveIndex;
  std::vector<TParam> FParams;
  std::unordered_map<std::string, std::uint32_t> FParamLists;
  std::vector<TRow> FRows;
  std::unordered_map<std::string, std::uint16_t> FTypeSlots;
  std::uint32_t FNumTypeSlots = 0;
  std::uint32_t FOpCounts[std::size(kOps)] = {};
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: korvane_sysrows_gen <rows.tsv> <out.cpp> <Compiler>\n";
    return 2;
  }
  try {
    if (!IsIdentifier(argv[3])) throw TError(std::string("\"") + argv[3] + "\" is no member name");
    TGenerator G(argv[1]);
    G.Read();
    G.Write(argv[2], argv[3]);
  } catch (const std::exception& E) {
    std::cerr << E.what() << "\n";
    return 1;
  }
  return 0;
}
