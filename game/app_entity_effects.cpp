/*
 * Ages and draws short-lived visuals. Rings and flashes grow while they lose alpha, and go once it
 * is used up. The trail instead keeps points that each have their own remaining life, and draws
 * them as one strip. KeepStepStart has to run before a step adds points, because the count it
 * resets tells the drawing code which points are new and must be blended.
 */
#include "app_entity_effects.h"

#include "app_game_links.h"
#include "app_game_main.h"
#include "app_game_rulesstate.h"
#include "gl_entitydraw.h"
#include "gl_main.h"
#include "gl_materialengine.h"
#include "gl_stencilbuffer.h"
#include "zok_main.h"
#include "zok_math.h"
#include "zok_timer.h"

ZAEWarp::ZAEWarp(ZAGame* game) : ZAEntity(game) {
  SetTexture(ZAGLinks::Loans().Warp, 20.0f);
  SetBlend(1, 0.4f);
}

void ZAEWarp::SetLook(float alpha, float size) {
  Alpha = alpha;
  Size = size;
}

// With the constructor's alpha of 0.4 a ring lasts 0.4 seconds and gains 8 units of size. Remove
// frees the entity, so nothing may follow it.
void ZAEWarp::Update() {
  const float dt = Engine->Timer->GameDelta();
  Alpha -= dt;
  Size += 20.0f * dt;
  if (Alpha <= 0.0f) {
    Remove();
  }
}

ZAEImpact::ZAEImpact(ZAGame* game) : ZAEntity(game) {
  SetBlend(2, 1.0f);
  SetKind(KindWall);
  Concave = false;
}

// The kind first: it sets the picture and the size the base then overwrites.
void ZAEImpact::SaveState(TAGStateWriter& out) const {
  out.Put(ImpactKind);
  out.Put(Concave);
  ZAEntity::SaveState(out);
}

void ZAEImpact::LoadState(TAGStateReader& in) {
  const auto kind = in.Get<int32_t>();
  if (kind != KindWall && kind != KindOfPaddle) in.Fail();
  SetKind(kind);
  in.Get(Concave);
  ZAEntity::LoadState(in);
}

void ZAEImpact::SetKind(int32_t kind) {
  ImpactKind = kind;
  if (kind == KindWall) {
    SetTexture(ZAGLinks::Loans().WallImpact, 30.0f);
  } else if (kind == KindOfPaddle) {
    SetTexture(ZAGLinks::Loans().PaddleImpact, 40.0f);
  }
}

void ZAEImpact::Update() {
  const float dt = Engine->Timer->GameDelta();
  if (ImpactKind == KindOfPaddle) {
    // The comparison is exact: a flash drifts right only at angle 0 when not concave or at 180
    // when concave, and left in all other cases.
    if ((Angle == 0.0f && !Concave) || (Angle == 180.0f && Concave)) {
      Position.x += 10.0f * dt;
    } else {
      Position.x -= 10.0f * dt;
    }
  }
  Alpha -= 3.0f * dt;
  Size += 20.0f * dt;
  if (Alpha <= 0.0f) {
    Remove();
  }
}

ZAETElement::ZAETElement(const TVector2& point, const TVector2& previous) : Point(point), Life(1.0f) {
  // The path direction is cut to length 4 and turned a quarter. A move from (0, 0) to (10, 0)
  // gives d = (4, 0) and n = (0, -4), so the edges are (10, -4) and (10, 4).
  const TVector2 d = ZOKMath::SetLength2D({point.x - previous.x, point.y - previous.y}, 4.0f);
  const TVector2 n{d.y, -d.x};
  EdgeA = {point.x + n.x, point.y + n.y};
  EdgeB = {point.x - n.x, point.y - n.y};
}

ZAETrail::ZAETrail(ZAGame* game) : ZAEntity(game) { Elements.reserve(128); }


void ZAETrail::AddPoint(const TVector2& point) {
  // The first point has no predecessor and stands in for its own, which leaves it without a path
  // direction.
  const TVector2 previous = Elements.empty() ? point : Elements.back().Point;
  Elements.emplace_back(point, previous);
  ++FAddedInStep;
}

void ZAETrail::KeepStepStart() {
  ZAEntity::KeepStepStart();
  FAddedInStep = 0;
}

bool ZAETrail::DrawnHead(ZAETElement& head) const {
  // If no point is older than the step there is nothing to blend from, and the unsigned index
  // below would wrap around.
  if (!HasStepStart || FAddedInStep == 0 || FAddedInStep >= Elements.size()) {
    return false;
  }
  const ZAETElement& from = Elements[Elements.size() - 1 - FAddedInStep];
  const ZAETElement& to = Elements.back();
  const float t = Game->DrawBlend();
  auto blend = [t](const TVector2& a, const TVector2& b) {
    return TVector2{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  };
  head.Point = blend(from.Point, to.Point);
  head.EdgeA = blend(from.EdgeA, to.EdgeA);
  head.EdgeB = blend(from.EdgeB, to.EdgeB);
  head.Life = from.Life + (to.Life - from.Life) * t;
  return true;
}

void ZAETrail::Update() {
  if (!Age(Engine->Timer->GameDelta())) {
    Remove();
  }
}

bool ZAETrail::Age(float dt) {
  // Walking backwards keeps the remaining indices valid, since an erase shifts only elements
  // already visited.
  for (auto i = static_cast<int32_t>(Elements.size()) - 1; i >= 0; --i) {
    ZAETElement& element = Elements[static_cast<size_t>(i)];
    element.Life -= dt;
    if (element.Life <= 0.0f) {
      Elements.erase(Elements.begin() + i);
    }
  }
  return !Elements.empty();
}

void ZAETrail::Render() {
  if (!GLEntityDraw::CanDraw() || Elements.empty()) {
    return;
  }
  GLMaterialEngine* materials = GLMain->MaterialEngine;
  materials->Begin();
  materials->Use2D();
  materials->SetBlend(1, {1.0f, 1.0f, 1.0f}, 1.0f);
  materials->AddTexture(ZAGLinks::Loans().Trail);
  materials->Apply();
  // Each pixel of the trail is lit once, even where the trail crosses itself.
  GLStencilBuffer* stencil = ZAGLinks::Loans().Stencil;
  // The stencil may be null; the trail is then drawn without the once-per-pixel rule.
  if (stencil != nullptr) {
    stencil->Enable();
    stencil->BeginOncePerPixel();
  }
  // Newest first: the trail fades out along its length.
  GLEntityDraw::BeginStrip();
  size_t older = Elements.size();
  ZAETElement head;
  if (DrawnHead(head)) {
    GLEntityDraw::StripEdges(head.EdgeA, head.EdgeB, head.Life);
    // The blended head replaces the step's new points. With five elements, two of them new, it
    // blends index 2 towards index 4, and the loop then draws 2, 1 and 0.
    older -= FAddedInStep;
  }
  for (auto i = older; i-- > 0;) {
    const ZAETElement& element = Elements[i];
    GLEntityDraw::StripEdges(element.EdgeA, element.EdgeB, element.Life);
  }
  GLEntityDraw::EndStrip();
  if (stencil != nullptr) {
    stencil->Disable();
  }
}
