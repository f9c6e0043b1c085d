/*
 * Checks the way from keys and mouse to named actions: first the table from SDL scancodes to
 * DirectInput codes, then ZOKInput on top of it. Actions are bound by name and group to one or two
 * codes, a frame is run, and IsDown, IsPressed and IsRepeated are read back. Key states come from
 * a scripted array, taps and wheel turns from SDL's event queue, and time from a scripted clock,
 * so nothing depends on real devices or real time. The scripted key source is set on the
 * TDIKeyboard class itself, so it has to be removed after each test.
 */
#include "dinput.h"
#include "input_main.h"
#include "input_support.h"
#include "test_engine.h"
#include "zok_timer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

using input_test::Press;

// Keys of the extended block have the code of their plain twin plus 0x80: left Ctrl is 0x1D and
// right Ctrl 0x9D, Enter is 0x1C and keypad Enter 0x9C. A key without a code gives 0.
TEST(DIKeyCode, MapsScancodesToDirectInputCodes) {
  const struct {
    SDL_Scancode Scancode;
    int Code;
  } cases[] = {
      {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_1, 0x02},     {SDL_SCANCODE_0, 0x0B},
      {SDL_SCANCODE_BACKSPACE, 14}, {SDL_SCANCODE_TAB, 0x0F},   {SDL_SCANCODE_Q, 0x10},
      {SDL_SCANCODE_P, 25},         {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_A, 0x1E},
      {SDL_SCANCODE_L, 0x26},       {SDL_SCANCODE_Z, 0x2C},      {SDL_SCANCODE_M, 0x32},
      {SDL_SCANCODE_SPACE, 0x39},   {SDL_SCANCODE_F1, 59},       {SDL_SCANCODE_F5, 63},
      {SDL_SCANCODE_F10, 68},       {SDL_SCANCODE_F11, 0x57},    {SDL_SCANCODE_F12, 0x58},
      {SDL_SCANCODE_LSHIFT, 0x2A},  {SDL_SCANCODE_RSHIFT, 0x36}, {SDL_SCANCODE_LCTRL, 0x1D},
      {SDL_SCANCODE_RCTRL, 0x9D},   {SDL_SCANCODE_LALT, 0x38},   {SDL_SCANCODE_RALT, 0xB8},
      {SDL_SCANCODE_KP_7, 0x47},    {SDL_SCANCODE_KP_0, 0x52},   {SDL_SCANCODE_KP_ENTER, 0x9C},
      {SDL_SCANCODE_KP_DIVIDE, 0xB5}, {SDL_SCANCODE_UP, 200},    {SDL_SCANCODE_DOWN, 208},
      {SDL_SCANCODE_LEFT, 0xCB},    {SDL_SCANCODE_RIGHT, 0xCD},  {SDL_SCANCODE_HOME, 0xC7},
      {SDL_SCANCODE_PAGEDOWN, 0xD1}, {SDL_SCANCODE_INSERT, 0xD2}, {SDL_SCANCODE_DELETE, 0xD3},
      {SDL_SCANCODE_LGUI, 0xDB},    {SDL_SCANCODE_F24, 0},       {SDL_SCANCODE_UNKNOWN, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DIKeyCode(c.Scancode), c.Code) << SDL_GetScancodeName(c.Scancode);
  }
  // One below and one past the valid scancodes: both must give 0 like an unmapped key.
  EXPECT_EQ(DIKeyCode(-1), 0);
  EXPECT_EQ(DIKeyCode(SDL_NUM_SCANCODES), 0);
}

TEST(DIKeyCode, NoTwoKeysShareACode) {
  // Only the ISO keyboard's extra key next to Enter shares the backslash code.
  std::set<int> seen;
  for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
    const int code = DIKeyCode(s);
    // All unmapped keys share 0, so it must not count as a duplicate.
    if (code == 0 || s == SDL_SCANCODE_NONUSHASH) continue;
    EXPECT_TRUE(seen.insert(code).second) << "code " << code << " given twice, again by "
                                          << SDL_GetScancodeName(static_cast<SDL_Scancode>(s));
  }
  // Without this floor, a table that maps almost nothing would pass.
  EXPECT_GE(seen.size(), 100u);
}

// Gives each test a keyboard and mouse system without joysticks, driven by scripted keys and a
// scripted clock. The engine in env exists before SetUp() and lives until after TearDown(), so it
// outlasts the input system.
class InputActions : public ::testing::Test {
protected:
  void SetUp() override {
    // The key array is shared by all tests, so keys left pressed by an earlier one are released
    // first.
    input_test::Keys().fill(0);
    TDIKeyboard::SetScancodeSource(&input_test::ScriptedKeys);
    // Frames 100 ms apart.
    Engine->Timer->SetClock([this] { return FClock += 100; });
    input = new ZOKInput(nullptr);
    input->Initialize(nullptr, true, true, false);
  }
  void TearDown() override {
    delete input;
    TDIKeyboard::SetScancodeSource(nullptr);
  }
  void Frame() {
    // The timer goes first, so that the input system counts its repeat times down with the length
    // of this frame.
    Engine->Timer->Update();
    input->Update();
  }

  TestEngine env;
  ZOKInput* input = nullptr;
  // Grows by 100 each time the timer asks for the time, so a frame's length does not depend on how
  // fast the test runs.
  int64_t FClock = 0;
};

TEST_F(InputActions, PressedOnceAndRepeatedEveryHalfSecondWhileHeld) {
  input->BindKey("Down", "Menu", 208);
  Frame();
  EXPECT_FALSE(input->IsDown("Down"));

  Press(SDL_SCANCODE_DOWN, true);
  std::vector<int> pressed;
  std::vector<int> repeated;
  // 20 frames are 2 seconds. With gaps of at most 7 frames the repeats fall no later than frames
  // 0, 7 and 14, enough for the three asked for below.
  for (int frame = 0; frame < 20; ++frame) {
    Frame();
    EXPECT_TRUE(input->IsDown("Down", "Menu"));
    if (input->IsPressed("Down", "Menu")) pressed.push_back(frame);
    if (input->IsRepeated("Down", "Menu")) repeated.push_back(frame);
  }
  // The key stays down for all 20 frames, but only the first counts as a press.
  EXPECT_THAT(pressed, testing::ElementsAre(0));
  // The first frame, then each time the 0.5 s timer has run out: the frame
  // after the one in which it reached zero (frames are 0.1 s).
  ASSERT_GE(repeated.size(), 3u);
  EXPECT_EQ(repeated[0], 0);
  for (size_t i = 1; i < repeated.size(); ++i) {
    const int gap = repeated[i] - repeated[i - 1];
    // Five frames of 0.1 s use up the 0.5 s and the next one fires, which makes 6. Since 0.1 has
    // no exact binary form, a tiny rest can remain and cost one frame more.
    EXPECT_TRUE(gap == 6 || gap == 7) << "gap " << gap;
  }

  // Released and pressed again: a fresh press and a fresh repeat.
  Press(SDL_SCANCODE_DOWN, false);
  // A frame has to see the key up, or the press that follows would be the same hold going on.
  Frame();
  EXPECT_FALSE(input->IsDown("Down", "Menu"));
  EXPECT_FALSE(input->IsRepeated("Down", "Menu"));
  Press(SDL_SCANCODE_DOWN, true);
  Frame();
  EXPECT_TRUE(input->IsPressed("Down", "Menu"));
  EXPECT_TRUE(input->IsRepeated("Down", "Menu"));
  EXPECT_TRUE(env.ErrorLines().empty());
}

// A key event as SDL queues it between two frames.
void QueueKey(SDL_Scancode key, Uint32 type, Uint8 repeat = 0) {
  SDL_Event event{};
  event.type = type;
  event.key.keysym.scancode = key;
  event.key.repeat = repeat;
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
  // value on failure. A failed ASSERT leaves only this helper, not the test that called it.
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

TEST_F(InputActions, AKeyTappedBetweenTwoFramesCountsAsOnePress) {
  input->BindKey("Accept", "Menu", 0x1C);
  input->BindKey("Down", "Menu", 208);
  Frame();
  // Return goes down and up again before the next frame reads the keyboard.
  QueueKey(SDL_SCANCODE_RETURN, SDL_KEYDOWN);
  // The scripted key array never shows Return as down, so the press can only come from the queued
  // events.
  QueueKey(SDL_SCANCODE_RETURN, SDL_KEYUP);
  Frame();
  EXPECT_TRUE(input->IsPressed("Accept", "Menu"));
  EXPECT_FALSE(input->IsDown("Down", "Menu"));
  // The tap lasts for a single frame; with no new event the action is up again.
  Frame();
  EXPECT_FALSE(input->IsDown("Accept", "Menu"));

  // A held key's repeated key-down events make no second press.
  Press(SDL_SCANCODE_DOWN, true);
  // The same press arrives twice, as key state and as event, and must count once.
  QueueKey(SDL_SCANCODE_DOWN, SDL_KEYDOWN);
  Frame();
  EXPECT_TRUE(input->IsPressed("Down", "Menu"));
  // A repeat event while the key is already released must not be taken for a new tap, so the
  // action reads as up after this frame.
  QueueKey(SDL_SCANCODE_DOWN, SDL_KEYDOWN, 1);
  Press(SDL_SCANCODE_DOWN, false);
  Frame();
  EXPECT_FALSE(input->IsDown("Down", "Menu"));
  EXPECT_TRUE(env.ErrorLines().empty());
}

TEST_F(InputActions, LookupsFindTheFirstMatchAndTheEmptyGroupMatchesAny) {
  input->BindKey("Immediate Quit", "Menu", 68);
  input->BindKey("Up", "Menu", 200);
  input->BindKey("Up", "Menu", 17);  // W: a second "Up" of "Menu" is never found
  input->BindKey("Up", "Player1", 17);
  // The actions are numbered from 0 in the order they were bound, so the first "Up" is 1 and that
  // of "Player1" is 3.
  EXPECT_EQ(input->FindAction("Up", ""), 1);
  EXPECT_EQ(input->FindAction("Up", "Player1"), 3);
  // Names and groups are compared with regard to case.
  EXPECT_EQ(input->FindAction("up", "Menu"), -1);
  EXPECT_EQ(input->FindAction("Up", "menu"), -1);

  Press(SDL_SCANCODE_W, true);
  Press(SDL_SCANCODE_F10, true);
  Frame();
  EXPECT_TRUE(input->IsDown("Immediate Quit"));
  // W is held, but the lookup stops at action 1, which is bound to code 200. Action 2 with W's
  // code 17 is not reached, whereas "Player1" finds action 3.
  EXPECT_FALSE(input->IsDown("Up", "Menu"));
  EXPECT_FALSE(input->IsDown("Up"));
  EXPECT_TRUE(input->IsDown("Up", "Player1"));
  EXPECT_TRUE(input->IsPressed("Up", "Player1"));

  // A disabled action and a destroyed system read as not down.
  input->Actions.Items[3].Enabled = false;
  Frame();
  EXPECT_FALSE(input->IsDown("Up", "Player1"));
  // This works at once, without a frame: lookups give -1, although F10 is still held.
  input->Active = false;
  EXPECT_FALSE(input->IsDown("Immediate Quit"));
  EXPECT_EQ(input->FindAction("Immediate Quit", ""), -1);
}

TEST_F(InputActions, UnusableCodesAreReportedOnceAndNeverDown) {
  const struct {
    int32_t Primary;
    int32_t Secondary;
    const char* Report;  // nullptr: none
  } cases[] = {
      {-1, -1, nullptr},
      {256, 999, nullptr},                               // beyond the real keys
      {2000, 3999, nullptr},                             // joysticks not attached
      {1004, 1032, nullptr},                             // mouse codes without a button
      {4000, -1, "Undefined input device range!"},
      {-2, -1, "Undefined input device range!"},
      {208, 4000, "Undefined input device range!"},      // makes even a held key unusable
      {99999, -1, "Undefined input device range! Key code 99999 of action \"Test\" in group \"Case\""},
      {1035, -1, "Undefined mouse button index!"},
      {1999, -1, "Undefined mouse button index!"},
  };
  // Held through all cases, so the row that pairs 208 with 4000 shows that one unusable code keeps
  // the whole action up.
  Press(SDL_SCANCODE_DOWN, true);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Primary << ", " << c.Secondary);
    // The log grows over all cases, so only the lines after this count belong to the current one.
    const size_t errorsBefore = env.ErrorLines().size();
    const int32_t i = input->AddAction("Test", "Case", c.Primary, c.Secondary);
    // Several frames show that a report is made once and not in every frame.
    for (int frame = 0; frame < 4; ++frame) {
      Frame();
      // Read by index, because every case uses the same name and group and a lookup would find the
      // first one.
      EXPECT_FALSE(input->Actions.Items[static_cast<size_t>(i)].Down);
    }
    const std::vector<std::string> errors = env.ErrorLines();
    const std::vector<std::string> fresh(errors.begin() + static_cast<std::ptrdiff_t>(errorsBefore), errors.end());
    if (c.Report == nullptr) {
      EXPECT_TRUE(fresh.empty());
    } else {
      EXPECT_THAT(fresh, testing::ElementsAre(testing::StartsWith(std::string("  ERROR: ZOK_Input: ") + c.Report)));
    }
    // The action stays in the list, so it is switched off before the next case.
    input->Actions.Items[static_cast<size_t>(i)].Enabled = false;
  }
}

TEST_F(InputActions, SecondCodeAndMouseWheelTurns) {
  // Only Space is pressed below, so the action must answer to its second code alone.
  input->AddAction("Accept", "Menu", 28, 57);  // Enter or Space
  input->BindKey("WheelUp", "Menu", 1033);
  input->BindKey("WheelDown", "Menu", 1034);
  Press(SDL_SCANCODE_SPACE, true);

  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  // Positive y is a turn up. Two steps in one event still just make the action down for the next
  // frame.
  wheel.wheel.y = 2;
  SDL_PushEvent(&wheel);
  Frame();
  EXPECT_TRUE(input->IsDown("Accept", "Menu"));
  EXPECT_TRUE(input->IsDown("WheelUp", "Menu"));
  EXPECT_FALSE(input->IsDown("WheelDown", "Menu"));

  // A turn counts for the frame after it only.
  Frame();
  EXPECT_FALSE(input->IsDown("WheelUp", "Menu"));
  wheel.wheel.y = -1;
  SDL_PushEvent(&wheel);
  Frame();
  EXPECT_TRUE(input->IsDown("WheelDown", "Menu"));
  EXPECT_TRUE(env.ErrorLines().empty());
}

// The constructor sets InputMain and the destructor clears it. The log is read after the delete
// because the shutdown line is written only then; the matcher ignores the order of the lines and
// any others between them.
TEST(InputSystem, LogsItsStartAndShutdown) {
  TestEngine env;
  auto* input = new ZOKInput(nullptr);
  EXPECT_EQ(InputMain, input);
  input->Initialize(nullptr, true, true, true);
  delete input;
  EXPECT_EQ(InputMain, nullptr);
  EXPECT_THAT(env.LogLines(), testing::IsSupersetOf({"Initializing Module: ZOK Input", "ZOK Input: Keyboard initialized!",
                                                     "ZOK Input: Mouse initialized!",
                                                     "ZOK Input: Joystick Devices found: 0", "ZOK Input: Shut down..."}));
  EXPECT_TRUE(env.ErrorLines().empty());
}
