/*
 * Runs the OpenGL side of the engine: rendering contexts, display mode and viewport, the drawing
 * of a frame and the switches for GL state. Initialize comes first: it makes and selects the
 * primary context, applies the display mode and default state, then starts the sub-engines. Render
 * draws one frame through camera, scene and 2D overlay, swaps, and clears for the next frame or
 * leaves that clear to the scene. The view and mode fields mirror the selected context's record:
 * SetViewport writes them back to it and SelectContext loads them from it.
 */
#include "gl_main.h"

#include "gl_2D.h"
#include "gl_3D.h"
#include "gl_camera.h"
#include "gl_displaylistengine.h"
#include "gl_layercache.h"
#include "gl_lightingengine.h"
#include "gl_materialengine.h"
#include "gl_modelengine.h"
#include "gl_scene_generic.h"
#include "gl_scene_main.h"
#include "gl_shaderengine.h"
#include "gl_textureengine.h"
#include "gl_vertexbufferengine.h"
#include "zok_console.h"
#include "zok_main.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <string_view>

ZOKGL* GLMain = nullptr;

ZOKGL::ZOKGL(ZOKObject* owner) : ZOKObject(owner, "ZOK GL Main") {
  // Set before the sub-engines are made, so that code reached from their constructors can already
  // find the device.
  GLMain = this;
  for (ContextRecord& record : Contexts) record.InUse = false;
  // The index of the last record handed out; from -1 the first AddContext yields 0, the index
  // Initialize selects and the one later contexts share lists with.
  LastContext = -1;
  // The sub-engines in the order they start and stop.
  Camera = new GLCamera(this);
  ModelEngine = new GLModelEngine(this);
  LightingEngine = new GLLightingEngine(this);
  TextureEngine = new GLTextureEngine(this);
  MaterialEngine = new GLMaterialEngine(this);
  DisplayListEngine = new GLDisplayListEngine(this);
  VertexBufferEngine = new GLVertexBufferEngine(this);
  ShaderEngine = new GLShaderEngine(this);
  System2D = new GL_2DSystem(this);
  System3D = new GL_3DSystem(this);
  SceneEngine = new GLSceneEngine(this);
}

ZOKGL::~ZOKGL() {
  ZOKConsole* console = Engine != nullptr ? Engine->Console : nullptr;
  if (console != nullptr) {
    console->Separator();
    console->Log("ZOK GL: Shut down...");
  }
  // The contexts go first: the sub-engines are freed with no context current.
  DeleteAllContexts();
  // Each engine is forgotten as it goes: resources held by later engines
  // (fonts of the 2D system, programs of a scene) ask for it when they unload.
  auto free = [](auto*& engine) {
    delete engine;
    engine = nullptr;
  };
  free(Camera);
  free(ModelEngine);
  free(LightingEngine);
  free(TextureEngine);
  free(MaterialEngine);
  free(DisplayListEngine);
  free(VertexBufferEngine);
  free(ShaderEngine);
  free(System2D);
  free(System3D);
  free(SceneEngine);
  // The display goes back to the desktop's mode and gamma before the window
  // that changed them is gone.
  SdlGLContext::RestoreDesktop();
  if (console != nullptr) {
    console->Separator();
    console->Blank();
  }
  // A device made after this one has taken over GLMain and keeps it.
  if (GLMain == this) GLMain = nullptr;
}

void ZOKGL::Initialize(TGLWindowHandle window, const std::string& name, int32_t x, int32_t y, int32_t width,
                       int32_t height, int32_t colorBits, int32_t refreshRate, bool fullScreen) {
  ZOKConsole* console = Engine->Console;
  console->Separator();
  console->Log("Initializing Module: ZOK GL");
  console->Blank();
  console->Log("ZOK GL: Initializing...");
  // The mode has to be in the fields before AddContext, which copies them into the context's
  // record; SelectContext then reads them back from there.
  ViewX = x;
  ViewY = y;
  ViewWidth = width;
  ViewHeight = height;
  FrameWidth = width;
  FrameHeight = height;
  ColorBits = colorBits;
  RefreshRate = refreshRate;
  FullScreen = fullScreen;
  Window = window;
  if (window != nullptr && fullScreen) {
    SdlGLContext::SetBorderless(window);
  }
  if (window == nullptr) {
    ReportError("Could not find device handle!");
  }
  AddContext(window, "PRIMARY");
  // Selecting ends in SetViewport, which calls the camera and the 2D system. Both are therefore
  // used here before their own Init has run, and must cope with that.
  SelectContext(0);
  ApplyDisplayMode();
  SetDefaultState();
  // Needs the current context, and comes before the sub-engines start so that they can go by the
  // renderer flags.
  DetectSoftwareRenderer();
  InitSubSystems();
  SetContextName(0, name);
}

void ZOKGL::DetectSoftwareRenderer() {
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // Without a renderer string the name is empty and both flags come out false. GLLayerCache reads
  // BlendsInBytes to choose its texture format, so it is set for llvmpipe alone, while
  // SoftwareRenderer covers softpipe as well.
  const std::string_view name = renderer != nullptr ? renderer : "";
  BlendsInBytes = name.find("llvmpipe") != std::string_view::npos;
  SoftwareRenderer = BlendsInBytes || name.find("softpipe") != std::string_view::npos;
  Engine->Console->Log("ZOK GL: Renderer \"" + std::string(name) + "\"");
}

void ZOKGL::InitSubSystems() {
  ZOKConsole* console = Engine->Console;
  console->Blank();
  console->Log("ZOK GL: Initializing sub systems...");
  Camera->Init();
  ModelEngine->Init();
  LightingEngine->Init();
  TextureEngine->Init();
  MaterialEngine->Init();
  DisplayListEngine->Init();
  VertexBufferEngine->Init();
  ShaderEngine->Init();
  System2D->Init();
  System3D->Init();
  SceneEngine->Init();
  console->Separator();
  console->Blank();
  // Called last, when each sub-engine has been initialized.
  AfterInit();
}

// Whether the scene clears the window is asked twice, because the active scene may change while
// the frame is drawn: first for the scene about to draw, then, after the swap, for the one that
// will draw next.
void ZOKGL::Render() {
  // A clear left to a scene that is no longer the one drawing goes ahead.
  if (!SceneClearsWindow()) ClearWindowNow();
  ResetBindings();
  TextureEngine->DisableAll();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  Camera->Apply();
  SceneEngine->Render();
  System2D->RenderOverlay();
  // Frame lights are dropped only after the scene and overlay are drawn, so lights added between
  // two calls of Render still light the coming frame.
  LightingEngine->ClearLights();
  glFlush();
  Swap();
  // The scene clears the window as late as it can, after drawing into
  // textures, so that the renderer takes the clear with the window's
  // drawing, or finds it writes every pixel anyway.
  if (SceneClearsWindow()) {
    LeaveWindowClear();
  } else {
    Clear();
  }
}

bool ZOKGL::SceneClearsWindow() const {
  // The scene engine is tested for null because its pointer is cleared during shutdown; a disabled
  // engine counts as having no scene.
  const GLScene* scene = SceneEngine != nullptr && SceneEngine->Enabled ? SceneEngine->ActiveScene : nullptr;
  return Shortcuts.WindowClearLeftToScene && scene != nullptr && scene->ClearsWindowItself();
}

void ZOKGL::StoreMode(ContextRecord& record) const {
  // SelectContext reads these seven values back by position, so the order must change in both
  // places together.
  record.Mode = {ViewX, ViewY, ViewWidth, ViewHeight, ColorBits, RefreshRate, FullScreen ? 1 : 0};
}

// The fields are set first because the record, the camera and the 2D system are brought up to date
// after them. CurrentContext must be a valid index, and its context the current one, or the
// viewport goes to another context than the record.
void ZOKGL::SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) {
  ViewX = x;
  ViewY = y;
  ViewWidth = width;
  ViewHeight = height;
  StoreMode(Contexts[static_cast<size_t>(CurrentContext)]);
  glViewport(x, y, width, height);
  Camera->UpdateProjection();
  System2D->UpdateAspect();
}

bool ZOKGL::ChangeDisplaySettings(int32_t width, int32_t height, int32_t colorBits, int32_t refreshRate) {
  return SdlGLContext::SetFullScreenMode(Window, width, height, colorBits, refreshRate);
}

bool ZOKGL::EnterDesktopFullScreen() { return SdlGLContext::SetDesktopFullScreen(Window); }

TGLRect FitFrame(int32_t windowWidth, int32_t windowHeight, int32_t frameWidth, int32_t frameHeight) {
  // Keeps the divisions below from meeting a zero; the result is then the whole window, with
  // negative sizes raised to 0.
  if (windowWidth <= 0 || windowHeight <= 0 || frameWidth <= 0 || frameHeight <= 0) {
    return {0, 0, std::max(windowWidth, 0), std::max(windowHeight, 0)};
  }
  // The products are taken in 64 bits, as two 32-bit sizes multiplied may not fit in 32.
  const int64_t w = windowWidth;
  const int64_t h = windowHeight;
  TGLRect fit;
  // Compares the two aspect ratios without dividing. A 640x480 frame in a 1920x1080 window gives
  // 921600 >= 691200, so the height stays 1080, the width becomes 1440 and X is 240. Equal ratios
  // also come here and fill the window exactly.
  if (w * frameHeight >= h * frameWidth) {
    // Wider than the frame: full height, bars left and right; the width is
    // rounded down.
    fit.Height = windowHeight;
    fit.Width = static_cast<int32_t>(std::max<int64_t>(1, h * frameWidth / frameHeight));
  } else {
    // Taller: full width, bars above and below; the height is rounded up.
    fit.Width = windowWidth;
    // Adding frameWidth - 1 rounds the division up: for a 640x480 frame in a 1001x1000 window,
    // 750.75 becomes 751, and Y is 249 / 2 = 124.
    fit.Height = static_cast<int32_t>(std::min<int64_t>(h, (w * frameHeight + frameWidth - 1) / frameWidth));
  }
  fit.X = (windowWidth - fit.Width) / 2;
  fit.Y = (windowHeight - fit.Height) / 2;
  return fit;
}

// Tries the exact mode, then the same size at 60 Hz, then full screen on the desktop's mode, and
// last a framed window. FrameWidth and FrameHeight keep the requested size whichever succeeds;
// only the viewport is fitted to what the window offers.
void ZOKGL::SetDisplayMode(int32_t width, int32_t height, int32_t colorBits, int32_t refreshRate, bool fullScreen) {
  ZOKConsole* console = Engine->Console;
  FrameWidth = width;
  FrameHeight = height;
  const int32_t requestedRate = refreshRate;
  for (;;) {
    // The fields are set on each pass before FitViewport, since SetViewport copies them into the
    // context's record.
    ColorBits = colorBits;
    RefreshRate = refreshRate;
    FullScreen = fullScreen;
    DesktopFullScreen = false;
    // A windowed device never touches the display settings or the window.
    if (!fullScreen) {
      FitViewport();
      return;
    }
    if (Window != nullptr) {
      SdlGLContext::SetBorderless(Window);
      SdlGLContext::SetClientRect(Window, 0, 0, width, height);
    }
    if (ChangeDisplaySettings(width, height, colorBits, refreshRate)) {
      // Stored here as well because FitViewport returns before reaching SetViewport when there is
      // no window or its drawable size is empty.
      StoreMode(Contexts[static_cast<size_t>(CurrentContext)]);
      FitViewport();
      console->Log("ZOK GL: Full screen " + ZOKConvert::IntToStr(width) + "x" + ZOKConvert::IntToStr(height) + " at " +
                   ZOKConvert::IntToStr(refreshRate) + " Hz");
      return;
    }
    // Many displays offer a size only at 60 Hz: one more try there.
    if (refreshRate == 60) break;
    // The loop runs at most twice: a request for 75 Hz tries 75 and then 60, a request for 60 Hz
    // tries once.
    refreshRate = 60;
  }
  // The display lacks the mode (most desktops never switch modes): full
  // screen on the desktop's mode with the frame scaled into it.
  const std::string mode = ZOKConvert::IntToStr(width) + "x" + ZOKConvert::IntToStr(height);
  // The second try may have left 60 here; the requested rate is put back, so a later
  // ApplyDisplayMode asks for it again.
  RefreshRate = requestedRate;
  if (EnterDesktopFullScreen()) {
    DesktopFullScreen = true;
    FitViewport();
    console->Log("ZOK GL: The display offers no " + mode + " mode; desktop full screen, the " + mode +
                 " frame scaled to " + ZOKConvert::IntToStr(ViewWidth) + "x" + ZOKConvert::IntToStr(ViewHeight));
    return;
  }
  FullScreen = false;
  // Undoes the borderless style the loop gave the window before it tried the mode.
  if (Window != nullptr) SdlGLContext::SetFramedWindow(Window, width, height);
  FitViewport();
  console->Log("ZOK GL: The display offers no " + mode + " mode and no desktop full screen; the game runs in a window");
}

void ZOKGL::ApplyDisplayMode() { SetDisplayMode(FrameWidth, FrameHeight, ColorBits, RefreshRate, FullScreen); }

void ZOKGL::LeaveFullScreen(int32_t windowWidth, int32_t windowHeight) {
  if (Window != nullptr) {
    SdlGLContext::LeaveFullScreen(Window);
    SdlGLContext::SetFramedWindow(Window, windowWidth, windowHeight);
  }
  // Both flags are cleared before FitViewport, which has SetViewport store the full screen flag in
  // the context's record. The frame size is left alone, so the picture is scaled to the new
  // window.
  FullScreen = false;
  DesktopFullScreen = false;
  FitViewport();
  Engine->Console->Log("ZOK GL: Window " + ZOKConvert::IntToStr(windowWidth) + "x" +
                       ZOKConvert::IntToStr(windowHeight) + ", the frame scaled to " + ZOKConvert::IntToStr(ViewWidth) +
                       "x" + ZOKConvert::IntToStr(ViewHeight));
}

void ZOKGL::FitViewport() {
  // Without a window (tools, tests) the viewport is the frame itself.
  if (Window == nullptr) {
    ViewWidth = FrameWidth;
    ViewHeight = FrameHeight;
    return;
  }
  int32_t width = 0;
  int32_t height = 0;
  SdlGLContext::DrawableSize(Window, width, height);
  // A window with nothing to draw on keeps the last viewport rather than shrinking it to zero.
  if (width <= 0 || height <= 0) return;
  const TGLRect fit = FitFrame(width, height, FrameWidth, FrameHeight);
  // Compared before SetViewport overwrites the old size. A viewport that only moves does not
  // notify the scene.
  const bool resized = fit.Width != ViewWidth || fit.Height != ViewHeight;
  SetViewport(fit.X, fit.Y, fit.Width, fit.Height);
  if (resized) SceneEngine->ViewportChanged();
}

// With no global ambient light, ambient comes only from the lights themselves. The separate
// specular colour is added after texturing, so a dark texture does not dull highlights. The light
// model belongs to a context, which is why CreateRenderingContext sets it for each new one.
void ZOKGL::SetLightModel() {
  const GLfloat ambient[4] = {0, 0, 0, 1};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
}

void ZOKGL::SetDefaultState() {
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glEnable(GL_TEXTURE_2D);
  glShadeModel(GL_SMOOTH);
  glClearColor(0, 0, 0, 1);
  glClearDepth(1.0);
  // Equal depths pass, so a surface can be drawn again over itself in a later pass.
  glDepthFunc(GL_LEQUAL);
  glLoadIdentity();
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
  glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  glEnable(GL_COLOR_MATERIAL);
  // The current colour, as SetBlendColor sets it, also serves as the front faces' ambient and
  // diffuse material while lighting is on.
  glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
  SetLightModel();
  SetViewport(ViewX, ViewY, ViewWidth, ViewHeight);
}

void ZOKGL::Clear() {
  glGetFloatv(GL_COLOR_CLEAR_VALUE, ClearedColour.data());
  // A depth clear does nothing while depth writes are masked off. The mask stays on afterwards;
  // the colour mask and the scissor still limit this clear, unlike ClearWhole.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  WindowClearPending = false;
}

// Can run with any drawing state set: glClear obeys the scissor and the write masks, so they are
// saved, opened fully for the clear and then put back for the caller.
void ZOKGL::ClearWhole() {
  std::array<GLboolean, 4> colourMask{};
  glGetBooleanv(GL_COLOR_WRITEMASK, colourMask.data());
  GLboolean depthMask = GL_TRUE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
  GLint stencilMask = 0;
  glGetIntegerv(GL_STENCIL_WRITEMASK, &stencilMask);
  const bool scissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glStencilMask(~0u);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glColorMask(colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
  glDepthMask(depthMask);
  glStencilMask(static_cast<GLuint>(stencilMask));
  if (scissor) glEnable(GL_SCISSOR_TEST);
}

void ZOKGL::LeaveWindowClear() {
  // Notes the clear colour in force when the clear is put off, as Clear does when it clears at
  // once.
  glGetFloatv(GL_COLOR_CLEAR_VALUE, ClearedColour.data());
  WindowClearPending = true;
}

void ZOKGL::ClearWindowNow() {
  // Makes repeated calls harmless: the window is cleared only while a clear is owed, and Clear
  // itself also settles the debt.
  if (!WindowClearPending) return;
  ClearWhole();
  WindowClearPending = false;
}

bool ZOKGL::ViewportFillsWindow() const {
  if (Window == nullptr || ViewX != 0 || ViewY != 0) return false;
  int32_t width = 0;
  int32_t height = 0;
  SdlGLContext::DrawableSize(Window, width, height);
  // A zero position is not enough. An 800x600 frame in an 801x600 window gets X = 1 / 2 = 0, yet
  // one column stays uncovered, and only the size shows it.
  return width == ViewWidth && height == ViewHeight;
}

void ZOKGL::Swap() {
  SdlGLContext::SwapBuffers(DC);
  // GL holds an error until it is asked for, so one reported here may stem from a call much
  // earlier in the frame.
  CheckError();
}

bool ZOKGL::CheckError() {
  const GLenum first = glGetError();
  if (first == GL_NO_ERROR) return false;
  // Every pending flag is cleared; only the first one is named.
  while (glGetError() != GL_NO_ERROR) {
  }
  const char* name = "Unknown Error";
  switch (first) {
    case GL_INVALID_ENUM: name = "GL_INVALID_ENUM"; break;
    case GL_INVALID_VALUE: name = "GL_INVALID_VALUE"; break;
    case GL_INVALID_OPERATION: name = "GL_INVALID_OPERATION"; break;
    case GL_STACK_OVERFLOW: name = "GL_STACK_OVERFLOW"; break;
    case GL_STACK_UNDERFLOW: name = "GL_STACK_UNDERFLOW"; break;
    case GL_OUT_OF_MEMORY: name = "GL_OUT_OF_MEMORY"; break;
    // Codes outside this list, such as GL_INVALID_FRAMEBUFFER_OPERATION, are logged as unknown.
    default: break;
  }
  Engine->Console->Log("GL Error occurred: " + ZOKConvert::LineBreak() + name);
  return true;
}

void ZOKGL::ReportError(const std::string& message) { Engine->Error("ZOK_GL", message); }

// Run at the start of each frame and after a context is selected, since bindings belong to a
// context and those remembered from another do not hold.
void ZOKGL::ResetBindings() {
  TextureEngine->ResetBindCache();
  ShaderEngine->ResetBindCache();
}

int32_t ZOKGL::AddContext(TGLWindowHandle windowHandle, const std::string& name) {
  // The table is fixed; records are never handed out twice.
  if (LastContext + 1 >= MaxContexts) {
    ReportError("No free rendering context left!");
    return -1;
  }
  // Raised before the context is made, because CreateRenderingContext tells the primary from later
  // ones by LastContext.
  LastContext += 1;
  const int32_t index = LastContext;
  ContextRecord& record = Contexts[static_cast<size_t>(index)];
  record.InUse = true;
  record.Name = Cut(name);
  // Leaves the new context current and its handles in DC and RC, while CurrentContext still names
  // the earlier one. The caller has to select the new index, as Initialize does.
  CreateDeviceContext(windowHandle);
  record.DC = DC;
  record.RC = RC;
  StoreMode(record);
  if (index > 0) ShareLists(0, index);
  return LastContext;
}

void ZOKGL::SelectContext(int32_t index) {
  if (index < 0 || index >= MaxContexts) {
    ReportError("Selected Rendering Context does not exist!");
    return;
  }
  const ContextRecord& record = Contexts[static_cast<size_t>(index)];
  if (!record.InUse) {
    ReportError("Selected Rendering Context does not exist!");
  }
  // The index changes before SetViewport runs, so the values loaded below are stored back into
  // this record and not into the previous one. MakeCurrent must also precede it, as glViewport
  // acts on the current context.
  CurrentContext = index;
  DC = record.DC;
  RC = record.RC;
  ViewX = record.Mode[0];
  ViewY = record.Mode[1];
  ViewWidth = record.Mode[2];
  ViewHeight = record.Mode[3];
  ColorBits = record.Mode[4];
  RefreshRate = record.Mode[5];
  FullScreen = record.Mode[6] != 0;
  SdlGLContext::MakeCurrent(DC, RC);
  SetViewport(ViewX, ViewY, ViewWidth, ViewHeight);
  ResetBindings();
}

void ZOKGL::DeleteContext(int32_t index) {
  if (index < 0 || index >= MaxContexts) return;
  ContextRecord& record = Contexts[static_cast<size_t>(index)];
  // The context is released from the window before it is deleted, because GL puts off or refuses
  // deleting one that is current.
  SdlGLContext::MakeCurrent(record.DC, nullptr);
  SdlGLContext::DeleteContext(record.RC);
  record.RC = nullptr;
  record.InUse = false;
}

void ZOKGL::DeleteAllContexts() {
  for (int32_t i = 0; i < MaxContexts; ++i) {
    if (Contexts[static_cast<size_t>(i)].InUse) DeleteContext(i);
  }
}

// Only verifies that two contexts share lists; the sharing itself is set up when
// CreateRenderingContext makes the later one. The range test comes first and keeps the table from
// being indexed outside its bounds.
void ZOKGL::ShareLists(int32_t from, int32_t to) {
  const bool valid = from >= 0 && from < MaxContexts && to >= 0 && to < MaxContexts;
  if (!valid || !SdlGLContext::SharesLists(Contexts[static_cast<size_t>(from)].RC, Contexts[static_cast<size_t>(to)].RC)) {
    ReportError("Could not share GL lists!");
  }
}

// Returns a copy, so changes made to it do not reach the table.
ContextRecord ZOKGL::GetContextInfo() const { return Contexts[static_cast<size_t>(CurrentContext)]; }

void ZOKGL::SetContextName(int32_t index, const std::string& name) {
  if (index < 0 || index >= MaxContexts) return;
  Contexts[static_cast<size_t>(index)].Name = Cut(name);
}

void ZOKGL::CreateDeviceContext(TGLWindowHandle windowHandle) {
  DC = windowHandle;
  if (DC == nullptr) Engine->FatalError(1, "Can't create device context.");
  // The window's pixel format (colour, 24-bit depth, 8-bit stencil, double
  // buffer) is fixed when the window is made for OpenGL.
  if (!SdlGLContext::HasGLPixelFormat(DC)) Engine->FatalError(1, "Can't find a suitable PixelFormat.");
  Engine->Console->Log("ZOK GL: Device Context created!");
  CreateRenderingContext(windowHandle);
}

void ZOKGL::CreateRenderingContext(TGLWindowHandle windowHandle) {
  DC = windowHandle;
  // Contexts after the first are made sharing lists with the primary one.
  const ContextRecord& primary = Contexts[0];
  // For the primary context LastContext is 0 and nothing is shared. A primary already deleted has
  // a null RC, and a later context is then made on its own.
  const bool sharing = LastContext > 0 && primary.InUse && primary.RC != nullptr;
  RC = SdlGLContext::CreateContext(DC, sharing ? primary.RC : nullptr);
  if (RC == nullptr) Engine->FatalError(1, "Can't create a GL rendering context.");
  if (!SdlGLContext::MakeCurrent(DC, RC)) Engine->FatalError(1, "Can't activate the GL rendering context.");
  SetLightModel();
  Engine->Console->Log("ZOK GL: Rendering Context created!");
}

void ZOKGL::EnableDepthTest(bool on) { on ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST); }

// The master switch can only hold blending off: a request to enable needs both, a request to
// disable goes through regardless. The fog, culling, lighting, colour material, smoothing and
// alpha test switches follow the same rule.
void ZOKGL::EnableBlending(bool on) { on && BlendingAllowed ? glEnable(GL_BLEND) : glDisable(GL_BLEND); }

void ZOKGL::EnableFog(bool on) { on && FogAllowed ? glEnable(GL_FOG) : glDisable(GL_FOG); }

void ZOKGL::EnableTexturing(bool on) {
  if (on && TextureEngine->TexturingOn) {
    glEnable(GL_TEXTURE_2D);
  } else {
    TextureEngine->DisableAll();
  }
}

void ZOKGL::EnableCulling(bool on) { on && CullingAllowed ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE); }

void ZOKGL::EnableLighting(bool on) {
  on && LightingEngine->LightingOn ? glEnable(GL_LIGHTING) : glDisable(GL_LIGHTING);
}

void ZOKGL::EnableColorMaterial(bool on) {
  on && MaterialEngine->MaterialsOn ? glEnable(GL_COLOR_MATERIAL) : glDisable(GL_COLOR_MATERIAL);
}

void ZOKGL::EnableSmoothing(bool on) {
  if (on && SmoothingAllowed) {
    glEnable(GL_POINT_SMOOTH);
    glEnable(GL_LINE_SMOOTH);
  } else {
    glDisable(GL_POINT_SMOOTH);
    glDisable(GL_LINE_SMOOTH);
  }
}

void ZOKGL::EnableAlphaTest(bool on) { on && AlphaTestAllowed ? glEnable(GL_ALPHA_TEST) : glDisable(GL_ALPHA_TEST); }

// Here the master switch works the other way round: with SmoothShading off, shading stays flat
// whatever is asked for.
void ZOKGL::SetFlatShading(bool on) { glShadeModel(on || !SmoothShading ? GL_FLAT : GL_SMOOTH); }

void ZOKGL::SetBlendColor(uint32_t sourceFactor, uint32_t destinationFactor, float r, float g, float b, float a) {
  // While a layer is recorded its cache picks the factors for its own kind, so blending set
  // directly with glBlendFunc would bypass it. The colour is passed on the same way in both cases.
  if (Recording != nullptr) {
    Recording->Blend(sourceFactor, destinationFactor);
  } else {
    glBlendFunc(sourceFactor, destinationFactor);
  }
  glColor4f(r, g, b, a);
}

void ZOKGL::SetBlendMode(int32_t mode, const TColor3& colour, float alpha) {
  const float r = colour.r, g = colour.g, b = colour.b, a = alpha;
  // Mode 3 keeps 1 - (1 - r) x a of the frame: an untextured r of 0.25 at alpha 0.5 sends 0.375
  // and leaves 0.625 of the red. White leaves the frame unchanged.
  switch (mode) {
    case 0:
    case 2: SetBlendColor(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, r, g, b, a); break;
    case 1: SetBlendColor(GL_SRC_ALPHA, GL_ONE, r, g, b, a); break;
    // Darkens the frame toward the colour, by alpha.
    case 3: SetBlendColor(GL_ZERO, GL_ONE_MINUS_SRC_COLOR, (1 - r) * a, (1 - g) * a, (1 - b) * a, a); break;
    // Depends on the frame's alpha: with 0.75 there and a source alpha of 0.5, the source counts
    // min(0.5, 0.25) = 0.25 and the frame 0.25.
    case 4: SetBlendColor(GL_SRC_ALPHA_SATURATE, GL_ONE_MINUS_DST_ALPHA, r, g, b, a); break;
    case 5: SetBlendColor(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA, r, g, b, a); break;
    // Multiplies the frame by colour x alpha.
    case 6: SetBlendColor(GL_ZERO, GL_SRC_COLOR, r * a, g * a, b * a, a); break;
    // An unknown mode leaves both the blend factors and the current colour as they were.
    default: break;
  }
}
