/*
 * Keeps a list of loaded fonts and draws text as one textured square per byte. DrawText and
 * DrawHalo choose picture and blend mode, then DrawGlyphs applies the material once and walks
 * along the text. LoadFont and DeleteFont both set LastFont to the last index of the list.
 */
#include "gl_2D_font.h"

#include "gl_2D.h"
#include "gl_main.h"
#include "gl_materialengine.h"
#include "resource_font.h"
#include "zok_console.h"
#include "zok_main.h"

GLFont::~GLFont() { DeleteFonts(this); }

void GLFont::Init() { Engine->Console->Log("ZOK GL: GL 2D Font initialized!"); }

ZRFont* GLFont::LoadFont(const std::string& fileName, const std::string& fontName) {
  auto* font = new ZRFont(fileName, this);
  font->SetName(Cut(fontName));
  Fonts.push_back(font);
  LastFont = static_cast<int32_t>(Fonts.size()) - 1;
  return font;
}

ZRFont* GLFont::FindFont(std::string_view fontName) const {
  // LoadFont stores names through Cut, so the sought name is shortened too before comparing. Of
  // several fonts with one name the first loaded wins.
  const std::string_view name = fontName.substr(0, MaxNameLength);
  for (ZRFont* font : Fonts) {
    if (font->Name() == name) return font;
  }
  return nullptr;
}

void GLFont::DeleteFont(int32_t index) {
  if (index < 0 || index > LastFont) return;
  ZRFont* font = Fonts[static_cast<size_t>(index)];
  // The entry leaves the list before the font is deleted, so the list holds no dangling pointer.
  Fonts.erase(Fonts.begin() + index);
  LastFont = static_cast<int32_t>(Fonts.size()) - 1;
  delete font;
}

void GLFont::DeleteFonts(ZOKObject* owner) {
  // Runs backwards because a deletion shifts the later entries down.
  for (int32_t i = LastFont; i >= 0; --i) {
    if (owner == this || Fonts[static_cast<size_t>(i)]->GetOwner() == owner) DeleteFont(i);
  }
}

float GLFont::TextWidth(const ZRFont* font, std::string_view text, float size) {
  int32_t sum = 0;
  // Where char is signed, a byte above 127 would give a negative index without the cast.
  for (const char c : text) sum += font->CharWidths[static_cast<unsigned char>(c)];
  return static_cast<float>(sum) * 0.5f * size;
}

void GLFont::DrawText(ZRFont* font, int32_t align, float x, float y, const TColor3& colour, float alpha, float size,
                      std::string_view text) {
  if (font == nullptr) return;
  // Negative fonts darken the frame under the glyphs, average ones blend by
  // alpha, everything else adds light.
  const int32_t mode = font->Style == ZRFont::StyleNegative ? 3 : font->Style == ZRFont::StyleAverage ? 2 : 1;
  DrawGlyphs(font, font->Texture, mode, align, x, y, colour, alpha, size, 1.0f, text, nullptr);
}

void GLFont::DrawHalo(ZRFont* font, ZRTexture* halo, float haloScale, int32_t align, float x, float y,
                      const TColor3& colour, float alpha, float size, std::string_view text,
                      const std::array<bool, 256>* blank) {
  if (font == nullptr || halo == nullptr) return;
  DrawGlyphs(font, halo, 1, align, x, y, colour, alpha, size, haloScale, text, blank);
}

void GLFont::DrawGlyphs(ZRFont* font, ZRTexture* picture, int32_t mode, int32_t align, float x, float y,
                        const TColor3& colour, float alpha, float size, float cellScale, std::string_view text,
                        const std::array<bool, 256>* blank) {
  GLMaterialEngine* materials = GLMain->MaterialEngine;
  materials->Begin();
  materials->Use2D();
  materials->SetBlend(mode, colour, alpha);
  materials->AddTexture(picture);
  materials->Apply();
  // With x at 100 and a text 40 wide, align 1 starts at 60 and align 2 at 80.
  if (align == 1) x -= TextWidth(font, text, size);
  if (align == 2) x -= TextWidth(font, text, size) / 2;
  GL_2DSystem* system = GLMain->System2D;
  // cellScale enlarges the square but not the step, so halos stay centred on their letters.
  const float halfSize = GlyphHalfSize * size * cellScale;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // Half the advance goes before the glyph and half after, as DrawCell wants a centre. A width
    // of 16 at size 1 gives 4 and 4, matching the 8 from TextWidth.
    const float h = static_cast<float>(font->CharWidths[c]) * size * 0.5f / 2;
    x += h;
    // A blanked character still takes up its width, so the rest stay in place.
    if (blank == nullptr || !(*blank)[c]) {
      // The texture is a grid of 16 by 16 cells: code 65 lies in column 1, row 4.
      system->DrawCell(static_cast<float>(c % 16), static_cast<float>(c / 16), 0.0625f, 0.0625f, x, y, halfSize);
    }
    x += h;
  }
}
