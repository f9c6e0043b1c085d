/*
 * Keeps object pointers packed in slots 0 .. LastIndex of a vector that grows and shrinks in steps
 * of GrowStep. Add fills the next slot, while Remove and Take find the object by a linear search
 * and let Unlist close the gap. Loaded turns true with the first Add, and Unload clears the list
 * only then.
 */
#include "resource_list.h"

ZRList::ZRList(ZOKObject* owner, bool unique, bool owns, bool keepOrder) : ZOKResource(owner, "ZOK Resource List") {
  UniqueChildren = false;
  List.Owns = owns;
  List.Unique = unique;
  List.KeepOrder = keepOrder;
  List.GrowStep = 8;
  List.AllowNone = false;
  List.Shrink = true;
  List.LastIndex = -1;
  Prepare();
}

ZRList::~ZRList() { ZRList::Unload(); }

ZOKObject* ZRList::Item(int32_t i) const {
  if (i < 0 || i > List.LastIndex) {
    return nullptr;
  }
  return List.Items[static_cast<size_t>(i)];
}

int32_t ZRList::IndexOf(const ZOKObject* obj) const {
  for (int32_t i = 0; i <= List.LastIndex; ++i) {
    if (List.Items[static_cast<size_t>(i)] == obj) {
      return i;
    }
  }
  return -1;
}

void ZRList::Add(ZOKObject* obj) {
  if (obj == nullptr && !List.AllowNone) {
    return;
  }
  if (List.Unique && Contains(obj)) {
    return;
  }
  ++List.LastIndex;
  const int32_t highest = static_cast<int32_t>(List.Items.size()) - 1;
  // Capacity is checked only when the new index is a multiple of GrowStep: index 8 resizes to 16
  // slots. This relies on Unlist trimming to such multiples, so that the Add after a trim lands
  // here again.
  if (List.LastIndex % List.GrowStep == 0 && List.LastIndex + List.GrowStep > highest) {
    List.Items.resize(static_cast<size_t>(List.LastIndex + List.GrowStep));
  }
  List.Items[static_cast<size_t>(List.LastIndex)] = obj;
  Loaded = true;
}

void ZRList::Remove(ZOKObject* obj) {
  const int32_t i = IndexOf(obj);
  if (i == -1) {
    return;
  }
  if (List.Owns) {
    // The slot still holds the pointer while the destructor runs; Unlist then works by index and
    // does not touch the object.
    delete obj;
  }
  Unlist(i);
}

bool ZRList::Take(ZOKObject* obj) {
  const int32_t i = IndexOf(obj);
  if (i == -1) {
    return false;
  }
  Unlist(i);
  return true;
}

void ZRList::Unlist(int32_t i) {
  auto& items = List.Items;
  const auto last = static_cast<size_t>(List.LastIndex);
  if (List.KeepOrder) {
    for (size_t k = static_cast<size_t>(i); k < last; ++k) {
      items[k] = items[k + 1];
    }
    items[last] = nullptr;
  } else if (i < List.LastIndex) {
    // The last element fills the gap, which is quick but changes the order: A B C D without B
    // becomes A D C.
    items[static_cast<size_t>(i)] = items[last];
    items[last] = nullptr;
  } else {
    items[last] = nullptr;
  }
  --List.LastIndex;
  const int32_t count = List.LastIndex + 1;
  // Going from 9 elements to 8 trims the vector to 8 slots; an emptied list keeps its slots until
  // Clear.
  if (List.Shrink && count > 0 && count % List.GrowStep == 0) {
    items.resize(static_cast<size_t>(count));
    items.shrink_to_fit();
  }
}

void ZRList::Clear() {
  if (List.Owns) {
    for (int32_t i = 0; i <= List.LastIndex; ++i) {
      ZOKObject* obj = List.Items[static_cast<size_t>(i)];
      // Emptied before the delete, so a destructor that searches this list does not find the dying
      // object.
      List.Items[static_cast<size_t>(i)] = nullptr;
      delete obj;
    }
  }
  List.Items.clear();
  List.Items.shrink_to_fit();
  List.LastIndex = -1;
  Loaded = false;
}

void ZRList::Unload() {
  if (Loaded) {
    Clear();
  }
  Loaded = false;
}
