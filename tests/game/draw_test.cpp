#include "app_entity_effects.h"
#include "app_game_links.h"
#include "app_particle_main.h"
#include "../gl/gl_fixture.h"
#include "game_fixture.h"
#include "gl_2D.h"
#include "gl_main.h"
#include "gl_stencilbuffer.h"
#include "picture_files.h"
#include "resource_shader.h"
#include "resource_texture.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <array>
#include <vector>

namespace {

// The game's own GL device on a hidden window, drawing the board as the board
// renderer does: in the 2D frame, translated to the board's centre (320, 260).
struct DrawTest : GameFixture {
  SDL_Window* window = nullptr;

  void SetUp() override {
    GameFixture::SetUp();
    window = GLFixture::OpenWindow(640, 480);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    app->GL->Initialize(window, "View", 0, 0, 640, 480, 32, 60, false);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  }
  void TearDown() override {
    ZAGLinks::Loans() = TASceneLoans{};
    GameFixture::TearDown();
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  template <typename F>
  void OnBoard(F draw) {
    GLMain->System2D->Begin2D();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(320, 260, 0);
    draw();
    glPopMatrix();
    GLMain->System2D->End2D();
  }
  // Colour at a board point; window rows count from the bottom.
  std::array<int, 4> At(float x, float y) {
    uint8_t p[4] = {};
    glReadBuffer(GL_BACK);
    glReadPixels(static_cast<int>(320 + x), static_cast<int>(480 - (260 + y)), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
  }
};

TEST_F(DrawTest, EntitiesAreSquaresTurnedAndMirroredAboutTheirCentre) {
  // Top rows red, bottom rows blue.
  std::vector<uint8_t> bgr;
  for (int i = 0; i < 16; ++i) bgr.insert(bgr.end(), {uint8_t(i < 8 ? 0 : 255), 0, uint8_t(i < 8 ? 255 : 0)});
  env.WriteFile("textures/halves.bmp", PictureFiles::BMP24(4, 4, bgr));
  auto* halves = new ZRTexture("textures\\halves", nullptr);

  ZAEntity* e = game->CreateEntity(99);
  e->SetTexture(halves, 20.0f);
  e->SetPosition({100.0f, 50.0f});
  OnBoard([&] { e->Render(); });
  // The quad's first texture row lies at its top on screen: the picture
  // stands on its head unless it is mirrored top to bottom.
  EXPECT_GT(At(100, 40)[2], 250);
  EXPECT_GT(At(100, 60)[0], 250);
  EXPECT_EQ(At(100, 72)[0] + At(100, 72)[2], 0);  // outside the half side of 20
  EXPECT_EQ(At(125, 50)[0] + At(125, 50)[2], 0);

  glClear(GL_COLOR_BUFFER_BIT);
  e->SetFlipY(true);
  OnBoard([&] { e->Render(); });
  EXPECT_GT(At(100, 40)[0], 250);
  EXPECT_GT(At(100, 60)[2], 250);

  glClear(GL_COLOR_BUFFER_BIT);
  e->SetFlipY(false);
  e->SetAngle(90.0f);  // a quarter turn: the halves lie side by side
  OnBoard([&] { e->Render(); });
  const auto left = At(90, 50), right = At(110, 50);
  EXPECT_NE(left[0] > 250, right[0] > 250);
  delete halves;
}

TEST_F(DrawTest, ATrailCrossingItselfIsLitOnce) {
  auto* stencil = new GLStencilBuffer(nullptr);
  stencil->Init();
  ZAGLinks::Loans().Stencil = stencil;
  auto* trail = static_cast<ZAETrail*>(game->CreateEntity(ZAEntity::KindTrail));
  // Along x, then back down across its own path.
  for (float x = -60; x <= 60; x += 20) trail->AddPoint({x, 0});
  for (float y = -60; y <= 60; y += 20) trail->AddPoint({0, y});
  // Drawn again and again, the stencil never cleared between: the marks of
  // the draws before, and the values coming round after 255 draws, still
  // let the trail light every pixel once.
  for (int draw = 0; draw < 300; ++draw) {
    glClear(GL_COLOR_BUFFER_BIT);
    OnBoard([&] { trail->Render(); });
    if (draw != 0 && draw != 254 && draw != 255 && draw != 299) continue;
    SCOPED_TRACE(draw);
    const int once = At(-40, 0)[0];
    EXPECT_NEAR(once, 77, 3);  // grey 0.3, added once
    EXPECT_NEAR(At(0, 0)[0], once, 2);
    EXPECT_NEAR(At(0, 40)[0], once, 2);
    EXPECT_EQ(At(0, 80)[0], 0);
  }
  delete stencil;
}

TEST_F(DrawTest, ParticlesAreSpreadByTheVertexProgram) {
  env.WriteFile("shaders/particle.txt", ReadWholeFile(std::string(TOLVO_PROGRAM_DIR) + "/shaders/particle.txt"));
  auto* shader = new ZRShader("shaders\\particle", nullptr);
  ZAGLinks::Loans().ParticleShader = shader;
  ZAParticle* system = game->CreateParticle(99);
  system->SetBlendMode(2);
  system->AddPart({-50, 0}, 10.0f, 0.0f);
  system->AddPart({50, 20}, 5.0f, 45.0f);
  OnBoard([&] { system->Render(); });
  EXPECT_GT(At(-50, 0)[0], 250);
  EXPECT_GT(At(-42, 8)[0], 250);  // inside the half side of 10
  EXPECT_EQ(At(-38, 0)[0], 0);
  EXPECT_GT(At(50, 20)[0], 250);
  EXPECT_GT(At(50, 26)[0], 250);  // turned by 45 degrees: a corner reaches 7.07 straight down
  EXPECT_EQ(At(55, 25)[0], 0);    // the square's edge is cut off there
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  delete shader;
}

}  // namespace
