#pragma once
// Replaces the display's gamma ramp by a power curve and puts back the ramp it
// found when it is destroyed. Ramp values are kept in 0-255 and handed to the
// display as value x 256.

#include "zok_object.h"

#include <array>
#include <cstdint>

class GLGammaCorrection : public ZOKObject {
public:
  // Red, green and blue tables of 256 entries.
  using TRamp = std::array<std::array<uint16_t, 256>, 3>;

  explicit GLGammaCorrection(ZOKObject* owner) : ZOKObject(owner, "ZOK GL Gamma Correction") {}
  ~GLGammaCorrection() override;
  const char* ClassName() const override { return "GLGammaCorrection"; }

  void Setup(float gamma);
  void Init();
  void SaveRamp();
  void SetRamp(const TRamp& table);
  void RestoreRamp();
  // Gammas above 1 brighten the middle tones; a gamma of 0 or below (or not a
  // number) has no curve and leaves the ramp as it is.
  void SetGamma(float gamma);

  TRamp SavedRamp{};
  TRamp CurrentRamp{};

private:
  // Only a ramp really read from the display is put back.
  bool FSaved = false;
};
