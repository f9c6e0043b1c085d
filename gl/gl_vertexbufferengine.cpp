/*
 * Fetches the buffer object entry points when the driver lists their extension, and selects the
 * client texture unit. Init must run before any member pointer is called, and Supported tells
 * whether the buffer ones were fetched.
 */
#include "gl_vertexbufferengine.h"

#include "gl_extensions.h"
#include "zok_console.h"
#include "zok_main.h"

GLVertexBufferEngine::GLVertexBufferEngine(ZOKObject* device) : ZOKObject(device, "ZOK GL Vertex Buffer Engine") {}

bool GLVertexBufferEngine::HasVertexBufferObjects() { return ExtensionSupported("GL_ARB_vertex_buffer_object"); }

void GLVertexBufferEngine::Init() {
  // Fetched before the extension test, because ClientActiveTexture needs it even where there are
  // no buffer objects.
  FetchEntryPoint(glClientActiveTextureARB, "glClientActiveTextureARB");
  if (!HasVertexBufferObjects()) {
    Supported = false;
  } else {
    FetchEntryPoint(glBindBufferARB, "glBindBufferARB");
    FetchEntryPoint(glDeleteBuffersARB, "glDeleteBuffersARB");
    FetchEntryPoint(glGenBuffersARB, "glGenBuffersARB");
    FetchEntryPoint(glIsBufferARB, "glIsBufferARB");
    FetchEntryPoint(glBufferDataARB, "glBufferDataARB");
    FetchEntryPoint(glBufferSubDataARB, "glBufferSubDataARB");
    FetchEntryPoint(glMapBufferARB, "glMapBufferARB");
    FetchEntryPoint(glUnmapBufferARB, "glUnmapBufferARB");
    // The member's name is shorter than the GL name, which the string must give in full.
    FetchEntryPoint(glBufferPointervARB, "glGetBufferPointervARB");
    FetchEntryPoint(glGetBufferParameterivARB, "glGetBufferParameterivARB");
    Engine->Console->Log("ZOK GL: Extension \"GL_ARB_vertex_buffer_object\" initialized!");
    Supported = true;
  }
  Engine->Console->Log("ZOK GL: Vertex Buffer Engine initialized!");
}

void GLVertexBufferEngine::ClientActiveTexture(int32_t unit) {
  // Units count from 0, and GL numbers its texture enums in sequence: unit 1 gives
  // GL_TEXTURE1_ARB.
  glClientActiveTextureARB(static_cast<GLenum>(GL_TEXTURE0_ARB + unit));
}
