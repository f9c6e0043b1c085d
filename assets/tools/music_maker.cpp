// Synthesises the background music "Hydrotopos": an aquatic synth piece of
// 24 bars at 92 beats per minute (about 62.6 seconds) that loops seamlessly.
//
//   tolvo_music_maker <output.wav>
//
// The piece is rendered on a ring: a note or echo that rings past the end of
// the loop continues at its start, and the echo and reverb run twice round
// the ring so that their state at the end is the state at the start. The last
// sample therefore leads into the first exactly as any two neighbours do.

#include "synth.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>

using namespace synth;

namespace {

constexpr double Bpm = 92.0;
// A beat lasts 0.652 s, a bar 2.609 s and a sixteenth 0.163 s.
constexpr double Beat = 60.0 / Bpm;
constexpr double Bar = 4.0 * Beat;
constexpr double Sixteenth = Beat / 4.0;
constexpr int Bars = 24;

struct Stereo {
  Signal left, right;
  explicit Stereo(size_t n) : left(n, 0.0f), right(n, 0.0f) {}
  size_t Size() const { return left.size(); }
};

// Adds a voice to a ring buffer: voice(t) is sampled from the start for the
// given duration; pan -1 (left) .. 1 (right).
void AddVoice(Stereo& out, double start, double duration, float pan,
              const std::function<float(double)>& voice) {
  // The voice is called once per sample in rising time order, which lets voices keep a running
  // phase and filter state. Start must not be negative, because it is cast to an unsigned index.
  const size_t n = out.Size();
  const size_t first = size_t(Samples(start));
  const int count = Samples(duration);
  // Equal-power panning: the squares of both gains add up to 1, so the centre gives 0.707 on each
  // side.
  const float gl = float(std::sqrt(0.5 * (1.0 - pan)));
  const float gr = float(std::sqrt(0.5 * (1.0 + pan)));
  for (int i = 0; i < count; ++i) {
    const float v = voice(double(i) / SampleRate);
    // The modulo closes the ring: the pad of bar 23 starts at 60.0 s and lasts 6.6 s, so its last
    // 4 s land on the opening of the loop.
    const size_t at = (first + size_t(i)) % n;
    out.left[at] += v * gl;
    out.right[at] += v * gr;
  }
}

struct Chord {
  int root;  // bass note
  bool minor;
};
// Am F C G Am F Dm E, the last chord leading back to the first.
constexpr std::array<Chord, 8> Progression = {{
    {45, true}, {41, false}, {48, false}, {43, false},
    {45, true}, {41, false}, {38, true}, {40, false}}};

// The chord's tones moved into the octave starting at `low`.
std::array<int, 3> Voicing(const Chord& c, int low) {
  const int third = c.minor ? 3 : 4;
  std::array<int, 3> notes = {c.root, c.root + third, c.root + 7};
  // Each tone is folded by octaves on its own, so the result need not ascend: F (41, 45, 48) with
  // low 55 becomes 65, 57, 60.
  for (int& n : notes) {
    while (n < low) n += 12;
    while (n >= low + 12) n -= 12;
  }
  return notes;
}

// Release envelope: 1 during the note, then an exponential fade.
float Gate(double t, double attack, double length, double release) {
  // Attack and release must be above zero. The fade starts from the attack's value, so there is no
  // jump at t = length.
  const double a = std::min(1.0, t / attack);
  if (t < length) return float(a);
  return float(a * std::exp(-(t - length) / release));
}

// Each chord tone is played by two voices, tuned 0.4 % down on the left and 0.4 % up on the right,
// which widens the sound.
void Pad(Stereo& out, int bar, const Chord& chord) {
  for (int note : Voicing(chord, 55)) {
    const double hz = NoteHz(note);
    for (int side = 0; side < 2; ++side) {
      const double detune = side ? 1.004 : 0.996;
      auto voice = [hz, detune, f = Filter(), pa = 0.0, pb = 0.0](double t) mutable {
        const double inc = hz * detune / SampleRate;
        pa += inc;
        // The second saw runs 0.71 % faster, so the pair drifts in and out of phase.
        pb += inc * 1.0071;
        f.Set(float(900.0 + 500.0 * std::sin(2.0 * Pi * t / 5.0)), 0.2f);
        const float v = Saw(pa, inc) + Saw(pb, inc * 1.0071);
        return f.LowPass(v) * Gate(t, 0.6, Bar - 0.2, 0.8) * 0.045f;
      };
      // The gate closes 0.2 s before the bar ends, leaving 4.2 s of release. That is over five
      // time constants, so the voice is cut at about 0.5 % of its level.
      AddVoice(out, bar * Bar, Bar + 4.0, side ? 0.6f : -0.6f, voice);
    }
  }
}

void Arpeggio(Stereo& out, int bar, const Chord& chord, float level) {
  const auto v = Voicing(chord, 64);
  // Eight steps, played twice a bar. For Am the voicing is 69, 72, 64, giving 69, 72, 64, 81, 84,
  // 81, 64, 72.
  const int tones[8] = {v[0], v[1], v[2], v[0] + 12, v[1] + 12, v[0] + 12, v[2], v[1]};
  for (int step = 0; step < 16; ++step) {
    const double hz = NoteHz(tones[step % 8]);
    const float accent = step % 4 == 0 ? 1.0f : 0.7f;
    auto voice = [hz, accent, level, f = Filter(), phase = 0.0](double t) mutable {
      const double inc = hz / SampleRate;
      phase += inc;
      // The cutoff falls from 4200 Hz towards 700 Hz within each note, giving it a plucked start.
      f.Set(float(700.0 + 3500.0 * std::exp(-t / 0.05)), 0.4f);
      return f.LowPass(Square(phase, inc) * 0.5f + Triangle(phase) * 0.5f) *
             AttackDecay(t, 0.003, 0.09) * 0.09f * accent * level;
    };
    AddVoice(out, bar * Bar + step * Sixteenth, 0.6, step % 2 ? 0.3f : -0.3f, voice);
  }
}

void Bass(Stereo& out, int bar, const Chord& chord, bool eighths) {
  const int steps = eighths ? 8 : 4;
  const double length = Bar / steps;
  for (int i = 0; i < steps; ++i) {
    // With eighths, steps 3 and 7 jump up an octave; with quarters the root stays put.
    const double hz = NoteHz(chord.root + (eighths && i % 4 == 3 ? 12 : 0));
    auto voice = [hz, length, f = Filter(), phase = 0.0](double t) mutable {
      const double inc = hz / SampleRate;
      phase += inc;
      f.Set(float(250.0 + 900.0 * std::exp(-t / 0.08)), 0.3f);
      // The sine bypasses the filter, so the fundamental stays firm while the saw's overtones
      // close down.
      return (f.LowPass(Saw(phase, inc)) * 0.6f + Sine(phase) * 0.5f) *
             Gate(t, 0.005, length * 0.8, 0.04) * 0.16f;
    };
    AddVoice(out, bar * Bar + i * length, length + 0.3, 0.0f, voice);
  }
}

void Kick(Stereo& out, double at) {
  auto voice = [phase = 0.0](double t) mutable {
    // The pitch drops from 155 Hz towards 45 Hz. Adding up the phase keeps the wave continuous,
    // which multiplying the changing frequency by t would not do correctly.
    phase += (45.0 + 110.0 * std::exp(-t / 0.03)) / SampleRate;
    return Sine(phase) * AttackDecay(t, 0.002, 0.12) * 0.38f;
  };
  AddVoice(out, at, 0.5, 0.0f, voice);
}

void Snare(Stereo& out, double at, uint32_t seed) {
  // The seed fixes the noise of this hit, so the same seed gives the same sound on every run.
  auto voice = [noise = Noise(seed), f = Filter(), phase = 0.0](double t) mutable {
    f.Set(2500.0f, 0.3f);
    phase += 190.0 / SampleRate;
    return (f.BandPass(noise.Next()) * AttackDecay(t, 0.001, 0.07) * 0.9f +
            Sine(phase) * AttackDecay(t, 0.001, 0.04) * 0.5f) * 0.2f;
  };
  AddVoice(out, at, 0.4, 0.1f, voice);
}

void Hat(Stereo& out, double at, float level, uint32_t seed) {
  auto voice = [level, noise = Noise(seed), f = Filter()](double t) mutable {
    // 9000 Hz stays just under the limit of 0.22 * 44100 = 9702 Hz that Filter::Set imposes.
    f.Set(9000.0f, 0.2f);
    return f.HighPass(noise.Next()) * AttackDecay(t, 0.001, 0.025) * 0.12f * level;
  };
  AddVoice(out, at, 0.2, -0.25f, voice);
}

// The bar counts from 0 within the eight-bar progression; beat and length are in beats, which main
// converts to seconds.
struct Note {
  int bar;
  double beat, length;
  int midi;
};
// The tune over the eight bars of the progression.
constexpr Note Melody[] = {
    {0, 0, 1.5, 76}, {0, 1.5, 0.5, 72}, {0, 2, 1, 74}, {0, 3, 1, 76},
    {1, 0, 1.5, 77}, {1, 1.5, 0.5, 76}, {1, 2, 2, 72},
    {2, 0, 1, 79},   {2, 1, 1, 76},     {2, 2, 1, 72}, {2, 3, 1, 76},
    {3, 0, 2, 74},   {3, 2, 1, 71},     {3, 3, 1, 74},
    {4, 0, 1, 72},   {4, 1, 1, 76},     {4, 2, 2, 81},
    {5, 0, 1, 81},   {5, 1, 0.5, 79},   {5, 1.5, 0.5, 77}, {5, 2, 1, 76}, {5, 3, 1, 72},
    {6, 0, 1.5, 74}, {6, 1.5, 0.5, 77}, {6, 2, 1, 81}, {6, 3, 1, 77},
    {7, 0, 2, 80},   {7, 2, 1, 76},     {7, 3, 1, 71},
};

void Lead(Stereo& out, double at, double length, int midi) {
  const double hz = NoteHz(midi);
  auto voice = [hz, length, phase = 0.0](double t) mutable {
    // Vibrato of 0.4 % at 5.5 Hz, eased in over 0.3 s so that a note starts on pitch.
    const double vibrato = 1.0 + 0.004 * std::sin(2.0 * Pi * 5.5 * t) * std::min(1.0, t / 0.3);
    phase += hz * vibrato / SampleRate;
    return (Sine(phase) * 0.7f + Triangle(phase) * 0.3f) * Gate(t, 0.02, length, 0.15) * 0.11f;
  };
  AddVoice(out, at, length + 0.8, 0.15f, voice);
}

// A soft FM bell, like light glinting on water.
void Bell(Stereo& out, double at, int midi, float pan) {
  const double hz = NoteHz(midi);
  auto voice = [hz](double t) {
    // The modulator runs at 3.5 times the pitch, and its depth decays faster than the loudness, so
    // the bell starts bright and ends nearly as a plain sine.
    const double mod = std::sin(2.0 * Pi * hz * 3.5 * t) * 1.2 * std::exp(-t / 0.3);
    return float(std::sin(2.0 * Pi * hz * t + mod)) * AttackDecay(t, 0.003, 0.5) * 0.06f;
  };
  AddVoice(out, at, 2.5, pan, voice);
}

// Ping-pong echo of a send, run twice round the ring so the loop is seamless.
void PingPong(const Stereo& send, Stereo& out, double delay, float feedback, float mix) {
  const size_t n = send.Size();
  // The delay must come to at least one sample, as the position is taken modulo d.
  const size_t d = size_t(Samples(delay));
  Signal lineL(d, 0.0f), lineR(d, 0.0f);
  size_t pos = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < n; ++i) {
      const float echoL = lineL[pos], echoR = lineR[pos];
      const float in = 0.5f * (send.left[i] + send.right[i]);
      // Input enters the left line only, and each line feeds the other. With feedback 0.4, an
      // impulse of 1 returns left after d at 1, right after 2d at 0.4 and left after 3d at 0.16,
      // before mix is applied.
      lineL[pos] = in + echoR * feedback;
      lineR[pos] = echoL * feedback;
      // The position carries over into the second pass; resetting it would shift the stored echoes
      // unless d divided n exactly.
      pos = (pos + 1) % d;
      // The first pass only fills the lines with the echoes that ring over the seam; writing in
      // both would add the echo twice.
      if (pass == 1) {
        out.left[i] += echoL * mix;
        out.right[i] += echoR * mix;
      }
    }
  }
}

// Schroeder reverb, again run twice round the ring.
void Reverb(const Stereo& in, Stereo& out, float mix) {
  const size_t n = in.Size();
  // Delays in samples, about 32 to 37 ms for the combs. They differ so that their repeats do not
  // coincide.
  static constexpr int CombLengths[4] = {1557, 1617, 1491, 1422};
  static constexpr int AllPassLengths[2] = {225, 556};
  for (int channel = 0; channel < 2; ++channel) {
    const Signal& src = channel ? in.right : in.left;
    Signal& dst = channel ? out.right : out.left;
    // The right channel's lines are 23 samples longer, so even a centred sound gets a different
    // tail on each side.
    const int spread = channel ? 23 : 0;
    std::vector<Signal> combs, allpasses;
    for (int len : CombLengths) combs.emplace_back(size_t(len + spread), 0.0f);
    for (int len : AllPassLengths) allpasses.emplace_back(size_t(len + spread), 0.0f);
    std::vector<size_t> combPos(4, 0), allPos(2, 0);
    std::vector<float> damp(4, 0.0f);
    for (int pass = 0; pass < 2; ++pass) {
      for (size_t i = 0; i < n; ++i) {
        float sum = 0.0f;
        for (int c = 0; c < 4; ++c) {
          float& cell = combs[c][combPos[c]];
          const float y = cell;
          // A one-pole low-pass inside the loop makes high frequencies die away sooner than low
          // ones.
          damp[c] = y * 0.6f + damp[c] * 0.4f;
          // The feedback of 0.82 must stay below 1, or the tail would grow instead of fading.
          cell = src[i] * 0.25f + damp[c] * 0.82f;
          combPos[c] = (combPos[c] + 1) % combs[c].size();
          sum += y;
        }
        for (int a = 0; a < 2; ++a) {
          float& cell = allpasses[a][allPos[a]];
          const float buffered = cell;
          cell = sum + buffered * 0.5f;
          // This needs the stage's input, so the cell is written before sum is replaced by the
          // output.
          sum = buffered - sum * 0.5f;
          allPos[a] = (allPos[a] + 1) % allpasses[a].size();
        }
        if (pass == 1) dst[i] += sum * mix;
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output.wav>\n", argv[0]);
    return 2;
  }
  const size_t length = size_t(Samples(Bars * Bar));
  // Pad, bass and drums go into dry; arpeggio, lead and bells go into echoSend, the only source of
  // the ping-pong echo.
  Stereo dry(length), echoSend(length);

  for (int bar = 0; bar < Bars; ++bar) {
    const int section = bar / 8;  // 0 calm, 1 with tune and snare, 2 with bells
    const Chord& chord = Progression[bar % 8];
    const double start = bar * Bar;
    Pad(dry, bar, chord);
    Arpeggio(echoSend, bar, chord, section == 0 ? 1.0f : 0.8f);
    Bass(dry, bar, chord, section > 0);
    for (int step = 0; step < 16; ++step) {
      const double at = start + step * Sixteenth;
      // Kicks fall on beats 1 and 3, with an extra one on step 10 of odd bars once the calm
      // section is over.
      if (step == 0 || step == 8 || (section > 0 && step == 10 && bar % 2)) Kick(dry, at);
      // The seed depends on bar and step, so no two snare hits share the same noise.
      if (section > 0 && (step == 4 || step == 12)) Snare(dry, at, uint32_t(bar * 16 + step + 1));
      if (step % 2 == 0) Hat(dry, at, step % 4 == 2 ? 1.0f : 0.5f, uint32_t(bar * 16 + step + 7));
    }
  }
  for (int repeat = 1; repeat <= 2; ++repeat) {
    for (const Note& note : Melody) {
      // The tune starts at bars 8 and 16. In the second repeat, bar 4 beat 2 falls in bar 20, at
      // 53.5 s.
      const double at = (repeat * 8 + note.bar) * Bar + note.beat * Beat;
      Lead(echoSend, at, note.length * Beat, note.midi);
      if (repeat == 2) Bell(echoSend, at, note.midi + 12, note.bar % 2 ? 0.5f : -0.5f);
    }
  }

  Stereo mix = dry;
  for (size_t i = 0; i < length; ++i) {
    mix.left[i] += echoSend.left[i];
    mix.right[i] += echoSend.right[i];
  }
  PingPong(echoSend, mix, 3.0 * Sixteenth, 0.4f, 0.45f);
  Stereo wet(length);
  // The reverb is fed the full mix, so the echoes reverberate too.
  Reverb(mix, wet, 0.22f);
  for (size_t i = 0; i < length; ++i) {
    mix.left[i] += wet.left[i];
    mix.right[i] += wet.right[i];
  }

  // One gain for both channels, so the stereo picture stays as mixed.
  Signal both(mix.left);
  // MatchLevel scales this joined copy, which is then dropped; only the returned gain is used.
  both.insert(both.end(), mix.right.begin(), mix.right.end());
  const double gain = MatchLevel(both, -16.0, -1.0);
  for (size_t i = 0; i < length; ++i) {
    mix.left[i] = float(mix.left[i] * gain);
    mix.right[i] = float(mix.right[i] * gain);
  }
  if (!WriteWav(argv[1], {&mix.left, &mix.right})) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
