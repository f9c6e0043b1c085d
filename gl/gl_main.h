#pragma once
// The GL device: binds OpenGL to the game window, keeps the viewport and the
// display mode, sets the GL default state, offers the state switches and
// blend modes through which materials drive OpenGL, owns the renderer's
// sub-engines and runs the frame (scene, 2D overlay, swap, error check, clear).

#include "gl_drawshortcuts.h"
#include "sdl_glcontext.h"
#include "zok_convert.h"
#include "zok_object.h"

#include <array>
#include <cstdint>
#include <string>

class GLCamera;
class GLModelEngine;
class GLLightingEngine;
class GLTextureEngine;
class GLMaterialEngine;
class GLDisplayListEngine;
class GLVertexBufferEngine;
class GLShaderEngine;
class GL_2DSystem;
class GL_3DSystem;
class GLSceneEngine;
class GLLayerCache;

// One rendering context and the viewport and display mode it was last used with.
struct ContextRecord {
  bool InUse = false;
  TGLContextHandle RC = nullptr;
  TGLWindowHandle DC = nullptr;
  std::string Name;
  // ViewX, ViewY, ViewWidth, ViewHeight, ColorBits, RefreshRate, FullScreen.
  std::array<int32_t, 7> Mode{};
};

// A rectangle of the window in pixels, origin at the bottom left as OpenGL
// counts it.
struct TGLRect {
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  bool operator==(const TGLRect&) const = default;
};

// The largest rectangle with the frame's aspect ratio that fits the window,
// centred: the whole frame stays visible at any window size, with black bars
// where the window's shape differs. Rounded so that the 2D system's height
// (viewport height x 640 / viewport width) never falls short of the frame's.
TGLRect FitFrame(int32_t windowWidth, int32_t windowHeight, int32_t frameWidth, int32_t frameHeight);

class ZOKGL : public ZOKObject {
public:
  static constexpr int32_t MaxContexts = 8;

  explicit ZOKGL(ZOKObject* owner);
  ~ZOKGL() override;
  const char* ClassName() const override { return "ZOKGL"; }

  // Brings the device up for the window: context 0 made current under the
  // given name, display mode applied, default state set, sub-engines started.
  void Initialize(TGLWindowHandle window, const std::string& name, int32_t x, int32_t y, int32_t width,
                  int32_t height, int32_t colorBits, int32_t refreshRate, bool fullScreen);
  // Draws and presents one frame; the back buffer is cleared after the swap,
  // or that clear is left to the next frame's scene when it takes it on.
  void Render();

  void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height);
  // Full screen tries the exact mode (and the same size at 60 Hz); a display
  // without it gets desktop full screen with the frame scaled to fit. The
  // game never ends over a missing mode.
  void SetDisplayMode(int32_t width, int32_t height, int32_t colorBits, int32_t refreshRate, bool fullScreen);
  void ApplyDisplayMode();
  // Back from full screen to a framed window of the given client size; the
  // frame keeps its size and is scaled into the window.
  void LeaveFullScreen(int32_t windowWidth, int32_t windowHeight);
  // Fits the viewport to the window's current size (see FitFrame). When its
  // size changes, the scenes are told so that screen-sized textures follow.
  void FitViewport();
  void SetDefaultState();
  void SetLightModel();
  // Clears the frame and notes the colour it was cleared to.
  void Clear();
  // Clears colour, depth and stencil of the bound frame buffer everywhere,
  // whatever the write masks and the scissor hold back; they stay as they were.
  void ClearWhole();
  // Leaves the window's clear to the scene, noting the colour it is due with.
  void LeaveWindowClear();
  // The clear left to the scene, done now if still due: every channel and
  // every pixel of the window, whatever the tint holds back.
  void ClearWindowNow();
  // The scene wrote every pixel of the window in every channel, as the
  // clear left to it would have them or over them: the clear is not needed.
  void WindowCovered() { WindowClearPending = false; }
  // Whether the viewport takes up the whole window.
  bool ViewportFillsWindow() const;
  void Swap();
  // True when a GL error was pending; logs the first one and clears them all.
  bool CheckError();
  void ReportError(const std::string& message);
  // Empties the texture and shader bind caches so that the next bind really happens.
  void ResetBindings();

  int32_t AddContext(TGLWindowHandle windowHandle, const std::string& name);
  void SelectContext(int32_t index);
  void DeleteContext(int32_t index);
  void DeleteAllContexts();
  void ShareLists(int32_t from, int32_t to);
  ContextRecord GetContextInfo() const;
  TGLWindowHandle CurrentDC() const { return DC; }
  void SetContextName(int32_t index, const std::string& name);
  const ContextRecord& Context(int32_t index) const { return Contexts[static_cast<size_t>(index)]; }

  void CreateDeviceContext(TGLWindowHandle windowHandle);
  void CreateRenderingContext(TGLWindowHandle windowHandle);

  void EnableDepthTest(bool on);
  void EnableBlending(bool on);
  void EnableFog(bool on);
  void EnableTexturing(bool on);
  void EnableCulling(bool on);
  void EnableLighting(bool on);
  void EnableColorMaterial(bool on);
  void EnableSmoothing(bool on);
  void EnableAlphaTest(bool on);
  void SetFlatShading(bool on);
  void SetBlendColor(uint32_t sourceFactor, uint32_t destinationFactor, float r, float g, float b, float a);
  // Blend modes 0-6 choose the blend factors and the current colour; any other
  // mode changes nothing.
  void SetBlendMode(int32_t mode, const TColor3& colour, float alpha);

  // Called at the very end of the sub-engines' start-up.
  virtual void AfterInit() {}
  // Whether the active scene takes on the window's clear (see GLScene).
  bool SceneClearsWindow() const;

  int32_t ViewX = 0;
  int32_t ViewY = 0;
  int32_t ViewWidth = 640;
  int32_t ViewHeight = 480;
  int32_t ColorBits = 32;
  int32_t RefreshRate = 60;
  bool FullScreen = false;
  // The frame the game draws: the requested resolution, whose aspect ratio
  // the picture keeps in any window.
  int32_t FrameWidth = 640;
  int32_t FrameHeight = 480;
  // Full screen without a mode change: the display lacked the requested mode.
  bool DesktopFullScreen = false;
  TGLWindowHandle Window = nullptr;
  bool BlendingAllowed = true;
  bool FogAllowed = true;
  bool SmoothShading = true;
  bool SmoothingAllowed = true;
  bool AlphaTestAllowed = true;
  bool CullingAllowed = true;
  std::array<ContextRecord, MaxContexts> Contexts{};
  int32_t LastContext = -1;
  int32_t CurrentContext = 0;
  // True when GL_RENDERER names a software rasteriser (llvmpipe, softpipe).
  bool SoftwareRenderer = false;
  // llvmpipe: blends into an 8-bit frame in 8 bits (each part's colour
  // rounded to 8 bits first).
  bool BlendsInBytes = false;
  TDrawShortcuts Shortcuts;
  // The cached layer being recorded, which chooses the blend factors while
  // it is; none otherwise.
  GLLayerCache* Recording = nullptr;
  // The colour (red, green, blue, alpha) of the last clear of the frame, or
  // of the clear left to the scene.
  std::array<float, 4> ClearedColour{};
  // The window's clear after the last swap was left to the scene and is
  // still due.
  bool WindowClearPending = false;

  GLCamera* Camera = nullptr;
  GLModelEngine* ModelEngine = nullptr;
  GLLightingEngine* LightingEngine = nullptr;
  GLTextureEngine* TextureEngine = nullptr;
  GLMaterialEngine* MaterialEngine = nullptr;
  GLDisplayListEngine* DisplayListEngine = nullptr;
  GLVertexBufferEngine* VertexBufferEngine = nullptr;
  GLShaderEngine* ShaderEngine = nullptr;
  GL_2DSystem* System2D = nullptr;
  GL_3DSystem* System3D = nullptr;
  GLSceneEngine* SceneEngine = nullptr;

  TGLContextHandle RC = nullptr;
  TGLWindowHandle DC = nullptr;

protected:
  // Asks the window system for the full-screen mode; false when refused.
  virtual bool ChangeDisplaySettings(int32_t width, int32_t height, int32_t colorBits, int32_t refreshRate);
  // Asks for full screen on the desktop's mode; false when refused.
  virtual bool EnterDesktopFullScreen();

private:
  void InitSubSystems();
  void DetectSoftwareRenderer();
  void StoreMode(ContextRecord& record) const;
};

// The one GL device; none before it is constructed and after it is destroyed.
extern ZOKGL* GLMain;
