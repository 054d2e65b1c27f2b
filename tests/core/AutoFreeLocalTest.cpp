#include <gtest/gtest.h>

#include "engine/core/AutoFreeLocal.h"

using namespace korvane;

namespace {

struct Counted {
  explicit Counted(int& alive) : Alive(alive) { ++Alive; }
  ~Counted() { --Alive; }
  int& Alive;
  int Value = 7;
};

TEST(AutoFreeLocal, FreesTheObjectWithTheLastReference) {
  int alive = 0;
  IAutoFreeLocal holder;
  MakeAutoFreeLocal(new Counted(alive), holder);
  ASSERT_EQ(alive, 1);
  EXPECT_EQ(holder->Obj<Counted>()->Value, 7);
  {
    IAutoFreeLocal second = holder;
    holder.reset();
    EXPECT_EQ(alive, 1);  // still referenced
  }
  EXPECT_EQ(alive, 0);

  MakeAutoFreeLocal(new Counted(alive), holder);
  MakeAutoFreeLocal(new Counted(alive), holder);  // the earlier holder goes
  EXPECT_EQ(alive, 1);
  holder.reset();
  EXPECT_EQ(alive, 0);
}

TEST(AutoFreeLocal, NullObjectAndOwnedPointer) {
  IAutoFreeLocal holder = MakeAutoFreeLocal(static_cast<Counted*>(nullptr));
  EXPECT_EQ(holder->GetObj(), nullptr);
  holder.reset();  // nothing to free

  int alive = 0;
  holder = MakeAutoFreeLocal(std::make_unique<Counted>(alive));
  EXPECT_EQ(alive, 1);
  holder.reset();
  EXPECT_EQ(alive, 0);
}

}  // namespace
