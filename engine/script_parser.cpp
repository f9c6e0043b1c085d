/*
 * Turns one script line into the tokens held in Arguments, which the query methods read until the
 * next Parse or Clear replaces them. Token is the bounds-checked access under the typed readers,
 * so a missing argument reaches the converters as an empty string and not as a bad index.
 */
#include "script_parser.h"

#include "zok_console.h"
#include "zok_main.h"

ZOKParser::ZOKParser(ZOKObject* owner) : ZOKObject(owner, "ZOK Engine Parser") {}

void ZOKParser::Initialize() { Engine->Console->Log("ZOK Main: Script Parser Class initialized!"); }

void ZOKParser::Clear() {
  Arguments.Tokens.clear();
  Arguments.Last = -1;
}

int32_t ZOKParser::Parse(const std::string& source) {
  Clear();
  std::string line = source;
  bool outsideQuotes = true;
  for (char& c : line) {
    // Separators become blanks, so the loop below has one delimiter to look for. SET_TEXT("a, b",
    // 3); yields SET_TEXT, then a, b as one token, then 3.
    if (outsideQuotes && (c == '\t' || c == '(' || c == ')' || c == ',' || c == ';')) {
      c = ' ';
    }
    if (c == '"') {
      outsideQuotes = !outsideQuotes;
    }
  }
  line += ' ';

  const size_t end = line.size();
  size_t p = 0;
  while (p < end) {
    if (line[p] == '"') {
      // A quoted token: runs to the closing quote (or the end of the line)
      // and keeps blanks and separators; the quotes are not part of it.
      std::string token;
      ++p;
      while (p < end && line[p] != '"') {
        token += line[p++];
      }
      Arguments.Tokens.push_back(token);
      ++p;
    } else if (line[p] != ' ') {
      std::string token;
      while (p < end && line[p] != ' ') {
        token += line[p++];
      }
      Arguments.Tokens.push_back(token);
    } else {
      ++p;
    }
  }
  // Last is the highest index, not the count: three tokens give 2 and a blank line gives -1.
  Arguments.Last = static_cast<int32_t>(Arguments.Tokens.size()) - 1;
  return Arguments.Last;
}

// The reference points into Arguments, so copy the text if it must outlive the next Parse. The
// static string gives out-of-range calls something valid to refer to.
const std::string& ZOKParser::Token(int32_t i) const {
  static const std::string empty;
  if (i < 0 || i > Arguments.Last) {
    return empty;
  }
  return Arguments.Tokens[static_cast<size_t>(i)];
}

bool ZOKParser::TokenEquals(int32_t i, const std::string& text) const { return Token(i) == Cut(text); }

int64_t ZOKParser::TokenInt(int32_t i) const { return ZOKConvert::StrToInt(Token(i)); }

float ZOKParser::TokenFloat(int32_t i) const { return ZOKConvert::StrToFloat(Token(i)); }

bool ZOKParser::TokenBool(int32_t i) const { return ZOKConvert::StrToBool(Token(i)); }

// Reads three tokens in a row, starting at i.
TVector3 ZOKParser::TokenVector3(int32_t i) const { return {TokenFloat(i), TokenFloat(i + 1), TokenFloat(i + 2)}; }

// Reads the number behind a fixed prefix: if Cut leaves "row" as it is, the token row12 gives 12.
// A missing token and a different prefix both return -1.
int64_t ZOKParser::TokenIntAfter(int32_t i, const std::string& prefix) const {
  if (i < 0 || i > Arguments.Last) {
    return -1;
  }
  const std::string cut = Cut(prefix);
  const std::string& token = Token(i);
  if (token.compare(0, cut.size(), cut) != 0) {
    return -1;
  }
  return ZOKConvert::StrToInt(token.substr(cut.size()));
}

// Needs exactly two tokens, a word and "{"; testing Last first keeps Tokens[1] within range.
bool ZOKParser::IsBlockStart() const { return Arguments.Last == 1 && Arguments.Tokens[1] == "{"; }

bool ZOKParser::IsBlockEnd() const { return Arguments.Last == 0 && Arguments.Tokens[0] == "}"; }
