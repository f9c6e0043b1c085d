#pragma once
// Keeps the display-list resources; empty slots are allowed and the list
// shrinks when its last slots empty.

#include "zok_object.h"

#include <cstdint>
#include <vector>

class ZRDisplayList;

class GLDisplayListEngine : public ZOKObject {
public:
  explicit GLDisplayListEngine(ZOKObject* device);
  ~GLDisplayListEngine() override;
  const char* ClassName() const override { return "GLDisplayListEngine"; }

  void Init();
  // Registers a list in a new slot and returns its index.
  int32_t AddList(ZRDisplayList* list);
  int32_t FindList(const ZRDisplayList* list) const;
  void DeleteGLList(uint32_t id);
  void RemoveList(ZRDisplayList* list);
  void RemoveAll();

  std::vector<ZRDisplayList*> Lists;
  int32_t LastList = -1;
};
