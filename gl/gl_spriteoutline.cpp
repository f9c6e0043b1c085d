#include "gl_spriteoutline.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// The four axes the outline is bounded along: s, t and the two diagonals.
constexpr TVector2 Axes[4] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};

float Along(const TVector2& axis, const TVector2& p) { return axis.x * p.x + axis.y * p.y; }

// The extent, along each axis, of what is not clear.
struct TExtent {
  float Low[4] = {1e9f, 1e9f, 1e9f, 1e9f};
  float High[4] = {-1e9f, -1e9f, -1e9f, -1e9f};

  void Add(const TVector2& p) {
    for (int32_t a = 0; a < 4; ++a) {
      Low[a] = std::min(Low[a], Along(Axes[a], p));
      High[a] = std::max(High[a], Along(Axes[a], p));
    }
  }
};

// Adds one level's texels above alpha 0, each widened to every sample that
// may read it: a linear sample reads the texels around it, and one more
// texel on every side covers the renderer's rounding. A repeating texture
// reads a texel near one edge from samples near the other as well.
void AddLevel(const std::vector<float>& alpha, int32_t width, int32_t height, TExtent& extent) {
  constexpr int32_t Reach = 2;
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  for (int32_t j = 0; j < height; ++j) {
    for (int32_t i = 0; i < width; ++i) {
      if (alpha[static_cast<size_t>(j) * static_cast<size_t>(width) + static_cast<size_t>(i)] <= 0.0f) continue;
      const float s0 = (static_cast<float>(i - Reach) + 0.5f) / w;
      const float s1 = (static_cast<float>(i + Reach) + 0.5f) / w;
      const float t0 = (static_cast<float>(j - Reach) + 0.5f) / h;
      const float t1 = (static_cast<float>(j + Reach) + 0.5f) / h;
      for (int32_t ds = -1; ds <= 1; ++ds) {
        for (int32_t dt = -1; dt <= 1; ++dt) {
          // The widened texel, repeated ds and dt squares on, within the square.
          const float a0 = std::max(s0 + static_cast<float>(ds), 0.0f);
          const float a1 = std::min(s1 + static_cast<float>(ds), 1.0f);
          const float b0 = std::max(t0 + static_cast<float>(dt), 0.0f);
          const float b1 = std::min(t1 + static_cast<float>(dt), 1.0f);
          if (a0 >= a1 || b0 >= b1) continue;
          for (const TVector2& p : {TVector2{a0, b0}, TVector2{a1, b0}, TVector2{a1, b1}, TVector2{a0, b1}}) {
            extent.Add(p);
          }
        }
      }
    }
  }
}

// The unit square cut down to the extent, one half-plane after the other.
GLSpriteOutline::TOutline Cut(const TExtent& extent) {
  std::vector<TVector2> polygon = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  auto cut = [&polygon](const TVector2& axis, float limit, float side) {
    // Keeps the points p with side * (axis . p - limit) <= 0.
    std::vector<TVector2> kept;
    for (size_t k = 0; k < polygon.size(); ++k) {
      const TVector2& a = polygon[k];
      const TVector2& b = polygon[(k + 1) % polygon.size()];
      const float da = side * (Along(axis, a) - limit);
      const float db = side * (Along(axis, b) - limit);
      if (da <= 0) kept.push_back(a);
      if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
        const float f = da / (da - db);
        kept.push_back({a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f});
      }
    }
    polygon = kept;
  };
  for (int32_t a = 0; a < 4 && !polygon.empty(); ++a) {
    cut(Axes[a], extent.High[a], 1.0f);
    if (!polygon.empty()) cut(Axes[a], extent.Low[a], -1.0f);
  }
  GLSpriteOutline::TOutline outline;
  outline.Count = static_cast<int32_t>(std::min<size_t>(polygon.size(), GLSpriteOutline::MaxCorners));
  for (int32_t k = 0; k < GLSpriteOutline::MaxCorners; ++k) {
    outline.Corners[static_cast<size_t>(k)] =
        outline.Count == 0 ? TVector2{} : polygon[static_cast<size_t>(std::min(k, outline.Count - 1))];
  }
  return outline;
}
}  // namespace

GLSpriteOutline::GLSpriteOutline() {
  FSquare.Count = 4;
  FSquare.Corners = {TVector2{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}};
  FOutlines.fill(FSquare);
}

void GLSpriteOutline::Find(uint32_t glName) {
  FOutlines.fill(FSquare);
  glBindTexture(GL_TEXTURE_2D, glName);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  TExtent extent;
  std::vector<float> alpha;
  for (int32_t level = 0; level < Levels; ++level) {
    GLint w = 0;
    GLint h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
    if (w <= 0 || h <= 0) return;
    alpha.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    glGetTexImage(GL_TEXTURE_2D, level, GL_ALPHA, GL_FLOAT, alpha.data());
    AddLevel(alpha, w, h, extent);
    // A picture with nothing in it keeps the whole square: it is drawn as before.
    if (extent.High[0] < extent.Low[0]) return;
    FOutlines[static_cast<size_t>(level)] = Cut(extent);
  }
}

const GLSpriteOutline::TOutline& GLSpriteOutline::Outline(int32_t level) const {
  if (level < 0 || level >= Levels) return FSquare;
  return FOutlines[static_cast<size_t>(level)];
}

int32_t GLSpriteOutline::HighestLevel(float size, float pixels, float bias) {
  if (pixels <= 0) return Levels;
  // The level of detail is log2 of texels per pixel; one more level is
  // blended in between two levels.
  const float lod = std::log2(size / pixels) + bias + 1.0f;
  if (lod <= 0) return 0;
  return static_cast<int32_t>(std::floor(lod)) + 1;
}
