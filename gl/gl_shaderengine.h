#pragma once
// The shader engine: ARB vertex and fragment programs, bound through a cache.
// This unit holds the bind cache the device resets every frame; uploading,
// binding and parameters join it with the shader programs.

#include "zok_object.h"

class ZRShader;

class GLShaderEngine : public ZOKObject {
public:
  explicit GLShaderEngine(ZOKObject* device) : ZOKObject(device, "ZOK GL Shader Engine") {}
  const char* ClassName() const override { return "GLShaderEngine"; }

  // Start-up once the GL context exists; probes the program extensions.
  void Init() {}
  void ResetBindCache() {
    CurrentVertex = nullptr;
    CurrentFragment = nullptr;
  }

  ZRShader* CurrentVertex = nullptr;
  ZRShader* CurrentFragment = nullptr;
  bool ShadersOn = true;
};
