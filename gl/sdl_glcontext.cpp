#include "sdl_glcontext.h"

#include "exit_restore.h"

#include <SDL.h>
#include <epoxy/egl.h>
#include <epoxy/glx.h>

#include <array>
#include <list>
#include <string_view>

namespace {

// A context and the context it was made to share lists with.
struct TSdlGLContext {
  SDL_GLContext Context = nullptr;
  TSdlGLContext* SharedWith = nullptr;
};

// Owns the records behind the handles handed out; a handle is the address of
// its record, stable in a list.
std::list<TSdlGLContext>& Contexts() {
  static std::list<TSdlGLContext> contexts;
  return contexts;
}

// What the game changed on the desktop and must put back at every exit.
struct TDesktopChanges {
  SDL_Window* FullScreenWindow = nullptr;
  SDL_Window* GammaWindow = nullptr;
  std::array<std::array<uint16_t, 256>, 3> SavedRamp{};
};

TDesktopChanges& DesktopChanges() {
  static TDesktopChanges changes;
  return changes;
}

TSdlGLContext* Record(TGLContextHandle handle) { return static_cast<TSdlGLContext*>(handle); }

// The root of a sharing chain: contexts with the same root share their lists.
const TSdlGLContext* ShareRoot(const TSdlGLContext* context) {
  while (context->SharedWith != nullptr) context = context->SharedWith;
  return context;
}

}  // namespace

namespace SdlGLContext {

bool HasGLPixelFormat(TGLWindowHandle window) {
  return window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) != 0;
}

TGLContextHandle CreateContext(TGLWindowHandle window, TGLContextHandle shareWith) {
  if (shareWith != nullptr) {
    SDL_GL_MakeCurrent(window, Record(shareWith)->Context);
  }
  SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, shareWith != nullptr ? 1 : 0);
  SDL_GLContext context = SDL_GL_CreateContext(window);
  SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
  if (context == nullptr) {
    return nullptr;
  }
  Contexts().push_back({context, Record(shareWith)});
  return &Contexts().back();
}

bool MakeCurrent(TGLWindowHandle window, TGLContextHandle context) {
  return SDL_GL_MakeCurrent(window, context != nullptr ? Record(context)->Context : nullptr) == 0;
}

void DeleteContext(TGLContextHandle context) {
  if (context == nullptr) return;
  auto& contexts = Contexts();
  for (auto it = contexts.begin(); it != contexts.end(); ++it) {
    if (&*it == context) {
      SDL_GL_DeleteContext(it->Context);
      // Contexts made to share with this one keep sharing with its root.
      for (auto& other : contexts) {
        if (other.SharedWith == &*it) other.SharedWith = it->SharedWith;
      }
      contexts.erase(it);
      return;
    }
  }
}

bool HasCurrentContext() { return SDL_GL_GetCurrentContext() != nullptr; }

bool SharesLists(TGLContextHandle from, TGLContextHandle to) {
  if (from == nullptr || to == nullptr) return false;
  return ShareRoot(Record(from)) == ShareRoot(Record(to));
}

void SwapBuffers(TGLWindowHandle window) { SDL_GL_SwapWindow(window); }

bool SetFullScreenMode(TGLWindowHandle window, int32_t width, int32_t height, int32_t colorBits,
                       int32_t refreshRate) {
  SDL_DisplayMode mode{};
  mode.format = colorBits >= 24 ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_RGB565;
  mode.w = width;
  mode.h = height;
  mode.refresh_rate = refreshRate;
  // SDL would otherwise pick the closest mode; the device wants the exact one
  // or a refusal, so that its retry at 60 Hz means something.
  SDL_DisplayMode closest{};
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display < 0 || SDL_GetClosestDisplayMode(display, &mode, &closest) == nullptr || closest.w != width ||
      closest.h != height || (refreshRate != 0 && closest.refresh_rate != 0 && closest.refresh_rate != refreshRate)) {
    return false;
  }
  if (SDL_SetWindowDisplayMode(window, &closest) != 0) return false;
  DesktopChanges().FullScreenWindow = window;
  ExitRestore::Add(&RestoreDesktop);
  return SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) == 0;
}

bool SetDesktopFullScreen(TGLWindowHandle window) {
  if (window == nullptr) return false;
  // Full screen is the window manager's business; where none runs (a bare X
  // server) the window is also made to cover its display by hand.
  SDL_Rect bounds{};
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display >= 0 && SDL_GetDisplayBounds(display, &bounds) == 0) {
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, bounds.x, bounds.y);
    SDL_SetWindowSize(window, bounds.w, bounds.h);
  }
  return SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
}

bool LeaveFullScreen(TGLWindowHandle window) {
  if (window == nullptr) return false;
  // Back on the desktop's mode: nothing is left for the way out to restore.
  if (DesktopChanges().FullScreenWindow == window) DesktopChanges().FullScreenWindow = nullptr;
  return SDL_SetWindowFullscreen(window, 0) == 0;
}

void RestoreDesktop() {
  TDesktopChanges& changes = DesktopChanges();
  if (changes.GammaWindow != nullptr) {
    auto& ramp = changes.SavedRamp;
    SDL_SetWindowGammaRamp(changes.GammaWindow, ramp[0].data(), ramp[1].data(), ramp[2].data());
    changes.GammaWindow = nullptr;
  }
  if (changes.FullScreenWindow != nullptr) {
    // Leaving full screen makes SDL set the desktop's own mode again.
    SDL_SetWindowFullscreen(changes.FullScreenWindow, 0);
    changes.FullScreenWindow = nullptr;
  }
}

void SetBorderless(TGLWindowHandle window) { SDL_SetWindowBordered(window, SDL_FALSE); }

void SetFramedWindow(TGLWindowHandle window, int32_t width, int32_t height) {
  SDL_SetWindowBordered(window, SDL_TRUE);
  SDL_SetWindowResizable(window, SDL_TRUE);
  SDL_SetWindowSize(window, width, height);
  SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void DrawableSize(TGLWindowHandle window, int32_t& width, int32_t& height) {
  int w = 0;
  int h = 0;
  if (window != nullptr) SDL_GL_GetDrawableSize(window, &w, &h);
  width = w;
  height = h;
}

void SetClientRect(TGLWindowHandle window, int32_t left, int32_t top, int32_t width, int32_t height) {
  SDL_SetWindowSize(window, width, height);
  SDL_SetWindowPosition(window, left, top);
}

std::string PlatformExtensions() {
  if (SDL_GL_GetCurrentContext() == nullptr) return {};
  // SDL makes X11 contexts through GLX unless told to use EGL.
  if (glXGetCurrentContext() != nullptr) {
    Display* display = glXGetCurrentDisplay();
    if (display != nullptr) {
      const char* text = glXQueryExtensionsString(display, DefaultScreen(display));
      return text != nullptr ? text : "";
    }
  }
  if (epoxy_has_egl() && eglGetCurrentContext() != EGL_NO_CONTEXT) {
    const char* text = eglQueryString(eglGetCurrentDisplay(), EGL_EXTENSIONS);
    return text != nullptr ? text : "";
  }
  return {};
}

void* ProcAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

TSwapControl SwapControl() {
  if (SDL_GL_GetCurrentContext() == nullptr || glXGetCurrentContext() == nullptr) return {};
  Display* display = glXGetCurrentDisplay();
  if (display == nullptr) return {};
  const char* forContext = glXQueryExtensionsString(display, DefaultScreen(display));
  const char* client = glXGetClientString(display, GLX_EXTENSIONS);
  // A whole name among the list's space-separated names.
  auto listed = [](const char* list, std::string_view name) {
    if (list == nullptr) return false;
    std::string_view rest(list);
    for (;;) {
      const size_t end = rest.find(' ');
      if (rest.substr(0, end) == name) return true;
      if (end == std::string_view::npos) return false;
      rest.remove_prefix(end + 1);
    }
  };
  for (const char* list : {forContext, client}) {
    for (const char* name : {"GLX_EXT_swap_control", "GLX_MESA_swap_control", "GLX_SGI_swap_control"}) {
      if (listed(list, name)) return {name, list == forContext};
    }
  }
  return {};
}

bool SwapIntervalWorks() {
  if (SDL_GL_GetCurrentContext() == nullptr) return false;
  return SDL_GL_SetSwapInterval(SDL_GL_GetSwapInterval()) == 0;
}

bool SetSwapInterval(int32_t interval) { return SDL_GL_SetSwapInterval(interval) == 0; }

int32_t GetSwapInterval() { return SDL_GL_GetSwapInterval(); }

bool GetGammaRamp(TGLWindowHandle window, uint16_t* red, uint16_t* green, uint16_t* blue) {
  return window != nullptr && SDL_GetWindowGammaRamp(window, red, green, blue) == 0;
}

bool SetGammaRamp(TGLWindowHandle window, const uint16_t* red, const uint16_t* green, const uint16_t* blue) {
  if (window == nullptr) return false;
  TDesktopChanges& changes = DesktopChanges();
  if (changes.GammaWindow == nullptr) {
    // The ramp before the game's first change is the one to put back.
    auto& ramp = changes.SavedRamp;
    if (SDL_GetWindowGammaRamp(window, ramp[0].data(), ramp[1].data(), ramp[2].data()) == 0) {
      changes.GammaWindow = window;
      ExitRestore::Add(&RestoreDesktop);
    }
  }
  return SDL_SetWindowGammaRamp(window, red, green, blue) == 0;
}

}  // namespace SdlGLContext
