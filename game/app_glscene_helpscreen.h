#pragma once
// The two help pages: the button layout (help state) and the power-up hints
// with their icons (hint state). The key names are fixed texts.

#include "zok_object.h"

#include <cstdint>
#include <string_view>

class ZAGLScene;
class ZRTexture;

class ZAGLSHelpScreen : public ZOKObject {
public:
  explicit ZAGLSHelpScreen(ZAGLScene* scene);
  ~ZAGLSHelpScreen() override;
  const char* ClassName() const override { return "ZAGLSHelpScreen"; }

  void Init();
  // The page of the game's state; nothing in any other state.
  void Render();
  void DrawPlayerKeys(int32_t player, std::string_view upKey, float y, std::string_view downKey);
  void DrawIcon(ZRTexture* texture, float x, float y);

  ZRTexture* HourglassIcon = nullptr;
  ZRTexture* MosaicIcon = nullptr;
  ZRTexture* BombIcon = nullptr;
  ZRTexture* CrystalIcon = nullptr;
  ZRTexture* ConcaveIcon = nullptr;
  ZRTexture* FlowerIcon = nullptr;

private:
  void RenderLayout();
  void RenderHints();

  ZAGLScene* FScene = nullptr;
};
