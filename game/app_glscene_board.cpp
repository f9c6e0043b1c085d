/*
 * Draws one frame of a match from back to front: the field of turning pictures dimmed by a quad,
 * then the game's entities and particles, then the black borders and the board's picture, and last
 * the post-processing. Init loads the textures once, lends them out, scatters the field's sprites
 * and records how the pictures are sampled; most of the later drawing relies on that. Render runs
 * per frame, while ViewportChanged redoes what depends on the viewport's size. The shortcut flags
 * and the software renderer flag choose cheaper paths, and the sampling state set in Init must
 * agree with the sizes and biases worked out later when drawing.
 */
#include "app_glscene_board.h"

#include "app_entity_main.h"
#include "app_game_links.h"
#include "app_game_main.h"
#include "app_glscene_main.h"
#include "app_glscene_postprocess.h"
#include "app_particle_effects.h"
#include "gl_2D.h"
#include "gl_layercache.h"
#include "gl_main.h"
#include "gl_materialengine.h"
#include "gl_rendertotexture.h"
#include "gl_textureengine.h"
#include "math_random.h"
#include "resource_texture.h"
#include "zok_main.h"
#include "zok_math.h"
#include "zok_timer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

namespace {
constexpr TColor3 White{1, 1, 1};
constexpr TColor3 Black{0, 0, 0};

// Where the board's centre lies on the 2D screen.
constexpr float BoardCentreX = 320.0f;
// The middle of the board's picture below: (40 + 600) / 2 = 320 and (-20 + 540) / 2 = 260.
// Entities and particles are placed relative to this point, so it has to move with the picture.
constexpr float BoardCentreY = 260.0f;
// Where the board's picture lies on the 2D screen.
constexpr float BoardLeft = 40.0f;
// The picture is 560 units square and reaches past the 480 unit high screen, 20 above it and 60
// below.
constexpr float BoardTop = -20.0f;
constexpr float BoardRight = 600.0f;
constexpr float BoardBottom = 540.0f;

// The position in this list is the index the icons are lent under, so a change of order changes
// which icon a borrower gets.
constexpr const char* PowerUpIconNames[ZAGLSBoard::PowerUpIconCount] = {
    "textures\\objects\\icon_chess",   "textures\\objects\\icon_flower",  "textures\\objects\\icon_hourglass",
    "textures\\objects\\icon_crystal", "textures\\objects\\icon_concave", "textures\\objects\\icon_bomb"};
}  // namespace

ZAGLSBoard::ZAGLSBoard(ZAGLScene* scene) : ZOKObject(scene, "GL Board"), FScene(scene) {
  SpinTurn = 0.0f;
  FFrameLayer = new GLLayerCache(this, "GL Board Frame", GLLayerCache::KindOver, GLLayerCache::ShownAsRecorded);
}

// May run before Init: the layer exists since the constructor, and SampleSparks returns while its
// picture is not loaded.
void ZAGLSBoard::ViewportChanged() {
  FFrameLayer->Invalidate();
  SampleSparks();
}

void ZAGLSBoard::ReleaseLayers() { FFrameLayer->Release(); }

void ZAGLSBoard::Init() {
  PaddleTexture = new ZRTexture("textures\\objects\\paddle", this);
  BallTexture = new ZRTexture("textures\\objects\\ball", this);
  BoardTexture = new ZRTexture("textures\\objects\\board", this);
  WallImpactTexture = new ZRTexture("textures\\objects\\wallimpact", this);
  PaddleImpactTexture = new ZRTexture("textures\\objects\\paddleimpact", this);
  TrailTexture = new ZRTexture("textures\\objects\\trail", this);
  WarpTexture = new ZRTexture("textures\\objects\\warp", this);
  MonkeyTexture = new ZRTexture("textures\\objects\\monkey", this);
  BananaTexture = new ZRTexture("textures\\objects\\banana", this);
  CrystalTexture = new ZRTexture("textures\\objects\\crystal", this);
  ParticleTextures[0] = new ZRTexture("textures\\particles\\ballsparks", this);
  // Slot 0 holds the ball's sparks, so the shards' file numbers match their slots, 1 to 5.
  for (int32_t i = 1; i < ParticleTextureCount; ++i) {
    ParticleTextures[static_cast<size_t>(i)] =
        new ZRTexture("textures\\particles\\shard" + ZOKConvert::IntToStr(i), this);
  }
  IconTexture = new ZRTexture("textures\\objects\\icon", this);
  for (int32_t i = 0; i < PowerUpIconCount; ++i) {
    PowerUpIcons[static_cast<size_t>(i)] = new ZRTexture(PowerUpIconNames[i], this);
  }
  FlowerTexture = new ZRTexture("textures\\objects\\flower", this);
  FlowerPowerTexture = new ZRTexture("textures\\objects\\flowerpower", this);
  // Lending and building the field come after loading, as both copy the texture pointers; done
  // earlier, they would hand out null.
  LendTextures();
  BuildMonkeyField();
  SetSoftwareSampling();
  // Flower mode shows the flower picture on the field's sprites, so it needs an outline and a
  // sampling switch as the monkey and the banana do.
  for (const ZRTexture* texture : {MonkeyTexture, BananaTexture, FlowerTexture}) {
    TFieldPicture& picture = FieldPicture(texture);
    picture.Outline.Find(texture->GLId);
    // Kept as the field sampling above left it.
    picture.Sampling.Keep(texture->GLId);
  }
  FPatternSampling.Keep(FlowerPowerTexture->GLId);
  FSparkSampling.Keep(ParticleTextures[0]->GLId);
  // Comes after Keep, so that the loaded state is on record before the sparks' sampling is
  // switched for the first time.
  SampleSparks();
  GLMain->TextureEngine->ResetBindCache();
}

// Has to give the bias SetSoftwareSampling really put on the field's textures, under the same two
// conditions; otherwise FieldMagnified and FieldOutline would reckon with the wrong detail level.
float ZAGLSBoard::FieldLodBias() {
  return GLMain->SoftwareRenderer && GLMain->Shortcuts.PlainFieldSampling ? PlainLodBias : 0.0f;
}

void ZAGLSBoard::SetSoftwareSampling() {
  if (!GLMain->SoftwareRenderer) return;
  const TDrawShortcuts& shortcuts = GLMain->Shortcuts;
  // Takes away anisotropy and leaves the filters as loaded. The texture stays bound afterwards.
  auto trilinear = [](ZRTexture* texture) {
    glBindTexture(GL_TEXTURE_2D, texture->GLId);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 1.0f);
  };
  // The bias goes to the texture that trilinear has just left bound, so the call must come first.
  auto plain = [&trilinear](ZRTexture* texture) {
    trilinear(texture);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_LOD_BIAS, PlainLodBias);
  };
  if (shortcuts.PlainFieldSampling) {
    for (ZRTexture* texture : {MonkeyTexture, BananaTexture, FlowerTexture}) plain(texture);
  }
  if (shortcuts.PlainParticleSampling) plain(ParticleTextures[0]);
  if (shortcuts.PlainPatternSampling) plain(FlowerPowerTexture);
  if (shortcuts.SquareEntitySampling) {
    for (ZRTexture* texture : {PaddleTexture, BallTexture, WallImpactTexture, PaddleImpactTexture, WarpTexture}) {
      trilinear(texture);
    }
  }
  // The textures were bound here with plain GL calls, which the texture engine does not see, so
  // its idea of what is bound has to be dropped.
  GLMain->TextureEngine->ResetBindCache();
}

void ZAGLSBoard::LendTextures() {
  TASceneLoans& lent = ZAGLinks::LoanTable();
  lent.Paddle = PaddleTexture;
  lent.Ball = BallTexture;
  lent.WallImpact = WallImpactTexture;
  lent.PaddleImpact = PaddleImpactTexture;
  lent.Trail = TrailTexture;
  lent.Warp = WarpTexture;
  lent.Crystal = CrystalTexture;
  lent.Icon = IconTexture;
  lent.Flower = FlowerTexture;
  for (int32_t i = 0; i < PowerUpIconCount; ++i) lent.PowerUpIcons[i] = PowerUpIcons[static_cast<size_t>(i)];
  for (int32_t i = 0; i < ParticleTextureCount; ++i) {
    lent.ParticleTextures[i] = ParticleTextures[static_cast<size_t>(i)];
  }
}

void ZAGLSBoard::BuildMonkeyField() {
  MonkeyCount = 0;
  BananaCount = 0;
  Sprites.clear();
  ZMRandom* random = Engine->Math->Random;
  // Two passes over the same cells keep the sprites of one picture side by side, so that each
  // group can be drawn with a single texture and buffer.
  for (int32_t pass = 0; pass < 2; ++pass) {
    const bool monkeys = pass == 0;
    for (int32_t j = 0; j <= 9; ++j) {
      for (int32_t k = 0; k <= 7; ++k) {
        // Cells whose column and row are both even or both odd get a monkey: (2, 4) does, (2, 5)
        // gets a banana. That makes 40 of each.
        const bool monkeyCell = (j % 2) == (k % 2);
        if (monkeyCell != monkeys) continue;
        // Each sprite lands at random inside its own cell of 84 x 85 units. The cells span -100 to
        // 740 across and -100 to 580 down, so the field overlaps the screen on every side.
        const TVector2 position{static_cast<float>(j) * 84.0f - 100.0f + random->RandomFloat(0.0f, 84.0f),
                                static_cast<float>(k) * 85.0f - 100.0f + random->RandomFloat(0.0f, 85.0f)};
        const float angle = random->RandomFloat(0.0f, 360.0f);
        const float size = random->RandomFloat(70.0f, 100.0f);
        const float alpha = random->RandomFloat(0.7f, 1.0f);
        ZAGLSBMonkey& sprite = Sprites.emplace_back(this, position, alpha, size, angle);
        sprite.SetTexture(monkeys ? MonkeyTexture : BananaTexture);
        if (monkeys) {
          ++MonkeyCount;
        } else {
          ++BananaCount;
        }
      }
    }
  }
  // Zero stands for no sprite looked at yet. Sizes from 70 to 100 give half sides from 49 to 70.
  FSmallestHalfSide = 0.0f;
  for (const ZAGLSBMonkey& sprite : Sprites) {
    const float half = 0.7f * sprite.Size;
    if (FSmallestHalfSide == 0.0f || half < FSmallestHalfSide) FSmallestHalfSide = half;
  }
  // Room for the outlines' vertices from the start, so that drawing
  // allocates nothing; four vertices a sprite until drawn.
  MonkeyBuffer.SetCount(ZAGLSBMonkey::OutlineVertices * MonkeyCount);
  BananaBuffer.SetCount(ZAGLSBMonkey::OutlineVertices * BananaCount);
  MonkeyBuffer.SetCount(4 * MonkeyCount);
  BananaBuffer.SetCount(4 * BananaCount);
}

// The turn replaces the previous one instead of adding to it, and stays in force until the next
// call.
void ZAGLSBoard::SetSpinTurn(float spin) { SpinTurn = Engine->Timer->GameDelta() * spin * 0.08f; }

void ZAGLSBoard::MoveMonkeyField() {
  for (ZAGLSBMonkey& sprite : Sprites) sprite.Move();
}

void ZAGLSBoard::Render() {
  // The effects read the board from the screen copy: drawn straight into it,
  // the board needs no copying. They then write every pixel of the frame.
  GLRenderToTexture* target = FScene->RenderToTexture;
  // BeginDrawingInto stands last because it redirects the drawing: it must run only when the other
  // conditions hold, and its success is what calls for EndDrawingInto below.
  const bool intoCopy = FScene->PostProcess->Active() && GLMain->Shortcuts.BoardIntoCopy &&
                        target->BeginDrawingInto(FScene->ScreenTexture);
  // Drawn into the copy, the board leaves the window's clear to the effects.
  if (!intoCopy) GLMain->ClearWindowNow();
  RenderBackground();
  const ZAGame* game = ZAGLinks::Game();

  glPushMatrix();
  glTranslatef(BoardCentreX, BoardCentreY, 0);
  const int32_t entities = game->EntityCount();
  for (int32_t i = 0; i < entities; ++i) game->Entity(i)->Render();
  glPopMatrix();

  glPushMatrix();
  glTranslatef(BoardCentreX, BoardCentreY, 0);
  const int32_t particles = game->ParticleCount();
  for (int32_t i = 0; i < particles; ++i) game->Particle(i)->Render();
  glPopMatrix();

  // Comes after the entities and particles, so that the black borders hide whatever sticks out of
  // the board's window.
  RenderFrame();
  // Drawing into the copy has to end before the effects read from it.
  if (intoCopy) target->EndDrawingInto();
  FScene->PostProcess->Render(intoCopy);
}

void ZAGLSBoard::ScissorToWindow(bool on) {
  if (!on) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  // The frame's black quads cover every pixel whose centre lies left of 40,
  // right of 600 or below 460; the box keeps all the others.
  const GL_2DSystem* system = GLMain->System2D;
  const float sx = static_cast<float>(GLMain->ViewWidth) / system->Width;
  const float sy = static_cast<float>(GLMain->ViewHeight) / system->Height;
  // Rounding outwards keeps pixels the edge cuts through: with 640 units over 1000 pixels the left
  // edge, 62.5, becomes 62 and the right edge, 937.5, becomes 938.
  const auto left = static_cast<GLint>(std::floor(WindowLeft * sx));
  const auto right = static_cast<GLint>(std::ceil(WindowRight * sx));
  const auto rows = static_cast<GLint>(std::ceil(WindowBottom * sy));
  // GL measures the box from the bottom, the 2D screen from the top. At two pixels a unit and 960
  // pixels high, the window takes the upper 920 rows, so the box starts 40 pixels above the
  // viewport's bottom.
  glScissor(GLMain->ViewX + left, GLMain->ViewY + GLMain->ViewHeight - rows, right - left, rows);
  glEnable(GL_SCISSOR_TEST);
}

void ZAGLSBoard::RenderBackground() {
  const bool scissored = GLMain->Shortcuts.ScissoredField;
  if (scissored) ScissorToWindow(true);
  const bool flowers = ZAGLinks::Game()->FlowersTime > 0;
  GLMaterialEngine* materials = GLMain->MaterialEngine;
  materials->Begin();
  materials->Use2D();
  materials->SetBlend(1, White, 1.0f);
  materials->SetShaders(FScene->ParticleShader, nullptr);
  materials->Apply();

  // The texture is passed in instead of taken from the sprites, so flower mode swaps the picture
  // without touching them.
  DrawSprites(MonkeyBuffer, 0, MonkeyCount, flowers ? FlowerTexture : MonkeyTexture);
  DrawSprites(BananaBuffer, MonkeyCount, BananaCount, flowers ? FlowerTexture : BananaTexture);

  // The background ends at 13 percent of its brightness, a quarter in
  // flower mode.
  GLMain->System2D->DrawQuad(6, White, 0, 0, 640, 480, flowers ? 0.25f : 0.13f);
  // Left on, the limit would also cut off the black borders, which lie outside this box.
  if (scissored) ScissorToWindow(false);
}

void ZAGLSBoard::DrawSprites(ZAPVertexBuffer& buffer, int32_t first, int32_t count, ZRTexture* texture) {
  // Drawn larger than they are, the sprites take their first level's texels:
  // bilinear sampling of that level alone, without a detail level worked out
  // per pixel, reads the same.
  const bool magnified = FieldMagnified(texture);
  GLPictureSampling& sampling = FieldPicture(texture).Sampling;
  sampling.Set(magnified ? GLPictureSampling::Magnified : GLPictureSampling::AsLoaded);
  GLMain->TextureEngine->BindSingle(texture);
  if (!GLMain->Shortcuts.OutlinedField) {
    buffer.SetCount(4 * count);
    // Sprites are counted from first, the buffer from 0: the bananas are sprites 40 to 79 but fill
    // places 0 to 39 of their own buffer.
    for (int32_t i = 0; i < count; ++i) Sprites[static_cast<size_t>(first + i)].FillQuad(buffer, i);
  } else {
    // The sprites add their light by their alpha: outside the outline they add nothing.
    const GLSpriteOutline::TOutline& outline = FieldOutline(texture);
    buffer.SetCount(ZAGLSBMonkey::OutlineVertices * count);
    for (int32_t i = 0; i < count; ++i) Sprites[static_cast<size_t>(first + i)].FillOutline(buffer, i, outline);
  }
  buffer.Draw();
  // Particles draw the flower picture too, at other sizes.
  sampling.Set(GLPictureSampling::AsLoaded);
}

void ZAGLSBoard::SamplePattern(int32_t repeats) {
  // The test for a positive count comes first because PatternMagnified divides by it.
  FPatternSampling.Set(repeats > 0 && PatternMagnified(repeats) ? GLPictureSampling::Magnified
                                                                 : GLPictureSampling::AsLoaded);
}

void ZAGLSBoard::SampleSparks() {
  // Before the board's pictures are loaded there is nothing to sample.
  const ZRTexture* picture = ParticleTextures[0];
  if (picture == nullptr) return;
  const TDrawShortcuts& shortcuts = GLMain->Shortcuts;
  if (!GLMain->SoftwareRenderer || !shortcuts.PlainParticleSampling || !shortcuts.OneLevelSparkSampling) {
    // Undoes a level chosen earlier, should the conditions no longer hold.
    FSparkSampling.Set(GLPictureSampling::AsLoaded);
    return;
  }
  const float pixels = 2.0f * ZAPBallSparks::HalfSide * GLMain->System2D->PixelsPerUnit();
  const float texels = static_cast<float>(std::max(picture->Width, picture->Height));
  // The bias passed is the one SetSoftwareSampling gave this picture, which is why
  // PlainParticleSampling is among the conditions above.
  FSparkSampling.Set(GLPictureSampling::OneLevel, GLPictureSampling::NearestLevel(pixels, texels, PlainLodBias));
}

bool ZAGLSBoard::PatternMagnified(int32_t repeats) const {
  const TDrawShortcuts& shortcuts = GLMain->Shortcuts;
  if (!GLMain->SoftwareRenderer || !shortcuts.PlainPatternSampling || !shortcuts.MagnifiedPatternSampling) {
    return false;
  }
  // The pixels one repeat covers: 4 repeats over 1280 x 960 give 320 x 240. Both directions must
  // enlarge the pattern, since one sampling mode serves both.
  const auto across = static_cast<float>(GLMain->ViewWidth) / static_cast<float>(repeats);
  const auto down = static_cast<float>(GLMain->ViewHeight) / static_cast<float>(repeats);
  const ZRTexture* pattern = FlowerPowerTexture;
  return GLPictureSampling::Magnifies(across, static_cast<float>(pattern->Width), PlainLodBias) &&
         GLPictureSampling::Magnifies(down, static_cast<float>(pattern->Height), PlainLodBias);
}

ZAGLSBoard::TFieldPicture& ZAGLSBoard::FieldPicture(const ZRTexture* texture) {
  if (texture == MonkeyTexture) return FMonkeyPicture;
  if (texture == BananaTexture) return FBananaPicture;
  // Any texture other than the monkey or the banana counts as the flower, so callers must pass one
  // of the three.
  return FFlowerPicture;
}

float ZAGLSBoard::SmallestSpritePixels() const {
  // A smallest size of 70 gives a half side of 49, so 98 units across, or 196 pixels at two pixels
  // a unit. BuildMonkeyField must have run before.
  return 2.0f * FSmallestHalfSide * GLMain->System2D->PixelsPerUnit();
}

bool ZAGLSBoard::FieldMagnified(const ZRTexture* texture) const {
  const TDrawShortcuts& shortcuts = GLMain->Shortcuts;
  if (!GLMain->SoftwareRenderer || !shortcuts.PlainFieldSampling || !shortcuts.MagnifiedFieldSampling) return false;
  // If the smallest sprite enlarges the picture, the larger ones do too, so one test settles the
  // whole group.
  return GLPictureSampling::Magnifies(SmallestSpritePixels(), static_cast<float>(texture->Width), FieldLodBias());
}

// The outline of the levels trilinear sampling may read, even where the
// sprites are sampled from the first level alone: that level's tighter
// outline, cut into other triangles, would move the coordinates sampling
// works out by their last bits.
const GLSpriteOutline::TOutline& ZAGLSBoard::FieldOutline(const ZRTexture* texture) {
  const GLSpriteOutline& outline = FieldPicture(texture).Outline;
  const float texels = static_cast<float>(texture->Width);
  // The smallest sprite reads the coarsest level, so an outline that fits it also holds for the
  // larger ones.
  return outline.Outline(GLSpriteOutline::HighestLevel(texels, SmallestSpritePixels(), FieldLodBias()));
}

void ZAGLSBoard::RenderFrame() {
  GL_2DSystem* system = GLMain->System2D;
  system->DrawQuad(0, Black, 0, 0, WindowLeft, 480, 1.0f);
  system->DrawQuad(0, Black, WindowRight, 0, 640, 480, 1.0f);
  // Spans the full width and runs well past the screen's bottom at 480, closing the frame below
  // the two side quads.
  system->DrawQuad(0, Black, 0, WindowBottom, 640, 700, 1.0f);
  if (GLMain->Shortcuts.CachedLayers) {
    // The rectangle must be the one DrawBoardPicture fills, so that the cached and the direct path
    // put the picture in the same place.
    FFrameLayer->DrawCached(BoardLeft, BoardTop, BoardRight, BoardBottom, White, 1.0f, [this] { DrawBoardPicture(); });
  } else {
    DrawBoardPicture();
  }
}

void ZAGLSBoard::DrawBoardPicture() {
  GLMain->System2D->DrawTexturedQuad(BoardTexture, 2, BoardLeft, BoardTop, BoardRight, BoardBottom, White, 1.0f);
}
