#pragma once
// The 3D system: a named place in the renderer for 3D drawing; the game draws
// its 3D content through the camera and the scene.

#include "zok_object.h"

class GL_3DSystem : public ZOKObject {
public:
  explicit GL_3DSystem(ZOKObject* device) : ZOKObject(device, "ZOK GL 3D") {}
  const char* ClassName() const override { return "GL_3DSystem"; }

  void Init();
};
