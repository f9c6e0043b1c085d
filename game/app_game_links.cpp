#include "app_game_links.h"

#include "app_glscene_blur.h"
#include "app_glscene_board.h"
#include "app_glscene_flash.h"
#include "app_glscene_main.h"
#include "app_main.h"
#include "input_joystick.h"
#include "input_main.h"
#include "resource_sound.h"
#include "sound_main.h"


namespace ZAGLinks {

bool IsDown(std::string_view name, std::string_view group) {
  return InputMain != nullptr && InputMain->IsDown(name, group);
}

namespace {
bool PressesHidden = false;
}  // namespace

bool IsPressed(std::string_view name, std::string_view group) {
  return !PressesHidden && InputMain != nullptr && InputMain->IsPressed(name, group);
}

bool IsRepeated(std::string_view name, std::string_view group) {
  return !PressesHidden && InputMain != nullptr && InputMain->IsRepeated(name, group);
}

void HidePresses(bool hidden) { PressesHidden = hidden; }

bool AnyPressed() { return InputMain != nullptr && InputMain->AnyPressed(); }

bool HasJoystick(int32_t joypad) {
  return InputMain != nullptr && joypad >= 1 && joypad - 1 <= InputMain->LastJoystick &&
         InputMain->Joystick(joypad - 1) != nullptr;
}

float JoystickAxisY(int32_t joypad) { return HasJoystick(joypad) ? InputMain->Joystick(joypad - 1)->AxisY() : 0.0f; }

bool JoystickButtonDown(int32_t joypad, int32_t button) {
  return HasJoystick(joypad) && InputMain->Joystick(joypad - 1)->ButtonDown(button);
}

void PlaySound(std::string_view name) {
  if (SoundMain != nullptr) {
    SoundMain->PlayByName(name);
  }
}

uint32_t PlayMusic(std::string_view name) {
  if (SoundMain == nullptr) {
    return 0;
  }
  ZRSound* music = SoundMain->FindSound(name);
  if (music == nullptr) {
    return 0;
  }
  const uint32_t channel = SoundMain->PlayLooped(music, 1.0f, 1.0f);
  TSampleInfo info;
  if (SoundMain->SampleGetInfo(music->Sample, info)) {
    info.Volume = 50;
    SoundMain->SampleSetInfo(music->Sample, info);
  }
  return channel;
}

// Without a scene (headless rules) a goal and a serve are still heard.
void FlashScore(uint32_t kind) {
  if (App != nullptr && App->Scene != nullptr) {
    App->Scene->Flash->StartScore(kind);
  } else {
    PlaySound("sounds\\score");
  }
}

void FlashNewBall() {
  if (App != nullptr && App->Scene != nullptr) {
    App->Scene->Flash->StartNewBall();
  } else {
    PlaySound("sounds\\newball");
  }
}

void FlashFade() {
  if (App != nullptr && App->Scene != nullptr) App->Scene->Flash->StartFade();
}

void RaiseBlur(float strength) {
  if (App != nullptr && App->Scene != nullptr) App->Scene->Blur->Raise(strength);
}

void SetSpinTurn(float spin) {
  if (App != nullptr && App->Scene != nullptr) App->Scene->Board->SetSpinTurn(spin);
}

void MoveBackground() {
  if (App != nullptr && App->Scene != nullptr) App->Scene->Board->MoveMonkeyField();
}

TASceneLoans& Loans() {
  static TASceneLoans loans;
  return loans;
}

}  // namespace ZAGLinks
