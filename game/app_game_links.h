#pragma once
// What the game asks of the rest of the program: held, pressed and
// repeating actions and joystick axes of the input system (read by the menus
// and by the source of this machine's commands; a match reads only the
// sides' commands), sounds by name,
// the screen effects the rules start (flashes, motion blur, background turn)
// and what the game scene and its board renderer lend to entities and
// particles for drawing.
// Keeping these few calls in one place lets the rules run headless: without
// an input system, a sound system or a scene every query answers "nothing".
// Without a scene a goal and a serve are still heard.

#include <cstdint>
#include <string_view>

class GLStencilBuffer;
class ZAGLScene;
class ZAGame;
class ZAIni;
class ZRShader;
class ZRTexture;

// What the game scene and its board renderer own and lend: the textures, the
// particle vertex program and the stencil buffer. The scene fills the table
// when it has loaded them and empties it before it frees them; entities and
// particle systems only borrow them.
struct TASceneLoans {
  ZRTexture* Paddle = nullptr;
  ZRTexture* Ball = nullptr;
  ZRTexture* WallImpact = nullptr;
  ZRTexture* PaddleImpact = nullptr;
  ZRTexture* Trail = nullptr;
  ZRTexture* Warp = nullptr;
  ZRTexture* Crystal = nullptr;
  ZRTexture* Icon = nullptr;
  ZRTexture* Flower = nullptr;
  ZRTexture* PowerUpIcons[6] = {};
  ZRTexture* ParticleTextures[6] = {};
  ZRShader* ParticleShader = nullptr;
  GLStencilBuffer* Stencil = nullptr;
};

// Hears what the rules start on the screen and the speakers, so that a
// network game can show and play the same on the joining machine.
class TALinkListener {
public:
  virtual ~TALinkListener() = default;
  virtual void SoundStarted(std::string_view name) = 0;
  virtual void ScoreFlashStarted(uint32_t kind) = 0;
  virtual void NewBallFlashStarted() = 0;
  virtual void FadeStarted() = 0;
};

namespace ZAGLinks {

// The settings, the game controller and the game scene that the application
// made, and its quit request: the rules, the scene and network play reach
// them here, so that the game needs nothing of the application that holds
// them. Before they are lent (and after they are taken back) each is nullptr
// and a quit request goes nowhere.
void LendParts(ZAIni* ini, ZAGame* game, bool* quitRequested);
void LendScene(ZAGLScene* scene);
ZAIni* Ini();
ZAGame* Game();
ZAGLScene* Scene();
void RequestQuit();

// nullptr: nobody listens.
void SetListener(TALinkListener* listener);

bool IsDown(std::string_view name, std::string_view group);
bool IsPressed(std::string_view name, std::string_view group);
bool IsRepeated(std::string_view name, std::string_view group);
// While hidden, no action counts as pressed or repeated: the rules' later
// steps of a frame must not see the frame's key presses again.
void HidePresses(bool hidden);
// Whether any action was pressed or repeats in this frame.
bool AnyPressed();
// The joystick a player's Joypad setting n names (n - 1), when that setting is
// 1 or more and the input system has such a joystick.
bool HasJoystick(int32_t joypad);
float JoystickAxisY(int32_t joypad);
bool JoystickButtonDown(int32_t joypad, int32_t button);

// While held, the rules start nothing on the screen or the speakers: no
// sound, flash, blur, background turn or drift (a recording played through
// to another moment without being watched).
void HoldEffects(bool held);

void PlaySound(std::string_view name);
// Starts a piece of music as the sound list plays any sound (full volume,
// from its start), but looping on the sound device, so that it joins itself
// without a gap whatever the frame rate; its sample's default volume is set
// to 50. Returns the channel, 0 when there is no music to play.
uint32_t PlayMusic(std::string_view name);

void FlashScore(uint32_t kind);
void FlashNewBall();
void FlashFade();
void RaiseBlur(float strength);
void SetSpinTurn(float spin);
// One step of the drifting monkey field behind a match.
void MoveBackground();

// What borrowers read: the scene has lent everything by then.
TASceneLoans& Loans();
// The table itself, for the scene that fills and empties it.
TASceneLoans& LoanTable();

}  // namespace ZAGLinks
