/*
 * Converts single characters between Unicode and Windows-1252 and reduces UTF-8 text to the
 * printable characters of that set. The two sets differ only in the bytes 0x80 to 0x9F, so one
 * table serves both directions: ToCodePoint indexes it by byte, FromCodePoint searches it.
 * FromUTF8 decodes a sequence, asks Printable, and only then takes the byte.
 */
#include "text_cp1252.h"

#include <array>

namespace {

// Unicode characters of the bytes 0x80 … 0x9F; the undefined ones keep their
// own value.
constexpr std::array<char32_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80 … 87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88 … 8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90 … 97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98 … 9F
};

bool Undefined(char32_t code) { return code == 0x81 || code == 0x8D || code == 0x8F || code == 0x90 || code == 0x9D; }

}  // namespace

namespace CP1252 {

std::optional<unsigned char> FromCodePoint(char32_t code) {
  // U+0080 passes neither this test nor the table search, because byte 0x80 is the euro sign; such
  // control codes give nothing.
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF) || Undefined(code)) {
    return static_cast<unsigned char>(code);
  }
  for (size_t i = 0; i < HighControls.size(); ++i) {
    if (HighControls[i] == code) {
      return static_cast<unsigned char>(0x80 + i);
    }
  }
  return std::nullopt;
}

char32_t ToCodePoint(unsigned char byte) { return byte >= 0x80 && byte < 0xA0 ? HighControls[byte - 0x80] : byte; }

bool Printable(char32_t code) { return code >= 0x20 && code != 0x7F && !Undefined(code) && FromCodePoint(code); }

std::string FromUTF8(std::string_view utf8) {
  std::string bytes;
  size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i++]);
    char32_t code = lead;
    size_t extra = 0;
    if (lead >= 0xF0 && lead < 0xF8) {
      code = lead & 0x07u;
      extra = 3;
    } else if (lead >= 0xE0) {
      code = lead & 0x0Fu;
      extra = 2;
    } else if (lead >= 0xC0) {
      code = lead & 0x1Fu;
      extra = 1;
    } else if (lead >= 0x80) {
      continue;  // a continuation byte without its lead
    }
    bool whole = lead < 0xF8;
    for (size_t k = 0; k < extra; ++k) {
      // The byte that breaks a sequence is not consumed but read next as a lead: E2 41 drops the
      // E2 and keeps the "A".
      if (i >= utf8.size() || (static_cast<unsigned char>(utf8[i]) & 0xC0u) != 0x80u) {
        whole = false;
        break;
      }
      // The euro sign, E2 82 AC, grows from 0x2 to 0x82 to 0x20AC and is stored as byte 0x80.
      code = (code << 6) | (static_cast<unsigned char>(utf8[i++]) & 0x3Fu);
    }
    if (whole && Printable(code)) {
      bytes += static_cast<char>(*FromCodePoint(code));
    }
  }
  return bytes;
}

}  // namespace CP1252
