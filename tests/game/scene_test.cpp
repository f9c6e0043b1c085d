// The game scene drawn on llvmpipe and read back: tint, score line, pause,
// board frame, the monkey field and the menu pages.

#include "scene_fixture.h"

#include "app_entity_main.h"
#include "app_game_highscore.h"
#include "app_game_links.h"
#include "app_game_player.h"
#include "app_glscene_board.h"
#include "app_glscene_flash.h"
#include "app_glscene_glow.h"
#include "app_glscene_helpscreen.h"
#include "app_glscene_monkeyboard.h"
#include "gl_2D.h"
#include "gl_2D_font.h"
#include "gl_main.h"
#include "resource_list.h"
#include "zok_main.h"
#include "zok_timer.h"

#include <epoxy/gl.h>

#include <functional>
#include <vector>

namespace {

struct TintCase {
  float r, g, b;
  std::array<int, 3> expected;
};

TEST_F(SceneFixture, TintMultipliesThePictureBySettingsColour) {
  // The default colour (1, 0, 1) takes the green out; white changes nothing.
  for (const TintCase& c : {TintCase{1, 0, 1, {102, 0, 204}}, TintCase{1, 1, 1, {102, 153, 204}},
                            TintCase{0.5f, 1, 0, {51, 153, 0}}}) {
    ini->ColorR = c.r;
    ini->ColorG = c.g;
    ini->ColorB = c.b;
    Clear(0.4f, 0.6f, 0.8f);
    Tick();
    Draw();
    const auto p = Pixel(320, 240);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], c.expected[k], 1) << c.r << " " << c.g << " " << c.b;
  }
}

TEST_F(SceneFixture, PausedMatchShowsBoardScoreLineAndPauseText) {
  game->NewMatch();
  for (const bool paused : {false, true}) {
    game->Paused = paused;
    Clear();
    Tick();
    Draw();
    // The board picture's top rail, the score "0:0" and the black right bar.
    EXPECT_GT(BrightPixels(40, 60, 600, 76), 500);
    EXPECT_GT(BrightPixels(300, 20, 340, 40), 20);
    EXPECT_EQ(Pixel(620, 240)[0], 0);
    const int pauseText = BrightPixels(170, 225, 470, 255);
    if (paused) {
      EXPECT_GT(pauseText, 300);
    } else {
      EXPECT_EQ(pauseText, 0);
    }
  }
}

struct BlinkCase {
  float gameTime;
  bool human;
  bool prompt;
};

TEST_F(SceneFixture, IdleSideAlternatesItsNameWithItsJoinPrompt) {
  ini->Player1 = {"Player 1", "CPU 1", "Press W or S to play", 17, 31, 0};
  ini->Player2 = {"Player 2", "CPU 2", "Press Up or Down to play", 200, 208, 0};
  game->NewMatch();
  // The prompts reach far out from the score; "CPU 1", "Player 2" and so on
  // stay close to it.
  for (const BlinkCase& c : {BlinkCase{10.2f, false, false}, BlinkCase{10.7f, false, true},
                             BlinkCase{10.5f, false, true}, BlinkCase{10.7f, true, false}}) {
    const int32_t mode = c.human ? ZAGPlayer::ModeHuman : ZAGPlayer::ModeComputer;
    if (game->PlayerOne->GetMode() != mode) game->PlayerOne->SetMode(mode);
    if (game->PlayerTwo->GetMode() != mode) game->PlayerTwo->SetMode(mode);
    Clear();
    Tick();
    Engine->Timer->GameTime = c.gameTime;
    Draw();
    const int left = BrightPixels(60, 20, 190, 40);
    const int right = BrightPixels(470, 20, 600, 40);
    if (c.prompt) {
      EXPECT_GT(left, 50) << c.gameTime;
      EXPECT_GT(right, 50) << c.gameTime;
    } else {
      EXPECT_EQ(left, 0) << c.gameTime << " human " << c.human;
      EXPECT_EQ(right, 0) << c.gameTime << " human " << c.human;
    }
  }
}

// A white square on the board, drawn in the board's frame of reference.
struct Marker : ZAEntity {
  explicit Marker(ZAGame* game) : ZAEntity(game) {}
  void Render() override {
    GLMain->System2D->DrawQuad(0, {1, 1, 1}, Position.x - 4, Position.y - 4, Position.x + 4, Position.y + 4, 1);
  }
};

TEST_F(SceneFixture, EntitiesAreDrawnAroundTheBoardCentreUnderTheFrame) {
  game->NewMatch();
  auto* marker = new Marker(game);
  game->Entities->Add(marker);
  // Board (100, 0) is screen (420, 260); board x = 300 is screen x = 620,
  // under the right bar.
  marker->SetPosition({100, 0});
  Tick();
  Draw();
  EXPECT_EQ(Pixel(420, 260)[0], 255);
  Clear();
  marker->SetPosition({300, 0});
  Draw();
  EXPECT_EQ(Pixel(620, 260)[0], 0);
}

TEST_F(SceneFixture, MonkeyFieldIsACheckerboardOfFortyMonkeysThenFortyBananas) {
  const ZAGLSBoard* board = scene->Board;
  ASSERT_EQ(board->MonkeyCount, 40);
  ASSERT_EQ(board->BananaCount, 40);
  ASSERT_EQ(board->Sprites.size(), 80u);
  EXPECT_EQ(board->MonkeyBuffer.Count, 160);
  EXPECT_EQ(board->BananaBuffer.Count, 160);
  for (size_t i = 0; i < board->Sprites.size(); ++i) {
    const ZAGLSBMonkey& sprite = board->Sprites[i];
    EXPECT_EQ(sprite.Texture, i < 40 ? board->MonkeyTexture : board->BananaTexture);
    EXPECT_GE(sprite.Position.x, -100.0f);
    EXPECT_LE(sprite.Position.x, 740.0f);
    EXPECT_GE(sprite.Position.y, -100.0f);
    EXPECT_LE(sprite.Position.y, 580.0f);
    EXPECT_GE(sprite.Size, 70.0f);
    EXPECT_LE(sprite.Size, 100.0f);
  }
  // The first monkey sits in cell (0, 0), the first banana in cell (0, 1).
  EXPECT_LT(board->Sprites[0].Position.y, -15.0f);
  EXPECT_GT(board->Sprites[40].Position.y, -15.0f);
}

struct WrapCase {
  TVector2 from, drift, to;
};

TEST_F(SceneFixture, MonkeysWrapAroundTheScreenEdges) {
  ZAGLSBoard* board = scene->Board;
  board->SpinTurn = 0;
  for (const WrapCase& c : {WrapCase{{-99.99f, 200}, {-1, 0}, {740, 200}}, WrapCase{{739.99f, 200}, {1, 0}, {-100, 200}},
                            WrapCase{{300, -99.99f}, {0, -1}, {300, 580}}, WrapCase{{300, 579.99f}, {0, 1}, {300, -100}},
                            WrapCase{{300, 200}, {3, 4}, {300.0384f, 200.0512f}}}) {
    ZAGLSBMonkey sprite(board, c.from, 1, 80, 10);
    sprite.Drift = c.drift;
    Tick(16);
    sprite.Move();
    EXPECT_NEAR(sprite.Position.x, c.to.x, 1e-3f);
    EXPECT_NEAR(sprite.Position.y, c.to.y, 1e-3f);
    EXPECT_EQ(sprite.Angle, 10.0f);
  }
}

TEST_F(SceneFixture, BackgroundTurnsWithTheBallsSpin) {
  ZAGLSBoard* board = scene->Board;
  ZAGLSBMonkey sprite(board, {300, 200}, 1, 80, 10);
  Tick(250);
  board->SetSpinTurn(0);
  sprite.Move();
  EXPECT_FLOAT_EQ(sprite.Angle, 10.0f);
  // 500 degrees per second of spin turn the sprites by 40 degrees per second.
  board->SetSpinTurn(500);
  sprite.Move();
  EXPECT_FLOAT_EQ(sprite.Angle, 20.0f);
  // With no ball left the last turn goes on.
  sprite.Move();
  EXPECT_FLOAT_EQ(sprite.Angle, 30.0f);
}

TEST_F(SceneFixture, MenuShowsQuitOnlyWhenQuittingIsAllowed) {
  for (const bool canQuit : {true, false}) {
    ini->CanQuit = canQuit;
    game->SetState(ZAGame::StateMenu);
    scene->Flash->FadeTime = 0;
    Clear();
    Tick();
    Draw();
    // "Start Game", "Network Game", "High Score", "Help!", "Replays", then "Quit".
    for (int entry = 0; entry < 5; ++entry) {
      EXPECT_GT(BrightPixels(240, 312 + 25 * entry, 300, 328 + 25 * entry), 50) << entry;
    }
    const int quit = BrightPixels(240, 437, 300, 453);
    if (canQuit) {
      EXPECT_GT(quit, 50);
    } else {
      EXPECT_EQ(quit, 0);
    }
  }
}

// The game draws its menu before the match's pictures are loaded; whatever
// needs them first (the first frame of another page, a match's entities)
// loads them then.
TEST_F(SceneFixture, MatchPicturesLoadWhenFirstNeededAfterTheMenu) {
  const std::function<void()> needs[] = {
      [this] {
        game->SetState(ZAGame::StateHelp);
        Draw();
      },
      [this] { game->NewMatch(); },
  };
  for (const auto& need : needs) {
    delete scene;
    scene = new ZAGLScene(app, "Scene");
    app->Scene = scene;
    scene->InitFirstScreen();
    game->SetState(ZAGame::StateMenu);
    scene->Flash->FadeTime = 0;
    Clear();
    Tick();
    Draw();
    EXPECT_GT(BrightPixels(240, 312, 300, 328), 50);  // "Start Game"
    EXPECT_EQ(scene->Flash->ScoreTexture, nullptr);
    need();
    EXPECT_NE(scene->Flash->ScoreTexture, nullptr);
    EXPECT_NE(ZAGLinks::Loans().Paddle, nullptr);
    EXPECT_NE(ZAGLinks::Loans().ParticleShader, nullptr);
  }
}

// The network page: a caption and three entries over the logo; the join
// page: the entry page's title, prompt and the address typed so far.
TEST_F(SceneFixture, TheNetworkPagesDrawTheirEntriesAndTheTypedAddress) {
  game->SetState(ZAGame::StateMenu);
  game->OpenMenuPage(ZAGame::PageNetwork, ZAGame::NetworkBack);
  scene->Flash->FadeTime = 0;
  Clear();
  Tick();
  Draw();
  EXPECT_GT(BrightPixels(260, 280, 380, 300), 50);  // "Network Game"
  for (int entry = 0; entry < 3; ++entry) {
    EXPECT_GT(BrightPixels(240, 312 + 25 * entry, 300, 328 + 25 * entry), 50) << entry;
  }
  EXPECT_GT(BrightPixels(218, 362, 232, 378), 5);  // the marker at "Back"
  EXPECT_EQ(BrightPixels(240, 387, 300, 403), 0);  // no fourth entry

  for (const char* typed : {"", "10.0.0.7:41790"}) {
    game->OpenMenuPage(ZAGame::PageAddress, ZAGame::NetworkJoin);
    game->EntryAddress = typed;
    scene->Flash->FadeTime = 0;
    Clear();
    Tick();
    Draw();
    EXPECT_GT(BrightPixels(200, 105, 440, 135), 300) << typed;  // the title
    EXPECT_GT(BrightPixels(160, 210, 480, 230), 100) << typed;  // the prompt
    const int address = BrightPixels(200, 258, 440, 282);
    if (typed[0] == '\0') {
      EXPECT_EQ(address, 0);
    } else {
      EXPECT_GT(address, 100);
    }
  }
}

TEST_F(SceneFixture, HelpScreenDrawsOnlyInTheHelpAndHintStates) {
  for (const int32_t state : {ZAGame::StateMenu, ZAGame::StateHelp, ZAGame::StateHint, ZAGame::StateHighScore}) {
    game->State = state;
    Clear();
    GLMain->System2D->Begin2D();
    scene->HelpScreen->Render();
    GLMain->System2D->End2D();
    const int drawn = BrightPixels(0, 0, 640, 480);
    if (state == ZAGame::StateHelp || state == ZAGame::StateHint) {
      EXPECT_GT(drawn, 1000) << state;
    } else {
      EXPECT_EQ(drawn, 0) << state;
    }
  }
  // The hints page shows its icons in the left column; the layout page has
  // nothing there.
  game->State = ZAGame::StateHint;
  Clear();
  GLMain->System2D->Begin2D();
  scene->HelpScreen->Render();
  GLMain->System2D->End2D();
  EXPECT_GT(BrightPixels(100, 145, 140, 435), 500);
}

TEST_F(SceneFixture, HighScoreTableDrawsAllTenRows) {
  game->SetState(ZAGame::StateHighScore);
  Tick();
  Draw();
  EXPECT_GT(BrightPixels(200, 40, 440, 80), 300);  // the title
  for (int i = 0; i < 10; ++i) {
    const int y = 150 + 30 * i;
    EXPECT_GT(BrightPixels(130, y - 8, 230, y + 8), 20) << "name of row " << i;
    EXPECT_GT(BrightPixels(440, y - 8, 500, y + 8), 10) << "score of row " << i;
  }
}

TEST_F(SceneFixture, MenuFadesInFromBlack) {
  game->SetState(ZAGame::StateMenu);
  Tick();
  Draw();
  EXPECT_EQ(BrightPixels(0, 0, 640, 480), 0);
  for (int frame = 0; frame < 16; ++frame) {
    Clear();
    Tick();
    Draw();
  }
  EXPECT_LE(scene->Flash->FadeTime, 0.0f);
  EXPECT_GT(BrightPixels(0, 0, 640, 480), 5000);
}

// The primitives GL feedback mode sees while draw() runs (a quad may come
// back as one polygon or as two triangles).
int PolygonsDrawn(const std::function<void()>& draw) {
  std::vector<GLfloat> buffer(1 << 14);
  glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_2D, buffer.data());
  glRenderMode(GL_FEEDBACK);
  draw();
  const GLint used = glRenderMode(GL_RENDER);
  int polygons = 0;
  for (GLint i = 0; i < used;) {
    const auto token = static_cast<GLint>(buffer[static_cast<size_t>(i++)]);
    if (token != GL_POLYGON_TOKEN) continue;
    const auto corners = static_cast<GLint>(buffer[static_cast<size_t>(i++)]);
    i += 2 * corners;
    ++polygons;
  }
  return polygons;
}

TEST_F(SceneFixture, GlowHalosOfBlankCellsAreLeftOutOnlyWhenSampledBilinear) {
  // At 640 x 480 a halo of size 1.5 is drawn larger than its cell (bilinear
  // sampling), one of size 1 smaller. The space's halo cell is blank.
  if (!GLMain->SoftwareRenderer) GTEST_SKIP() << "halos are sampled as loaded on this renderer";
  ZRFont* font = GLMain->System2D->Font->FindFont("Default");
  ASSERT_NE(font, nullptr);
  struct Case {
    const char* Text;
    float Size;
    bool LeftOut;
    int Halos;
  };
  for (const Case& c : {Case{"A A", 1.5f, true, 2}, Case{" ", 1.5f, true, 0}, Case{"A A", 1.5f, false, 3},
                        Case{"A A", 1.0f, true, 3}, Case{" ", 1.0f, true, 1}}) {
    GLMain->Shortcuts.BlankHalosLeftOut = c.LeftOut;
    GLMain->System2D->Begin2D();
    const int one = PolygonsDrawn([&] { scene->Glow->DrawHalo(font, 0, "A", 100, 100, c.Size, 1); });
    const int drawn = PolygonsDrawn([&] { scene->Glow->DrawHalo(font, 0, c.Text, 100, 100, c.Size, 1); });
    GLMain->System2D->End2D();
    ASSERT_GT(one, 0);
    EXPECT_EQ(drawn, c.Halos * one) << c.Text << " " << c.Size << " " << c.LeftOut;
  }
}

}  // namespace
