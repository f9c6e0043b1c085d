/*
 * Releases a display list through the display list engine, at most once for each load, with Loaded
 * as the guard.
 */
#include "resource_displaylist.h"

#include "gl_displaylistengine.h"
#include "gl_main.h"
#include "zok_console.h"
#include "zok_main.h"

namespace {
const char* const KindName = "RESOURCE DISPLAYLIST";
}

ZRDisplayList::ZRDisplayList(ZOKObject* owner) : ZOKResource(owner, KindName) {}

ZRDisplayList::~ZRDisplayList() { ZRDisplayList::Unload(); }

void ZRDisplayList::Unload() {
  if (!Loaded) return;
  if (Name() != KindName) Engine->Console->Log("Deleting Display List: \"" + Name() + "\"");
  // At shutdown either object may be gone already; Loaded is cleared regardless.
  if (GLMain != nullptr && GLMain->DisplayListEngine != nullptr) GLMain->DisplayListEngine->RemoveList(this);
  Loaded = false;
}
