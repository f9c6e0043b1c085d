#pragma once
// Splits one script line into tokens and answers questions about them. Blank,
// tab, "(", ")", "," and ";" separate tokens outside double quotes, so
// SET_BLENDING(ADDITIVE); and SET_BLENDING ADDITIVE read alike.

#include "zok_convert.h"
#include "zok_object.h"

#include <string>
#include <vector>

struct TSArguments {
  std::vector<std::string> Tokens;
  int32_t Last = -1;
};

class ZOKParser : public ZOKObject {
public:
  explicit ZOKParser(ZOKObject* owner);
  const char* ClassName() const override { return "ZOKParser"; }

  void Initialize();
  int32_t Parse(const std::string& line);
  void Clear();

  const std::string& Token(int32_t i) const;
  bool TokenEquals(int32_t i, const std::string& text) const;
  int64_t TokenInt(int32_t i) const;
  float TokenFloat(int32_t i) const;
  bool TokenBool(int32_t i) const;
  TVector3 TokenVector3(int32_t i) const;
  int64_t TokenIntAfter(int32_t i, const std::string& prefix) const;
  bool IsBlockStart() const;
  bool IsBlockEnd() const;
  int32_t LastToken() const { return Arguments.Last; }

  TSArguments Arguments;
};
