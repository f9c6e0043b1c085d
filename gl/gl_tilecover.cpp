/*
 * Reduces a recorded layer to the rectangles that hold something, then draws those as textured
 * quads. Both ways in, reading alpha back from the frame buffer or taking a ready tile map, start
 * over through Begin and then go row by row: the tile flags are filled first and AddTileRow turns
 * them into rectangles. Draw uses whatever rectangles and size the last of these calls left
 * behind.
 */
#include "gl_tilecover.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace {
// One strip of a tile row as read back, shared by every layer: layers are
// recorded one at a time.
constexpr int32_t StripWidth = 256;
std::array<float, static_cast<size_t>(StripWidth) * GLTileCover::TileSize> Strip;
}  // namespace

bool GLTileCover::Begin(int32_t width, int32_t height) {
  FCount = 0;
  FWidth = width;
  FHeight = height;
  if (width <= 0 || height <= 0) return false;
  // The flags of one tile row must fit FFilled: 512 tiles of 16 pixels, so a layer wider than 8192
  // pixels becomes a single rectangle without its pixels being looked at.
  if (Tiles(width) > MaxColumns) {
    FRects[0] = {0, 0, width, height};
    FCount = 1;
    return false;
  }
  return true;
}

void GLTileCover::Find(int32_t width, int32_t height) {
  if (!Begin(width, height)) return;
  // ReadTileRow steps through the strip by its exact column count, so GL must not pad the rows it
  // writes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  for (int32_t top = 0; top < height; top += TileSize) {
    const int32_t rows = std::min(TileSize, height - top);
    ReadTileRow(top, rows, width);
    if (!AddTileRow(top, rows)) return;
  }
}

void GLTileCover::Take(const uint8_t* filled, int32_t width, int32_t height) {
  if (!Begin(width, height)) return;
  const int32_t columns = Tiles(width);
  for (int32_t top = 0; top < height; top += TileSize) {
    const uint8_t* row = filled + static_cast<size_t>(top / TileSize) * static_cast<size_t>(columns);
    std::copy(row, row + columns, FFilled.begin());
    if (!AddTileRow(top, std::min(TileSize, height - top))) return;
  }
}

bool GLTileCover::AddTileRow(int32_t top, int32_t rows) {
  const int32_t columns = Tiles(FWidth);
  // At most one rectangle per two columns, and one more.
  if (FCount + columns / 2 + 1 > MaxRects) {
    FRects[static_cast<size_t>(FCount++)] = {0, top, FWidth, FHeight};
    return false;
  }
  for (int32_t column = 0; column < columns;) {
    if (FFilled[static_cast<size_t>(column)] == 0) {
      ++column;
      continue;
    }
    const int32_t first = column;
    while (column < columns && FFilled[static_cast<size_t>(column)] != 0) ++column;
    // The last tile may be cut short: in a layer 100 pixels wide, filled tiles 5 and 6 give left
    // 80 and right 100, not 112.
    FRects[static_cast<size_t>(FCount++)] = {first * TileSize, top, std::min(column * TileSize, FWidth), top + rows};
  }
  return true;
}

void GLTileCover::ReadTileRow(int32_t top, int32_t rows, int32_t width) {
  // Flags are only ever set below, so those of the previous row must go first.
  std::fill(FFilled.begin(), FFilled.end(), uint8_t{0});
  for (int32_t left = 0; left < width; left += StripWidth) {
    const int32_t columns = std::min(StripWidth, width - left);
    // Read as floats, so that no alpha above 0 reads as 0.
    glReadPixels(left, top, columns, rows, GL_ALPHA, GL_FLOAT, Strip.data());
    for (int32_t row = 0; row < rows; ++row) {
      // Rows lie as far apart as this strip is wide: at width 600 the third strip has 88 columns,
      // and its second row starts at float 88, not 256.
      const float* alpha = Strip.data() + static_cast<size_t>(row) * static_cast<size_t>(columns);
      for (int32_t x = 0; x < columns; ++x) {
        if (alpha[x] > 0.0f) FFilled[static_cast<size_t>((left + x) / TileSize)] = 1;
      }
    }
  }
}

void GLTileCover::Draw(int32_t left, int32_t top, float scaleX, float scaleY) const {
  // Also keeps the divisions below from a zero size, since an empty layer has no rectangles.
  if (FCount == 0) return;
  const float w = static_cast<float>(FWidth);
  const float h = static_cast<float>(FHeight);
  glBegin(GL_QUADS);
  for (int32_t i = 0; i < FCount; ++i) {
    const TRect& r = FRects[static_cast<size_t>(i)];
    const float x0 = static_cast<float>(left + r.Left) / scaleX;
    const float x1 = static_cast<float>(left + r.Right) / scaleX;
    const float y0 = static_cast<float>(top + r.Top) / scaleY;
    const float y1 = static_cast<float>(top + r.Bottom) / scaleY;
    const float s0 = static_cast<float>(r.Left) / w;
    const float s1 = static_cast<float>(r.Right) / w;
    const float t0 = static_cast<float>(r.Top) / h;
    const float t1 = static_cast<float>(r.Bottom) / h;
    glTexCoord2f(s0, t1);
    glVertex2f(x0, y1);
    glTexCoord2f(s1, t1);
    glVertex2f(x1, y1);
    glTexCoord2f(s1, t0);
    glVertex2f(x1, y0);
    glTexCoord2f(s0, t0);
    glVertex2f(x0, y0);
  }
  glEnd();
}
