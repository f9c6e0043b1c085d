#include "app_glscene_blurtiles.h"
#include "../gl/gl_fixture.h"
#include "gl_2D.h"

#include <epoxy/gl.h>

#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int Tile = ZAGLSBlurTiles::TileSize;

// The blur's sampling of a layer on this device, and the tiles it reads, in
// a window of the size given: 640 x 480, the game's 1024 x 768, and a wide
// one whose tiles at the right and top are cut short.
class BlurTilesTest : public GLFixture, public testing::WithParamInterface<SDL_Point> {
protected:
  SDL_Point WindowSize() const override { return GetParam(); }
  void SetUp() override {
    GLFixture::SetUp();
    Wide = GetParam().x;
    High = GetParam().y;
    Columns = GLTileCover::Tiles(Wide);
    Rows = GLTileCover::Tiles(High);
    // The 2D frame is 640 units across, its height following the window's shape.
    Down = Device->System2D->Height;
  }

  // For each tile of the frame (rows from the top), the picture's tiles
  // (rows from the bottom) that a layer enlarged by `inflation` 2D units
  // reads: found by drawing it, as the blur does, from a picture whose
  // texels hold their own coordinates, sampled at the nearest texel.
  std::vector<std::set<std::pair<int, int>>> TilesSampled(float inflation) {
    std::vector<uint8_t> texels(static_cast<size_t>(Wide) * High * 4);
    for (int y = 0; y < High; ++y) {
      for (int x = 0; x < Wide; ++x) {
        uint8_t* t = &texels[(static_cast<size_t>(y) * Wide + x) * 4];
        t[0] = static_cast<uint8_t>(x & 255);
        t[1] = static_cast<uint8_t>(x >> 8);
        t[2] = static_cast<uint8_t>(y & 255);
        t[3] = static_cast<uint8_t>(y >> 8);
      }
    }
    GLuint picture = 0;
    glActiveTexture(GL_TEXTURE0);
    glGenTextures(1, &picture);
    glBindTexture(GL_TEXTURE_2D, picture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, Wide, High, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The layer's place as the blur's program reads it: the screen
    // coordinate of unit 1 scaled and moved.
    const std::string text =
        "!!ARBfp1.0\nTEMP coord;\nMAD coord, fragment.texcoord[1], program.env[0], program.env[0].zwzw;\n"
        "TEX result.color, coord, texture[0], 2D;\nEND\n";
    GLuint program = 0;
    glGenProgramsARB(1, &program);
    glBindProgramARB(GL_FRAGMENT_PROGRAM_ARB, program);
    glProgramStringARB(GL_FRAGMENT_PROGRAM_ARB, GL_PROGRAM_FORMAT_ASCII_ARB, static_cast<GLsizei>(text.size()),
                       text.c_str());
    const float across = 640 + 2 * inflation;
    const float down = Down + 2 * inflation;
    glProgramEnvParameter4fARB(GL_FRAGMENT_PROGRAM_ARB, 0, 640 / across, Down / down, inflation / across,
                               inflation / down);
    glEnable(GL_FRAGMENT_PROGRAM_ARB);
    for (const GLenum test : {GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE, GL_ALPHA_TEST, GL_STENCIL_TEST}) glDisable(test);
    Device->System2D->Begin2D();
    glBegin(GL_QUADS);
    glMultiTexCoord2f(GL_TEXTURE1, 0, 0);
    glVertex2f(0, Down);
    glMultiTexCoord2f(GL_TEXTURE1, 1, 0);
    glVertex2f(640, Down);
    glMultiTexCoord2f(GL_TEXTURE1, 1, 1);
    glVertex2f(640, 0);
    glMultiTexCoord2f(GL_TEXTURE1, 0, 1);
    glVertex2f(0, 0);
    glEnd();
    Device->System2D->End2D();
    glDisable(GL_FRAGMENT_PROGRAM_ARB);
    std::vector<uint8_t> read(texels.size());
    glReadPixels(0, 0, Wide, High, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
    glDeleteProgramsARB(1, &program);
    glDeleteTextures(1, &picture);
    std::vector<std::set<std::pair<int, int>>> sampled(static_cast<size_t>(Columns) * Rows);
    for (int y = 0; y < High; ++y) {
      for (int x = 0; x < Wide; ++x) {
        const uint8_t* p = &read[(static_cast<size_t>(y) * Wide + x) * 4];
        const int texelX = p[0] | (p[1] << 8);
        const int texelY = p[2] | (p[3] << 8);
        const int frameTile = (High - 1 - y) / Tile * Columns + x / Tile;
        sampled[static_cast<size_t>(frameTile)].insert({texelX / Tile, texelY / Tile});
      }
    }
    return sampled;
  }

  int Wide = 0;
  int High = 0;
  int Columns = 0;
  int Rows = 0;
  float Down = 0;

  // A black, clear picture, white and opaque in the tiles (rows from the
  // bottom) three apart from the one given across and down, read as the
  // blur reads a capture. Lit tiles so far apart light frame tiles apart.
  static bool LitInPattern(int column, int row, int phase) { return column % 3 == phase % 3 && row % 3 == phase / 3; }
  void ReadPattern(ZAGLSBlurTiles& tiles, int phase) {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glClearColor(1, 1, 1, 1);
    for (int row = 0; row < Rows; ++row) {
      for (int column = 0; column < Columns; ++column) {
        if (!LitInPattern(column, row, phase)) continue;
        glScissor(column * Tile, row * Tile, Tile, Tile);
        glClear(GL_COLOR_BUFFER_BIT);
      }
    }
    glDisable(GL_SCISSOR_TEST);
    tiles.Read(0, 0, 0, Wide, High);
  }
};

// Whatever tiles of a capture hold light, every tile of the frame whose
// pixels the layer reads from one of them is lit, and only a few around
// each: the layers enlarged the most, the least and in slow motion.
TEST_P(BlurTilesTest, EveryFrameTileReadingALitTileIsLit) {
  for (const float inflation : {40.0f, 8.0f, 1.0f}) {
    SCOPED_TRACE("enlarged by " + std::to_string(inflation));
    const std::vector<std::set<std::pair<int, int>>> sampled = TilesSampled(inflation);
    ZAGLSBlurTiles tiles;
    tiles.Reset(1);
    const ZAGLSBlurTiles::TLayer layer{0, inflation, 255.0f};
    for (int phase = 0; phase < 9; ++phase) {
      ReadPattern(tiles, phase);
      tiles.Find(&layer, 1, Wide, High, 640, Down);
      int missed = 0;
      int litTiles = 0;
      for (size_t t = 0; t < sampled.size(); ++t) {
        bool readsLight = false;
        for (const auto& [column, row] : sampled[t]) readsLight = readsLight || LitInPattern(column, row, phase);
        if (readsLight && tiles.Lit()[t] == 0) ++missed;
      }
      for (int row = 0; row < Rows; ++row) {
        for (int column = 0; column < Columns; ++column) litTiles += LitInPattern(column, row, phase) ? 1 : 0;
      }
      EXPECT_EQ(missed, 0) << "phase " << phase;
      EXPECT_LE(tiles.LitCount(), 9 * litTiles) << "phase " << phase;
    }
  }
}

// A picture too dim to add a level at the layer's strength lights nothing;
// a slot never read, or read for another viewport, lights everything.
TEST_P(BlurTilesTest, DimAndUnreadPictures) {
  ZAGLSBlurTiles tiles;
  tiles.Reset(2);
  // Colour 1 level, alpha full: at strength 100 it adds 1 * 100 / 255 of a
  // level, which rounds to nothing, but its weight adds alpha.
  glClearColor(1.0f / 255, 1.0f / 255, 1.0f / 255, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  tiles.Read(0, 0, 0, Wide, High);
  const ZAGLSBlurTiles::TLayer weak{0, 40, 10.0f};
  tiles.Find(&weak, 1, Wide, High, 640, Down);
  EXPECT_EQ(tiles.LitCount(), 0);
  const ZAGLSBlurTiles::TLayer strong{0, 40, 100.0f};
  tiles.Find(&strong, 1, Wide, High, 640, Down);
  EXPECT_EQ(tiles.LitCount(), tiles.TileCount());
  const ZAGLSBlurTiles::TLayer unread{1, 40, 10.0f};
  tiles.Find(&unread, 1, Wide, High, 640, Down);
  EXPECT_EQ(tiles.LitCount(), tiles.TileCount());
  tiles.Find(&weak, 1, Wide / 2, High, 640, Down);
  EXPECT_EQ(tiles.LitCount(), tiles.TileCount());
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, BlurTilesTest,
                         testing::Values(SDL_Point{640, 480}, SDL_Point{1024, 768}, SDL_Point{1000, 560}),
                         [](const testing::TestParamInfo<SDL_Point>& size) {
                           return std::to_string(size.param.x) + "x" + std::to_string(size.param.y);
                         });

}  // namespace
