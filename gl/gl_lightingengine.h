#pragma once
// The light lists and the master switch for GL lighting. Frame lights live
// for one frame; static lights persist.

#include "zok_object.h"

#include <cstdint>
#include <vector>

// One light as GL takes it.
struct TGLLight {
  float Position[4] = {0, 0, 1, 0};
  float Ambient[4] = {0, 0, 0, 1};
  float Diffuse[4] = {1, 1, 1, 1};
  float Specular[4] = {1, 1, 1, 1};
};

// A list of lights with the index of its last element (-1 when empty).
struct TGLLightList {
  std::vector<TGLLight> Items;
  int32_t Last = -1;
  void Clear() {
    Items.clear();
    Last = -1;
  }
};

class GLLightingEngine : public ZOKObject {
public:
  explicit GLLightingEngine(ZOKObject* device);
  const char* ClassName() const override { return "GLLightingEngine"; }

  void Init();
  void ClearLights() { FrameLights.Clear(); }
  void ClearStaticLights() { StaticLights.Clear(); }

  TGLLightList FrameLights;
  TGLLightList StaticLights;
  bool LightingOn = true;
};
