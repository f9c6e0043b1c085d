/*
 * Switches lighting on at construction; Init then empties both light lists and logs that the
 * engine is ready.
 */
#include "gl_lightingengine.h"

#include "zok_console.h"
#include "zok_main.h"

GLLightingEngine::GLLightingEngine(ZOKObject* device) : ZOKObject(device, "ZOK GL Lighting Engine") {
  LightingOn = true;
}

void GLLightingEngine::Init() {
  ClearStaticLights();
  ClearLights();
  Engine->Console->Log("ZOK GL: Lighting Engine initialized!");
}
