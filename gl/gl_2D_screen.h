#pragma once
// The screen tinter: multiplies the whole 2D frame by a colour. The overlay
// tints by the 3D camera's colour and by its own, when either is not white.

#include "zok_convert.h"
#include "zok_object.h"

class GLScreen : public ZOKObject {
public:
  explicit GLScreen(ZOKObject* owner) : ZOKObject(owner, "ZOK GL 2D Screen") {}
  const char* ClassName() const override { return "GLScreen"; }

  void Init();
  void SetColor(const TColor3& colour) { Color = colour; }
  // Multiplies every pixel of the frame by colour x alpha; the 2D camera is
  // bypassed.
  void Multiply(const TColor3& colour, float alpha);
  // The same tint for a frame that nothing reads back before it is tinted:
  // BeginTint keeps the channels the tint empties from being written at all
  // while the frame is drawn, when the tint is one of full and empty channels
  // and the frame was cleared to black in those (see
  // TDrawShortcuts::TintWhileDrawing); EndTint tints what is left to tint.
  void BeginTint(const TColor3& colour, float alpha);
  void EndTint(const TColor3& colour, float alpha);
  // Per frame from the 2D overlay.
  void Render();

  TColor3 Color{1, 1, 1};
  bool Enabled = true;

private:
  // A multiply by channels of only 1 and 0 at full alpha: nothing, or the 0
  // channels cleared. False when the multiply must be drawn.
  static bool MultiplyByMask(const TColor3& colour, float alpha);
  // Only full and empty channels at full alpha.
  static bool IsMask(const TColor3& colour, float alpha);

  // The frame is being drawn with the tint's empty channels masked.
  bool FTintedWhileDrawing = false;
};
