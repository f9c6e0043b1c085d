/*
 * Turns program text into a GL program through GLShaderEngine. Load takes the text from a file and
 * LoadText from the caller; both first call Unload and then Upload, which finds the kind and sends
 * the text. Loaded is set only at the end of Upload, and Unload does nothing without it.
 */
#include "resource_shader.h"

#include "gl_main.h"
#include "file_limits.h"
#include "gl_shaderengine.h"
#include "zok_console.h"
#include "zok_file.h"
#include "zok_main.h"

#include <utility>

namespace {
const char* const KindName = "RESOURCE SHADER";
}

ZRShader::ZRShader(ZOKObject* owner) : ZOKResource(owner, KindName) {}

ZRShader::ZRShader(const std::string& name, ZOKObject* owner) : ZRShader(owner) {
  if (!name.empty()) Load(name);
}

ZRShader::~ZRShader() { ZRShader::Unload(); }

void ZRShader::Load(const std::string& name) {
  Unload();
  FileName = name;
  if (Name() == KindName) SetName(Cut(ZOKFileSystem::FileNameOf(name)));
  Engine->Console->Log("Creating Shader: \"" + Name() + "\"");
  ZOKFileSystem* files = Engine->FileSystem;
  const std::string path = files->MakePath(name, "txt");
  if (!files->Exists(path, true)) return;
  std::vector<std::string> text;
  if (!files->ReadTextLines(path, FileLimits::ShaderProgram, "ZR_SHADER", text)) return;
  Upload(path, std::move(text));
}

// Unlike Load, this always replaces the name. Unload comes first so that its log line still shows
// the old one.
void ZRShader::LoadText(const std::string& name, std::vector<std::string> text) {
  Unload();
  SetName(name);
  Engine->Console->Log("Creating Shader: \"" + Name() + "\"");
  Upload(name, std::move(text));
}

void ZRShader::Upload(const std::string& source, std::vector<std::string> text) {
  Text = std::move(text);
  // "!!ARBvp1.0" is cut to "!!ARBvp", so the version does not matter. An empty text gives an empty
  // head and ends in the error below.
  const std::string head = Text.empty() ? std::string() : Text[0].substr(0, 7);
  if (head == "!!ARBvp") {
    Kind = KindVertex;
  } else if (head == "!!ARBfp") {
    Kind = KindFragment;
  } else {
    Text.clear();
    Engine->Error("ZR_SHADER", "Unknown shader format in file \"" + source + "\"!");
    return;
  }
  // GLMain and its ShaderEngine must exist by now; unlike Unload, this does not test for them.
  GLShaderEngine* shaders = GLMain->ShaderEngine;
  ZOKConsole* console = Engine->Console;
  if (Kind == KindVertex) {
    shaders->UploadVertex(this);
    console->Log("Vertex Shader created and uploaded to GL!");
  } else {
    shaders->UploadFragment(this);
    console->Log("Fragment Shader created and uploaded to GL!");
  }
  Loaded = true;
}

void ZRShader::Unload() {
  if (!Loaded) return;
  if (Name() != KindName) Engine->Console->Log("Deleting Shader: \"" + Name() + "\"");
  // Without the engine there is nothing to call, and only the fields are reset. ProgramId is
  // cleared afterwards because DeleteProgram is given the whole shader.
  if (GLMain != nullptr && GLMain->ShaderEngine != nullptr) GLMain->ShaderEngine->DeleteProgram(this);
  ProgramId = 0;
  Text.clear();
  Loaded = false;
}

void ZRShader::SetParameter(int32_t index, const TColor3& rgb) { SetParameter(index, rgb, 1.0f); }

// Reads nothing from this object, so it works before a program is loaded, but it needs the shader
// engine.
void ZRShader::SetParameter(int32_t index, const TColor3& rgb, float w) {
  GLMain->ShaderEngine->SetFragmentParameter(index, rgb.r, rgb.g, rgb.b, w);
}
