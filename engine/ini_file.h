#pragma once
// The INI unit shared by the game and the settings tool, with the semantics of
// Windows profile files: sections and keys match without regard to case, the
// first match wins, values are trimmed, and lines the writer does not touch
// (comments, unknown keys and sections) stay as they are.

#include "regular_file.h"

#include <optional>
#include <string>
#include <vector>

class IniFile {
public:
  IniFile() = default;

  // Reads a settings file of at most FileLimits::Settings bytes. Unless it
  // is read, the object is empty and error names the cause (for a file that
  // is not there, or is no regular file, and one that is too large).
  RegularFile::TReadResult LoadFromFile(const std::string& hostPath, std::string& error);
  void LoadFromText(const std::string& text);

  std::optional<std::string> Read(const std::string& section, const std::string& key) const;
  std::string ReadString(const std::string& section, const std::string& key, const std::string& fallback) const;
  void Write(const std::string& section, const std::string& key, const std::string& value);

  std::string ToText() const;
  // Writes a temporary file beside the target and renames it over the target,
  // so a failed write leaves the old file in place. On failure returns false
  // and describes the cause in error.
  bool SaveAtomically(const std::string& hostPath, std::string& error) const;

private:
  struct TLine {
    std::string Text;
  };
  // Index of the section header line, or -1.
  int FindSection(const std::string& section) const;
  int FindKey(int sectionLine, const std::string& key) const;
  int SectionEnd(int sectionLine) const;

  std::vector<std::string> FLines;
  std::string FLineBreak = "\n";
};

// Helpers of the INI dialect shared by both programs.
namespace IniText {
std::string Trim(const std::string& s);
bool EqualsNoCase(const std::string& a, const std::string& b);
// The section name of a "[name]" line (trimmed), or nothing.
std::optional<std::string> SectionName(const std::string& line);
}  // namespace IniText
