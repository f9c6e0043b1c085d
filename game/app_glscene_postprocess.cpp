#include "app_glscene_postprocess.h"

#include "app_game_links.h"
#include "app_game_main.h"
#include "app_glscene_board.h"
#include "app_glscene_main.h"
#include "gl_main.h"
#include "gl_materialengine.h"
#include "gl_shaderengine.h"
#include "gl_textureengine.h"
#include "gl_tiletarget.h"
#include "resource_shader.h"
#include "resource_texture.h"

#include <epoxy/gl.h>

#include <array>
#include <numeric>
#include <string>
#include <vector>

namespace {
constexpr TColor3 White{1, 1, 1};

constexpr int32_t Mosaic = 1;
constexpr int32_t SlowMotion = 2;
constexpr int32_t Flowers = 4;

// Writes the program that runs a set of effects in one pass. Run one by one,
// each effect reads the picture the effects before it left, through a copy
// sampled at the nearest texel. Here an effect reading that picture at a
// coordinate instead works out what the effects before it would have left in
// the pixel holding that coordinate: it snaps the coordinate to that pixel's
// centre, runs the earlier effect there, rounds the colour to whole levels
// as the frame would hold it, and gives black outside the frame, where the
// copy was never written. Parameters (program.env):
//   0 mosaic time, 1 mosaic grid, 2 slow-motion time, 3 and 4 ghost offsets,
//   5 flowers time, 6 drift, 7 ripple,
//   8 copy size in texels (w, h, 1/w, 1/h), 9 (w - 1, h - 1, frame's part of the copy x, y),
//   10 when the flowers read their layers' tiles: the viewport over the near
//   tile (w, h) and over the far tile (w, h),
//   11 the channels written (1) and held back by the tint (0), which the
//   program leaves as 0 when it writes the whole window.
class TCombinedProgram {
public:
  TCombinedProgram(int32_t effects, bool tiled) : FEffects(effects), FTiled(tiled) {}

  std::vector<std::string> Text() {
    FLines = {"!!ARBfp1.0", "PARAM par[12] = { program.env[0..11] };"};
    if ((FEffects & Mosaic) != 0) {
      Line("TEMP tiles;");
      Line("MIN tiles.x, par[0].x, 1.0;");
      Line("MAX tiles.x, tiles.x, 0.1;");
      Line("RCP tiles.y, tiles.x;");
      Line("MUL tiles.z, par[1].x, tiles.y;");
      Line("MUL tiles.w, par[1].y, tiles.x;");
    }
    if ((FEffects & SlowMotion) != 0) {
      Line("TEMP sway;");
      Line("MUL sway.x, par[2].x, 0.5;");
      Line("MIN sway.x, sway.x, 1.0;");
      Line("MUL sway.y, sway.x, 2.0;");
      Line("MUL sway.z, par[2].x, 3.0;");
    }
    const std::string colour = Temp();
    RunLast(colour);
    Line("MUL result.color.xyz, " + colour + ", par[11];");
    Line("MOV result.color.w, 1.0;");
    Line("END");
    return FLines;
  }

  // The program drawing a tile of the flowers' near (0) or far (1) layer:
  // the pattern as the effect itself reads it, at the same coordinates.
  std::vector<std::string> LayerText(int32_t layer) {
    FLines = {"!!ARBfp1.0", "PARAM par[11] = { program.env[0..10] };"};
    const std::string coord = Temp();
    if (layer == 0) NearCoord(coord);
    if (layer != 0) FarCoord(coord);
    Line("TEX result.color, " + coord + ", texture[1], 2D;");
    Line("END");
    return FLines;
  }

private:
  void Line(const std::string& line) { FLines.push_back(line); }

  std::string Temp() {
    std::string name(1, 't');
    name += std::to_string(FTemps++);
    Line("TEMP " + name + ";");
    return name;
  }

  static int32_t Last(int32_t effects) {
    for (int32_t effect = Flowers; effect > 0; effect >>= 1) {
      if ((effects & effect) != 0) return effect;
    }
    return 0;
  }

  // The last active effect at this fragment, into `out`.
  void RunLast(const std::string& out) {
    const int32_t last = Last(FEffects);
    Run(last, FEffects & (last - 1), "fragment.texcoord[0]", out);
  }

  void Run(int32_t effect, int32_t before, const std::string& at, const std::string& out) {
    if (effect == Mosaic) RunMosaic(at, out);
    if (effect == SlowMotion) RunSlowMotion(before, at, out);
    if (effect == Flowers) RunFlowers(before, at, out);
  }

  // What the effects in `before` left in the pixel holding the coordinate.
  void Picture(int32_t before, const std::string& at, const std::string& out) {
    if (before == 0) {
      Line("TEX " + out + ", " + at + ", texture[0], 2D;");
      return;
    }
    const int32_t last = Last(before);
    const std::string centre = Temp();
    const std::string inside = Temp();
    Line("MUL " + centre + ", " + at + ", par[8];");
    Line("FLR " + centre + ", " + centre + ";");
    Line("MAX " + centre + ", " + centre + ", 0.0;");
    Line("MIN " + centre + ", " + centre + ", par[9];");
    Line("ADD " + centre + ", " + centre + ", 0.5;");
    Line("MUL " + centre + ", " + centre + ", par[8].zwzw;");
    Line("SLT " + inside + ", " + centre + ", par[9].zwzw;");
    Line("MUL " + inside + ".x, " + inside + ".x, " + inside + ".y;");
    Run(last, before & ~last, centre, out);
    // Mosaic leaves texels of the copy as they are; slow motion mixes them.
    if (last != Mosaic) {
      Line("MAD " + out + ", " + out + ", 255.0, 0.5;");
      Line("FLR " + out + ", " + out + ";");
      Line("MUL " + out + ", " + out + ", 0.003921568627451;");
    }
    Line("MUL " + out + ", " + out + ", " + inside + ".x;");
  }

  // Square tiles, each the colour at its centre.
  void RunMosaic(const std::string& at, const std::string& out) {
    const std::string coord = Temp();
    Line("MUL " + coord + ", " + at + ", tiles.z;");
    Line("FLR " + coord + ", " + coord + ";");
    Line("ADD " + coord + ", " + coord + ", 0.5;");
    Line("MUL " + coord + ", " + coord + ", tiles.w;");
    Picture(0, coord, out);
  }

  // Slow waves across the screen and a red ghost above, a blue one below.
  void RunSlowMotion(int32_t before, const std::string& at, const std::string& out) {
    const std::string coord = Temp();
    const std::string ghost = Temp();
    const std::string red = Temp();
    const std::string blue = Temp();
    Line("MAD " + coord + ".x, " + at + ".y, 40.0, sway.z;");
    Line("SIN " + coord + ".x, " + coord + ".x;");
    Line("MUL " + coord + ".x, " + coord + ".x, sway.x;");
    Line("MAD " + coord + ".x, " + coord + ".x, 0.004, " + at + ".x;");
    Line("MOV " + coord + ".yzw, " + at + ";");
    Picture(before, coord, out);
    Line("MAD " + ghost + ", par[3], sway.y, " + coord + ";");
    Picture(before, ghost, red);
    Line("MAD " + ghost + ", par[4], sway.y, " + coord + ";");
    Picture(before, ghost, blue);
    Line("LRP " + out + ".x, sway.x, " + red + ".x, " + out + ".x;");
    Line("LRP " + out + ".z, sway.x, " + blue + ".z, " + out + ".z;");
  }

  // Where the two layers of the flower pattern are read: twice across the
  // screen with the drift, three times with the drift turned.
  void NearCoord(const std::string& coord) { Line("MAD " + coord + ", fragment.texcoord[1], 2.0, par[6];"); }
  void FarCoord(const std::string& coord) {
    Line("MUL " + coord + ", fragment.texcoord[1], 3.0;");
    Line("ADD " + coord + ".x, " + coord + ".x, -par[6].y;");
    Line("ADD " + coord + ".y, " + coord + ".y, par[6].x;");
  }

  // The flower pattern drifting over a rippling board; only ever the last
  // effect. The layers come from the pattern (texture 1) or their tiles
  // (textures 1 and 2, repeating, each texel for a pixel).
  void RunFlowers(int32_t before, const std::string& at, const std::string& out) {
    const std::string strength = Temp();
    const std::string coord = Temp();
    const std::string near = Temp();
    const std::string far = Temp();
    const std::string offset = Temp();
    Line("MIN " + strength + ".x, par[5].x, 1.0;");
    if (FTiled) {
      Line("MUL " + coord + ", fragment.texcoord[1], par[10];");
      Line("TEX " + near + ", " + coord + ", texture[1], 2D;");
      Line("MUL " + coord + ", fragment.texcoord[1], par[10].zwzw;");
      Line("TEX " + far + ", " + coord + ", texture[2], 2D;");
    } else {
      NearCoord(coord);
      Line("TEX " + near + ", " + coord + ", texture[1], 2D;");
      FarCoord(coord);
      Line("TEX " + far + ", " + coord + ", texture[1], 2D;");
    }
    Line("SUB " + offset + ".x, " + near + ".x, " + far + ".z;");
    Line("SUB " + offset + ".y, " + near + ".z, " + far + ".x;");
    Line("MUL " + offset + ", " + offset + ", par[7];");
    Line("MUL " + offset + ", " + offset + ", " + strength + ".x;");
    Line("MOV " + coord + ", " + at + ";");
    Line("MAD " + coord + ".xy, " + offset + ", 0.25, " + coord + ";");
    Picture(before, coord, out);
    Line("ADD " + near + ", " + near + ", " + far + ";");
    Line("MUL " + near + ", " + near + ", " + strength + ".x;");
    Line("MAD " + out + ".xyz, " + near + ", 0.3, " + out + ";");
  }

  int32_t FEffects;
  bool FTiled;
  int32_t FTemps = 0;
  std::vector<std::string> FLines;
};

// The fewest whole pixels across (or up) a viewport of `pixels` over which
// a layer of the pattern drawn `repeats` times across it repeats.
int32_t TileSize(int32_t pixels, int32_t repeats) { return pixels / std::gcd(pixels, repeats); }
}  // namespace

ZAGLSPostProcess::ZAGLSPostProcess(ZAGLScene* scene) : ZOKObject(scene, "GL Post Process"), FScene(scene) {}

ZAGLSPostProcess::~ZAGLSPostProcess() {
  delete PixelShader;
  delete SlowMotionShader;
  delete FlowersShader;
  for (ZRShader* program : Combined) delete program;
}

void ZAGLSPostProcess::Init() {
  PixelShader = new ZRShader("shaders\\pixel", this);
  SlowMotionShader = new ZRShader("shaders\\slowmotion", this);
  FlowersShader = new ZRShader("shaders\\flowers", this);
  // Their textures are made when the flowers first show.
  FlowerTiles = {new GLTileTarget(this, "GL Near Flower Tile"), new GLTileTarget(this, "GL Far Flower Tile")};
}

void ZAGLSPostProcess::BeginEffect(ZRShader* shader, ZRTexture* first, ZRTexture* second) {
  if (!FCopyReady) FScene->GrabScreen();
  // The next effect reads what this one leaves in the frame.
  FCopyReady = false;
  GLMaterialEngine* materials = GLMain->MaterialEngine;
  materials->Begin();
  materials->Use2D();
  materials->SetShaders(nullptr, shader);
  // Every effect writes alpha 1: blending by it leaves the effect's colour.
  const bool opaque = GLMain->Shortcuts.OpaqueEffects;
  materials->SetBlend(opaque ? 0 : 2, White, 1.0f);
  materials->AddTexture(FScene->ScreenTexture);
  materials->Apply();
  GLMain->TextureEngine->Bind(first, 1);
  GLMain->TextureEngine->Bind(second, 2);
  // Nor can an alpha test drop anything.
  if (opaque) GLMain->TextureEngine->EnableAlphaTest(false);
}

int32_t ZAGLSPostProcess::ActiveEffects() const {
  const ZAGame* game = ZAGLinks::Game();
  return (game->MosaicTime > 0 ? Mosaic : 0) | (game->SlowMotionTime > 0 ? SlowMotion : 0) |
         (game->FlowersTime > 0 ? Flowers : 0);
}

void ZAGLSPostProcess::Render(bool drawnIntoCopy) {
  const int32_t effects = ActiveEffects();
  FCopyReady = drawnIntoCopy;
  // Without an effect the board was drawn into the window, cleared first.
  if (effects == 0) return;
  // One effect alone is already one copy and one pass.
  const bool several = (effects & (effects - 1)) != 0;
  // Over the mosaic's sharp block edges the ripple can turn the tiles'
  // last-bit differences from the pattern into a single pixel's neighbouring
  // texel; the tiles are still read wherever flowers show.
  if (several && GLMain->Shortcuts.OnePassEffects &&
      RenderCombined(effects, (effects & Flowers) != 0 && DrawFlowerTiles())) {
    return;
  }
  if (effects == Flowers && DrawFlowerTiles() && RenderCombined(Flowers, true)) return;
  // The passes below write only the channels the tint lets through.
  GLMain->ClearWindowNow();
  RenderOneByOne(effects);
}

bool ZAGLSPostProcess::DrawFlowerTiles() {
  if (!GLMain->Shortcuts.TiledFlowers || !GLMain->ShaderEngine->HasFragmentPrograms) return false;
  if (!GLTileTarget::Supported() || GLMain->TextureEngine->MaxUnit < 2) return false;
  const int32_t w = GLMain->ViewWidth;
  const int32_t h = GLMain->ViewHeight;
  GLMaterialEngine* materials = GLMain->MaterialEngine;
  GLTextureEngine* textures = GLMain->TextureEngine;
  SetFlowersParameters(5);
  // The layers are drawn twice and three times across the screen.
  constexpr std::array<int32_t, 2> repeats{2, 3};
  for (size_t layer = 0; layer < 2; ++layer) {
    ZRShader*& program = FlowerTileShaders[layer];
    if (program == nullptr) {
      program = new ZRShader(this);
      program->LoadText("flower tile " + std::to_string(layer),
                        TCombinedProgram(0, true).LayerText(static_cast<int32_t>(layer)));
    }
    if (program->ProgramId == 0) return false;
    GLTileTarget* tile = FlowerTiles[layer];
    tile->Resize(TileSize(w, repeats[layer]), TileSize(h, repeats[layer]));
    if (tile->Texture() == nullptr) return false;
  }
  float scale[4] = {};
  for (size_t layer = 0; layer < 2; ++layer) {
    GLTileTarget* tile = FlowerTiles[layer];
    const ZRTexture* texture = tile->Texture();
    scale[layer * 2] = static_cast<float>(w) / static_cast<float>(texture->Width);
    scale[layer * 2 + 1] = static_cast<float>(h) / static_cast<float>(texture->Height);
    materials->Begin();
    materials->Use2D();
    materials->SetShaders(nullptr, FlowerTileShaders[layer]);
    materials->Apply();
    FScene->Board->SamplePattern(repeats[layer]);
    textures->Bind(FScene->Board->FlowerPowerTexture, 1);
    // The pattern's colours as they are, whatever their alpha.
    textures->EnableAlphaTest(false);
    tile->BeginTile();
    FScene->DrawScreenQuad();
    tile->EndTile();
  }
  FScene->Board->SamplePattern(0);
  FlowerTileShaders[0]->SetParameter(10, {scale[0], scale[1], scale[2]}, scale[3]);
  return true;
}

void ZAGLSPostProcess::RenderOneByOne(int32_t effects) {
  if ((effects & Mosaic) != 0) {
    BeginEffect(PixelShader);
    SetMosaicParameters(0);
    FScene->DrawScreenQuad();
  }
  if ((effects & SlowMotion) != 0) {
    BeginEffect(SlowMotionShader);
    SetSlowMotionParameters(0);
    FScene->DrawScreenQuad();
  }
  if ((effects & Flowers) != 0) {
    BeginEffect(FlowersShader, FScene->Board->FlowerPowerTexture);
    SetFlowersParameters(0);
    FScene->DrawScreenQuad();
  }
}

void ZAGLSPostProcess::SetMosaicParameters(int32_t first) {
  PixelShader->SetParameter(first, {ZAGLinks::Game()->MosaicTime, 0, 0}, 1);
  PixelShader->SetParameter(first + 1, {100.0f, 0.01f, 0}, 1);
}

void ZAGLSPostProcess::SetSlowMotionParameters(int32_t first) {
  SlowMotionShader->SetParameter(first, {ZAGLinks::Game()->SlowMotionTime, 0, 0}, 1);
  SlowMotionShader->SetParameter(first + 1, {0, 0.003f, 0}, 1);
  SlowMotionShader->SetParameter(first + 2, {0, -0.003f, 0}, 1);
}

void ZAGLSPostProcess::SetFlowersParameters(int32_t first) {
  const ZAGame* game = ZAGLinks::Game();
  const float g = game->StateTime;
  FlowersShader->SetParameter(first, {game->FlowersTime, 0, 0}, 1);
  FlowersShader->SetParameter(first + 1, {0.08f * g, 0.1f * g, 0}, 0);
  FlowersShader->SetParameter(first + 2, {0.08f, 0.04f, 0}, 1);
}

bool ZAGLSPostProcess::RenderCombined(int32_t effects, bool tiled) {
  if (!GLMain->ShaderEngine->HasFragmentPrograms) return false;
  // The program's pixel arithmetic holds where the copy is the frame pixel
  // for pixel; one effect alone reads the copy as a program of its own would.
  const ContextRecord& context = GLMain->Context(GLMain->CurrentContext);
  const bool several = (effects & (effects - 1)) != 0;
  if (several && (GLMain->ViewWidth != context.Mode[2] || GLMain->ViewHeight != context.Mode[3])) return false;
  const int32_t key = effects | (tiled ? 8 : 0);
  ZRShader*& program = Combined[static_cast<size_t>(key)];
  if (program == nullptr) {
    program = new ZRShader(this);
    program->LoadText("post effects " + std::to_string(key), TCombinedProgram(effects, tiled).Text());
  }
  if (program->ProgramId == 0) return false;
  ZRTexture* pattern = (effects & Flowers) != 0 ? FScene->Board->FlowerPowerTexture : nullptr;
  if (tiled) {
    BeginEffect(program, FlowerTiles[0]->Texture(), FlowerTiles[1]->Texture());
  } else {
    BeginEffect(program, pattern);
  }
  SetMosaicParameters(0);
  SetSlowMotionParameters(2);
  SetFlowersParameters(5);
  const ZRTexture* copy = FScene->ScreenTexture;
  const auto w = static_cast<float>(copy->Width);
  const auto h = static_cast<float>(copy->Height);
  const TVector2 frame = FScene->ScreenTexCoordScale();
  program->SetParameter(8, {w, h, 1.0f / w}, 1.0f / h);
  program->SetParameter(9, {w - 1, h - 1, frame.x}, frame.y);
  // Over a window whose clear is still due the pass writes every channel,
  // those the tint holds back as the clear would leave them; the clear is
  // then not needed. Elsewhere what lies outside the viewport needs it.
  const bool coverWindow = GLMain->WindowClearPending && GLMain->ViewportFillsWindow();
  std::array<GLboolean, 4> written{GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
  if (coverWindow) {
    glGetBooleanv(GL_COLOR_WRITEMASK, written.data());
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, written[3]);
  } else {
    GLMain->ClearWindowNow();
  }
  auto channel = [&written](size_t c) { return written[c] == GL_TRUE ? 1.0f : 0.0f; };
  program->SetParameter(11, {channel(0), channel(1), channel(2)}, 1.0f);
  FScene->DrawScreenQuad();
  if (coverWindow) {
    glColorMask(written[0], written[1], written[2], written[3]);
    GLMain->WindowCovered();
  }
  return true;
}
