#include "app_game_links.h"

#include <limits>

namespace ZAGLinks {

bool IsDown(std::string_view, std::string_view) { return false; }

bool IsPressed(std::string_view, std::string_view) { return false; }

bool IsRepeated(std::string_view, std::string_view) { return false; }

bool HasJoystick(int32_t) { return false; }

float JoystickAxisY(int32_t) { return 0.0f; }

bool JoystickButtonDown(int32_t, int32_t) { return false; }

void PlaySound(std::string_view) {}

float PlayMusic(std::string_view) { return std::numeric_limits<float>::infinity(); }

void FlashScore(uint32_t) { PlaySound("sounds\\score"); }

void FlashNewBall() { PlaySound("sounds\\newball"); }

void FlashFade() {}

void RaiseBlur(float) {}

void SetSpinTurn(float) {}

TABoardTextures& Textures() {
  static TABoardTextures textures;
  return textures;
}

}  // namespace ZAGLinks
