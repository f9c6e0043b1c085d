#pragma once
// A picture file read into memory for the texture engine: BMP, JPEG, TGA or
// PNG, tried in that order. BMP and JPEG load into the bitmap form (24-bit
// blue-green-red rows, top to bottom); TGA and PNG into the raw form (plain
// pixel bytes of a pixel type).

#include "resource_main.h"

#include <cstdint>
#include <string>
#include <vector>

class ZRImage : public ZOKResource {
public:
  // Raw pixel types.
  static constexpr int32_t PixelRGB = 0;
  static constexpr int32_t PixelRGBA = 1;
  static constexpr int32_t PixelAlpha = 2;

  explicit ZRImage(ZOKObject* owner);
  ZRImage(const std::string& name, ZOKObject* owner);
  ~ZRImage() override;
  const char* ClassName() const override { return "ZRImage"; }

  void Load(const std::string& name) override;
  void Unload() override;

  void FlipBitmap();
  void FlipRaw();
  void CreateBitmap(int32_t width, int32_t height, float r, float g, float b);
  void CreateRaw(int32_t width, int32_t height, uint8_t fillByte, int32_t pixelType);

  // Reverses the order of the first `rows` rows of rowLength bytes in place.
  static void ReverseRows(std::vector<uint8_t>& bytes, size_t rowLength, int32_t rows);
  // Bytes per pixel of a raw pixel type; 0 for an unknown type.
  static int32_t BytesPerPixel(int32_t pixelType);

  std::vector<uint8_t> Bitmap;
  int32_t BitmapWidth = 0;
  int32_t BitmapHeight = 0;
  int32_t BitsPerPixel = 0;
  int32_t PixelType = 0;
  int32_t RawWidth = 0;
  int32_t RawHeight = 0;
  std::vector<uint8_t> Pixels;
  int32_t Index = 0;

private:
  bool LoadBMP(const std::string& path);
  bool LoadJPEG(const std::string& path);
  bool LoadTGA(const std::string& path);
  bool LoadPNG(const std::string& path);
  void ReportBadFile(const std::string& path, const std::string& reason);
};
