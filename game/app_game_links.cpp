/*
 * Holds the borrowed pointers and switches through which the rules reach input, sound and the
 * scene. The parts are lent through LendParts and LendScene and are not owned here, so they must
 * be taken back before they are freed. Queries check the input system and answer false or 0
 * without it. The effect calls first look at EffectsHeld, then tell the listener where it has a
 * call for the effect, and then reach the scene or the sound system if there is one.
 */
#include "app_game_links.h"

#include "app_glscene_blur.h"
#include "app_glscene_board.h"
#include "app_glscene_flash.h"
#include "app_glscene_main.h"
#include "input_joystick.h"
#include "input_main.h"
#include "resource_sound.h"
#include "sound_main.h"


namespace {

TALinkListener* Listener = nullptr;
ZAIni* LentIni = nullptr;
ZAGame* LentGame = nullptr;
ZAGLScene* LentScene = nullptr;
bool* LentQuitRequest = nullptr;
bool EffectsHeld = false;

}  // namespace

namespace ZAGLinks {

void LendParts(ZAIni* ini, ZAGame* game, bool* quitRequested) {
  LentIni = ini;
  LentGame = game;
  LentQuitRequest = quitRequested;
}

void LendScene(ZAGLScene* scene) { LentScene = scene; }

ZAIni* Ini() { return LentIni; }

ZAGame* Game() { return LentGame; }

ZAGLScene* Scene() { return LentScene; }

void RequestQuit() {
  if (LentQuitRequest != nullptr) *LentQuitRequest = true;
}

void SetListener(TALinkListener* listener) { Listener = listener; }

bool IsDown(std::string_view name, std::string_view group) {
  return InputMain != nullptr && InputMain->IsDown(name, group);
}

namespace {
// Set by ZAGame::Update for the second and later steps of a frame and cleared when it ends. IsDown
// and AnyPressed do not look at it.
bool PressesHidden = false;
}  // namespace

bool IsPressed(std::string_view name, std::string_view group) {
  if (PressesHidden) return false;
  return InputMain != nullptr && InputMain->IsPressed(name, group);
}

bool IsRepeated(std::string_view name, std::string_view group) {
  if (PressesHidden) return false;
  return InputMain != nullptr && InputMain->IsRepeated(name, group);
}

void HidePresses(bool hidden) { PressesHidden = hidden; }

bool AnyPressed() {
  return InputMain != nullptr && InputMain->AnyPressed();
}

bool HasJoystick(int32_t joypad) {
  // Joypad settings count from 1 and the input system from 0, so setting 1 asks for joystick 0,
  // and a setting of 0 or less means no pad.
  return InputMain != nullptr && joypad >= 1 && joypad - 1 <= InputMain->LastJoystick &&
         InputMain->Joystick(joypad - 1) != nullptr;
}

float JoystickAxisY(int32_t joypad) {
  return HasJoystick(joypad) ? InputMain->Joystick(joypad - 1)->AxisY() : 0.0f;
}

bool JoystickButtonDown(int32_t joypad, int32_t button) {
  return HasJoystick(joypad) && InputMain->Joystick(joypad - 1)->ButtonDown(button);
}

void HoldEffects(bool held) { EffectsHeld = held; }

void PlaySound(std::string_view name) {
  if (EffectsHeld) return;
  // The listener comes before the check for a sound system, so it hears the sound even when this
  // machine can play none.
  if (Listener != nullptr) Listener->SoundStarted(name);
  if (SoundMain != nullptr) {
    SoundMain->PlayByName(name);
  }
}

uint32_t PlayMusic(std::string_view name) {
  // Music does not look at EffectsHeld and is not reported to the listener.
  if (SoundMain == nullptr) {
    return 0;
  }
  ZRSound* music = SoundMain->FindSound(name);
  if (music == nullptr) {
    return 0;
  }
  const uint32_t channel = SoundMain->PlayLooped(music, 1.0f, 1.0f);
  TSampleInfo info;
  // The whole info is read, changed in one field and written back, so the sample's other settings
  // stay as they were.
  if (SoundMain->SampleGetInfo(music->Sample, info)) {
    info.Volume = 50;
    SoundMain->SampleSetInfo(music->Sample, info);
  }
  return channel;
}

// Without a scene (headless rules) a goal and a serve are still heard.
void FlashScore(uint32_t kind) {
  if (EffectsHeld) return;
  // Without a scene the listener hears both the flash and, through PlaySound below, the sound.
  if (Listener != nullptr) Listener->ScoreFlashStarted(kind);
  if (LentScene != nullptr) {
    LentScene->Flash->StartScore(kind);
  } else {
    PlaySound("sounds\\score");
  }
}

void FlashNewBall() {
  if (EffectsHeld) return;
  if (Listener != nullptr) Listener->NewBallFlashStarted();
  if (LentScene != nullptr) {
    LentScene->Flash->StartNewBall();
  } else {
    PlaySound("sounds\\newball");
  }
}

void FlashFade() {
  if (EffectsHeld) return;
  if (Listener != nullptr) Listener->FadeStarted();
  if (LentScene != nullptr) LentScene->Flash->StartFade();
}

void RaiseBlur(float strength) {
  if (EffectsHeld) return;
  if (LentScene != nullptr) LentScene->Blur->Raise(strength);
}

void SetSpinTurn(float spin) {
  if (EffectsHeld) return;
  if (LentScene != nullptr) LentScene->Board->SetSpinTurn(spin);
}

void MoveBackground() {
  if (EffectsHeld) return;
  if (LentScene != nullptr) LentScene->Board->MoveMonkeyField();
}

TASceneLoans& LoanTable() {
  // Made at the first call, so the table exists whenever the scene or a borrower first asks for
  // it.
  static TASceneLoans loans;
  return loans;
}

TASceneLoans& Loans() {
  // The scene loads what a match draws after the menu's first frame; a match
  // that starts sooner has it loaded here, before it borrows any of it.
  if (LentScene != nullptr) LentScene->InitRest();
  return LoanTable();
}

}  // namespace ZAGLinks
