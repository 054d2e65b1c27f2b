#include "engine/source/ReservedWords.h"

#include <array>
#include <cassert>
#include <cstring>

#include "engine/core/Dictionary.h"

namespace korvane {

namespace {

using K = TCodeKind;

// Lower-case words of every code, in the order of the enumeration.
constexpr std::array<std::string_view, CodeKindCount> kCodeWords = {
    "", "absolute", "abstract", "add", "and", "array", "as", "asm", "assembler", "automated",
    "begin", "case", "cdecl", "class", "const", "constructor", "contains", "default", "delayed",
    "dependency", "deprecated", "destructor", "dispid", "dispinterface", "div", "do", "downto",
    "dynamic", "else", "end", "except", "experimental", "export", "exports", "external", "far",
    "file", "final", "finalization", "finally", "for", "forward", "function", "goto", "if",
    "implementation", "implements", "in", "index", "inherited", "initialization", "inline",
    "interface", "interrupt", "is", "label", "library", "local", "message", "mod", "name", "near",
    "newinline", "nil", "nodefault", "not", "object", "of", "on", "operator", "or", "out",
    "overload", "override", "package", "packed", "pascal", "platform", "procedure", "program",
    "property", "private", "protected", "public", "published", "raise", "read", "readonly",
    "record", "register", "reintroduce", "remove", "repeat", "requires", "resident",
    "resourcestring", "safecall", "set", "shl", "shr", "sealed", "static", "stored", "stdcall",
    "strict", "string", "stringresource", "then", "threadvar", "to", "try", "type", "unit",
    "unsafe", "until", "uses", "var", "varargs", "virtual", "while", "winapi", "with", "write",
    "writeonly", "xor"};

// The reserved words of Borland Pascal 7; each later level adds some.
constexpr K kBP7Words[] = {
    K::sAnd,       K::sArray,     K::sAsm,       K::sBegin,     K::sCase,
    K::sConst,     K::sConstructor, K::sDestructor, K::sDiv,    K::sDo,
    K::sDownTo,    K::sElse,      K::sEnd,       K::sExports,   K::sFile,
    K::sFor,       K::sFunction,  K::sGoto,      K::sIf,        K::sImplementation,
    K::sIn,        K::sInherited, K::sInline,    K::sInterface, K::sInterrupt,
    K::sLabel,     K::sLibrary,   K::sMod,       K::sNil,       K::sNot,
    K::sObject,    K::sOf,        K::sOr,        K::sPacked,    K::sProcedure,
    K::sProgram,   K::sRecord,    K::sRepeat,    K::sSet,       K::sShl,
    K::sShr,       K::sString,    K::sThen,      K::sTo,        K::sType,
    K::sUnit,      K::sUntil,     K::sUses,      K::sVar,       K::sWhile,
    K::sWith,      K::sXor};
static_assert(std::size(kBP7Words) == 52);
constexpr K kD1Added[] = {K::sAs,      K::sClass,    K::sExcept, K::sFinally, K::sInitialization,
                          K::sIs,      K::sOn,       K::sProperty, K::sRaise, K::sTry};
constexpr K kD2Added[] = {K::sFinalization, K::sThreadVar};
constexpr K kD3Added[] = {K::sDispInterface, K::sResourceString};
constexpr K kD3Removed = K::sInterrupt;

// One reserved-word table: open addressing over the folded word (its bytes
// with bit 0x20 set, zero-padded to 16 bytes), probed linearly.
class TReservedWordTable {
 public:
  static constexpr std::size_t kMinLength = 2;
  static constexpr std::size_t kMaxLength = 14;

  void Add(K Code) {
    std::string_view w = kCodeWords[static_cast<std::size_t>(Code)];
    assert(w.size() >= kMinLength && w.size() <= kMaxLength);
    std::uint64_t w0, w1;
    Fold(w.data(), w.size(), w0, w1);
    std::size_t i = Slot(w0, w1, w.size());
    while (FSlots[i].Len != 0) {
      assert(!(FSlots[i].W0 == w0 && FSlots[i].W1 == w1 && FSlots[i].Len == w.size()));
      i = (i + 1) & (kSlots - 1);
    }
    FSlots[i] = {w0, w1, static_cast<std::uint8_t>(w.size()), Code};
    ++FCount;
  }

  K Find(std::string_view Ident) const {
    const std::size_t n = Ident.size();
    if (n < kMinLength || n > kMaxLength) return K::sNone;
    std::uint64_t w0, w1;
    Fold(Ident.data(), n, w0, w1);
    return Probe(w0, w1, n);
  }

  // The same for a word with 16 readable bytes at P (the bytes past N are
  // masked off, not copied).
  K FindPadded(const char* P, std::size_t N) const {
    if (N < kMinLength || N > kMaxLength) return K::sNone;
    std::uint64_t lo, hi;
    std::memcpy(&lo, P, 8);
    std::memcpy(&hi, P + 8, 8);
    const std::size_t n0 = N < 8 ? N : 8;
    const std::size_t n1 = N > 8 ? N - 8 : 0;
    return Probe((lo & kKeepMask[n0]) | kFoldMask[n0], (hi & kKeepMask[n1]) | kFoldMask[n1], N);
  }

  int Count() const { return FCount; }

 private:
  K Probe(std::uint64_t w0, std::uint64_t w1, std::size_t n) const {
    std::size_t i = Slot(w0, w1, n);
    for (;;) {
      const TSlot& s = FSlots[i];
      if (s.Len == 0) return K::sNone;
      if (s.W0 == w0 && s.W1 == w1 && s.Len == n) return s.Code;
      i = (i + 1) & (kSlots - 1);
    }
  }

  static constexpr std::size_t kSlots = 256;
  struct TSlot {
    std::uint64_t W0 = 0, W1 = 0;
    std::uint8_t Len = 0;
    K Code = K::sNone;
  };

  // Every byte gets bit 0x20 (so ASCII capitals meet their small letters);
  // the bytes past the end stay zero.
  static void Fold(const char* P, std::size_t N, std::uint64_t& W0, std::uint64_t& W1) {
    unsigned char b[16] = {};
    std::memcpy(b, P, N);
    std::uint64_t lo, hi;
    std::memcpy(&lo, b, 8);
    std::memcpy(&hi, b + 8, 8);
    W0 = lo | kFoldMask[N < 8 ? N : 8];
    W1 = hi | kFoldMask[N > 8 ? N - 8 : 0];
  }
  static std::size_t Slot(std::uint64_t W0, std::uint64_t W1, std::size_t N) {
    std::uint64_t h = (W0 * 0x9E3779B97F4A7C15ull) ^ (W1 * 0xC2B2AE3D27D4EB4Full) ^ (N * 0x165667B19E3779F9ull);
    return static_cast<std::size_t>(h >> 56);
  }
  // kFoldMask[n]: 0x20 in the low n bytes.
  static constexpr std::uint64_t kFoldMask[9] = {
      0x0ull,
      0x20ull,
      0x2020ull,
      0x202020ull,
      0x20202020ull,
      0x2020202020ull,
      0x202020202020ull,
      0x20202020202020ull,
      0x2020202020202020ull};

  // kKeepMask[n]: all ones in the low n bytes.
  static constexpr std::uint64_t kKeepMask[9] = {
      0x0ull,
      0xFFull,
      0xFFFFull,
      0xFFFFFFull,
      0xFFFFFFFFull,
      0xFFFFFFFFFFull,
      0xFFFFFFFFFFFFull,
      0xFFFFFFFFFFFFFFull,
      0xFFFFFFFFFFFFFFFFull};

  TSlot FSlots[kSlots];
  int FCount = 0;
};

struct TReservedWordTables {
  TReservedWordTable Level[4];
  TReservedWordTables() {
    for (int lv = 0; lv < 4; ++lv) {
      TReservedWordTable& t = Level[lv];
      for (K c : kBP7Words)
        if (!(lv >= 3 && c == kD3Removed)) t.Add(c);
      if (lv >= 1)
        for (K c : kD1Added) t.Add(c);
      if (lv >= 2)
        for (K c : kD2Added) t.Add(c);
      if (lv >= 3)
        for (K c : kD3Added) t.Add(c);
    }
  }
};

const TReservedWordTables& Tables() {
  static const TReservedWordTables tables;
  return tables;
}

// The directive words and when a compiler does not know them.
enum class TDirectiveRule : std::uint8_t {
  drAlways,          // known to every compiler
  drNotBP7,          // removed for BP7
  drFromD2,          // removed below D2
  drFromD3,          // removed below D3
  drFromD4,          // removed below D4
  drFromD6,          // removed below D6
  drFromD8,          // removed below D8NET
  drFromD2010,       // removed below D2010Win
  drNetAndLater,     // kept for D8NET .. D12OSXARM64 only
  drOperator,        // kept for D8NET and D2005NET .. D12OSXARM64
  drXE4ToXE7iOS,     // kept for the iOS targets of XE4 to XE7 only
};

struct TDirectiveWord {
  K Code;
  TDirectiveRule Rule;
};

constexpr TDirectiveWord kDirectiveWords[] = {
    {K::sAbsolute, TDirectiveRule::drAlways},       {K::sAbstract, TDirectiveRule::drNotBP7},
    {K::sAssembler, TDirectiveRule::drAlways},      {K::sAutomated, TDirectiveRule::drFromD3},
    {K::sCdecl, TDirectiveRule::drNotBP7},          {K::sContains, TDirectiveRule::drFromD4},
    {K::sDefault, TDirectiveRule::drNotBP7},        {K::sDelayed, TDirectiveRule::drFromD2010},
    {K::sDependency, TDirectiveRule::drXE4ToXE7iOS}, {K::sDeprecated, TDirectiveRule::drFromD6},
    {K::sDispId, TDirectiveRule::drFromD2},         {K::sDynamic, TDirectiveRule::drNotBP7},
    {K::sExperimental, TDirectiveRule::drFromD8},   {K::sExport, TDirectiveRule::drAlways},
    {K::sExternal, TDirectiveRule::drAlways},       {K::sFar, TDirectiveRule::drAlways},
    {K::sFinal, TDirectiveRule::drFromD8},          {K::sForward, TDirectiveRule::drAlways},
    {K::sImplements, TDirectiveRule::drFromD4},     {K::sIndex, TDirectiveRule::drAlways},
    {K::sLibrary, TDirectiveRule::drFromD6},        {K::sLocal, TDirectiveRule::drFromD6},
    {K::sMessage, TDirectiveRule::drNotBP7},        {K::sName, TDirectiveRule::drAlways},
    {K::sNear, TDirectiveRule::drAlways},           {K::sNoDefault, TDirectiveRule::drNotBP7},
    {K::sOperator, TDirectiveRule::drOperator},     {K::sOut, TDirectiveRule::drFromD3},
    {K::sOverload, TDirectiveRule::drFromD4},       {K::sOverride, TDirectiveRule::drNotBP7},
    {K::sPackage, TDirectiveRule::drFromD3},        {K::sPascal, TDirectiveRule::drFromD2},
    {K::sPlatform, TDirectiveRule::drFromD6},       {K::sPrivate, TDirectiveRule::drAlways},
    {K::sProtected, TDirectiveRule::drNotBP7},      {K::sPublic, TDirectiveRule::drAlways},
    {K::sPublished, TDirectiveRule::drNotBP7},      {K::sRead, TDirectiveRule::drNotBP7},
    {K::sReadOnly, TDirectiveRule::drFromD4},       {K::sRegister, TDirectiveRule::drFromD2},
    {K::sReintroduce, TDirectiveRule::drFromD4},    {K::sRequires, TDirectiveRule::drFromD4},
    {K::sResident, TDirectiveRule::drAlways},       {K::sSafecall, TDirectiveRule::drFromD3},
    {K::sSealed, TDirectiveRule::drNetAndLater},    {K::sStatic, TDirectiveRule::drFromD8},
    {K::sStdcall, TDirectiveRule::drFromD2},        {K::sStored, TDirectiveRule::drNotBP7},
    {K::sStrict, TDirectiveRule::drNetAndLater},    {K::sUnsafe, TDirectiveRule::drFromD8},
    {K::sVarArgs, TDirectiveRule::drFromD6},        {K::sVirtual, TDirectiveRule::drAlways},
    {K::sWinApi, TDirectiveRule::drFromD2010},      {K::sWrite, TDirectiveRule::drNotBP7},
    {K::sWriteOnly, TDirectiveRule::drFromD3},
};
static_assert(std::size(kDirectiveWords) == 55);

bool CompilerKnows(TDirectiveRule Rule, int V) {
  switch (Rule) {
    case TDirectiveRule::drAlways: return true;
    case TDirectiveRule::drNotBP7: return V != 0;
    case TDirectiveRule::drFromD2: return V >= 2;
    case TDirectiveRule::drFromD3: return V >= 3;
    case TDirectiveRule::drFromD4: return V >= 4;
    case TDirectiveRule::drFromD6: return V >= 6;
    case TDirectiveRule::drFromD8: return V >= 8;
    case TDirectiveRule::drFromD2010: return V >= 16;
    case TDirectiveRule::drNetAndLater: return V >= 8 && V <= 117;
    case TDirectiveRule::drOperator: return V == 8 || (V >= 10 && V <= 117);
    case TDirectiveRule::drXE4ToXE7iOS:
      return V == 27 || V == 28 || V == 32 || V == 33 || V == 38 || V == 39 || V == 44 || V == 45;
  }
  return false;
}

constexpr std::uint32_t kDirectiveBuckets = 400;

TQuorDictionaryString& DirectiveDictionary() {
  static TQuorDictionaryString dict(false, false, kDirectiveBuckets);
  return dict;
}

void* CodeToData(K Code) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(Code)); }

TReservedWordLevel GActiveLevel = TReservedWordLevel::rlD3AndLater;
const TReservedWordTable* GActiveTable = nullptr;

const TReservedWordTable& ActiveTable() {
  if (GActiveTable == nullptr) GActiveTable = &Tables().Level[static_cast<int>(GActiveLevel)];
  return *GActiveTable;
}

// The tables and the (empty) directive dictionary exist from library
// start-up on.
const bool kStartedUp = [] {
  (void)Tables();
  (void)DirectiveDictionary();
  return true;
}();

}  // namespace

std::string_view CodeKindWord(TCodeKind Code) {
  auto i = static_cast<std::size_t>(Code);
  return i < kCodeWords.size() ? kCodeWords[i] : std::string_view{};
}

TReservedWordLevel ReservedWordLevelOf(TCompilerVersion Compiler) {
  switch (Compiler) {
    case TCompilerVersion::BP7: return TReservedWordLevel::rlBP7;
    case TCompilerVersion::D1: return TReservedWordLevel::rlD1;
    case TCompilerVersion::D2: return TReservedWordLevel::rlD2;
    default: return TReservedWordLevel::rlD3AndLater;
  }
}

void SelectReservedWordMatcher(TCompilerVersion Compiler) {
  const int v = static_cast<int>(Compiler);
  if (v < CompilerVersionCount) {
    GActiveLevel = ReservedWordLevelOf(Compiler);
    GActiveTable = &Tables().Level[static_cast<int>(GActiveLevel)];
  }
  TQuorDictionaryString& dict = DirectiveDictionary();
  dict.Clear();
  for (const TDirectiveWord& d : kDirectiveWords)
    if (CompilerKnows(d.Rule, v)) dict.AddUnique(CodeKindWord(d.Code), CodeToData(d.Code));
}

bool IsReservedWord(std::string_view Ident) { return ActiveTable().Find(Ident) != K::sNone; }

TCodeKind GetReservedWordKind(std::string_view Ident) { return ActiveTable().Find(Ident); }

TCodeKind GetReservedWordKindPadded(const char* P, std::size_t N) {
  return ActiveTable().FindPadded(P, N);
}

bool IsDirective(std::string_view Ident) { return DirectiveDictionary().ExistsKey(Ident); }

TCodeKind GetDirectiveKind(std::string_view Ident) {
  void* data;
  if (!DirectiveDictionary().GetData(Ident, data)) return K::sNone;
  return static_cast<K>(reinterpret_cast<std::uintptr_t>(data));
}

bool IsNonOperatorKeyword(TCodeKind Code) {
  switch (Code) {
    case K::sNone:
    case K::sAs:
    case K::sIn:
    case K::sIs:
    case K::sOn: return false;
    default: return true;
  }
}

}  // namespace korvane
