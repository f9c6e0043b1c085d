#pragma once
// The renderer's window-system layer over SDL2: rendering contexts on the game
// window, the buffer swap, full-screen display modes, the swap interval, the
// window's gamma ramp and the window-system extension string. The renderer's
// units talk to SDL only through these functions.

#include <cstdint>
#include <string>

struct SDL_Window;

// The window a device draws into (the game window's native handle).
using TGLWindowHandle = SDL_Window*;
// A rendering context made by this layer; opaque to the renderer.
using TGLContextHandle = void*;

namespace SdlGLContext {

// True when the window was made for OpenGL drawing, i.e. carries a pixel
// format with the attributes the device asks for.
bool HasGLPixelFormat(TGLWindowHandle window);

// Makes a context for the window. With shareWith set, the new context shares
// display lists and textures with it. None when the driver refuses.
TGLContextHandle CreateContext(TGLWindowHandle window, TGLContextHandle shareWith);
// Makes the context current on the window; a context of none releases the
// current one.
bool MakeCurrent(TGLWindowHandle window, TGLContextHandle context);
void DeleteContext(TGLContextHandle context);
// True while a rendering context is current on this thread.
bool HasCurrentContext();
// True when the two contexts share their display lists and textures.
bool SharesLists(TGLContextHandle from, TGLContextHandle to);

void SwapBuffers(TGLWindowHandle window);

// Full-screen switching of the window: a display mode of the given size,
// depth and frequency, then full screen. False when the display refuses.
bool SetFullScreenMode(TGLWindowHandle window, int32_t width, int32_t height, int32_t colorBits,
                       int32_t refreshRate);
// Full screen on the desktop's own mode: the window covers its display and
// nothing is switched. False when the window system refuses.
bool SetDesktopFullScreen(TGLWindowHandle window);
// Back to a window: a switched display gets its desktop mode back. Safe to
// call in any state and from an error path (nothing is allocated).
bool LeaveFullScreen(TGLWindowHandle window);
// Puts the desktop back as the game found it: a full-screen window leaves
// full screen, which returns the display to the desktop's mode, and the gamma
// ramp the display had before the game's first change returns. Every way out
// runs it (a quit, a fatal error, SIGINT/SIGTERM); safe to run more than once.
void RestoreDesktop();
// Window geometry used when going full screen: no border, client size, origin.
void SetBorderless(TGLWindowHandle window);
void SetClientRect(TGLWindowHandle window, int32_t left, int32_t top, int32_t width, int32_t height);
// A framed, resizable window of the given client size, centred on its display.
void SetFramedWindow(TGLWindowHandle window, int32_t width, int32_t height);
// The size in pixels of what the window shows (its client area).
void DrawableSize(TGLWindowHandle window, int32_t& width, int32_t& height);

// The extension string of the window system behind the current context
// (GLX or EGL); empty without a current context.
std::string PlatformExtensions();
// Entry point of a GL or window-system function by name; none when unknown.
void* ProcAddress(const char* name);

// Waiting for the vertical retrace on swaps: 1 on, 0 off. False when the
// current context has no swap control.
bool SetSwapInterval(int32_t interval);
int32_t GetSwapInterval();
// Where the window system lists a swap-control extension (GLX_EXT, then
// GLX_MESA, then GLX_SGI_swap_control, the order SDL tries them in).
struct TSwapControl {
  // The extension's name; empty when neither list holds one.
  std::string Extension;
  // True when it is listed for the current context's display and screen,
  // false when only the client library offers it (Mesa's software
  // rasteriser on a virtual X server lists it so, and SDL then refuses the
  // interval).
  bool ForContext = false;
};
TSwapControl SwapControl();
// True when the swap interval can be set on the current context: the
// current interval is set again, which changes nothing where it works.
bool SwapIntervalWorks();

// The window's display gamma ramp: three tables of 256 16-bit values.
bool GetGammaRamp(TGLWindowHandle window, uint16_t* red, uint16_t* green, uint16_t* blue);
bool SetGammaRamp(TGLWindowHandle window, const uint16_t* red, const uint16_t* green, const uint16_t* blue);

}  // namespace SdlGLContext
