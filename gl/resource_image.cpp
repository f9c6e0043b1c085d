/*
 * Fills an image with pixels, decoded from a picture file or made in one colour, and frees them
 * again. Load empties the image, tries the extensions bmp, jpg, tga and png in that order and
 * hands the first file found to its reader. BMP and JPEG pictures end up in Bitmap at 24 bits a
 * pixel, TGA and PNG pictures in Pixels, where PixelType gives the bytes of a pixel; each buffer
 * has its own width and height. The JPEG, TGA and PNG readers pass the header's size to
 * PictureBudget::Refusal before they allocate the pixel buffer. Loaded is set last, once the
 * buffer and its sizes agree.
 */
#include "resource_image.h"

#include "picture_budget.h"
#include "sdl_bitmap.h"
#include "zok_console.h"
#include "zok_file.h"
#include "zok_main.h"

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

#include <csetjmp>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Doubles as the mark of an image not yet named: Load replaces only this name, and Unload logs
// nothing while it stands.
const char* const KindName = "RESOURCE IMAGE";

// Every 8 x 8 block of a JPEG picture costs at least one bit of the file
// (progressive files included: their first scan codes every block).
constexpr uint64_t JpegPixelsPerByte = 8 * 64;
// Deflate expands one byte into at most 1032, and one expanded byte holds at
// most eight PNG pixels (at one bit a pixel).
constexpr uint64_t PngPixelsPerByte = 1032 * 8;

}  // namespace

// Turns the picture upside down in place by swapping whole rows from both ends inwards. With 5
// rows, 0 swaps with 4 and 1 with 3, and row 2 stays.
void ZRImage::ReverseRows(std::vector<uint8_t>& bytes, size_t rowLength, int32_t rows) {
  // Testing rows first keeps a negative count from becoming a huge size_t in the product. A buffer
  // shorter than the rows claimed is left as it is, so the swaps stay within it.
  if (rowLength == 0 || rows < 2 || bytes.size() < rowLength * static_cast<size_t>(rows)) return;
  for (int32_t top = 0, bottom = rows - 1; top < bottom; ++top, --bottom) {
    std::swap_ranges(bytes.begin() + static_cast<ptrdiff_t>(rowLength * static_cast<size_t>(top)),
                     bytes.begin() + static_cast<ptrdiff_t>(rowLength * static_cast<size_t>(top + 1)),
                     bytes.begin() + static_cast<ptrdiff_t>(rowLength * static_cast<size_t>(bottom)));
  }
}

namespace {

// libjpeg reports fatal errors through error_exit, which must not return:
// it jumps back into the decoder below.
// Manager comes first: libjpeg hands back its address as the error record.
struct TJpegError {
  jpeg_error_mgr Manager;
  // Kept here, in the caller's record, and not as a local of DecodeJpeg: locals changed after
  // setjmp have no certain value once longjmp returns there, yet the failure branch still has to
  // destroy this decoder.
  jpeg_decompress_struct Info;
  std::jmp_buf Jump;
  bool Truncated;
  char Message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr info) {
  auto* error = reinterpret_cast<TJpegError*>(info->err);
  // The text must be formatted before the jump, because the failure branch destroys the decoder it
  // is made from. Message has the length libjpeg prescribes for this buffer.
  info->err->format_message(info, error->Message);
  std::longjmp(error->Jump, 1);
}

// A file that ends early is only a warning to libjpeg, which then pads the
// picture with grey; a cut-off picture counts as corrupt here.
void JpegEmitMessage(j_common_ptr info, int level) {
  auto* error = reinterpret_cast<TJpegError*>(info->err);
  // Negative levels are warnings, the others trace output. Only the early end of the file is
  // noted; other warnings pass in silence and decoding goes on.
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) error->Truncated = true;
}

struct TJpegResult {
  // Set by the caller before decoding, as is Pixels; Width and Height are filled in by DecodeJpeg.
  uint64_t FileBytes = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint8_t>* Pixels = nullptr;  // RGB rows, top to bottom
};

// Decodes into result->Pixels. Holds no object with a destructor between
// setjmp and the jumps into it.
bool DecodeJpeg(std::FILE* file, TJpegResult* result, TJpegError* error) {
  jpeg_decompress_struct& info = error->Info;
  // The error record is installed before the decoder is created, since creation itself can already
  // fail through it. jpeg_std_error fills in every handler, so the two replacements have to follow
  // it.
  info.err = jpeg_std_error(&error->Manager);
  error->Manager.error_exit = JpegErrorExit;
  error->Manager.emit_message = JpegEmitMessage;
  error->Truncated = false;
  error->Message[0] = 0;
  // Zero on the direct call; the jump from JpegErrorExit comes back here with 1. It must be armed
  // before the first libjpeg call that can fail.
  if (setjmp(error->Jump) != 0) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  // The decoder's own working memory stays within the budget too (a
  // progressive picture keeps all its coefficients).
  info.mem->max_memory_to_use = static_cast<long>(PictureBudget::MaxPixels * 8);
  jpeg_read_header(&info, TRUE);
  // Only the header has been read at this point, so an oversized claim is turned down before
  // libjpeg sets up its decoding buffers. At 512 pixels a byte, a 1024 x 1024 picture needs a file
  // of at least 2048 bytes.
  const std::string refusal =
      PictureBudget::Refusal(info.image_width, info.image_height, result->FileBytes, JpegPixelsPerByte);
  if (!refusal.empty()) {
    std::snprintf(error->Message, sizeof(error->Message), "%s", refusal.c_str());
    jpeg_destroy_decompress(&info);
    return false;
  }
  // Reading the header chooses a default output space, so this comes after it and before the
  // start. Grey pictures are expanded as well, which makes three bytes a pixel right for every row
  // below.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  result->Width = static_cast<int32_t>(info.output_width);
  result->Height = static_cast<int32_t>(info.output_height);
  // Rows are packed without padding: 100 pixels take 300 bytes, and 50 such rows 15000.
  const size_t row = static_cast<size_t>(info.output_width) * 3;
  result->Pixels->assign(row * info.output_height, 0);
  // jpeg_read_scanlines advances output_scanline itself, which also moves the target row. The flag
  // stops the loop at the first sign of a short file, before more padded rows are stored.
  while (info.output_scanline < info.output_height && !error->Truncated) {
    JSAMPROW target = result->Pixels->data() + row * info.output_scanline;
    jpeg_read_scanlines(&info, &target, 1);
  }
  if (error->Truncated) {
    std::snprintf(error->Message, sizeof(error->Message), "file ends before the picture does");
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  // Finishing reads on to the end marker, so the flag can still be raised after the last row was
  // delivered.
  return !error->Truncated;
}

}  // namespace

ZRImage::ZRImage(ZOKObject* owner) : ZOKResource(owner, KindName) {
  Index = 0;
  RawWidth = 0;
  RawHeight = 0;
}

ZRImage::ZRImage(const std::string& name, ZOKObject* owner) : ZRImage(owner) { Load(name); }

ZRImage::~ZRImage() { ZRImage::Unload(); }

// An unknown type counts as 0 bytes, with which CreateRaw makes an empty buffer and FlipRaw does
// nothing.
int32_t ZRImage::BytesPerPixel(int32_t pixelType) {
  switch (pixelType) {
    case PixelRGB: return 3;
    case PixelRGBA: return 4;
    case PixelAlpha: return 1;
    default: return 0;
  }
}

void ZRImage::Load(const std::string& name) {
  Unload();
  FileName = name;
  if (Name() == KindName) {
    // Names use backslashes between folders: "a\b\pic" becomes "pic", and a name without one is
    // taken whole.
    const size_t slash = name.find_last_of('\\');
    SetName(slash == std::string::npos ? name : name.substr(slash + 1));
  }
  Engine->Console->Log("Creating Image: \"" + Name() + "\"");
  ZOKFileSystem* files = Engine->FileSystem;
  const struct {
    const char* Extension;
    bool (ZRImage::*Loader)(const std::string&);
  } loaders[] = {{"bmp", &ZRImage::LoadBMP}, {"jpg", &ZRImage::LoadJPEG}, {"tga", &ZRImage::LoadTGA},
                 {"png", &ZRImage::LoadPNG}};
  for (const auto& loader : loaders) {
    const std::string path = files->MakePath(name, loader.Extension);
    if (files->Exists(path, false)) {
      (this->*loader.Loader)(path);
      // The first file that exists decides. If its reader fails, the remaining extensions are not
      // tried.
      return;
    }
  }
  Engine->Error("ZK_FILE", "File \"" + name + "\" not found!");
}

void ZRImage::ReportBadFile(const std::string& path, const std::string& reason) {
  Engine->Error("ZR_IMAGE", "Could not read image file \"" + path + "\": " + reason);
}

bool ZRImage::LoadBMP(const std::string& path) {
  std::string error;
  int32_t width = 0;
  int32_t height = 0;
  if (!SdlBitmap::ReadBMP(HostPath(path), Bitmap, width, height, error)) {
    // Drops whatever the reader may have left, so that a failed load holds no pixels.
    Bitmap.clear();
    ReportBadFile(path, error);
    return false;
  }
  BitmapWidth = width;
  BitmapHeight = height;
  BitsPerPixel = 24;
  Loaded = true;
  return true;
}

bool ZRImage::LoadJPEG(const std::string& path) {
  std::string cause;
  const RegularFile::TStream file = RegularFile::Open(HostPath(path), RegularFile::TAccess::Read, cause);
  if (!file) {
    ReportBadFile(path, cause);
    return false;
  }
  TJpegResult result;
  result.FileBytes = RegularFile::Size(file.get());
  // The decoder writes straight into the member, so a failure halfway leaves rows behind that have
  // to be cleared below.
  result.Pixels = &Bitmap;
  TJpegError error;
  if (!DecodeJpeg(file.get(), &result, &error)) {
    Bitmap.clear();
    ReportBadFile(path, error.Message);
    return false;
  }
  // Decoded red-green-blue becomes the bitmap form's blue-green-red.
  for (size_t i = 0; i + 2 < Bitmap.size(); i += 3) std::swap(Bitmap[i], Bitmap[i + 2]);
  BitmapWidth = result.Width;
  BitmapHeight = result.Height;
  BitsPerPixel = 24;
  Loaded = true;
  return true;
}

bool ZRImage::LoadTGA(const std::string& path) {
  // Uncompressed true-colour (type 2, 24 or 32 bits) and grey-scale (type 3,
  // 8 bits) pictures without an image-ID field or colour map.
  try {
    // The file object is closed and freed however the reading ends.
    struct TFileGuard {
      ZOKFile* File;
      ~TFileGuard() { delete File; }
    } guard{new ZOKFile(this)};
    ZOKFile* file = guard.File;
    file->OpenRead(path, ZOKFile::ModeBinary);
    uint8_t header[12];
    file->ReadBlock(header, sizeof(header));
    const uint16_t width = file->ReadWord();
    const uint16_t height = file->ReadWord();
    const uint8_t depth = file->ReadByte();
    // Nothing uses this byte, but it must be consumed: it is the last of the 18 header bytes (12 +
    // 2 + 2 + 1 + 1), and the pixels follow it.
    file->ReadByte();
    const uint8_t idLength = header[0];
    const uint8_t colorMapType = header[1];
    const uint8_t imageType = header[2];
    const bool trueColor = imageType == 2 && (depth == 24 || depth == 32);
    const bool grey = imageType == 3 && depth == 8;
    if (idLength != 0 || colorMapType != 0 || !(trueColor || grey)) {
      Engine->Error("ZR_IMAGE", "Unsupported TGA file \"" + path + "\" (only uncompressed 8, 24 and 32 bit pictures)!");
      return false;
    }
    const size_t bytesPerPixel = depth / 8u;
    const size_t size = bytesPerPixel * width * height;
    // The zeros switch off the bound by file size. Without compression the exact length is known,
    // and it is compared below.
    const std::string refusal = PictureBudget::Refusal(width, height, 0, 0);
    if (!refusal.empty()) {
      ReportBadFile(path, refusal);
      return false;
    }
    const uint64_t fileSize = file->Size();
    // The first test guards the unsigned subtraction, which would wrap round for a file shorter
    // than its header. A 64 x 64 picture at 24 bits needs 12288 bytes of pixels, so a file of at
    // least 12306.
    if (fileSize < 18 || fileSize - 18 < size) {
      ReportBadFile(path, "file ends before the picture does");
      return false;
    }
    BitsPerPixel = depth;
    PixelType = depth == 8 ? PixelAlpha : depth == 24 ? PixelRGB : PixelRGBA;
    // Read into a local buffer and moved to the member only when complete, so a read error leaves
    // Pixels empty.
    std::vector<uint8_t> pixels(size);
    file->ReadBlock(pixels.data(), size);
    // Swaps blue and red to give red-green-blue; the fourth byte of a 32-bit pixel, its alpha,
    // keeps its place. Grey pictures have nothing to swap.
    if (bytesPerPixel >= 3) {
      for (size_t i = 0; i + 2 < size; i += bytesPerPixel) std::swap(pixels[i], pixels[i + 2]);
    }
    Pixels = std::move(pixels);
    RawWidth = width;
    RawHeight = height;
  } catch (const EZKFileError& e) {
    ReportBadFile(path, e.what());
    return false;
  }
  // The row length and count come from RawWidth, RawHeight and PixelType, so all three must be set
  // before this.
  FlipRaw();
  Loaded = true;
  return true;
}

bool ZRImage::LoadPNG(const std::string& path) {
  png_image image;
  // libpng's simplified reader requires a zeroed record with the version set. It also lets fail
  // call png_image_free before any reading has begun.
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  // Shared way out of every failure: it frees the decoder, empties the raw picture and returns
  // false for the caller to pass on. The reason arrives as a string of its own, so image.message
  // is copied before the record is freed.
  const auto fail = [&](bool decoderFailed, const std::string& reason) {
    png_image_free(&image);
    Pixels.clear();
    RawWidth = 0;
    RawHeight = 0;
    if (decoderFailed) {
      // The reader's failure leaves a loaded image without pixels.
      Engine->Error("ZR_IMAGE", "Error in DLL function \"imgload_LoadPNG\"! File \"" + path + "\": " + reason);
      Loaded = true;
    } else {
      ReportBadFile(path, reason);
    }
    return false;
  };
  std::string cause;
  const RegularFile::TStream file = RegularFile::Open(HostPath(path), RegularFile::TAccess::Read, cause);
  if (!file) return fail(false, cause);
  if (png_image_begin_read_from_stdio(&image, file.get()) == 0) return fail(true, image.message);
  const std::string refusal =
      PictureBudget::Refusal(image.width, image.height, RegularFile::Size(file.get()), PngPixelsPerByte);
  // Counts as a decoder failure, so a picture over the budget takes the branch that sets Loaded
  // with a size of 0 x 0.
  if (!refusal.empty()) return fail(true, refusal);
  // Keep the file's own channels; palettes expand to colour, 16-bit samples
  // reduce to 8 bits.
  image.format &= ~(PNG_FORMAT_FLAG_COLORMAP | PNG_FORMAT_FLAG_LINEAR);
  // Counted after the flags are cleared, so a palette picture gives 3 or 4 and not the single
  // channel of its indices.
  const int32_t channels = static_cast<int32_t>(PNG_IMAGE_PIXEL_CHANNELS(image.format));
  if (channels == 2) return fail(false, "grey-scale pictures with alpha are not supported");
  const int32_t pixelType = channels == 1 ? PixelAlpha : channels == 3 ? PixelRGB : PixelRGBA;
  // One byte a channel now that the linear flag is gone: 10 x 10 pixels with four channels take
  // 400 bytes. The row stride of 0 passed below asks for the same tightly packed rows.
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) return fail(true, image.message);
  Pixels = std::move(pixels);
  RawWidth = static_cast<int32_t>(image.width);
  RawHeight = static_cast<int32_t>(image.height);
  PixelType = pixelType;
  png_image_free(&image);
  Loaded = true;
  return true;
}

void ZRImage::FlipBitmap() { ReverseRows(Bitmap, static_cast<size_t>(BitmapWidth) * 3, BitmapHeight); }

void ZRImage::FlipRaw() {
  ReverseRows(Pixels, static_cast<size_t>(RawWidth) * static_cast<size_t>(BytesPerPixel(PixelType)), RawHeight);
}

void ZRImage::CreateBitmap(int32_t width, int32_t height, float r, float g, float b) {
  Unload();
  BitmapWidth = width > 0 ? width : 0;
  BitmapHeight = height > 0 ? height : 0;
  BitsPerPixel = 24;
  // Clamps before scaling, so the cast cannot overflow: 1.5 gives 255, -1 gives 0, and 0.5 gives
  // 127.5, rounded to 128.
  const auto byte = [](float c) { return static_cast<uint8_t>(std::lround(std::fmin(std::fmax(c, 0.0f), 1.0f) * 255)); };
  const uint8_t bgr[3] = {byte(b), byte(g), byte(r)};
  Bitmap.resize(static_cast<size_t>(BitmapWidth) * static_cast<size_t>(BitmapHeight) * 3);
  // Rows have no padding, so the byte index modulo 3 picks the channel across the whole buffer.
  for (size_t i = 0; i < Bitmap.size(); ++i) Bitmap[i] = bgr[i % 3];
  Loaded = true;
}

void ZRImage::CreateRaw(int32_t width, int32_t height, uint8_t fillByte, int32_t pixelType) {
  Unload();
  RawWidth = width;
  RawHeight = height;
  PixelType = pixelType;
  // A side of zero or less counts as 0 here, which makes the buffer empty instead of turning a
  // negative number into a huge size.
  const size_t w = width > 0 ? static_cast<size_t>(width) : 0;
  const size_t h = height > 0 ? static_cast<size_t>(height) : 0;
  Pixels.assign(w * h * static_cast<size_t>(BytesPerPixel(pixelType)), fillByte);
}

void ZRImage::Unload() {
  if (Loaded) {
    if (Name() != KindName) Engine->Console->Log("Deleting Image: \"" + Name() + "\"");
    Loaded = false;
  }
  // Swapping with an empty vector gives the memory back, where clear would keep the capacity. This
  // happens whatever Loaded says, since CreateRaw fills Pixels without setting it.
  std::vector<uint8_t>().swap(Pixels);
  std::vector<uint8_t>().swap(Bitmap);
  RawWidth = 0;
  RawHeight = 0;
  BitmapWidth = 0;
  BitmapHeight = 0;
}
