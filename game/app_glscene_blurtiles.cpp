#include "app_glscene_blurtiles.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

namespace {
// Each channel a byte, four to a pixel.
constexpr int32_t PixelBytes = 4;
}  // namespace

void ZAGLSBlurTiles::Reset(int32_t slots) {
  FSlots = std::max(slots, 0);
  FWidth = FHeight = FColumns = FRows = 0;
  FLitCount = 0;
  FPictures.clear();
  FRead.assign(static_cast<size_t>(FSlots), 0);
}

void ZAGLSBlurTiles::Shape(int32_t width, int32_t height) {
  FWidth = std::max(width, 0);
  FHeight = std::max(height, 0);
  FColumns = GLTileCover::Tiles(FWidth);
  FRows = GLTileCover::Tiles(FHeight);
  const auto tiles = static_cast<size_t>(FColumns) * static_cast<size_t>(FRows);
  FStrip.resize(static_cast<size_t>(FWidth) * TileSize * PixelBytes);
  FColumnMax.resize(static_cast<size_t>(FWidth) * PixelBytes);
  FLayerLights.resize(tiles);
  FFirstColumnRead.resize(static_cast<size_t>(FColumns));
  FLastColumnRead.resize(static_cast<size_t>(FColumns));
  FLit.resize(tiles);
  FPictures.resize(tiles * static_cast<size_t>(FSlots));
  std::fill(FRead.begin(), FRead.end(), uint8_t{0});
}

ZAGLSBlurTiles::TTile* ZAGLSBlurTiles::Picture(int32_t slot) {
  return FPictures.data() + static_cast<size_t>(slot) * static_cast<size_t>(FColumns) * static_cast<size_t>(FRows);
}

void ZAGLSBlurTiles::Read(int32_t slot, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (slot < 0 || slot >= FSlots) return;
  if (width != FWidth || height != FHeight) Shape(width, height);
  TTile* tiles = Picture(slot);
  std::fill(tiles, tiles + FColumns * FRows, TTile{});
  FRead[static_cast<size_t>(slot)] = 1;
  const size_t rowBytes = static_cast<size_t>(FWidth) * PixelBytes;
  glPixelStorei(GL_PACK_ALIGNMENT, PixelBytes);
  for (int32_t row = 0; row < FRows; ++row) {
    const int32_t bottom = row * TileSize;
    const int32_t rows = std::min(TileSize, FHeight - bottom);
    // Which byte is which colour does not matter: only the brightest counts.
    glReadPixels(x, y + bottom, FWidth, rows, GL_BGRA, GL_UNSIGNED_BYTE, FStrip.data());
    // Through plain pointers: a byte written through the vector could be its
    // own bookkeeping, which would keep the loop from running wide.
    uint8_t* columnMax = FColumnMax.data();
    std::copy(FStrip.data(), FStrip.data() + rowBytes, columnMax);
    for (int32_t r = 1; r < rows; ++r) {
      const uint8_t* strip = FStrip.data() + static_cast<size_t>(r) * rowBytes;
      for (size_t i = 0; i < rowBytes; ++i) columnMax[i] = std::max(columnMax[i], strip[i]);
    }
    for (int32_t column = 0; column < FColumns; ++column) {
      TTile& tile = tiles[row * FColumns + column];
      const int32_t end = std::min((column + 1) * TileSize, FWidth);
      for (int32_t pixel = column * TileSize; pixel < end; ++pixel) {
        const uint8_t* p = &FColumnMax[static_cast<size_t>(pixel) * PixelBytes];
        tile.Colour = std::max({tile.Colour, p[0], p[1], p[2]});
        tile.Alpha = std::max(tile.Alpha, p[3]);
      }
    }
  }
}

void ZAGLSBlurTiles::Forget(int32_t slot) {
  if (slot >= 0 && slot < FSlots) FRead[static_cast<size_t>(slot)] = 0;
}

bool ZAGLSBlurTiles::Lights(const TTile& tile, float strength) {
  // The weight is the texel's alpha times the strength, to whole levels;
  // the layer adds the colour times the weight and, as alpha, the weight
  // times itself, each to whole levels. Both grow with the colour and the
  // alpha, so the tile's brightest texels bound every texel's share. A
  // margin counts a value a hair from rounding up as lit.
  constexpr float Margin = 1.0e-3f;
  const float weight = std::floor(static_cast<float>(tile.Alpha) / 255.0f * strength + 0.5f + Margin);
  return static_cast<float>(tile.Colour) / 255.0f * weight + Margin >= 0.5f ||
         weight * weight / 255.0f + Margin >= 0.5f;
}

void ZAGLSBlurTiles::TexelsRead(int32_t first, int32_t last, float inflation, float extent, int32_t pixels,
                                int32_t& from, int32_t& to) {
  const float span = extent + 2 * inflation;
  if (span <= 0 || pixels <= 0) {
    from = 0;
    to = std::max(pixels - 1, 0);
    return;
  }
  // The layer's quad reaches `inflation` past each side of the screen, so a
  // pixel's centre falls this far across its picture.
  auto texel = [&](int32_t pixel) {
    const float across = (static_cast<float>(pixel) + 0.5f) / static_cast<float>(pixels) * extent;
    return static_cast<int32_t>(std::floor((across + inflation) / span * static_cast<float>(pixels)));
  };
  from = std::clamp(texel(first) - 1, 0, pixels - 1);
  to = std::clamp(texel(last) + 1, 0, pixels - 1);
}

bool ZAGLSBlurTiles::LightsAny(int32_t firstColumn, int32_t lastColumn, int32_t firstRow, int32_t lastRow) const {
  for (int32_t row = firstRow; row <= lastRow; ++row) {
    const uint8_t* lights = &FLayerLights[static_cast<size_t>(row) * static_cast<size_t>(FColumns)];
    if (std::any_of(lights + firstColumn, lights + lastColumn + 1, [](uint8_t l) { return l != 0; })) return true;
  }
  return false;
}

void ZAGLSBlurTiles::Find(const TLayer* layers, int32_t count, int32_t width, int32_t height, float across,
                          float down) {
  if (width != FWidth || height != FHeight) Shape(width, height);
  std::fill(FLit.begin(), FLit.end(), uint8_t{0});
  FLitCount = 0;
  const int32_t tiles = FColumns * FRows;
  for (int32_t j = 0; j < count && FLitCount < tiles; ++j) {
    const TLayer& layer = layers[j];
    if (layer.Slot < 0 || layer.Slot >= FSlots || FRead[static_cast<size_t>(layer.Slot)] == 0) {
      std::fill(FLit.begin(), FLit.end(), uint8_t{1});
      FLitCount = tiles;
      break;
    }
    const TTile* picture = Picture(layer.Slot);
    for (int32_t i = 0; i < tiles; ++i) FLayerLights[static_cast<size_t>(i)] = Lights(picture[i], layer.Strength) ? 1 : 0;
    for (int32_t column = 0; column < FColumns; ++column) {
      int32_t from = 0;
      int32_t to = 0;
      TexelsRead(column * TileSize, std::min((column + 1) * TileSize, FWidth) - 1, layer.Inflation, across, FWidth,
                 from, to);
      FFirstColumnRead[static_cast<size_t>(column)] = from / TileSize;
      FLastColumnRead[static_cast<size_t>(column)] = to / TileSize;
    }
    for (int32_t row = 0; row < FRows; ++row) {
      // The picture's rows, like the viewport's in GL, run from the bottom.
      const int32_t top = row * TileSize;
      const int32_t bottom = std::min(top + TileSize, FHeight);
      int32_t from = 0;
      int32_t to = 0;
      TexelsRead(FHeight - bottom, FHeight - 1 - top, layer.Inflation, down, FHeight, from, to);
      uint8_t* lit = &FLit[static_cast<size_t>(row) * static_cast<size_t>(FColumns)];
      for (int32_t column = 0; column < FColumns; ++column) {
        const auto c = static_cast<size_t>(column);
        if (lit[c] != 0 || !LightsAny(FFirstColumnRead[c], FLastColumnRead[c], from / TileSize, to / TileSize)) continue;
        lit[c] = 1;
        ++FLitCount;
      }
    }
  }
  FCover.Take(FLit.data(), FWidth, FHeight);
}
