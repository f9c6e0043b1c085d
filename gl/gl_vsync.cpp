#include "gl_vsync.h"

#include "gl_extensions.h"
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

std::string GLVSync::SwapControlExtension() {
  for (const char* name : {"GLX_EXT_swap_control", "GLX_MESA_swap_control", "GLX_SGI_swap_control"}) {
    if (ExtensionSupported(name)) return name;
  }
  return {};
}

bool GLVSync::Check() {
  const std::string extension = SwapControlExtension();
  if (extension.empty()) {
    GLMain->ReportError("VSync not supported!");
    Supported = false;
    return false;
  }
  wglSwapIntervalEXT = &SdlGLContext::SetSwapInterval;
  wglGetSwapIntervalEXT = &SdlGLContext::GetSwapInterval;
  Supported = true;
  ZOKConsole* console = Engine->Console;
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
