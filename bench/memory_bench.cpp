// Memory benchmark: the resident memory of a match at 1024 x 768 (the shipped
// settings), split into what the GL driver holds and what is the game's own.
// Run it on a display (Xvfb will do):
//
//   tolvo_memory_bench [frames] [runs]
//
// Each run is a fresh process that starts a match at once ("-action"),
// plays the given number of frames (200 unless told) and reports:
// - the resident memory (RSS) and its peak;
// - RSS by mapping, with the part the process wrote itself (Private_Dirty):
//   the GL driver's libraries (libLLVM, the swrast/gallium driver, libGL and
//   its dispatch), the program, other libraries, the heap, anonymous memory
//   (other threads' malloc arenas, large allocations, the sound library's
//   buffers), files;
// - the heap in use as the C library counts it;
// - the texture memory the driver holds for the game's textures, from the
//   GL's own figures for every level of every texture.
// With the motion blur as shipped (on, 10 pictures) and with it off, through
// a copy of the settings in a scratch folder: 3 runs each unless told, as
// the match runs on the real clock and what it shows at its last frame (a
// goal's picture, a flash) differs from run to run. The report of the run
// with the median RSS is printed, then every run's RSS.
//
// TOLVO_BENCH_LONG_WAY turns drawing shortcuts off, as in the frame benchmark.

#include "app_glscene_flash.h"
#include "app_glscene_main.h"
#include "app_main.h"
#include "bench_child.h"
#include "bench_shortcuts.h"
#include "gl_main.h"
#include "main.h"
#include "program_folders.h"
#include "zok_file.h"
#include "zok_main.h"

#include <epoxy/gl.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double MB = 1024.0 * 1024.0;

struct TResident {
  long Kilobytes = 0;
  // Written by this process (relocated library data, heap): not shared with others.
  long DirtyKilobytes = 0;
};

// The group a mapping of /proc/self/smaps belongs to, by its path.
std::string MappingGroup(const std::string& path) {
  const auto has = [&path](const char* part) { return path.find(part) != std::string::npos; };
  if (path.empty()) return "anonymous";
  if (path == "[heap]") return "heap";
  if (has("libLLVM")) return "GL driver: libLLVM";
  if (has("_dri") || has("gallium")) return "GL driver: swrast/gallium";
  if (has("libGL") || has("libglapi") || has("libEGL")) return "GL driver: libGL, glapi";
  if (path.rfind("/dev/", 0) == 0 || path.rfind("memfd:", 0) == 0 || path.rfind("SYSV", 0) == 0) {
    return "shared memory";
  }
  if (path[0] == '[') return "stack and kernel";
  if (has("/tolvo_memory_bench")) return "program";
  if (has(".so")) return "other libraries";
  return "other files";
}

// Resident kilobytes of each mapping group in /proc/self/smaps.
std::map<std::string, TResident> ResidentByMapping() {
  std::map<std::string, TResident> kilobytes;
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  std::string group;
  while (std::getline(smaps, line)) {
    if (line.empty()) continue;
    const bool header = line.find('-') < line.find(' ') && std::isxdigit(static_cast<unsigned char>(line[0])) != 0;
    if (header) {
      std::istringstream fields(line);
      std::string range, perms, offset, device, inode, path;
      fields >> range >> perms >> offset >> device >> inode;
      std::getline(fields >> std::ws, path);
      group = MappingGroup(path);
    } else if (line.rfind("Rss:", 0) == 0) {
      kilobytes[group].Kilobytes += std::atol(line.c_str() + 4);
    } else if (line.rfind("Private_Dirty:", 0) == 0) {
      kilobytes[group].DirtyKilobytes += std::atol(line.c_str() + 14);
    }
  }
  return kilobytes;
}

long StatusKilobytes(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::string(key).size());
  }
  return 0;
}

struct TTextureFigures {
  int Count = 0;
  double Bytes = 0;
  // The textures of a megabyte or more: their level 0 and bytes, all levels.
  std::vector<std::string> Large;
};

// Bytes of every level of every 2D texture the GL knows, by the sizes of
// their texels as the driver stores them.
TTextureFigures TextureBytes() {
  TTextureFigures figures;
  // The game's texture names are small numbers handed out in order.
  for (GLuint name = 1; name < 4096; ++name) {
    if (glIsTexture(name) != GL_TRUE) continue;
    glBindTexture(GL_TEXTURE_2D, name);
    double bytes = 0;
    GLint width0 = 0;
    GLint height0 = 0;
    GLint format0 = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width0);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height0);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format0);
    GLint levels = 0;
    for (GLint level = 0; level < 16; ++level) {
      GLint width = 0;
      GLint height = 0;
      glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
      glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
      if (width <= 0 || height <= 0) break;
      ++levels;
      GLint compressed = GL_FALSE;
      glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_COMPRESSED, &compressed);
      if (compressed == GL_TRUE) {
        GLint size = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_COMPRESSED_IMAGE_SIZE, &size);
        bytes += size;
        continue;
      }
      GLint bits = 0;
      for (GLenum channel : {GL_TEXTURE_RED_SIZE, GL_TEXTURE_GREEN_SIZE, GL_TEXTURE_BLUE_SIZE, GL_TEXTURE_ALPHA_SIZE,
                             GL_TEXTURE_LUMINANCE_SIZE, GL_TEXTURE_INTENSITY_SIZE}) {
        GLint size = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, channel, &size);
        bits += size;
      }
      bytes += static_cast<double>(width) * height * bits / 8.0;
    }
    if (bytes == 0) continue;
    ++figures.Count;
    figures.Bytes += bytes;
    if (bytes >= MB) {
      char text[96];
      std::snprintf(text, sizeof text, "%4d x %4d, format 0x%04x, %2d levels: %5.1f MB", width0, height0, format0, levels,
                    bytes / MB);
      figures.Large.emplace_back(text);
    }
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  return figures;
}

// Child: the game from the build's program folder with the settings copied
// to a scratch folder, motion blur as asked; a match of `frames` frames, then
// its memory.
int RunMatch(int frames, bool motionBlur) {
  namespace fs = std::filesystem;
  char scratch[] = "/tmp/tolvo_memory_bench.XXXXXX";
  if (mkdtemp(scratch) == nullptr) return 1;
  const std::string folder = std::string(scratch) + "/";
  {
    std::ifstream shipped(TOLVO_PROGRAM_DIR "/tolvo.ini");
    std::ofstream settings(folder + "tolvo.ini");
    std::string line;
    while (std::getline(shipped, line)) {
      if (line.rfind("MotionBlur=", 0) == 0) line = std::string("MotionBlur=") + (motionBlur ? "1" : "0");
      settings << line << "\n";
    }
  }
  fs::create_directories(folder + "data");

  auto* form = new TFormMain({"tolvo", "-action", "-frames", std::to_string(frames)});
  FormMain = form;
  TProgramFolders folders;
  folders.Data = TOLVO_PROGRAM_DIR "/";
  folders.Settings = folder;
  folders.HighScores = folder + "data/";
  folders.Log = folder;
  folders.Portable = true;
  Engine->FileSystem->SetFolders(folders);
  TurnOffShortcuts(std::getenv("TOLVO_BENCH_LONG_WAY"), App->GL->Shortcuts);
  form->StartUpTimerTimer();
  App->Run();

  const struct mallinfo2 heap = mallinfo2();
  const TTextureFigures textures = TextureBytes();
  // While a goal's picture fades, its layer is held as a screen-sized
  // floating-point texture (about 10 MB at 1024 x 768).
  const bool scorePicture = App->Scene->Flash->ScoreTime > 0;
  std::printf("match at 1024 x 768, motion blur %s, after %d frames: RSS %.1f MB (peak %.1f MB)\n",
              motionBlur ? "on" : "off", frames, static_cast<double>(StatusKilobytes("VmRSS:")) / 1024.0,
              static_cast<double>(StatusKilobytes("VmHWM:")) / 1024.0);
  for (const auto& [group, resident] : ResidentByMapping()) {
    std::printf("  %-28s %7.1f MB (written by the process %.1f MB)\n", group.c_str(),
                static_cast<double>(resident.Kilobytes) / 1024.0, static_cast<double>(resident.DirtyKilobytes) / 1024.0);
  }
  std::printf("  heap in use (malloc)         %7.1f MB (of it in own mappings %.1f MB)\n",
              static_cast<double>(heap.uordblks + heap.hblkhd) / MB, static_cast<double>(heap.hblkhd) / MB);
  std::printf("  textures (driver's copies)   %7.1f MB in %d textures, of them:\n", textures.Bytes / MB, textures.Count);
  for (const std::string& texture : textures.Large) std::printf("    %s\n", texture.c_str());
  std::printf("  a goal's picture showing:    %s\n", scorePicture ? "yes" : "no");
  std::fflush(stdout);
  fs::remove_all(scratch);
  // The figures are out; the shutdown is not measured.
  _exit(0);
}

// The runs of one setting: the median run's report, then every run's RSS.
void RunSetting(const std::string& frames, int runs, bool motionBlur) {
  std::vector<std::pair<double, std::string>> reports;
  for (int run = 0; run < runs; ++run) {
    const std::string output = RunChild("tolvo_memory_bench", {"--match", frames, motionBlur ? "1" : "0"});
    const size_t at = output.find("RSS ");
    if (at == std::string::npos) {
      std::printf("a match process failed\n");
      return;
    }
    // Only the report: the game's own lines before it are left out.
    const size_t start = output.rfind('\n', at);
    reports.emplace_back(std::atof(output.c_str() + at + 4), output.substr(start == std::string::npos ? 0 : start + 1));
  }
  std::sort(reports.begin(), reports.end());
  std::fputs(reports[reports.size() / 2].second.c_str(), stdout);
  std::printf("  RSS of the %d runs:", runs);
  for (const auto& report : reports) std::printf(" %.1f", report.first);
  std::printf(" MB\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 3 && std::string(argv[1]) == "--match") {
    return RunMatch(std::max(1, std::atoi(argv[2])), std::string(argv[3]) == "1");
  }
  const std::string frames = std::to_string(argc > 1 ? std::max(1, std::atoi(argv[1])) : 200);
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  RunSetting(frames, runs, true);
  RunSetting(frames, runs, false);
  return 0;
}
