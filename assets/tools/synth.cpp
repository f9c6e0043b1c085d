/*
 * Produces, shapes and stores samples for the generator programs. The oscillators keep no state:
 * the caller advances a phase in cycles and passes the step per sample where edges need smoothing.
 * Noise and Filter do carry state from call to call, so each sound needs its own object and must
 * be computed in time order. Finished signals go through level matching before being written,
 * since writing clips whatever exceeds full scale.
 */
#include "synth.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace synth {

float Noise::Next() {
  // A state of zero would stay zero for ever, which is why the constructor replaces a zero seed
  // with 1.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return float(state_ / 2147483647.5 - 1.0);
}

float Noise::Range(float low, float high) { return low + (Next() * 0.5f + 0.5f) * (high - low); }

namespace {
// Polynomial correction around a waveform's jump, removing most aliasing.
double PolyBlep(double t, double dt) {
  // Expects t wrapped to 0..1 and dt as the phase step; only the samples within one step of the
  // jump are changed.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}
double Wrap(double phase) { return phase - std::floor(phase); }
}  // namespace

float Sine(double phase) { return float(std::sin(2.0 * Pi * phase)); }

float Saw(double phase, double increment) {
  const double t = Wrap(phase);
  // At t = 0 the correction is -1, so the saw passes through 0 there instead of jumping from 1 to
  // -1.
  return float(2.0 * t - 1.0 - PolyBlep(t, increment));
}

float Square(double phase, double increment) {
  const double t = Wrap(phase);
  double v = t < 0.5 ? 1.0 : -1.0;
  v += PolyBlep(t, increment);
  // Shifting by half a cycle moves the falling edge at 0.5 to 0, where PolyBlep expects it.
  v -= PolyBlep(Wrap(t + 0.5), increment);
  return float(v);
}

float Triangle(double phase) {
  const double t = Wrap(phase);
  return float(t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t);
}

void Filter::Set(float cutoffHz, float resonance) {
  const float limited = std::min(cutoffHz, SampleRate * 0.22f);
  f_ = 2.0f * float(std::sin(Pi * limited / (2.0 * SampleRate)));
  q_ = 2.0f * (1.0f - std::clamp(resonance, 0.0f, 0.95f));
}

void Filter::Step(float in) {
  // Two steps per sample, matching the doubled rate in Set. Each output call advances the filter,
  // so take only one output per sample.
  for (int i = 0; i < 2; ++i) {
    low_ += f_ * band_;
    high_ = in - low_ - q_ * band_;
    band_ += f_ * high_;
  }
}

float Filter::LowPass(float in) {
  Step(in);
  return low_;
}
float Filter::HighPass(float in) {
  Step(in);
  return high_;
}
float Filter::BandPass(float in) {
  Step(in);
  return band_;
}

float AttackDecay(double t, double attack, double decay) {
  // Negative times are silent, so a delayed sound can pass t minus its start. An attack of 0 skips
  // the ramp and its division.
  if (t < 0.0) return 0.0f;
  if (t < attack) return float(t / attack);
  return float(std::exp(-(t - attack) / decay));
}

void FadeEnds(Signal& s, double fadeIn, double fadeOut) {
  const int in = std::min<int>(Samples(fadeIn), int(s.size()));
  const int out = std::min<int>(Samples(fadeOut), int(s.size()));
  for (int i = 0; i < in; ++i) s[i] *= float(0.5 - 0.5 * std::cos(Pi * i / in));
  for (int i = 0; i < out; ++i) s[s.size() - 1 - i] *= float(0.5 - 0.5 * std::cos(Pi * i / out));
}

double MatchLevel(Signal& s, double rmsDb, double peakDb) {
  // The loud part: samples of the 50 ms windows within 20 dB of the loudest.
  const int window = Samples(0.05);
  std::vector<double> energies;
  for (size_t start = 0; start < s.size(); start += window) {
    double e = 0.0;
    const size_t end = std::min(s.size(), start + window);
    for (size_t i = start; i < end; ++i) e += double(s[i]) * s[i];
    // The last window may be shorter, so divide by its real length.
    energies.push_back(e / double(end - start));
  }
  // Needs a non-empty signal, as there is no maximum otherwise.
  const double loudest = *std::max_element(energies.begin(), energies.end());
  double sum = 0.0;
  int count = 0;
  for (double e : energies)
    if (e >= loudest * 0.01) {
      sum += e;
      ++count;
    }
  const double rms = std::sqrt(sum / std::max(count, 1));
  double peak = 0.0;
  for (float v : s) peak = std::max(peak, double(std::fabs(v)));
  double gain = std::pow(10.0, rmsDb / 20.0) / std::max(rms, 1e-9);
  // The smaller gain wins: RMS 0.05 to -16 dB asks for 3.17, but a peak of 0.5 under -1 dB allows
  // only 1.78.
  gain = std::min(gain, std::pow(10.0, peakDb / 20.0) / std::max(peak, 1e-9));
  for (float& v : s) v = float(v * gain);
  return gain;
}

bool WriteWav(const std::string& path, const std::vector<const Signal*>& channels) {
  SF_INFO info{};
  info.samplerate = SampleRate;
  info.channels = int(channels.size());
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) return false;
  // The first channel sets the length; the others must be at least as long.
  const size_t frames = channels[0]->size();
  std::vector<float> interleaved(frames * channels.size());
  for (size_t i = 0; i < frames; ++i)
    for (size_t c = 0; c < channels.size(); ++c)
      interleaved[i * channels.size() + c] = std::clamp((*channels[c])[i], -1.0f, 1.0f);
  const sf_count_t written = sf_writef_float(file, interleaved.data(), sf_count_t(frames));
  // Closing comes first in the test, so the file is closed even after a short write.
  return sf_close(file) == 0 && written == sf_count_t(frames);
}

}  // namespace synth
