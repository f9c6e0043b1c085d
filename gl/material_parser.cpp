/*
 * Turns the lines of a material script into field values of one ZRMaterial. Parse walks the script
 * through NextLine, which puts a line's tokens into the engine's shared parser; the helpers at the
 * top read those tokens back by position. Block gets a line first and hands a known block to a
 * reader that consumes lines up to the closing one, while Command handles what fits on a single
 * line. They share the Current position and the one set of tokens, so a token must be read before
 * the next line is fetched.
 */
#include "material_parser.h"

#include "resource_material.h"
#include "resource_shader.h"
#include "resource_texture.h"
#include "script_parser.h"
#include "zok_main.h"

#include <string_view>

namespace {

struct TWord {
  const char* Text;
  int32_t Value;
};

// SetByWord searches by text, so the order of the entries does not matter: AVERAGE stands fourth
// and stores 2.
constexpr TWord BlendWords[] = {{"OPAQUE", 0}, {"ADDITIVE", 1}, {"NEGATIVE", 3}, {"AVERAGE", 2}, {"SATURATE", 4}};
// Render steps share 0 and 1 with the blend words but add 5 for multiplying, a number SetCel also
// writes directly.
constexpr TWord StyleWords[] = {{"OPAQUE", 0}, {"ADDITIVE", 1}, {"MULTIPLY", 5}};
constexpr TWord FogWords[] = {{"NONE", 0}, {"LINEAR", 1}, {"EXP", 2}, {"EXP2", 3}};
constexpr TWord GeometryWords[] = {{"FILL", 0}, {"WIREFRAME", 1}, {"POINTCLOUD", 2}};
constexpr TWord PulsateWords[] = {{"SIN", 1}, {"CONST", 2}, {"SINPOS", 3}, {"NEON", 4}};
constexpr TWord EnvironmentTypeWords[] = {{"SPHEREMAP", 1}, {"CUBEMAP", 2}};
constexpr TWord EnvironmentSourceWords[] = {{"CHROME", 0}, {"REFLECTION", 1}};
constexpr TWord AnimationWords[] = {{"PATTERN", 1}, {"TEXTURES", 2}};

// One line is tokenised at a time, so the tokens behind this pointer are those of the line
// NextLine fetched last.
ZOKParser* P() { return Engine->Parser; }

bool Is(int32_t token, const char* word) { return P()->Token(token) == word; }

// The field takes the value of the word in the token; an unknown word leaves it.
template <size_t N>
void SetByWord(int32_t token, const TWord (&words)[N], int32_t& field) {
  for (const TWord& word : words) {
    if (Is(token, word.Text)) {
      field = word.Value;
      return;
    }
  }
}

TColor3 ColorAt(int32_t token) {
  const TVector3 v = P()->TokenVector3(token);
  return {v.x, v.y, v.z};
}

float FloatAt(int32_t token) { return P()->TokenFloat(token); }
bool BoolAt(int32_t token) { return P()->TokenBool(token); }

int32_t IntAt(int32_t token) {
  const int64_t value = P()->TokenInt(token);
  // A number outside 32 bits becomes -1 instead of being cut down; 4294967297 would otherwise turn
  // into 1.
  return value < INT32_MIN || value > INT32_MAX ? -1 : static_cast<int32_t>(value);
}

// The number after a prefix (TEX3, STEP0, SET1, PREDEF7) when it lies in
// 0..highest; -1 for anything else.
int32_t IndexAt(int32_t token, const char* prefix, int32_t highest) {
  const int64_t value = P()->TokenIntAfter(token, prefix);
  // The range test runs on the 64-bit value, so a huge number cannot wrap into a valid index in
  // the cast. With highest at 7, TEX3 gives 3 and TEX8 gives -1.
  return value < 0 || value > highest ? -1 : static_cast<int32_t>(value);
}

int32_t SlotAt(int32_t token) { return IndexAt(token, "TEX", ZRMaterial::MaxIndex); }
int32_t StepAt(int32_t token) { return IndexAt(token, "STEP", ZRMaterial::MaxIndex); }
// PredefinedCount is a count and not a last index like MaxIndex, hence the minus one.
int32_t PredefinedAt(int32_t token) { return IndexAt(token, "PREDEF", ZRMaterial::PredefinedCount - 1); }

// A step keeps its slot in one unsigned byte, which cannot hold -1; NoSlot takes its place.
uint8_t SlotByte(int32_t slot) { return slot < 0 ? RenderStep::NoSlot : static_cast<uint8_t>(slot); }

}  // namespace

ZRMaterialParser::ZRMaterialParser(ZRMaterial* material) : ZOKObject(material, "ZOK Material Parser") {
  Material = material;
}

bool ZRMaterialParser::NextLine() {
  // Last is an index, not a count: with Last at 4 the line at index 4 is still read, and the call
  // after it returns false. Without a material the script counts as empty.
  if (Material == nullptr || Current >= Material->Lines.Last) return false;
  ++Current;
  P()->Parse(Material->Lines.Lines[static_cast<size_t>(Current)]);
  return true;
}

bool ZRMaterialParser::AtBlockEnd() const { return P()->IsBlockEnd(); }

void ZRMaterialParser::Parse() {
  // Starting before the first line lets Parse run again, on this material or on another one set
  // meanwhile.
  Current = -1;
  while (NextLine()) {
    // Block comes first and consumes a known block with its whole body, so the lines inside never
    // reach Command. When Block declines, it has fetched nothing and the tokens are still in place
    // for Command.
    if (!Block()) Command();
  }
}

// A block that is read for nothing: its nested blocks are passed over whole.
void ZRMaterialParser::SkipBlock() {
  // Counts the blocks opened inside the skipped one. For the lines "ROLL {", "SPEEDX 1", "}", "}"
  // it goes 1, 1, 0, and the last line returns. Without the count the inner closing line would end
  // the skip too early.
  int32_t depth = 0;
  while (NextLine()) {
    if (P()->IsBlockStart()) {
      ++depth;
    } else if (AtBlockEnd()) {
      if (depth == 0) return;
      --depth;
    }
  }
}

// The use flag of a block is set before its body is read, so that a USE line inside can still
// switch it off.
bool ZRMaterialParser::Block() {
  if (!P()->IsBlockStart()) return false;
  ZRMaterial* m = Material;
  if (Is(0, "COLOR")) {
    m->UseColors = true;
    SimpleBlock(&ZRMaterialParser::ColorStatement);
  } else if (Is(0, "BLENDING")) {
    m->UseBlending = true;
    SimpleBlock(&ZRMaterialParser::BlendingStatement);
  } else if (Is(0, "DEPTHTEST")) {
    m->UseDepth = true;
    SimpleBlock(&ZRMaterialParser::DepthStatement);
  } else if (Is(0, "CULLFACE")) {
    m->UseCulling = true;
    SimpleBlock(&ZRMaterialParser::CullingStatement);
  } else if (Is(0, "LIGHTING")) {
    m->UseLighting = true;
    SimpleBlock(&ZRMaterialParser::LightingStatement);
  } else if (Is(0, "FOG")) {
    m->UseFog = true;
    SimpleBlock(&ZRMaterialParser::FogStatement);
  } else if (Is(0, "GEOMETRY")) {
    m->UseGeometry = true;
    SimpleBlock(&ZRMaterialParser::GeometryStatement);
  } else if (Is(0, "EFFECT_PULSATE")) {
    // HasEffects stays on even when a USE line in the block turns the pulsating itself off.
    m->HasEffects = true;
    m->UsePulsate = true;
    SimpleBlock(&ZRMaterialParser::PulsateStatement);
  } else if (Is(0, "EFFECT_PREDEFINED")) {
    m->HasEffects = true;
    m->UsePredefined = true;
    SimpleBlock(&ZRMaterialParser::PredefinedStatement);
  } else if (Is(0, "RENDERING")) {
    RenderingBlock();
  } else if (P()->TokenIntAfter(0, "TEX") >= 0) {
    // A block for a slot that does not exist is read over without effect.
    const int32_t n = SlotAt(0);
    // The branch is taken for a number after TEX even if it is too high, because the body must be
    // consumed either way. Nothing is grown here, so the slot has to exist already.
    SlotBlock(m->HasSlot(n) ? &m->TextureSlots[static_cast<size_t>(n)] : nullptr);
  } else {
    return false;
  }
  return true;
}

// Runs one statement reader for each line until the closing line or the end of the script. Nesting
// is not counted, so the readers passed in handle single lines only.
void ZRMaterialParser::SimpleBlock(void (ZRMaterialParser::*statement)()) {
  while (NextLine() && !AtBlockEnd()) (this->*statement)();
}

// Like the other statement readers, this sees one line at a time and changes nothing when the
// first token is unknown to it.
void ZRMaterialParser::ColorStatement() {
  ZRMaterial* m = Material;
  if (Is(0, "AMBIENT")) m->Ambient = ColorAt(1);
  else if (Is(0, "DIFFUSE")) m->Diffuse = ColorAt(1);
  else if (Is(0, "SPECULAR")) m->Specular = ColorAt(1);
  else if (Is(0, "SHININESS")) m->Shininess = FloatAt(1);
  else if (Is(0, "EMISSIVE")) m->Emissive = ColorAt(1);
}

void ZRMaterialParser::BlendingStatement() {
  ZRMaterial* m = Material;
  if (Is(0, "USE")) m->UseBlending = BoolAt(1);
  else if (Is(0, "MODE")) SetByWord(1, BlendWords, m->BlendMode);
  else if (Is(0, "DENSITY")) m->Density = FloatAt(1);
}

// DEPTHTEST is a statement with a value here; the header line of the same name was already used up
// by Block.
void ZRMaterialParser::DepthStatement() {
  ZRMaterial* m = Material;
  if (Is(0, "USE")) m->UseDepth = BoolAt(1);
  else if (Is(0, "DEPTHTEST")) m->DepthTest = BoolAt(1);
  else if (Is(0, "WRITETOBUFFER")) m->DepthWrite = BoolAt(1);
}

void ZRMaterialParser::CullingStatement() {
  ZRMaterial* m = Material;
  if (Is(0, "USE")) m->UseCulling = BoolAt(1);
  else if (Is(0, "CULLFACE")) m->CullFace = BoolAt(1);
  else if (Is(0, "DRAWONLYBACKFACES")) m->BackFacesOnly = BoolAt(1);
}

void ZRMaterialParser::LightingStatement() {
  ZRMaterial* m = Material;
  if (Is(0, "USE")) m->UseLighting = BoolAt(1);
  else if (Is(0, "STATIC")) m->StaticLighting = BoolAt(1);
  else if (Is(0, "DYNAMIC")) m->DynamicLighting = BoolAt(1);
}

void ZRMaterialParser::FogStatement() {
  ZRMaterial* m = Material;
  if (Is(0, "USE")) m->UseFog = BoolAt(1);
  else if (Is(0, "TYPUS")) SetByWord(1, FogWords, m->FogType);
  else if (Is(0, "COLOR")) m->FogColor = ColorAt(1);
  else if (Is(0, "DENSITY")) m->FogDensity = FloatAt(1);
  else if (Is(0, "NEAR")) m->FogNear = FloatAt(1);
  else if (Is(0, "FAR")) m->FogFar = FloatAt(1);
}

void ZRMaterialParser::GeometryStatement() {
  ZRMaterial* m = Material;
  if (Is(0, "USE")) m->UseGeometry = BoolAt(1);
  else if (Is(0, "TYPUS")) SetByWord(1, GeometryWords, m->GeometryType);
  else if (Is(0, "FLATSHADE")) m->FlatShade = BoolAt(1);
  else if (Is(0, "POINTSIZE")) m->PointSize = FloatAt(1);
  else if (Is(0, "LINEWIDTH")) m->LineWidth = FloatAt(1);
  else if (Is(0, "SMOOTH")) m->Smooth = BoolAt(1);
}

void ZRMaterialParser::PulsateStatement() {
  ZRMaterial* m = Material;
  if (Is(0, "USE")) m->UsePulsate = BoolAt(1);
  else if (Is(0, "MODE")) SetByWord(1, PulsateWords, m->PulsateMode);
  else if (Is(0, "COLOR")) m->PulsateColor = ColorAt(1);
  else if (Is(0, "DENSITY")) m->PulsateDensity = FloatAt(1);
  else if (Is(0, "SPEED")) m->PulsateSpeed = FloatAt(1);
  else if (Is(0, "OFFSET")) m->PulsateOffset = FloatAt(1);
}

// A value that is not PREDEF with a number in range is stored as -1, whereas the fields set
// through SetByWord keep their old value.
void ZRMaterialParser::PredefinedStatement() {
  ZRMaterial* m = Material;
  if (Is(0, "DENSITY")) {
    m->PredefinedDensity = PredefinedAt(1);
  } else if (Is(0, "COLOR")) {
    m->PredefinedColor = PredefinedAt(1);
  } else {
    // The step number is bounded by the size of this array, not by MaxIndex as in StepAt; a number
    // beyond it drops the line.
    const int32_t k = IndexAt(0, "STEP", static_cast<int32_t>(m->PredefinedSteps.size()) - 1);
    if (k >= 0) m->PredefinedSteps[static_cast<size_t>(k)] = PredefinedAt(1);
  }
}

void ZRMaterialParser::SlotBlock(TextureSlot* slot) {
  // The skip has to count nesting, because a slot's body may hold blocks of its own.
  if (slot == nullptr) {
    SkipBlock();
    return;
  }
  while (NextLine() && !AtBlockEnd()) {
    if (Is(0, "SET_SCALE")) {
      slot->ScaleU = FloatAt(1);
      slot->ScaleV = FloatAt(2);
    } else if (P()->IsBlockStart() && Is(0, "ENVIRONMENTMAP")) {
      // Each of the three sub-blocks raises the shared HasEffect as well as its own flag, and no
      // statement inside them turns either off.
      slot->HasEffect = true;
      slot->EnvironmentMap = true;
      SlotSubBlock(slot, &ZRMaterialParser::EnvironmentStatement);
    } else if (P()->IsBlockStart() && Is(0, "ROLL")) {
      slot->HasEffect = true;
      slot->Roll = true;
      SlotSubBlock(slot, &ZRMaterialParser::RollStatement);
    } else if (P()->IsBlockStart() && Is(0, "ANIMATION")) {
      slot->HasEffect = true;
      slot->Animation = true;
      SlotSubBlock(slot, &ZRMaterialParser::AnimationStatement);
    }
  }
}

void ZRMaterialParser::SlotSubBlock(TextureSlot* slot, void (ZRMaterialParser::*statement)(TextureSlot*)) {
  while (NextLine() && !AtBlockEnd()) (this->*statement)(slot);
}

void ZRMaterialParser::EnvironmentStatement(TextureSlot* slot) {
  if (Is(0, "TYPUS")) SetByWord(1, EnvironmentTypeWords, slot->EnvironmentType);
  else if (Is(0, "SOURCE")) SetByWord(1, EnvironmentSourceWords, slot->EnvironmentSource);
}

void ZRMaterialParser::RollStatement(TextureSlot* slot) {
  if (Is(0, "OFFSETX")) slot->RollOffsetX = FloatAt(1);
  else if (Is(0, "OFFSETY")) slot->RollOffsetY = FloatAt(1);
  else if (Is(0, "SPEEDX")) slot->RollSpeedX = FloatAt(1);
  else if (Is(0, "SPEEDY")) slot->RollSpeedY = FloatAt(1);
}

// Tokens are compared whole, so OFFSET does not catch OFFSETX or OFFSETY. OFFSET and COUNT are
// whole numbers and go through IntAt with its -1.
void ZRMaterialParser::AnimationStatement(TextureSlot* slot) {
  if (Is(0, "TYPUS")) SetByWord(1, AnimationWords, slot->AnimationType);
  else if (Is(0, "SPEED")) slot->AnimationSpeed = FloatAt(1);
  else if (Is(0, "PATTERNSIZEX")) slot->PatternSizeX = FloatAt(1);
  else if (Is(0, "PATTERNSIZEY")) slot->PatternSizeY = FloatAt(1);
  else if (Is(0, "OFFSETX")) slot->AnimationOffsetX = FloatAt(1);
  else if (Is(0, "OFFSETY")) slot->AnimationOffsetY = FloatAt(1);
  else if (Is(0, "OFFSET")) slot->AnimationOffset = IntAt(1);
  else if (Is(0, "COUNT")) slot->AnimationCount = IntAt(1);
}

void ZRMaterialParser::RenderingBlock() {
  // A STEP token with an unusable number still goes to StepBlock, as -1. Its body is then consumed
  // there, and its closing line does not end the rendering block.
  while (NextLine() && !AtBlockEnd()) {
    // "STEP0 {" opens a step; the rest of that line is not read.
    if (std::string_view(P()->Token(0)).starts_with("STEP")) StepBlock(StepAt(0));
  }
}

void ZRMaterialParser::StepBlock(int32_t n) {
  ZRMaterial* m = Material;
  RenderStep* step = nullptr;
  if (n >= 0) {
    // Growing comes first so that the index exists when its address is taken. The loop below never
    // grows the steps, so the pointer holds until the block ends.
    m->GrowSteps(n);
    step = &m->RenderSteps[static_cast<size_t>(n)];
    // A step described a second time starts afresh instead of adding to the first description.
    step->Reset();
  }
  // A step without a usable number is read over without effect.
  while (NextLine() && !AtBlockEnd()) {
    if (step == nullptr) continue;
    if (Is(0, "TEXTURE")) {
      step->Slot = SlotByte(SlotAt(1));
    } else if (Is(0, "STYLE")) {
      SetByWord(1, StyleWords, step->Style);
    } else if (Is(0, "COLOR")) {
      step->Color = ColorAt(1);
      step->UseColor = true;
    } else if (Is(0, "DENSITY")) {
      step->Density = FloatAt(1);
      step->UseDensity = true;
    } else if (Is(0, "TEXCOORD")) {
      // The set is stored in one byte, hence the limit of 255; a bad value leaves the field alone.
      const int32_t set = IndexAt(1, "SET", 255);
      if (set >= 0) step->TexCoordSet = static_cast<uint8_t>(set);
    }
  }
}

// Tells by its result whether the first token named a command; Parse does not use the answer, so
// unknown lines pass silently.
bool ZRMaterialParser::Command() {
  ZRMaterial* m = Material;
  if (Is(0, "MATERIAL_NAME")) {
    m->SetName(Cut(P()->Token(1)));
  } else if (Is(0, "IMPORT_TEXTURE")) {
    ImportTexture(true);
  } else if (Is(0, "IMPORT_EMPTY_TEXTURE")) {
    ImportTexture(false);
  } else if (Is(0, "SET_SHADER")) {
    SetShader();
  } else if (Is(0, "SET_BLENDING")) {
    SetBlendingCommand();
  } else if (Is(0, "SET_OUTLINE")) {
    SetOutline();
  } else if (Is(0, "SET_CEL")) {
    SetCel();
  } else if (Is(0, "SET_RENDERING")) {
    SetRendering();
  } else if (Is(0, "SET_RENDERING_TEXCOORD")) {
    SetRenderingTexCoord();
  } else {
    return false;
  }
  return true;
}

void ZRMaterialParser::ImportTexture(bool withFile) {
  ZRMaterial* m = Material;
  const int32_t n = SlotAt(1);
  if (n < 0) return;
  const std::string file = P()->Token(2);
  // Growing makes sure the slot exists before it is reset. Because an import resets its slot, the
  // slot's block has to follow the import in the script.
  m->GrowSlots(n);
  m->ResetSlot(n);
  // The empty variant stops short of this and leaves the slot present without assigning a texture.
  if (withFile) m->TextureSlots[static_cast<size_t>(n)].Texture = new ZRTexture(file, m);
}

void ZRMaterialParser::SetShader() {
  ZRMaterial* m = Material;
  // The name is copied out of the shared tokeniser before anything loads.
  const std::string file = P()->Token(2);
  ZRShader** target = Is(1, "VERTEX") ? &m->VertexShader : Is(1, "FRAGMENT") ? &m->FragmentShader : nullptr;
  if (target != nullptr) {
    // Only a shader owned by this material is deleted; one that belongs to another object is
    // merely replaced in the field. A second VERTEX line thus frees the shader created by the
    // first.
    if (*target != nullptr && (*target)->GetOwner() == m) delete *target;
    *target = new ZRShader(file, m);
  }
  m->UseShaders = true;
}

// The line "SET_BLENDING ADDITIVE 0.5" gives mode 1 and density 0.5, like a BLENDING block, and
// also changes the depth settings.
void ZRMaterialParser::SetBlendingCommand() {
  ZRMaterial* m = Material;
  m->UseBlending = true;
  SetByWord(1, BlendWords, m->BlendMode);
  m->Density = FloatAt(2);
  m->UseDepth = true;
  // Without depth writes a see-through surface does not hide what is drawn behind it later.
  m->DepthWrite = false;
}

void ZRMaterialParser::SetOutline() {
  ZRMaterial* m = Material;
  // The colour takes tokens 1 to 3, so the line width follows at 4 and the smooth flag at 5.
  m->Ambient = ColorAt(1);
  m->Diffuse = m->Ambient;
  // The number is AVERAGE from BlendWords; the geometry type 1 below is WIREFRAME.
  m->BlendMode = 2;
  m->Density = 1.0f;
  m->GeometryType = 1;
  m->LineWidth = FloatAt(4);
  m->Smooth = BoolAt(5);
  m->BackFacesOnly = true;
  // Lighting is in use with both kinds off, the same state as a LIGHTING block that turns STATIC
  // and DYNAMIC off.
  m->UseLighting = true;
  m->StaticLighting = false;
  m->DynamicLighting = false;
  m->UseColors = true;
  m->UseBlending = true;
  m->UseCulling = true;
  m->UseGeometry = true;
}

// The line "SET_CEL STEP0 TEX0 TEX1" puts slot 0 into step 0 with style 0 and slot 1 into step 1
// with style 5, and makes slot 1 a sphere map.
void ZRMaterialParser::SetCel() {
  ZRMaterial* m = Material;
  const int32_t n = StepAt(1);
  const int32_t a = SlotAt(2);
  const int32_t b = SlotAt(3);
  m->UseLighting = true;
  m->StaticLighting = false;
  m->DynamicLighting = false;
  // Lighting and the sphere map are set even if the step number turns out unusable below. A slot
  // that does not exist is left out here.
  if (m->HasSlot(b)) {
    TextureSlot& slot = m->TextureSlots[static_cast<size_t>(b)];
    slot.HasEffect = true;
    slot.EnvironmentMap = true;
    slot.EnvironmentType = 1;
  }
  // Two steps: the picture, then the shading slot multiplied over it.
  if (n < 0 || n + 1 > ZRMaterial::MaxIndex) return;
  // The test above needs room for n + 1, so the highest index is refused. Both steps are grown
  // before the references are taken, and no growth happens while they are held.
  m->GrowSteps(n);
  m->GrowSteps(n + 1);
  RenderStep& shade = m->RenderSteps[static_cast<size_t>(n) + 1];
  shade.Reset();
  shade.Slot = SlotByte(b);
  shade.Style = 5;
  RenderStep& picture = m->RenderSteps[static_cast<size_t>(n)];
  // Only slot and style are written; the step's other fields keep their values.
  picture.Slot = SlotByte(a);
  picture.Style = 0;
}

void ZRMaterialParser::SetRendering() {
  ZRMaterial* m = Material;
  const int32_t n = StepAt(1);
  if (n < 0) return;
  m->GrowSteps(n);
  RenderStep& step = m->RenderSteps[static_cast<size_t>(n)];
  step.Reset();
  step.Slot = SlotByte(SlotAt(2));
  // OPAQUE is the default: a missing or unknown third word leaves this 0.
  step.Style = 0;
  SetByWord(3, StyleWords, step.Style);
}

// Changes nothing but the coordinate set, so it belongs after SET_RENDERING for the same step,
// which resets it.
void ZRMaterialParser::SetRenderingTexCoord() {
  ZRMaterial* m = Material;
  const int32_t n = StepAt(1);
  const int32_t set = IndexAt(2, "SET", 255);
  if (n < 0) return;
  m->GrowSteps(n);
  if (set >= 0) m->RenderSteps[static_cast<size_t>(n)].TexCoordSet = static_cast<uint8_t>(set);
}
