#pragma once
// Full-screen looks of three power-ups, each an ARB fragment program run over
// a copy of the board picture: mosaic pixelates it, slow motion distorts it
// and flowers blends the flower-power picture into it. The effects run in
// that order, each on the picture the one before left.

#include "zok_object.h"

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

private:
  // Copies the frame and sets up the effect's program over the copy.
  void BeginEffect(ZRShader* shader);

  ZAGLScene* FScene = nullptr;
};
