/*
 * Logs that the 3D system has started and does nothing else.
 */
#include "gl_3D.h"

#include "zok_console.h"
#include "zok_main.h"

void GL_3DSystem::Init() { Engine->Console->Log("ZOK GL: GL 3D initialized!"); }
