#include "zok_object.h"

#include "zok_console.h"
#include "zok_main.h"

#include <algorithm>

int32_t ZOKObject::FIDCounter = 0;
int64_t ZOKObject::FInstanceCount = 0;

std::string ZOKObject::Cut(const std::string& text, size_t length) {
  return text.size() > length ? text.substr(0, length) : text;
}

ZOKObject::ZOKObject(ZOKObject* owner, const std::string& name) {
  const std::string cut = Cut(name);
  ++FInstanceCount;
  UniqueChildren = true;
  FID = ++FIDCounter;
  FName = cut;
  // Only the base operation can run during construction; no class overrides it.
  ZOKObject::SetOwner(owner);
  LogLifecycle("OBJECT_CREATE: ");
}

ZOKObject::~ZOKObject() {
  FreeChildren();
  FChildren.shrink_to_fit();
  DetachFromOwner();
  LogLifecycle("OBJECT_DELETE: ");
  --FInstanceCount;
}

void ZOKObject::LogLifecycle(const char* prefix) const {
  if (Engine != nullptr && Engine->Console != nullptr && Engine->LogObjects) {
    Engine->Console->Log(prefix + Describe());
  }
}

void ZOKObject::SetName(const std::string& name) { FName = Cut(name); }

void ZOKObject::SetOwner(ZOKObject* owner) {
  FOwner = (owner == this) ? nullptr : owner;
  if (FOwner != nullptr) {
    FOwner->AddChild(this);
  }
}

void ZOKObject::AddChild(ZOKObject* child) {
  if (UniqueChildren && HasChild(child)) {
    return;
  }
  // The list keeps its storage: objects that come and go every frame (the
  // game's entities, a particle system's particles) would otherwise move the
  // list to new memory twice each.
  FChildren.push_back(child);
}

void ZOKObject::RemoveChild(ZOKObject* child) {
  auto it = std::find(FChildren.begin(), FChildren.end(), child);
  if (it != FChildren.end()) {
    FChildren.erase(it);
  }
}

bool ZOKObject::HasChild(const ZOKObject* child) const {
  return std::find(FChildren.begin(), FChildren.end(), child) != FChildren.end();
}

void ZOKObject::FreeChildren() {
  // Each child leaves this list while it is destroyed; walking from the end
  // keeps the remaining indices valid.
  // A child registered twice (lists without unique children) is destroyed once.
  while (!FChildren.empty()) {
    ZOKObject* child = FChildren.back();
    if (child == nullptr) {
      FChildren.pop_back();
      continue;
    }
    FChildren.erase(std::remove(FChildren.begin(), FChildren.end(), child), FChildren.end());
    delete child;
  }
}

void ZOKObject::DetachFromOwner() {
  if (FOwner != nullptr) {
    FOwner->RemoveChild(this);
  }
}

std::string ZOKObject::Describe() const {
  return "ID " + std::to_string(FID) + ": \"" + FName + "\" (" + ClassName() + ")";
}
