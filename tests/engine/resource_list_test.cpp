/*
 * Checks how ZRList stores, finds, removes and frees objects. Counted raises a shared counter when
 * created and lowers it when destroyed, which shows whether a list has destroyed its items or
 * merely let go of them.
 */
#include "resource_list.h"
#include "test_engine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class Counted : public ZOKObject {
public:
  explicit Counted(int* alive) : ZOKObject(nullptr, "counted"), FAlive(alive) { ++*FAlive; }
  ~Counted() override { --*FAlive; }

private:
  int* FAlive;
};

std::vector<ZOKObject*> Contents(const ZRList& list) {
  std::vector<ZOKObject*> items;
  // LastIndex is -1 for an empty list, so the loop does not run.
  for (int32_t i = 0; i <= list.LastIndex(); ++i) items.push_back(list.Item(i));
  return items;
}

TEST(ResourceList, RemovalWithAndWithoutKeptOrder) {
  int alive = 0;
  for (bool keepOrder : {false, true}) {
    // The flags after the owner stand for unique items, ownership of the items and kept order.
    ZRList list(nullptr, true, true, keepOrder);
    std::vector<ZOKObject*> o;
    for (int i = 0; i < 5; ++i) {
      o.push_back(new Counted(&alive));
      list.Add(o.back());
    }
    // Removal also destroys the object here. Without kept order the last item fills the gap, so
    // o[4] moves to index 0; with it the others move up by one.
    list.Remove(o[0]);
    EXPECT_EQ(alive, 4);
    if (keepOrder) {
      EXPECT_EQ(Contents(list), (std::vector<ZOKObject*>{o[1], o[2], o[3], o[4]}));
    } else {
      EXPECT_EQ(Contents(list), (std::vector<ZOKObject*>{o[4], o[1], o[2], o[3]}));
    }
    EXPECT_EQ(list.Item(list.LastIndex() + 1), nullptr);
    EXPECT_EQ(list.Item(-1), nullptr);
  }
  EXPECT_EQ(alive, 0);  // the owning lists destroyed the rest
}

TEST(ResourceList, UniquenessNoneAndLoadedState) {
  int alive = 0;
  Counted a(&alive);
  ZRList unique(nullptr, true, false, true);
  ZRList plain(nullptr, false, false, true);
  EXPECT_FALSE(plain.IsLoaded());
  for (ZRList* list : {&unique, &plain}) {
    list->Add(&a);
    list->Add(&a);
    list->Add(nullptr);
  }
  EXPECT_EQ(unique.LastIndex(), 0);
  EXPECT_EQ(plain.LastIndex(), 1);
  EXPECT_TRUE(plain.IsLoaded());
  // Takes out one entry only; the second entry of the same object stays.
  plain.Remove(&a);
  EXPECT_EQ(plain.LastIndex(), 0);
  EXPECT_EQ(plain.Item(0), &a);
  plain.Clear();
  EXPECT_FALSE(plain.IsLoaded());
  EXPECT_EQ(alive, 1);  // not owned: nothing destroyed
}

TEST(ResourceList, StorageGrowsAndShrinksInSteps) {
  int alive = 0;
  ZRList list(nullptr, true, true, false);
  std::vector<ZOKObject*> o;
  list.Add(o.emplace_back(new Counted(&alive)));
  EXPECT_EQ(list.Capacity(), 8u);
  // The ninth item no longer fits into 8 places, so the storage grows to 16.
  for (int i = 1; i < 9; ++i) list.Add(o.emplace_back(new Counted(&alive)));
  EXPECT_EQ(list.Capacity(), 16u);
  list.Remove(o[8]);
  EXPECT_EQ(list.Capacity(), 8u);
  for (int i = 0; i < 8; ++i) list.Remove(o[static_cast<size_t>(i)]);
  EXPECT_EQ(list.LastIndex(), -1);
  // An emptied list keeps its last 8 places until Clear releases them.
  EXPECT_EQ(list.Capacity(), 8u);
  list.Clear();
  EXPECT_EQ(list.Capacity(), 0u);
  EXPECT_EQ(alive, 0);
}

}  // namespace
