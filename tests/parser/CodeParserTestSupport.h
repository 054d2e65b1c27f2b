#pragma once
// Test support for the code parser: a run with the real code parser
// installed as the parser of every source module, element pools and
// identifier lists set up, one directive handler and one code-structures
// record; projects and units are examined through source modules, and
// small sources can be parsed by a parser made on its own. The run's state
// is the parser's part (ParserRun); the tests of a layer above take their
// own layer's part, with its door (ParserRunOf).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/PlatformTestSupport.h"
#include "engine/parser/CodeStructures.h"
#include "engine/core/Exceptions.h"
#include "engine/parser/CodeParser.h"
#include "engine/parser/ParserContext.h"
#include "engine/parser/ParserRunState.h"
#include "engine/source/DirectiveHandler.h"
#include "engine/source/ReservedWords.h"
#include "engine/source/SourceModule.h"
#include "engine/source/SourceModuleList.h"
#include "engine/symbols/IdList.h"
#include "engine/symbols/Module.h"
#include "engine/symbols/ObjectPools.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/SymbolRun.h"
#include "parser/SyntaxErrorTestSupport.h"

namespace parsertest {

using namespace korvane;
using CV = TCompilerVersion;
using SF = TDelphiSourceFileType;
using SE = TSyntaxError;
using korvane::testing::kNoSyntaxError;
using korvane::testing::SyntaxErrorIn;
using korvane::testing::SyntaxErrorText;

inline std::string ParserFixture(const std::string& Rel) {
  return std::string(KORVANE_FIXTURES_DIR) + "/parser/" + Rel;
}

inline std::vector<std::string> Names(const IAutoStringList& L) {
  std::vector<std::string> R;
  for (std::int32_t I = 0; I < L->GetCount(); ++I) R.push_back(L->Get(I));
  return R;
}

inline std::vector<std::intptr_t> Statuses(TDynPointerArray& A) {
  std::vector<std::intptr_t> R;
  for (std::int32_t I = 0; I < A.GetCount(); ++I)
    R.push_back(reinterpret_cast<std::intptr_t>(A.GetListValue(I)));
  return R;
}

template <typename TState, void (*SetRunState)(TState*)>
class ParserRunOf : public ::testing::Test {
 protected:
  void SetUp() override { Begin(CV::D12Win32); }
  void TearDown() override { End(); }

  void Begin(CV Compiler) {
    G = std::make_unique<TState>();
    G->Compiler = Compiler;
    SetRunState(G.get());
    SelectReservedWordMatcher(Compiler);
    Ids = &G->AllIds();
    Ids->Initialize();
    Current = this;
    ResetObjectPools();
    Structures.Initialize();
    Dir = std::make_unique<TDirectiveHandler>("", TAutoStringList::Create(), "", nullptr, nullptr,
                                              nullptr, nullptr, nullptr, nullptr);
    TCodeParser::RegisterFactory();
  }

  void End() {
    if (!G) return;
    G->SrcModules->FreeModules();
    ReleaseObjectPools();
    Structures.Finalize();
    SetCodeParserFactory(nullptr);
    Ids->Finalize();
    Ids = nullptr;
    Dir.reset();
    SetRunState(nullptr);
    G.reset();
    Current = nullptr;
  }

  // A different compiler for the rest of the test.
  void Restart(CV Compiler) {
    End();
    Begin(Compiler);
  }

  // The root module of a file, examined.
  TSourceModule* ExamineRoot(const std::string& Path, SF Kind) {
    const std::string Folder = Path.substr(0, Path.find_last_of('/'));
    std::string Name = Path.substr(Path.find_last_of('/') + 1);
    Name = Name.substr(0, Name.rfind('.'));
    auto* Root = new TSourceModule(0, Kind, Dir.get(), Name, Path, Folder, &Structures);
    Root->Examine();
    return Root;
  }

  // Writes Source as the file Name in a fresh folder and examines it.
  TSourceModule* ExamineText(const std::string& Name, std::string_view Source, SF Kind) {
    const std::string Path = Temp / Name;
    korvane::testing::WriteBytes(Path, Source);
    return ExamineRoot(Path, Kind);
  }

  TSourceModule* Module(std::string_view Name) const {
    return G->SrcModules->GetSrcModule(G->SrcModules->IndexOf(Name));
  }
  static TCodeParser* ParserOf(const TSourceModule* M) {
    return M ? dynamic_cast<TCodeParser*>(M->CodeParser()) : nullptr;
  }

  // The module elements the parse made, by name.
  TModule* ModuleElement(std::string_view Name) const {
    for (std::int32_t I = 0; I < Ids->ModulesList->NumItems(); ++I) {
      auto* M = static_cast<TModule*>(Ids->ModulesList->GetItem(I));
      if (M->Name() == Name) return M;
    }
    return nullptr;
  }
  std::vector<TModuleBlock*> ModuleBlocks(TModIndex Module) const {
    std::vector<TModuleBlock*> R;
    for (std::int32_t I = 0; I < Ids->ModuleBlocksList->NumItems(); ++I) {
      auto* B = static_cast<TModuleBlock*>(Ids->ModuleBlocksList->GetItem(I));
      if (B->DeclarationBeginsLoc().Module == Module) R.push_back(B);
    }
    return R;
  }

  // The message of the error the examination of a file raises; "" when
  // none is raised.
  std::string ErrorOf(const std::string& Name, std::string_view Source, SF Kind) {
    try {
      ExamineText(Name, Source, Kind);
    } catch (const EOwnHandledError& E) {
      return E.what();
    }
    return "";
  }

  // "// @Name" markers in a fixture: ReadMarks notes the line index of each
  // marker of the file Path (as the parser counts lines), Mark gives it
  // back (-2, and a failure, for a name no read file marks).
  void ReadMarks(const std::string& Path) {
    std::ifstream In(Path);
    std::string Text;
    for (TExpandedLine L = 0; std::getline(In, Text); ++L) {
      const std::size_t P = Text.find("// @");
      if (P != std::string::npos) FMarks[Text.substr(P + 4)] = L;
    }
  }
  TExpandedLine Mark(const std::string& Name) const {
    const auto It = FMarks.find(Name);
    EXPECT_NE(It, FMarks.end()) << Name;
    return It == FMarks.end() ? -2 : It->second;
  }

  // The entries of a structure list, and the lines of a location list.
  template <typename T>
  static std::vector<T*> Structs(const IQuorList& L) {
    std::vector<T*> R;
    for (std::int32_t I = 0; I < L->GetCount(); ++I)
      R.push_back(static_cast<T*>(L->GetListValue(I)));
    return R;
  }
  static std::vector<TExpandedLine> Lines(const ILocList& L) {
    std::vector<TExpandedLine> R;
    for (int I = 0; I < L->GetCount(); ++I) R.push_back(L->GetLocation(I).Line);
    return R;
  }

  // The message that ended the examination of the unit file Path ("" when
  // it parsed); any other exception's message too, marked as such.
  std::string ErrorOfFile(const std::string& Path) {
    try {
      ExamineRoot(Path, SF::sfUnit);
    } catch (const EOwnHandledError& E) {
      return E.what();
    } catch (const std::exception& E) {
      return std::string("exception: ") + E.what();
    }
    return "";
  }

  std::unique_ptr<TState> G;
  // The run's identifier lists (those of G).
  TIdentifierLists* Ids = nullptr;
  std::unique_ptr<TDirectiveHandler> Dir;
  TCodeStructures Structures;
  korvane::testing::TempDir Temp;
  std::map<std::string, TExpandedLine> FMarks;

 private:
  static inline ParserRunOf* Current = nullptr;
};

// The parser's run.
using ParserRun = ParserRunOf<TParserRunState, &SetParserRunState>;

// A code parser made without a source module, for a few lines of Delphi.
struct TLoneParser {
  explicit TLoneParser(std::string_view Name, const TCodeStructures* Structures = nullptr)
      : Parser(nullptr, Name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
               nullptr, nullptr, nullptr, Structures) {}

  // The message of the EOwnHandledError that F raises; "" when none.
  template <typename TStep>
  std::string ErrorOf(TStep&& F) {
    try {
      F();
    } catch (const EOwnHandledError& E) {
      return E.what();
    }
    return "";
  }

  std::stringstream& Source(std::string_view Text) {
    Stream = std::stringstream(std::string(Text));
    return Stream;
  }

  TCodeParser Parser;
  std::stringstream Stream;
};

}  // namespace parsertest
