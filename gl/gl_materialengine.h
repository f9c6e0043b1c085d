#pragma once
// The material engine: the one path by which drawing sets GL state. This unit
// holds what the device and the texture engine already rely on; the working
// material, its passes and the predefined tables join it with the materials.

#include "zok_object.h"

#include <cstdint>

class GLMaterialEngine : public ZOKObject {
public:
  explicit GLMaterialEngine(ZOKObject* device) : ZOKObject(device, "ZOK GL Material Engine") {}
  const char* ClassName() const override { return "GLMaterialEngine"; }

  // Start-up once the GL context exists; sets up the engine materials.
  void Init() {}
  // Blend mode of the working material (0 = opaque) for the texture engine's
  // alpha-test rule.
  int32_t WorkingBlendMode() const { return 0; }

  // Master switch; gates the device's EnableColorMaterial.
  bool MaterialsOn = true;
};
