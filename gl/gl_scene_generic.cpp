/*
 * Names a scene and, on Init, logs it and makes it the one the scene engine draws.
 */
#include "gl_scene_generic.h"

#include "gl_main.h"
#include "gl_scene_main.h"
#include "zok_console.h"
#include "zok_main.h"

GLScene::GLScene(ZOKObject* owner, const std::string& name) : ZOKObject(owner, Cut(name)) {}

void GLScene::Init() {
  Engine->Console->Log("ZOK GL: Scene initialized: \"" + Name() + "\"!");
  GLMain->SceneEngine->SetActiveScene(this);
}
