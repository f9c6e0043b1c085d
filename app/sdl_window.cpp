#include "sdl_window.h"

#include "text_cp1252.h"

#include <stdexcept>

SdlWindow::SdlWindow() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    throw std::runtime_error(std::string("Cannot start the SDL video system: ") + SDL_GetError());
  }
}

SdlWindow::~SdlWindow() {
  Destroy();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::Create(const std::string& caption, int width, int height) {
  // The GL pixel format is fixed when an X11 window is made, so the context's
  // needs (compatibility profile, 24-bit depth, 8-bit stencil, double buffer)
  // are asked for here.
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  FWindow = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (FWindow == nullptr) {
    throw std::runtime_error(std::string("Cannot create the game window: ") + SDL_GetError());
  }
  // Small enough for any desktop, large enough for the score line to read.
  SDL_SetWindowMinimumSize(FWindow, 160, 120);
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
}

void SdlWindow::Destroy() {
  if (FWindow != nullptr) {
    SDL_StopTextInput();
    SDL_DestroyWindow(FWindow);
    FWindow = nullptr;
  }
}

void SdlWindow::SetClientSize(int width, int height) { SDL_SetWindowSize(FWindow, width, height); }

void SdlWindow::SetBorder(bool border) { SDL_SetWindowBordered(FWindow, border ? SDL_TRUE : SDL_FALSE); }

void SdlWindow::SetPosition(int left, int top) { SDL_SetWindowPosition(FWindow, left, top); }

void SdlWindow::CenterOnScreen() { SDL_SetWindowPosition(FWindow, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED); }

void SdlWindow::Show() {
  SDL_ShowWindow(FWindow);
  SDL_RaiseWindow(FWindow);
}

void SdlWindow::ClientSize(int& width, int& height) const { SDL_GetWindowSize(FWindow, &width, &height); }

int SdlWindow::AddEventListener(TEventListener listener) {
  FListeners.emplace_back(FNextListener, std::move(listener));
  return FNextListener++;
}

void SdlWindow::RemoveEventListener(int id) {
  for (auto it = FListeners.begin(); it != FListeners.end(); ++it) {
    if (it->first == id) {
      FListeners.erase(it);
      return;
    }
  }
}

void SdlWindow::PumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    Dispatch(event);
  }
}

void SdlWindow::WaitEvents(int timeoutMs) {
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, timeoutMs) != 0) {
    Dispatch(event);
    PumpEvents();
  }
}


bool SdlWindow::IsFullScreenKey(SDL_Keycode key, uint16_t modifiers) {
  if (key == SDLK_F11) return true;
  return (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (modifiers & KMOD_ALT) != 0;
}

void SdlWindow::Dispatch(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && FHandlers.Resized) FHandlers.Resized();
      break;
    case SDL_QUIT:
      // SDL turns the close box of the last window (and SIGINT/SIGTERM) into
      // one quit event; the window's own close event would count it twice.
      if (FHandlers.CloseQuery) FHandlers.CloseQuery();
      break;
    case SDL_TEXTINPUT:
      // Typed text arrives as UTF-8; the characters the game font holds
      // become its single bytes, the others are dropped.
      if (FHandlers.KeyPress) {
        for (const char key : CP1252::FromUTF8(event.text.text)) {
          FHandlers.KeyPress(key);
        }
      }
      break;
    case SDL_KEYDOWN:
      // The full-screen keys are the window's own: their Enter is no typed
      // Enter (it would end a name entry).
      if (IsFullScreenKey(event.key.keysym.sym, event.key.keysym.mod)) {
        if (event.key.repeat == 0 && FHandlers.ToggleFullScreen) FHandlers.ToggleFullScreen();
        break;
      }
      if (FHandlers.KeyPress) {
        switch (event.key.keysym.sym) {
          case SDLK_RETURN:
          case SDLK_KP_ENTER:
            FHandlers.KeyPress(13);
            break;
          case SDLK_ESCAPE:
            FHandlers.KeyPress(27);
            break;
          case SDLK_BACKSPACE:
            FHandlers.KeyPress(8);
            break;
          default:
            break;
        }
      }
      break;
    default:
      break;
  }
  for (auto& listener : FListeners) {
    listener.second(event);
  }
}

bool SdlWindow::DesktopSize(int& width, int& height) const {
  const int display = FWindow != nullptr ? SDL_GetWindowDisplayIndex(FWindow) : 0;
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) != 0) {
    return false;
  }
  width = mode.w;
  height = mode.h;
  return true;
}
