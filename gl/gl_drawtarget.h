#pragma once
// A texture that drawing goes into through a frame buffer of its own: one
// level, read texel for texel with nearest sampling.

#include <epoxy/gl.h>

#include <cstdint>

class ZRTexture;

// True when this device can draw into textures through frame buffers.
bool DrawTargetsSupported();

// Gives `texture` a GL name if it has none, makes it width x height texels
// of `format` with `wrap` on both axes, and attaches it to `framebuffer`,
// which is made when 0. The frame buffer bound before stays bound.
void ShapeDrawTarget(ZRTexture* texture, uint32_t& framebuffer, int32_t width, int32_t height, GLint format,
                     GLint wrap);

// Sends drawing into a frame buffer and back: Enter keeps the frame buffer,
// viewport, scissor and colour mask in use, then draws into `framebuffer`
// through the viewport given, unscissored, to every channel; Leave puts the
// kept ones back.
class TDrawTargetSwitch {
public:
  void Enter(uint32_t framebuffer, GLint x, GLint y, GLsizei width, GLsizei height);
  void Leave();

private:
  GLint FFramebuffer = 0;
  GLint FViewport[4] = {};
  bool FScissor = false;
  GLboolean FMask[4] = {};
};
