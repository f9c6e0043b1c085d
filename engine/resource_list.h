#pragma once
// A growable list of objects that may own its elements, reject duplicates and
// keep or give up their order on removal. The game keeps its entities,
// particle systems and effects in these.

#include "resource_main.h"

#include <cstdint>
#include <vector>

class ZRList : public ZOKResource {
public:
  ZRList(ZOKObject* owner, bool unique, bool owns, bool keepOrder);
  ~ZRList() override;
  const char* ClassName() const override { return "ZRList"; }

  struct TList {
    std::vector<ZOKObject*> Items;  // slots beyond LastIndex may hold stale references
    int32_t LastIndex = -1;
    bool Unique = false;
    bool Owns = false;
    int32_t GrowStep = 8;
    bool KeepOrder = false;
    bool AllowNone = false;
    bool Shrink = true;
  };

  int32_t LastIndex() const { return List.LastIndex; }
  int32_t Count() const { return List.LastIndex + 1; }
  ZOKObject* Item(int32_t i) const;
  int32_t IndexOf(const ZOKObject* obj) const;
  bool Contains(const ZOKObject* obj) const { return IndexOf(obj) != -1; }
  void Add(ZOKObject* obj);
  void Remove(ZOKObject* obj);
  // Takes the object off the list without freeing it, even from an owning
  // list; false when it was not on the list.
  bool Take(ZOKObject* obj);
  void Clear();
  void Unload() override;
  size_t Capacity() const { return List.Items.size(); }

  TList List;

private:
  // Closes the gap at index i.
  void Unlist(int32_t i);
};
