#pragma once
// Full-screen looks of three power-ups, each an ARB fragment program run over
// a copy of the board picture: mosaic pixelates it, slow motion distorts it
// and flowers blends the flower-power picture into it. The effects run in
// that order, each on the picture the one before left.

#include "zok_object.h"

#include <array>
#include <cstdint>

class ZAGLScene;
class ZRShader;
class ZRTexture;

class ZAGLSPostProcess : public ZOKObject {
public:
  explicit ZAGLSPostProcess(ZAGLScene* scene);
  ~ZAGLSPostProcess() override;
  const char* ClassName() const override { return "ZAGLSPostProcess"; }

  void Init();
  // Every active effect: while its power-up's time is above 0.
  void Render();

  ZRShader* PixelShader = nullptr;
  ZRShader* SlowMotionShader = nullptr;
  ZRShader* FlowersShader = nullptr;
  // Programs running two or three effects at once, by the set of effects
  // (bit 0 mosaic, 1 slow motion, 2 flowers); made when first needed.
  std::array<ZRShader*, 8> Combined{};

private:
  // Copies the frame and sets up the effect's program over the copy, with
  // the pattern, if any, as texture 1.
  void BeginEffect(ZRShader* shader, ZRTexture* pattern = nullptr);
  // Each active effect in a pass of its own, over a copy of its own.
  void RenderOneByOne(int32_t effects);
  // The active effects in one pass over one copy; false when this device
  // cannot.
  bool RenderCombined(int32_t effects);
  // Each effect's parameters, from program.env[first] on.
  void SetMosaicParameters(int32_t first);
  void SetSlowMotionParameters(int32_t first);
  void SetFlowersParameters(int32_t first);

  ZAGLScene* FScene = nullptr;
};
