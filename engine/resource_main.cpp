/*
 * Keeps the source name and the loaded flag; the base Load does nothing and Unload only resets the
 * flag.
 */
#include "resource_main.h"

ZOKResource::ZOKResource(ZOKObject* owner, const std::string& name) : ZOKObject(owner, name) {
  FileName.clear();
  Loaded = false;
}

ZOKResource::~ZOKResource() { ZOKResource::Unload(); }

void ZOKResource::Load(const std::string&) {}

void ZOKResource::Unload() { Loaded = false; }

void ZOKResource::BeginLoad(const std::string& source, const std::string& kindName) {
  FileName = source;
  // Once renamed, a later load normally changes FileName only.
  if (Name() == kindName) {
    SetName(source);
  }
}
