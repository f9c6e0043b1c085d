/*
 * Checks how ZRImage finds, decodes and refuses picture files. The tests write a generated or
 * stored file into the program folder of a fresh TestEngine, load it by name without its
 * extension, and then look at the image's fields and the engine's error lines. BMP and JPEG
 * pictures arrive in Bitmap with BitmapWidth and BitmapHeight, TGA and PNG pictures in Pixels with
 * RawWidth and RawHeight, so the filled pair shows which decoder ran. Images are deleted while
 * their engine still exists.
 */
#include "allocation_watch.h"
#include "picture_files.h"
#include "resource_image.h"
#include "special_files.h"
#include "test_engine.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Bytes = std::vector<uint8_t>;

bool HasLine(const std::vector<std::string>& lines, const std::string& text) {
  return std::find(lines.begin(), lines.end(), text) != lines.end();
}

}  // namespace

// Two files share each name, and the size or the filled buffer tells which one was taken. For "b"
// the TGA is 1 pixel wide and the PNG is 2, so a RawWidth of 1 means that the TGA won.
TEST(ImageFormats, ProbeOrderIsBmpJpegTgaPng) {
  TestEngine env;
  env.WriteFile("textures/a.bmp", PictureFiles::BMP24(1, 1, {1, 2, 3}));
  env.WriteFile("textures/a.png", PictureFiles::PNG(1, 1, 3, {9, 9, 9}));
  env.WriteFile("textures/b.tga", PictureFiles::TGA(2, 24, 1, 1, {1, 2, 3}));
  env.WriteFile("textures/b.png", PictureFiles::PNG(2, 2, 3, Bytes(12, 9)));

  auto* bmp = new ZRImage("textures\\a", env.engine);
  EXPECT_TRUE(bmp->Loaded);
  EXPECT_EQ(bmp->BitmapWidth, 1);
  // A PNG would have filled Pixels, so this tells the two 1x1 files named "a" apart.
  EXPECT_TRUE(bmp->Pixels.empty());
  auto* tga = new ZRImage("textures\\b", env.engine);
  EXPECT_EQ(tga->RawWidth, 1);
  EXPECT_EQ(tga->BitsPerPixel, 24);
  EXPECT_EQ(tga->Name(), "b");
  delete bmp;
  delete tga;
  EXPECT_TRUE(env.ErrorLines().empty());
}

// The file stores its rows bottom first and pads each from 6 to 8 bytes. Bitmap must hold neither
// the reversal nor the padding, so it equals the 12 input bytes.
TEST(ImageFormats, BmpLoadsIntoBlueGreenRedRowsTopFirst) {
  TestEngine env;
  // 2x2: top row red, blue; bottom row green, white (bytes blue-green-red).
  const Bytes rows = {0, 0, 255, 255, 0, 0, 0, 255, 0, 255, 255, 255};
  const Bytes bottom(rows.begin() + 6, rows.end());
  env.WriteFile("p.bmp", PictureFiles::BMP24(2, 2, rows));
  auto* image = new ZRImage("p", env.engine);
  ASSERT_TRUE(image->Loaded);
  EXPECT_EQ(image->BitmapWidth, 2);
  EXPECT_EQ(image->BitmapHeight, 2);
  EXPECT_EQ(image->BitsPerPixel, 24);
  EXPECT_EQ(image->Bitmap, rows);
  // Flipping swaps whole rows, so the first 6 bytes become the former bottom row, green then
  // white.
  image->FlipBitmap();
  EXPECT_EQ(Bytes(image->Bitmap.begin(), image->Bitmap.begin() + 6), bottom);
  delete image;
}

// The first file pixel 1, 2, 3 must come out as 3, 2, 1 in the second row. With 32 bits the fourth
// byte keeps its place, and with 8 bits only the rows change places.
TEST(ImageFormats, TgaRowsAreReversedAndColourBytesExchanged) {
  struct Case {
    uint8_t Type, Depth;
    Bytes FileRows;  // row A then row B, 2 pixels each
    int32_t PixelType;
    Bytes Expected;  // row B then row A
  };
  const Case cases[] = {
      {2, 24, {1, 2, 3, 4, 5, 6, /**/ 7, 8, 9, 10, 11, 12}, 0, {9, 8, 7, 12, 11, 10, /**/ 3, 2, 1, 6, 5, 4}},
      {2, 32, {1, 2, 3, 4, 5, 6, 7, 8, /**/ 9, 10, 11, 12, 13, 14, 15, 16}, 1,
       {11, 10, 9, 12, 15, 14, 13, 16, /**/ 3, 2, 1, 4, 7, 6, 5, 8}},
      {3, 8, {1, 2, /**/ 3, 4}, 2, {3, 4, /**/ 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Depth));
    TestEngine env;
    env.WriteFile("t.tga", PictureFiles::TGA(c.Type, c.Depth, 2, 2, c.FileRows));
    auto* image = new ZRImage("t", env.engine);
    EXPECT_TRUE(image->Loaded);
    EXPECT_EQ(image->PixelType, c.PixelType);
    EXPECT_EQ(image->BitsPerPixel, c.Depth);
    EXPECT_EQ(image->Pixels, c.Expected);
    delete image;
  }
}

// PixelType is a code and not a channel count: 0 is three channels, 1 is four and 2 is grey, the
// same codes as for TGA. Two channels are left out here because such a PNG is refused.
TEST(ImageFormats, PngChannelsGivePixelTypes) {
  struct Case {
    int Channels;
    int32_t PixelType;
  };
  for (const Case c : {Case{1, 2}, Case{3, 0}, Case{4, 1}}) {
    SCOPED_TRACE(c.Channels);
    TestEngine env;
    Bytes pixels(static_cast<size_t>(2 * 3 * c.Channels));
    // The largest picture has 24 bytes, so the values stop at 23 * 7 = 161 without wrapping. No
    // two bytes are equal, and any exchanged row or channel shows.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7);
    env.WriteFile("p.png", PictureFiles::PNG(2, 3, c.Channels, pixels));
    auto* image = new ZRImage("p", env.engine);
    EXPECT_TRUE(image->Loaded);
    EXPECT_EQ(image->PixelType, c.PixelType);
    EXPECT_EQ(image->RawWidth, 2);
    EXPECT_EQ(image->RawHeight, 3);
    EXPECT_EQ(image->Pixels, pixels);  // rows as in the file, top first
    delete image;
  }
}

// JPEG is lossy, so the colours are compared within 6 steps. Blue (20) is expected in byte 0 and
// red (250) in byte 2. Neither 30 nor 20 is a multiple of 8, so the right and bottom blocks are
// only partly used.
TEST(ImageFormats, JpegDecodesIntoBlueGreenRed) {
  TestEngine env;
  env.WriteFile("j.jpg", PictureFiles::JPEG(30, 20, 250, 10, 20));
  auto* image = new ZRImage("j", env.engine);
  ASSERT_TRUE(image->Loaded);
  EXPECT_EQ(image->BitmapWidth, 30);
  EXPECT_EQ(image->BitmapHeight, 20);
  ASSERT_EQ(image->Bitmap.size(), 30u * 20u * 3u);
  EXPECT_NEAR(image->Bitmap[0], 20, 6);
  EXPECT_NEAR(image->Bitmap[2], 250, 6);
  delete image;
}

TEST(ImageFormats, BadFilesAreReportedAndLeaveNothingLoaded) {
  const std::string jpeg = PictureFiles::JPEG(64, 64, 10, 200, 30);
  const std::string png = PictureFiles::PNG(8, 8, 3, Bytes(8 * 8 * 3, 77));
  std::string hugeBmp = PictureFiles::BMP24(1, 1, {1, 2, 3});
  // The width is the little-endian field at bytes 18 to 21: 14 bytes of file header, then the
  // 4-byte header size. Byte 21 stays 0, which keeps the width positive.
  hugeBmp[18] = hugeBmp[19] = hugeBmp[20] = '\x7f';  // width 0x7f7f7f
  struct Case {
    const char* File;
    std::string Bytes;
    const char* Kind;
    bool LoadedEmpty;  // PNG reader failures leave a loaded image without pixels
  };
  // The TGA cases cover a size claim of about 17 GB (65535 * 65535 * 4), 20 bytes where 4 * 4 * 3
  // = 48 are needed, a cut header, the run-length type 10, a depth of 16 and an ID field. The PNG
  // and JPEG cases include files cut in half.
  const Case cases[] = {
      {"x.tga", PictureFiles::TGA(2, 32, 65535, 65535, {1, 2, 3, 4}), "ZR_IMAGE", false},
      {"x.tga", PictureFiles::TGA(2, 24, 4, 4, Bytes(20, 1)), "ZR_IMAGE", false},
      {"x.tga", std::string("\0\0\2", 3), "ZR_IMAGE", false},
      {"x.tga", PictureFiles::TGA(10, 24, 2, 2, Bytes(12, 1)), "ZR_IMAGE", false},
      {"x.tga", PictureFiles::TGA(2, 16, 2, 2, Bytes(8, 1)), "ZR_IMAGE", false},
      {"x.tga", PictureFiles::TGA(2, 24, 1, 1, {1, 2, 3}, 4), "ZR_IMAGE", false},
      {"x.png", PictureFiles::PNGHeaderOnly(100000, 100000), "ZR_IMAGE", true},
      {"x.png", png.substr(0, png.size() / 2), "ZR_IMAGE", true},
      {"x.png", PictureFiles::PNG(2, 2, 2, Bytes(8, 1)), "ZR_IMAGE", false},
      {"x.jpg", jpeg.substr(0, jpeg.size() / 2), "ZR_IMAGE", false},
      {"x.jpg", "\xff\xd8 not a jpeg", "ZR_IMAGE", false},
      {"x.bmp", "BM this is no bitmap header at all", "ZR_IMAGE", false},
      {"x.bmp", hugeBmp, "ZR_IMAGE", false},
  };
  for (const Case& c : cases) {
    // Many cases share a file name, so the trace adds the index, taken from the element's address.
    // This works only while c is a reference into the array.
    SCOPED_TRACE(std::string(c.File) + " case " + std::to_string(&c - cases));
    TestEngine env;
    env.WriteFile(c.File, c.Bytes);
    auto* image = new ZRImage("x", env.engine);
    EXPECT_EQ(image->Loaded, c.LoadedEmpty);
    EXPECT_TRUE(image->Pixels.empty());
    EXPECT_TRUE(image->Bitmap.empty());
    EXPECT_EQ(image->RawWidth, 0);
    const auto errors = env.ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(errors[0].rfind(std::string("  ERROR: ") + c.Kind + ": ", 0), 0u) << errors[0];
    delete image;
  }
}

// A picture's name taken by something that is no regular file is a missing
// picture, whatever its format; no decoder ever opens it.
TEST(ImageFormats, PicturesThatAreNoRegularFileAreNotFound) {
  HangGuard guard;
  for (const char* extension : {"bmp", "jpg", "tga", "png"}) {
    for (const TSpecialFile& special : SpecialFiles()) {
      SCOPED_TRACE(std::string(extension) + ", " + special.Name);
      TestEngine env;
      special.Make(env.HostFile(std::string("textures/x.") + extension));
      auto* image = new ZRImage("textures\\x", env.engine);
      EXPECT_FALSE(image->Loaded);
      // Comparing the whole list also demands that there is exactly one report. It gives the name
      // as requested, with neither folder nor extension, since no candidate file was accepted.
      EXPECT_EQ(env.ErrorLines(), (std::vector<std::string>{"  ERROR: ZK_FILE: File \"textures\\x\" not found!"}));
      delete image;
    }
  }
}

TEST(ImageLifecycle, MissingFileReloadAndNames) {
  TestEngine env;
  auto* missing = new ZRImage("textures\\none", env.engine);
  EXPECT_FALSE(missing->Loaded);
  EXPECT_TRUE(HasLine(env.ErrorLines(), "  ERROR: ZK_FILE: File \"textures\\none\" not found!"));
  delete missing;

  env.WriteFile("textures/one.tga", PictureFiles::TGA(3, 8, 1, 1, {5}));
  auto* image = new ZRImage("textures\\one", env.engine);
  // Loading again into a loaded image first drops the old content, which the log line shows.
  image->Load("textures\\one");
  EXPECT_TRUE(HasLine(env.LogLines(), "Deleting Image: \"one\""));
  EXPECT_TRUE(image->Loaded);

  auto* named = new ZRImage(env.engine);
  // A name set before loading is kept; otherwise the name comes from the file, as with "one"
  // above.
  named->SetName("mine");
  named->Load("textures\\one");
  EXPECT_EQ(named->Name(), "mine");

  // Type 1 has four bytes per pixel, so 3 * 2 pixels make 24 bytes, each set to the fill value.
  named->CreateRaw(3, 2, 0xAB, 1);
  EXPECT_EQ(named->Pixels, Bytes(24, 0xAB));
  EXPECT_FALSE(named->Loaded);  // the raw form is filled without loading
  // The colour is given as red, green, blue from 0 to 1 and stored as blue, green, red. 0.5 * 255
  // = 127.5 is rounded up to 128.
  named->CreateBitmap(2, 1, 1.0f, 0.5f, 0.0f);
  EXPECT_EQ(named->Bitmap, (Bytes{0, 128, 255, 0, 128, 255}));
  EXPECT_TRUE(named->Loaded);
  delete named;
  delete image;
}

// Picture files whose headers claim far more than the file holds or than the
// budget allows: each is refused before anything is allocated for its
// pixels, with one report that names the file.
TEST(ImageFormats, HostileHeadersAreRefusedBeforeAllocating) {
  struct Case {
    const char* Reproducer;  // below the fuzz corpus folder
    const char* Extension;
  };
  const Case cases[] = {
      {"picture_bmp/bmp_core_header_ffff.bmp", "bmp"},  // OS/2 core header, 65535 x 65535 unsigned
      {"picture_bmp/big_header_16384.bmp", "bmp"},
      {"picture_bmp/rle8_16133x769.bmp", "bmp"},  // 1,130 bytes of run-length code claiming 12.4 M pixels
      {"picture_png/big_header_16384.png", "png"},
      {"picture_jpeg/big_header_16384.jpg", "jpg"},
      {"picture_tga/huge.tga", "tga"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Reproducer);
    TestEngine env;
    const std::string bytes = ReadWholeFile(std::string(TOLVO_FUZZ_CORPUS "/") + c.Reproducer);
    // An empty file would be refused as well, but for another reason, so the stored file must
    // really have been read.
    ASSERT_FALSE(bytes.empty());
    env.WriteFile(std::string("textures/x.") + c.Extension, bytes);
    size_t largest = 0;
    {
      // The file is read and written before the watch starts, so its own buffers do not count. The
      // result must be taken inside the block, while the watch exists.
      AllocationWatch watch;
      delete new ZRImage("textures\\x", env.engine);
      largest = watch.Largest();
    }
    if (AllocationWatch::Available()) {
      // The limit is 1 MiB. Even at one byte per pixel, 16133 * 769 would take about 12.4 million
      // bytes, so a pixel buffer cannot slip under it.
      EXPECT_LT(largest, size_t{1} << 20);
    }
    const auto errors = env.ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("  ERROR: ZR_IMAGE: ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(env.Folder() + "textures\\x." + c.Extension + "\""), std::string::npos) << errors[0];
  }
}

// The file-size bounds hold for real pictures that compress very well: a
// large picture of one colour still loads.
TEST(ImageFormats, LargePicturesOfOneColourLoad) {
  // The run-length BMP packs 4,194,304 pixels into 42,040 bytes: 1078 of header and palette, 20
  // for each row and 2 for the end mark. That is about 100 pixels per byte, which a size bound
  // must still let through.
  const int side = 2048;
  const struct {
    const char* File;
    std::string Bytes;
  } cases[] = {
      {"x.jpg", PictureFiles::JPEG(side, side, 40, 80, 120)},
      {"x.png", PictureFiles::PNG(side, side, 3, Bytes(size_t{side} * side * 3, 77))},
      {"x.bmp", PictureFiles::BMPRle8(side, side, 77)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    TestEngine env;
    env.WriteFile(c.File, c.Bytes);
    auto* image = new ZRImage("x", env.engine);
    EXPECT_TRUE(image->Loaded);
    // Only one of the two widths is set, Bitmap for JPEG and BMP, Raw for PNG, and the other stays
    // 0. The sum therefore serves every case.
    EXPECT_EQ(image->BitmapWidth + image->RawWidth, side);
    EXPECT_TRUE(env.ErrorLines().empty());
    delete image;
  }
}
