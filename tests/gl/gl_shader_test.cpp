// ARB programs through the shader engine: loading and kinds, the bind
// cache, parameters, a program painting the frame, and a program the driver
// rejects ending the game.

#include "gl_2D.h"
#include "gl_fixture.h"
#include "gl_materialengine.h"
#include "gl_shaderengine.h"
#include "resource_shader.h"
#include "zok_console.h"

#include <iostream>

namespace {

// The output is environment parameter 1 and nothing else, so neither vertex colour nor texture
// affects it. Shaders loaded from this text differ only in their ProgramId, which is what the bind
// cache test compares.
const char* const PaintProgram =
    "!!ARBfp1.0\n"
    "# Paints the colour of environment parameter 1.\n"
    "MOV result.color, program.env[1];\n"
    "END\n";

// A vertex program replaces GL's fixed transform, so it has to compute the clip position itself,
// one dot product for each row of the combined matrix.
const char* const PassVertexProgram =
    "!!ARBvp1.0\n"
    "PARAM mvp[4] = { state.matrix.mvp };\n"
    "DP4 result.position.x, mvp[0], vertex.position;\n"
    "DP4 result.position.y, mvp[1], vertex.position;\n"
    "DP4 result.position.z, mvp[2], vertex.position;\n"
    "DP4 result.position.w, mvp[3], vertex.position;\n"
    "MOV result.color, vertex.color;\n"
    "END\n";

// Asks the driver, not the engine, which program is bound to the target. A binding is separate
// from the target being enabled, so the tests check glIsEnabled on its own.
GLint Binding(GLenum target) {
  GLint id = 0;
  glGetProgramivARB(target, GL_PROGRAM_BINDING_ARB, &id);
  return id;
}

}  // namespace

TEST_F(GLFixture, ShaderFilesLoadByTheirFirstLine) {
  Env.WriteFile("shaders/pixel.txt", PaintProgram);
  Env.WriteFile("shaders/move.txt", PassVertexProgram);
  Env.WriteFile("shaders/empty.txt", "");
  // Holds a complete valid program, but the "!!ARBfp1.0" header is on the second line, and only
  // the first line decides the kind.
  Env.WriteFile("shaders/late.txt", std::string("# comment first\n") + PaintProgram);
  // The header is matched with its case, so a lower case one is refused.
  Env.WriteFile("shaders/lower.txt", "!!arbfp1.0\nEND\n");
  struct Case {
    const char* Name;
    bool Loaded;
    int32_t Kind;
    const char* Object;
  };
  const Case cases[] = {
      {"shaders\\pixel", true, ZRShader::KindFragment, "pixel"}, {"shaders\\move", true, ZRShader::KindVertex, "move"},
      {"shaders\\empty", false, 0, "empty"},                     {"shaders\\late", false, 0, "late"},
      {"shaders\\lower", false, 0, "lower"},                     {"shaders\\nothing", false, 0, "nothing"},
  };
  for (const Case& c : cases) {
    // The object's name is the last part of the path: "shaders\\pixel" gives "pixel", also when
    // loading fails. A missing file or unknown header only logs an error, unlike a program the
    // driver rejects.
    auto* shader = new ZRShader(c.Name, nullptr);
    EXPECT_EQ(shader->Loaded, c.Loaded) << c.Name;
    EXPECT_EQ(shader->Name(), c.Object) << c.Name;
    if (c.Loaded) {
      EXPECT_EQ(shader->Kind, c.Kind) << c.Name;
      EXPECT_NE(shader->ProgramId, 0u) << c.Name;
      // A generated name counts as a program only once it has been bound, so this shows more than
      // a nonzero ProgramId does.
      EXPECT_TRUE(glIsProgramARB(shader->ProgramId)) << c.Name;
    }
    delete shader;
  }
  const std::string folder = Env.Folder();
  const std::vector<std::string> expected = {
      "  ERROR: ZR_SHADER: Unknown shader format in file \"" + folder + "shaders\\empty.txt\"!",
      "  ERROR: ZR_SHADER: Unknown shader format in file \"" + folder + "shaders\\late.txt\"!",
      "  ERROR: ZR_SHADER: Unknown shader format in file \"" + folder + "shaders\\lower.txt\"!",
      "  ERROR: ZK_FILE: File \"" + folder + "shaders\\nothing.txt\" not found!",
  };
  // The whole list is compared, so the order follows the cases and one extra error would fail. The
  // missing file is reported once by ZK_FILE, with no format error after it.
  EXPECT_EQ(Env.ErrorLines(), expected);
  const auto lines = Env.LogLines();
  for (const char* line : {"Creating Shader: \"pixel\"", "Fragment Shader created and uploaded to GL!",
                           "Vertex Shader created and uploaded to GL!", "Deleting Shader: \"pixel\""}) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GLFixture, ProgramTextTheGameWritesLoadsLikeAFile) {
  auto* shader = new ZRShader(nullptr);
  // The lines are passed without line ends, and the first element is checked for the header as a
  // file's first line is.
  shader->LoadText("painted", {"!!ARBfp1.0", "MOV result.color, program.env[1];", "END"});
  EXPECT_TRUE(shader->Loaded);
  EXPECT_EQ(shader->Name(), "painted");
  EXPECT_EQ(shader->Kind, ZRShader::KindFragment);
  EXPECT_TRUE(glIsProgramARB(shader->ProgramId));
  // Written again without its first line: refused by name, the old program gone.
  shader->LoadText("headless", {"MOV result.color, program.env[1];", "END"});
  EXPECT_FALSE(shader->Loaded);
  EXPECT_EQ(shader->ProgramId, 0u);
  delete shader;
  // The message quotes the name given to LoadText, as there is no path. A single entry also shows
  // that the first load logged no error.
  const std::vector<std::string> expected = {"  ERROR: ZR_SHADER: Unknown shader format in file \"headless\"!"};
  EXPECT_EQ(Env.ErrorLines(), expected);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GLFixture, ShaderBindCacheSkipsRepeatedBindsWithinAFrame) {
  Env.WriteFile("shaders/a.txt", PaintProgram);
  Env.WriteFile("shaders/b.txt", PaintProgram);
  auto* a = new ZRShader("shaders\\a", nullptr);
  auto* b = new ZRShader("shaders\\b", nullptr);
  GLShaderEngine* shaders = Device->ShaderEngine;
  shaders->BindFragment(a);
  EXPECT_EQ(Binding(GL_FRAGMENT_PROGRAM_ARB), GLint(a->ProgramId));
  // Behind the engine's back: the cached bind of a is skipped.
  glBindProgramARB(GL_FRAGMENT_PROGRAM_ARB, b->ProgramId);
  shaders->BindFragment(a);
  // Still b, which proves that the second BindFragment(a) made no bind call. Code that binds a
  // program directly has to call ResetBindCache before the engine's next bind.
  EXPECT_EQ(Binding(GL_FRAGMENT_PROGRAM_ARB), GLint(b->ProgramId));
  shaders->ResetBindCache();
  shaders->BindFragment(a);
  EXPECT_EQ(Binding(GL_FRAGMENT_PROGRAM_ARB), GLint(a->ProgramId));
  EXPECT_TRUE(glIsEnabled(GL_FRAGMENT_PROGRAM_ARB));

  // None switches the kind off and keeps the cache: binding a again only
  // re-enables the target.
  shaders->BindFragment(nullptr);
  EXPECT_FALSE(glIsEnabled(GL_FRAGMENT_PROGRAM_ARB));
  // CurrentFragment tells what was bound last, not whether fragment programs are switched on.
  EXPECT_EQ(shaders->CurrentFragment, a);
  glBindProgramARB(GL_FRAGMENT_PROGRAM_ARB, b->ProgramId);
  shaders->BindFragment(a);
  EXPECT_TRUE(glIsEnabled(GL_FRAGMENT_PROGRAM_ARB));
  EXPECT_EQ(Binding(GL_FRAGMENT_PROGRAM_ARB), GLint(b->ProgramId));

  // A deleted shader leaves the cache, so a new one at its address binds.
  delete a;
  EXPECT_EQ(shaders->CurrentFragment, nullptr);
  delete b;
  // The last BindFragment enabled the target, so the test ends by switching it off explicitly.
  shaders->DisableFragment();
}

TEST_F(GLFixture, FragmentProgramPaintsItsParameterColour) {
  Env.WriteFile("shaders/paint.txt", PaintProgram);
  Env.WriteFile("shaders/move.txt", PassVertexProgram);
  auto* paint = new ZRShader("shaders\\paint", nullptr);
  auto* move = new ZRShader("shaders\\move", nullptr);

  // Environment parameters belong to the target, not to one program, so the value can be set and
  // read back before paint is bound. 0.003 is less than 1/255, so it would be lost if the colour
  // passed through bytes.
  paint->SetParameter(1, {0, 0.003f, 0});
  GLfloat value[4] = {};
  glGetProgramEnvParameterfvARB(GL_FRAGMENT_PROGRAM_ARB, 1, value);
  EXPECT_FLOAT_EQ(value[0], 0);
  EXPECT_FLOAT_EQ(value[1], 0.003f);
  EXPECT_FLOAT_EQ(value[3], 1.0f);

  paint->SetParameter(1, {0.2f, 0.6f, 1.0f}, 0.5f);
  GL_2DSystem* system = Device->System2D;
  GLMaterialEngine* materials = Device->MaterialEngine;
  system->Begin2D();
  materials->Begin();
  materials->Use2D();
  // The vertex shader comes first, the fragment shader second. GL's state is checked only after
  // Apply, and the quad has to be drawn before the next Begin and Apply switch the programs off.
  materials->SetShaders(move, paint);
  materials->Apply();
  EXPECT_TRUE(glIsEnabled(GL_VERTEX_PROGRAM_ARB));
  EXPECT_EQ(Binding(GL_VERTEX_PROGRAM_ARB), GLint(move->ProgramId));
  glBegin(GL_QUADS);
  glVertex2f(100, 100);
  glVertex2f(200, 100);
  glVertex2f(200, 200);
  glVertex2f(100, 200);
  glEnd();
  // The next draw without shaders switches both kinds off.
  materials->Begin();
  materials->Apply();
  EXPECT_FALSE(glIsEnabled(GL_VERTEX_PROGRAM_ARB));
  EXPECT_FALSE(glIsEnabled(GL_FRAGMENT_PROGRAM_ARB));
  system->End2D();
  // The 2D system counts y from the top and ReadPixel from the bottom, so the quad's centre (150,
  // 150) is read at Height - 150. The expected bytes are the parameter times 255: 0.2 gives 51,
  // 0.6 gives 153 and 1.0 gives 255.
  const auto inside = ReadPixel(150, Height - 150);
  EXPECT_NEAR(inside[0], 51, 1);
  EXPECT_NEAR(inside[1], 153, 1);
  EXPECT_NEAR(inside[2], 255, 1);
  EXPECT_EQ(ReadPixel(50, Height - 50)[2], 0);
  delete paint;
  delete move;
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GLFixture, RejectedProgramEndsTheGameWithCodeTwo) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Env.WriteFile("shaders/broken.txt", "!!ARBfp1.0\nMOV result.color, nothing;\nEND\n");
  // The statement runs in a child process, which must exit with code 2 and write text matching the
  // pattern to stderr. In the "threadsafe" style the child runs the test binary anew up to this
  // point, so it sets up its own fixture and writes the file itself.
  EXPECT_EXIT(
      {
        // The log goes to stderr as well, for the parent to read.
        TCallProcAddLine echo;
        echo.Object = this;
        echo.MethodKey = this;
        echo.Method = [](const std::string& line) { std::cerr << line << std::endl; };
        Engine->Console->AddLineCallback(echo);
        new ZRShader("shaders\\broken", nullptr);
      },
      testing::ExitedWithCode(2),
      "Shader \"broken\" rejected at position [0-9]+ \\(line 2\\): .+"
      "ERROR: ZK_ERRORSHUTDOWN: Error Code: 2.*ERROR: Shader \"broken\": .+");
}
