#pragma once
// Small synthesis toolkit shared by the sound and music generators: seeded
// noise, oscillators, envelopes, a resonant filter, level matching and WAV
// output through libsndfile. Everything is deterministic, so every build
// produces the same files.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace synth {

constexpr int SampleRate = 44100;
constexpr double Pi = 3.14159265358979323846;

using Signal = std::vector<float>;

// Deterministic white noise and random numbers (xorshift).
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
  float Next();                       // -1 .. 1
  float Range(float low, float high); // low .. high
 private:
  uint32_t state_;
};

// Band-limited-enough oscillators for a phase in cycles (0..1 wraps).
float Sine(double phase);
float Saw(double phase, double increment);     // polyBLEP saw
float Square(double phase, double increment);  // polyBLEP square
float Triangle(double phase);

// State variable filter (Chamberlin, oversampled twice for stability).
class Filter {
 public:
  void Set(float cutoffHz, float resonance);  // resonance 0 (none) .. ~0.9
  float LowPass(float in);
  float HighPass(float in);
  float BandPass(float in);
 private:
  void Step(float in);
  float f_ = 0.1f, q_ = 1.0f, low_ = 0.0f, band_ = 0.0f, high_ = 0.0f;
};

// Attack / decay envelope: linear attack, exponential decay to silence.
float AttackDecay(double t, double attack, double decay);
// Fades the ends of a sound so that it starts and stops without a click.
void FadeEnds(Signal& s, double fadeIn, double fadeOut);
// Scales to a target RMS (dBFS) over the loud part, keeping peaks below
// peakDb; returns the gain applied.
double MatchLevel(Signal& s, double rmsDb, double peakDb);
// Writes 16-bit PCM WAV, mono (one signal) or stereo (two).
bool WriteWav(const std::string& path, const std::vector<const Signal*>& channels);

inline int Samples(double seconds) { return int(seconds * SampleRate + 0.5); }
inline double NoteHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

}  // namespace synth
