/*
 * Gathers the settings of one draw in a working material and a list of texture passes, then sends
 * them to OpenGL together. Begin copies the initial material over the working one and empties the
 * pass list; the calls that follow change just these two, and Apply turns them into GL state
 * through the device, shader engine and texture engine. Init has to run before the first draw,
 * because it creates both materials. The predefined tables live outside this cycle and keep their
 * values from draw to draw.
 */
#include "gl_materialengine.h"

#include "gl_main.h"
#include "gl_shaderengine.h"
#include "gl_textureengine.h"
#include "resource_material.h"
#include "zok_console.h"
#include "zok_main.h"
#include "zok_math.h"

#include <epoxy/gl.h>

#include <cmath>

namespace {
// Guards the predefined tables: the setters ignore an index such as -1 or 32, and a material
// holding one keeps its own value.
bool ValidIndex(int32_t index) { return index >= 0 && index < GLMaterialEngine::PredefinedCount; }
}  // namespace

GLMaterialEngine::GLMaterialEngine(ZOKObject* device) : ZOKObject(device, "ZOK GL Material Engine") {
  MaterialsOn = true;
  LastPass = -1;
}

GLMaterialEngine::~GLMaterialEngine() {
  delete Working;
  delete Initial;
}

void GLMaterialEngine::Init() {
  Working = new ZRMaterial(this);
  Working->SetName("ENGINE MATERIAL");
  Initial = new ZRMaterial(this);
  Initial->SetName("INITIAL ENGINE MATERIAL");
  const TColor3 black{0, 0, 0};
  const TColor3 white{1, 1, 1};
  Initial->SetColors(true, black, white, black, 0.0f, black, true);
  Initial->SetBaseColor(true, white);
  Initial->SetBlending(true, 0, 1.0f);
  Initial->SetDepth(true, true, true);
  Initial->SetCulling(true, true, false);
  Initial->SetLighting(true, false, false);
  Initial->SetFog(true, 0, white, 0.1f, 10.0f, 20.0f);
  Initial->SetGeometry(true, 0, false, 1.0f, 1.0f, false);
  Initial->SetShaders(true, nullptr, nullptr);
  // Room for the passes of an ordinary draw, so that drawing never allocates.
  Passes.reserve(4);
  // Runs after the initial material is filled in, since it copies those settings into the working
  // material.
  Begin();
  PredefinedDensities.fill(1.0f);
  PredefinedColors.fill(white);
  PredefinedTextures.fill(nullptr);
  Engine->Console->Log("ZOK GL: Material Engine initialized!");
}

// Answers 0, opaque, while the working material does not exist yet.
int32_t GLMaterialEngine::WorkingBlendMode() const { return Working != nullptr ? Working->BlendMode : 0; }

// Resetting the index is enough to drop the passes; their records stay in the vector and AddPass
// overwrites them.
void GLMaterialEngine::Begin() {
  LastPass = -1;
  Working->CopyRenderState(*Initial);
}

// Drawing order alone decides what is on top here. DepthWrite needs no change, as OpenGL writes no
// depth while the depth test is off.
void GLMaterialEngine::Use2D() {
  Working->ColorOnly = true;
  Working->BaseColor = {1, 1, 1};
  Working->DepthTest = false;
  Working->CullFace = false;
}

// Blended surfaces write no depth, so they cannot hide what is drawn behind them later, and both
// their sides are drawn. The colour goes into Diffuse, which AddPass copies, so this call belongs
// before AddTexture.
void GLMaterialEngine::SetBlend(int32_t mode, const TColor3& color, float density) {
  Working->Diffuse = color;
  Working->BlendMode = mode;
  Working->Density = density;
  Working->DepthWrite = false;
  Working->CullFace = false;
}

void GLMaterialEngine::AddPass(ZRTexture* texture) {
  ++LastPass;
  if (LastPass >= static_cast<int32_t>(Passes.size())) Passes.emplace_back();
  // Taken after the vector has grown, because growing may move the records. A reused record still
  // holds an earlier draw's values until the next line resets it.
  MaterialPass& pass = Passes[static_cast<size_t>(LastPass)];
  pass = MaterialPass{};
  pass.Texture = texture;
  pass.Color = Working->Diffuse;
  if (LastPass > 0) {
    // A plain multiply pass does not need the one before it to leave room.
    const bool plainMultiply = !pass.UseColor && !pass.UseDensity && pass.Style == 5;
    if (!plainMultiply) Passes[static_cast<size_t>(LastPass) - 1].FollowedByPass = true;
  }
}

void GLMaterialEngine::AddTexture(ZRTexture* texture) { AddPass(texture); }

void GLMaterialEngine::SetShaders(ZRShader* vertex, ZRShader* fragment) {
  Working->UseShaders = true;
  Working->VertexShader = vertex;
  Working->FragmentShader = fragment;
}

void GLMaterialEngine::SetPredefinedDensity(int32_t index, float value) {
  if (ValidIndex(index)) PredefinedDensities[static_cast<size_t>(index)] = value;
}

void GLMaterialEngine::SetPredefinedColor(int32_t index, const TColor3& rgb) {
  if (ValidIndex(index)) PredefinedColors[static_cast<size_t>(index)] = rgb;
}

void GLMaterialEngine::SetPredefinedTexture(int32_t index, ZRTexture* texture) {
  if (ValidIndex(index)) PredefinedTextures[static_cast<size_t>(index)] = texture;
}

// Pulls the colour and alpha toward the pulsate colour and density; the
// weight says how much of the material's own colour survives.
void GLMaterialEngine::Pulsate() {
  ZRMaterial* w = Working;
  const float t = w->MaterialTime();
  const float s = w->PulsateSpeed;
  const float o = w->PulsateOffset;
  float weight = 1.0f;
  switch (w->PulsateMode) {
    // A smooth wave: the sine's -1 to 1 becomes a weight of 0 to 1.
    case 1: weight = std::sin(t * s + o) * 0.5f + 0.5f; break;
    case 2: {
      // A triangle wave: fractions 0.25 and 0.75 both give a weight of 0.5, and 0.5 gives the peak
      // of 1.
      const float f = ZOKMath::Frac(t * s * 0.5f + o);
      weight = f > 0.5f ? 2.0f * (1.0f - f) : 2.0f * f;
      break;
    }
    case 3: weight = std::fabs(std::sin(t * s + o)); break;
    // A hard flicker between the two colours, with nothing in between.
    case 4: weight = ZOKMath::Frac(t * s * 10.0f + o) > 0.5f ? 1.0f : 0.0f; break;
    default: break;
  }
  // With weight 0.25, a red of 0.8 and a pulsate red of 0.4 give 0.2 + 0.3 = 0.5. An unknown mode
  // keeps weight 1 and so changes nothing.
  const float rest = 1.0f - weight;
  w->Diffuse.r = w->Diffuse.r * weight + w->PulsateColor.r * rest;
  w->Diffuse.g = w->Diffuse.g * weight + w->PulsateColor.g * rest;
  w->Diffuse.b = w->Diffuse.b * weight + w->PulsateColor.b * rest;
  w->Density = w->Density * weight + w->PulsateDensity * rest;
}

void GLMaterialEngine::Predefined() {
  ZRMaterial* w = Working;
  if (ValidIndex(w->PredefinedDensity)) w->Density = PredefinedDensities[static_cast<size_t>(w->PredefinedDensity)];
  if (ValidIndex(w->PredefinedColor)) w->Diffuse = PredefinedColors[static_cast<size_t>(w->PredefinedColor)];
  // Stops at the last pass of this draw: records beyond it are left over from earlier draws or do
  // not exist.
  for (int32_t k = 0; k < 4 && k <= LastPass; ++k) {
    const int32_t index = w->PredefinedSteps[static_cast<size_t>(k)];
    if (ValidIndex(index)) Passes[static_cast<size_t>(k)].Texture = PredefinedTextures[static_cast<size_t>(index)];
  }
}

void GLMaterialEngine::Apply() {
  ZRMaterial* w = Working;
  ZOKGL* device = GLMain;
  // Pulsating comes first, so a predefined colour or density replaces the pulsed one. Both
  // overwrite the working material; applying again without Begin would pulse values that are
  // already pulsed.
  if (w->HasEffects) {
    if (w->UsePulsate) Pulsate();
    if (w->UsePredefined) Predefined();
  }
  glColor3f(w->Diffuse.r * w->BaseColor.r, w->Diffuse.g * w->BaseColor.g, w->Diffuse.b * w->BaseColor.b);
  if (w->ColorOnly) {
    device->EnableColorMaterial(false);
  } else {
    device->EnableColorMaterial(true);
    const GLfloat ambient[4] = {w->Ambient.r, w->Ambient.g, w->Ambient.b, 1.0f};
    const GLfloat diffuse[4] = {w->Diffuse.r, w->Diffuse.g, w->Diffuse.b, 1.0f};
    const GLfloat specular[4] = {w->Specular.r, w->Specular.g, w->Specular.b, 1.0f};
    const GLfloat emission[4] = {w->Emissive.r, w->Emissive.g, w->Emissive.b, 1.0f};
    glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT, GL_SHININESS, w->Shininess);
    glMaterialfv(GL_FRONT, GL_EMISSION, emission);
  }
  device->EnableDepthTest(w->DepthTest);
  glDepthMask(w->DepthWrite ? GL_TRUE : GL_FALSE);
  // Mode 0 means opaque here and never reaches the device's SetBlendMode. For the others that call
  // comes after glColor3f, as it may choose the current colour itself.
  if (w->BlendMode != 0) {
    device->EnableBlending(true);
    device->SetBlendMode(w->BlendMode, w->Diffuse, w->Density);
  } else {
    device->EnableBlending(false);
  }
  device->EnableCulling(w->CullFace);
  // OpenGL is told which side to discard, so showing back faces means culling the front ones.
  glCullFace(w->BackFacesOnly ? GL_FRONT : GL_BACK);
  device->EnableLighting(w->StaticLighting || w->DynamicLighting);
  if (w->FogType != 0) {
    device->EnableFog(true);
    const GLfloat color[4] = {w->FogColor.r, w->FogColor.g, w->FogColor.b, 1.0f};
    switch (w->FogType) {
      case 1: glFogi(GL_FOG_MODE, GL_LINEAR); break;
      case 2: glFogi(GL_FOG_MODE, GL_EXP); break;
      case 3: glFogi(GL_FOG_MODE, GL_EXP2); break;
      default: break;
    }
    // Linear fog uses the start and end, the two exponential modes the density; sending all three
    // saves telling them apart.
    glFogf(GL_FOG_START, w->FogNear);
    glFogf(GL_FOG_END, w->FogFar);
    glFogf(GL_FOG_DENSITY, w->FogDensity);
    glFogfv(GL_FOG_COLOR, color);
  } else {
    device->EnableFog(false);
  }
  switch (w->GeometryType) {
    case 0: glPolygonMode(GL_FRONT_AND_BACK, GL_FILL); break;
    case 1: glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); break;
    case 2: glPolygonMode(GL_FRONT_AND_BACK, GL_POINT); break;
    default: break;
  }
  device->EnableSmoothing(w->Smooth);
  device->SetFlatShading(w->FlatShade);
  glPointSize(w->PointSize);
  glLineWidth(w->LineWidth);
  device->ShaderEngine->BindVertex(w->VertexShader);
  device->ShaderEngine->BindFragment(w->FragmentShader);
  // Texturing is on just for a draw with exactly one pass that has a texture.
  if (LastPass == 0 && Passes[0].Texture != nullptr) {
    device->EnableTexturing(true);
    device->TextureEngine->BindSingle(Passes[0].Texture);
  } else {
    device->EnableTexturing(false);
  }
  // A draw without a texture still counts as one pass, so PassCount is at least 1 after Apply.
  if (LastPass < 0) AddPass(nullptr);
}
