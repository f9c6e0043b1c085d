/*
 * Loads ARB assembly programs into GL and switches them on and off. Init fetches the entry points
 * and sets a presence flag for each kind of program, and uploading, binding and disabling test
 * those flags. Uploading fills in a shader's ProgramId, which binding and deleting then use, so
 * Init has to come first. CurrentVertex and CurrentFragment remember the program last bound of
 * each kind, which spares the GL call when the same one is asked for again.
 */
#include "gl_shaderengine.h"

#include "gl_extensions.h"
#include "resource_shader.h"
#include "zok_console.h"
#include "zok_main.h"

#include <algorithm>

GLShaderEngine::GLShaderEngine(ZOKObject* device) : ZOKObject(device, "ZOK GL Shader Engine") {
  ResetBindCache();
  ShadersOn = true;
}

bool GLShaderEngine::HasExtension(const std::string& name) { return ExtensionSupported(name); }

void GLShaderEngine::Init() {
  ZOKConsole* console = Engine->Console;
  // One set of entry points serves both kinds of program; the driver offers
  // them with the vertex program extension.
  if (HasExtension("GL_ARB_vertex_program")) {
    FetchEntryPoint(glGenProgramsARB, "glGenProgramsARB");
    FetchEntryPoint(glBindProgramARB, "glBindProgramARB");
    FetchEntryPoint(glProgramStringARB, "glProgramStringARB");
    FetchEntryPoint(glDeleteProgramsARB, "glDeleteProgramsARB");
    FetchEntryPoint(glVertexAttrib4fARB, "glVertexAttrib4fARB");
    FetchEntryPoint(glProgramLocalParameter4fARB, "glProgramLocalParameter4fARB");
    FetchEntryPoint(glProgramEnvParameter4fARB, "glProgramEnvParameter4fARB");
    console->Log("ZOK GL: Extension \"GL_ARB_vertex_program\" initialized!");
    HasVertexPrograms = true;
  } else {
    HasVertexPrograms = false;
  }
  if (HasExtension("GL_ARB_fragment_program")) {
    console->Log("ZOK GL: Extension \"GL_ARB_fragment_program\" initialized!");
    HasFragmentPrograms = true;
  } else {
    HasFragmentPrograms = false;
  }
  console->Log("ZOK GL: Shader Engine initialized!");
}

// Tests just the three calls that Upload makes; the delete and environment parameter calls test
// their own pointers.
bool GLShaderEngine::HasEntryPoints() const {
  return glGenProgramsARB != nullptr && glBindProgramARB != nullptr && glProgramStringARB != nullptr;
}

void GLShaderEngine::UploadVertex(ZRShader* shader) { Upload(shader, GL_VERTEX_PROGRAM_ARB, HasVertexPrograms); }

void GLShaderEngine::UploadFragment(ZRShader* shader) {
  Upload(shader, GL_FRAGMENT_PROGRAM_ARB, HasFragmentPrograms);
}

// A kind of program the driver lacks is skipped without a word, and ProgramId stays as it was.
void GLShaderEngine::Upload(ZRShader* shader, GLenum target, bool present) {
  if (!present || shader == nullptr) return;
  const std::string quotedName = "\"" + shader->Name() + "\"";
  // A driver that offers fragment programs without vertex programs leaves
  // the entry points missing: the program cannot be loaded at all.
  if (!HasEntryPoints()) Engine->FatalError(2, "Shader " + quotedName + " produced an error while loading!");
  std::string text;
  for (const std::string& line : shader->Text) {
    text += line;
    text += "\r\n";
  }
  glGenProgramsARB(1, &shader->ProgramId);
  glBindProgramARB(target, shader->ProgramId);
  glProgramStringARB(target, GL_PROGRAM_FORMAT_ASCII_ARB, static_cast<GLsizei>(text.size()), text.data());
  // glProgramStringARB raises this error for a text that does not load; any other error is passed
  // over here.
  if (glGetError() != GL_INVALID_OPERATION) return;
  // The driver rejected the text: say where, so that whoever wrote the
  // program can find the fault, then end the game.
  GLint position = -1;
  glGetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &position);
  const auto* raw = reinterpret_cast<const char*>(glGetString(GL_PROGRAM_ERROR_STRING_ARB));
  // glGetString may return null, which a std::string must not be built from.
  const std::string message = raw != nullptr ? raw : "";
  std::string where = "unknown position";
  if (position >= 0) {
    const size_t end = std::min(static_cast<size_t>(position), text.size());
    const auto line = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n') + 1;
    where = "position " + ZOKConvert::IntToStr(position) + " (line " + ZOKConvert::IntToStr(line) + ")";
  }
  Engine->Console->Log("Shader " + quotedName + " rejected at " + where + ": " + message);
  Engine->FatalError(2, "Shader " + quotedName + ": " + message);
}

void GLShaderEngine::BindVertex(ZRShader* shader) {
  if (shader != nullptr && ShadersOn && HasVertexPrograms && glBindProgramARB != nullptr) {
    glEnable(GL_VERTEX_PROGRAM_ARB);
    // The enable above stands outside this test because disabling leaves CurrentVertex set:
    // binding the same program again then needs the switch but not the bind.
    if (shader != CurrentVertex) {
      glBindProgramARB(GL_VERTEX_PROGRAM_ARB, shader->ProgramId);
      CurrentVertex = shader;
    }
  } else {
    DisableVertex();
  }
}

void GLShaderEngine::BindFragment(ZRShader* shader) {
  if (shader != nullptr && ShadersOn && HasFragmentPrograms && glBindProgramARB != nullptr) {
    glEnable(GL_FRAGMENT_PROGRAM_ARB);
    if (shader != CurrentFragment) {
      glBindProgramARB(GL_FRAGMENT_PROGRAM_ARB, shader->ProgramId);
      CurrentFragment = shader;
    }
  } else {
    // No shader, shaders turned off or a missing extension all end here, so drawing goes on
    // without a fragment program.
    DisableFragment();
  }
}

void GLShaderEngine::DisableVertex() {
  if (HasVertexPrograms) glDisable(GL_VERTEX_PROGRAM_ARB);
}

void GLShaderEngine::DisableFragment() {
  if (HasFragmentPrograms) glDisable(GL_FRAGMENT_PROGRAM_ARB);
}

void GLShaderEngine::DeleteProgram(ZRShader* shader) {
  if (shader == nullptr || glDeleteProgramsARB == nullptr) return;
  // Kind 0 is a vertex program; every other kind counts as a fragment program.
  const bool present = shader->Kind == 0 ? HasVertexPrograms : HasFragmentPrograms;
  if (present) glDeleteProgramsARB(1, &shader->ProgramId);
  // A later shader may be allocated at the same address and would pass for the one already bound
  // if the pointer stayed here.
  if (CurrentVertex == shader) CurrentVertex = nullptr;
  if (CurrentFragment == shader) CurrentFragment = nullptr;
}

// Sets the value for all fragment programs, whichever is bound. GL takes indices from 0 up to the
// driver's limit; without the entry point nothing happens.
void GLShaderEngine::SetFragmentParameter(int32_t index, float x, float y, float z, float w) {
  if (glProgramEnvParameter4fARB == nullptr) return;
  glProgramEnvParameter4fARB(GL_FRAGMENT_PROGRAM_ARB, static_cast<GLuint>(index), x, y, z, w);
}
