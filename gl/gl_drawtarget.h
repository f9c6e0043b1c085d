#pragma once
// A texture that drawing goes into through a frame buffer of its own: one
// level, read texel for texel with nearest sampling.

#include <epoxy/gl.h>

#include <cstdint>

class ZRTexture;

// Gives `texture` a GL name if it has none, makes it width x height texels
// of `format` with `wrap` on both axes, and attaches it to `framebuffer`,
// which is made when 0. The frame buffer bound before stays bound.
void ShapeDrawTarget(ZRTexture* texture, uint32_t& framebuffer, int32_t width, int32_t height, GLint format,
                     GLint wrap);
