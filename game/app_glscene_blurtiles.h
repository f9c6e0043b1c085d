#pragma once
// Where the motion blur's layers can light the frame. Each picture the blur
// captures is read back once, as it is captured, and summed up per tile of
// the frame: its brightest colour channel and its highest alpha. A layer
// adds each texel's colour times a weight, the texel's alpha times the
// layer's strength, both rounded to whole levels the way blending rounds
// them; wherever the brightest texels a layer reads for a tile round to
// nothing, the layer leaves that tile as it is. The layers' sum is then
// worked out and added only over the tiles some layer lights: a fast ball's
// weak blur lights a fraction of the frame, mostly around the bright
// paddles, ball and sparks.

#include "gl_tilecover.h"

#include <cstdint>
#include <vector>

class ZAGLSBlurTiles {
public:
  static constexpr int32_t TileSize = GLTileCover::TileSize;

  // One layer of the sum: the ring slot it reads, how far it is enlarged
  // beyond each side of the screen (2D units), and its strength in colour
  // levels.
  struct TLayer {
    int32_t Slot = 0;
    float Inflation = 0;
    float Strength = 0;
  };

  // Starts over for a ring of `slots` pictures. A slot not yet read may
  // light every tile.
  void Reset(int32_t slots);
  // Reads the picture just copied into ring slot `slot` from the frame
  // buffer bound for reading: the viewport's width x height pixels, whose
  // bottom left pixel is at (x, y).
  void Read(int32_t slot, int32_t x, int32_t y, int32_t width, int32_t height);
  // The picture in ring slot `slot` changed unread: it may light every tile.
  void Forget(int32_t slot);
  // Works out the tiles of a width x height viewport that the layers light,
  // the screen being `across` x `down` 2D units.
  void Find(const TLayer* layers, int32_t count, int32_t width, int32_t height, float across, float down);

  // The tiles Find found, a byte a tile (1: lit), rows of tiles from the
  // viewport's top, and the same as rectangles to draw over.
  const uint8_t* Lit() const { return FLit.data(); }
  const GLTileCover& Cover() const { return FCover; }
  int32_t LitCount() const { return FLitCount; }
  int32_t TileCount() const { return FColumns * FRows; }

private:
  // A picture's tile: its brightest colour channel and its highest alpha.
  struct TTile {
    uint8_t Colour = 0;
    uint8_t Alpha = 0;
  };
  // The tiles of the picture in ring slot `slot`, rows of tiles from the
  // bottom, as it is read.
  TTile* Picture(int32_t slot);

  // Sizes the maps for a viewport of width x height pixels, forgetting the
  // pictures read for another. Every map is made here, so that reading and
  // finding allocate nothing.
  void Shape(int32_t width, int32_t height);
  // Whether a layer of the strength given adds anything where the brightest
  // texel it reads is the tile's.
  static bool Lights(const TTile& tile, float strength);
  // The texels (the first and last, each widened by one for rounding) that
  // a layer enlarged by `inflation` reads for pixels first..last of a
  // viewport `pixels` wide, the screen `extent` 2D units across.
  static void TexelsRead(int32_t first, int32_t last, float inflation, float extent, int32_t pixels, int32_t& from,
                         int32_t& to);
  // Whether the layer being looked at lights a picture tile among the
  // columns and rows of tiles given.
  bool LightsAny(int32_t firstColumn, int32_t lastColumn, int32_t firstRow, int32_t lastRow) const;

  int32_t FSlots = 0;
  // Every slot's picture tiles, one after another, and whether the slot's
  // picture was read for the current viewport.
  std::vector<TTile> FPictures;
  std::vector<uint8_t> FRead;
  // One row of tiles as read, and its brightest bytes down each column.
  std::vector<uint8_t> FStrip;
  std::vector<uint8_t> FColumnMax;
  // For the layer being looked at: which of its picture's tiles it lights,
  // and the columns of picture tiles it reads for each column of the frame's.
  std::vector<uint8_t> FLayerLights;
  std::vector<int32_t> FFirstColumnRead;
  std::vector<int32_t> FLastColumnRead;
  std::vector<uint8_t> FLit;
  GLTileCover FCover;
  int32_t FLitCount = 0;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  int32_t FColumns = 0;
  int32_t FRows = 0;
};
