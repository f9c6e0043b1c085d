// The drawing shortcuts against the long way: every state of the game drawn
// twice on llvmpipe, once with every shortcut off (the reference) and once
// with all of them on, from the same seed and frame clock, and the read-back
// frames compared. Set TOLVO_PICTURE_DUMP to a folder to keep both frames of
// each state as PPM files.

#include "picture_compare.h"
#include "scene_fixture.h"

#include "app_entity_effects.h"
#include "app_glscene_blur.h"
#include "app_glscene_flash.h"
#include "app_game_links.h"
#include "app_game_player.h"
#include "app_particle_effects.h"
#include "gl_main.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Changed sampling moves a pixel's channels by a few levels. Where the
// flowers' ripple shifts the board's copy, a pattern value a hair apart can
// pick the neighbouring texel across a sharp edge (a mosaic block's), so a
// few single pixels may be far off; a stale or missing part makes dozens.
constexpr int MaxFarPixels = 4;
// Under the flowers, whose pattern is sampled another way, the ripple moves
// a pixel on a sprite's edge to its neighbour's texel in about one pixel in
// 2000 (a tenth of a percent at most). A stale part shows in the other states.
constexpr int RippledFarPixels = 320;

struct PictureCase {
  const char* Name;
  // Puts the game into the state; run before every frame drawn.
  std::function<void(ZAGame*, ZAGLScene*)> Hold;
  // Shortcuts on must give the very same pixels. Where the background's
  // sampling shows, or a cached layer's parts are rasterised a hair apart
  // (1 level in a few pixels), the picture must stay alike instead.
  bool Exact;
  int MaxFar = MaxFarPixels;
};

void NoEffects(ZAGame* game, ZAGLScene* scene) {
  game->MosaicTime = game->FlowersTime = game->SlowMotionTime = 0;
  game->Paused = false;
  scene->Blur->Strength = 0;
  scene->Flash->ScoreTime = scene->Flash->NewBallTime = scene->Flash->FadeTime = 0;
}

void Match(ZAGame* game, ZAGLScene* scene) {
  if (game->State != ZAGame::StatePlay && game->State != ZAGame::StateServe) game->NewMatch();
  NoEffects(game, scene);
}

void Screen(ZAGame* game, ZAGLScene* scene, int32_t state) {
  if (game->State != state) game->SetState(state);
  NoEffects(game, scene);
}

const PictureCase Cases[] = {
    {"menu", [](ZAGame* g, ZAGLScene* s) { Screen(g, s, ZAGame::StateMenu); }, false},
    // The menu's marker moves: cached texts must follow.
    {"menu, next entry", [](ZAGame* g, ZAGLScene* s) { Screen(g, s, ZAGame::StateMenu); g->MenuSelection = 1; }, false},
    // The glow halos are sampled without anisotropic filtering.
    {"help", [](ZAGame* g, ZAGLScene* s) { Screen(g, s, ZAGame::StateHelp); }, false},
    {"table", [](ZAGame* g, ZAGLScene* s) { Screen(g, s, ZAGame::StateHighScore); }, false},
    {"match", Match, false},
    // A goal later: the score line shows the new score.
    {"match, scores changed", [](ZAGame* g, ZAGLScene* s) {
       Match(g, s);
       g->PlayerOne->Score = 7;
       g->PlayerTwo->Score = 12;
     }, false},
    {"paused", [](ZAGame* g, ZAGLScene* s) { Match(g, s); g->Paused = true; }, false},
    {"mosaic", [](ZAGame* g, ZAGLScene* s) { Match(g, s); g->MosaicTime = 2; }, false},
    // Slow motion also draws the motion blur, whose layers summed in one pass
    // now and then read the neighbouring texel of a layer.
    {"slow motion", [](ZAGame* g, ZAGLScene* s) { Match(g, s); g->SlowMotionTime = 2; }, false},
    {"flowers", [](ZAGame* g, ZAGLScene* s) { Match(g, s); g->FlowersTime = 2; }, false, RippledFarPixels},
    {"motion blur", [](ZAGame* g, ZAGLScene* s) { Match(g, s); s->Blur->Strength = 1; }, false},
    // Effects at once run as one program over one copy.
    {"mosaic and flowers", [](ZAGame* g, ZAGLScene* s) { Match(g, s); g->MosaicTime = g->FlowersTime = 2; }, false,
     RippledFarPixels},
    {"mosaic and slow motion", [](ZAGame* g, ZAGLScene* s) { Match(g, s); g->MosaicTime = g->SlowMotionTime = 2; },
     false},
    {"slow motion and flowers", [](ZAGame* g, ZAGLScene* s) { Match(g, s); g->SlowMotionTime = g->FlowersTime = 2; },
     false, RippledFarPixels},
    {"mosaic, slow motion and flowers", [](ZAGame* g, ZAGLScene* s) {
       Match(g, s);
       g->MosaicTime = g->SlowMotionTime = g->FlowersTime = 1.5f;
     }, false, RippledFarPixels},
    {"score flash", [](ZAGame* g, ZAGLScene* s) { Match(g, s); s->Flash->ScoreTime = 1.25f; }, false},
    {"own goal flash", [](ZAGame* g, ZAGLScene* s) {
       Match(g, s);
       s->Flash->ScoreKind = ZAGLSFlash::KindOwnGoal;
       s->Flash->ScoreTime = 1.4f;
     }, false},
    // The score pictures once grown, fading: first one, then the other.
    {"score picture fading", [](ZAGame* g, ZAGLScene* s) {
       Match(g, s);
       s->Flash->ScoreKind = ZAGLSFlash::KindGoal;
       s->Flash->ScoreTime = 0.8f;
     }, false},
    {"own goal picture fading", [](ZAGame* g, ZAGLScene* s) {
       Match(g, s);
       s->Flash->ScoreKind = ZAGLSFlash::KindOwnGoal;
       s->Flash->ScoreTime = 0.7f;
     }, false},
    {"new ball flash", [](ZAGame* g, ZAGLScene* s) { Match(g, s); s->Flash->NewBallTime = 0.6f; }, false},
    {"fade", [](ZAGame* g, ZAGLScene* s) { Screen(g, s, ZAGame::StateMenu); s->Flash->FadeTime = 0.5f; }, false},
    {"every effect", [](ZAGame* g, ZAGLScene* s) {
       Match(g, s);
       g->MosaicTime = g->FlowersTime = g->SlowMotionTime = 2;
       s->Blur->Strength = 1;
       s->Flash->ScoreTime = 1.4f;
       s->Flash->NewBallTime = 0.6f;
     }, false},
    // A trail of sparks behind the ball and a crystal's shards.
    {"sparks and shards", [](ZAGame* g, ZAGLScene* s) {
       Match(g, s);
       auto* sparks = static_cast<ZAPBallSparks*>(g->CreateParticle(ZAParticle::KindBallSparks));
       for (int i = 0; i < 40; ++i) sparks->Burst({-200.0f + 10.0f * static_cast<float>(i), 8.0f * (i % 5)}, 90);
       auto* shards = static_cast<ZAPCrystalShards*>(g->CreateParticle(ZAParticle::KindCrystalShards));
       shards->Burst({100, -60}, ZAGLinks::Loans().ParticleTextures[1]);
     }, false},
    // The ball's impacts on walls and paddles, facing either way, and the
    // serve's warp, growing frame by frame.
    {"impacts and warp", [](ZAGame* g, ZAGLScene* s) {
       Match(g, s);
       for (int kind = 0; kind < 2; ++kind) {
         for (int facing = 0; facing < 2; ++facing) {
           auto* impact = static_cast<ZAEImpact*>(g->CreateEntity(ZAEntity::KindImpact));
           impact->SetKind(kind == 0 ? ZAEImpact::KindWall : ZAEImpact::KindOfPaddle);
           impact->SetAngle(facing == 0 ? 0.0f : 180.0f);
           impact->SetPosition({-150.0f + 100.0f * static_cast<float>(2 * kind + facing), -120.0f});
         }
       }
       static_cast<ZAEWarp*>(g->CreateEntity(ZAEntity::KindWarp))->SetLook(1.0f, 90.0f);
     }, false},
    // The ball's trail, a figure of eight crossing itself.
    {"trail", [](ZAGame* g, ZAGLScene* s) {
       Match(g, s);
       auto* trail = static_cast<ZAETrail*>(g->CreateEntity(ZAEntity::KindTrail));
       for (int i = 0; i <= 40; ++i) {
         const float a = 0.157f * static_cast<float>(i);
         trail->AddPoint({150.0f * std::sin(a), 80.0f * std::sin(2.0f * a)});
       }
     }, false},
    // The pages of larger and smaller glow texts.
    {"name entry", [](ZAGame* g, ZAGLScene* s) {
       Screen(g, s, ZAGame::StateNameEntry);
       g->EntryName = "TOLVO";
     }, false},
    {"network page", [](ZAGame* g, ZAGLScene* s) { Screen(g, s, ZAGame::StateMenu); g->MenuPage = ZAGame::PageNetwork; },
     false},
    {"join page", [](ZAGame* g, ZAGLScene* s) {
       Screen(g, s, ZAGame::StateMenu);
       g->MenuPage = ZAGame::PageAddress;
       g->EntryAddress = "127.0.0.1";
     }, false},
};

// One run of the game with the shortcuts given, in the game's default
// settings (tint, motion blur), drawing every case's state.
struct PictureSession : SceneFixture {
  explicit PictureSession(const TDrawShortcuts& shortcuts) : Shortcuts(shortcuts) {}
  void Configure() override {
    ini->ApplyDefaults();
    ini->MotionBlur = true;
    ini->MotionBlurFrames = 10;
    app->GL->Shortcuts = Shortcuts;
  }
  void TestBody() override {}

  std::vector<TPicture> DrawCases() {
    std::vector<TPicture> pictures;
    for (const PictureCase& c : Cases) {
      // Enough frames for the blur ring to hold a few captures.
      for (int frame = 0; frame < 4; ++frame) {
        c.Hold(game, scene);
        Tick(16);
        if (Shortcuts.WindowClearLeftToScene) {
          LeaveClearToScene();
        } else {
          Clear();
        }
        Draw();
      }
      pictures.push_back(TPicture::ReadBack(Width, Height));
    }
    return pictures;
  }

  // The window as a swap leaves it when its clear is left to the scene: the
  // clear due, the window still holding a picture (here white everywhere,
  // which shows wherever the scene neither clears nor draws).
  void LeaveClearToScene() {
    Clear(1, 1, 1);
    GLMain->LeaveWindowClear();
  }

  // Every frame of a match whose motion blur goes through the steps.
  void DrawBlurSteps(std::vector<TPicture>& pictures);
  // One frame `ms` long, drawn over a cleared window.
  void DrawFrame(int64_t ms) {
    Tick(ms);
    Clear();
    Draw();
  }

  TDrawShortcuts Shortcuts;
  int32_t BlurSumsKept = 0;
  int32_t BlurSumsReused = 0;
  int64_t BlurTilesLeftDark = 0;
};

template <typename F>
std::vector<TPicture> DrawSession(const TDrawShortcuts& shortcuts, F draw) {
  PictureSession session(shortcuts);
  session.SetUp();
  std::vector<TPicture> pictures;
  if (!testing::Test::HasFatalFailure()) draw(session, pictures);
  session.TearDown();
  return pictures;
}

// The same frames drawn with `longWay` first, then with `shortcuts`; after
// a fatal failure in the first session, nothing.
template <typename F>
std::pair<std::vector<TPicture>, std::vector<TPicture>> DrawBothWays(const TDrawShortcuts& longWay,
                                                                     const TDrawShortcuts& shortcuts, F draw) {
  std::vector<TPicture> reference = DrawSession(longWay, draw);
  if (testing::Test::HasFatalFailure()) return {};
  return {std::move(reference), DrawSession(shortcuts, draw)};
}

std::vector<TPicture> DrawAll(bool on) {
  TDrawShortcuts shortcuts;
  shortcuts.SetAll(on);
  return DrawSession(shortcuts, [](PictureSession& s, std::vector<TPicture>& p) { p = s.DrawCases(); });
}

// Steps of the motion blur, each over a few frames of one length: captures
// come every 0.05 seconds, so some frames fall between captures and some
// bring one.
struct BlurStep {
  const char* Name;
  int Frames;
  int64_t Ms;
  // Run before every frame, with the frame's number in the step.
  std::function<void(ZAGame*, ZAGLScene*, int)> Hold;
};

const BlurStep BlurSteps[] = {
    {"strength held", 14, 16, [](ZAGame*, ZAGLScene* s, int) { s->Blur->Strength = 1; }},
    // Raised once, then fading frame by frame.
    {"strength changing", 6, 16, [](ZAGame*, ZAGLScene* s, int f) { if (f == 0) s->Blur->Strength = 0.8f; }},
    {"strength held again", 8, 10, [](ZAGame*, ZAGLScene* s, int) { s->Blur->Strength = 0.5f; }},
    // A fast ball's weak blur, which lights only the frame's brightest parts.
    {"weak strength held", 12, 16, [](ZAGame*, ZAGLScene* s, int) { s->Blur->Strength = 0.15f; }},
    {"slow motion held", 12, 16, [](ZAGame* g, ZAGLScene*, int) { g->SlowMotionTime = 2; }},
    {"slow motion ending", 6, 16, [](ZAGame* g, ZAGLScene*, int f) { g->SlowMotionTime = 1.1f - 0.1f * f; }},
    {"slow motion, slow frames", 6, 45, [](ZAGame* g, ZAGLScene*, int) { g->SlowMotionTime = 2; }},
    {"slow motion, fast frames", 12, 5, [](ZAGame* g, ZAGLScene*, int) { g->SlowMotionTime = 2; }},
    {"slow motion over", 4, 16, [](ZAGame* g, ZAGLScene* s, int) {
       g->SlowMotionTime = 0;
       s->Blur->Strength = 1;
     }},
};

void PictureSession::DrawBlurSteps(std::vector<TPicture>& pictures) {
  Match(game, scene);
  for (const BlurStep& step : BlurSteps) {
    for (int frame = 0; frame < step.Frames; ++frame) {
      step.Hold(game, scene, frame);
      DrawFrame(step.Ms);
      pictures.push_back(TPicture::ReadBack(Width, Height));
    }
  }
  BlurSumsKept = scene->Blur->SumsKept;
  BlurSumsReused = scene->Blur->SumsReused;
  BlurTilesLeftDark = scene->Blur->TilesLeftDark;
}

TEST(ScenePictureTest, ShortcutsDrawTheReferencePicture) {
  const std::vector<TPicture> reference = DrawAll(false);
  ASSERT_FALSE(HasFatalFailure());
  const std::vector<TPicture> fast = DrawAll(true);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(reference.size(), std::size(Cases));
  ASSERT_EQ(fast.size(), std::size(Cases));
  const char* dump = std::getenv("TOLVO_PICTURE_DUMP");
  for (size_t i = 0; i < std::size(Cases); ++i) {
    const PictureCase& c = Cases[i];
    const TPictureDifference d = ComparePictures(reference[i], fast[i]);
    if (dump != nullptr) {
      reference[i].WritePPM(std::string(dump) + "/" + c.Name + " reference.ppm");
      fast[i].WritePPM(std::string(dump) + "/" + c.Name + " fast.ppm");
    }
    const std::string figures = std::string(c.Name) + ": " + std::to_string(d.DifferentPixels) +
                                " pixels differ, mean " + std::to_string(d.MeanAbsolute) + " levels, at most " +
                                std::to_string(d.LargestChannel) + " (" + std::to_string(d.FarPixels) +
                                " pixels far off), SSIM " + std::to_string(d.LuminanceSSIM);
    if (c.Exact) {
      EXPECT_EQ(d.DifferentPixels, 0) << figures;
    } else {
      EXPECT_GE(d.LuminanceSSIM, 0.99) << figures;
      EXPECT_LE(d.MeanAbsolute, 1.0) << figures;
      // A small part drawn stale or missing (a score, a menu marker) hardly
      // moves the two figures above, but shows as a large difference.
      EXPECT_LE(d.FarPixels, c.MaxFar) << figures;
    }
    std::printf("%s\n", figures.c_str());
  }
}

// The blur's sum kept between captures, its ring of only the layers drawn,
// its layers read at one place in slow motion, and its sum left out of the
// tiles no layer lights give the very same pixels, alpha included, as
// summing the layers every frame, each at its own place, over the whole
// frame, from a ring with the never-drawn slot, frame after frame. Only
// a sum made in one pass is kept: layers added one by one are each rounded
// against the frame under them.
TEST(ScenePictureTest, KeptBlurSumAddsTheSamePixelsEveryFrame) {
  for (const bool onePass : {true, false}) {
    SCOPED_TRACE(onePass ? "one pass" : "layer by layer");
    TDrawShortcuts shortcuts;
    shortcuts.OnePassBlur = onePass;
    TDrawShortcuts longWay = shortcuts;
    longWay.KeptBlurSum = longWay.BlurRingOfDrawnLayers = longWay.OnePlaceBlurLayers = false;
    longWay.LitBlurTilesOnly = false;
    int32_t kept = 0;
    int32_t reused = 0;
    int64_t leftDark = 0;
    // The counts left are the second session's, the shortcuts'.
    const auto [reference, fast] = DrawBothWays(longWay, shortcuts, [&](PictureSession& s, std::vector<TPicture>& p) {
      s.DrawBlurSteps(p);
      kept = s.BlurSumsKept;
      reused = s.BlurSumsReused;
      leftDark = s.BlurTilesLeftDark;
    });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(reference.size(), fast.size());
    size_t frame = 0;
    for (const BlurStep& step : BlurSteps) {
      for (int f = 0; f < step.Frames; ++f, ++frame) {
        EXPECT_TRUE(reference[frame].Texels == fast[frame].Texels) << step.Name << ", frame " << f;
      }
    }
    if (onePass) {
      EXPECT_GT(kept, 0);
      EXPECT_GT(reused, kept);
      EXPECT_GT(leftDark, 0);
    } else {
      EXPECT_EQ(kept + reused + leftDark, 0);
    }
  }
}

// The flowers' pattern drawn into a layer's tile bilinear from its first
// level, where each repeat of the layer shows it larger than it is, gives
// the very pixels of the trilinear sampling it replaces. At 640 x 480 the
// near layer is so drawn and the far one, shown smaller, is not.
TEST(ScenePictureTest, MagnifiedPatternGivesTheSameFlowers) {
  auto draw = [](PictureSession& s, std::vector<TPicture>& pictures) {
    for (int frame = 0; frame < 3; ++frame) {
      Match(s.game, s.scene);
      s.game->FlowersTime = 2;
      s.DrawFrame(16);
      pictures.push_back(TPicture::ReadBack(s.Width, s.Height));
    }
  };
  TDrawShortcuts trilinear;
  trilinear.MagnifiedPatternSampling = false;
  const auto [reference, fast] = DrawBothWays(trilinear, TDrawShortcuts{}, draw);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(reference.size(), fast.size());
  for (size_t i = 0; i < fast.size(); ++i) EXPECT_TRUE(reference[i].Texels == fast[i].Texels) << "frame " << i;
}

// The board drawn straight into the screen copy under an effect, before and
// after the copy is made again for a new viewport (which may hand it the GL
// name of the one it replaces), gives the picture of drawing it into the
// frame and copying it.
TEST(ScenePictureTest, BoardDrawnIntoTheCopyShowsAfterTheCopyIsMadeAgain) {
  auto draw = [](PictureSession& s, std::vector<TPicture>& pictures) {
    for (int remade = 0; remade < 2; ++remade) {
      if (remade == 1) s.scene->ViewportChanged();
      for (int frame = 0; frame < 3; ++frame) {
        Match(s.game, s.scene);
        s.game->MosaicTime = 2;
        s.DrawFrame(16);
      }
      pictures.push_back(TPicture::ReadBack(s.Width, s.Height));
    }
  };
  TDrawShortcuts copied;
  TDrawShortcuts intoCopy;
  copied.BoardIntoCopy = false;
  const auto [reference, fast] = DrawBothWays(copied, intoCopy, draw);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(reference.size(), 2u);
  ASSERT_EQ(fast.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const TPictureDifference d = ComparePictures(reference[i], fast[i]);
    EXPECT_LE(d.LargestChannel, 2) << (i == 0 ? "first copy" : "copy made again");
    EXPECT_LE(d.DifferentPixels, 50) << (i == 0 ? "first copy" : "copy made again");
  }
}

}  // namespace
