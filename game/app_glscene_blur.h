#pragma once
// Motion blur: a ring of recent screen pictures, captured every 0.05 seconds
// of game time, drawn additively over the current frame with growing
// strength and, normally, enlarged the more the older they are, so that fast
// play leaves a zooming trail. During slow motion the layers are enlarged by
// one screen unit only and the blur is strong. Between captures, at a held
// strength, the layers' sum is kept and added again as it stands. On a
// software renderer the sum is worked out only over the tiles of the frame
// the layers light.

#include "app_glscene_blurtiles.h"
#include "zok_convert.h"
#include "zok_object.h"

#include <cstdint>

class GLLayerCache;
class ZAGLScene;
class ZRList;
class ZRShader;
class ZRTexture;

class ZAGLSBlur : public ZOKObject {
public:
  // Layers in use, whatever the setting says.
  static constexpr int32_t MaxFrames = 10;
  static constexpr float CaptureInterval = 0.05f;

  explicit ZAGLSBlur(ZAGLScene* scene);
  const char* ClassName() const override { return "ZAGLSBlur"; }

  // Creates the ring when the MotionBlur setting is on.
  void Init();
  // Remakes the ring at the viewport's new size; the trail starts afresh.
  void Resize();
  void Raise(float strength);
  // Captures when due, then draws the layers.
  void Render();

  ZRTexture* Frame(int32_t index) const;
  // The ring slot of drawn layer j, the oldest 0.
  int32_t LayerSlot(int32_t j) const;

  ZRList* Frames = nullptr;
  // Layers drawn: the newest captures but one of the frames setting.
  int32_t Layers = 0;
  // The programs that sum LayerSumLayers layers in one pass, each layer read
  // at its own place or all at one; made when first needed for that many layers.
  ZRShader* LayerSum = nullptr;
  ZRShader* LayerSumAtOnePlace = nullptr;
  int32_t LayerSumLayers = 0;
  int32_t Current = -1;
  int32_t Highest = -1;
  float CaptureTime = 0.0f;
  float Strength = 0.0f;
  bool NonPowerOfTwo = false;

  // The layers' sum is kept (for the frame after this one) or was reused
  // from the frame before; counted for the tests.
  int32_t SumsKept = 0;
  int32_t SumsReused = 0;
  // Tiles of the frame the layers' sum was left out of, as lighting
  // nothing; counted for the tests.
  int64_t TilesLeftDark = 0;

private:
  // What the layers' sum depends on besides the ring's pictures.
  struct TSumLook {
    float Strength = 0;
    float Inflation = 0;
    float Step = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    bool OnePass = false;
    bool operator==(const TSumLook&) const = default;
  };

  ZRTexture* CreateScreenSizedTexture(int32_t width, int32_t height, const uint8_t* black);
  void Capture();
  void Draw();
  // The layers added to the frame, by the fastest way allowed.
  void DrawLayersOnce(float inflation, float step, TVector2 extent);
  void DrawLayers(float inflation, float step, TVector2 extent);
  // Whether the layers can be summed in one pass on this device.
  bool CanSumLayers(int32_t layers);
  void DrawLayerSum(float inflation, float step, TVector2 extent);
  // Whether the layers' sum is drawn only where they light the frame.
  static bool LitTilesOnly();
  // The screen quad the sum's program is set up for, over the tiles the
  // layers light only.
  void DrawOverLitTiles();
  // Whether the sum for the look is kept now, or is worth keeping because
  // the look is held and the next frame comes before the next capture.
  bool SumKept(const TSumLook& look) const;
  bool SumWorthKeeping(const TSumLook& look);
  // Draws the layers' sum into the kept texture.
  void KeepSum(const TSumLook& look, float inflation, float step, TVector2 extent);

  ZAGLScene* FScene = nullptr;
  // Where the ring's pictures can light the frame.
  ZAGLSBlurTiles FTiles;
  // The layers' sum for FSumLook and the ring as it is, while valid.
  GLLayerCache* FSum = nullptr;
  TSumLook FSumLook;
  // The look of the last frame the layers were drawn in.
  TSumLook FLastLook;
};
