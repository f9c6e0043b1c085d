#include "dinput.h"
#include "input_joystick.h"
#include "input_main.h"
#include "input_support.h"
#include "test_engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

namespace {

// Virtual joysticks with two axes and 32 buttons, attached for one test.
class VirtualJoysticks {
public:
  explicit VirtualJoysticks(int count) {
    SDL_InitSubSystem(SDL_INIT_JOYSTICK);
    for (int i = 0; i < count; ++i) {
      const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 32, 0);
      EXPECT_GE(index, 0) << SDL_GetError();
      FIndices.push_back(index);
      FHandles.push_back(SDL_JoystickOpen(index));
    }
  }
  ~VirtualJoysticks() {
    for (SDL_Joystick* j : FHandles) SDL_JoystickClose(j);
    for (size_t i = FIndices.size(); i-- > 0;) SDL_JoystickDetachVirtual(FIndices[i]);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }
  void Axes(int joystick, int16_t x, int16_t y) {
    SDL_JoystickSetVirtualAxis(FHandles[static_cast<size_t>(joystick)], 0, x);
    SDL_JoystickSetVirtualAxis(FHandles[static_cast<size_t>(joystick)], 1, y);
  }
  void Button(int joystick, int button, bool down) {
    SDL_JoystickSetVirtualButton(FHandles[static_cast<size_t>(joystick)], button, down ? 1 : 0);
  }

private:
  std::vector<int> FIndices;
  std::vector<SDL_Joystick*> FHandles;
};

}  // namespace

TEST(DIAxisValue, SpansTheFullRangeWithTheCentreAtRest) {
  EXPECT_EQ(DIAxisValue(0), 32767);
  EXPECT_EQ(DIAxisValue(32767), 65535);
  EXPECT_EQ(DIAxisValue(-32768), 0);
  EXPECT_EQ(DIAxisValue(12233), 45000);
  EXPECT_EQ(DIAxisValue(17232), 50000);
}

TEST(Joysticks, FiveAttachedGiveFourSlots) {
  TestEngine env;
  VirtualJoysticks sticks(5);
  auto* input = new ZOKInput(nullptr);
  input->Initialize(nullptr, false, false, true);
  EXPECT_EQ(input->LastJoystick, 3);
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(input->Joystick(i)->Attached);
    EXPECT_NE(JoystickSlot(i), nullptr);
  }
  EXPECT_THAT(env.LogLines(), testing::IsSupersetOf({"ZOK Input: Joystick Devices found: 4",
                                                     "ZOK Input: Joystick ID:0 initialized!",
                                                     "ZOK Input: Joystick ID:3 initialized!"}));
  delete input;
  EXPECT_EQ(JoystickSlot(0), nullptr);
}

class JoystickAxes : public ::testing::Test {
protected:
  void SetUp() override {
    input = new ZOKInput(nullptr);
    input->Initialize(nullptr, false, false, true);
    joystick = input->Joystick(1);
    input->BindKey("Right", "Player2", 2500 + 33);
  }
  void TearDown() override { delete input; }

  TestEngine env;
  VirtualJoysticks sticks{2};
  ZOKInput* input = nullptr;
  ZIJoystick* joystick = nullptr;
};

TEST_F(JoystickAxes, DeadZoneThresholdAndFullDeflection) {
  // SDL axis values that the device layer turns into 32767, 45000, 50000, 65535 and 0.
  const struct {
    int16_t X;
    float Axis;
    bool Right;
    bool Left;
  } cases[] = {
      {0, 0.0f, false, false},
      {12233, 0.2167f, false, false},  // beyond the dead zone, not past the threshold
      {17232, 0.4074f, true, false},
      {32767, 1.0f, true, false},
      {-32768, -1.0f, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.X);
    sticks.Axes(1, c.X, 0);
    input->Update();
    EXPECT_NEAR(joystick->AxisX(), c.Axis, 0.001f);
    EXPECT_EQ(joystick->AxisY(), 0.0f);
    EXPECT_EQ(joystick->ButtonDown(33), c.Right);
    EXPECT_EQ(joystick->ButtonDown(32), c.Left);
    EXPECT_EQ(input->IsDown("Right", "Player2"), c.Right);
  }
  // Joystick 0 was left alone.
  EXPECT_EQ(input->Joystick(0)->AxisX(), 0.0f);
  EXPECT_TRUE(env.ErrorLines().empty());
}

TEST_F(JoystickAxes, InversionDigitalModeAndDiagonals) {
  sticks.Axes(1, 12233, -32768);  // a little right, fully up
  input->Update();
  EXPECT_NEAR(joystick->AxisY(), -1.0f, 0.001f);
  EXPECT_TRUE(joystick->ButtonDown(34));
  EXPECT_FALSE(joystick->ButtonDown(37));  // up-right needs right past the threshold

  joystick->Digital = true;
  EXPECT_EQ(joystick->AxisX(), 1.0f);
  EXPECT_TRUE(joystick->ButtonDown(37));
  joystick->InvertX = true;
  joystick->InvertY = true;
  EXPECT_EQ(joystick->AxisX(), -1.0f);
  EXPECT_EQ(joystick->AxisY(), 1.0f);
  const bool expected[] = {true, false, false, true, false, false, true, false};  // 32 … 39
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(joystick->ButtonDown(32 + i), expected[i]) << 32 + i;
  }
}

TEST_F(JoystickAxes, ButtonsAndAnUndefinedIndexReportedOnce) {
  input->BindKey("Fire", "Player2", 2500 + 31);
  input->BindKey("Broken", "Player2", 2500 + 40);
  sticks.Button(1, 31, true);
  for (int frame = 0; frame < 3; ++frame) input->Update();
  EXPECT_TRUE(input->IsDown("Fire", "Player2"));
  EXPECT_FALSE(input->IsDown("Broken", "Player2"));
  EXPECT_THAT(env.ErrorLines(), testing::ElementsAre("  ERROR: ZOK_Input: Undefined joystick button index!"));
}

TEST(Joysticks, ReadOnlyWhileTheWindowHasTheFocusUnlikeTheKeyboard) {
  TestEngine env;
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("background", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr);
  {
    VirtualJoysticks sticks(1);
    input_test::Keys().fill(0);
    input_test::Press(SDL_SCANCODE_P, true);
    TDIKeyboard::SetScancodeSource(&input_test::ScriptedKeys);
    auto* input = new ZOKInput(nullptr);
    input->Initialize(window, true, false, true);
    input->BindKey("Pause", "Menu", 25);
    input->BindKey("Fire", "Player1", 2000);
    sticks.Button(0, 0, true);
    sticks.Axes(0, 32767, 0);
    input->Update();
    EXPECT_TRUE(input->IsDown("Pause", "Menu"));
    EXPECT_FALSE(input->IsDown("Fire", "Player1"));
    EXPECT_EQ(input->Joystick(0)->AxisX(), 0.0f);
    delete input;
    TDIKeyboard::SetScancodeSource(nullptr);
  }
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
