/*
 * Add queues the frame's texts in FAsked, with all their characters packed into one byte string.
 * Render compares that queue with FHeld, the copy of what the layer was recorded from, and calls
 * Record when they differ or the cache is not valid. It then draws the layer and empties the
 * queue, so callers add their texts again for the next frame.
 */
#include "app_glscene_textlayer.h"

#include "gl_2D.h"
#include "gl_2D_font.h"
#include "gl_main.h"
#include "resource_font.h"

#include <algorithm>
#include <limits>

ZAGLSTextLayer::ZAGLSTextLayer(ZOKObject* owner, const std::string& name, GLLayerCache::TKind kind)
    : ZOKObject(owner, name) {
  Cache = new GLLayerCache(this, name + " Cache", kind);
}

void ZAGLSTextLayer::Add(ZRFont* font, int32_t style, int32_t align, float x, float y, const TColor3& colour,
                         float size, std::string_view text) {
  if (font == nullptr) return;
  // Start is the length of Bytes before the append below, so this order must stay. An offset also
  // stays right when Bytes grows and moves.
  FAsked.Items.push_back({font, style, align, x, y, colour, size, FAsked.Bytes.size(), text.size()});
  FAsked.Bytes.append(text);
}

void ZAGLSTextLayer::Render() {
  if (FAsked.Items.empty()) return;
  if (!Cache->Valid() || !(FAsked == FHeld)) Record();
  Cache->Draw({1, 1, 1}, 1.0f);
  FAsked.Items.clear();
  FAsked.Bytes.clear();
}

void ZAGLSTextLayer::Record() {
  // The box around every glyph square of the texts.
  float left = std::numeric_limits<float>::max();
  float top = left;
  float right = std::numeric_limits<float>::lowest();
  float bottom = right;
  for (const TText& t : FAsked.Items) {
    const std::string_view text(FAsked.Bytes.data() + t.Start, t.Length);
    const float width = GLFont::TextWidth(t.Font, text, t.Size);
    // With X at 100 and a width of 40, alignment 1 starts at 60, 2 at 80 and others at 100.
    const float start = t.Align == 1 ? t.X - width : t.Align == 2 ? t.X - width / 2 : t.X;
    const float reach = GLFont::GlyphHalfSize * t.Size + 1;
    left = std::min(left, start - reach);
    right = std::max(right, start + width + reach);
    top = std::min(top, t.Y - reach);
    bottom = std::max(bottom, t.Y + reach);
  }
  Cache->Start(left, top, right, bottom);
  Cache->BeginRecording();
  GLFont* fonts = GLMain->System2D->Font;
  for (const TText& t : FAsked.Items) {
    // The style is changed on the caller's font itself, so it is put back after drawing.
    const int32_t style = t.Font->Style;
    t.Font->SetStyle(t.Style);
    fonts->DrawText(t.Font, t.Align, t.X, t.Y, t.Colour, 1.0f, t.Size,
                    std::string_view(FAsked.Bytes.data() + t.Start, t.Length));
    t.Font->SetStyle(style);
  }
  Cache->EndRecording();
  // Kept by copy into storage that has grown to fit: no allocation once
  // the texts have been seen.
  FHeld.Items.assign(FAsked.Items.begin(), FAsked.Items.end());
  FHeld.Bytes.assign(FAsked.Bytes);
}
