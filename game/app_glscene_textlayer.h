#pragma once
// Texts that add light and stay the same from frame to frame (the texts of
// a menu page) gathered during a frame and drawn at its end from a cached
// layer.
// The layer is recorded again only when the texts asked for differ from
// the ones it holds, or the viewport changed.

#include "gl_layercache.h"
#include "zok_convert.h"
#include "zok_object.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ZRFont;

class ZAGLSTextLayer : public ZOKObject {
public:
  ZAGLSTextLayer(ZOKObject* owner, const std::string& name, GLLayerCache::TKind kind);
  const char* ClassName() const override { return "ZAGLSTextLayer"; }

  // A text as the font manager draws it with the font in the given style,
  // at full alpha.
  void Add(ZRFont* font, int32_t style, int32_t align, float x, float y, const TColor3& colour, float size,
           std::string_view text);
  // Draws the texts added since the last call, then forgets them.
  void Render();
  void Invalidate() { Cache->Invalidate(); }
  void Release() { Cache->Release(); }

  GLLayerCache* Cache = nullptr;

private:
  struct TText {
    ZRFont* Font;
    int32_t Style;
    int32_t Align;
    float X;
    float Y;
    TColor3 Colour;
    float Size;
    size_t Start;
    size_t Length;
    bool operator==(const TText&) const = default;
  };
  struct TTexts {
    std::vector<TText> Items;
    // The bytes of every text, one after the other.
    std::string Bytes;
    bool operator==(const TTexts&) const = default;
  };

  void Record();

  TTexts FAsked;
  TTexts FHeld;
};
