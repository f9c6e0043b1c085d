/*
 * Checks the ground rules that entities share: when two circles overlap, where the board ends,
 * what counts as touching a solid, the look each kind is created with, and how the update pass
 * copes with removals. Kind 99 gives a plain entity that a test shapes itself. The pass is watched
 * through a small subclass that logs its visits and can remove entities, itself included, while
 * the pass runs.
 */
#include "app_entity_main.h"
#include "game_fixture.h"

#include <vector>

namespace {

using EntityTest = GameFixture;

TEST_F(EntityTest, OverlapAndBoardBounds) {
  ZAEntity* a = game->CreateEntity(99);
  ZAEntity* b = game->CreateEntity(99);
  a->SetTexture(nullptr, 3.0f);
  b->SetTexture(nullptr, 2.0f);
  b->SetPosition({5.0f, 0.0f});  // touching circles
  EXPECT_FALSE(a->Overlaps(b));
  b->SetPosition({4.999f, 0.0f});
  EXPECT_TRUE(a->Overlaps(b));
  EXPECT_TRUE(b->Overlaps(a));

  struct Case {
    TVector2 at;
    bool outside;
  };
  // A position on the limit itself, 210 across or 185 down, still counts as inside.
  for (const Case& c : {Case{{210.0f, 0.0f}, false}, Case{{210.001f, 0.0f}, true}, Case{{-210.0f, 185.0f}, false},
                        Case{{0.0f, -185.01f}, true}, Case{{-210.5f, 0.0f}, true}}) {
    a->SetPosition(c.at);
    EXPECT_EQ(a->IsOutsideBoard(), c.outside) << c.at.x << "," << c.at.y;
  }
}

TEST_F(EntityTest, TouchesSolidSkipsItselfAndNonSolids) {
  ZAEntity* probe = game->CreateEntity(99);
  probe->SetSolid(true);
  probe->SetTexture(nullptr, 10.0f);
  // The probe is solid and lies at its own place, so it would find itself if it were not skipped.
  EXPECT_FALSE(probe->TouchesSolid());
  ZAEntity* other = game->CreateEntity(99);
  other->SetTexture(nullptr, 10.0f);
  other->SetPosition({5.0f, 0.0f});
  EXPECT_FALSE(probe->TouchesSolid());
  other->SetSolid(true);
  EXPECT_TRUE(probe->TouchesSolid());
}

TEST_F(EntityTest, KindsGetTheirLookAtCreation) {
  struct Case {
    int32_t kind;
    float size;
    int32_t blend;
    float alpha;
    bool solid;
  };
  for (const Case& c : {Case{1, 35, 2, 1.0f, false}, Case{2, 5, 2, 1.0f, false}, Case{3, 30, 2, 1.0f, false},
                        Case{5, 20, 1, 0.4f, false}, Case{6, 20, 2, 1.0f, true}, Case{7, 20, 1, 1.0f, false},
                        Case{42, 1, 2, 1.0f, false}}) {
    ZAEntity* e = game->CreateEntity(c.kind);
    EXPECT_EQ(e->Kind, c.kind);
    EXPECT_FLOAT_EQ(e->Size, c.size) << c.kind;
    EXPECT_EQ(e->BlendMode, c.blend) << c.kind;
    EXPECT_FLOAT_EQ(e->Alpha, c.alpha) << c.kind;
    EXPECT_EQ(e->Solid, c.solid) << c.kind;
    EXPECT_EQ(e->FlipY, c.kind == 7) << c.kind;  // power-ups are drawn mirrored top to bottom
  }
}

// Counts its visits and, on its first one, removes the entities it was told to.
struct Visitor : ZAEntity {
  explicit Visitor(ZAGame* g, std::vector<int>* log, int id) : ZAEntity(g), Log(log), Id(id) {}
  void Update() override {
    Log->push_back(Id);
    // The list moves to a local first: removing this entity can free its members, and the loop
    // would then run over a list that is gone.
    const std::vector<ZAEntity*> victims = std::move(Victims);
    Victims.clear();
    for (ZAEntity* victim : victims) victim->Remove();  // may free this entity too
  }
  std::vector<int>* Log;
  int Id;
  std::vector<ZAEntity*> Victims;
};

TEST_F(EntityTest, UpdatePassRunsLastToFirstAndSurvivesRemovals) {
  std::vector<int> log;
  std::vector<Visitor*> v;
  for (int i = 0; i < 5; ++i) {
    auto* e = new Visitor(game, &log, i);
    game->Entities->Add(e);
    v.push_back(e);
  }
  // Entry 3 removes entries 4 (already visited) and 0 and itself.
  v[3]->Victims = {v[4], v[0], v[3]};
  // Entries 1 and 2 shift down in the list during the pass, yet each is visited exactly once; 0 is
  // gone before its turn.
  game->UpdateEntities();
  EXPECT_EQ(log, (std::vector<int>{4, 3, 2, 1}));
  ASSERT_EQ(game->EntityCount(), 2);
  EXPECT_EQ(game->Entity(0), v[1]);
  EXPECT_EQ(game->Entity(1), v[2]);
}

}  // namespace
