#include "gl_2D.h"

#include "gl_main.h"

GL_2DSystem::GL_2DSystem(ZOKObject* device) : ZOKObject(device, "ZOK GL 2D") {
  SetFrame(false, true, 640, 480);
  SetDepth(100);
  In2D = false;
}

void GL_2DSystem::SetFrame(bool centered, bool keepAspect, float width, float height) {
  Centered = centered;
  KeepAspect = keepAspect;
  Width = width;
  Height = height;
}

void GL_2DSystem::UpdateAspect() {
  if (KeepAspect && GLMain != nullptr && GLMain->ViewWidth != 0) {
    Height = static_cast<float>(GLMain->ViewHeight) * (Width / static_cast<float>(GLMain->ViewWidth));
  }
}
