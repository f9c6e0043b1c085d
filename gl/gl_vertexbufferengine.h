#pragma once
// The vertex buffer extension's entry points, and the client texture unit
// selection that the particle vertex arrays use.
//
// Entry points carry their GL names; libepoxy's header maps each name to a
// symbol of its own, so these members hold exactly what was fetched here.

#include "zok_object.h"

#include <epoxy/gl.h>

class GLVertexBufferEngine : public ZOKObject {
public:
  explicit GLVertexBufferEngine(ZOKObject* device);
  const char* ClassName() const override { return "GLVertexBufferEngine"; }

  void Init();
  void ClientActiveTexture(int32_t unit);

  bool Supported = false;
  PFNGLBINDBUFFERARBPROC glBindBufferARB = nullptr;
  PFNGLDELETEBUFFERSARBPROC glDeleteBuffersARB = nullptr;
  PFNGLGENBUFFERSARBPROC glGenBuffersARB = nullptr;
  PFNGLISBUFFERARBPROC glIsBufferARB = nullptr;
  PFNGLBUFFERDATAARBPROC glBufferDataARB = nullptr;
  PFNGLBUFFERSUBDATAARBPROC glBufferSubDataARB = nullptr;
  PFNGLMAPBUFFERARBPROC glMapBufferARB = nullptr;
  PFNGLUNMAPBUFFERARBPROC glUnmapBufferARB = nullptr;
  PFNGLGETBUFFERPOINTERVARBPROC glBufferPointervARB = nullptr;
  PFNGLGETBUFFERPARAMETERIVARBPROC glGetBufferParameterivARB = nullptr;
  PFNGLCLIENTACTIVETEXTUREARBPROC glClientActiveTextureARB = nullptr;

protected:
  // The extension test; a seam for drivers without the extension.
  virtual bool HasVertexBufferObjects();
};
