#pragma once
// A fixed set of sixteen model records and one extra.

#include "zok_object.h"

#include <array>

class GLModel;

class GLModelEngine : public ZOKObject {
public:
  static constexpr int ModelCount = 16;

  explicit GLModelEngine(ZOKObject* device);
  const char* ClassName() const override { return "GLModelEngine"; }

  void Init();

  std::array<GLModel*, ModelCount> Models{};
  GLModel* ExtraModel = nullptr;
  bool Enabled = true;
};
