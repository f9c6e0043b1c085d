#pragma once
// Holds the active scene and draws it once per frame.

#include "zok_object.h"

class GLScene;

class GLSceneEngine : public ZOKObject {
public:
  explicit GLSceneEngine(ZOKObject* device) : ZOKObject(device, "ZOK GL Scene Engine") {}
  const char* ClassName() const override { return "GLSceneEngine"; }

  void Init();
  void SetActiveScene(GLScene* scene) { ActiveScene = scene; }
  void Render();
  // The viewport changed size: the active scene remakes what follows it.
  void ViewportChanged();

  // Not owned: the scene's owner frees it, after the last frame.
  GLScene* ActiveScene = nullptr;
  bool Enabled = true;
};
