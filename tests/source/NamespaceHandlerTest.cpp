#include "engine/source/NamespaceHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/StringUtils.h"
#include "source/ModuleListTestSupport.h"

namespace korvane {
namespace {

using testing::TListedModule;
using testing::TTestRun;

std::vector<std::string> Names(const IAutoStringList& List) {
  std::vector<std::string> v;
  for (std::int32_t i = 0; i < List->GetCount(); ++i) v.push_back(List->Get(i));
  return v;
}

using VS = std::vector<std::string>;

TEST(NamespaceHandler, CandidateNamesInSearchOrder) {
  struct Case {
    const char* What;
    const char* Current;  // the current unit's default namespace
    const char* ProjectDefaults;
    const char* Options;
    const char* Unit;
    VS Expected;
  };
  const Case cases[] = {
      {"options namespaces", "", "", "Vcl;System", "Forms", {"Forms", "Vcl.Forms", "System.Forms"}},
      {"inside Vcl.Controls", "Vcl", "", "System;Vcl", "Graphics",
       {"Graphics", "Vcl.Graphics", "System.Graphics"}},
      {"project defaults before options", "", "MyCo", "Vcl", "Forms",
       {"Forms", "MyCo.Forms", "Vcl.Forms"}},
      {"a candidate formed twice is listed once, ignoring case", "vcl", "VCL", "Vcl;System",
       "Forms", {"Forms", "vcl.Forms", "System.Forms"}},
      {"no namespaces", "", "", "", "Forms", {"Forms"}},
      {"a dotted name whose first part is no namespace", "", "", "Vcl", "Foo.Forms",
       {"Foo.Forms", "Vcl.Foo.Forms"}},
  };
  TTestRun run;
  for (const auto& c : cases) {
    TNamespaceHandler h;
    h.SetCurrentUnitDefaultNamespace(c.Current);
    SemicolonListToStrings(c.ProjectDefaults, h.ProjectDefaultNamespaces(), true);
    SemicolonListToStrings(c.Options, h.OptionsNamespaces(), true);
    bool skip = true;
    TModIndex index = 7;
    h.LoadPossibleNamespaces(c.Unit, skip, index);
    EXPECT_EQ(Names(h.PossibleNames()), c.Expected) << c.What;
    EXPECT_FALSE(skip) << c.What;
    EXPECT_EQ(index, -1) << c.What;
  }
}

TEST(NamespaceHandler, ModulesAlreadyInTheRunAreSkipped) {
  TTestRun run;
  new TListedModule("Proj", 0);                          // 0
  new TListedModule("System");                           // 1
  new TListedModule("Vcl.Forms");                        // 2
  new TListedModule("Classes");                          // 3
  TNamespaceHandler& h = *run.G.NamespaceHandler;
  SemicolonListToStrings("System;Vcl", h.OptionsNamespaces(), true);

  bool skip = false;
  TModIndex index = -1;
  // Forms is loaded as Vcl.Forms: the search stops at that candidate.
  h.LoadPossibleNamespaces("forms", skip, index);
  EXPECT_TRUE(skip);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(Names(h.PossibleNames()), (VS{"forms", "System.forms"}));

  // Vcl is a namespace and Classes is loaded: Vcl.Classes is that module,
  // unless a file of the full name turns up.
  h.LoadPossibleNamespaces("Vcl.Classes", skip, index);
  EXPECT_TRUE(skip);
  EXPECT_EQ(index, 3);
  EXPECT_EQ(Names(h.PossibleNames()), (VS{"Vcl.Classes"}));

  // The name itself is no candidate that is looked up: the module of that
  // name is the caller's business.
  h.LoadPossibleNamespaces("Classes", skip, index);
  EXPECT_FALSE(skip);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(Names(h.PossibleNames()), (VS{"Classes", "System.Classes", "Vcl.Classes"}));
}

TEST(NamespaceHandler, AUnitsOwnNameIsNoCandidateForItsUses) {
  TTestRun run;
  new TListedModule("Proj", 0);                          // 0
  new TListedModule("Lib.Mapping.DB");                   // 1
  new TListedModule("Data.DB");                          // 2
  TNamespaceHandler& h = *run.G.NamespaceHandler;
  h.SetCurrentUnitDefaultNamespace("Lib.Mapping");
  h.ProjectDefaultNamespaces()->Add("Data");

  bool skip = false;
  TModIndex index = -1;
  // "uses DB" inside Lib.Mapping.DB: the unit itself is passed over and the
  // search goes on to Data.DB.
  h.SetRequestingModule(1);
  h.LoadPossibleNamespaces("DB", skip, index);
  EXPECT_TRUE(skip);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(Names(h.PossibleNames()), (VS{"DB"}));

  // From another unit the same name is Lib.Mapping.DB.
  h.SetRequestingModule(0);
  h.LoadPossibleNamespaces("DB", skip, index);
  EXPECT_TRUE(skip);
  EXPECT_EQ(index, 1);

  // "uses Data.DB" inside a unit named DB does not stand for that unit: the
  // name gets the candidates of any other name.
  new TListedModule("DB");                               // 3
  h.SetCurrentUnitDefaultNamespace("");
  h.SetRequestingModule(3);
  h.LoadPossibleNamespaces("Data.DB", skip, index);
  EXPECT_FALSE(skip);
  EXPECT_EQ(Names(h.PossibleNames()), (VS{"Data.DB", "Data.Data.DB"}));
}

TEST(NamespaceHandler, IsNameSpace) {
  TNamespaceHandler h;
  EXPECT_FALSE(h.IsNameSpace(""));  // no current unit namespace yet
  h.SetCurrentUnitDefaultNamespace("MyCo.Data");
  h.ProjectDefaultNamespaces()->Add("Proj");
  h.OptionsNamespaces()->Add("Vcl");
  h.DeclaredNamespaces()->Add("Decl");
  for (const char* yes : {"myco.data", "PROJ", "vcl", "Decl"})
    EXPECT_TRUE(h.IsNameSpace(yes)) << yes;
  for (const char* no : {"MyCo", "Data", "System", ""}) EXPECT_FALSE(h.IsNameSpace(no)) << no;
}

TEST(NamespaceHandler, TextsAndNameParts) {
  TNamespaceHandler h;
  EXPECT_EQ(h.OptionsNamespacesAsString(), "");
  EXPECT_EQ(h.ProjectDefaultNamespacesAsString(), "");
  SemicolonListToStrings("Winapi;System.Win;Vcl;", h.OptionsNamespaces(), true);
  h.GetProjectDefaultNamespaces()->Add("MyCo");
  EXPECT_EQ(h.OptionsNamespacesAsString(), "Winapi;System.Win;Vcl");
  EXPECT_EQ(h.ProjectDefaultNamespacesAsString(), "MyCo");

  struct Case {
    const char* Name;
    bool Qualified;
    const char* Namespace;
  };
  const Case cases[] = {
      {"Forms", false, "Forms"},
      {"Vcl.Forms", true, "Vcl"},
      {"System.Win.Registry", true, "System.Win"},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TNamespaceHandler::IsQualifiedName(c.Name), c.Qualified) << c.Name;
    EXPECT_EQ(TNamespaceHandler::ExtractUnitNamespace(c.Name), c.Namespace) << c.Name;
  }
}

TEST(NamespaceHandler, EveryCallStartsAfresh) {
  TNamespaceHandler h;
  h.OptionsNamespaces()->Add("Vcl");
  bool skip = false;
  TModIndex index = -1;
  h.LoadPossibleNamespaces("Forms", skip, index);
  h.LoadPossibleNamespaces("Dialogs", skip, index);
  EXPECT_EQ(Names(h.PossibleNames()), (VS{"Dialogs", "Vcl.Dialogs"}));
  // Without a run there is no module list to find modules in.
  h.LoadPossibleNamespaces("Vcl.Forms", skip, index);
  EXPECT_FALSE(skip);
  EXPECT_EQ(Names(h.PossibleNames()), (VS{"Vcl.Forms", "Vcl.Vcl.Forms"}));
}

}  // namespace
}  // namespace korvane
