/*
 * Checks joystick input from SDL devices up to key bindings, using virtual joysticks and pads in
 * place of hardware. A test sets axes or buttons on a virtual device, calls Update on ZOKInput,
 * and then reads the result through Joystick, JoystickSlot or IsDown. Device changes become
 * visible only with that Update, so the order is set, update, read. Slot numbers run from 0 to 3,
 * and the log and error lines of TestEngine show what was reported on the way.
 */
#include "allocation_watch.h"
#include "dinput.h"
#include "file_limits.h"
#include "input_joystick.h"
#include "input_main.h"
#include "input_support.h"
#include "special_files.h"
#include "test_engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Virtual joysticks with two axes and 32 buttons, attached for one test:
// plain joysticks SDL has no controller mapping for, read in their own order.
class VirtualJoysticks {
public:
  // SDL counts subsystem starts, so this start is paired with the quit in the destructor and does
  // not disturb one made by the input code. The handles are needed because virtual axes and
  // buttons are set on an opened joystick, not on a device index.
  explicit VirtualJoysticks(int count) {
    SDL_InitSubSystem(SDL_INIT_JOYSTICK);
    for (int i = 0; i < count; ++i) {
      const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 32, 0);
      EXPECT_GE(index, 0) << SDL_GetError();
      FIndices.push_back(index);
      FHandles.push_back(SDL_JoystickOpen(index));
    }
  }
  ~VirtualJoysticks() {
    for (SDL_Joystick* j : FHandles) SDL_JoystickClose(j);
    // SDL device indices move down when a device goes away. Detaching from the last to the first
    // keeps the stored ones valid: with two sticks, removing 0 first would turn device 1 into
    // device 0.
    for (size_t i = FIndices.size(); i-- > 0;) SDL_JoystickDetachVirtual(FIndices[i]);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }
  // The values are only stored here; SDL passes them on at its next joystick update. They stay
  // until set again.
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

// The two halves are scaled separately so that 0 lands on 32767 and both ends are reached. A plain
// shift by 32767 would give 65534 for the right end and 49999 for 17232, where 65535 and 50000 are
// expected.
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
  // This is the highest slot in use, not a count, so four joysticks give 3. The fifth gets no
  // slot.
  EXPECT_EQ(input->LastJoystick, 3);
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(input->Joystick(i)->Attached);
    EXPECT_NE(JoystickSlot(i), nullptr);
  }
  EXPECT_THAT(env.LogLines(), testing::IsSupersetOf({"ZOK Input: Joystick Devices found: 4",
                                                     "ZOK Input: Joystick ID:0 initialized!",
                                                     "ZOK Input: Joystick ID:3 initialized!"}));
  delete input;
  // Deleting the input also empties the slot table, which is reached through a free function and
  // would otherwise outlive it.
  EXPECT_EQ(JoystickSlot(0), nullptr);
}

// The two joysticks are members, so they are attached before SetUp starts the input and detached
// after TearDown has deleted it. The tests work on joystick 1, which also shows that joystick 0 is
// not mixed up with it.
class JoystickAxes : public ::testing::Test {
protected:
  void SetUp() override {
    input = new ZOKInput(nullptr);
    input->Initialize(nullptr, false, false, true);
    joystick = input->Joystick(1);
    // Codes from 2500 belong to joystick 1, as those from 2000 do to joystick 0. Button numbers 0
    // to 31 are real buttons, and from 32 on they are stick directions: 32 left, 33 right, 34 up.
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

  // No Update follows, so the mode and the inversion act when the values are read. In digital mode
  // any deflection beyond the dead zone counts as full: 0.2167 becomes 1.0, which now also
  // completes the up-right diagonal.
  joystick->Digital = true;
  EXPECT_EQ(joystick->AxisX(), 1.0f);
  EXPECT_TRUE(joystick->ButtonDown(37));
  joystick->InvertX = true;
  joystick->InvertY = true;
  EXPECT_EQ(joystick->AxisX(), -1.0f);
  EXPECT_EQ(joystick->AxisY(), 1.0f);
  // Both axes are inverted, so right and up have become left (32) and down (35), and the diagonal
  // is now down-left (38). The inversion reaches the direction buttons as well as the axes.
  const bool expected[] = {true, false, false, true, false, false, true, false};  // 32 … 39
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(joystick->ButtonDown(32 + i), expected[i]) << 32 + i;
  }
}

TEST_F(JoystickAxes, ButtonsAndAnUndefinedIndexReportedOnce) {
  input->BindKey("Fire", "Player2", 2500 + 31);
  // The direction buttons end at 39, so 40 is the first index without a meaning, while 31 above is
  // the last real button.
  input->BindKey("Broken", "Player2", 2500 + 40);
  sticks.Button(1, 31, true);
  for (int frame = 0; frame < 3; ++frame) input->Update();
  EXPECT_TRUE(input->IsDown("Fire", "Player2"));
  EXPECT_FALSE(input->IsDown("Broken", "Player2"));
  // Three frames ran with the bad binding, yet the list holds one entry. The valid binding next to
  // it keeps working.
  EXPECT_THAT(env.ErrorLines(), testing::ElementsAre("  ERROR: ZOK_Input: Undefined joystick button index!"));
}

TEST(Joysticks, PadsPluggedInAndPulledOutWhileRunningFollowTheSlotTable) {
  TestEngine env;
  auto* input = new ZOKInput(nullptr);
  input->Initialize(nullptr, false, false, true);
  EXPECT_EQ(input->LastJoystick, -1);
  // Gives the product name in each of the four slots, with "-" for an empty one, so a single
  // comparison shows both who is present and where.
  auto slots = [] {
    std::vector<std::string> names;
    for (int i = 0; i < 4; ++i) names.push_back(JoystickSlot(i) != nullptr ? JoystickSlot(i)->ProductName : "-");
    return names;
  };
  {
    // The pad appears after Initialize, so Update has to notice it.
    input_test::VirtualPad a("Pad A");
    input->Update();
    EXPECT_THAT(slots(), testing::ElementsAre("Pad A", "-", "-", "-"));
    EXPECT_EQ(input->LastJoystick, 0);
    EXPECT_TRUE(JoystickSlot(0)->GameController);

    input_test::VirtualPad b("Pad B");
    // Held by pointer so that it can be unplugged in the middle of the block by destroying it.
    auto c = std::make_unique<input_test::VirtualPad>("Pad C");
    input->Update();
    EXPECT_THAT(slots(), testing::ElementsAre("Pad A", "Pad B", "Pad C", "-"));
    EXPECT_EQ(input->LastJoystick, 2);

    // Pad A's slot is freed and reads at rest; the others keep theirs.
    a.Button(SDL_CONTROLLER_BUTTON_A, true);
    a.Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    input->Update();
    // The button and the stick must be seen as held before the pad is pulled. Otherwise the rest
    // values read afterwards would prove nothing.
    EXPECT_TRUE(input->Joystick(0)->ButtonDown(0));
    a.Pull();
    input->Update();
    EXPECT_THAT(slots(), testing::ElementsAre("-", "Pad B", "Pad C", "-"));
    EXPECT_EQ(input->Joystick(0)->AxisY(), 0.0f);
    EXPECT_FALSE(input->Joystick(0)->ButtonDown(0));
    // Still 2 although two pads remain, since a loop up to LastJoystick must reach Pad C in slot
    // 2. It drops to 1 further down, when that slot is emptied.
    EXPECT_EQ(input->LastJoystick, 2);

    // The next pad takes the first free slot.
    input_test::VirtualPad d("Pad D");
    input->Update();
    EXPECT_THAT(slots(), testing::ElementsAre("Pad D", "Pad B", "Pad C", "-"));
    c.reset();
    input->Update();
    EXPECT_THAT(slots(), testing::ElementsAre("Pad D", "Pad B", "-", "-"));
    EXPECT_EQ(input->LastJoystick, 1);
  }
  EXPECT_THAT(env.LogLines(), testing::IsSupersetOf({"ZOK Input: Joystick plugged in: Pad A",
                                                     "ZOK Input: Joystick ID:0 is Pad A (game controller)",
                                                     "ZOK Input: Joystick ID:0 pulled out: Pad A",
                                                     "ZOK Input: Joystick ID:0 is Pad D (game controller)",
                                                     "ZOK Input: Joystick ID:2 pulled out: Pad C"}));
  EXPECT_TRUE(env.ErrorLines().empty());
  delete input;
}

// SDL keeps its own mappings for virtual pads, so the file is checked in
// SDL's database: a pad of that make would be opened as a game controller.
TEST(Joysticks, AGameControllerDbInTheProgramFolderAddsMappings) {
  TestEngine env;
  const char* guid = "03000000aa1500000a0b000011010000";  // a USB pad of a make SDL does not know
  // Both entries have the same identifier but different platforms. SDL adds only entries for the
  // platform it runs on, so on Linux the first one counts, the second is skipped, and the log
  // reports 1.
  env.WriteFile("gamecontrollerdb.txt", std::string("# pads\n") + guid +
                                            ",Mapped Pad,a:b3,b:b1,leftx:a0,lefty:a1,platform:Linux,\n" +
                                            guid + ",Other System,a:b0,platform:Mac OS X,\n");
  auto* input = new ZOKInput(nullptr);
  input->Initialize(nullptr, false, false, true);
  // SDL returns a string that the caller must release with SDL_free, or null when it knows no
  // mapping.
  char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid));
  ASSERT_NE(mapping, nullptr);
  EXPECT_THAT(mapping, testing::HasSubstr("Mapped Pad,a:b3"));
  SDL_free(mapping);
  EXPECT_THAT(env.LogLines(), testing::Contains("ZOK Input: Game controller mappings read from gamecontrollerdb.txt: 1"));
  delete input;
}

// A pad database that is no regular file is passed over as a missing one,
// without waiting on a FIFO; one beyond its bound is reported by name and
// not read. The pads work on SDL's own mappings either way.
TEST(Joysticks, AGameControllerDbThatIsNoRegularFileOrTooLargeIsPassedOver) {
  HangGuard guard;
  for (const TSpecialFile& special : SpecialFiles()) {
    SCOPED_TRACE(special.Name);
    TestEngine env;
    special.Make(env.HostFile("gamecontrollerdb.txt"));
    auto* input = new ZOKInput(nullptr);
    input->Initialize(nullptr, false, false, true);
    EXPECT_TRUE(env.ErrorLines().empty());
    // This line shows that the start-up went on past the file and finished looking for joysticks.
    EXPECT_THAT(env.LogLines(), testing::Contains("ZOK Input: Joystick Devices found: 0"));
    delete input;
  }
  // The first size is the smallest one refused. The second, 2^31, no longer fits a signed 32-bit
  // number, so a size cut to that type would turn negative and pass as small.
  for (const uint64_t size : {FileLimits::PadDatabase + 1, uint64_t{1} << 31}) {
    SCOPED_TRACE(size);
    TestEngine env;
    MakeSparseFile(env.HostFile("gamecontrollerdb.txt"), size);
    auto* input = new ZOKInput(nullptr);
    size_t largest = 0;
    {
      // Only Initialize runs under the watch. Reading a file of either size would need over 2 MiB,
      // above the 1 MiB allowed below.
      AllocationWatch watch;
      input->Initialize(nullptr, false, false, true);
      largest = watch.Largest();
    }
    if (AllocationWatch::Available()) {
      EXPECT_LT(largest, size_t{1} << 20);
    }
    EXPECT_EQ(env.ErrorLines(), (std::vector<std::string>{"  ERROR: ZOK_Input: File \"" + env.Folder() +
                                                          "gamecontrollerdb.txt\" is larger than 2097152 bytes!"}));
    delete input;
  }
}

TEST(Joysticks, TheStickAndTheDPadOfAPadBothSteer) {
  TestEngine env;
  input_test::VirtualPad pad("Pad");
  auto* input = new ZOKInput(nullptr);
  input->Initialize(nullptr, false, false, true);
  ZIJoystick* joystick = input->Joystick(0);
  const struct {
    int16_t StickY;
    int DPad;  // a pressed d-pad button, or -1
    float AxisY;
  } cases[] = {
      {0, -1, 0.0f},
      {-32768, -1, -1.0f},
      {32767, -1, 1.0f},
      {0, SDL_CONTROLLER_BUTTON_DPAD_UP, -1.0f},
      {0, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1.0f},
      {-32768, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1.0f},  // the pressed d-pad wins
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.StickY << " " << c.DPad);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, c.StickY);
    // Sets all four d-pad buttons in every case, which also releases the one pressed by the case
    // before. The value -1 matches none of them. The loop relies on SDL numbering the four in a
    // row.
    for (int b = SDL_CONTROLLER_BUTTON_DPAD_UP; b <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT; ++b) pad.Button(b, b == c.DPad);
    input->Update();
    EXPECT_NEAR(joystick->AxisY(), c.AxisY, 0.001f);
  }
  // The last case left the stick fully up and d-pad down pressed, so only the d-pad is changed
  // here.
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  input->Update();
  EXPECT_TRUE(joystick->ButtonDown(32));
  // The hat angle is in hundredths of a degree clockwise from up, so left is 27000. The stick is
  // still held up and does not turn this into a diagonal.
  EXPECT_EQ(JoystickSlot(0)->State.POV[0], 27000u);
  EXPECT_TRUE(joystick->ButtonDown(SDL_CONTROLLER_BUTTON_DPAD_LEFT));
  delete input;
}

TEST(Joysticks, ReadOnlyWhileTheWindowHasTheFocusUnlikeTheKeyboard) {
  TestEngine env;
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  // A hidden window never gets the focus, which gives the background state without depending on
  // the desktop.
  SDL_Window* window = SDL_CreateWindow("background", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr);
  {
    VirtualJoysticks sticks(1);
    // The scripted keys are shared between tests, so they are cleared before P is pressed.
    input_test::Keys().fill(0);
    input_test::Press(SDL_SCANCODE_P, true);
    TDIKeyboard::SetScancodeSource(&input_test::ScriptedKeys);
    auto* input = new ZOKInput(nullptr);
    input->Initialize(window, true, false, true);
    // 25 is the DirectInput code of the P key, and 2000 below is button 0 of joystick 0.
    input->BindKey("Pause", "Menu", 25);
    input->BindKey("Fire", "Player1", 2000);
    sticks.Button(0, 0, true);
    sticks.Axes(0, 32767, 0);
    // Key, button and stick are all held when this single Update runs, so only the missing focus
    // can explain why the key arrives and the joystick stays at rest.
    input->Update();
    EXPECT_TRUE(input->IsDown("Pause", "Menu"));
    EXPECT_FALSE(input->IsDown("Fire", "Player1"));
    EXPECT_EQ(input->Joystick(0)->AxisX(), 0.0f);
    delete input;
    // The key source is global and must be put back, or later tests would read the scripted keys.
    // The block also ends before the window is destroyed, so the input and the joystick are gone
    // by then.
    TDIKeyboard::SetScancodeSource(nullptr);
  }
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
