#pragma once
// Asking the driver for an extension. Engines probe their extensions once at
// start-up; the test is a plain substring search over the GL extension string
// and the window system's one, so a name that is the prefix of a longer
// extension name counts as present.

#include "sdl_glcontext.h"

#include <string>

// Needs a current rendering context.
bool ExtensionSupported(const std::string& name);

// The search itself over a combined extension string.
bool ExtensionInString(const std::string& extensions, const std::string& name);

// Fetches an entry point by name into a typed function pointer; none when the
// driver does not know the name.
template <class T>
void FetchEntryPoint(T& entry, const char* name) {
  entry = reinterpret_cast<T>(SdlGLContext::ProcAddress(name));
}
