#pragma once
// Reads a material script and writes the fields of its material. A line
// whose first token is a command is carried out; a line of exactly a block
// keyword and "{" opens a block whose body runs to its own "}" (a block that
// is never closed runs to the end of the script). Anything else is ignored.

#include "zok_object.h"

#include <cstdint>

class ZRMaterial;
struct TextureSlot;

class ZRMaterialParser : public ZOKObject {
public:
  explicit ZRMaterialParser(ZRMaterial* material);
  const char* ClassName() const override { return "ZRMaterialParser"; }

  void SetMaterial(ZRMaterial* material) { Material = material; }
  // Reads every line of the material's script once, first to last.
  void Parse();

  ZRMaterial* Material = nullptr;

private:
  // Tokenises the next line into the engine parser; false at the end.
  bool NextLine();
  // True for the line that closes the block being read.
  bool AtBlockEnd() const;
  void SkipBlock();
  bool Command();
  bool Block();
  void SimpleBlock(void (ZRMaterialParser::*statement)());
  void ColorStatement();
  void BlendingStatement();
  void DepthStatement();
  void CullingStatement();
  void LightingStatement();
  void FogStatement();
  void GeometryStatement();
  void PulsateStatement();
  void PredefinedStatement();
  void SlotBlock(TextureSlot* slot);
  void SlotSubBlock(TextureSlot* slot, void (ZRMaterialParser::*statement)(TextureSlot*));
  void EnvironmentStatement(TextureSlot* slot);
  void RollStatement(TextureSlot* slot);
  void AnimationStatement(TextureSlot* slot);
  void RenderingBlock();
  void StepBlock(int32_t n);

  void ImportTexture(bool withFile);
  void SetShader();
  void SetBlendingCommand();
  void SetOutline();
  void SetCel();
  void SetRendering();
  void SetRenderingTexCoord();

  int32_t Current = -1;
};
