/*
 * Gives each math sub-object its name and class name through ZOKObject. The one link among them is
 * in ZMCollision3D, which makes a ZMC3DResponse with itself as owner and keeps the pointer in
 * Response. The other classes add no state.
 */
#pragma once
// Math sub-objects without operations of their own; they take part in the
// object model only.

#include "zok_object.h"

class ZMCollision2D : public ZOKObject {
public:
  explicit ZMCollision2D(ZOKObject* owner) : ZOKObject(owner, "ZOK Engine Math Collision 2D") {}
  const char* ClassName() const override { return "ZMCollision2D"; }
};

class ZMC3DResponse : public ZOKObject {
public:
  // This name lacks the "ZOK Engine" prefix of its neighbours, so a comparison by name needs this
  // exact text.
  explicit ZMC3DResponse(ZOKObject* owner) : ZOKObject(owner, "Math Collision 3D Response") {}
  const char* ClassName() const override { return "ZMC3DResponse"; }
};

class ZMCollision3D : public ZOKObject {
public:
  explicit ZMCollision3D(ZOKObject* owner) : ZOKObject(owner, "ZOK Engine Math Collision 3D") {
    Response = new ZMC3DResponse(this);
  }
  const char* ClassName() const override { return "ZMCollision3D"; }
  ZMC3DResponse* Response = nullptr;
};

class ZMMatrix : public ZOKObject {
public:
  explicit ZMMatrix(ZOKObject* owner) : ZOKObject(owner, "ZOK Engine Math Matrix") {}
  const char* ClassName() const override { return "ZMMatrix"; }
};

class ZMQuaternion : public ZOKObject {
public:
  explicit ZMQuaternion(ZOKObject* owner) : ZOKObject(owner, "ZOK Engine Math Quaternion") {}
  const char* ClassName() const override { return "ZMQuaternion"; }
};
