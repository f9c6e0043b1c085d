// Every data file of the program folder goes through the game's own loaders:
// pictures as textures, the font with its description, the sound list with
// every sound, and every shader program on the GL driver. Any report fails.

#include "gl_2D.h"
#include "gl_2D_font.h"
#include "gl_fixture.h"
#include "resource_font.h"
#include "resource_shader.h"
#include "resource_sound.h"
#include "resource_texture.h"
#include "sound_main.h"
#include "sound_support.h"
#include "zok_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The data names ("textures\objects\ball") of every file with the extension
// below a folder of the program folder.
std::vector<std::string> DataNames(const std::string& folder, const std::string& extension) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(TOLVO_PROGRAM_DIR) / folder)) {
    if (entry.path().extension() != extension) continue;
    std::string name = fs::relative(entry.path(), TOLVO_PROGRAM_DIR).replace_extension().string();
    for (char& c : name) {
      if (c == '/') c = '\\';
    }
    names.push_back(name);
  }
  return names;
}

class GameData : public GLFixture {
protected:
  void SetUp() override {
    sound_test::WaveOutput();
    GLFixture::SetUp();
    // The engine reads the real data through links in its own program folder,
    // so the log stays in the test's folder.
    for (const char* folder : {"textures", "sounds", "shaders"}) {
      fs::create_directory_symlink(fs::path(TOLVO_PROGRAM_DIR) / folder, Env.Folder() + folder);
    }
  }

  std::vector<std::string> Reports() const { return sound_test::SoundErrors(Env.ErrorLines()); }
};

TEST_F(GameData, EveryPictureLoadsAsATexture) {
  const auto names = DataNames("textures", ".png");
  ASSERT_GE(names.size(), 30u);
  for (const std::string& name : names) {
    auto* texture = new ZRTexture(name, Device);
    EXPECT_TRUE(texture->IsLoaded()) << name;
    delete texture;
  }
  EXPECT_THAT(Reports(), testing::IsEmpty());
}

TEST_F(GameData, TheFontLoadsWithItsDescription) {
  ZRFont* font = Device->System2D->Font->LoadFont("textures\\fonts\\emulator", "Default");
  ASSERT_NE(font, nullptr);
  EXPECT_TRUE(font->IsLoaded());
  EXPECT_GT(font->CharWidths['A'], 0);
  EXPECT_GT(font->CharWidths[' '], 0);
  EXPECT_THAT(Reports(), testing::IsEmpty());
}

TEST_F(GameData, EveryShaderProgramLoadsOnTheDriver) {
  const auto names = DataNames("shaders", ".txt");
  EXPECT_THAT(names, testing::IsSupersetOf({"shaders\\particle", "shaders\\pixel", "shaders\\slowmotion",
                                            "shaders\\flowers"}));
  for (const std::string& name : names) {
    auto* shader = new ZRShader(name, Device);
    EXPECT_TRUE(shader->IsLoaded()) << name;
    delete shader;
  }
  EXPECT_THAT(Reports(), testing::IsEmpty());
}

TEST_F(GameData, TheSoundListLoadsEverySound) {
  auto* sound = new ZOKSound(nullptr);
  sound->Initialize(nullptr, false, false, true, 44100, 1.0f, 32);
  sound->LoadList("sounds\\sounds");
  ASSERT_GE(sound->Sounds.size(), 12u);
  for (const ZRSound* s : sound->Sounds) {
    EXPECT_TRUE(s->IsLoaded()) << s->FileName;
  }
  for (const char* name : {"sounds\\wallimpact", "sounds\\paddleimpact", "sounds\\crystal1", "sounds\\crystal2",
                           "sounds\\pickup", "sounds\\powerup_appears", "sounds\\score", "sounds\\newball",
                           "sounds\\menuopen", "sounds\\menumove", "sounds\\menuselect", "sounds\\hydrotopos"}) {
    EXPECT_NE(sound->FindSound(name), nullptr) << name;
  }
  delete sound;
  EXPECT_THAT(Reports(), testing::IsEmpty());
}

}  // namespace
