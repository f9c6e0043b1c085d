#pragma once
// The base of everything loaded from a data file and released again. A kind
// loads from a source name such as "sounds\crystal1" (no extension) and
// releases its data on Unload and on destruction.
//
// C++ note: a destructor cannot reach a subclass's Unload, so every kind that
// overrides Unload calls it from its own destructor too.

#include "zok_object.h"

#include <string>

class ZOKResource : public ZOKObject {
public:
  ZOKResource(ZOKObject* owner, const std::string& name);
  ~ZOKResource() override;
  const char* ClassName() const override { return "ZOKResource"; }

  bool IsLoaded() const { return Loaded; }
  virtual void Load(const std::string& source);
  virtual void Unload();
  virtual void Prepare() {}

  std::string FileName;
  bool Loaded = false;

protected:
  // At the start of a kind's Load: remembers the source and, while the
  // object still carries its kind name, takes the source as its name.
  void BeginLoad(const std::string& source, const std::string& kindName);
};
