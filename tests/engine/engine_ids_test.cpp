// Runs in a process of its own: the IDs of the engine's objects are only
// predictable when the engine root is the first object of the process.

#include "zok_main.h"
#include "zok_math.h"
#include "zok_timer.h"

#include <gtest/gtest.h>

TEST(EngineIds, ServicesAndMathSubObjectsGetTheirIds) {
  auto* engine = new ZOKEngine();
  engine->ShowErrorMessages = false;
  EXPECT_EQ(engine->ID(), 1);
  EXPECT_EQ(engine->Math->ID(), 4);
  EXPECT_EQ(engine->Math->Collision2D->ID(), 5);
  EXPECT_EQ(engine->Math->Strings->ID(), 13);
  EXPECT_EQ(engine->Timer->Describe(), "ID 15: \"ZOK Engine Timer\" (ZOKTimer)");
  EXPECT_EQ(engine->Children().size(), 7u);
  EXPECT_EQ(engine->InstanceCount(), 17);
  delete engine;
  EXPECT_EQ(Engine, nullptr);
}
