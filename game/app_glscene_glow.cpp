#include "app_glscene_glow.h"

#include "app_glscene_main.h"

ZAGLSGlow::ZAGLSGlow(ZAGLScene* scene) : ZOKObject(scene, "GL Glow") {}
