#pragma once
// The object model shared by every engine and game class: an ID, a short name,
// an owner and an ordered list of owned children.

#include <cstdint>
#include <string>
#include <vector>

class ZOKObject {
public:
  ZOKObject(ZOKObject* owner, const std::string& name);
  virtual ~ZOKObject();

  ZOKObject(const ZOKObject&) = delete;
  ZOKObject& operator=(const ZOKObject&) = delete;

  int32_t ID() const { return FID; }
  const std::string& Name() const { return FName; }
  void SetName(const std::string& name);

  virtual ZOKObject* GetOwner() const { return FOwner; }
  virtual bool HasOwner() const { return FOwner != nullptr; }
  virtual void SetOwner(ZOKObject* owner);

  void AddChild(ZOKObject* child);
  void RemoveChild(ZOKObject* child);
  bool HasChild(const ZOKObject* child) const;
  void FreeChildren();
  void DetachFromOwner();

  const std::vector<ZOKObject*>& Children() const { return FChildren; }
  bool UniqueChildren = true;

  // "ID 15: "ZOK Engine Timer" (ZOKTimer)"
  std::string Describe() const;
  virtual const char* ClassName() const { return "ZOKObject"; }

  static int64_t InstanceCount() { return FInstanceCount; }

  // Names of objects and most keys are limited to 32 characters.
  static constexpr size_t MaxNameLength = 32;
  static std::string Cut(const std::string& text, size_t length = MaxNameLength);

private:
  void LogLifecycle(const char* prefix) const;

  int32_t FID = 0;
  std::string FName;
  ZOKObject* FOwner = nullptr;
  std::vector<ZOKObject*> FChildren;

  static int32_t FIDCounter;
  static int64_t FInstanceCount;
};
