// Checks the data the build puts into the program folder: every picture the
// game loads, the font and its width table, the sound list and its sounds,
// the music's loop and the shipped settings.

#include "app_ini.h"
#include "asset_reading.h"
#include "file_limits.h"
#include "ini_file.h"
#include "test_engine.h"
#include "zok_main.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Splits a text file into lines without their line ends. A trailing carriage return is dropped, so
// files with CRLF and LF ends compare equal to literals such as "[FONT_STYLE]". A file that cannot
// be opened gives an empty list, not an error.
std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Both vectors hold one value per frame, so an index divided by Rate is a time in seconds.
struct TSound {
  int Rate = 0, Channels = 0;
  std::vector<float> Left;  // first channel
  std::vector<float> Mono;  // all channels averaged
};

// Decodes the whole file into floats and appends one value per frame to Left and Mono. Returns
// false with out untouched when libsndfile cannot open the file.
bool ReadSound(const std::string& path, TSound& out) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) return false;
  // The samples are interleaved: channel c of frame i lies at i * channels + c. The buffer is
  // sized in samples, while sf_readf_float counts in frames, so 100 stereo frames need 200 floats.
  std::vector<float> frames(size_t(info.frames) * info.channels);
  sf_readf_float(f, frames.data(), info.frames);
  sf_close(f);
  out.Rate = info.samplerate;
  out.Channels = info.channels;
  for (sf_count_t i = 0; i < info.frames; ++i) {
    float sum = 0;
    for (int c = 0; c < info.channels; ++c) sum += frames[size_t(i) * info.channels + c];
    out.Left.push_back(frames[size_t(i) * info.channels]);
    out.Mono.push_back(sum / float(info.channels));
  }
  return true;
}

// Mean power of count samples from index from, in decibels, where a constant 1.0 gives about 0 dB.
// The caller keeps from + count inside the vector and count above zero. The added 1e-12 keeps the
// logarithm finite, so silence comes out as -120 dB.
double RmsDb(const std::vector<float>& s, size_t from, size_t count) {
  double e = 0;
  for (size_t i = 0; i < count; ++i) e += double(s[from + i]) * s[from + i];
  return 10.0 * std::log10(e / double(count) + 1e-12);
}

// Loudness of the part of a sound within 20 dB of its loudest 50 ms.
double LoudPartDb(const std::vector<float>& s, int rate) {
  // A twentieth of a second: 2205 samples at 44100 Hz. The windows do not overlap, and a remainder
  // shorter than one window is left out.
  const size_t window = size_t(rate / 20);
  std::vector<double> levels;
  for (size_t at = 0; at + window <= s.size(); at += window) levels.push_back(RmsDb(s, at, window));
  // A sound shorter than one window is measured as a whole, so that max_element below has an
  // element to point at.
  if (levels.empty()) levels.push_back(RmsDb(s, 0, s.size()));
  const double loudest = *std::max_element(levels.begin(), levels.end());
  double energy = 0;
  int count = 0;
  for (double l : levels)
    if (l >= loudest - 20.0) {
      // Levels are turned back into power before averaging, because a mean of decibels would weigh
      // the quiet windows too heavily.
      energy += std::pow(10.0, l / 10.0);
      ++count;
    }
  // The loudest window passes its own threshold, so count is at least 1 here.
  return 10.0 * std::log10(energy / count);
}

// Every picture the game loads, with its size and how it is drawn.
enum class EEdge { Clear, Any };
// One expected picture: Name is its path below the textures folder without ".png", and Size is
// both its width and its height.
struct TPictureCase {
  const char* Name;
  int Size;
  EEdge Edge;  // Clear: a sprite whose border is transparent or black
};
const TPictureCase Pictures[] = {
    {"objects/paddle", 128, EEdge::Clear},        {"objects/ball", 64, EEdge::Clear},
    {"objects/board", 512, EEdge::Any},           {"objects/wallimpact", 128, EEdge::Clear},
    {"objects/paddleimpact", 128, EEdge::Clear},  {"objects/trail", 32, EEdge::Any},
    {"objects/warp", 128, EEdge::Clear},          {"objects/monkey", 128, EEdge::Clear},
    {"objects/banana", 128, EEdge::Clear},        {"objects/crystal", 128, EEdge::Clear},
    {"objects/icon", 128, EEdge::Clear},          {"objects/icon_chess", 128, EEdge::Clear},
    {"objects/icon_flower", 128, EEdge::Clear},   {"objects/icon_hourglass", 128, EEdge::Clear},
    {"objects/icon_crystal", 128, EEdge::Clear},  {"objects/icon_concave", 128, EEdge::Clear},
    {"objects/icon_bomb", 128, EEdge::Clear},     {"objects/flower", 128, EEdge::Clear},
    {"objects/flowerpower", 256, EEdge::Any},     {"particles/ballsparks", 64, EEdge::Clear},
    {"particles/shard1", 64, EEdge::Clear},       {"particles/shard2", 64, EEdge::Clear},
    {"particles/shard3", 64, EEdge::Clear},       {"particles/shard4", 64, EEdge::Clear},
    {"particles/shard5", 64, EEdge::Clear},       {"menu/logo", 512, EEdge::Clear},
    {"menu/score", 512, EEdge::Clear},            {"menu/owngoal", 512, EEdge::Clear},
    {"menu/hourglass", 128, EEdge::Clear},        {"menu/mosaic", 128, EEdge::Clear},
    {"menu/bomb", 128, EEdge::Clear},             {"menu/crystal", 128, EEdge::Clear},
    {"menu/concave", 128, EEdge::Clear},          {"menu/flower", 128, EEdge::Clear},
    {"fonts/emulator", 1024, EEdge::Any},         {"fonts/emulator_halo", 512, EEdge::Clear},
};

TEST(AssetFiles, EveryPictureIsAnRgbaPngOfItsSizeWithContentAndCleanEdges) {
  for (const TPictureCase& c : Pictures) {
    SCOPED_TRACE(c.Name);
    TPicture p;
    // A picture that cannot be read ends the whole test, since the checks below index into its
    // pixels.
    ASSERT_TRUE(ReadPng(ProgramDir + "textures/" + c.Name + ".png", p));
    EXPECT_EQ(p.Width, c.Size);
    EXPECT_EQ(p.Height, c.Size);
    int visible = 0;
    // Starts at byte 3, the alpha of the first pixel, and steps from pixel to pixel, counting
    // those with an alpha above 8.
    for (size_t i = 3; i < p.Rgba.size(); i += 4) visible += p.Rgba[i] > 8;
    EXPECT_GT(visible, c.Size * c.Size / 100) << "picture nearly empty";
    if (c.Edge == EEdge::Clear) {
      // A sprite cut off at its border would show a hard square edge.
      int brightest = 0;
      // One pass over k visits the top, bottom, left and right borders together. The corners are
      // seen twice, which does not change a maximum.
      for (int k = 0; k < c.Size; ++k) {
        for (auto [x, y] : {std::pair{k, 0}, {k, c.Size - 1}, {0, k}, {c.Size - 1, k}}) {
          const uint8_t* px = &p.Rgba[(size_t(y) * c.Size + x) * 4];
          // The strongest colour channel weighted by alpha. An opaque black pixel and a fully
          // transparent white one both give 0; alpha 128 with a channel of 40 gives 20, which
          // still passes the limit of 24.
          brightest = std::max(brightest, px[3] * std::max({px[0], px[1], px[2]}) / 255);
        }
      }
      EXPECT_LT(brightest, 24) << "sprite edge not dark";
    }
  }
}

// First reads the 16 rows of widths into a table by character code, then measures the visible
// columns of each glyph in the font picture and compares the two.
TEST(AssetFiles, FontWidthTableIsWellFormedAndMatchesItsGlyphs) {
  const auto lines = ReadLines(ProgramDir + "textures/fonts/emulator.txt");
  const auto style = std::find(lines.begin(), lines.end(), "[FONT_STYLE]");
  ASSERT_NE(style, lines.end());
  ASSERT_NE(style + 1, lines.end());
  EXPECT_EQ(*(style + 1), "ADDITIVE");
  auto row = std::find(lines.begin(), lines.end(), "[FONT_CHARWIDTH]");
  ASSERT_NE(row, lines.end());
  int widths[256] = {};
  for (int r = 0; r < 16; ++r) {
    ++row;
    ASSERT_NE(row, lines.end());
    // Sixteen entries of two digits with one separator between them: 16 * 2 + 15 = 47 characters.
    // Entry i therefore starts at column 3 * i.
    ASSERT_EQ(row->size(), 47u) << "row " << r;
    for (int i = 0; i < 16; ++i) {
      const std::string entry = row->substr(size_t(3 * i), 2);
      // The digits are checked first because std::stoi throws on text that does not begin with a
      // number.
      ASSERT_TRUE(std::isdigit(entry[0]) && std::isdigit(entry[1])) << "row " << r << " entry " << i;
      // Row 4, entry 1 is code 65, the letter A.
      widths[r * 16 + i] = std::stoi(entry);
    }
  }

  TPicture grid;
  ASSERT_TRUE(ReadPng(ProgramDir + "textures/fonts/emulator.png", grid));
  // The picture is a grid of 16 by 16 cells; a width of 1024 gives cells of 64 pixels.
  const int cell = grid.Width / 16;
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const int cx = (code % 16) * cell, cy = (code / 16) * cell;
    // Start values that no pixel can produce: right stays at -1 when the cell has no pixel with an
    // alpha above 100.
    int left = cell, right = -1;
    for (int y = 0; y < cell; ++y)
      for (int x = 0; x < cell; ++x)
        if (grid.Alpha(cx + x, cy + y) > 100) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
    if (code > 32 && code < 127) {
      EXPECT_GE(right, 0) << "printable character without a glyph";
    }
    // Empty cells have no extent to compare. Printable ones have already been reported above.
    if (right < 0) continue;
    // The glyph lies inside its advance box, which is centred in the cell
    // (26 width units span the cell); a glyph may overhang its box a little.
    ASSERT_GT(widths[code], 0);
    ASSERT_LE(widths[code], 26);
    // Half the advance box in pixels. With a cell of 64, a width of 13 gives 16, so the box runs
    // from 16 to 48; the slack of 7.68 lets the glyph reach from 8.32 to 55.68.
    const double half = widths[code] * cell / 26.0 / 2.0;
    const double slack = 0.12 * cell;
    EXPECT_GE(left, cell / 2.0 - half - slack);
    EXPECT_LE(right, cell / 2.0 + half + slack);
  }
  // The space draws nothing and was skipped by the loop, yet it still needs an advance.
  EXPECT_GT(widths[static_cast<unsigned char>(' ')], 0);
}

// Collects the lines between "[LIST_SOUNDS]" and the next empty line. Names keep their backslashes
// and have no extension, as they stand in the list.
std::vector<std::string> SoundList() {
  std::vector<std::string> names;
  bool inList = false;
  for (const std::string& line : ReadLines(ProgramDir + "sounds/sounds.txt")) {
    if (line == "[LIST_SOUNDS]") {
      inList = true;
    } else if (line.empty()) {
      inList = false;
    } else if (inList) {
      names.push_back(line);
    }
  }
  return names;
}

// Looks in one direction: each wanted name has to be listed, while extra names are not reported
// here.
TEST(AssetFiles, SoundListNamesEverySoundTheGamePlays) {
  const auto names = SoundList();
  for (const char* wanted :
       {"sounds\\wallimpact", "sounds\\paddleimpact", "sounds\\crystal1", "sounds\\crystal2",
        "sounds\\pickup", "sounds\\powerup_appears", "sounds\\score", "sounds\\newball",
        "sounds\\menuopen", "sounds\\menumove", "sounds\\menuselect", "sounds\\hydrotopos"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end()) << wanted;
  }
}

TEST(AssetFiles, EffectsAreCleanShortAndEquallyLoud) {
  std::vector<double> levels;
  for (std::string name : SoundList()) {
    // The music has its own test, as it is longer than the two seconds allowed for effects.
    if (name == "sounds\\hydrotopos") continue;
    SCOPED_TRACE(name);
    std::replace(name.begin(), name.end(), '\\', '/');
    TSound s;
    ASSERT_TRUE(ReadSound(ProgramDir + name + ".wav", s));
    EXPECT_EQ(s.Rate, 44100);
    const double seconds = double(s.Mono.size()) / s.Rate;
    EXPECT_GT(seconds, 0.03);
    EXPECT_LT(seconds, 2.0);
    // No click: the sound rises from silence and has died away at its end.
    const size_t quarterMs = size_t(s.Rate / 4000), ms = size_t(s.Rate / 1000);
    EXPECT_LT(std::fabs(s.Mono.front()), 0.005f);
    // At 44100 Hz this covers the first 11 samples; the loop below covers the last 44, counted
    // back from the end.
    for (size_t i = 0; i < quarterMs; ++i) EXPECT_LT(std::fabs(s.Mono[i]), 0.05f) << "at start " << i;
    for (size_t i = 0; i < ms; ++i) EXPECT_LT(std::fabs(s.Mono[s.Mono.size() - 1 - i]), 0.01f) << "at end";
    float peak = 0;
    for (float v : s.Mono) peak = std::max(peak, std::fabs(v));
    EXPECT_LT(peak, 0.95f) << "clipping";
    levels.push_back(LoudPartDb(s.Mono, s.Rate));
  }
  // Pins the number of effects, so adding a sound to the list means changing this number. It also
  // stops the test before the iterators below are dereferenced on an empty vector.
  ASSERT_EQ(levels.size(), 11u);
  const auto [quietest, loudest] = std::minmax_element(levels.begin(), levels.end());
  EXPECT_LT(*loudest - *quietest, 6.0) << "effect levels differ too much";
}

TEST(AssetFiles, MusicIsAMinuteLongAndLoopsWithoutAJump) {
  TSound music;
  ASSERT_TRUE(ReadSound(ProgramDir + "sounds/hydrotopos.wav", music));
  // The loop is judged on the first channel alone.
  const std::vector<float>& s = music.Left;
  const size_t n = s.size();
  EXPECT_GE(double(n) / music.Rate, 60.0);
  // The level of the last second matches the level of the first.
  const size_t window = size_t(music.Rate);
  EXPECT_NEAR(RmsDb(s, n - window, window), RmsDb(s, 0, window), 3.0);
  // The step from the last sample to the first is no bigger than the steps
  // between neighbours around the join.
  float largest = 0;
  // Ten milliseconds on each side of the join, 441 samples at 44100 Hz.
  const size_t near = size_t(music.Rate / 100);
  for (size_t i = 1; i < near; ++i) {
    largest = std::max(largest, std::fabs(s[i] - s[i - 1]));
    // With i = 1 this is the step between the last two samples. The step across the join itself is
    // not taken into the maximum, as it is what gets compared with it.
    largest = std::max(largest, std::fabs(s[n - i] - s[n - i - 1]));
  }
  EXPECT_LE(std::fabs(s[0] - s[n - 1]), largest);
  // A silent file would pass the level and step checks above, since both sides would be equal.
  EXPECT_GT(std::fabs(s[n / 2]) + std::fabs(s[n / 3]) + std::fabs(s[n / 4]), 0.0f) << "silent music";
}

// Every shipped text file stays well inside the bound its loader reads it
// with: a file that outgrew it would be refused by the game itself.
TEST(AssetFiles, ShippedTextFilesFitTheirReadBoundsWithRoomToGrow) {
  std::vector<std::pair<std::string, uint64_t>> files = {
      {"tolvo.ini", FileLimits::Settings},
      {"textures/fonts/emulator.txt", FileLimits::FontDescription},
      {"sounds/sounds.txt", FileLimits::SoundList}};
  // The folder is listed instead of named file by file, so a new shader is covered without a
  // change here.
  for (const auto& entry : std::filesystem::directory_iterator(ProgramDir + "shaders")) {
    files.emplace_back("shaders/" + entry.path().filename().string(), FileLimits::ShaderProgram);
  }
  for (const auto& [name, bound] : files) {
    // The factor leaves room for growth: with a bound of 65536 bytes, a file has to stay below
    // 8192.
    EXPECT_LT(std::filesystem::file_size(ProgramDir + name) * 8, bound) << name;
  }
}

TEST(AssetFiles, ShippedSettingsStartWindowedWithTheHelpPageKeys) {
  IniFile file;
  std::string error;
  ASSERT_EQ(file.LoadFromFile(ProgramDir + "tolvo.ini", error), RegularFile::TReadResult::Read) << error;
  const std::pair<const char*, std::vector<const char*>> sections[] = {
      {"DISPLAY", {"Width", "Height", "Hz", "Fullscreen", "VSync", "Gamma", "MotionBlur", "MotionBlurFrames"}},
      {"SOUND", {"Volume", "BackgroundMusic"}},
      {"CONTROLS", {"Accept", "Cancel"}},
      {"PLAYER1", {"PlayerName", "CPUName", "TextToEnterGame", "KeyUp", "KeyDown", "Joypad"}},
      {"PLAYER2", {"PlayerName", "CPUName", "TextToEnterGame", "KeyUp", "KeyDown", "Joypad"}},
      {"TOLVO", {"ColorR", "ColorG", "ColorB"}},
      {"GAMEPLAY",
       {"MaxPaddleSpeed", "HitZoneAngleDeviation", "TopSpinIntensity", "BallStartSpeed",
        "BallSpeedUpTimer", "BallSpeedUpIncrease", "BallSteepestAngleReflectFromBoard",
        "BallSteepestAngleHitPaddle", "BallMaximumAngularSpeed", "BallAngularSpeedDecrease",
        "PlayerTimeOutDuration", "PowerUpTimer", "MaximumPowerUpsPresent",
        "SpawnPowerUpBombOnCrystals", "PowerUpRandomCrystal", "PowerUpRandomConcave",
        "PowerUpRandomPixel", "PowerUpRandomFlowers", "PowerUpRandomSlowMotion",
        "PowerUpRandomBomb", "PaddleInertiaIncreaseMultiplier", "PaddleInertiaDecrease"}},
      {"MENU", {"CanDisplayMenu", "CanQuit"}},
      {"NETWORK", {"Port", "LastAddress"}},
  };
  for (const auto& [section, keys] : sections)
    for (const char* key : keys) {
      // Asks only whether the key is present; the values that matter are compared below, after the
      // game's loader has read them.
      EXPECT_TRUE(file.Read(section, key).has_value()) << section << "/" << key;
    }

  // Read through the game's own settings loader.
  TestEngine env;
  // The loader reads from the test engine's folder, so the shipped file is copied there before
  // LoadDefault runs.
  env.WriteFile("tolvo.ini", ReadWholeFile(ProgramDir + "tolvo.ini"));
  ZAIni ini(nullptr);
  ini.LoadDefault();
  EXPECT_EQ(ini.Width, 1024);
  EXPECT_EQ(ini.Height, 768);
  EXPECT_FALSE(ini.Fullscreen);
  EXPECT_EQ(ini.Player1.KeyUp, 17);    // W
  EXPECT_EQ(ini.Player1.KeyDown, 31);  // S
  EXPECT_EQ(ini.Player2.KeyUp, 200);   // cursor up
  EXPECT_EQ(ini.Player2.KeyDown, 208); // cursor down
  EXPECT_EQ(ini.Accept, 28);           // Return
  EXPECT_EQ(ini.Cancel, 1);            // Escape
  // The shipped values must also load without a line in the error log.
  EXPECT_TRUE(env.ErrorLines().empty());
}

}  // namespace
