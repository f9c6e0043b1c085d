/*
 * Keeps a material's render state, texture slots and render steps, and fills them from a script.
 * Load reads the script into Lines and calls Parse, which restores defaults, builds four slots,
 * lets ZRMaterialParser write over them and then checks the steps against the slots. The Set
 * functions and CopyRenderState change the same fields without a script. HighestSlot and
 * HighestStep must stay one below the size of their arrays, so an array and its number change
 * together. Textures owned by this material die with their slots, while shaders are only pointed
 * to.
 */
#include "resource_material.h"

#include "file_limits.h"
#include "material_parser.h"
#include "resource_shader.h"
#include "resource_texture.h"
#include "zok_console.h"
#include "zok_file.h"
#include "zok_main.h"
#include "zok_timer.h"

namespace {
const char* const KindName = "RESOURCE MATERIAL";
}

// Wipes the Texture pointer without freeing it, so an owned texture has to be freed before this
// call, as ResetSlot does.
void TextureSlot::Reset() {
  *this = TextureSlot{};
  ScaleU = 1.0f;
  ScaleV = 1.0f;
  RollSpeedX = 1.0f;
  RollSpeedY = 1.0f;
  AnimationSpeed = 10.0f;
  // 0.25 fits 4 times into 1, so the two sizes give 4 x 4 = 16 patterns, the same number as
  // AnimationCount.
  PatternSizeX = 0.25f;
  PatternSizeY = 0.25f;
  AnimationCount = 16;
}

void RenderStep::Reset() {
  *this = RenderStep{};
  // Needed because the zero left by the line above would name slot 0 instead of no slot.
  Slot = NoSlot;
  Color = {1, 1, 1};
  Density = 1.0f;
}

ZRMaterial::ZRMaterial(ZOKObject* owner) : ZOKResource(owner, KindName) {
  TimeSource = 0;
  FixedTime = 0.0f;
  // The empty script sets the reset values and the four default slots.
  Parse();
}

// The delegated constructor has finished by the time Load runs, so if Load throws, the destructor
// still frees the slots.
ZRMaterial::ZRMaterial(const std::string& name, ZOKObject* owner) : ZRMaterial(owner) {
  if (!name.empty()) Load(name);
}

ZRMaterial::~ZRMaterial() { ZRMaterial::Unload(); }

// When the file does not exist or is too large, this returns after Unload and before Parse: the
// material then has no slots and no steps, and Loaded stays false.
void ZRMaterial::Load(const std::string& name) {
  Unload();
  FileName = name;
  // Only the default name is replaced; a name given earlier survives later loads, even of another
  // script.
  if (Name() == KindName) SetName(Cut(name));
  ZOKFileSystem* files = Engine->FileSystem;
  const std::string path = files->MakePath(name, "txt");
  if (!files->Exists(path, true)) return;
  ZOKFile* file = new ZOKFile(this);
  bool read = false;
  try {
    read = file->LoadScript(path, Lines, FileLimits::MaterialScript);
  } catch (...) {
    // The file object is freed on this way out too, before the exception goes on to the caller.
    delete file;
    throw;
  }
  delete file;
  if (!read) {
    Engine->Error("ZK_FILE", RegularFile::TooLarge(path, FileLimits::MaterialScript));
    return;
  }
  Parse();
  Loaded = true;
}

// Does not test Loaded first, because the constructor's Parse creates slots while Loaded is still
// false. Textures are freed before the slots are cleared, since the slots hold the pointers to
// them.
void ZRMaterial::Unload() {
  Loaded = false;
  FreeTextures();
  TextureSlots.clear();
  HighestSlot = -1;
  RenderSteps.clear();
  HighestStep = -1;
  ZOKScript::Clear(Lines);
}

void ZRMaterial::Parse() {
  ResetFields();
  FreeTextures();
  TextureSlots.clear();
  // GrowSlots ignores a number that is not above HighestSlot. With the member's initial value of
  // 3, GrowSlots(3) would do nothing and the array would stay empty.
  HighestSlot = -1;
  GrowSlots(3);
  for (TextureSlot& slot : TextureSlots) slot.Reset();
  auto* parser = new ZRMaterialParser(this);
  parser->SetMaterial(this);
  parser->Parse();
  delete parser;
  // A step may only draw a slot that exists.
  for (RenderStep& step : RenderSteps) {
    // Checked after the whole script, when the final number of slots is known. With HighestSlot 3,
    // a step that names slot 6 gets 255 and draws no slot.
    if (step.Slot != RenderStep::NoSlot && step.Slot > HighestSlot) step.Slot = RenderStep::NoSlot;
  }
}

// Leaves the values of SetColors and SetTimeSource alone, so they last through a new Parse unless
// the parser changes them. The slots are also left to Parse.
void ZRMaterial::ResetFields() {
  UseBaseColor = false;
  BaseColor = {1, 1, 1};
  UseBlending = false;
  BlendMode = 0;
  Density = 1.0f;
  UseDepth = false;
  DepthTest = true;
  DepthWrite = true;
  UseCulling = false;
  CullFace = true;
  BackFacesOnly = false;
  UseLighting = false;
  StaticLighting = true;
  DynamicLighting = true;
  UseFog = false;
  FogType = 0;
  FogColor = {1, 1, 1};
  FogDensity = 0.05f;
  FogNear = 10.0f;
  FogFar = 20.0f;
  UseGeometry = false;
  GeometryType = 0;
  FlatShade = false;
  PointSize = 1.0f;
  LineWidth = 1.0f;
  Smooth = false;
  // Shaders are only let go here, never freed: they may be shared.
  UseShaders = false;
  VertexShader = nullptr;
  FragmentShader = nullptr;
  RenderSteps.clear();
  HighestStep = -1;
  UsePulsate = false;
  PulsateMode = 0;
  PulsateColor = {0, 0, 0};
  PulsateDensity = 1.0f;
  PulsateSpeed = 1.0f;
  PulsateOffset = 0.0f;
  UsePredefined = false;
  PredefinedDensity = -1;
  PredefinedColor = -1;
  PredefinedSteps = {-1, -1, -1, -1};
  HasEffects = false;
}

// A texture with another owner is only borrowed by the slot and is left to that owner.
void ZRMaterial::FreeOwnedTexture(ZRTexture* texture) {
  if (texture != nullptr && texture->GetOwner() == this) delete texture;
}

void ZRMaterial::FreeTextures() {
  for (TextureSlot& slot : TextureSlots) {
    FreeOwnedTexture(slot.Texture);
    // Load frees twice, in Unload and again in Parse; a null pointer keeps a repeated call from
    // deleting the same texture again.
    slot.Texture = nullptr;
  }
}

// Only ever enlarges. From HighestSlot 3, n = 6 gives 7 entries, and slots 4 to 6 are all zero
// until the caller resets them. A number above 254 is ignored without a report, so check HasSlot
// before using the slot. Enlarging can move the array, which makes earlier references to slots
// invalid.
void ZRMaterial::GrowSlots(int32_t n) {
  if (n <= HighestSlot || n > MaxIndex) return;
  TextureSlots.resize(static_cast<size_t>(n) + 1);
  HighestSlot = n;
}

void ZRMaterial::ResetSlot(int32_t n) {
  if (!HasSlot(n)) return;
  TextureSlot& slot = TextureSlots[static_cast<size_t>(n)];
  // Has to come before Reset, which would lose the pointer.
  FreeOwnedTexture(slot.Texture);
  slot.Reset();
}

// From an empty array, n = 2 gives three steps: 0 and 1 get the defaults, while step 2 is all zero
// and so names slot 0 until the caller fills it.
void ZRMaterial::GrowSteps(int32_t n) {
  if (n <= HighestStep || n > MaxIndex) return;
  const int32_t first = HighestStep + 1;
  RenderSteps.resize(static_cast<size_t>(n) + 1);
  // Steps that come into being below n start with the defaults; step n
  // itself starts all zero and is filled by the caller.
  for (int32_t i = first; i < n; ++i) RenderSteps[static_cast<size_t>(i)].Reset();
  HighestStep = n;
}

// Slots, steps, script lines and the time source are not copied. The shader pointers are copied as
// they are, so both materials then share the shaders. A new render state field has to be added
// both here and in ResetFields.
void ZRMaterial::CopyRenderState(const ZRMaterial& from) {
  UseColors = from.UseColors;
  Ambient = from.Ambient;
  Diffuse = from.Diffuse;
  Specular = from.Specular;
  Shininess = from.Shininess;
  Emissive = from.Emissive;
  ColorOnly = from.ColorOnly;
  UseBaseColor = from.UseBaseColor;
  BaseColor = from.BaseColor;
  UseBlending = from.UseBlending;
  BlendMode = from.BlendMode;
  Density = from.Density;
  UseDepth = from.UseDepth;
  DepthTest = from.DepthTest;
  DepthWrite = from.DepthWrite;
  UseCulling = from.UseCulling;
  CullFace = from.CullFace;
  BackFacesOnly = from.BackFacesOnly;
  UseLighting = from.UseLighting;
  StaticLighting = from.StaticLighting;
  DynamicLighting = from.DynamicLighting;
  UseFog = from.UseFog;
  FogType = from.FogType;
  FogColor = from.FogColor;
  FogDensity = from.FogDensity;
  FogNear = from.FogNear;
  FogFar = from.FogFar;
  UseGeometry = from.UseGeometry;
  GeometryType = from.GeometryType;
  FlatShade = from.FlatShade;
  PointSize = from.PointSize;
  LineWidth = from.LineWidth;
  Smooth = from.Smooth;
  UseShaders = from.UseShaders;
  VertexShader = from.VertexShader;
  FragmentShader = from.FragmentShader;
  UsePulsate = from.UsePulsate;
  PulsateMode = from.PulsateMode;
  PulsateColor = from.PulsateColor;
  PulsateDensity = from.PulsateDensity;
  PulsateSpeed = from.PulsateSpeed;
  PulsateOffset = from.PulsateOffset;
  UsePredefined = from.UsePredefined;
  PredefinedDensity = from.PredefinedDensity;
  PredefinedColor = from.PredefinedColor;
  PredefinedSteps = from.PredefinedSteps;
  HasEffects = from.HasEffects;
}

// Like the other Set functions, this only stores the values, with no range check and no GL call.
void ZRMaterial::SetColors(bool use, const TColor3& ambient, const TColor3& diffuse, const TColor3& specular,
                           float shininess, const TColor3& emissive, bool colorOnly) {
  UseColors = use;
  Ambient = ambient;
  Diffuse = diffuse;
  Specular = specular;
  Shininess = shininess;
  Emissive = emissive;
  ColorOnly = colorOnly;
}

void ZRMaterial::SetBaseColor(bool use, const TColor3& color) {
  UseBaseColor = use;
  BaseColor = color;
}

void ZRMaterial::SetBlending(bool use, int32_t mode, float density) {
  UseBlending = use;
  BlendMode = mode;
  Density = density;
}

void ZRMaterial::SetDepth(bool use, bool test, bool write) {
  UseDepth = use;
  DepthTest = test;
  DepthWrite = write;
}

void ZRMaterial::SetCulling(bool use, bool cull, bool backFacesOnly) {
  UseCulling = use;
  CullFace = cull;
  BackFacesOnly = backFacesOnly;
}

void ZRMaterial::SetLighting(bool use, bool staticLighting, bool dynamicLighting) {
  UseLighting = use;
  StaticLighting = staticLighting;
  DynamicLighting = dynamicLighting;
}

void ZRMaterial::SetFog(bool use, int32_t type, const TColor3& color, float density, float fogNear, float fogFar) {
  UseFog = use;
  FogType = type;
  FogColor = color;
  FogDensity = density;
  FogNear = fogNear;
  FogFar = fogFar;
}

void ZRMaterial::SetGeometry(bool use, int32_t type, bool flatShade, float pointSize, float lineWidth, bool smooth) {
  UseGeometry = use;
  GeometryType = type;
  FlatShade = flatShade;
  PointSize = pointSize;
  LineWidth = lineWidth;
  Smooth = smooth;
}

// The material does not take ownership: the shaders must outlive their use here, and whoever
// created them frees them.
void ZRMaterial::SetShaders(bool use, ZRShader* vertex, ZRShader* fragment) {
  UseShaders = use;
  VertexShader = vertex;
  FragmentShader = fragment;
}

void ZRMaterial::SetPulsate(bool use, int32_t mode, const TColor3& color, float density, float speed, float offset) {
  UsePulsate = use;
  PulsateMode = mode;
  PulsateColor = color;
  PulsateDensity = density;
  PulsateSpeed = speed;
  PulsateOffset = offset;
  // HasEffects is shared with SetPredefined, so switching one effect off must not clear it for the
  // other. It goes back to false in ResetFields, or when CopyRenderState copies a false value.
  if (use) HasEffects = true;
}

void ZRMaterial::SetPredefined(bool use, int32_t density, int32_t color, int32_t step) {
  UsePredefined = use;
  PredefinedDensity = density;
  PredefinedColor = color;
  // One step number serves all four entries: 2 gives {2, 2, 2, 2}.
  PredefinedSteps = {step, step, step, step};
  if (use) HasEffects = true;
}

void ZRMaterial::SetTimeSource(int32_t source, float time) {
  TimeSource = source;
  FixedTime = time;
}

float ZRMaterial::MaterialTime() const {
  switch (TimeSource) {
    case 0: return Engine->Timer->GameTime;
    case 1: return FixedTime;
    // An unknown source is reported on each call, and -1 is the result if Error returns.
    default: Engine->Error("ZR_MATERIAL", "Undefined material timer source!"); return -1.0f;
  }
}
