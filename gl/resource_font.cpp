#include "resource_font.h"

#include "file_limits.h"
#include "gl_main.h"
#include "gl_textureengine.h"
#include "resource_texture.h"
#include "zok_console.h"
#include "zok_file.h"
#include "zok_main.h"

#include <vector>

namespace {
const char* const KindName = "RESOURCE FONT";
const char* const StyleHeader = "[FONT_STYLE]";
const char* const WidthHeader = "[FONT_CHARWIDTH]";
constexpr int32_t Rows = 16;
constexpr int32_t Columns = 16;
}  // namespace

ZRFont::ZRFont(ZOKObject* owner) : ZOKResource(owner, KindName) {
  SetFilter(1);
  SetStyle(StyleAdditive);
}

ZRFont::ZRFont(const std::string& fileName, ZOKObject* owner) : ZRFont(owner) {
  if (!fileName.empty()) Load(fileName);
}

ZRFont::~ZRFont() { ZRFont::Unload(); }

void ZRFont::SetFilter(int32_t mode) {
  Filter = mode;
  if (Texture != nullptr && Texture->Loaded && Texture->GLId != 0) {
    GLMain->TextureEngine->SetFilter(Texture->GLId, mode);
  }
}

void ZRFont::Load(const std::string& fileName) {
  Unload();
  FileName = fileName;
  if (Name() == KindName) SetName(Cut(ZOKFileSystem::FileNameOf(fileName)));
  Engine->Console->Log("Creating Font: \"" + Name() + "\"");
  Texture = new ZRTexture(this);
  // Glyph edges must stay exact: never compressed.
  Texture->SetCompression(0);
  Texture->SetMipmaps(Filter >= 2);
  Texture->Load(fileName);
  SetFilter(Filter);
  ZOKFileSystem* files = Engine->FileSystem;
  const std::string path = files->MakePath(fileName, "txt");
  if (!files->Exists(path, true)) return;
  if (!ReadDescription(path)) return;
  Loaded = true;
}

bool ZRFont::ReadDescription(const std::string& path) {
  std::vector<std::string> lines;
  if (!Engine->FileSystem->ReadTextLines(path, FileLimits::FontDescription, "ZK_FILE", lines)) return false;
  const size_t count = lines.size();
  int32_t widthRows = 0;
  size_t i = 0;
  while (i < count) {
    // The line after the style header is tested against the width header
    // too, so a table may follow the header directly.
    if (lines[i] == StyleHeader && i + 1 < count) {
      ++i;
      const std::string& keyword = lines[i];
      if (keyword == "ADDITIVE") Style = StyleAdditive;
      else if (keyword == "NEGATIVE") Style = StyleNegative;
      else if (keyword == "AVERAGE") Style = StyleAverage;
    }
    if (lines[i] == WidthHeader) {
      // The table runs to an empty line or the end of the file; it holds 16
      // rows and lines beyond them are passed over.
      int32_t row = 0;
      while (i + 1 < count && !lines[i + 1].empty()) {
        ++i;
        if (row < Rows) ReadWidthRow(row, lines[i]);
        ++row;
        ++widthRows;
      }
    }
    ++i;
  }
  // Without widths every glyph is zero wide and the font writes nothing.
  if (widthRows == 0) {
    Engine->Error("ZK_FILE", "The font description \"" + path + "\" holds no character widths");
  }
  return true;
}

void ZRFont::ReadWidthRow(int32_t row, const std::string& line) {
  // Entry k is the two characters at position 3k; a short line leaves the
  // rest of its row unreadable, and text beyond 16 entries is not read.
  for (int32_t k = 0; k < Columns; ++k) {
    const size_t at = static_cast<size_t>(k) * 3;
    const std::string entry = at < line.size() ? line.substr(at, 2) : std::string();
    const int64_t width = ZOKConvert::StrToInt(entry);
    CharWidths[static_cast<size_t>(row * Columns + k)] = width < 0 || width > 255 ? 255 : static_cast<uint8_t>(width);
  }
}

void ZRFont::Unload() {
  if (Loaded) {
    if (Name() != KindName) Engine->Console->Log("Deleting Font: \"" + Name() + "\"");
    if (Texture != nullptr) Texture->Unload();
    Loaded = false;
  }
  delete Texture;
  Texture = nullptr;
}
