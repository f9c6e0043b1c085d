#pragma once
// One model record: settings, material lists and data arrays that Reset
// returns to their defaults. The game itself fills none.

#include "zok_object.h"

#include <cstdint>
#include <vector>

class GLModel : public ZOKObject {
public:
  explicit GLModel(ZOKObject* owner);
  const char* ClassName() const override { return "GLModel"; }

  void Reset();

  bool Visible = true;
  int32_t MaterialCount = 0;
  std::vector<float> Vertices;
  std::vector<float> Normals;
  std::vector<float> TexCoords;
  std::vector<uint32_t> Indices;
};
