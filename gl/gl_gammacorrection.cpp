/*
 * Reads the display's gamma ramp, sends a power curve in its place and sends the old ramp back on
 * destruction. Setup saves before it changes anything, so that the restore has the earlier ramp to
 * go by. Reading and sending both need GLMain; without it neither happens.
 */
#include "gl_gammacorrection.h"

#include "gl_main.h"
#include "sdl_glcontext.h"
#include "zok_console.h"
#include "zok_main.h"
#include "zok_math.h"

#include <cmath>

GLGammaCorrection::~GLGammaCorrection() { RestoreRamp(); }

void GLGammaCorrection::Setup(float gamma) {
  Init();
  SetGamma(gamma);
}

void GLGammaCorrection::Init() {
  SaveRamp();
  Engine->Console->Log("ZOK GL: Gamma Correction initialized!");
}

void GLGammaCorrection::SaveRamp() {
  TRamp found{};
  FSaved = GLMain != nullptr && SdlGLContext::GetGammaRamp(GLMain->CurrentDC(), found[0].data(), found[1].data(),
                                                            found[2].data());
  if (!FSaved) return;
  for (size_t c = 0; c < 3; ++c) {
    for (size_t i = 0; i < 256; ++i) SavedRamp[c][i] = static_cast<uint16_t>(found[c][i] >> 8);
  }
}

void GLGammaCorrection::SetRamp(const TRamp& table) {
  if (GLMain == nullptr) return;
  TRamp sent{};
  for (size_t c = 0; c < 3; ++c) {
    for (size_t i = 0; i < 256; ++i) sent[c][i] = static_cast<uint16_t>(table[c][i] << 8);
  }
  SdlGLContext::SetGammaRamp(GLMain->CurrentDC(), sent[0].data(), sent[1].data(), sent[2].data());
}

void GLGammaCorrection::RestoreRamp() {
  if (FSaved) SetRamp(SavedRamp);
}

void GLGammaCorrection::SetGamma(float gamma) {
  // Written as a negation so that NaN, for which any ordering test is false, is refused too.
  if (!(gamma > 0)) return;
  const float exponent = 1 / gamma;
  // At gamma 2, entry 64 becomes sqrt(64 / 255) x 255 = 127.75, rounded to 128, which SetRamp
  // sends as 32768.
  for (size_t i = 0; i < 256; ++i) {
    const float curve = std::pow(static_cast<float>(i) / 255.0f, exponent) * 255.0f;
    // Tiny gammas send the curve toward infinity; clamp before converting.
    int32_t value = static_cast<int32_t>(std::lround(std::fmin(curve, 255.0f)));
    ZOKMath::ClampInt(value, 0, 255);
    for (auto& table : CurrentRamp) table[i] = static_cast<uint16_t>(value);
  }
  SetRamp(CurrentRamp);
}
