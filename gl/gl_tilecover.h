#pragma once
// The parts of a recorded layer that hold anything: the layer is cut into
// square tiles, and the tiles whose every pixel is clear (alpha 0) are left
// out when the layer is drawn blended by alpha, since there they would leave
// the frame, its alpha included, as it is. Neighbouring tiles of a row that
// hold something are drawn as one rectangle.

#include <array>
#include <cstddef>
#include <cstdint>

class GLTileCover {
public:
  static constexpr int32_t TileSize = 16;
  // Rectangles kept at most; a layer that needs more is drawn whole from
  // the row of tiles that would overflow down to its bottom.
  static constexpr int32_t MaxRects = 512;
  // Tiles along a side of `pixels`, the last one cut short.
  static constexpr int32_t Tiles(int32_t pixels) { return (pixels + TileSize - 1) / TileSize; }

  // A rectangle of the layer in pixels, rows counted from the layer's top.
  struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
  };

  // Reads the layer, width x height pixels, from the frame buffer bound for
  // reading, its top row first.
  void Find(int32_t width, int32_t height);
  // Takes the tiles of a layer of width x height pixels that hold anything
  // from a map of one byte a tile (non-zero: filled), rows of tiles from the
  // layer's top.
  void Take(const uint8_t* filled, int32_t width, int32_t height);
  // Draws the rectangles, with the material set up, from the layer's
  // texture (its first row at the layer's top) texel for pixel: the layer's
  // top left pixel at viewport pixel (left, top), rows counted from the
  // top, with scaleX x scaleY pixels to a 2D unit.
  void Draw(int32_t left, int32_t top, float scaleX, float scaleY) const;
  // Calls visit(rect) for each rectangle.
  template <typename F>
  void ForEachRect(F visit) const {
    for (int32_t i = 0; i < FCount; ++i) visit(FRects[static_cast<size_t>(i)]);
  }
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }

private:
  // Marks which tiles of the row of tiles from pixel row top hold something.
  void ReadTileRow(int32_t top, int32_t rows, int32_t width);
  // Adds the rectangles of the marked tiles of the row of tiles from pixel
  // row top; false when they would not fit, the rest of the layer then
  // drawn whole.
  bool AddTileRow(int32_t top, int32_t rows);
  // Starts the rectangles over for a layer of width x height pixels; false
  // when the layer is empty or drawn whole.
  bool Begin(int32_t width, int32_t height);

  // Fixed sizes: a layer recorded in the middle of play (the score
  // picture) allocates nothing.
  static constexpr int32_t MaxColumns = 512;
  std::array<TRect, MaxRects> FRects{};
  int32_t FCount = 0;
  std::array<uint8_t, MaxColumns> FFilled{};
  int32_t FWidth = 0;
  int32_t FHeight = 0;
};
