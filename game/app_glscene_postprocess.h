#pragma once
// Full-screen looks of three power-ups, each an ARB fragment program run over
// a copy of the board picture: mosaic pixelates it, slow motion distorts it
// and flowers blends the flower-power picture into it. The effects run in
// that order, each on the picture the one before left.

#include "zok_object.h"

#include <array>
#include <cstdint>

class GLTileTarget;
class ZAGLScene;
class ZRShader;
class ZRTexture;

class ZAGLSPostProcess : public ZOKObject {
public:
  explicit ZAGLSPostProcess(ZAGLScene* scene);
  ~ZAGLSPostProcess() override;
  const char* ClassName() const override { return "ZAGLSPostProcess"; }

  void Init();
  // Whether an effect runs this frame: while its power-up's time is above 0.
  bool Active() const { return ActiveEffects() != 0; }
  // Every active effect. `drawnIntoCopy`: the board was drawn straight into
  // the screen copy, which the first effect then reads as it is.
  void Render(bool drawnIntoCopy);

  ZRShader* PixelShader = nullptr;
  ZRShader* SlowMotionShader = nullptr;
  ZRShader* FlowersShader = nullptr;
  // Programs running effects in one pass, by the set of effects (bit 0
  // mosaic, 1 slow motion, 2 flowers) and bit 3 for flowers read from
  // FlowerTiles; made when first needed.
  std::array<ZRShader*, 16> Combined{};
  // One tile of each of the flowers' two layers of the flower pattern (near,
  // far), as this frame's drift puts them on the screen, drawn by these
  // programs.
  std::array<GLTileTarget*, 2> FlowerTiles{};
  std::array<ZRShader*, 2> FlowerTileShaders{};

private:
  // Bit 0 mosaic, 1 slow motion, 2 flowers.
  int32_t ActiveEffects() const;
  // Copies the frame (unless the copy is ready) and sets up the effect's program over the copy, with
  // the pictures it reads, if any, as textures 1 and 2.
  void BeginEffect(ZRShader* shader, ZRTexture* first = nullptr, ZRTexture* second = nullptr);
  // Each active effect in a pass of its own, over a copy of its own.
  void RenderOneByOne(int32_t effects);
  // The active effects in one pass over one copy; false when this device
  // cannot. Flowers read FlowerTiles when `tiled`.
  bool RenderCombined(int32_t effects, bool tiled);
  // Draws this frame's tiles of the flowers' layers; false when the flowers
  // are to read the pattern itself.
  bool DrawFlowerTiles();
  // Each effect's parameters, from program.env[first] on.
  void SetMosaicParameters(int32_t first);
  void SetSlowMotionParameters(int32_t first);
  void SetFlowersParameters(int32_t first);

  ZAGLScene* FScene = nullptr;
  // The screen copy holds the frame as drawn so far.
  bool FCopyReady = false;
};
