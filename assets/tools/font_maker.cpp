// Renders the game's bitmap font from a TrueType font: a 16 x 16 grid of
// glyphs, one per byte value (Windows-1252), and the description file with
// the blend style and the advance width of every glyph.
//
//   tolvo_font_maker <font.ttf> <output name without extension>
//
// Writes <name>.png (RGBA), <name>.txt and <name>_halo.png. A glyph cell is
// drawn on screen as a square 26 width units wide, so a glyph advancing by w
// pixels of a cell of CellSize pixels gets the width w * 26 / CellSize.
//
// The halo picture has the same 16 x 16 grid in cells of HaloCellSize: each
// holds its glyph shrunk into the middle half of the cell and blurred, so a
// halo cell drawn twice as large as the glyph's square, on the same centre,
// lays a soft glow around the glyph that fades out before the cell's edges.

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int CellSize = 64;
constexpr int GridSize = 16 * CellSize;
constexpr int EmPixels = 52;
constexpr int WidthUnitsPerCell = 26;
constexpr int HaloCellSize = 32;
constexpr int HaloGridSize = 16 * HaloCellSize;
// Glyph texels per halo texel along each side: the glyph cell fills the
// middle half of the halo cell.
constexpr int HaloShrink = CellSize * 2 / HaloCellSize;
constexpr double HaloSigma = 3.0;
constexpr double HaloGain = 1.6;

// Unicode of the byte values 128-159 in Windows-1252; 0 where the code page
// leaves a byte undefined.
constexpr uint32_t Cp1252High[32] = {
  0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
  0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

uint32_t CodePoint(int byte) {
  if (byte < 32 || byte == 127) return 0;
  if (byte >= 128 && byte < 160) return Cp1252High[byte - 128];
  return uint32_t(byte);
}

// Colour and alpha both carry the square root of the coverage: additive
// drawing (colour x alpha) then lights exactly the coverage, while the
// negative style, which darkens by colour alone, still has soft edges.
std::vector<uint8_t> CoverageToRgba(const std::vector<double>& coverage) {
  std::vector<uint8_t> rgba(coverage.size() * 4);
  for (size_t i = 0; i < coverage.size(); ++i) {
    const double c = coverage[i] < 0 ? 0 : coverage[i] > 1 ? 1 : coverage[i];
    const auto v = uint8_t(std::lround(255.0 * std::sqrt(c)));
    rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = rgba[i * 4 + 3] = v;
  }
  return rgba;
}

// One cell of the halo grid from the glyph grid's coverage (0-255): the
// glyph averaged down into the middle of the cell, blurred with a Gaussian
// that stays inside the cell, and brightened by the gain.
void HaloCell(const std::vector<uint8_t>& coverage, int column, int row, std::vector<double>& halo) {
  constexpr int n = HaloCellSize;
  constexpr int offset = (HaloCellSize - CellSize / HaloShrink) / 2;
  std::vector<double> cell(size_t(n) * n, 0.0);
  for (int hy = 0; hy < CellSize / HaloShrink; ++hy) {
    for (int hx = 0; hx < CellSize / HaloShrink; ++hx) {
      double sum = 0;
      for (int y = 0; y < HaloShrink; ++y) {
        for (int x = 0; x < HaloShrink; ++x) {
          const size_t gx = size_t(column * CellSize + hx * HaloShrink + x);
          const size_t gy = size_t(row * CellSize + hy * HaloShrink + y);
          sum += coverage[gy * GridSize + gx];
        }
      }
      cell[size_t(hy + offset) * n + size_t(hx + offset)] = sum / (255.0 * HaloShrink * HaloShrink);
    }
  }
  constexpr int radius = int(HaloSigma * 3);
  double kernel[2 * radius + 1];
  double total = 0;
  for (int k = -radius; k <= radius; ++k) total += kernel[k + radius] = std::exp(-k * k / (2 * HaloSigma * HaloSigma));
  for (double& k : kernel) k /= total;
  std::vector<double> across(cell.size(), 0.0);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      double sum = 0;
      for (int k = -radius; k <= radius; ++k) {
        if (x + k >= 0 && x + k < n) sum += kernel[k + radius] * cell[size_t(y) * n + size_t(x + k)];
      }
      across[size_t(y) * n + size_t(x)] = sum;
    }
  }
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      double sum = 0;
      for (int k = -radius; k <= radius; ++k) {
        if (y + k >= 0 && y + k < n) sum += kernel[k + radius] * across[size_t(y + k) * n + size_t(x)];
      }
      halo[size_t(row * n + y) * HaloGridSize + size_t(column * n + x)] = sum * HaloGain;
    }
  }
}

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < size; ++y) png_write_row(png, rgba.data() + size_t(y) * size * 4);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <font.ttf> <output name>\n", argv[0]);
    return 2;
  }
  FT_Library library;
  FT_Face face;
  if (FT_Init_FreeType(&library) || FT_New_Face(library, argv[1], 0, &face)) {
    std::fprintf(stderr, "cannot open font %s\n", argv[1]);
    return 1;
  }

  // Coverage of every cell, 0-255; the picture is built from it at the end.
  std::vector<uint8_t> coverage(size_t(GridSize) * GridSize, 0);
  int widths[256] = {};

  FT_Set_Pixel_Sizes(face, 0, EmPixels);
  // The baseline sits so that capitals are centred in the cell: text drawn at
  // a y coordinate is centred on it.
  FT_Load_Char(face, 'H', FT_LOAD_DEFAULT);
  const int capHeight = int(face->glyph->metrics.height >> 6);
  const int baseline = CellSize / 2 + capHeight / 2;

  for (int code = 0; code < 256; ++code) {
    const uint32_t cp = CodePoint(code);
    if (cp == 0 || FT_Get_Char_Index(face, cp) == 0) continue;
    FT_Set_Pixel_Sizes(face, 0, EmPixels);
    FT_Load_Char(face, cp, FT_LOAD_DEFAULT);
    double advance = face->glyph->metrics.horiAdvance / 64.0;
    if (advance > CellSize) {
      // Too wide for its cell (per mille, ligatures): rendered smaller.
      FT_Set_Pixel_Sizes(face, 0, FT_UInt(EmPixels * CellSize / advance));
      FT_Load_Char(face, cp, FT_LOAD_DEFAULT);
      advance = face->glyph->metrics.horiAdvance / 64.0;
    }
    FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    const int cellX = (code % 16) * CellSize;
    const int cellY = (code / 16) * CellSize;
    // The advance box is centred in the cell, as the glyph is drawn centred
    // on its pen position.
    const int penX = cellX + int(std::lround((CellSize - advance) / 2.0));
    const int left = penX + face->glyph->bitmap_left;
    const int top = cellY + baseline - face->glyph->bitmap_top;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      for (unsigned col = 0; col < bitmap.width; ++col) {
        const int x = left + int(col);
        const int y = top + int(row);
        if (x < cellX || x >= cellX + CellSize || y < cellY || y >= cellY + CellSize) continue;
        coverage[size_t(y) * GridSize + x] = bitmap.buffer[row * bitmap.pitch + col];
      }
    }
    widths[code] = int(std::lround(advance * WidthUnitsPerCell / CellSize));
  }

  std::vector<double> glyphs(coverage.size());
  for (size_t i = 0; i < coverage.size(); ++i) glyphs[i] = coverage[i] / 255.0;
  std::vector<double> halo(size_t(HaloGridSize) * HaloGridSize, 0.0);
  for (int code = 0; code < 256; ++code) HaloCell(coverage, code % 16, code / 16, halo);
  const std::string name = argv[2];
  if (!WritePng(name + ".png", CoverageToRgba(glyphs), GridSize) ||
      !WritePng(name + "_halo.png", CoverageToRgba(halo), HaloGridSize)) {
    std::fprintf(stderr, "cannot write %s.png\n", name.c_str());
    return 1;
  }

  FILE* txt = std::fopen((name + ".txt").c_str(), "wb");
  if (!txt) {
    std::fprintf(stderr, "cannot write %s.txt\n", name.c_str());
    return 1;
  }
  std::fprintf(txt, "[FONT_STYLE]\nADDITIVE\n\n[FONT_CHARWIDTH]\n");
  for (int row = 0; row < 16; ++row) {
    for (int i = 0; i < 16; ++i) std::fprintf(txt, i ? " %02d" : "%02d", widths[row * 16 + i]);
    std::fprintf(txt, "\n");
  }
  std::fclose(txt);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return 0;
}
