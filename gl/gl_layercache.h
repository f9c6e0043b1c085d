#pragma once
// A still layer of the picture (the board's frame, a page of text, the
// menu's logo) kept as a texture of its finished colours, the size of the
// part of the viewport it covers, so that each frame draws it 1:1 with
// nearest sampling instead of sampling its pictures again. The layer is
// recorded once, through the usual drawing calls, and again only when the
// viewport or its content changes.
//
// Four kinds, by how the layer's parts meet the frame:
// - KindOver: parts blended by their alpha that do not overlap. The cache
//   holds each part's own colour and alpha and is drawn blended by alpha.
// - KindAdd: parts that add light. The cache holds the sum of the light
//   and is drawn adding light; sums of light come out the same in any order.
// - KindSum: parts that add light and alpha, each part's share the same
//   whatever lies under it. The cache holds both sums, from black and
//   transparent, and is drawn adding both as they stand; a channel stopped
//   at its brightest level adds the same as the parts one after another.
// - KindComposed: parts blended by their alpha that may overlap (a line of
//   text whose glyph cells meet). The cache holds the parts composed over
//   clear, their colours already weighted by their alpha, and is drawn
//   adding that colour over the frame weighted by what the alpha leaves.
//   Where only one part lies the frame gets the very levels the part would
//   give it; where parts meet, within a level.
// Sums of light are kept in 8 bits a channel, the levels the frame holds.
//
// A layer blended by alpha is kept in floating point, as the drawing hands
// its parts to the blending, when it may be drawn faded or tinted. One always
// drawn as recorded (white, alpha 1) is kept in 8 bits a channel, a quarter
// of the memory, with the EightBitLayers shortcut on llvmpipe: its blending
// rounds each part's colour and alpha to 8 bits before blending, so the
// 8-bit texels hand it the very same values.

#include "gl_drawtarget.h"
#include "gl_tilecover.h"
#include "zok_convert.h"
#include "zok_object.h"

#include <cstdint>
#include <string>

class ZRTexture;

class GLLayerCache : public ZOKObject {
public:
  enum TKind { KindOver, KindAdd, KindSum, KindComposed };

  // How the layer is drawn: always as recorded, or faded and tinted.
  enum TShown { ShownAsRecorded, ShownFaded };

  GLLayerCache(ZOKObject* owner, const std::string& name, TKind kind, TShown shown = ShownFaded);
  ~GLLayerCache() override;
  const char* ClassName() const override { return "GLLayerCache"; }

  // True when the cache holds a layer recorded for the current viewport.
  bool Valid() const;
  void Invalidate() { FValid = false; }
  // Gives the texture back while the layer is not shown; the next draw
  // records it again.
  void Release();
  // Empties the cache for a layer inside the box (2D units); what is drawn
  // outside it is lost.
  void Start(float left, float top, float right, float bottom);
  // Between these, drawing goes into the cache instead of the frame.
  void BeginRecording();
  void EndRecording();
  // The recorded layer over the frame, in the colour and alpha given (white
  // at 1 shows it as recorded).
  void Draw(const TColor3& colour, float alpha);
  // Draws the layer draw() draws in the colour and alpha given: from the
  // cache, recorded first inside the box (2D units) when the cache does not
  // hold it.
  template <typename F>
  void DrawCached(float left, float top, float right, float bottom, const TColor3& colour, float alpha, F draw) {
    if (!Valid()) {
      Start(left, top, right, bottom);
      BeginRecording();
      draw();
      EndRecording();
    }
    Draw(colour, alpha);
  }
  // After recording a sum drawn only over the cover's tiles (the others
  // left black and clear, adding nothing): the layer is drawn over those
  // tiles only. A cover of another size leaves the layer drawn whole.
  void DrawOnlyTiles(const GLTileCover& drawn);
  // While recording: the blend factors the cache uses for a part that asks
  // for these.
  void Blend(uint32_t sourceFactor, uint32_t destinationFactor) const;

  TKind Kind;
  TShown Shown;

private:
  // Draw's work, in the texture environment Draw chose.
  void DrawTexture(const TColor3& colour, float alpha);
  // The blending a composed layer is drawn with.
  static void BlendComposed();
  // After the drawing mode's blending is set: the blending of the kinds
  // that no mode gives (a sum, a composed layer).
  void BlendOwn() const;
  // Makes the texture and its frame buffer width x height pixels.
  void Resize(int32_t width, int32_t height);

  ZRTexture* FTexture = nullptr;
  // The layer's tiles that hold anything, when only those are drawn.
  GLTileCover FCover;
  bool FCovered = false;
  uint32_t FFramebuffer = 0;
  bool FValid = false;
  // The viewport the layer was recorded for.
  int32_t FViewWidth = 0;
  int32_t FViewHeight = 0;
  // The box in viewport pixels, rows counted from the top.
  int32_t FLeft = 0;
  int32_t FTop = 0;
  int32_t FRight = 0;
  int32_t FBottom = 0;
  // Drawing goes into the cache and back through it; the cache takes every
  // channel, whatever the frame's write mask (a tint may hold some back).
  TDrawTargetSwitch FSwitch;
};
