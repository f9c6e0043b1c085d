#pragma once
// The on-screen console: listens to the engine's log, keeps its last lines
// and, once it has a font and is shown, draws them in the top left corner of
// the 2D frame over a translucent band, fading in and out.

#include "gl_2D.h"
#include "zok_convert.h"
#include "zok_object.h"

#include <cstdint>
#include <string>
#include <vector>

class ZRFont;

// One buffered line.
struct TCLine {
  std::string Text;
  TColor3 Color{};
};

class GLConsole : public ZOKObject {
public:
  explicit GLConsole(ZOKObject* owner);
  ~GLConsole() override;
  const char* ClassName() const override { return "GLConsole"; }

  // Hidden, no font, 15 lines; starts listening to the log.
  void Init();
  void SetLook(ZRFont* font, const TColor3& textColor, float textAlpha, float textSize, float lineHeight, float left,
               float top, bool showEmptyLines);
  void SetBackground(const TColor3& color, float alpha);
  void SetLineCount(int32_t n);
  void Show(bool on);
  // The log listener.
  void AddLine(const std::string& text);
  void AddColoredLine(const std::string& text, const TColor3& color);
  // Per frame inside the 2D overlay.
  void Render();

  ZRFont* Font = nullptr;
  TColor3 TextColor{1, 1, 1};
  float TextAlpha = 1.0f;
  float TextSize = 1.0f;
  float LineHeight = 11.0f;
  float Left = 10.0f;
  float Top = 10.0f;
  bool ShowEmptyLines = false;
  TColor3 BackColor{0.1f, 0.2f, 0.3f};
  float BackAlpha = 0.7f;
  std::vector<TCLine> Lines;
  int32_t LastLine = -1;
  int32_t LineCount = 0;
  Fader Visibility;
  bool Enabled = true;

private:
  bool Counts(const TCLine& line) const { return ShowEmptyLines || !line.Text.empty(); }
  bool Listening = false;
};
