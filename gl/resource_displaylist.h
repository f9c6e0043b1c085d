#pragma once
// A GL display list held as a resource; unloading deletes the GL list and
// takes it out of the display list engine.

#include "resource_main.h"

#include <cstdint>

class ZRDisplayList : public ZOKResource {
public:
  explicit ZRDisplayList(ZOKObject* owner);
  ~ZRDisplayList() override;
  const char* ClassName() const override { return "ZRDisplayList"; }

  void Unload() override;

  uint32_t ListId = 0;
};
