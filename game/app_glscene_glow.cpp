/*
 * Draws the halos behind menu texts from one picture of 16 by 16 character cells. Init loads the
 * picture and reads its texels back once to learn which cells are empty. Each DrawHalo then picks
 * the sampling from the text size and hands the font the list of empty cells only when skipping
 * them cannot change the result. DrawHalo reads the picture, so Init has to come first.
 */
#include "app_glscene_glow.h"

#include "app_glscene_main.h"
#include "gl_2D.h"
#include "gl_2D_font.h"
#include "gl_main.h"
#include "gl_textureengine.h"
#include "resource_texture.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

ZAGLSGlow::ZAGLSGlow(ZAGLScene* scene) : ZOKObject(scene, "GL Glow") {}

ZAGLSGlow::~ZAGLSGlow() { delete Halo; }

void ZAGLSGlow::Init() {
  Halo = new ZRTexture("textures\\fonts\\emulator_halo", this);
  FSampling.Keep(Halo->GLId);
  if (Halo->GLId == 0) return;
  FindBlankCells();
  // FindBlankCells binds the halo with a direct GL call, so the engine's record of the bound
  // texture may no longer match.
  GLMain->TextureEngine->ResetBindCache();
}

void ZAGLSGlow::FindBlankCells() {
  FBlankCells.fill(false);
  const int32_t width = Halo->Width;
  const int32_t height = Halo->Height;
  // Below 16 texels a cell would have no size; with no cell marked blank, no halo is left out.
  if (width < 16 || height < 16) return;
  std::vector<uint8_t> texels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glBindTexture(GL_TEXTURE_2D, Halo->GLId);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  const int32_t cellWidth = width / 16;
  const int32_t cellHeight = height / 16;
  for (int32_t code = 0; code < 256; ++code) {
    // The picture's rows run from the bottom up, the grid's from the top
    // down; the ring wraps around the picture's edges as repeated sampling does.
    const int32_t left = (code % 16) * cellWidth;
    // In a 256 x 256 picture, code 65 is column 1 of row 4: left is 16 and bottom is 256 - 5 * 16
    // = 176.
    const int32_t bottom = height - (code / 16 + 1) * cellHeight;
    bool blank = true;
    for (int32_t y = bottom - 1; blank && y <= bottom + cellHeight; ++y) {
      for (int32_t x = left - 1; blank && x <= left + cellWidth; ++x) {
        // Adding the size before the remainder turns -1 into the last row or column instead of a
        // negative index.
        const size_t at = (static_cast<size_t>((y + height) % height) * static_cast<size_t>(width) +
                           static_cast<size_t>((x + width) % width)) * 4;
        blank = (texels[at] | texels[at + 1] | texels[at + 2] | texels[at + 3]) == 0;
      }
    }
    FBlankCells[static_cast<size_t>(code)] = blank;
  }
}

GLPictureSampling::TMode ZAGLSGlow::SamplingFor(float size) const {
  if (!GLMain->SoftwareRenderer || !GLMain->Shortcuts.PlainHaloSampling || Halo->Width <= 0) {
    return GLPictureSampling::AsLoaded;
  }
  // Pixels across a halo cell against the cell's texels (16 cells a row).
  const float pixels = 2 * GLFont::GlyphHalfSize * size * HaloScale * GLMain->System2D->PixelsPerUnit();
  const float texels = static_cast<float>(Halo->Width) / 16;
  // Smaller detail levels blend in texels from beyond the one-texel ring, which is why only the
  // Magnified mode may use the blank cells.
  return GLPictureSampling::Magnifies(pixels, texels) ? GLPictureSampling::Magnified : GLPictureSampling::Square;
}

void ZAGLSGlow::DrawHalo(ZRFont* font, int32_t align, std::string_view text, float x, float y, float size,
                         float level) {
  const GLPictureSampling::TMode sampling = SamplingFor(size);
  FSampling.Set(sampling);
  // Sampled bilinear from the first level, a blank cell adds nothing.
  const bool leaveBlanksOut = sampling == GLPictureSampling::Magnified && GLMain->Shortcuts.BlankHalosLeftOut;
  GLMain->System2D->Font->DrawHalo(font, Halo, HaloScale, align, x, y, {level, level, level}, 1.0f, size, text,
                                   leaveBlanksOut ? &FBlankCells : nullptr);
}
