#pragma once
// The shader engine: ARB vertex and fragment programs. It fetches the program
// entry points, uploads the programs of loaded shaders, binds them through a
// cache that the device empties every frame, and sets the fragment programs'
// environment parameters.
//
// Entry points carry their GL names; libepoxy's header maps each name to a
// symbol of its own, so these members hold exactly what was fetched here.

#include "zok_object.h"

#include <epoxy/gl.h>

#include <string>

class ZRShader;

class GLShaderEngine : public ZOKObject {
public:
  explicit GLShaderEngine(ZOKObject* device);
  const char* ClassName() const override { return "GLShaderEngine"; }

  // Start-up once the GL context exists; probes the program extensions.
  void Init();

  void UploadVertex(ZRShader* shader);
  void UploadFragment(ZRShader* shader);
  // Makes a program current, or switches its kind off for none.
  void BindVertex(ZRShader* shader);
  void BindFragment(ZRShader* shader);
  void DisableVertex();
  void DisableFragment();
  void ResetBindCache() {
    CurrentVertex = nullptr;
    CurrentFragment = nullptr;
  }
  void DeleteProgram(ZRShader* shader);
  // Environment parameters are shared by every fragment program.
  void SetFragmentParameter(int32_t index, float x, float y, float z, float w);

  PFNGLGENPROGRAMSARBPROC glGenProgramsARB = nullptr;
  PFNGLBINDPROGRAMARBPROC glBindProgramARB = nullptr;
  PFNGLPROGRAMSTRINGARBPROC glProgramStringARB = nullptr;
  PFNGLDELETEPROGRAMSARBPROC glDeleteProgramsARB = nullptr;
  PFNGLVERTEXATTRIB4FARBPROC glVertexAttrib4fARB = nullptr;
  PFNGLPROGRAMLOCALPARAMETER4FARBPROC glProgramLocalParameter4fARB = nullptr;
  PFNGLPROGRAMENVPARAMETER4FARBPROC glProgramEnvParameter4fARB = nullptr;
  bool HasVertexPrograms = false;
  bool HasFragmentPrograms = false;
  ZRShader* CurrentVertex = nullptr;
  ZRShader* CurrentFragment = nullptr;
  bool ShadersOn = true;

protected:
  // The extension test; a seam for trying the engine on other drivers.
  virtual bool HasExtension(const std::string& name);

private:
  void Upload(ZRShader* shader, GLenum target, bool present);
  bool HasEntryPoints() const;
};
