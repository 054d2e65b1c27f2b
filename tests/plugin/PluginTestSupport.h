#pragma once
// A headless IDE handed to the plug-in for the length of one test.
#include <gtest/gtest.h>

#include "host/ide/HeadlessIde.h"
#include "plugin/IdeServices.h"

namespace lintrove {

class PluginTest : public ::testing::Test {
 protected:
  void SetUp() override { BorlandIDEServices = &Ide; }
  void TearDown() override { BorlandIDEServices = nullptr; }

  lvx::host::THeadlessIde Ide;
};

}  // namespace lintrove
