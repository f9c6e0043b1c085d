#pragma once
// Scripts as lists of short lines, filled from text files and read line by
// line through the parser.

#include "zok_object.h"

#include <string>
#include <vector>

// A script line holds at most 55 characters.
using ZKStringText = std::string;

struct ZKScript {
  std::vector<ZKStringText> Lines;
  int32_t Last = -1;
};

class ZOKScript : public ZOKObject {
public:
  explicit ZOKScript(ZOKObject* owner);
  const char* ClassName() const override { return "ZOKScript"; }

  static constexpr size_t MaxLineLength = 55;

  void Initialize();
  static void AddLine(ZKScript& script, const std::string& line);
  static void Clear(ZKScript& script);
};
