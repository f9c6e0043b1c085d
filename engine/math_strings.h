#pragma once
// Text editing with 1-based positions, as the name entry uses it.

#include "zok_object.h"

#include <string>

class ZMStrings : public ZOKObject {
public:
  explicit ZMStrings(ZOKObject* owner) : ZOKObject(owner, "ZOK Engine Math Strings") {}
  const char* ClassName() const override { return "ZMStrings"; }

  // s with sub inserted before the character at the 1-based index; an index
  // past the end appends.
  static std::string InsertText(const std::string& s, const std::string& sub, int32_t index);
  // s without the characters from position from to position to, both included.
  static std::string DeleteRange(const std::string& s, int32_t from, int32_t to);
};
