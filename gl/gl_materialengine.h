#pragma once
// The material engine: the one path by which drawing sets GL state. Every
// draw starts from the initial engine material, changes a few settings on
// the working material, names its texture and shaders, applies, and then
// issues its geometry:
//   Begin(); [Use2D();] [SetBlend(...);] [AddTexture(t);] [SetShaders(v, f);] Apply();

#include "zok_convert.h"
#include "zok_object.h"

#include <array>
#include <cstdint>
#include <vector>

class ZRMaterial;
class ZRShader;
class ZRTexture;

// One texture pass of the current draw.
struct MaterialPass {
  ZRTexture* Texture = nullptr;
  uint8_t TexCoordSet = 0;
  int32_t Style = 0;
  float OffsetU = 0, OffsetV = 0;
  float ScaleU = 1.0f, ScaleV = 1.0f;
  TColor3 Color{1, 1, 1};
  float Density = 1.0f;
  bool UseColor = false;
  bool UseDensity = false;
  bool FollowedByPass = false;
};

class GLMaterialEngine : public ZOKObject {
public:
  static constexpr int32_t PredefinedCount = 32;

  explicit GLMaterialEngine(ZOKObject* device);
  ~GLMaterialEngine() override;
  const char* ClassName() const override { return "GLMaterialEngine"; }

  // Start-up once the GL context exists; sets up the engine materials.
  void Init();

  void Begin();
  void Use2D();
  void SetBlend(int32_t mode, const TColor3& color, float density);
  void AddTexture(ZRTexture* texture);
  void SetShaders(ZRShader* vertex, ZRShader* fragment);
  // Sends the working material to GL.
  void Apply();

  void SetPredefinedDensity(int32_t index, float value);
  void SetPredefinedColor(int32_t index, const TColor3& rgb);
  void SetPredefinedTexture(int32_t index, ZRTexture* texture);

  // Blend mode of the working material (0 = opaque) for the texture engine's
  // alpha-test rule.
  int32_t WorkingBlendMode() const;
  int32_t PassCount() const { return LastPass + 1; }

  std::array<float, PredefinedCount> PredefinedDensities{};
  std::array<TColor3, PredefinedCount> PredefinedColors{};
  std::array<ZRTexture*, PredefinedCount> PredefinedTextures{};
  // Grows to the most passes one draw has used and is reused from then on.
  std::vector<MaterialPass> Passes;
  int32_t LastPass = -1;
  ZRMaterial* Initial = nullptr;
  ZRMaterial* Working = nullptr;
  // Master switch; gates the device's EnableColorMaterial.
  bool MaterialsOn = true;

private:
  void AddPass(ZRTexture* texture);
  void Pulsate();
  void Predefined();
};
