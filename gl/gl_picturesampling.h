#pragma once
// How one picture is sampled: as it was loaded (trilinear with anisotropic
// filtering), trilinear alone, or bilinear from its first level or another.
// Software renderers work out anisotropic filtering per pixel at several
// times the cost of the others; a picture drawn larger than it is takes the
// texels of its first level whichever filter is set, and one always drawn
// square has no longer axis for anisotropic filtering to follow.

#include <cmath>
#include <cstdint>

class GLPictureSampling {
public:
  enum TMode {
    AsLoaded,
    // Trilinear without anisotropic filtering.
    Square,
    // Bilinear from the first level.
    Magnified,
    // Bilinear from the level given to Set.
    OneLevel,
  };

  // Reads the loaded filter of the texture (GL name; 0 for none, which the
  // switch then leaves alone).
  void Keep(uint32_t glName);
  // Samples the texture so from now on (from `level` in OneLevel); a mode
  // already set costs nothing.
  void Set(TMode mode, int32_t level = 0);
  TMode Mode() const { return FMode; }
  // The level of a picture `texels` wide whose texels come nearest the
  // pixels of it drawn `pixels` wide, with the detail-level bias it is
  // sampled with: the level trilinear sampling leans on, between 0 and the
  // picture's last.
  static int32_t NearestLevel(float pixels, float texels, float lodBias = 0.0f);
  // Whether a picture `texels` wide drawn `pixels` wide is magnified, with
  // the detail-level bias it is sampled with and a hair of margin for the
  // renderer's estimate of the detail level.
  static bool Magnifies(float pixels, float texels, float lodBias = 0.0f) {
    return pixels >= texels * std::exp2(lodBias) * 1.01f;
  }

private:
  uint32_t FName = 0;
  TMode FMode = AsLoaded;
  int32_t FLevel = 0;
  int32_t FLoadedMinFilter = 0;
  float FLoadedAnisotropy = 1;
};
