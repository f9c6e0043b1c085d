/*
 * Sets up one engine per process, rooted in a new folder under /tmp, and writes input files and a
 * test picture below that root. The engine pointer and the GL state are function-local statics, so
 * calls after the first cost only a check. WriteFile and StartGL call StartEngine themselves, so a
 * target can use them without starting the engine first.
 */
#include "fuzz_support.h"

#include "gl_main.h"
#include "zok_console.h"
#include "zok_file.h"
#include "zok_main.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace FuzzSupport {

ZOKEngine* StartEngine() {
  static ZOKEngine* engine = nullptr;
  if (engine == nullptr) {
    // mkdtemp replaces the X's in place and returns this same array, so it must be writable and
    // `folder` is valid only inside this block.
    char pattern[] = "/tmp/tolvo-fuzz-XXXXXX";
    const char* folder = mkdtemp(pattern);
    if (folder == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    engine = new ZOKEngine();
    engine->ShowErrorMessages = false;
    engine->CheckInstances = false;
    engine->FileSystem->SetProgramFolder(std::string(folder) + "/");
    // TOLVO_FUZZ_LOG=1 keeps the log, to see what an input was reported as;
    // otherwise the folder goes when the run ends.
    const char* log = std::getenv("TOLVO_FUZZ_LOG");
    if (log != nullptr && *log == '1') {
      engine->Console->Open(true);
      std::fprintf(stderr, "Log: %s/log.txt\n", folder);
    } else {
      engine->Console->Enabled = false;
      // The exit handler runs after `pattern` is gone, so it needs a copy that lives on; being
      // static, it can be used by a lambda without captures, which atexit requires.
      static const std::string made = folder;
      std::atexit([] {
        std::error_code error;
        std::filesystem::remove_all(made, error);
      });
    }
    std::filesystem::create_directories(std::string(folder) + "/data");
  }
  return engine;
}

void WriteFile(const std::string& relative, const uint8_t* data, size_t size) {
  const std::filesystem::path path = StartEngine()->FileSystem->ProgramFolder() + relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void WriteTga(const std::string& relative, uint8_t type, uint8_t depth, uint16_t width, uint16_t height) {
  // A TGA header is 18 bytes: these 12, four for the size, the depth and the descriptor. A 2 x 2
  // picture at depth 24 gives 18 + 2 * 2 * 3 = 30 bytes.
  std::vector<uint8_t> tga = {0, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (const uint16_t v : {width, height}) {
    tga.push_back(static_cast<uint8_t>(v));
    tga.push_back(static_cast<uint8_t>(v >> 8));
  }
  tga.push_back(depth);
  tga.push_back(0);
  tga.resize(tga.size() + size_t{width} * height * (depth / 8u), 0x80);
  WriteFile(relative, tga.data(), tga.size());
}

bool StartGL() {
  static int state = 0;  // 0 not tried, 1 running, -1 no display
  if (state == 0) {
    StartEngine();
    // Set before trying, so that a failure is remembered and not retried for each input.
    state = -1;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
      SDL_Window* window = SDL_CreateWindow("fuzz", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
      if (window != nullptr) {
        auto* device = new ZOKGL(nullptr);
        device->Initialize(window, "Fuzz", 0, 0, 64, 64, 32, 60, false);
        state = 1;
      }
    }
    if (state < 0) std::fprintf(stderr, "No display: loading without GL upload\n");
  }
  return state > 0;
}

}  // namespace FuzzSupport
