#pragma once
// The 2D system: a frame of reference 640 units wide whose height follows the
// viewport's aspect ratio, origin top left, y downwards; coloured and
// textured quads, sprites cut from grid textures, text, and the faders the
// console fades with. It owns the font manager, the on-screen console, the
// screen tinter and the 2D camera, and draws the overlay once per frame.

#include "zok_convert.h"
#include "zok_object.h"

#include <cstdint>
#include <string_view>

class GLFont;
class GLConsole;
class GLScreen;
class GL2DCamera;
class ZRTexture;

// A value that moves between Min and Max at Rate per second of game time.
struct Fader {
  float Value = 0;
  int32_t State = 0;  // 0 at rest, 1 rising toward Max, 2 falling toward Min
  float Max = 1;
  float Min = 0;
  float Rate = 2;
};

class GL_2DSystem : public ZOKObject {
public:
  explicit GL_2DSystem(ZOKObject* device);
  const char* ClassName() const override { return "GL_2DSystem"; }

  // Start-up once the GL context exists.
  void Init();
  void SetFrame(bool centered, bool keepAspect, float width, float height);
  void SetDepth(float depth) { Depth = depth; }
  // Height from the device's viewport, while the aspect is kept.
  void UpdateAspect();

  // Pixels across one unit of the 2D frame, the smaller of the two axes.
  float PixelsPerUnit() const;

  // Pushes the 2D projection; does not nest.
  void Begin2D();
  void End2D();
  bool Is2D() const { return In2D; }

  void DrawQuad(int32_t mode, const TColor3& colour, float left, float top, float right, float bottom, float alpha);
  void DrawRect(const TColor3& colour, float left, float top, float right, float bottom, float alpha);
  // Sets up the material of a textured quad, for quads the caller draws
  // itself; false when such a quad would leave the frame as it is.
  bool BeginTextured(ZRTexture* texture, int32_t mode, const TColor3& colour, float alpha);
  // The whole texture over the rectangle, its top row (t = 1) at the top edge.
  void DrawTexturedQuad(ZRTexture* texture, int32_t mode, float left, float top, float right, float bottom,
                        const TColor3& colour, float alpha);
  // The same rectangle with whatever material is applied.
  void DrawTexturedRect(float left, float top, float right, float bottom);
  // One square cut from a grid texture, centred on (x, y), with whatever
  // material is applied.
  void DrawCell(float col, float row, float cellWidth, float cellHeight, float x, float y, float halfSize);
  void DrawSprite(ZRTexture* texture, int32_t mode, const TColor3& colour, float alpha, float col, float row,
                  float cellWidth, float cellHeight, float x, float y, float halfSize);
  // align 0: x is the left end, 1: the right end, 2: the centre. A font name
  // that no loaded font bears draws nothing.
  void DrawText(std::string_view fontName, int32_t align, float x, float y, const TColor3& colour, float alpha,
                float size, std::string_view text);

  // Per frame after the scene: on-screen console and screen tint.
  void RenderOverlay();

  static void SetupFader(Fader& fader, int32_t state, float max, float min, float rate);
  static void InitFader(Fader& fader) { SetupFader(fader, 0, 1, 0, 2); }
  static void InitFader(Fader& fader, int32_t state) { SetupFader(fader, state, 1, 0, 2); }
  static float UpdateFader(Fader& fader);
  static bool FaderHidden(const Fader& fader) { return fader.Value == fader.Min && fader.State != 1; }
  static void FadeIn(Fader& fader) { fader.State = 1; }
  static void FadeOut(Fader& fader) { fader.State = 2; }

  GLFont* Font = nullptr;
  GLConsole* Console = nullptr;
  GLScreen* Screen = nullptr;
  GL2DCamera* Camera2D = nullptr;
  bool In2D = false;
  bool Centered = false;
  float Width = 640;
  float Height = 480;
  bool KeepAspect = true;
  float Depth = 100;

private:
  // True when the quad would leave the frame as it is and may be left out.
  static bool Invisible(int32_t mode, float alpha);
  void SetUpMaterial(ZRTexture* texture, int32_t mode, const TColor3& colour, float alpha);
};
