/*
 * Hands drawing and viewport changes on to the active scene, if any; Enabled holds back the
 * drawing only.
 */
#include "gl_scene_main.h"

#include "gl_scene_generic.h"
#include "zok_console.h"
#include "zok_main.h"

void GLSceneEngine::Init() { Engine->Console->Log("ZOK GL: Scene Engine initialized!"); }

void GLSceneEngine::Render() {
  if (Enabled && ActiveScene != nullptr) ActiveScene->Render();
}

void GLSceneEngine::ViewportChanged() {
  if (ActiveScene != nullptr) ActiveScene->ViewportChanged();
}
