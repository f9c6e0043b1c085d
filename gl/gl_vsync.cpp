#include "gl_vsync.h"

#include "gl_main.h"
#include "sdl_glcontext.h"
#include "zok_console.h"
#include "zok_main.h"

void GLVSync::Setup(bool on) {
  Init();
  SetEnabled(on);
}

void GLVSync::Init() {
  Check();
  SetEnabled(true);
  Engine->Console->Log("ZOK GL: VSync initialized!");
}

SdlGLContext::TSwapControl GLVSync::FindSwapControl() { return SdlGLContext::SwapControl(); }

bool GLVSync::SwapIntervalWorks() { return SdlGLContext::SwapIntervalWorks(); }

bool GLVSync::Check() {
  const SdlGLContext::TSwapControl found = FindSwapControl();
  ZOKConsole* console = Engine->Console;
  Supported = false;
  if (!SwapIntervalWorks()) {
    if (found.Extension.empty() || found.ForContext) {
      GLMain->ReportError("VSync not supported!");
    } else {
      // Mesa's client library always lists the swap controls, also where the
      // display's rendering path (software on a virtual X server) has none:
      // no fault of the installation, so only a note.
      console->Log("ZOK GL: Extension \"" + found.Extension +
                   "\" is offered by the GL library but not for this display; swaps follow the driver");
    }
    return false;
  }
  wglSwapIntervalEXT = &SdlGLContext::SetSwapInterval;
  wglGetSwapIntervalEXT = &SdlGLContext::GetSwapInterval;
  Supported = true;
  // An EGL context sets its interval without an extension.
  const std::string extension = found.Extension.empty() ? "EGL swap interval" : found.Extension;
  console->Log("ZOK GL: Extension \"" + extension + "\" initialized!");
  const int32_t interval = wglGetSwapIntervalEXT();
  Enabled = interval > 0;
  console->Log(interval >= 1 ? "ZOK GL: VSync is enabled by default" : "ZOK GL: VSync is disabled by default");
  return true;
}

void GLVSync::SetEnabled(bool on) {
  if (!Supported) return;
  Enabled = on;
  wglSwapIntervalEXT(on ? 1 : 0);
}
