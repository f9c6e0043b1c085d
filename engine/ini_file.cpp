/*
 * Holds a settings file as its plain lines and answers each lookup by scanning them, so there is
 * no second table to keep in step. Read and Write both find the section first and then the key,
 * searching no further than SectionEnd. The line indices passed between these methods are valid
 * only until a line is inserted. ToText joins the lines again for saving.
 */
#include "ini_file.h"

#include "file_atomic.h"
#include "file_limits.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace IniText {

std::string Trim(const std::string& s) {
  const char* blanks = " \t\r\n";
  const size_t first = s.find_first_not_of(blanks);
  if (first == std::string::npos) {
    return {};
  }
  const size_t last = s.find_last_not_of(blanks);
  return s.substr(first, last - first + 1);
}

bool EqualsNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    // Folds A to Z only, whatever the locale; other bytes must match exactly.
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) {
      return false;
    }
  }
  return true;
}

// Text after the first "]" is ignored, so "[ Video ] x" gives "Video". "[]" is a section with an
// empty name, while a "[" that is never closed starts no section.
std::optional<std::string> SectionName(const std::string& line) {
  const std::string t = Trim(line);
  if (t.size() < 2 || t.front() != '[') {
    return std::nullopt;
  }
  const size_t close = t.find(']');
  if (close == std::string::npos) {
    return std::nullopt;
  }
  return Trim(t.substr(1, close - 1));
}

}  // namespace IniText

using namespace IniText;

RegularFile::TReadResult IniFile::LoadFromFile(const std::string& hostPath, std::string& error) {
  std::string text;
  const RegularFile::TReadResult result = RegularFile::ReadAll(hostPath, FileLimits::Settings, text, error);
  if (result == RegularFile::TReadResult::TooLarge) {
    error = RegularFile::TooLarge(hostPath, FileLimits::Settings);
  } else if (result != RegularFile::TReadResult::Read) {
    error = "Cannot read \"" + hostPath + "\": " + error;
  }
  // Runs whatever the result was, so that lines of an earlier load do not outlast a failed one.
  LoadFromText(text);
  return result;
}

void IniFile::LoadFromText(const std::string& text) {
  FLines.clear();
  // One "\r\n" anywhere makes the whole file save with "\r\n", so mixed line ends become uniform.
  FLineBreak = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      end = text.size();
    }
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    FLines.push_back(line);
    // A final line break starts no extra line: "a\nb\n" gives the two lines "a" and "b". ToText
    // ends every line with a break, so a last line that had none gains one.
    start = end + 1;
  }
}

int IniFile::FindSection(const std::string& section) const {
  for (size_t i = 0; i < FLines.size(); ++i) {
    const auto name = SectionName(FLines[i]);
    if (name && EqualsNoCase(*name, Trim(section))) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// The result is one past the section's last line: the next header, or the number of lines when no
// header follows.
int IniFile::SectionEnd(int sectionLine) const {
  size_t i = static_cast<size_t>(sectionLine) + 1;
  while (i < FLines.size() && !SectionName(FLines[i])) {
    ++i;
  }
  return static_cast<int>(i);
}

int IniFile::FindKey(int sectionLine, const std::string& key) const {
  const int end = SectionEnd(sectionLine);
  for (int i = sectionLine + 1; i < end; ++i) {
    const std::string& line = FLines[static_cast<size_t>(i)];
    const std::string trimmed = Trim(line);
    // Without this test a commented-out entry whose text before "=" matched could be taken for the
    // key.
    if (trimmed.empty() || trimmed[0] == ';') {
      continue;
    }
    const size_t eq = line.find('=');
    if (eq != std::string::npos && EqualsNoCase(Trim(line.substr(0, eq)), Trim(key))) {
      return i;
    }
  }
  return -1;
}

std::optional<std::string> IniFile::Read(const std::string& section, const std::string& key) const {
  const int s = FindSection(section);
  if (s < 0) {
    return std::nullopt;
  }
  const int k = FindKey(s, key);
  if (k < 0) {
    return std::nullopt;
  }
  const std::string& line = FLines[static_cast<size_t>(k)];
  // Splits at the first "=", as FindKey does, so "a=b=c" has the value "b=c". A key with nothing
  // after "=" gives an empty string, not nullopt, and ReadString then does not use its fallback.
  return Trim(line.substr(line.find('=') + 1));
}

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& fallback) const {
  return Read(section, key).value_or(fallback);
}

void IniFile::Write(const std::string& section, const std::string& key, const std::string& value) {
  const std::string entry = key + "=" + value;
  int s = FindSection(section);
  if (s < 0) {
    if (!FLines.empty() && !Trim(FLines.back()).empty()) {
      FLines.push_back("");
    }
    FLines.push_back("[" + section + "]");
    FLines.push_back(entry);
    return;
  }
  const int k = FindKey(s, key);
  if (k >= 0) {
    // The whole line is replaced, including any spacing around the old key and value.
    FLines[static_cast<size_t>(k)] = entry;
    return;
  }
  // A new key goes after the section's last non-empty line.
  int insertAt = SectionEnd(s);
  // With the header at index 3, a key at 4, a blank line at 5 and the next header at 6, insertAt
  // goes from 6 to 5, and the blank line still parts the sections. The bound s + 1 keeps the entry
  // below its own header when the section is empty.
  while (insertAt > s + 1 && Trim(FLines[static_cast<size_t>(insertAt - 1)]).empty()) {
    --insertAt;
  }
  FLines.insert(FLines.begin() + insertAt, entry);
}

std::string IniFile::ToText() const {
  std::string text;
  for (const std::string& line : FLines) {
    text += line;
    text += FLineBreak;
  }
  return text;
}

bool IniFile::SaveAtomically(const std::string& hostPath, std::string& error) const {
  const std::string text = ToText();
  return WriteFileAtomically(hostPath, text.data(), text.size(), error);
}
