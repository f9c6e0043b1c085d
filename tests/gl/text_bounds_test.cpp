// Shader programs, material scripts and font descriptions larger than their
// bound: each is reported with the file's name, in the kind its loader uses,
// and treated as a broken file without being read.

#include "allocation_watch.h"
#include "file_file.h"
#include "file_limits.h"
#include "gl_fixture.h"
#include "picture_files.h"
#include "resource_font.h"
#include "resource_material.h"
#include "resource_shader.h"
#include "special_files.h"

#include <functional>
#include <string>
#include <vector>

namespace {

TEST_F(GLFixture, OversizedProgramsScriptsAndDescriptionsAreReportedAndNotRead) {
  Env.WriteFile("fonts/x.png", PictureFiles::PNG(16, 16, 4, std::vector<uint8_t>(16 * 16 * 4, 255)));
  struct Case {
    const char* Kind;
    const char* File;  // below the program folder, as the loader names it
    uint64_t Bound;
    std::function<bool()> Load;  // true when the resource loaded
  };
  const Case cases[] = {
      {"ZR_SHADER", "shaders\\x.txt", FileLimits::ShaderProgram,
       [] {
         auto* shader = new ZRShader("shaders\\x", nullptr);
         const bool loaded = shader->Loaded;
         delete shader;
         return loaded;
       }},
      {"ZK_FILE", "materials\\x.txt", FileLimits::MaterialScript,
       [] {
         auto* material = new ZRMaterial("materials\\x", nullptr);
         const bool loaded = material->Loaded;
         delete material;
         return loaded;
       }},
      {"ZK_FILE", "fonts\\x.txt", FileLimits::FontDescription,
       [] {
         auto* font = new ZRFont("fonts\\x", nullptr);
         const bool loaded = font->Loaded;
         delete font;
         return loaded;
       }},
  };
  for (const Case& c : cases) {
    const std::string hostFile = HostPath(Env.Folder() + c.File);
    const uint64_t sizes[] = {c.Bound + 1, uint64_t{1} << 31};
    for (const uint64_t size : sizes) {
      SCOPED_TRACE(std::string(c.File) + ", " + std::to_string(size) + " bytes");
      const size_t errorsBefore = Env.ErrorLines().size();
      MakeSparseFile(hostFile, size);
      size_t largest = 0;
      {
        AllocationWatch watch;
        EXPECT_FALSE(c.Load());
        largest = watch.Largest();
      }
      if (AllocationWatch::Available()) {
        EXPECT_LT(largest, size_t{1} << 20);
      }
      const auto errors = Env.ErrorLines();
      ASSERT_EQ(errors.size(), errorsBefore + 1);
      EXPECT_EQ(errors.back(), std::string("  ERROR: ") + c.Kind + ": File \"" + Env.Folder() + c.File +
                                   "\" is larger than " + std::to_string(c.Bound) + " bytes!");
    }
  }
}

}  // namespace
