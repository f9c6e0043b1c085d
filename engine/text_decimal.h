#pragma once
// The one grammar of real numbers in text, shared by the game's settings
// reader and Config so that both read a value alike: blanks around it, an
// optional sign, digits with an optional separator and fraction (at least one
// digit), an optional exponent with digits; nothing else (no second sign, no
// "inf", no hexadecimal, no thousands separator). Locale-free.

#include <optional>
#include <string_view>

// The value of text, or nothing when text is not a number by the grammar. A
// number too large for a double reads as infinity, one too small as zero.
std::optional<double> ParseDecimal(std::string_view text, char separator);
