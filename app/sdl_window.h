#pragma once
// The game window over SDL2: one resizable window with a caption, a hidden
// pointer and an OpenGL-capable surface, and the pump that turns SDL's events
// into the window's events (close request, typed character, the full-screen
// key, a new size).

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

class SdlWindow {
public:
  struct THandlers {
    std::function<void()> CloseQuery;          // close box, Alt+F4, window manager
    std::function<void(char)> KeyPress;        // typed characters, Enter 13, Escape 27, Backspace 8
    std::function<void()> ToggleFullScreen;    // Alt+Enter or F11
    std::function<void()> Resized;             // the client area changed size
  };

  // True for the keys that switch between window and full screen: F11, and
  // Enter (either one) with Alt held.
  static bool IsFullScreenKey(SDL_Keycode key, uint16_t modifiers);

  SdlWindow();
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Creates the hidden window with the given caption and client size.
  void Create(const std::string& caption, int width, int height);
  void Destroy();
  bool Exists() const { return FWindow != nullptr; }

  void SetClientSize(int width, int height);
  void SetBorder(bool border);
  void SetPosition(int left, int top);
  void CenterOnScreen();
  void Show();
  void ClientSize(int& width, int& height) const;
  // Size of the desktop of the window's display; false when unknown.
  bool DesktopSize(int& width, int& height) const;

  // Dispatches every pending event; returns without waiting.
  void PumpEvents();
  // Waits up to timeoutMs for an event, then dispatches all pending ones.
  void WaitEvents(int timeoutMs);

  void SetHandlers(THandlers handlers) { FHandlers = std::move(handlers); }
  // Other SDL layers (input devices) see every event after the window.
  using TEventListener = std::function<void(const SDL_Event&)>;
  int AddEventListener(TEventListener listener);
  void RemoveEventListener(int id);

  SDL_Window* Native() const { return FWindow; }

private:
  void Dispatch(const SDL_Event& event);

  SDL_Window* FWindow = nullptr;
  THandlers FHandlers;
  std::vector<std::pair<int, TEventListener>> FListeners;
  int FNextListener = 1;
};
