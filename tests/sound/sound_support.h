#pragma once
// Sound test helpers: OpenAL Soft pointed at a configuration of the test's
// own, sound files written with libsndfile, and the mixed output read back.

#include <string>
#include <vector>

namespace sound_test {

// Writes an alsoft.conf with the given body into a fresh folder and names it
// in ALSOFT_CONF; must run before the program's first OpenAL call. Returns
// the folder.
std::string ConfigureOpenAL(const std::string& body);

// A 16-bit mono wav file of a sine wave.
void WriteSine(const std::string& hostPath, int sampleRate, float frequency, float seconds, float amplitude);

struct TAudio {
  int SampleRate = 0;
  std::vector<float> Left;  // first channel
};
TAudio ReadAudio(const std::string& hostPath);

// Of the part of the signal above the noise floor: its length in seconds,
// its frequency from zero crossings and its peak.
struct TTone {
  float Seconds = 0;
  float Frequency = 0;
  float Peak = 0;
};
TTone Analyse(const TAudio& audio);

}  // namespace sound_test

class ZOKSound;

namespace sound_test {

// OpenAL Soft set to mix into a wave file (float, stereo, 44100 Hz) that each
// device writes anew; returns the file's host path.
const std::string& WaveOutput();

// Waits until none of the channels plays any more (at most ten seconds).
void WaitUntilSilent(ZOKSound* sound, const std::vector<unsigned>& channels);

// The log's error lines without the one every test gets for starting the
// sound system without a window.
std::vector<std::string> SoundErrors(const std::vector<std::string>& errorLines);

}  // namespace sound_test
