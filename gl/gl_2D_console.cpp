/*
 * Keeps the latest log lines in a buffer of fixed length and draws them over a band that fades.
 * Init fills the buffer with blanks and then registers AddLine with the engine's log; from there a
 * new line pushes out the oldest. Render advances the fade and draws the lines that count.
 */
#include "gl_2D_console.h"

#include "gl_2D_font.h"
#include "gl_main.h"
#include "zok_console.h"
#include "zok_main.h"

#include <algorithm>

GLConsole::GLConsole(ZOKObject* owner) : ZOKObject(owner, "ZOK GL 2D Console") { Enabled = true; }

GLConsole::~GLConsole() {
  // Only a registered listener is removed. Left in place, it would let the log call into a
  // destroyed console.
  if (Listening && Engine != nullptr && Engine->Console != nullptr) {
    Engine->Console->RemoveLineCallback(LineCallbackKey<&GLConsole::AddLine>());
  }
}

void GLConsole::Init() {
  GL_2DSystem::InitFader(Visibility);
  // The look comes before the line count, because the blank lines take their colour from
  // TextColor.
  SetLook(nullptr, {1, 1, 1}, 1.0f, 1.0f, 11.0f, 10.0f, 10.0f, false);
  SetBackground({0.1f, 0.2f, 0.3f}, 0.7f);
  SetLineCount(15);
  Show(false);
  Engine->Console->AddLineCallback(MakeLineCallback<&GLConsole::AddLine>(this));
  Listening = true;
  Engine->Console->Log("ZOK GL: GL Console initialized!");
}

void GLConsole::SetLook(ZRFont* font, const TColor3& textColor, float textAlpha, float textSize, float lineHeight,
                        float left, float top, bool showEmptyLines) {
  Font = font;
  TextColor = textColor;
  TextAlpha = textAlpha;
  TextSize = textSize;
  LineHeight = lineHeight;
  Left = left;
  Top = top;
  ShowEmptyLines = showEmptyLines;
}

void GLConsole::SetBackground(const TColor3& color, float alpha) {
  BackColor = color;
  BackAlpha = alpha;
}

void GLConsole::SetLineCount(int32_t n) {
  n = std::max(n, 0);
  LineCount = n;
  LastLine = n - 1;
  Lines.resize(static_cast<size_t>(n));
  // While the console is enabled, n blank lines push out all n entries, so changing the count also
  // clears the text.
  for (int32_t i = 0; i < n; ++i) AddLine("");
}

void GLConsole::Show(bool on) { on ? GL_2DSystem::FadeIn(Visibility) : GL_2DSystem::FadeOut(Visibility); }

void GLConsole::AddLine(const std::string& text) { AddColoredLine(text, TextColor); }

void GLConsole::AddColoredLine(const std::string& text, const TColor3& color) {
  // With no lines the rotation below would step past the end.
  if (!Enabled || Lines.empty()) return;
  // The oldest line makes room; its storage is reused for the new one.
  std::rotate(Lines.begin(), Lines.begin() + 1, Lines.end());
  TCLine& last = Lines.back();
  last.Text.assign(text);
  last.Color = color;
}

void GLConsole::Render() {
  if (!Enabled) return;
  // The fade advances before the checks for lines and font, so it runs on even when nothing can be
  // drawn.
  const float fade = GL_2DSystem::UpdateFader(Visibility);
  if (GL_2DSystem::FaderHidden(Visibility)) return;
  int32_t count = 0;
  for (const TCLine& line : Lines) count += Counts(line) ? 1 : 0;
  if (count == 0 || Font == nullptr) return;
  GL_2DSystem* system = GLMain->System2D;
  // Three lines of height 11 with Top 10 make a band 45 units high.
  system->DrawRect(BackColor, 0, 0, system->Width, static_cast<float>(count) * LineHeight + 1.2f * Top,
                   BackAlpha * fade);
  float y = Top;
  for (const TCLine& line : Lines) {
    if (!Counts(line)) continue;
    system->Font->DrawText(Font, 0, Left, y, line.Color, TextAlpha * fade, TextSize, line.Text);
    y += LineHeight;
  }
}
