#pragma once
// Motion blur: a ring of recent screen pictures, captured every 0.05 seconds
// of game time, drawn additively over the current frame with growing
// strength and, normally, enlarged the more the older they are, so that fast
// play leaves a zooming trail. During slow motion the layers are enlarged by
// one screen unit only and the blur is strong.

#include "zok_convert.h"
#include "zok_object.h"

#include <cstdint>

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

  ZRList* Frames = nullptr;
  // The program that sums LayerSumLayers layers in one pass; made when first
  // needed for that many layers.
  ZRShader* LayerSum = nullptr;
  int32_t LayerSumLayers = 0;
  int32_t Current = -1;
  int32_t Highest = -1;
  float CaptureTime = 0.0f;
  float Strength = 0.0f;
  bool NonPowerOfTwo = false;

private:
  ZRTexture* CreateScreenSizedTexture(int32_t width, int32_t height, const uint8_t* black);
  void Capture(int32_t frames);
  void Draw(int32_t frames);
  void DrawLayers(int32_t frames, float inflation, float step, TVector2 extent);
  // Whether the layers can be summed in one pass on this device.
  bool CanSumLayers(int32_t layers);
  void DrawLayerSum(int32_t frames, float inflation, float step, TVector2 extent);

  ZAGLScene* FScene = nullptr;
};
