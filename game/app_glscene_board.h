#pragma once
// Draws a match: the drifting monkey background, the entities, the particle
// systems and the board frame, then hands the picture to the post-processing.
// It owns every texture of the game objects and particles; entities and
// particle systems only borrow them.

#include "app_glscene_monkeyboard.h"
#include "app_particle_main.h"
#include "gl_picturesampling.h"
#include "gl_spriteoutline.h"
#include "zok_object.h"

#include <array>
#include <cstdint>
#include <vector>

class GLLayerCache;
class ZAGLScene;
class ZRTexture;

class ZAGLSBoard : public ZOKObject {
public:
  static constexpr int32_t PowerUpIconCount = 6;
  static constexpr int32_t ParticleTextureCount = 6;

  explicit ZAGLSBoard(ZAGLScene* scene);
  const char* ClassName() const override { return "ZAGLSBoard"; }

  // Loads the textures, lends them to the game rules and builds the field.
  void Init();
  // The ball calls this every step: the background turns with its spin.
  void SetSpinTurn(float spin);
  // One step of the field's drift and turn, run with the rules' steps of a
  // match, paused or not.
  void MoveMonkeyField();
  void Render();
  // Eighty sprites in a checkerboard of ten columns and eight rows: first
  // every monkey, then every banana.
  void BuildMonkeyField();
  // The cached frame is drawn again, and the sparks sampled, for the new
  // viewport.
  void ViewportChanged();
  // Gives the cached frame's texture back while no match is shown.
  void ReleaseLayers();
  // Samples the flowers effect's pattern for a layer drawn `repeats` times
  // across and down the viewport: bilinear from its first level where each
  // repeat shows it larger than it is, else as loaded (also for 0).
  void SamplePattern(int32_t repeats);

  ZRTexture* PaddleTexture = nullptr;
  ZRTexture* BallTexture = nullptr;
  ZRTexture* BoardTexture = nullptr;
  ZRTexture* WallImpactTexture = nullptr;
  ZRTexture* PaddleImpactTexture = nullptr;
  ZRTexture* TrailTexture = nullptr;
  ZRTexture* WarpTexture = nullptr;
  ZRTexture* MonkeyTexture = nullptr;
  ZRTexture* BananaTexture = nullptr;
  float SpinTurn = 0.0f;
  ZRTexture* CrystalTexture = nullptr;
  std::array<ZRTexture*, ParticleTextureCount> ParticleTextures{};
  ZRTexture* IconTexture = nullptr;
  std::array<ZRTexture*, PowerUpIconCount> PowerUpIcons{};
  ZRTexture* FlowerTexture = nullptr;
  ZRTexture* FlowerPowerTexture = nullptr;
  int32_t MonkeyCount = 0;
  int32_t BananaCount = 0;
  ZAPVertexBuffer MonkeyBuffer;
  ZAPVertexBuffer BananaBuffer;
  // First MonkeyCount monkeys, then the bananas. A sprite is a plain value,
  // not an engine object, so the board holds them by value.
  std::vector<ZAGLSBMonkey> Sprites;

private:
  // The board's window on the 2D screen: the frame is black left of
  // WindowLeft, right of WindowRight and below WindowBottom.
  static constexpr float WindowLeft = 40.0f;
  static constexpr float WindowRight = 600.0f;
  static constexpr float WindowBottom = 460.0f;

  void RenderBackground();
  // Writes the sprites from first on, count of them, into the buffer and
  // draws them with the texture bound: over the picture's outline when the
  // shortcut allows, else over their squares.
  void DrawSprites(ZAPVertexBuffer& buffer, int32_t first, int32_t count, ZRTexture* texture);
  // A background picture: where it holds anything, and how it is sampled.
  struct TFieldPicture {
    GLSpriteOutline Outline;
    GLPictureSampling Sampling;
  };
  TFieldPicture& FieldPicture(const ZRTexture* texture);
  // Pixels across the smallest sprite of the field at the current viewport.
  float SmallestSpritePixels() const;
  // Whether every sprite of the field shows the picture larger than it is
  // at the current viewport, with the field's detail-level bias.
  bool FieldMagnified(const ZRTexture* texture) const;
  // The outline of a background picture, for sampling at the current
  // viewport; the whole square for a picture without one.
  const GLSpriteOutline::TOutline& FieldOutline(const ZRTexture* texture);
  void RenderFrame();
  // The board's picture over the frame and the field.
  void DrawBoardPicture();
  // Limits drawing to the pixels of the board's window, or lifts the limit.
  void ScissorToWindow(bool on);
  // The sampling of the background's sprites, the ball's sparks and the
  // flowers effect's pattern on a software renderer: trilinear, a little
  // sharper than plain, in place of anisotropic; and of the upright square
  // entities: trilinear.
  void SetSoftwareSampling();
  static constexpr float PlainLodBias = -0.5f;
  // The level-of-detail bias the background's sprites are sampled with.
  static float FieldLodBias();
  // Samples the ball's sparks from the level of their picture nearest their
  // size at the current viewport where the shortcut allows, else as loaded.
  void SampleSparks();
  // Whether each of `repeats` repeats of the pattern across and down the
  // viewport shows it larger than it is, with the bias it is sampled with.
  bool PatternMagnified(int32_t repeats) const;
  // Lends the loaded textures to entities and particle systems.
  void LendTextures();

  ZAGLScene* FScene = nullptr;
  TFieldPicture FMonkeyPicture;
  TFieldPicture FBananaPicture;
  TFieldPicture FFlowerPicture;
  GLPictureSampling FPatternSampling;
  GLPictureSampling FSparkSampling;
  // The smallest half side a sprite of the field is drawn with.
  float FSmallestHalfSide = 0.0f;
  // The board's picture as drawn, kept when layers are cached.
  GLLayerCache* FFrameLayer = nullptr;
};
