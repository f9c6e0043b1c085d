/*
 * Captures rendered frames and measures how far two of them differ. A frame is read from GL into
 * tightly packed bytes, and can be dumped to disk for inspection. The comparison first rejects
 * pictures of unequal size, then gathers per-pixel colour differences in one pass, and last
 * reduces both pictures to luminance for a windowed structural score. Alpha takes no part in the
 * dump or in any measure.
 */
#include "picture_compare.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

TPicture TPicture::ReadBack(int width, int height) {
  TPicture picture;
  picture.Width = width;
  picture.Height = height;
  picture.Texels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  // Rows must follow each other without padding, since the buffer holds exactly width x height x 4
  // bytes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, picture.Texels.data());
  return picture;
}

void TPicture::WritePPM(const std::string& path) const {
  std::ofstream file(path, std::ios::binary);
  file << "P6\n" << Width << " " << Height << "\n255\n";
  // Walks the rows backwards because GL stores the bottom one first.
  for (int y = Height - 1; y >= 0; --y) {
    for (int x = 0; x < Width; ++x) {
      const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)) * 4;
      file.write(reinterpret_cast<const char*>(&Texels[at]), 3);
    }
  }
}

namespace {

std::vector<double> Luminance(const TPicture& p) {
  std::vector<double> y(static_cast<size_t>(p.Width) * static_cast<size_t>(p.Height));
  for (size_t i = 0; i < y.size(); ++i) {
    y[i] = 0.299 * p.Texels[i * 4] + 0.587 * p.Texels[i * 4 + 1] + 0.114 * p.Texels[i * 4 + 2];
  }
  return y;
}

// Mean SSIM over 8 x 8 windows placed every 4 pixels.
double LuminanceSSIM(const TPicture& a, const TPicture& b) {
  constexpr int Window = 8;
  constexpr int Step = 4;
  constexpr double C1 = (0.01 * 255) * (0.01 * 255);
  constexpr double C2 = (0.03 * 255) * (0.03 * 255);
  const std::vector<double> ya = Luminance(a);
  const std::vector<double> yb = Luminance(b);
  double sum = 0;
  int windows = 0;
  // Only whole windows count: at width 10 just left = 0 fits, so columns 8 and 9 go unread here.
  for (int top = 0; top + Window <= a.Height; top += Step) {
    for (int left = 0; left + Window <= a.Width; left += Step) {
      double ma = 0, mb = 0;
      for (int y = top; y < top + Window; ++y) {
        for (int x = left; x < left + Window; ++x) {
          const size_t i = static_cast<size_t>(y) * static_cast<size_t>(a.Width) + static_cast<size_t>(x);
          ma += ya[i];
          mb += yb[i];
        }
      }
      constexpr double n = Window * Window;
      ma /= n;
      mb /= n;
      double va = 0, vb = 0, cov = 0;
      for (int y = top; y < top + Window; ++y) {
        for (int x = left; x < left + Window; ++x) {
          const size_t i = static_cast<size_t>(y) * static_cast<size_t>(a.Width) + static_cast<size_t>(x);
          va += (ya[i] - ma) * (ya[i] - ma);
          vb += (yb[i] - mb) * (yb[i] - mb);
          cov += (ya[i] - ma) * (yb[i] - mb);
        }
      }
      va /= n - 1;
      vb /= n - 1;
      cov /= n - 1;
      // C1 and C2 keep the divisor above zero for black or flat windows. Flat windows of 100 and
      // 110 have no variance, so the score is about 22006.5 / 22106.5 = 0.995.
      sum += ((2 * ma * mb + C1) * (2 * cov + C2)) / ((ma * ma + mb * mb + C1) * (va + vb + C2));
      ++windows;
    }
  }
  // Pictures under 8 pixels in either direction have no window and score as alike.
  return windows > 0 ? sum / windows : 1.0;
}

}  // namespace

TPictureDifference ComparePictures(const TPicture& a, const TPicture& b) {
  TPictureDifference d;
  // This must come before the loops, which index both pictures by the size of the first.
  if (a.Width != b.Width || a.Height != b.Height || a.Texels.size() != b.Texels.size()) {
    d.DifferentPixels = -1;
    d.MeanAbsolute = 255;
    d.LargestChannel = 255;
    d.FarPixels = -1;
    d.LuminanceSSIM = 0;
    return d;
  }
  long long total = 0;
  for (size_t i = 0; i < a.Texels.size(); i += 4) {
    int pixel = 0;
    int largest = 0;
    for (size_t k = 0; k < 3; ++k) {
      const int channel = std::abs(a.Texels[i + k] - b.Texels[i + k]);
      pixel += channel;
      largest = std::max(largest, channel);
    }
    d.LargestChannel = std::max(d.LargestChannel, largest);
    // Strictly more: a channel 64 levels off is not counted, 65 is.
    d.FarPixels += largest > FarLevels;
    total += pixel;
    d.DifferentPixels += pixel != 0;
  }
  // Averages over channels, not pixels: two pixels with a single red difference of 30 give 30 / 6
  // = 5.
  d.MeanAbsolute = static_cast<double>(total) / (static_cast<double>(a.Texels.size()) / 4 * 3);
  d.LuminanceSSIM = LuminanceSSIM(a, b);
  return d;
}
