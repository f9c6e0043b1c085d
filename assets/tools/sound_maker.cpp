// Synthesises the game's sound effects into WAV files.
//
//   tolvo_sound_maker <sounds folder>
//
// Every effect is short, starts and ends in silence and is matched to the
// same loudness, so that no effect stands out of the mix.

#include "synth.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

using namespace synth;

namespace {

// A ball glancing off the board's edge: a short soft knock.
Signal WallImpact() {
  Signal s(Samples(0.16));
  Noise noise(11);
  Filter click;
  click.Set(3000.0f, 0.3f);
  double phase = 0.0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / SampleRate;
    phase += (380.0 + 520.0 * std::exp(-t / 0.012)) / SampleRate;
    const float body = Sine(phase) * AttackDecay(t, 0.002, 0.035);
    const float tick = click.LowPass(noise.Next()) * AttackDecay(t, 0.001, 0.006);
    s[i] = body + 0.6f * tick;
  }
  return s;
}

// The paddle returning the ball: a bright, round "pong" with a little snap.
Signal PaddleImpact() {
  Signal s(Samples(0.28));
  Filter tone;
  double phase = 0.0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / SampleRate;
    const double hz = 660.0 + 300.0 * std::exp(-t / 0.01);
    const double inc = hz / SampleRate;
    phase += inc;
    tone.Set(float(800.0 + 5000.0 * std::exp(-t / 0.03)), 0.5f);
    const float env = AttackDecay(t, 0.002, 0.07);
    s[i] = tone.LowPass(Square(phase, inc)) * env * 0.7f + Sine(phase * 2.0) * env * 0.3f;
  }
  return s;
}

// Inharmonic bell partials, the sound of glass and crystal.
float Bell(double t, double hz, double decay) {
  static constexpr double Ratios[] = {1.0, 2.76, 5.40, 8.93};
  static constexpr double Gains[] = {1.0, 0.5, 0.25, 0.12};
  float v = 0.0f;
  for (int k = 0; k < 4; ++k)
    v += float(Gains[k]) * Sine(hz * Ratios[k] * t) * AttackDecay(t, 0.002, decay / (1.0 + k));
  return v;
}

// A crystal growing out of the wall: a rising shimmer of chimes.
Signal CrystalGrow() {
  Signal s(Samples(0.9));
  const double notes[] = {76, 81, 83, 88};
  for (int n = 0; n < 4; ++n) {
    const double start = n * 0.07;
    for (size_t i = Samples(start); i < s.size(); ++i) {
      const double t = double(i) / SampleRate - start;
      s[i] += Bell(t, NoteHz(notes[n]), 0.35) * 0.5f;
    }
  }
  return s;
}

// A crystal shattering: a burst of bright noise and scattered glassy pings.
Signal CrystalShatter() {
  Signal s(Samples(0.7));
  Noise noise(23);
  Filter hiss;
  hiss.Set(6000.0f, 0.2f);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / SampleRate;
    s[i] = hiss.HighPass(noise.Next()) * AttackDecay(t, 0.001, 0.05) * 0.8f;
  }
  Noise pick(5);
  for (int p = 0; p < 9; ++p) {
    const double start = pick.Range(0.0f, 0.12f);
    const double hz = pick.Range(1800.0f, 4200.0f);
    for (size_t i = Samples(start); i < s.size(); ++i) {
      const double t = double(i) / SampleRate - start;
      s[i] += Bell(t, hz, 0.12) * 0.25f;
    }
  }
  return s;
}

// Collecting a power-up: a quick rising major arpeggio.
Signal Pickup() {
  Signal s(Samples(0.45));
  const double notes[] = {72, 76, 79, 84};
  Filter soft;
  soft.Set(4000.0f, 0.1f);
  double phase = 0.0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / SampleRate;
    const int step = std::min(3, int(t / 0.055));
    const double inc = NoteHz(notes[step]) / SampleRate;
    phase += inc;
    const float env = t < 0.22 ? 1.0f : AttackDecay(t - 0.22, 0.0, 0.06);
    s[i] = soft.LowPass(Square(phase, inc) * 0.5f + Triangle(phase * 2.0) * 0.5f) * env;
  }
  return s;
}

// A power-up materialising: a rising sweep that opens into sparkles.
Signal PowerUpAppears() {
  Signal s(Samples(0.8));
  Filter sweep;
  double phase = 0.0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / SampleRate;
    const double hz = 220.0 * std::pow(4.0, std::min(t / 0.35, 1.0));
    const double inc = hz / SampleRate;
    phase += inc;
    sweep.Set(float(hz * 4.0), 0.6f);
    const float env = float(std::min(t / 0.3, 1.0)) * AttackDecay(t - 0.3, 0.0, 0.12);
    s[i] = sweep.LowPass(Saw(phase, inc)) * env * 0.6f;
  }
  Noise pick(7);
  for (int p = 0; p < 7; ++p) {
    const double start = 0.25 + p * 0.05;
    const double hz = NoteHz(84 + 12 * pick.Range(0.0f, 1.0f));
    for (size_t i = Samples(start); i < s.size(); ++i) {
      const double t = double(i) / SampleRate - start;
      s[i] += Sine(hz * t) * AttackDecay(t, 0.002, 0.06) * 0.2f;
    }
  }
  return s;
}

// A goal: a bright synth chord stab with a falling echo of its arpeggio.
Signal Score() {
  Signal s(Samples(1.4));
  const double chord[] = {60, 67, 72, 76, 79};
  for (double note : chord) {
    const double hz = NoteHz(note);
    Filter f;
    double pa = 0.0, pb = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
      const double t = double(i) / SampleRate;
      pa += hz * 1.003 / SampleRate;
      pb += hz * 0.997 / SampleRate;
      f.Set(float(600.0 + 6000.0 * std::exp(-t / 0.25)), 0.3f);
      const float v = Saw(pa, hz / SampleRate) + Saw(pb, hz / SampleRate);
      s[i] += f.LowPass(v) * AttackDecay(t, 0.004, 0.4) * 0.18f;
    }
  }
  const double echo[] = {84, 79, 76, 72};
  for (int n = 0; n < 4; ++n) {
    const double start = 0.12 + n * 0.09;
    for (size_t i = Samples(start); i < s.size(); ++i) {
      const double t = double(i) / SampleRate - start;
      s[i] += Sine(NoteHz(echo[n]) * t) * AttackDecay(t, 0.003, 0.15) * float(0.3 - 0.05 * n);
    }
  }
  return s;
}

// A ball being served: a warp "whoom" sweeping down into the board.
Signal NewBall() {
  Signal s(Samples(0.6));
  Filter f;
  Noise noise(3);
  double phase = 0.0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / SampleRate;
    const double hz = 90.0 + 900.0 * std::exp(-t / 0.09);
    const double inc = hz / SampleRate;
    phase += inc;
    f.Set(float(hz * 6.0), 0.7f);
    const float env = AttackDecay(t, 0.01, 0.15);
    s[i] = f.LowPass(Saw(phase, inc) * 0.8f + noise.Next() * 0.2f) * env;
  }
  return s;
}

// A menu page opening: a soft airy swell.
Signal MenuOpen() {
  Signal s(Samples(0.5));
  Noise noise(17);
  Filter f;
  double pa = 0.0, pb = 0.0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / SampleRate;
    f.Set(float(500.0 + 4000.0 * std::min(t / 0.2, 1.0)), 0.5f);
    pa += NoteHz(67) / SampleRate;
    pb += NoteHz(74) / SampleRate;
    const float env = float(std::min(t / 0.12, 1.0)) * AttackDecay(t - 0.12, 0.0, 0.1);
    s[i] = (f.BandPass(noise.Next()) * 0.5f + (Sine(pa) + Sine(pb)) * 0.25f) * env;
  }
  return s;
}

// Moving the menu highlight: a tiny tick.
Signal MenuMove() {
  Signal s(Samples(0.08));
  double phase = 0.0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / SampleRate;
    phase += NoteHz(84) / SampleRate;
    s[i] = (Triangle(phase) * 0.7f + Sine(phase * 2.0) * 0.3f) * AttackDecay(t, 0.002, 0.015);
  }
  return s;
}

// Accepting a menu entry: two rising tones.
Signal MenuSelect() {
  Signal s(Samples(0.3));
  double phase = 0.0;
  Filter soft;
  soft.Set(5000.0f, 0.1f);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / SampleRate;
    const double hz = NoteHz(t < 0.07 ? 79 : 86);
    phase += hz / SampleRate;
    const double local = t < 0.07 ? t : t - 0.07;
    s[i] = soft.LowPass(Square(phase, hz / SampleRate)) * 0.5f * AttackDecay(local, 0.002, 0.05);
  }
  return s;
}

struct Effect {
  const char* name;
  std::function<Signal()> make;
  double levelDb;  // loudness of the effect relative to the others
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <sounds folder>\n", argv[0]);
    return 2;
  }
  const Effect effects[] = {
      {"wallimpact", WallImpact, -18.0},     {"paddleimpact", PaddleImpact, -17.0},
      {"crystal1", CrystalGrow, -18.0},      {"crystal2", CrystalShatter, -17.0},
      {"pickup", Pickup, -17.0},             {"powerup_appears", PowerUpAppears, -18.0},
      {"score", Score, -16.0},               {"newball", NewBall, -17.0},
      {"menuopen", MenuOpen, -20.0},         {"menumove", MenuMove, -20.0},
      {"menuselect", MenuSelect, -18.0},
  };
  for (const Effect& e : effects) {
    Signal s = e.make();
    FadeEnds(s, 0.003, 0.02);
    MatchLevel(s, e.levelDb, -1.0);
    const std::string path = std::string(argv[1]) + "/" + e.name + ".wav";
    if (!WriteWav(path, {&s})) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
