#pragma once
// A texture holding one tile of a screen-sized look that repeats every few
// hundred pixels: the look is drawn for the whole screen, as the frame would
// draw it, and the texture keeps its bottom left tile; programs then read it
// texel for texel, with nearest sampling and repeat, wherever it repeats.
// Channels hold 16 bits, so that a colour worked out in a program comes back
// to well within a hundredth of a level.

#include "gl_drawtarget.h"
#include "zok_object.h"

#include <cstdint>
#include <string>

class ZRTexture;

class GLTileTarget : public ZOKObject {
public:
  GLTileTarget(ZOKObject* owner, const std::string& name);
  ~GLTileTarget() override;
  const char* ClassName() const override { return "GLTileTarget"; }

  // True when this device can draw into a texture of 16-bit channels.
  static bool Supported();
  // Makes the texture width x height texels; nothing when it already is.
  void Resize(int32_t width, int32_t height);
  // Between these, drawing goes into the texture, which lies in the frame's
  // viewport where the frame's bottom left corner lies; the rest is lost.
  void BeginTile();
  void EndTile();
  // The texture, or nullptr before the first Resize.
  ZRTexture* Texture() const;

private:
  ZRTexture* FTexture = nullptr;
  uint32_t FFramebuffer = 0;
  // Drawing goes into the tile and back through it.
  TDrawTargetSwitch FSwitch;
};
