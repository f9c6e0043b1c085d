#pragma once
// The game's character set: Windows-1252, one byte per character, as the
// game font draws it and as tolvo.ini and the high-score file store text.
// Typed text arrives as Unicode (UTF-8 from SDL, UTF-16 in Config) and is
// mapped here. Shared by the game and Config, so it depends on neither.

#include <optional>
#include <string>
#include <string_view>

namespace CP1252 {

// The byte of a Unicode character, or nothing when the set has no such
// character. The five bytes the set leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) stand for themselves, so that any stored byte reads back unchanged.
std::optional<unsigned char> FromCodePoint(char32_t code);
// The Unicode character of a byte.
char32_t ToCodePoint(unsigned char byte);
// True for characters a player can type into a name or a text setting: in
// the set and not a control character.
bool Printable(char32_t code);
// The printable characters of UTF-8 text as bytes of the set; every other
// character (and any malformed sequence) is left out.
std::string FromUTF8(std::string_view utf8);

}  // namespace CP1252
