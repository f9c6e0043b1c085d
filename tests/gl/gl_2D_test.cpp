// The 2D frame and its primitives, the screen tint, faders, fonts and the
// on-screen console, checked on the pixels they light or on the vertices
// they send (GL feedback mode gives the window position and texture
// coordinate of every vertex drawn).

#include "gl_2D.h"
#include "gl_2D_console.h"
#include "gl_2D_font.h"
#include "gl_2D_screen.h"
#include "gl_fixture.h"
#include "gl_materialengine.h"
#include "picture_files.h"
#include "resource_font.h"
#include "resource_shader.h"
#include "resource_texture.h"
#include "zok_console.h"
#include "zok_file.h"
#include "zok_timer.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

namespace {

// Starts inside out (low sides at 1e9, high sides at -1e9), so the first vertex folded in with min
// and max sets all the sides. A box that received no vertex stays inside out, and its centre then
// means nothing.
struct TBox {
  float Left = 1e9f, Top = 1e9f, Right = -1e9f, Bottom = -1e9f;
  float S0 = 1e9f, T0 = 1e9f, S1 = -1e9f, T1 = -1e9f;
  float CentreX() const { return (Left + Right) / 2; }
  float CentreY() const { return (Top + Bottom) / 2; }
};

// The quads drawn by `draw`, as boxes in 2D frame units (a 640-wide frame in
// a 640 x 480 window: one unit per pixel, y downwards) with their texture
// coordinate ranges. A quad may come back as one polygon or two triangles.
std::vector<TBox> CaptureQuads(int windowHeight, const std::function<void()>& draw) {
  // Room for 65536 floats. If `draw` sends more than fits, glRenderMode returns a negative count,
  // the loop below does not run and the result is an empty list, so a test that expects no quads
  // cannot tell an overflow from nothing drawn.
  std::vector<GLfloat> buffer(1 << 16);
  glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
  // The feedback buffer has to be set before this switch. While feedback mode is on, primitives go
  // to the buffer and not to the frame, so a capture leaves the pixels as they were.
  glRenderMode(GL_FEEDBACK);
  draw();
  const GLint used = glRenderMode(GL_RENDER);
  std::vector<TBox> boxes;
  int pendingCorners = 0;
  for (GLint i = 0; i < used;) {
    const auto token = static_cast<GLint>(buffer[static_cast<size_t>(i++)]);
    // Other tokens are stepped over one float at a time without decoding their length, so `draw`
    // should send filled polygons and not points, lines or bitmaps.
    if (token != GL_POLYGON_TOKEN) continue;
    const auto count = static_cast<int>(buffer[static_cast<size_t>(i++)]);
    // A non-zero pendingCorners means the previous polygon was the first half of a quad, so this
    // triangle widens that box and opens no new one.
    if (pendingCorners == 0) boxes.emplace_back();
    TBox& box = boxes.back();
    // In GL_3D_COLOR_TEXTURE format a vertex takes 11 floats: x, y, z, then four of colour, then
    // s, t, r, q. That puts s at p[7] and t at p[8].
    for (int v = 0; v < count; ++v, i += 11) {
      const GLfloat* p = &buffer[static_cast<size_t>(i)];
      // Window y counts up from the bottom edge and is turned over here: in a 480-high window a
      // vertex at 230 is stored as 250.
      const float x = p[0], y = static_cast<float>(windowHeight) - p[1];
      box.Left = std::min(box.Left, x);
      box.Right = std::max(box.Right, x);
      box.Top = std::min(box.Top, y);
      box.Bottom = std::max(box.Bottom, y);
      box.S0 = std::min(box.S0, p[7]);
      box.S1 = std::max(box.S1, p[7]);
      box.T0 = std::min(box.T0, p[8]);
      box.T1 = std::max(box.T1, p[8]);
    }
    // Two triangles make one quad.
    pendingCorners = count == 3 ? (pendingCorners == 0 ? 1 : 0) : 0;
  }
  return boxes;
}

// A font description: style line, then the 16 width rows.
std::string Description(const std::string& style, const std::map<int, int>& widths) {
  // Widths are written as two digits, so they must lie between 0 and 99. Codes missing from
  // `widths` get 10, which lets a test name just the characters it cares about.
  std::string text = "[FONT_STYLE]\n" + style + "\n\n[FONT_CHARWIDTH]\n";
  for (int row = 0; row < 16; ++row) {
    for (int k = 0; k < 16; ++k) {
      // The code is row * 16 + column, the same layout as the glyph picture: 'A' is 65, so its
      // width stands in row 4, column 1.
      const auto found = widths.find(row * 16 + k);
      const int w = found == widths.end() ? 10 : found->second;
      if (k != 0) text += ' ';
      text += char('0' + w / 10);
      text += char('0' + w % 10);
    }
    text += "\n";
  }
  return text;
}

// Base for the drawing tests. System is borrowed from the fixture's device and is valid from SetUp
// on, so tests must not delete it. The glyph picture is written here once, while the descriptions
// are written anew for each font.
class Draw2D : public GLFixture {
protected:
  void SetUp() override {
    GLFixture::SetUp();
    System = Device->System2D;
    // A tiny glyph picture: 16 x 16 cells of one white pixel each.
    Env.WriteFile("fonts/tiny.png", PictureFiles::PNG(16, 16, 4, std::vector<uint8_t>(16 * 16 * 4, 255)));
  }
  // Overwrites tiny.txt before loading, so consecutive calls in one test can give different widths
  // and styles over the same picture. The name is the key that DrawText and FindFont look up, and
  // it is independent of the file name.
  ZRFont* TinyFont(const std::string& description, const std::string& name = "Tiny") {
    Env.WriteFile("fonts/tiny.txt", description);
    return System->Font->LoadFont("fonts\\tiny", name);
  }
  GL_2DSystem* System = nullptr;
};

}  // namespace

// Feeds the test parameter in as the window size, so the same body runs on a 4:3 and on a 16:9
// window.
class FrameSizes : public Draw2D, public ::testing::WithParamInterface<SDL_Point> {
protected:
  SDL_Point WindowSize() const override { return GetParam(); }
};

TEST_P(FrameSizes, QuadsLandWhereTheFramePredicts) {
  const int w = GetParam().x, h = GetParam().y;
  // The frame is 640 units wide whatever the window, and its height follows the aspect. At 1280 x
  // 720 the scale is 2 and the height 640 * 720 / 1280 = 360; at 640 x 480 the scale is 1 and the
  // height 480.
  const float scale = static_cast<float>(w) / 640;
  EXPECT_FLOAT_EQ(System->Width, 640);
  EXPECT_FLOAT_EQ(System->Height, 640.0f * h / w);

  // Top two rows red, bottom two blue.
  std::vector<uint8_t> bgr;
  for (int i = 0; i < 16; ++i) {
    const bool top = i < 8;
    // Bytes go in blue, green, red order, so {0, 0, 255} is a red pixel and {255, 0, 0} a blue
    // one.
    bgr.insert(bgr.end(), {uint8_t(top ? 0 : 255), 0, uint8_t(top ? 255 : 0)});
  }
  Env.WriteFile("textures/halves.bmp", PictureFiles::BMP24(4, 4, bgr));
  auto* halves = new ZRTexture("textures\\halves", nullptr);

  System->Begin2D();
  System->DrawQuad(2, {0, 1, 0}, 100, 50, 200, 150, 1);
  System->DrawTexturedQuad(halves, 2, 300, 100, 500, 300, {1, 1, 1}, 1);
  System->End2D();

  // Window pixel of a 2D point; rows count from the bottom.
  auto at = [&](float x, float y) { return ReadPixel(int(x * scale), int(h - y * scale)); };
  auto green = [](std::array<int, 4> p) { return p[1] > 250 && p[0] < 5; };
  // Sampling half a pixel to either side of an edge catches an error of a single pixel. At scale
  // 2, px is 0.5: x = 100.25 falls in window column 200, the first one covered, and x = 99.75 in
  // column 199, which must stay clear.
  const float px = 1 / scale;  // one window pixel in frame units
  EXPECT_TRUE(green(at(100 + px / 2, 50 + px / 2)));
  EXPECT_TRUE(green(at(200 - px / 2, 150 - px / 2)));
  EXPECT_FALSE(green(at(100 - px / 2, 100)));
  EXPECT_FALSE(green(at(200 + px / 2, 100)));
  EXPECT_FALSE(green(at(150, 50 - px / 2)));
  EXPECT_FALSE(green(at(150, 150 + px / 2)));
  // The picture's top rows at the rectangle's top.
  const auto top = at(400, 150);
  // The picture covers y from 100 to 300, so 150 and 250 are the middles of its two halves, well
  // away from the border at 200 where texture filtering may mix red and blue.
  const auto bottom = at(400, 250);
  EXPECT_GT(top[0], 250);
  EXPECT_LT(top[2], 5);
  EXPECT_GT(bottom[2], 250);
  EXPECT_LT(bottom[0], 5);
  delete halves;
}

// The generator gives readable suffixes such as 640x480. Test names may hold just letters, digits
// and underscores, hence the plain "x" between the numbers.
INSTANTIATE_TEST_SUITE_P(Windows, FrameSizes, ::testing::Values(SDL_Point{640, 480}, SDL_Point{1280, 720}),
                         [](const auto& info) { return std::to_string(info.param.x) + "x" + std::to_string(info.param.y); });

TEST_F(Draw2D, Begin2DDoesNotNestAndEnd2DBalances) {
  GLint projection = 0, modelview = 0;
  System->Begin2D();
  System->Begin2D();
  EXPECT_TRUE(System->Is2D());
  System->End2D();
  System->End2D();
  EXPECT_FALSE(System->Is2D());
  // Depth 1 means that just the base matrix is left. A second push by the nested Begin2D without
  // its pop would show here as 2, and a pop too many raises GL_STACK_UNDERFLOW, which the error
  // check at the end would find.
  glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projection);
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &modelview);
  EXPECT_EQ(projection, 1);
  EXPECT_EQ(modelview, 1);
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Draw2D, CellsAndSpritesCutTheirGridSquare) {
  // A cell draws with whatever material is applied.
  Device->MaterialEngine->Begin();
  Device->MaterialEngine->Use2D();
  Device->MaterialEngine->Apply();
  System->Begin2D();
  const auto boxes = CaptureQuads(Height, [&] { System->DrawCell(3, 2, 0.0625f, 0.0625f, 320, 240, 10); });
  System->End2D();
  ASSERT_EQ(boxes.size(), 1u);
  // The position is the cell's centre and the size is half its side: 320 - 10 = 310 and 240 + 10 =
  // 250. Column 3 starts at s = 3 * 0.0625 = 0.1875. Rows count from the top of the picture but t
  // from the bottom, so row 2 runs from 1 - 3 * 0.0625 = 0.8125 up to 0.875.
  EXPECT_FLOAT_EQ(boxes[0].Left, 310);
  EXPECT_FLOAT_EQ(boxes[0].Bottom, 250);
  EXPECT_FLOAT_EQ(boxes[0].S0, 0.1875f);
  EXPECT_FLOAT_EQ(boxes[0].S1, 0.25f);
  EXPECT_FLOAT_EQ(boxes[0].T0, 0.8125f);
  EXPECT_FLOAT_EQ(boxes[0].T1, 0.875f);

  // A 16 x 16 grid of 4-pixel cells, only column 3 of row 2 green.
  std::vector<uint8_t> rgb(64 * 64 * 3, 0);
  for (int y = 8; y < 12; ++y)
    for (int x = 12; x < 16; ++x) rgb[size_t(y * 64 + x) * 3 + 1] = 255;
  Env.WriteFile("textures/grid.png", PictureFiles::PNG(64, 64, 3, rgb));
  auto* grid = new ZRTexture("textures\\grid", nullptr);
  grid->SetFilter(0);
  System->Begin2D();
  System->DrawSprite(grid, 2, {1, 1, 1}, 1, 3, 2, 0.0625f, 0.0625f, 320, 240, 50);
  System->End2D();
  // With half size 50 the sprite spans 270 to 370 across and 190 to 290 down. The outer four
  // points lie 20 pixels inside its edges, so a wrong row or column, or a sprite drawn too small,
  // shows as black. The point at 260 below is 10 pixels outside.
  for (const auto& [x, y] : {std::pair{290, 210}, {350, 210}, {320, 240}, {290, 270}, {350, 270}}) {
    EXPECT_GT(ReadPixel(x, Height - y)[1], 250) << x << "," << y;
  }
  EXPECT_EQ(ReadPixel(260, Height - 240)[1], 0);
  delete grid;
}

TEST_F(Draw2D, ScreenMultiplyScalesTheFrame) {
  glClearColor(200 / 255.0f, 100 / 255.0f, 50 / 255.0f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // The clear colour is GL state that outlasts this clear, so it goes back to black for whatever
  // clears next.
  glClearColor(0, 0, 0, 1);
  // Multiplying by white must change nothing, which also rules out a stray blend or texture. The
  // half-grey pass after it should halve each channel: 200, 100, 50 become 100, 50, 25, give or
  // take one for rounding. Opposite corners are read to show that the whole window is covered.
  System->Screen->Multiply({1, 1, 1}, 1);
  EXPECT_EQ(ReadPixel(5, 5), (std::array<int, 4>{200, 100, 50, 255}));
  System->Screen->Multiply({0.5f, 0.5f, 0.5f}, 1);
  for (const auto& [x, y] : {std::pair{0, 0}, {639, 479}, {320, 240}}) {
    const auto p = ReadPixel(x, y);
    EXPECT_NEAR(p[0], 100, 1);
    EXPECT_NEAR(p[1], 50, 1);
    EXPECT_NEAR(p[2], 25, 1);
  }
  // Multiply was called outside a 2D block, so it has to leave 2D mode as it found it.
  EXPECT_FALSE(System->Is2D());
  // White screen colours draw nothing in the overlay.
  System->Screen->Render();
  EXPECT_NEAR(ReadPixel(5, 5)[0], 100, 1);
}

TEST_F(Draw2D, ScreenTintWhileDrawingGivesTheTintedFrame) {
  // A frame cleared to a colour, a light added over its left half, then
  // tinted: with the tint's empty channels held back while drawing, the
  // same pixels as the tint drawn at the end; a frame not cleared to black
  // in those channels is tinted at the end.
  struct Case {
    TColor3 Tint;
    std::array<float, 3> Cleared;
  };
  // In order: an empty green channel over black; empty red and blue over a green frame; white,
  // which has no empty channel; an empty green over a frame that has green in it, where holding
  // back would leave the old green standing; and a tint that mixes an empty channel with a half
  // one, which still needs a multiply for red.
  for (const Case& c : {Case{{1, 0, 1}, {0, 0, 0}}, Case{{0, 1, 0}, {0, 0.4f, 0}}, Case{{1, 1, 1}, {0.2f, 0.4f, 0.6f}},
                        Case{{1, 0, 1}, {0.2f, 0.4f, 0.6f}}, Case{{0.5f, 0, 1}, {0, 0, 0}}}) {
    std::array<std::array<int, 4>, 2> lit{};
    std::array<std::array<int, 4>, 2> dark{};
    for (const bool whileDrawing : {false, true}) {
      // The flag also serves as the index below: false fills slot 0 with the reference frame and
      // true fills slot 1, which must match it exactly.
      Device->Shortcuts.TintWhileDrawing = whileDrawing;
      glClearColor(c.Cleared[0], c.Cleared[1], c.Cleared[2], 1);
      Device->Clear();
      glClearColor(0, 0, 0, 1);
      System->Begin2D();
      System->Screen->BeginTint(c.Tint, 1);
      // Added to the cleared colour, not painted over it: on {0.2, 0.4, 0.6} the left half becomes
      // {0.7, 0.65, 1}, with blue clamped. The right half keeps the clear colour, so the later
      // reads at x = 100 and x = 500 cover drawn and undrawn pixels.
      System->DrawQuad(1, {0.5f, 0.25f, 0.75f}, 0, 0, 320, 480, 1);
      System->Screen->EndTint(c.Tint, 1);
      System->End2D();
      lit[whileDrawing] = ReadPixel(100, 240);
      dark[whileDrawing] = ReadPixel(500, 240);
    }
    const std::string name = std::to_string(c.Tint.r) + " " + std::to_string(c.Tint.g) + " " +
                             std::to_string(c.Tint.b) + " on " + std::to_string(c.Cleared[1]);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(lit[1][k], lit[0][k]) << name;
      EXPECT_EQ(dark[1][k], dark[0][k]) << name;
    }
    // The tint held: an empty channel shows nothing.
    if (c.Tint.g == 0) {
      EXPECT_EQ(lit[1][1] + dark[1][1], 0) << name;
    }
  }
  Device->Shortcuts.TintWhileDrawing = true;
  // Drawing after the tint writes every channel again.
  System->Begin2D();
  // The last case above had an empty green channel, so a pure green quad would stay dark here if
  // EndTint had left green writes switched off.
  System->DrawQuad(1, {0, 1, 0}, 0, 0, 640, 480, 1);
  System->End2D();
  EXPECT_EQ(ReadPixel(500, 240)[1], 255);
}

TEST(Faders, MoveAtTheirRateInGameTime) {
  TestEngine env;
  ZOKTimer* timer = Engine->Timer;
  // An eighth of a second is exact in binary, so the steps add up without rounding and the number
  // of updates to reach 0 is exact as well.
  timer->Delta = 0.125f;
  struct Case {
    float Speed;
    int StepsToHide;
  };
  // The expected counts give a rate of 2 per second of game time. At speed 1 a step is 2 * 0.125 =
  // 0.25, so four updates go from 1 to 0; at speed 2 a step is 0.5 and two are enough.
  for (const Case& c : {Case{1, 4}, Case{2, 2}}) {
    timer->Speed = c.Speed;
    Fader fader;
    GL_2DSystem::InitFader(fader, 1);
    EXPECT_FLOAT_EQ(fader.Value, 1);
    GL_2DSystem::FadeOut(fader);
    for (int i = 1; i < c.StepsToHide; ++i) {
      GL_2DSystem::UpdateFader(fader);
      EXPECT_FALSE(GL_2DSystem::FaderHidden(fader)) << c.Speed << " " << i;
    }
    EXPECT_FLOAT_EQ(GL_2DSystem::UpdateFader(fader), 0);
    EXPECT_EQ(fader.State, 0);
    EXPECT_TRUE(GL_2DSystem::FaderHidden(fader));
    GL_2DSystem::FadeIn(fader);
    // Still at value 0, but already fading in, so it no longer counts as hidden: code that skips
    // hidden items would otherwise never update this one.
    EXPECT_FALSE(GL_2DSystem::FaderHidden(fader));
    // Ten updates are more than either speed needs, so the value has to stop at 1 and the state
    // return to 0 without overshooting.
    for (int i = 0; i < 10; ++i) GL_2DSystem::UpdateFader(fader);
    EXPECT_FLOAT_EQ(fader.Value, 1);
    EXPECT_EQ(fader.State, 0);
  }
  timer->Speed = 1;
}

// ---- Fonts ----

TEST_F(Draw2D, FontDescriptionsFillTheWidthTable) {
  const std::string header = "[FONT_STYLE]\nAVERAGE\n[FONT_CHARWIDTH]\n";
  struct Case {
    const char* Name;
    std::string Text;
    int32_t Style;
    std::map<int, int> Widths;  // code -> expected width
    bool NoWidths = false;      // reported: the description holds no width table
  };
  // The expected tables tell two kinds of gap apart. In a row that is present, an entry that is
  // missing, negative or not a number reads 255; a row that is absent leaves its codes at 0. In
  // "short line", codes 2 to 15 are therefore 255, while 16, the first of the next row, is 0.
  // Entries past the sixteenth are dropped and do not spill into the next row.
  const Case cases[] = {
      {"full table", Description("NEGATIVE", {{65, 20}, {255, 26}}), 1, {{0, 10}, {65, 20}, {255, 26}}},
      {"short line", header + "01 02\n", 2, {{0, 1}, {1, 2}, {2, 255}, {15, 255}, {16, 0}}},
      {"overlong line", header + "01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18\n03\n", 2,
       {{15, 16}, {16, 3}, {17, 255}}},
      {"not numbers", header + "ab 05 -1 7\n", 2, {{0, 255}, {1, 5}, {2, 255}, {3, 7}}},
      {"only a style section", "[FONT_STYLE]\nNEGATIVE\n", 1, {{0, 0}, {65, 0}}, true},
      {"keywords are case-sensitive", "[FONT_STYLE]\nnegative\n[font_charwidth]\n01\n", 0, {{0, 0}}, true},
      {"empty description", "", 0, {{0, 0}}, true},
      {"table straight after the style header", "[FONT_STYLE]\n[FONT_CHARWIDTH]\n04\n", 0, {{0, 4}, {1, 255}}},
      {"table ends at an empty line", header + "01\n\n02\n", 2, {{0, 1}, {16, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The error log keeps growing through the cases, so each one is judged by how many lines it
    // adds.
    const size_t errorsBefore = Env.ErrorLines().size();
    ZRFont* font = TinyFont(c.Text);
    EXPECT_TRUE(font->Loaded);
    EXPECT_EQ(font->Style, c.Style);
    for (const auto& [code, width] : c.Widths) EXPECT_EQ(font->CharWidths[size_t(code)], width) << code;
    const auto errors = Env.ErrorLines();
    ASSERT_EQ(errors.size(), errorsBefore + (c.NoWidths ? 1 : 0));
    if (c.NoWidths) {
      EXPECT_EQ(errors.back(), "  ERROR: ZK_FILE: The font description \"" + Env.Folder() +
                                   "fonts\\tiny.txt\" holds no character widths");
    }
    // Drops this case's font, since the next case loads another one under the same name.
    System->Font->DeleteFonts(System->Font);
  }
  const size_t errorsAfterCases = Env.ErrorLines().size();

  // Twenty rows: the first sixteen fill the table, the rest are passed over.
  std::string rows;
  // Row r holds the single width r in two digits, "00" to "19". The first code of row 15 must then
  // be 15, and its neighbour 255 because the row has one entry. Rows 16 to 19 would fall beyond
  // the 256 codes.
  for (int r = 0; r < 20; ++r) rows += std::string(1, char('0' + r / 10)) + char('0' + r % 10) + "\n";
  ZRFont* font = TinyFont(header + rows);
  EXPECT_EQ(font->CharWidths[15 * 16], 15);
  EXPECT_EQ(font->CharWidths[15 * 16 + 1], 255);
  EXPECT_EQ(Env.ErrorLines().size(), errorsAfterCases);

  // No description: the picture stays, the widths are zero, not loaded.
  Env.WriteFile("fonts/bare.png", PictureFiles::PNG(16, 16, 4, std::vector<uint8_t>(16 * 16 * 4, 255)));
  ZRFont* bare = System->Font->LoadFont("fonts\\bare", "Bare");
  EXPECT_FALSE(bare->Loaded);
  EXPECT_NE(bare->Texture->GLId, 0u);
  EXPECT_EQ(bare->CharWidths[65], 0);
  ASSERT_EQ(Env.ErrorLines().size(), errorsAfterCases + 1);
  EXPECT_EQ(Env.ErrorLines().back(), "  ERROR: ZK_FILE: File \"" + Env.Folder() + "fonts\\bare.txt\" not found!");
}

TEST_F(Draw2D, TextIsMeasuredAndPlacedByItsWidths) {
  ZRFont* font = TinyFont(Description("ADDITIVE", {{'A', 20}, {'B', 30}}));
  EXPECT_FLOAT_EQ(GLFont::TextWidth(font, "", 2), 0);
  // A character advances by half its width times the size: (20 + 30) * 2 / 2 = 50.
  EXPECT_FLOAT_EQ(GLFont::TextWidth(font, "AB", 2), 50);

  struct Case {
    int32_t Align;
    float X;
    float CentreA, CentreB;
  };
  // Align 1 ends the text at X, 0 starts it there and 2 centres it. At size 2, A advances 20 and B
  // 30. Ending at 270, the text starts at 220, so A is centred at 230 and B, from 240 to 270, at
  // 255. Centred on 320, it starts at 295 and gives 305 and 330.
  for (const Case& c : {Case{1, 270, 230, 255}, Case{0, 270, 280, 305}, Case{2, 320, 305, 330}}) {
    System->Begin2D();
    const auto boxes = CaptureQuads(Height, [&] { System->DrawText("Tiny", c.Align, c.X, 100, {1, 1, 1}, 1, 2, "AB"); });
    System->End2D();
    ASSERT_EQ(boxes.size(), 2u) << c.Align;
    EXPECT_FLOAT_EQ(boxes[0].CentreX(), c.CentreA) << c.Align;
    EXPECT_FLOAT_EQ(boxes[1].CentreX(), c.CentreB) << c.Align;
    EXPECT_FLOAT_EQ(boxes[0].CentreY(), 100);
    EXPECT_NEAR(boxes[0].Right - boxes[0].Left, 26, 1e-4);  // 13 x size
    // Glyph A: column 1, row 4 of the grid.
    EXPECT_FLOAT_EQ(boxes[0].S0, 1 * 0.0625f);
    // Code 65 is 4 * 16 + 1. With t counted from the bottom of the picture, the top of row 4 is 1
    // - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(boxes[0].T1, 1 - 4 * 0.0625f);
  }

  // Names are exact and cut to 32 characters; an unknown one draws nothing.
  System->Font->LoadFont("fonts\\tiny", "A font name longer than thirty-two characters");
  // The loaded name and the one looked up differ after the 32nd character, so finding the font
  // shows that the lookup cuts its argument too.
  EXPECT_NE(System->Font->FindFont("A font name longer than thirty-two characters and more"), nullptr);
  EXPECT_EQ(System->Font->FindFont("tiny"), nullptr);
  System->Begin2D();
  EXPECT_TRUE(CaptureQuads(Height, [&] { System->DrawText("Nobody", 0, 0, 0, {1, 1, 1}, 1, 1, "AB"); }).empty());
  System->End2D();

  // The style picks the blend mode.
  const std::pair<int32_t, std::pair<GLint, GLint>> styles[] = {{0, {GL_SRC_ALPHA, GL_ONE}},
                                                                {1, {GL_ZERO, GL_ONE_MINUS_SRC_COLOR}},
                                                                {2, {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}},
                                                                {7, {GL_SRC_ALPHA, GL_ONE}}};
  // Style 7 has no meaning of its own and must fall back to the additive factors of style 0. The
  // factors are read after the draw, so this relies on DrawText leaving its blend function set.
  for (const auto& [style, factors] : styles) {
    font->SetStyle(style);
    System->DrawText("Tiny", 0, 0, 0, {1, 1, 1}, 1, 1, "A");
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(src, factors.first) << style;
    EXPECT_EQ(dst, factors.second) << style;
  }
}

// ---- On-screen console ----

TEST_F(Draw2D, ConsoleKeepsTheLastLogLines) {
  GLConsole* console = System->Console;
  ASSERT_EQ(console->LineCount, 15);
  for (int i = 0; i < 16; ++i) Engine->Console->Log("line " + std::to_string(i));
  ASSERT_EQ(console->Lines.size(), 15u);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(console->Lines[size_t(i)].Text, "line " + std::to_string(i + 1));

  console->Enabled = false;
  Engine->Console->Log("ignored");
  EXPECT_EQ(console->Lines.back().Text, "line 15");
  // The same look and fader settings draw text in the next test, so the empty capture here comes
  // from Enabled being false.
  console->SetLook(TinyFont(Description("ADDITIVE", {})), {1, 1, 1}, 1, 1, 11, 10, 10, false);
  GL_2DSystem::SetupFader(console->Visibility, 1, 1, 0, 2);
  System->Begin2D();
  EXPECT_TRUE(CaptureQuads(Height, [&] { console->Render(); }).empty());
  System->End2D();
}

TEST_F(Draw2D, ConsoleDrawsItsLinesOverABand) {
  GLConsole* console = System->Console;
  ZRFont* font = TinyFont(Description("ADDITIVE", {}));
  Engine->Timer->Delta = 0.1f;
  // From here on nothing logs: the console holds exactly these lines.
  console->SetLineCount(15);
  console->AddLine("one");
  // Shown without a font: nothing drawn, but the fade goes on.
  console->Show(true);
  System->Begin2D();
  EXPECT_TRUE(CaptureQuads(Height, [&] { console->Render(); }).empty());
  System->End2D();
  // One Render of 0.1 seconds moves the fader by 0.2. The fade must advance before the missing
  // font ends the drawing, or the console would still be at 0 when a font arrives.
  EXPECT_NEAR(console->Visibility.Value, 0.2f, 1e-6f);

  // An empty line takes up no row: the three lines with text land on 10, 21 and 32, eleven units
  // apart, with no gap after "one".
  console->AddLine("");
  console->AddColoredLine("two", {1, 0, 0});
  console->AddLine("3");
  console->SetLook(font, {1, 1, 1}, 1, 1, 11, 10, 10, false);
  GL_2DSystem::SetupFader(console->Visibility, 1, 1, 0, 2);
  System->Begin2D();
  const auto boxes = CaptureQuads(Height, [&] { console->Render(); });
  System->End2D();
  // The band, then 3 + 3 + 1 glyphs on lines at 10, 21 and 32.
  ASSERT_EQ(boxes.size(), 8u);
  EXPECT_FLOAT_EQ(boxes[0].Left, 0);
  EXPECT_FLOAT_EQ(boxes[0].Right, 640);
  EXPECT_FLOAT_EQ(boxes[0].Top, 0);
  EXPECT_FLOAT_EQ(boxes[0].Bottom, 45);
  // Box 0 is the band, 1 to 3 are "one", 4 to 6 are "two" and 7 is "3", so these indices pick the
  // first glyph of each line.
  EXPECT_FLOAT_EQ(boxes[1].CentreY(), 10);
  EXPECT_FLOAT_EQ(boxes[4].CentreY(), 21);
  EXPECT_FLOAT_EQ(boxes[7].CentreY(), 32);
  EXPECT_FLOAT_EQ(boxes[1].CentreX(), 10 + 2.5f);  // width 10 at size 1 advances 5
}

// ---- The game's own font and shader programs ----

namespace {

// The game's data folders, linked into the test's program folder.
void LinkGameData(const TestEngine& env) {
  namespace fs = std::filesystem;
  const fs::path game = TOLVO_PROGRAM_DIR;
  fs::create_directories(env.Folder() + "textures");
  // These are links and not copies, so anything written below them would change the game's own
  // files. Creating a link throws if the path is already taken, so this can run once per test
  // folder, and the textures folder has to exist first.
  fs::create_directory_symlink(game / "textures" / "fonts", env.Folder() + "textures/fonts");
  fs::create_directory_symlink(game / "shaders", env.Folder() + "shaders");
}

// Writes the back buffer as a PNG when TOLVO_SNAPSHOT names a file.
void Snapshot(int width, int height) {
  const char* path = std::getenv("TOLVO_SNAPSHOT");
  if (path == nullptr) return;
  std::vector<uint8_t> rows(size_t(width) * height * 3);
  // By default GL pads rows to a multiple of 4 bytes. A window 639 pixels wide has rows of 1917
  // bytes that would be written as 1920, skewing the picture and running past the end of the
  // vector.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
  std::vector<uint8_t> topDown(rows.size());
  // glReadPixels returns the bottom row first and PNG stores the top row first, so row 0 of the
  // output comes from row height - 1.
  for (int y = 0; y < height; ++y)
    std::copy_n(&rows[size_t(height - 1 - y) * width * 3], width * 3, &topDown[size_t(y) * width * 3]);
  std::ofstream(path, std::ios::binary) << PictureFiles::PNG(width, height, 3, topDown);
}

}  // namespace

TEST_F(Draw2D, GameFontAndProgramsLoadAndDraw) {
  LinkGameData(Env);
  ZRFont* font = System->Font->LoadFont("textures\\fonts\\emulator", "Default");
  EXPECT_TRUE(font->Loaded);
  EXPECT_GT(font->CharWidths['A'], 0);
  EXPECT_GT(font->Texture->GLId, 0u);
  for (const char* name : {"shaders\\particle", "shaders\\pixel", "shaders\\slowmotion", "shaders\\flowers"}) {
    auto* shader = new ZRShader(name, nullptr);
    EXPECT_TRUE(shader->Loaded) << name;
    delete shader;
  }
  EXPECT_TRUE(Env.ErrorLines().empty());

  System->Begin2D();
  System->DrawRect({0.1f, 0.2f, 0.5f}, 20, 20, 620, 120, 1);
  System->DrawQuad(1, {1, 0.2f, 0.2f}, 40, 300, 200, 440, 0.8f);
  System->DrawQuad(1, {0.2f, 1, 0.2f}, 120, 340, 280, 460, 0.8f);
  System->DrawQuad(3, {1, 1, 0}, 420, 300, 600, 380, 1);
  System->DrawText("Default", 2, 320, 70, {1, 1, 1}, 1, 3, "TOLVO");
  System->DrawText("Default", 0, 20, 180, {0.3f, 1, 1}, 1, 1, "Left: The quick brown fox jumps over the lazy dog");
  System->DrawText("Default", 1, 620, 220, {1, 0.8f, 0.2f}, 1, 2, "Right 0123456789");
  System->DrawText("Default", 2, 320, 260, {1, 0.4f, 1}, 0.6f, 1.5f, "centred, faded");
  System->End2D();
  Snapshot(Width, Height);

  // The title is lit inside the band and only there.
  const float half = GLFont::TextWidth(font, "TOLVO", 3) / 2;
  int lit = 0;
  // Red tells the white title from the band, whose red is 0.1 * 255, about 26: above 200 can just
  // be a glyph pixel. The check to the left of the title expects that band colour, hence below 60.
  for (int x = int(320 - half); x < int(320 + half); ++x)
    for (int y = 50; y < 90; ++y) lit += ReadPixel(x, Height - y)[0] > 200 ? 1 : 0;
  EXPECT_GT(lit, 100);
  EXPECT_LT(ReadPixel(int(320 - half) - 8, Height - 70)[0], 60);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
