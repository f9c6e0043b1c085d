#include "gl_main.h"
#include "test_engine.h"
#include "zok_console.h"

#include <gtest/gtest.h>

namespace {

// A device whose display refuses every full-screen mode except the accepted
// refresh rate; every request is logged so that a dying child leaves a trace.
class RefusingGL : public ZOKGL {
public:
  RefusingGL(int32_t acceptedRate) : ZOKGL(nullptr), FAccepted(acceptedRate) {}
  int Requests = 0;

protected:
  bool ChangeDisplaySettings(int32_t, int32_t, int32_t, int32_t refreshRate) override {
    ++Requests;
    Engine->Console->Log("mode request at " + std::to_string(refreshRate));
    return refreshRate == FAccepted;
  }

private:
  int32_t FAccepted;
};

}  // namespace

TEST(DisplayMode, WindowedNeverAsksForAMode) {
  TestEngine env;
  auto* device = new RefusingGL(-1);
  device->SetDisplayMode(800, 600, 32, 75, false);
  EXPECT_EQ(device->Requests, 0);
  EXPECT_EQ(device->ViewWidth, 800);
  EXPECT_EQ(device->RefreshRate, 75);
  delete device;
}

TEST(DisplayModeDeathTest, RefusedModesRetryOnceAt60ThenShutDown) {
  struct Case {
    int32_t Rate;
    std::vector<std::string> Requests;
  };
  const Case cases[] = {{75, {"mode request at 75", "mode request at 60"}}, {60, {"mode request at 60"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Rate);
    TestEngine env;
    auto* device = new RefusingGL(-1);
    // A fatal stop is a failure: it never ends the program with code 0.
    EXPECT_EXIT(device->SetDisplayMode(640, 480, 32, c.Rate, true), ::testing::ExitedWithCode(1), "");
    std::vector<std::string> requests;
    std::vector<std::string> tail;
    for (const std::string& line : env.LogLines()) {
      if (line.rfind("mode request", 0) == 0) requests.push_back(line);
      if (line.rfind("  ERROR: ", 0) == 0) tail.push_back(line);
    }
    EXPECT_EQ(requests, c.Requests);
    ASSERT_EQ(tail.size(), 2u);
    EXPECT_EQ(tail[0], "  ERROR: ZOK_GL: Could not set display settings!");
    EXPECT_NE(tail[1].find("Shutting down"), std::string::npos);
    delete device;
  }
}
