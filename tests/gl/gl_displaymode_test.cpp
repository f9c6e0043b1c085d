/*
 * Checks how a GL device settles on a display mode and how a frame is fitted into a window. A
 * subclass of the device answers both full-screen requests from two fixed values and logs them
 * through Engine, so the order of attempts can be read back beside the device's own messages. For
 * that a TestEngine lives at least as long as each device. The frame fitting is a plain function,
 * checked with worked rectangles and then over a sweep of window sizes.
 */
#include "gl_main.h"
#include "test_engine.h"
#include "zok_console.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A device whose display offers full-screen modes only at the accepted
// refresh rate, and desktop full screen when told so; every request is logged.
class RefusingGL : public ZOKGL {
public:
  // A rate of -1 equals none of the rates asked for here, so such a device refuses every mode.
  RefusingGL(int32_t acceptedRate, bool desktop) : ZOKGL(nullptr), FAccepted(acceptedRate), FDesktop(desktop) {}
  int Requests = 0;

protected:
  bool ChangeDisplaySettings(int32_t, int32_t, int32_t, int32_t refreshRate) override {
    ++Requests;
    // The fallback test picks its lines out of the log by the text " request"; both overrides must
    // keep it.
    Engine->Console->Log("mode request at " + std::to_string(refreshRate));
    return refreshRate == FAccepted;
  }
  bool EnterDesktopFullScreen() override {
    Engine->Console->Log("desktop request");
    return FDesktop;
  }

private:
  int32_t FAccepted;
  bool FDesktop;
};

}  // namespace

TEST(DisplayMode, WindowedNeverAsksForAMode) {
  TestEngine env;
  auto* device = new RefusingGL(-1, true);
  device->SetDisplayMode(800, 600, 32, 75, false);
  // This counts mode requests alone; a desktop request would show up only in the log.
  EXPECT_EQ(device->Requests, 0);
  EXPECT_EQ(device->ViewWidth, 800);
  EXPECT_EQ(device->RefreshRate, 75);
  delete device;
}

TEST(DisplayMode, AMissingModeFallsBackToDesktopFullScreenAndNeverEndsTheGame) {
  struct Case {
    int32_t Rate;
    int32_t Accepted;
    bool Desktop;
    std::vector<std::string> Requests;
    bool FullScreen;
    bool DesktopFullScreen;
    const char* Chosen;
  };
  const Case cases[] = {
      {75, 75, true, {"mode request at 75"}, true, false, "ZOK GL: Full screen 800x600 at 75 Hz"},
      {75, 60, true, {"mode request at 75", "mode request at 60"}, true, false, "ZOK GL: Full screen 800x600 at 60 Hz"},
      {75, -1, true, {"mode request at 75", "mode request at 60", "desktop request"}, true, true,
       "ZOK GL: The display offers no 800x600 mode; desktop full screen, the 800x600 frame scaled to 800x600"},
      {60, -1, true, {"mode request at 60", "desktop request"}, true, true,
       "ZOK GL: The display offers no 800x600 mode; desktop full screen, the 800x600 frame scaled to 800x600"},
      {60, -1, false, {"mode request at 60", "desktop request"}, false, false,
       "ZOK GL: The display offers no 800x600 mode and no desktop full screen; the game runs in a window"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Chosen);
    TestEngine env;
    auto* device = new RefusingGL(c.Accepted, c.Desktop);
    device->SetDisplayMode(800, 600, 32, c.Rate, true);
    std::vector<std::string> requests;
    const auto lines = env.LogLines();
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(requests),
                 [](const std::string& line) { return line.find(" request") != std::string::npos; });
    EXPECT_EQ(requests, c.Requests);
    EXPECT_EQ(device->FullScreen, c.FullScreen);
    EXPECT_EQ(device->DesktopFullScreen, c.DesktopFullScreen);
    // The outcome has to be the last thing logged, and a refusal, even of desktop full screen,
    // adds no error line.
    EXPECT_EQ(lines.back(), c.Chosen);
    EXPECT_TRUE(env.ErrorLines().empty());
    EXPECT_EQ(device->FrameWidth, 800);
    EXPECT_EQ(device->FrameHeight, 600);
    delete device;
  }
}

TEST(DisplayMode, TheFrameFitsAnyWindowWholeAndCentred) {
  struct Case {
    int32_t WindowWidth, WindowHeight, FrameWidth, FrameHeight;
    TGLRect Fit;
  };
  // The smaller of the two scales wins: 1280/800 is 1.6 and 1024/600 about 1.71, so the height is
  // 600 * 1.6 = 960 and the bars are (1024 - 960) / 2 = 32. Odd remainders round down: (900 - 375)
  // / 2 gives 262.
  const Case cases[] = {
      {1280, 1024, 800, 600, {0, 32, 1280, 960}},  // desktop full screen: bars above and below
      {800, 600, 800, 600, {0, 0, 800, 600}},      // the frame's own shape fills the window
      {1200, 900, 800, 600, {0, 0, 1200, 900}},
      {1200, 600, 800, 600, {200, 0, 800, 600}},   // wide: bars left and right
      {500, 900, 640, 480, {0, 262, 500, 375}},    // tall
      {1000, 700, 640, 480, {33, 0, 933, 700}},    // width rounded down
      {1280, 720, 1280, 1024, {190, 0, 900, 720}},
      {0, 0, 640, 480, {0, 0, 0, 0}},              // a minimised window
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.WindowWidth) + "x" + std::to_string(c.WindowHeight));
    EXPECT_EQ(FitFrame(c.WindowWidth, c.WindowHeight, c.FrameWidth, c.FrameHeight), c.Fit);
  }
  // At every window size the 2D frame keeps at least the frame's height, so
  // nothing at its bottom is cut, and the viewport stays inside the window.
  for (int32_t w = 160; w <= 1920; w += 37) {
    for (int32_t h = 120; h <= 1200; h += 41) {
      const TGLRect fit = FitFrame(w, h, 640, 480);
      // This fixes the rounding direction. A 197 x 161 window needs a height of 147.75; 148 passes
      // with about 480.8, while 147 would give 477.6 and cut the frame.
      ASSERT_GE(static_cast<float>(fit.Height) * 640.0f / static_cast<float>(fit.Width), 479.99f) << w << "x" << h;
      ASSERT_LE(fit.X + fit.Width, w);
      ASSERT_LE(fit.Y + fit.Height, h);
      ASSERT_LE(std::abs(2 * fit.X + fit.Width - w), 1);
      ASSERT_LE(std::abs(2 * fit.Y + fit.Height - h), 1);
    }
  }
}
