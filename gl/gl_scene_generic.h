#pragma once
// The base of a scene, the object that draws one frame's content. A scene
// becomes the active one by its own Init.

#include "zok_object.h"

#include <string>

class GLScene : public ZOKObject {
public:
  GLScene(ZOKObject* owner, const std::string& name);
  const char* ClassName() const override { return "GLScene"; }

  virtual void Render() {}
  // The viewport changed size; scenes with screen-sized textures remake them.
  virtual void ViewportChanged() {}
  // Derived scenes create their resources here, calling this first.
  virtual void Init();
  // Whether the scene's Render takes on the window's clear: it calls
  // ZOKGL::ClearWindowNow before it draws into the window, or
  // ZOKGL::WindowCovered when it writes every pixel in every channel.
  virtual bool ClearsWindowItself() const { return false; }
};
