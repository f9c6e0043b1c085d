/*
 * Keeps display lists in numbered slots. A list holds its index until it is removed, since removal
 * empties the slot instead of closing the gap; AddList appends and does not refill gaps.
 */
#include "gl_displaylistengine.h"

#include "resource_displaylist.h"
#include "zok_console.h"
#include "zok_main.h"

#include <epoxy/gl.h>

GLDisplayListEngine::GLDisplayListEngine(ZOKObject* device) : ZOKObject(device, "ZOK GL Display List Engine") {}

GLDisplayListEngine::~GLDisplayListEngine() { RemoveAll(); }

void GLDisplayListEngine::Init() { Engine->Console->Log("ZOK GL: Display List Engine initialized!"); }

int32_t GLDisplayListEngine::AddList(ZRDisplayList* list) {
  Lists.push_back(list);
  LastList = static_cast<int32_t>(Lists.size()) - 1;
  return LastList;
}

int32_t GLDisplayListEngine::FindList(const ZRDisplayList* list) const {
  for (size_t i = 0; i < Lists.size(); ++i) {
    // The null test makes a search for null return -1 rather than the first empty slot.
    if (Lists[i] != nullptr && Lists[i] == list) return static_cast<int32_t>(i);
  }
  return -1;
}

void GLDisplayListEngine::DeleteGLList(uint32_t id) {
  if (glIsList(id)) glDeleteLists(id, 1);
}

void GLDisplayListEngine::RemoveList(ZRDisplayList* list) {
  const int32_t index = FindList(list);
  if (index < 0) return;
  DeleteGLList(list->ListId);
  Lists[static_cast<size_t>(index)] = nullptr;
  const int32_t before = LastList;
  while (LastList >= 0 && Lists[static_cast<size_t>(LastList)] == nullptr) --LastList;
  // Trailing empty slots go at once: with A, empty, C, removing C takes LastList from 2 to 0 and
  // leaves one slot.
  if (LastList != before) Lists.resize(static_cast<size_t>(LastList + 1));
}

void GLDisplayListEngine::RemoveAll() {
  for (size_t i = 0; i < Lists.size(); ++i) {
    ZRDisplayList* list = Lists[i];
    if (list == nullptr) continue;
    RemoveList(list);
    // Deleted only after RemoveList, which still reads its ListId; lists with another owner are
    // just unregistered.
    if (list->GetOwner() == this) delete list;
  }
  Lists.clear();
  LastList = -1;
}
