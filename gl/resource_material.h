#pragma once
// A material: the complete render state of one draw (colours, blending,
// depth, culling, lighting, fog, polygon mode, shader programs, textures and
// time-driven colour effects). A material loads from its script, the data
// file "name.txt"; the material engine keeps two of them to drive OpenGL.

#include "resource_main.h"
#include "zok_convert.h"
#include "zok_script.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class ZRTexture;
class ZRShader;

// One texture slot. A value-initialised slot is all zero (what an enlarged
// array holds); Reset gives the defaults of a slot that is created or reset.
struct TextureSlot {
  ZRTexture* Texture = nullptr;
  float ScaleU = 0, ScaleV = 0;
  bool HasEffect = false;
  bool EnvironmentMap = false;
  int32_t EnvironmentType = 0;  // 1 sphere map, 2 cube map
  int32_t EnvironmentSource = 0;  // 0 chrome, 1 reflection
  bool Roll = false;
  float RollOffsetX = 0, RollOffsetY = 0;
  float RollSpeedX = 0, RollSpeedY = 0;
  bool Animation = false;
  int32_t AnimationType = 0;  // 1 pattern, 2 textures
  float AnimationSpeed = 0;
  float PatternSizeX = 0, PatternSizeY = 0;
  float AnimationOffsetX = 0, AnimationOffsetY = 0;
  int32_t AnimationOffset = 0;
  int32_t AnimationCount = 0;

  void Reset();
};

// One rendering step; all zero when value-initialised, Reset for the defaults.
struct RenderStep {
  static constexpr uint8_t NoSlot = 255;
  uint8_t Slot = 0;
  uint8_t TexCoordSet = 0;
  int32_t Style = 0;  // 0 opaque, 1 additive, 5 multiply
  TColor3 Color{};
  float Density = 0;
  bool UseColor = false;
  bool UseDensity = false;

  void Reset();
};

class ZRMaterial : public ZOKResource {
public:
  // Slot and step numbers run 0-254: a step keeps its slot in one byte and
  // 255 means none.
  static constexpr int32_t MaxIndex = 254;
  static constexpr int32_t PredefinedCount = 32;

  explicit ZRMaterial(ZOKObject* owner);
  ZRMaterial(const std::string& name, ZOKObject* owner);
  ~ZRMaterial() override;
  const char* ClassName() const override { return "ZRMaterial"; }

  void Load(const std::string& name) override;
  void Unload() override;

  void SetColors(bool use, const TColor3& ambient, const TColor3& diffuse, const TColor3& specular, float shininess,
                 const TColor3& emissive, bool colorOnly);
  void SetBaseColor(bool use, const TColor3& color);
  void SetBlending(bool use, int32_t mode, float density);
  void SetDepth(bool use, bool test, bool write);
  void SetCulling(bool use, bool cull, bool backFacesOnly);
  void SetLighting(bool use, bool staticLighting, bool dynamicLighting);
  void SetFog(bool use, int32_t type, const TColor3& color, float density, float fogNear, float fogFar);
  void SetGeometry(bool use, int32_t type, bool flatShade, float pointSize, float lineWidth, bool smooth);
  void SetShaders(bool use, ZRShader* vertex, ZRShader* fragment);
  void SetPulsate(bool use, int32_t mode, const TColor3& color, float density, float speed, float offset);
  void SetPredefined(bool use, int32_t density, int32_t color, int32_t step);
  void SetTimeSource(int32_t source, float time);
  // Seconds that drive the effects: game time, or FixedTime for source 1.
  float MaterialTime() const;

  // The render-state part of the record, the part the material engine
  // refills for every draw.
  void CopyRenderState(const ZRMaterial& from);

  // Script support for the parser: slot and step arrays.
  void GrowSlots(int32_t n);
  // Slot n back to its defaults; a texture this material imported into it
  // is freed.
  void ResetSlot(int32_t n);
  void GrowSteps(int32_t n);
  bool HasSlot(int32_t n) const { return n >= 0 && n <= HighestSlot && n < static_cast<int32_t>(TextureSlots.size()); }
  bool HasStep(int32_t n) const { return n >= 0 && n <= HighestStep && n < static_cast<int32_t>(RenderSteps.size()); }

  std::vector<TextureSlot> TextureSlots;
  int32_t HighestSlot = 3;
  bool UseColors = true;
  TColor3 Ambient{0, 0, 0};
  TColor3 Diffuse{1, 1, 1};
  TColor3 Specular{0, 0, 0};
  float Shininess = 1.0f;
  TColor3 Emissive{0, 0, 0};
  bool ColorOnly = false;
  bool UseBaseColor = false;
  TColor3 BaseColor{1, 1, 1};
  bool UseBlending = false;
  int32_t BlendMode = 0;
  float Density = 1.0f;
  bool UseDepth = false;
  bool DepthTest = true;
  bool DepthWrite = true;
  bool UseCulling = false;
  bool CullFace = true;
  bool BackFacesOnly = false;
  bool UseLighting = false;
  bool StaticLighting = true;
  bool DynamicLighting = true;
  bool UseFog = false;
  int32_t FogType = 0;
  TColor3 FogColor{1, 1, 1};
  float FogDensity = 0.05f;
  float FogNear = 10.0f;
  float FogFar = 20.0f;
  bool UseGeometry = false;
  int32_t GeometryType = 0;
  bool FlatShade = false;
  float PointSize = 1.0f;
  float LineWidth = 1.0f;
  bool Smooth = false;
  bool UseShaders = false;
  ZRShader* VertexShader = nullptr;
  ZRShader* FragmentShader = nullptr;
  std::vector<RenderStep> RenderSteps;
  int32_t HighestStep = -1;
  bool UsePulsate = false;
  int32_t PulsateMode = 0;
  TColor3 PulsateColor{0, 0, 0};
  float PulsateDensity = 1.0f;
  float PulsateSpeed = 1.0f;
  float PulsateOffset = 0.0f;
  bool UsePredefined = false;
  int32_t PredefinedDensity = -1;
  int32_t PredefinedColor = -1;
  std::array<int32_t, 4> PredefinedSteps{-1, -1, -1, -1};
  bool HasEffects = false;
  ZKScript Lines;
  int32_t TimeSource = 0;
  float FixedTime = 0.0f;

private:
  // Reset, default slots, script, step check.
  void Parse();
  void ResetFields();
  void FreeTextures();
  void FreeOwnedTexture(ZRTexture* texture);
};
