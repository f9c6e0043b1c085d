/*
 * Answers whether the driver or the window system lists an extension, by joining their two strings
 * and searching the result.
 */
#include "gl_extensions.h"

#include "sdl_glcontext.h"

#include <epoxy/gl.h>

bool ExtensionInString(const std::string& extensions, const std::string& name) {
  // An equal length fails too; the leading space ExtensionSupported adds keeps a lone extension
  // findable.
  if (extensions.size() <= name.size()) return false;
  return extensions.find(name) != std::string::npos;
}

bool ExtensionSupported(const std::string& name) {
  const auto* gl = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  std::string extensions = " ";
  if (gl != nullptr) extensions += gl;
  const std::string platform = SdlGLContext::PlatformExtensions();
  if (!platform.empty()) {
    extensions += " " + platform + " ";
  }
  return ExtensionInString(extensions, name);
}
