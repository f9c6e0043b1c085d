// The material engine's GL state, its colour effects, and material scripts.

#include "gl_fixture.h"
#include "gl_materialengine.h"
#include "gl_shaderengine.h"
#include "gl_textureengine.h"
#include "picture_files.h"
#include "resource_material.h"
#include "resource_shader.h"
#include "resource_texture.h"
#include "zok_timer.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Meant for state with a single value. GL_POLYGON_MODE writes two, so the test below reads it into
// an array of its own.
GLint GetInt(GLenum name) {
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

std::array<float, 4> CurrentColor() {
  std::array<float, 4> c{};
  glGetFloatv(GL_CURRENT_COLOR, c.data());
  return c;
}

// The GL_TEXTURE_2D switch belongs to the active texture unit, so the unit is selected before
// asking. Unit 0 is selected again afterwards because later queries such as GL_TEXTURE_BINDING_2D
// also read the active unit.
bool UnitEnabled(int unit) {
  glActiveTextureARB(GL_TEXTURE0_ARB + unit);
  const bool on = glIsEnabled(GL_TEXTURE_2D);
  glActiveTextureARB(GL_TEXTURE0_ARB);
  return on;
}

// Gives each test a fresh device, its material engine and a small grey picture on disk. Engine_ is
// borrowed from the device, which the base fixture deletes.
class Materials : public GLFixture {
protected:
  void SetUp() override {
    // The base set-up comes first: it creates the Device that the next line reads from.
    GLFixture::SetUp();
    Engine_ = Device->MaterialEngine;
    // Two by two pixels of three bytes make the 12 bytes, all 128.
    Env.WriteFile("textures/grey.bmp", PictureFiles::BMP24(2, 2, std::vector<uint8_t>(12, 128)));
  }
  GLMaterialEngine* Engine_ = nullptr;
};

}  // namespace

// Each round calls Begin, edits the working material and calls Apply, then asks GL itself what
// arrived. The rounds share one context, so a round also shows that Apply switches off what the
// round before had switched on.
TEST_F(Materials, ApplySendsTheWorkingMaterial) {
  // The name has a backslash and no extension, although the file was written as textures/grey.bmp;
  // the loader has to bridge both.
  auto* texture = new ZRTexture("textures\\grey", nullptr);

  // The engine's defaults with one texture: depth on, back faces culled,
  // no blending, white, the texture alone on unit 0.
  Engine_->Begin();
  Engine_->AddTexture(texture);
  Engine_->Apply();
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_EQ(GetInt(GL_DEPTH_WRITEMASK), GL_TRUE);
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  EXPECT_EQ(GetInt(GL_CULL_FACE_MODE), GL_BACK);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  EXPECT_FALSE(glIsEnabled(GL_FOG));
  EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
  EXPECT_EQ(CurrentColor(), (std::array<float, 4>{1, 1, 1, 1}));
  EXPECT_TRUE(UnitEnabled(0));
  EXPECT_FALSE(UnitEnabled(1));
  EXPECT_EQ(GetInt(GL_TEXTURE_BINDING_2D), GLint(texture->GLId));
  EXPECT_EQ(Engine_->PassCount(), 1);

  // Flat 2D drawing with additive blending.
  Engine_->Begin();
  Engine_->Use2D();
  // Blend mode 1 adds the source, scaled by its alpha, to what is already there. Colour and
  // density travel together as the current colour, with the density as alpha.
  Engine_->SetBlend(1, {1, 0, 0}, 0.5f);
  Engine_->Apply();
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
  EXPECT_EQ(GetInt(GL_DEPTH_WRITEMASK), GL_FALSE);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_EQ(GetInt(GL_BLEND_SRC), GL_SRC_ALPHA);
  EXPECT_EQ(GetInt(GL_BLEND_DST), GL_ONE);
  EXPECT_EQ(CurrentColor(), (std::array<float, 4>{1, 0, 0, 0.5f}));
  // No texture: texturing off, one empty pass recorded.
  EXPECT_FALSE(UnitEnabled(0));
  EXPECT_EQ(Engine_->PassCount(), 1);
  EXPECT_EQ(Engine_->Passes[0].Texture, nullptr);

  // Two passes: this engine draws single textures only.
  Engine_->Begin();
  Engine_->AddTexture(texture);
  Engine_->AddTexture(texture);
  Engine_->Apply();
  // Neither texture is bound, yet both passes are recorded, and the first knows that another
  // follows.
  EXPECT_FALSE(UnitEnabled(0));
  EXPECT_EQ(Engine_->PassCount(), 2);
  EXPECT_TRUE(Engine_->Passes[0].FollowedByPass);

  // Lit material colours, fog, wireframe, front-face culling.
  Engine_->Begin();
  ZRMaterial* w = Engine_->Working;
  // With ColorOnly off the material's own colours count, and the current colour becomes Diffuse
  // times BaseColor: 0.25 * 1, 0.5 * 0.5 and 0.75 * 1 give the 0.25, 0.25, 0.75 expected below.
  w->ColorOnly = false;
  w->Diffuse = {0.25f, 0.5f, 0.75f};
  w->BaseColor = {1, 0.5f, 1};
  w->Shininess = 8;
  w->StaticLighting = true;
  // Fog type 2 reaches GL as GL_EXP, and geometry type 1 as GL_LINE. Scripts store the same
  // numbers, so the words they accept have to map onto this numbering.
  w->FogType = 2;
  w->FogDensity = 0.3f;
  w->GeometryType = 1;
  w->BackFacesOnly = true;
  Engine_->Apply();
  EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  EXPECT_EQ(CurrentColor(), (std::array<float, 4>{0.25f, 0.25f, 0.75f, 1}));
  // Colour tracking replaces ambient and diffuse; the specular exponent stays.
  GLfloat shininess = 0;
  glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
  EXPECT_FLOAT_EQ(shininess, 8);
  EXPECT_TRUE(glIsEnabled(GL_FOG));
  EXPECT_EQ(GetInt(GL_FOG_MODE), GL_EXP);
  GLfloat density = 0;
  glGetFloatv(GL_FOG_DENSITY, &density);
  EXPECT_FLOAT_EQ(density, 0.3f);
  GLint polygon[2] = {};
  glGetIntegerv(GL_POLYGON_MODE, polygon);
  EXPECT_EQ(polygon[0], GL_LINE);
  EXPECT_EQ(GetInt(GL_CULL_FACE_MODE), GL_FRONT);

  // The next draw starts from the defaults again.
  Engine_->Begin();
  // Nothing is edited between Begin and Apply, so whatever GL holds now comes from the defaults.
  Engine_->Apply();
  glGetIntegerv(GL_POLYGON_MODE, polygon);
  EXPECT_EQ(polygon[0], GL_FILL);
  EXPECT_FALSE(glIsEnabled(GL_FOG));
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  // GL keeps an error flag until it is read, so one query at the end can still catch an error
  // raised by an earlier call.
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  delete texture;
}

// The weight k mixes the material's own values with those of the effect: own * k + effect * (1 -
// k). With k = 0.5 the diffuse colour {1, 0.5, 0} and the blue effect give {0.5, 0.25, 0.5}, and
// the density becomes 0.5 + 0.2 * 0.5 = 0.6.
TEST_F(Materials, PulsateWeighsTheColourTowardItsOwn) {
  struct Case {
    int32_t Mode;
    float Time, Speed, Offset, Weight;
  };
  const float pi = 3.14159265f;
  // In the sine mode the offset shifts the phase, so -pi/2 at time 0 gives the lowest weight. In
  // the triangle mode an offset of 0.5 at time 0 already gives the peak of 1, while a time of 0.5
  // without offset gives 0.5, so there the two are not interchangeable. Modes 0 and 9 name no wave
  // and keep the material's own colour with weight 1.
  const Case cases[] = {
      {1, 0, 1, 0, 0.5f},         {1, pi / 2, 1, 0, 1.0f},  {1, 0, 1, -pi / 2, 0.0f},  // sine
      {2, 0.5f, 1, 0, 0.5f},      {2, 1.6f, 1, 0, 0.4f},    {2, 0, 1, 0.5f, 1.0f},     // triangle
      {3, -pi / 2, 1, 0, 1.0f},   {3, 0, 2, 0, 0.0f},                                  // absolute sine
      {4, 0.06f, 1, 0, 1.0f},     {4, 0.04f, 1, 0, 0.0f},                              // on/off
      {0, 5, 1, 0, 1.0f},         {9, 5, 1, 0, 1.0f},
  };
  for (const Case& c : cases) {
    Engine_->Begin();
    ZRMaterial* w = Engine_->Working;
    // Source 1 takes the time handed in here instead of the game clock, which makes the weights
    // exact.
    w->SetTimeSource(1, c.Time);
    w->Diffuse = {1, 0.5f, 0};
    w->Density = 1;
    w->SetPulsate(true, c.Mode, {0, 0, 1}, 0.2f, c.Speed, c.Offset);
    // Apply writes the mixed colour and density back into the working material. They are therefore
    // read from it below, and have to be set anew for each case.
    Engine_->Apply();
    const float k = c.Weight;
    EXPECT_NEAR(w->Diffuse.r, k, 1e-4f) << c.Mode << " " << c.Time;
    EXPECT_NEAR(w->Diffuse.g, 0.5f * k, 1e-4f) << c.Mode << " " << c.Time;
    EXPECT_NEAR(w->Diffuse.b, 1 - k, 1e-4f) << c.Mode << " " << c.Time;
    EXPECT_NEAR(w->Density, k + 0.2f * (1 - k), 1e-4f) << c.Mode << " " << c.Time;
  }

  // The game clock drives it by default; an unknown source reports and reads -1.
  Engine->Timer->GameTime = pi / 2;
  // The loop left source 1 in the working material, so the game clock must be chosen again before
  // it is read.
  Engine_->Working->SetTimeSource(0, 0);
  EXPECT_FLOAT_EQ(Engine_->Working->MaterialTime(), pi / 2);
  // Begin resets the colours and effects but not the time source: the unknown source set here is
  // still in force when Apply asks for the time, which yields the one error line.
  Engine_->Working->SetTimeSource(2, 0);
  Engine_->Begin();
  Engine_->Working->SetPulsate(true, 1, {0, 0, 0}, 1, 1, 0);
  Engine_->Apply();
  EXPECT_EQ(Env.ErrorLines(), std::vector<std::string>{"  ERROR: ZR_MATERIAL: Undefined material timer source!"});
  Engine_->Working->SetTimeSource(0, 0);
}

// The tables belong to the engine and a material stores just indices into them. Apply looks them
// up late, so they override the colour, density and texture given before.
TEST_F(Materials, PredefinedEffectTakesTheEngineTables) {
  auto* a = new ZRTexture("textures\\grey", nullptr);
  // Both textures show the same picture; the pointer in the pass and the GL id tell which one was
  // taken.
  auto* b = new ZRTexture("textures\\grey", nullptr);
  Engine_->SetPredefinedDensity(3, 0.25f);
  Engine_->SetPredefinedColor(4, {0, 1, 0});
  Engine_->SetPredefinedTexture(5, b);
  Engine_->SetPredefinedDensity(32, 9);  // outside the table: ignored
  Engine_->Begin();
  Engine_->SetBlend(2, {1, 1, 1}, 1);
  Engine_->AddTexture(a);
  // The indices are density 3, colour 4 and texture 5, matching the entries filled above: 0.25,
  // green and b.
  Engine_->Working->SetPredefined(true, 3, 4, 5);
  Engine_->Apply();
  EXPECT_EQ(CurrentColor(), (std::array<float, 4>{0, 1, 0, 0.25f}));
  EXPECT_EQ(Engine_->Passes[0].Texture, b);
  EXPECT_EQ(GetInt(GL_TEXTURE_BINDING_2D), GLint(b->GLId));

  // Indices outside the tables leave the values alone.
  Engine_->Begin();
  Engine_->SetBlend(2, {1, 0, 0}, 0.5f);
  Engine_->AddTexture(a);
  // One index lies below the tables and two lie above; each value is checked separately against
  // what the caller had set.
  Engine_->Working->SetPredefined(true, -1, 40, 32);
  Engine_->Apply();
  EXPECT_EQ(CurrentColor(), (std::array<float, 4>{1, 0, 0, 0.5f}));
  EXPECT_EQ(Engine_->Passes[0].Texture, a);
  delete a;
  delete b;
}

// ---- Material scripts ----

namespace {

// A script with every statement of the format.
const char* const FullScript =
    "MATERIAL_NAME board\n"
    "IMPORT_TEXTURE TEX0 textures\\grey\n"
    "IMPORT_EMPTY_TEXTURE TEX4\n"
    "SET_SHADER VERTEX shaders\\move\n"
    "SET_SHADER FRAGMENT shaders\\paint\n"
    "COLOR {\n"
    "AMBIENT (0.1, 0.2, 0.3)\n"
    "DIFFUSE 1.0 0.8 0.8\n"
    "SPECULAR 0.5 0.5 0.5\n"
    "SHININESS 12\n"
    "EMISSIVE 0.0 0.1 0.0\n"
    "}\n"
    "BLENDING {\n"
    "MODE SATURATE\n"
    "DENSITY 0.75\n"
    "}\n"
    "DEPTHTEST {\n"
    "DEPTHTEST FALSE\n"
    "WRITETOBUFFER FALSE\n"
    "}\n"
    "CULLFACE {\n"
    "CULLFACE FALSE\n"
    "DRAWONLYBACKFACES TRUE\n"
    "}\n"
    "LIGHTING {\n"
    "STATIC TRUE\n"
    "DYNAMIC FALSE\n"
    "}\n"
    "FOG {\n"
    "TYPUS EXP2\n"
    "COLOR 0.5 0.5 1\n"
    "DENSITY 0.2\n"
    "NEAR 5\n"
    "FAR 50\n"
    "}\n"
    "GEOMETRY {\n"
    "TYPUS POINTCLOUD\n"
    "FLATSHADE TRUE\n"
    "POINTSIZE 3\n"
    "LINEWIDTH 2\n"
    "SMOOTH TRUE\n"
    "}\n"
    "EFFECT_PULSATE {\n"
    "MODE NEON\n"
    "COLOR 1 0 0\n"
    "DENSITY 0.5\n"
    "SPEED 2\n"
    "OFFSET 0.25\n"
    "}\n"
    "EFFECT_PREDEFINED {\n"
    "DENSITY PREDEF1\n"
    "COLOR PREDEF2\n"
    "STEP3 PREDEF7\n"
    "STEP4 PREDEF7\n"
    "}\n"
    "TEX0 {\n"
    "SET_SCALE 2.0 3.0\n"
    "ENVIRONMENTMAP {\n"
    "TYPUS CUBEMAP\n"
    "SOURCE REFLECTION\n"
    "}\n"
    "ROLL {\n"
    "OFFSETX 0.5\n"
    "OFFSETY 0.25\n"
    "SPEEDX 0.1\n"
    "SPEEDY 0.2\n"
    "}\n"
    "ANIMATION {\n"
    "TYPUS PATTERN\n"
    "SPEED 5\n"
    "PATTERNSIZEX 0.5\n"
    "PATTERNSIZEY 0.125\n"
    "OFFSETX 0.1\n"
    "OFFSETY 0.2\n"
    "OFFSET 3\n"
    "COUNT 8\n"
    "}\n"
    "}\n"
    "RENDERING {\n"
    "STEP0 {\n"
    "TEXTURE TEX0\n"
    "STYLE ADDITIVE\n"
    "COLOR 0.5 0.5 0.5\n"
    "DENSITY 0.3\n"
    "TEXCOORD SET1\n"
    "}\n"
    "}\n"
    "SET_RENDERING_TEXCOORD STEP1 SET2\n";

}  // namespace

// Loads one script using the whole format and checks each field it should fill. Words become the
// numbers that the drawing code uses, and a block also raises its own Use flag.
TEST_F(Materials, ScriptWithEveryStatementFillsTheMaterial) {
  Env.WriteFile("shaders/paint.txt", "!!ARBfp1.0\nMOV result.color, fragment.color;\nEND\n");
  Env.WriteFile("shaders/move.txt", "!!ARBvp1.0\nMOV result.position, vertex.position;\nEND\n");
  Env.WriteFile("materials/board.txt", FullScript);
  // The constructor reads the script at once, and the script in turn loads the shaders and the
  // texture, so all files must be on disk by now.
  auto* m = new ZRMaterial("materials\\board", nullptr);
  ASSERT_TRUE(m->Loaded);
  EXPECT_EQ(m->Name(), "board");
  // A material starts with slots 0 to 3; importing TEX4 adds a fifth.
  EXPECT_EQ(m->HighestSlot, 4);
  ASSERT_EQ(m->TextureSlots.size(), 5u);
  ASSERT_NE(m->TextureSlots[0].Texture, nullptr);
  // The material owns the textures its script imports, so deleting the material is enough to free
  // them.
  EXPECT_EQ(m->TextureSlots[0].Texture->GetOwner(), m);
  EXPECT_NE(m->TextureSlots[0].Texture->GLId, 0u);
  EXPECT_EQ(m->TextureSlots[4].Texture, nullptr);
  // A slot asked for by name gets the normal defaults even without a texture. Slots merely skipped
  // over while growing stay zero, as the edge cases below show.
  EXPECT_FLOAT_EQ(m->TextureSlots[4].ScaleU, 1.0f);
  ASSERT_NE(m->VertexShader, nullptr);
  ASSERT_NE(m->FragmentShader, nullptr);
  EXPECT_EQ(m->VertexShader->Kind, ZRShader::KindVertex);
  EXPECT_EQ(m->FragmentShader->Name(), "paint");
  EXPECT_TRUE(m->UseShaders);

  // Compares exactly, so a number read from the script must round to the same float as the literal
  // here. AMBIENT is written with brackets and commas, DIFFUSE with spaces; both forms must read
  // alike.
  auto same = [](const TColor3& a, const TColor3& b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
  EXPECT_TRUE(same(m->Ambient, {0.1f, 0.2f, 0.3f}));
  EXPECT_TRUE(same(m->Diffuse, {1.0f, 0.8f, 0.8f}));
  EXPECT_TRUE(same(m->Specular, {0.5f, 0.5f, 0.5f}));
  EXPECT_FLOAT_EQ(m->Shininess, 12);
  EXPECT_TRUE(same(m->Emissive, {0, 0.1f, 0}));
  EXPECT_TRUE(m->UseBlending);
  EXPECT_EQ(m->BlendMode, 4);
  EXPECT_FLOAT_EQ(m->Density, 0.75f);
  // The block alone sets this flag, although both settings inside it are FALSE.
  EXPECT_TRUE(m->UseDepth);
  EXPECT_FALSE(m->DepthTest);
  EXPECT_FALSE(m->DepthWrite);
  EXPECT_TRUE(m->UseCulling);
  EXPECT_FALSE(m->CullFace);
  EXPECT_TRUE(m->BackFacesOnly);
  EXPECT_TRUE(m->UseLighting);
  EXPECT_TRUE(m->StaticLighting);
  EXPECT_FALSE(m->DynamicLighting);
  EXPECT_TRUE(m->UseFog);
  EXPECT_EQ(m->FogType, 3);
  EXPECT_TRUE(same(m->FogColor, {0.5f, 0.5f, 1}));
  EXPECT_FLOAT_EQ(m->FogDensity, 0.2f);
  EXPECT_FLOAT_EQ(m->FogNear, 5);
  EXPECT_FLOAT_EQ(m->FogFar, 50);
  EXPECT_TRUE(m->UseGeometry);
  EXPECT_EQ(m->GeometryType, 2);
  EXPECT_TRUE(m->FlatShade);
  EXPECT_FLOAT_EQ(m->PointSize, 3);
  EXPECT_FLOAT_EQ(m->LineWidth, 2);
  EXPECT_TRUE(m->Smooth);
  EXPECT_TRUE(m->HasEffects);
  EXPECT_TRUE(m->UsePulsate);
  EXPECT_EQ(m->PulsateMode, 4);
  EXPECT_TRUE(same(m->PulsateColor, {1, 0, 0}));
  EXPECT_FLOAT_EQ(m->PulsateDensity, 0.5f);
  EXPECT_FLOAT_EQ(m->PulsateSpeed, 2);
  EXPECT_FLOAT_EQ(m->PulsateOffset, 0.25f);
  EXPECT_TRUE(m->UsePredefined);
  EXPECT_EQ(m->PredefinedDensity, 1);
  EXPECT_EQ(m->PredefinedColor, 2);
  // Steps count from 0, so STEP3 fills the last of the four entries and STEP4 falls outside and is
  // dropped.
  EXPECT_EQ(m->PredefinedSteps, (std::array<int32_t, 4>{-1, -1, -1, 7}));

  const TextureSlot& slot = m->TextureSlots[0];
  EXPECT_FLOAT_EQ(slot.ScaleU, 2);
  EXPECT_FLOAT_EQ(slot.ScaleV, 3);
  EXPECT_TRUE(slot.HasEffect);
  EXPECT_TRUE(slot.EnvironmentMap);
  EXPECT_EQ(slot.EnvironmentType, 2);
  EXPECT_EQ(slot.EnvironmentSource, 1);
  EXPECT_TRUE(slot.Roll);
  EXPECT_FLOAT_EQ(slot.RollOffsetX, 0.5f);
  EXPECT_FLOAT_EQ(slot.RollOffsetY, 0.25f);
  EXPECT_FLOAT_EQ(slot.RollSpeedX, 0.1f);
  EXPECT_FLOAT_EQ(slot.RollSpeedY, 0.2f);
  EXPECT_TRUE(slot.Animation);
  EXPECT_EQ(slot.AnimationType, 1);
  EXPECT_FLOAT_EQ(slot.AnimationSpeed, 5);
  EXPECT_FLOAT_EQ(slot.PatternSizeX, 0.5f);
  EXPECT_FLOAT_EQ(slot.PatternSizeY, 0.125f);
  EXPECT_FLOAT_EQ(slot.AnimationOffsetX, 0.1f);
  EXPECT_FLOAT_EQ(slot.AnimationOffsetY, 0.2f);
  EXPECT_EQ(slot.AnimationOffset, 3);
  EXPECT_EQ(slot.AnimationCount, 8);

  // Step 0 comes from the RENDERING block, step 1 from the command after it.
  ASSERT_EQ(m->HighestStep, 1);
  ASSERT_EQ(m->RenderSteps.size(), 2u);
  const RenderStep& step = m->RenderSteps[0];
  EXPECT_EQ(step.Slot, 0);
  EXPECT_EQ(step.Style, 1);
  EXPECT_TRUE(same(step.Color, {0.5f, 0.5f, 0.5f}));
  EXPECT_TRUE(step.UseColor);
  EXPECT_FLOAT_EQ(step.Density, 0.3f);
  EXPECT_TRUE(step.UseDensity);
  EXPECT_EQ(step.TexCoordSet, 1);
  // Made by SET_RENDERING_TEXCOORD: all zero but its set.
  EXPECT_EQ(m->RenderSteps[1].Slot, 0);
  EXPECT_EQ(m->RenderSteps[1].TexCoordSet, 2);
  EXPECT_FLOAT_EQ(m->RenderSteps[1].Density, 0);
  EXPECT_TRUE(Env.ErrorLines().empty());
  delete m;
}

namespace {

// Counts direct children by class name, since a material's shaders are its children too. A
// replaced texture that was not freed would raise the count.
int CountTextures(const ZOKObject* owner) {
  return static_cast<int>(std::count_if(owner->Children().begin(), owner->Children().end(),
                                        [](const ZOKObject* c) { return std::string(c->ClassName()) == "ZRTexture"; }));
}

}  // namespace

// Each case loads a short script and checks what the parser made of it. A malformed script still
// loads; the unusable parts are passed over.
TEST_F(Materials, ScriptEdgeCases) {
  struct Case {
    const char* Name;
    std::string Script;
    std::function<void(const ZRMaterial*)> Check;
  };
  const Case cases[] = {
      {"block opener without space", "COLOR{\nSHININESS 5\nSET_BLENDING ADDITIVE 0.5\n}\n",
       [](const ZRMaterial* m) {
         // Without the space the line opens no block, so SHININESS stands outside COLOR and the
         // default of 1 remains.
         EXPECT_FLOAT_EQ(m->Shininess, 1.0f);
         EXPECT_EQ(m->BlendMode, 1);  // read as a command
       }},
      {"unclosed block swallows the rest", "COLOR {\nSHININESS 5\nSET_BLENDING ADDITIVE 0.5\n",
       [](const ZRMaterial* m) {
         // Here the block runs to the end of the text, so SET_BLENDING is taken as part of COLOR
         // and has no effect.
         EXPECT_FLOAT_EQ(m->Shininess, 5);
         EXPECT_EQ(m->BlendMode, 0);
       }},
      {"import grows slots", "IMPORT_TEXTURE TEX6 textures\\grey\n",
       [](const ZRMaterial* m) {
         ASSERT_EQ(m->HighestSlot, 6);
         // Slot 3 existed from the start and slot 6 was imported, so both have defaults. Slots 4
         // and 5 were added only to reach 6 and stay zero.
         EXPECT_FLOAT_EQ(m->TextureSlots[3].ScaleU, 1.0f);
         EXPECT_FLOAT_EQ(m->TextureSlots[4].ScaleU, 0.0f);
         EXPECT_EQ(m->TextureSlots[5].AnimationCount, 0);
         EXPECT_EQ(m->TextureSlots[6].AnimationCount, 16);
         EXPECT_NE(m->TextureSlots[6].Texture, nullptr);
       }},
      {"second import replaces and frees the first", "IMPORT_TEXTURE TEX0 textures\\grey\nIMPORT_TEXTURE TEX0 textures\\grey\n",
       [](const ZRMaterial* m) {
         EXPECT_NE(m->TextureSlots[0].Texture, nullptr);
         EXPECT_EQ(CountTextures(m), 1);
       }},
      {"rendering step creates the steps before it",
       "SET_RENDERING STEP2 TEX1 ADDITIVE\n",
       [](const ZRMaterial* m) {
         ASSERT_EQ(m->HighestStep, 2);
         // Slot 255 stands for no texture. Steps filled in on the way to STEP2 draw none and have
         // density 1, unlike a step made by SET_RENDERING_TEXCOORD, which starts at zero.
         EXPECT_EQ(m->RenderSteps[0].Slot, 255);
         EXPECT_FLOAT_EQ(m->RenderSteps[1].Density, 1.0f);
         EXPECT_EQ(m->RenderSteps[2].Slot, 1);
         EXPECT_EQ(m->RenderSteps[2].Style, 1);
       }},
      {"step naming a missing slot draws none", "SET_RENDERING STEP0 TEX9 OPAQUE\n",
       [](const ZRMaterial* m) { EXPECT_EQ(m->RenderSteps[0].Slot, 255); }},
      {"cel shading", "SET_CEL STEP0 TEX0 TEX1\n",
       [](const ZRMaterial* m) {
         // One command makes two steps: the plain texture at the step named, then the second
         // texture in style 5 at the step after it, with environment mapping switched on for its
         // slot.
         ASSERT_EQ(m->HighestStep, 1);
         EXPECT_EQ(m->RenderSteps[0].Slot, 0);
         EXPECT_EQ(m->RenderSteps[0].Style, 0);
         EXPECT_EQ(m->RenderSteps[1].Slot, 1);
         EXPECT_EQ(m->RenderSteps[1].Style, 5);
         EXPECT_TRUE(m->TextureSlots[1].EnvironmentMap);
         EXPECT_EQ(m->TextureSlots[1].EnvironmentType, 1);
         EXPECT_TRUE(m->UseLighting);
         EXPECT_FALSE(m->StaticLighting);
       }},
      {"outline", "SET_OUTLINE 1 0.5 0 3 TRUE\n",
       [](const ZRMaterial* m) {
         // The first three numbers are the colour, which goes to both Diffuse and Ambient; 3 is
         // the line width and TRUE the smoothing. The rest follows from the command itself: back
         // faces alone, drawn as lines.
         EXPECT_FLOAT_EQ(m->Diffuse.g, 0.5f);
         EXPECT_FLOAT_EQ(m->Ambient.g, 0.5f);
         EXPECT_EQ(m->BlendMode, 2);
         EXPECT_EQ(m->GeometryType, 1);
         EXPECT_FLOAT_EQ(m->LineWidth, 3);
         EXPECT_TRUE(m->Smooth);
         EXPECT_TRUE(m->BackFacesOnly);
         EXPECT_TRUE(m->UseCulling);
       }},
      {"blending command", "SET_BLENDING NEGATIVE 0.4\n",
       [](const ZRMaterial* m) {
         EXPECT_EQ(m->BlendMode, 3);
         EXPECT_FLOAT_EQ(m->Density, 0.4f);
         // The command also takes over the depth settings and turns writing off, so a blended
         // surface does not hide what is drawn behind it later.
         EXPECT_TRUE(m->UseDepth);
         EXPECT_FALSE(m->DepthWrite);
       }},
      {"long line loses its tail",
       "COLOR {\n" + std::string("DIFFUSE 0.5 0.25").append(39, ' ') + " 0.75\n}\n",
       [](const ZRMaterial* m) {
         // The padding pushes the third number to the 57th character, past the part of a line that
         // is read. It then counts as missing and reads as -1.
         EXPECT_FLOAT_EQ(m->Diffuse.r, 0.5f);
         EXPECT_FLOAT_EQ(m->Diffuse.g, 0.25f);
         EXPECT_FLOAT_EQ(m->Diffuse.b, -1);
       }},
      {"unreadable numbers and unknown words",
       "COLOR {\nSHININESS abc\n}\nBLENDING {\nMODE BRIGHT\nDENSITY\n}\nWHATEVER 1 2\nmaterial_name x\n",
       [](const ZRMaterial* m) {
         // A number that is missing or unreadable becomes -1 instead of keeping the default, while
         // an unknown mode word gives 0. Commands are case sensitive, so material_name is ignored
         // and the material keeps its path as name.
         EXPECT_FLOAT_EQ(m->Shininess, -1);
         EXPECT_EQ(m->BlendMode, 0);
         EXPECT_FLOAT_EQ(m->Density, -1);
         EXPECT_EQ(m->Name(), "materials\\case");
       }},
      {"numbers outside the arrays touch nothing",
       "IMPORT_EMPTY_TEXTURE TEX-1\nIMPORT_EMPTY_TEXTURE TEX99999999999\nSET_RENDERING STEP-2 TEX0\n"
       "SET_RENDERING STEP4000000000 TEX0\nSET_CEL STEPx TEX0 TEX77\nSET_RENDERING_TEXCOORD STEP SET1\n"
       "TEX9 {\nSET_SCALE 5 5\nROLL {\n}\n}\nSHININESS 7\n"
       "EFFECT_PREDEFINED {\nSTEP9 PREDEF1\nSTEP0 PREDEF99\nCOLOR 3\n}\n"
       "RENDERING {\nSTEPQ {\nTEXTURE TEX0\n}\nSTEP1 {\nTEXTURE TEX300\nTEXCOORD SET999\n}\n}\n",
       [](const ZRMaterial* m) {
         // Neither -1 nor a number too large for 32 bits may add a slot. The highest step is 1
         // solely because of the STEP1 block; step 0 was filled in before it.
         EXPECT_EQ(m->HighestSlot, 3);
         EXPECT_EQ(m->HighestStep, 1);
         EXPECT_EQ(m->RenderSteps[0].Slot, 255);
         EXPECT_EQ(m->RenderSteps[1].Slot, 255);
         EXPECT_EQ(m->RenderSteps[1].TexCoordSet, 0);
         // STEP9 has no entry among the four, PREDEF99 is no valid index, and the plain 3 after
         // COLOR lacks its PREDEF word, so all of them stay at -1.
         EXPECT_EQ(m->PredefinedSteps, (std::array<int32_t, 4>{-1, -1, -1, -1}));
         EXPECT_EQ(m->PredefinedColor, -1);
         EXPECT_FLOAT_EQ(m->Shininess, 1.0f);  // SHININESS outside a COLOR block is no command
       }},
      {"empty script", "", [](const ZRMaterial* m) {
         // The defaults of a new material: four slots and no rendering step.
         EXPECT_EQ(m->HighestSlot, 3);
         EXPECT_EQ(m->HighestStep, -1);
         EXPECT_FLOAT_EQ(m->TextureSlots[2].PatternSizeX, 0.25f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The same file is rewritten for each case, so the material must be made after this line.
    Env.WriteFile("materials/case.txt", c.Script);
    auto* m = new ZRMaterial("materials\\case", nullptr);
    EXPECT_TRUE(m->Loaded);
    c.Check(m);
    delete m;
  }
  // Checked once for all cases: none of these mistakes is reported as an error.
  EXPECT_TRUE(Env.ErrorLines().empty());
}

TEST_F(Materials, ReloadingAndShaderReplacementFreeWhatTheScriptMade) {
  Env.WriteFile("shaders/a.txt", "!!ARBfp1.0\nMOV result.color, fragment.color;\nEND\n");
  Env.WriteFile("shaders/b.txt", "!!ARBfp1.0\nMOV result.color, fragment.color;\nEND\n");
  Env.WriteFile("materials/two.txt",
                "IMPORT_TEXTURE TEX0 textures\\grey\nIMPORT_TEXTURE TEX1 textures\\grey\n"
                "SET_SHADER FRAGMENT shaders\\a\nSET_SHADER FRAGMENT shaders\\b\n");
  auto* m = new ZRMaterial("materials\\two", nullptr);
  EXPECT_EQ(CountTextures(m), 2);
  EXPECT_EQ(m->FragmentShader->Name(), "b");
  // Shader a was freed when b took its place, otherwise there would be four children.
  EXPECT_EQ(m->Children().size(), 3u);  // two textures and shader b
  // Counts all living objects, so one that was left behind without an owner is noticed as well.
  const int64_t before = ZOKObject::InstanceCount();
  m->Load("materials\\two");
  EXPECT_EQ(CountTextures(m), 2);
  // The old textures are gone; the previous script's shader is only let go
  // and stays with the material until it is destroyed.
  EXPECT_EQ(ZOKObject::InstanceCount(), before + 1);

  // A missing script reports and leaves the material unloaded.
  m->Load("materials\\gone");
  // The failed load has already dropped the textures of the previous script, so a material does
  // not fall back to its old contents.
  EXPECT_FALSE(m->Loaded);
  EXPECT_EQ(CountTextures(m), 0);
  EXPECT_EQ(Env.ErrorLines(),
            std::vector<std::string>{"  ERROR: ZK_FILE: File \"" + Env.Folder() + "materials\\gone.txt\" not found!"});
  delete m;
}
