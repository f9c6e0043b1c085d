#pragma once
// One sound: a resource holding the sample its file was decoded into. Its
// file name, the data-relative name without extension ("sounds\score"), is
// its key in the sound system's list.

#include "resource_main.h"

#include <cstdint>
#include <string>

class ZRSound : public ZOKResource {
public:
  // Creating a sound loads it.
  ZRSound(const std::string& name, ZOKObject* owner);
  ~ZRSound() override;
  const char* ClassName() const override { return "ZRSound"; }

  void Load(const std::string& name) override;
  void Unload() override;

  uint32_t Sample = 0;
};
