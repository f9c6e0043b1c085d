/*
 * Creates all its model records at construction, with itself as owner; Init resets them and logs
 * through the engine's console.
 */
#include "gl_modelengine.h"

#include "gl_model.h"
#include "zok_console.h"
#include "zok_main.h"

GLModelEngine::GLModelEngine(ZOKObject* device) : ZOKObject(device, "ZOK GL Model Engine") {
  Enabled = true;
  for (GLModel*& model : Models) model = new GLModel(this);
  ExtraModel = new GLModel(this);
}

void GLModelEngine::Init() {
  for (GLModel* model : Models) model->Reset();
  ExtraModel->Reset();
  Engine->Console->Log("ZOK GL: Model Engine initialized!");
}
