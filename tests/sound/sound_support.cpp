/*
 * Helpers for the sound tests: they direct OpenAL into a wave file, generate test tones, and
 * measure what was mixed. WaveOutput sets up the output through ConfigureOpenAL and names the
 * file; after playback, ReadAudio loads it and Analyse reduces it to peak, length and frequency.
 */
#include "sound_support.h"

#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

namespace sound_test {

// Has to run before OpenAL reads its configuration, which it finds through the environment
// variable. If no temporary folder can be made, the file goes to /tmp itself.
std::string ConfigureOpenAL(const std::string& body) {
  char pattern[] = "/tmp/tolvo-openal-XXXXXX";
  const char* made = mkdtemp(pattern);
  const std::string folder = std::string(made != nullptr ? made : "/tmp") + "/";
  std::ofstream(folder + "alsoft.conf") << body;
  setenv("ALSOFT_CONF", (folder + "alsoft.conf").c_str(), 1);
  return folder;
}

// Writes 16-bit mono; 44100 Hz for 0.2 s gives 8820 samples. If the file cannot be opened, nothing
// is written and the caller is not told.
void WriteSine(const std::string& hostPath, int sampleRate, float frequency, float seconds, float amplitude) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(hostPath.c_str(), SFM_WRITE, &info);
  if (file == nullptr) return;
  std::vector<float> samples(static_cast<size_t>(static_cast<float>(sampleRate) * seconds));
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = amplitude * std::sin(2.0f * 3.14159265f * frequency * static_cast<float>(i) / static_cast<float>(sampleRate));
  }
  sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
  sf_close(file);
}

TAudio ReadAudio(const std::string& hostPath) {
  TAudio audio;
  SF_INFO info{};
  SNDFILE* file = sf_open(hostPath.c_str(), SFM_READ, &info);
  if (file == nullptr) return audio;
  std::vector<float> frames(static_cast<size_t>(info.frames * info.channels));
  const sf_count_t read = sf_readf_float(file, frames.data(), info.frames);
  sf_close(file);
  audio.SampleRate = info.samplerate;
  for (sf_count_t i = 0; i < read; ++i) {
    // Frames are interleaved, so in stereo the left sample of frame 3 is at index 6.
    audio.Left.push_back(frames[static_cast<size_t>(i * info.channels)]);
  }
  return audio;
}

TTone Analyse(const TAudio& audio) {
  TTone tone;
  const float floor = 0.01f;
  // Starts past the end, so that a recording with nothing above the floor leaves first >= last and
  // returns before the divisions, with only the peak set.
  size_t first = audio.Left.size();
  size_t last = 0;
  for (size_t i = 0; i < audio.Left.size(); ++i) {
    const float v = std::fabs(audio.Left[i]);
    tone.Peak = std::max(tone.Peak, v);
    if (v > floor) {
      first = std::min(first, i);
      last = i;
    }
  }
  if (first >= last || audio.SampleRate <= 0) return tone;
  tone.Seconds = static_cast<float>(last - first) / static_cast<float>(audio.SampleRate);
  int crossings = 0;
  for (size_t i = first + 1; i <= last; ++i) {
    if ((audio.Left[i - 1] < 0.0f) != (audio.Left[i] < 0.0f)) ++crossings;
  }
  // A sine changes sign twice per period: about 400 crossings in 0.2 s make 200 periods, or 1000
  // Hz.
  tone.Frequency = static_cast<float>(crossings) / 2.0f / tone.Seconds;
  return tone;
}

}  // namespace sound_test

#include "sound_main.h"

#include <chrono>
#include <thread>

namespace sound_test {

const std::string& WaveOutput() {
  // Set up once per process, on the first call; later calls return the same path.
  static const std::string file = [] {
    char pattern[] = "/tmp/tolvo-wave-XXXXXX";
    const char* made = mkdtemp(pattern);
    const std::string path = std::string(made != nullptr ? made : "/tmp") + "/mixed.wav";
    ConfigureOpenAL(
        "[general]\n"
        "drivers = wave\n"
        "frequency = 44100\n"
        "channels = stereo\n"
        "sample-type = float32\n"
        "output-limiter = false\n"
        "hrtf = false\n"
        "[wave]\n"
        "file = " + path + "\n");
    return path;
  }();
  return file;
}

void WaitUntilSilent(ZOKSound* sound, const std::vector<unsigned>& channels) {
  // Gives up after 2000 rounds of 5 ms, about 10 s, so a channel that never stops cannot hang the
  // tests.
  for (int i = 0; i < 2000; ++i) {
    bool playing = false;
    for (const unsigned channel : channels) {
      playing = playing || sound->Device.ChannelIsActive(channel);
    }
    if (!playing) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

std::vector<std::string> SoundErrors(const std::vector<std::string>& errorLines) {
  std::vector<std::string> errors;
  for (const std::string& line : errorLines) {
    // Only this exact line is dropped; the others keep their order, so tests can compare the last
    // one or the number of them.
    if (line != "  ERROR: ZOK_Sound: Could not find a Device handle!") errors.push_back(line);
  }
  return errors;
}

}  // namespace sound_test
