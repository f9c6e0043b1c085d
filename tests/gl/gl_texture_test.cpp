/*
 * Checks the texture engine and the GL helpers around it, mostly by reading state, texels and
 * pixels back from GL instead of relying on the objects' own fields. The TextureRules tests check
 * plain arithmetic and tables without the GL fixture, while the others share its Device, window,
 * file folder and log. Several tests load one picture with a switch of Device->Shortcuts off and
 * on and compare the stored results, so a shortcut may change how a texture is kept but not what
 * it samples as. Settings such as compression and mipmaps are made before Load, since they shape
 * the upload. Many checks read whichever texture is bound, so the order of binds and queries
 * matters.
 */
#include "gl_displaylistengine.h"
#include "gl_entitydraw.h"
#include "gl_fixture.h"
#include "gl_gammacorrection.h"
#include "gl_lightingengine.h"
#include "gl_picturesampling.h"
#include "gl_rendertotexture.h"
#include "gl_spriteoutline.h"
#include "gl_stencilbuffer.h"
#include "gl_textureengine.h"
#include "gl_vsync.h"
#include "picture_files.h"
#include "resource_displaylist.h"
#include "resource_texture.h"

#include <algorithm>

// Sizes are rounded up and held between 4 and 4096: 1 gives 4, 5 gives 8 and 5000 gives 4096.
// IsPowerOfTwo follows the same lower limit, which is why it refuses 2.
TEST(TextureRules, NextPowerOfTwoAndInternalFormats) {
  const std::pair<int32_t, int32_t> powers[] = {{1, 4},       {2, 4},       {3, 4},       {4, 4},
                                                {5, 8},       {2048, 2048}, {3000, 4096}, {5000, 4096}};
  for (const auto& [n, expected] : powers) EXPECT_EQ(GLTextureEngine::NextPowerOfTwo(n), expected) << n;
  EXPECT_FALSE(GLTextureEngine::IsPowerOfTwo(2));
  EXPECT_TRUE(GLTextureEngine::IsPowerOfTwo(256));

  TestEngine env;
  auto* engine = new GLTextureEngine(nullptr);
  struct Case {
    bool On;
    int32_t Compression, PixelType, Expected;
  };
  // A texture's own setting of -1 follows the engine with a generic compressed format, 0 turns
  // compression off and 2 asks for DXT5 even without alpha. With the engine's switch off, the
  // texture's setting no longer matters. A pixel type outside 0 to 2 falls back to an RGB format.
  const Case cases[] = {
      {true, -1, 0, GL_COMPRESSED_RGB_ARB},  {true, -1, 1, GL_COMPRESSED_RGBA_ARB},
      {true, -1, 2, GL_COMPRESSED_ALPHA_ARB}, {true, 2, 0, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT},
      {true, 0, 0, GL_RGB8},                  {true, 0, 1, GL_RGBA},
      {true, 0, 2, GL_ALPHA},                 {false, -1, 0, GL_RGB8},
      {false, 2, 1, GL_RGBA},                 {true, -1, 9, GL_RGB8},
      {false, -1, 9, GL_RGB},
  };
  for (const Case& c : cases) {
    // Set by hand, so that the table does not depend on what a driver offers.
    engine->HasCompression = true;
    engine->SetCompression(c.On);
    EXPECT_EQ(engine->InternalFormat(c.PixelType, c.Compression), c.Expected)
        << c.On << " " << c.Compression << " " << c.PixelType;
  }
  delete engine;
}

TEST_F(GLFixture, TexturesLoadFromFilesAndPadBitmaps) {
  Env.WriteFile("textures/photo.jpg", PictureFiles::JPEG(300, 200, 255, 0, 0));
  Env.WriteFile("textures/mark.tga", PictureFiles::TGA(2, 32, 2, 2, std::vector<uint8_t>(16, 200)));
  auto* photo = new ZRTexture("textures\\photo", nullptr);
  auto* mark = new ZRTexture("textures\\mark", nullptr);
  auto* missing = new ZRTexture("textures\\nothing", nullptr);
  // 300 x 200 is padded to the next powers of two, 512 x 256. The TGA keeps its width of 2,
  // although NextPowerOfTwo(2) is 4, so it is not padded this way.
  EXPECT_EQ(photo->Width, 512);
  EXPECT_EQ(photo->Height, 256);
  EXPECT_EQ(mark->Width, 2);
  EXPECT_EQ(mark->PixelType, 1);
  // Loaded is true even though the file was not found, so it cannot be used to detect the failure;
  // the GLId of 0 shows it.
  EXPECT_TRUE(missing->Loaded);
  EXPECT_EQ(missing->GLId, 0u);

  // The picture fills one corner, black elsewhere.
  std::vector<uint8_t> texels(512 * 256 * 3);
  // Rows are packed without padding, so a texel's offset is simply (row * width + column) * bytes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glBindTexture(GL_TEXTURE_2D, photo->GLId);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
  // JPEG is lossy, so red is only checked to be near 255. The next two texels lie outside the
  // picture: column 400 is past its 300 columns, and row 230 past its 200 rows.
  EXPECT_GT(texels[0], 240);
  EXPECT_EQ(texels[(100 * 512 + 400) * 3], 0);
  EXPECT_EQ(texels[(230 * 512 + 10) * 3], 0);

  const auto errors = Env.ErrorLines();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "  ERROR: ZK_FILE: File \"textures\\nothing\" not found!");
  delete photo;
  delete mark;
  delete missing;
  const auto lines = Env.LogLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Deleting Texture: \"textures\\photo\""), lines.end());

  const size_t before = Env.LogLines().size();
  delete new ZRTexture(nullptr);  // never loaded: unloads silently
  EXPECT_EQ(Env.LogLines().size(), before);
}

// Width of one mipmap level of a texture; 0 when the level is not there.
int32_t LevelWidth(const ZRTexture* texture, int32_t level) {
  // The texture stays bound afterwards, and the mipmap test relies on that when it queries the
  // filter right after calling this.
  glBindTexture(GL_TEXTURE_2D, texture->GLId);
  GLint width = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
  return width;
}

TEST_F(GLFixture, TexturesSampledWithoutMipmapsGetTheirChainOnlyWhenAsked) {
  std::vector<uint8_t> pixels(8 * 8 * 4);
  // Multiplying by 37 and keeping the low byte makes neighbouring texels differ, so the smaller
  // levels get contents worth comparing.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 37);
  Env.WriteFile("textures/cells.tga", PictureFiles::TGA(2, 32, 8, 8, pixels));
  GLTextureEngine* engine = Device->TextureEngine;
  struct Case {
    bool Shortcut;
    int32_t Compression;
    bool ChainAtUpload;
  };
  // A compressed texture keeps its chain: it is made before its texels are decoded.
  const Case cases[] = {{true, 0, false}, {false, 0, true}, {true, -1, true}};
  for (const Case& c : cases) {
    Device->Shortcuts.MipmapsWhenSampled = c.Shortcut;
    auto* reference = new ZRTexture("textures\\cells", nullptr);
    auto* texture = new ZRTexture(nullptr);
    texture->SetCompression(c.Compression);
    reference->SetCompression(c.Compression);
    // The constructor has already loaded the picture with the default compression, so it is loaded
    // again for the new setting to reach the upload. The reference keeps its mipmaps on and gets
    // its chain at once.
    reference->Load("textures\\cells");
    texture->SetMipmaps(false);
    texture->Load("textures\\cells");
    // Level 1 of an 8 texel wide picture is 4 wide, while a level that is not there reports 0.
    EXPECT_EQ(LevelWidth(texture, 1) == 4, c.ChainAtUpload) << c.Shortcut << " " << c.Compression;
    // Sampled as loaded, it is complete: no mipmap filter without a chain.
    GLint filter = 0;
    // Reads the filter of the texture that LevelWidth has just bound. A mipmap filter on a texture
    // without its chain would make it incomplete, and GL would then sample it as if texturing were
    // off.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(filter == GL_LINEAR_MIPMAP_LINEAR, c.ChainAtUpload);

    // Asked for mipmaps, it gets the chain the reference got at its upload.
    engine->SetFilter(texture->GLId, 3);
    std::vector<std::vector<uint8_t>> levels[2];
    for (int i = 0; i < 2; ++i) {
      for (int32_t level = 1; level <= 3; ++level) {
        // Levels 1 to 3 are 4, 2 and 1 texels square: 64 >> 2 is 16 texels, 64 >> 4 is 4 and 64 >>
        // 6 is 1, each of 4 bytes.
        std::vector<uint8_t> texels(static_cast<size_t>(64 >> (2 * level)) * 4);
        glBindTexture(GL_TEXTURE_2D, (i == 0 ? reference : texture)->GLId);
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        levels[i].push_back(texels);
      }
    }
    EXPECT_EQ(levels[0], levels[1]) << c.Shortcut << " " << c.Compression;
    delete reference;
    delete texture;
  }
  Device->Shortcuts.MipmapsWhenSampled = true;
}

// On a software renderer a compressed picture is kept as the texels its
// compression decodes to, every level as the compressed one samples it.
TEST_F(GLFixture, CompressedPicturesKeptDecodedKeepEveryLevel) {
  constexpr int32_t Size = 32;
  std::vector<uint8_t> pixels(Size * Size * 4);
  // i * 29 alone repeats every 256 bytes, which is two rows of this picture. The slowly growing i
  // / 97 breaks that repetition.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i * 29) ^ (i / 97));
  Env.WriteFile("textures/levels.tga", PictureFiles::TGA(2, 32, Size, Size, pixels));
  const bool software = Device->SoftwareRenderer;
  // Forces the software renderer's path whatever driver runs the test. The real value is put back
  // at the end.
  Device->SoftwareRenderer = true;
  std::vector<uint8_t> levels[2];
  for (int i = 0; i < 2; ++i) {
    // The first round keeps the texture compressed and the second keeps it decoded, which the
    // GL_TEXTURE_COMPRESSED query confirms. Without that check two identical rounds would pass.
    Device->Shortcuts.DecodedTextures = i == 1;
    auto* texture = new ZRTexture("textures\\levels", nullptr);
    glBindTexture(GL_TEXTURE_2D, texture->GLId);
    GLint compressed = GL_FALSE;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED, &compressed);
    EXPECT_EQ(compressed == GL_TRUE, i == 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Runs through the sizes 32, 16, 8, 4, 2 and 1 and stops when the shift gives 0.
    for (int32_t level = 0; (Size >> level) > 0; ++level) {
      std::vector<uint8_t> texels(static_cast<size_t>(Size >> level) * static_cast<size_t>(Size >> level) * 4);
      // For a compressed texture GL decodes the texels while reading them, so both rounds yield
      // plain RGBA bytes that must match exactly.
      glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
      levels[i].insert(levels[i].end(), texels.begin(), texels.end());
    }
    delete texture;
  }
  EXPECT_EQ(levels[0], levels[1]);
  Device->Shortcuts.DecodedTextures = true;
  Device->SoftwareRenderer = software;
}

namespace {
// True when p lies inside the counter-clockwise outline or on its edge.
bool Inside(const GLSpriteOutline::TOutline& outline, const TVector2& p) {
  // The cross product of an edge with the vector from its start to p is negative when p lies to
  // the right, which is outside a counter-clockwise shape. One such edge settles it, so the
  // outline has to be convex. The small tolerance keeps points on an edge inside despite rounding,
  // and the modulo joins the last corner to the first.
  for (int32_t k = 0; k < outline.Count; ++k) {
    const TVector2& a = outline.Corners[static_cast<size_t>(k)];
    const TVector2& b = outline.Corners[static_cast<size_t>((k + 1) % outline.Count)];
    if ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) < -1e-6f) return false;
  }
  return true;
}
}  // namespace

// A sprite's outline holds every sample that may read a texel above alpha 0,
// on the picture's far side too where the picture repeats, and leaves out
// the clear rest.
TEST_F(GLFixture, SpriteOutlinesHoldEverySampleOfWhatIsNotClear) {
  constexpr int32_t Size = 32;
  struct Case {
    const char* Name;
    int32_t Column;
    int32_t Row;
    TVector2 Outside;
  };
  // A blob of 3 x 3 texels around the given texel, and a point far from it.
  const Case cases[] = {{"middle", 20, 16, {0.05f, 0.95f}}, {"left edge", 0, 16, {0.5f, 0.05f}}};
  for (const Case& c : cases) {
    std::vector<uint8_t> pixels(Size * Size * 4, 0);
    for (int32_t j = 0; j < Size; ++j) {
      for (int32_t i = 0; i < Size; ++i) {
        // The blob does not wrap. Around column 0 only columns 0 and 1 are filled, giving 2 x 3
        // texels instead of 3 x 3.
        const bool filled = std::abs(i - c.Column) <= 1 && std::abs(j - c.Row) <= 1;
        if (filled) pixels[static_cast<size_t>(j * Size + i) * 4 + 3] = 200;
      }
    }
    Env.WriteFile("textures/blob.tga", PictureFiles::TGA(2, 32, Size, Size, pixels));
    auto* texture = new ZRTexture(nullptr);
    // Uncompressed storage keeps the alpha values as written, so clear texels stay at exactly 0.
    texture->SetCompression(0);
    texture->Load("textures\\blob");
    GLSpriteOutline outline;
    outline.Find(texture->GLId);
    // The texels as sampling sees them.
    std::vector<uint8_t> texels(pixels.size());
    glBindTexture(GL_TEXTURE_2D, texture->GLId);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The filled texels are taken from GL and not from the pixels array, so the check does not
    // depend on the row order of the file.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    const GLSpriteOutline::TOutline& level0 = outline.Outline(0);
    // Every linear sample that reads a filled texel of level 0: within one texel of it.
    int32_t seen = 0;
    for (int32_t j = 0; j < Size; ++j) {
      for (int32_t i = 0; i < Size; ++i) {
        if (texels[static_cast<size_t>(j * Size + i) * 4 + 3] == 0) continue;
        ++seen;
        // A linear sample blends the texels whose centres are less than one texel away on each
        // axis. Offsets of 0.99 are therefore just short of the farthest points that still read
        // this texel.
        for (const float ds : {-0.99f, 0.0f, 0.99f}) {
          for (const float dt : {-0.99f, 0.0f, 0.99f}) {
            // For column 0 the lowest x is (0.5 - 0.99) / 32, about -0.015, which wraps to 0.985.
            // The outline must then reach the far side of the picture. No other coordinate in
            // these cases leaves 0 to 1.
            TVector2 p{(static_cast<float>(i) + 0.5f + ds) / Size, (static_cast<float>(j) + 0.5f + dt) / Size};
            // Read from the other side of the repeating picture.
            if (p.x < 0) p.x += 1;
            EXPECT_TRUE(Inside(level0, p)) << c.Name << " " << p.x << " " << p.y;
          }
        }
      }
    }
    // Without this, a texture that came out completely clear would pass, because the loops would
    // check nothing.
    EXPECT_GT(seen, 0) << c.Name;
    // Rules out an outline that is merely the whole square, which would pass every check above.
    EXPECT_FALSE(Inside(level0, c.Outside)) << c.Name;
    // Past the levels looked at, the whole square.
    EXPECT_EQ(outline.Outline(GLSpriteOutline::Levels).Count, 4);
    delete texture;
  }
}

// The highest level trilinear sampling may read, a level of slack included.
TEST(TextureRules, SpriteOutlineLevelFollowsTheDrawnSize) {
  struct Case {
    float Pixels;
    float Bias;
    int32_t Level;
  };
  // The size on screen decides the level. 128 texels over 32 pixels is log2(4) = 2, the slack
  // makes it 3, and trilinear sampling blends in the next level, 4. A sprite drawn at twice its
  // size reads level 0 alone. A size of 0 gives Levels, for which Outline returns the whole
  // square.
  const Case cases[] = {{256, 0, 0}, {128, 0, 2}, {98, -0.5f, 1}, {32, 0, 4}, {0, 0, GLSpriteOutline::Levels}};
  for (const Case& c : cases) EXPECT_EQ(GLSpriteOutline::HighestLevel(128, c.Pixels, c.Bias), c.Level) << c.Pixels;
}

TEST(TextureRules, NearestLevelFollowsTheDrawnSize) {
  struct Case {
    float Pixels, Texels, Bias;
    int32_t Level;
  };
  // A spark 20 pixels across from 64 texels at 640 x 480, 32 at 1024 x 768
  // (half way rounds to the smaller level), drawn larger, ever smaller, none.
  const Case cases[] = {{20, 64, -0.5f, 1}, {32, 64, -0.5f, 1}, {40, 64, -0.5f, 0},
                        {128, 64, 0, 0},    {1, 64, 0, 6},       {0, 64, 0, 0}};
  // The expected level is log2(texels / pixels) plus the bias, rounded. 64 texels over 20 pixels
  // give 1.68 - 0.5 = 1.18, so level 1, and over 40 pixels 0.18, so level 0. Enlarged pictures
  // stay at level 0, and a size of 0 gives 0 too, unlike HighestLevel.
  for (const Case& c : cases) {
    EXPECT_EQ(GLPictureSampling::NearestLevel(c.Pixels, c.Texels, c.Bias), c.Level) << c.Pixels << " " << c.Texels;
  }
}

// A picture 4 texels square whose levels are red, green and blue, drawn
// over the whole viewport (larger than it is) with the filter given.
GLuint LevelledPicture(GLint minFilter) {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  const uint8_t colours[3][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
  // Uploads the whole chain of 4, 2 and 1 texels, which a mipmap filter needs for the texture to
  // be complete. Each level is one plain colour, so a drawn pixel tells which level was read.
  for (int level = 0; level < 3; ++level) {
    const int side = 4 >> level;
    std::vector<uint8_t> texels;
    for (int i = 0; i < side * side; ++i) texels.insert(texels.end(), colours[level], colours[level] + 4);
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // The texture is still bound on return, and deleting it is up to the caller.
  return name;
}

TEST_F(GLFixture, OneLevelSamplingReadsTheLevelAskedAndGivesItBack) {
  // Switches off whatever could hide or tint the quad, and GL_REPLACE passes the texel's colour
  // through unchanged. The picture stays bound after the call.
  auto drawn = [this](GLuint name) {
    for (GLenum test : {GL_DEPTH_TEST, GL_CULL_FACE, GL_BLEND, GL_ALPHA_TEST, GL_LIGHTING}) glDisable(test);
    glBindTexture(GL_TEXTURE_2D, name);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    GLEntityDraw::UnitQuad();
    glDisable(GL_TEXTURE_2D);
    return ReadPixel(Width / 2, Height / 2);
  };
  const std::array<int, 4> red{255, 0, 0, 255};
  const std::array<int, 4> green{0, 255, 0, 255};
  const GLuint levelled = LevelledPicture(GL_LINEAR_MIPMAP_LINEAR);
  GLPictureSampling sampling;
  sampling.Keep(levelled);
  // Four texels spread over the viewport are magnified, so ordinary sampling reads level 0, red.
  // Green can therefore appear only when level 1 is asked for.
  EXPECT_EQ(drawn(levelled), red);
  sampling.Set(GLPictureSampling::OneLevel, 1);
  EXPECT_EQ(drawn(levelled), green);
  sampling.Set(GLPictureSampling::Magnified);
  EXPECT_EQ(drawn(levelled), red);
  sampling.Set(GLPictureSampling::OneLevel, 1);
  // Goes from one level straight back to the loaded state. Both the colour and the filter are
  // checked, since a magnified picture would look red under other filters too.
  sampling.Set(GLPictureSampling::AsLoaded);
  EXPECT_EQ(drawn(levelled), red);
  GLint filter = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
  EXPECT_EQ(filter, GL_LINEAR_MIPMAP_LINEAR);

  // Loaded without a mipmap filter, a picture keeps to its first level.
  const GLuint flat = LevelledPicture(GL_LINEAR);
  GLPictureSampling flatSampling;
  flatSampling.Keep(flat);
  flatSampling.Set(GLPictureSampling::OneLevel, 1);
  // This picture has a green level 1 as well, so red shows that the request for one level was
  // ignored, not that the level was absent.
  EXPECT_EQ(drawn(flat), red);
  glDeleteTextures(1, &levelled);
  glDeleteTextures(1, &flat);
}

TEST_F(GLFixture, GreyPicturesAreKeptAsLuminanceAndAlpha) {
  std::vector<uint8_t> grey(4 * 4 * 4);
  // Red, green and blue are equal in each pixel, and alpha varies separately. Pixel 5 has 5 * 13 =
  // 65 in its three colours and 23 * 11 = 253 as alpha.
  for (size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<uint8_t>(i % 4 == 3 ? i * 11 : (i / 4) * 13);
  std::vector<uint8_t> coloured = grey;
  // Byte 20 is the red of pixel 5, changed from 65 to 1. One such pixel is enough to rule out
  // luminance storage, so all pixels have to be looked at before choosing it.
  coloured[4 * 5] = 1;  // one pixel's red differs from its green
  Env.WriteFile("textures/grey.png", PictureFiles::PNG(4, 4, 4, grey));
  Env.WriteFile("textures/coloured.png", PictureFiles::PNG(4, 4, 4, coloured));
  struct Case {
    const char* Name;
    bool Shortcut;
    int32_t Compression;
    bool Luminance;
  };
  // Only an uncompressed picture: a compressed one is stored by the driver's rules.
  const Case cases[] = {
      {"grey", true, 0, true}, {"grey", false, 0, false}, {"coloured", true, 0, false}, {"grey", true, -1, false}};
  for (const Case& c : cases) {
    Device->Shortcuts.GreyPictures = c.Shortcut;
    auto* texture = new ZRTexture(nullptr);
    texture->SetCompression(c.Compression);
    texture->Load(std::string("textures\\") + c.Name);
    glBindTexture(GL_TEXTURE_2D, texture->GLId);
    GLint format = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    const std::string label = std::string(c.Name) + " " + std::to_string(c.Shortcut) + " " + std::to_string(c.Compression);
    EXPECT_EQ(format == GL_LUMINANCE8_ALPHA8, c.Luminance) << label;
    if (c.Compression == 0) {
      // The texels are the picture's (PNG rows top first, GL's bottom first);
      // read back as RGBA, luminance comes as red alone.
      std::vector<uint8_t> texels(grey.size());
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
      std::vector<uint8_t> expected(grey.size());
      const std::vector<uint8_t>& picture = std::string(c.Name) == "grey" ? grey : coloured;
      for (size_t i = 0; i < expected.size(); ++i) {
        // A row is 4 pixels of 4 bytes, so 16 bytes. The rows are swapped top to bottom: byte 0
        // read from GL is compared with byte 48, the start of the picture's last row.
        const size_t row = i / 16;
        const uint8_t value = picture[(3 - row) * 16 + i % 16];
        expected[i] = c.Luminance && (i % 4 == 1 || i % 4 == 2) ? 0 : value;
      }
      EXPECT_EQ(texels, expected) << label;
    }
    delete texture;
  }
  Device->Shortcuts.GreyPictures = true;
}

TEST_F(GLFixture, BindCacheAndAlphaTest) {
  GLTextureEngine* engine = Device->TextureEngine;
  auto* rgba = new ZRTexture(nullptr);
  rgba->CreateEmptyRGBA(4, 4, 255);
  auto* other = new ZRTexture(nullptr);
  other->CreateEmptyRGBA(4, 4, 0);
  GLint bound = 0;

  // Forgets earlier binds, so the first Bind below really reaches GL.
  engine->ResetBindCache();
  engine->Bind(rgba, 0);
  EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));  // opaque working material: alpha test on
  GLfloat reference = 0;
  glGetFloatv(GL_ALPHA_TEST_REF, &reference);
  EXPECT_FLOAT_EQ(reference, 0.5f);
  // Someone binds behind the engine's back: a cached bind does not repair it.
  glBindTexture(GL_TEXTURE_2D, other->GLId);
  engine->Bind(rgba, 0);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  // GL still has the other texture, which proves that the repeated Bind was skipped. After a
  // direct glBindTexture the cache must be reset before the engine binds again.
  EXPECT_EQ(static_cast<GLuint>(bound), other->GLId);
  engine->ResetBindCache();
  engine->Bind(rgba, 0);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), rgba->GLId);

  engine->DisableAll();
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
  delete rgba;
  delete other;
}

TEST_F(GLFixture, RenderTargetCopiesTheFrame) {
  auto* copier = new GLRenderToTexture(nullptr);
  ZRTexture* target = nullptr;
  copier->CreateTarget(target);
  copier->CreateTarget(target);  // frees the first one
  ASSERT_NE(target, nullptr);
  // After two calls there is one child, so the target variable has to hold either null or a live
  // target when it is passed in.
  ASSERT_EQ(copier->Children().size(), 1u);
  EXPECT_EQ(copier->Children()[0], target);
  // These stop the test on a mismatch, because the buffer below is sized for 1024 x 512 and
  // glGetTexImage would write past its end for a larger texture.
  ASSERT_EQ(target->Width, 1024);
  ASSERT_EQ(target->Height, 512);
  GLint param = 0;
  glBindTexture(GL_TEXTURE_2D, target->GLId);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &param);
  EXPECT_EQ(param, GL_CLAMP_TO_EDGE);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &param);
  EXPECT_EQ(param, GL_NEAREST);

  // Filled with 7 beforehand, so the zeros found afterwards must have come from the texture.
  std::vector<uint8_t> texels(1024 * 512 * 4, 7);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  EXPECT_TRUE(std::all_of(texels.begin(), texels.end(), [](uint8_t v) { return v == 0; }));

  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // Chooses the buffer the copy reads from, the one that has just been cleared to green.
  glReadBuffer(GL_BACK);
  copier->CopyToTexture(target);
  // A null target is accepted, and the copy made before it is still intact when read below.
  copier->CopyToTexture(nullptr);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  const size_t inside = (100 * 1024 + 100) * 4;
  EXPECT_EQ(texels[inside + 1], 255);
  EXPECT_EQ(texels[inside + 0], 0);
  // The target is a child of the copier and goes with it, so it is not deleted separately.
  delete copier;
}

TEST_F(GLFixture, StencilModesAndWrap) {
  auto* stencil = new GLStencilBuffer(nullptr);
  stencil->Init();
  // Init turns wrapping on exactly when the driver offers it.
  EXPECT_EQ(stencil->UseWrap, stencil->HasWrap);
  GLint value = 0;
  stencil->SetMode(1);
  glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &value);
  EXPECT_EQ(value, stencil->HasWrap ? GL_INCR_WRAP_EXT : GL_INCR);
  stencil->SetUseWrap(false);
  // The mode is set again because the stencil operation is chosen when SetMode runs.
  stencil->SetMode(1);
  glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &value);
  EXPECT_EQ(value, GL_INCR);
  stencil->SetMode(8);
  glGetIntegerv(GL_STENCIL_FUNC, &value);
  EXPECT_EQ(value, GL_EQUAL);
  glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &value);
  EXPECT_EQ(value, GL_INCR);

  // Mode 1 lets the first fragment at a pixel through and stops the second.
  stencil->Enable();
  stencil->Clear();
  glEnable(GL_BLEND);
  Device->SetBlendMode(1, {0.25f, 0, 0}, 1);
  DrawFullQuad();
  DrawFullQuad();
  stencil->Disable();
  // One layer of 0.25 red is about 64 of 255, so the second quad left no trace.
  EXPECT_NEAR(ReadPixel(3, 3)[0], 64, 2);
  delete stencil;
}

TEST_F(GLFixture, GammaRampFollowsThePowerCurveAndIsPutBack) {
  // The display may refuse ramps (Xvfb has no DirectColor visual); the
  // curve itself is checked either way.
  uint16_t found[3][256] = {};
  // Ramps count as usable only if reading and writing both succeed. Writing back what was just
  // read leaves the display as it was, and found is kept for the comparison at the end.
  const bool readable = SDL_GetWindowGammaRamp(Window, found[0], found[1], found[2]) == 0 &&
                        SDL_SetWindowGammaRamp(Window, found[0], found[1], found[2]) == 0;
  auto* gamma = new GLGammaCorrection(nullptr);
  gamma->Setup(2);
  // The curve is 255 * (i / 255) ^ (1 / gamma). For gamma 2 and entry 128 that is 255 * 0.7085,
  // about 180.7, rounded to 181. The ends 0 and 255 stay where they are.
  EXPECT_EQ(gamma->CurrentRamp[0][128], 181);
  EXPECT_EQ(gamma->CurrentRamp[2][255], 255);
  EXPECT_EQ(gamma->CurrentRamp[1][0], 0);
  gamma->SetGamma(0);  // no curve: unchanged
  EXPECT_EQ(gamma->CurrentRamp[0][128], 181);
  gamma->SetGamma(1);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(gamma->CurrentRamp[1][static_cast<size_t>(i)], i);
  gamma->SetGamma(2);
  uint16_t shown[3][256] = {};
  if (readable && SDL_GetWindowGammaRamp(Window, shown[0], shown[1], shown[2]) == 0) {
    // The window's ramp has 16 bit entries with the curve's value in the high byte: 181 * 256 =
    // 46336.
    EXPECT_EQ(shown[0][128], 46336);
  }
  delete gamma;
  if (readable) {
    SDL_GetWindowGammaRamp(Window, shown[0], shown[1], shown[2]);
    // Deleting the object puts the old ramp back with its low bytes cleared, so an entry of 0x8080
    // returns as 0x8000.
    for (int i = 0; i < 256; ++i) ASSERT_EQ(shown[0][i], found[0][i] & 0xFF00) << i;
  }
}

TEST_F(GLFixture, VSyncSwitchesTheSwapInterval) {
  auto* vsync = new GLVSync(nullptr);
  vsync->Setup(false);
  // Whether swap control exists depends on the display, so the interval is checked only where it
  // does. The test below covers the other outcomes with fixed answers.
  if (vsync->Supported) {
    EXPECT_FALSE(vsync->Enabled);
    EXPECT_EQ(SdlGLContext::GetSwapInterval(), 0);
  }
  delete vsync;
  // This display's own answer: Mesa lists a swap control at least for its
  // client library, so there is never an error here.
  EXPECT_TRUE(Env.ErrorLines().empty());
}

TEST_F(GLFixture, VSyncSupportFollowsWhatTheContextAccepts) {
  struct Case {
    SdlGLContext::TSwapControl Found;
    bool Works;
    bool Supported;
    const char* Line;  // the log line that tells what was found
  };
  // Whether the interval works decides support, not the extension's name: an empty name with a
  // working interval is supported, and a listed extension that does not work is an error. An
  // extension the display itself lacks gets a plain notice instead.
  const Case cases[] = {
      {{"GLX_MESA_swap_control", true}, true, true, "ZOK GL: Extension \"GLX_MESA_swap_control\" initialized!"},
      {{"", false}, true, true, "ZOK GL: Extension \"EGL swap interval\" initialized!"},
      {{"GLX_EXT_swap_control", false},
       false,
       false,
       "ZOK GL: Extension \"GLX_EXT_swap_control\" is offered by the GL library but not for this display; swaps "
       "follow the driver"},
      {{"GLX_SGI_swap_control", true}, false, false, "  ERROR: ZOK_GL: VSync not supported!"},
      {{"", false}, false, false, "  ERROR: ZOK_GL: VSync not supported!"},
  };
  // Replaces the two questions put to the context with answers from the table. Setup asks them
  // after construction, when the overrides are in effect. The case is held by reference, so the
  // table has to outlive the probe.
  struct Probe : GLVSync {
    Probe(const Case& c) : GLVSync(nullptr), FCase(c) {}
    SdlGLContext::TSwapControl FindSwapControl() override { return FCase.Found; }
    bool SwapIntervalWorks() override { return FCase.Works; }
    const Case& FCase;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    const size_t errorsBefore = Env.ErrorLines().size();
    auto* vsync = new Probe(c);
    vsync->Setup(true);
    EXPECT_EQ(vsync->Supported, c.Supported);
    EXPECT_EQ(vsync->Enabled, c.Supported);
    const auto lines = Env.LogLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.Line), lines.end());
    // True when the line starts with the error prefix. Such a case must add exactly one error, and
    // the others none, including the unsupported one that only logs a notice.
    const bool error = std::string(c.Line).rfind("  ERROR: ", 0) == 0;
    EXPECT_EQ(Env.ErrorLines().size(), errorsBefore + (error ? 1 : 0));
    delete vsync;
  }
}

TEST_F(GLFixture, DisplayListSlotsAndLights) {
  GLDisplayListEngine* lists = Device->DisplayListEngine;
  ZRDisplayList* made[3];
  for (auto*& list : made) {
    list = new ZRDisplayList(nullptr);
    list->ListId = glGenLists(1);
    glNewList(list->ListId, GL_COMPILE);
    glEndList();
    list->Loaded = true;
    lists->AddList(list);
  }
  auto* stranger = new ZRDisplayList(nullptr);
  // Removing a list that was never added must leave the slots alone.
  lists->RemoveList(stranger);
  EXPECT_EQ(lists->Lists.size(), 3u);
  const GLuint middleId = made[1]->ListId;
  delete made[1];
  EXPECT_FALSE(glIsList(middleId));
  ASSERT_EQ(lists->Lists.size(), 3u);
  // The slot is emptied but not closed up, so the lists after it keep their positions.
  EXPECT_EQ(lists->Lists[1], nullptr);
  delete made[2];
  // Removing the last list also trims the empty slot before it, taking the size from 3 to 1.
  // LastList is the index of the last slot in use, and -1 when there is none.
  EXPECT_EQ(lists->Lists.size(), 1u);
  EXPECT_EQ(lists->LastList, 0);
  delete made[0];
  delete stranger;
  EXPECT_EQ(lists->LastList, -1);

  GLLightingEngine* lights = Device->LightingEngine;
  lights->FrameLights.Items.emplace_back();
  // Last is the index of the final light and is set by hand here to match the single item.
  lights->FrameLights.Last = 0;
  // Rendering uses up the frame's lights, so a light has to be added again for each frame in which
  // it should shine.
  Device->Render();
  EXPECT_TRUE(lights->FrameLights.Items.empty());
  EXPECT_EQ(lights->FrameLights.Last, -1);
}
