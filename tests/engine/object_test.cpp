/*
 * Covers ownership, naming and counting of ZOKObject, then the error and lifecycle logging of the
 * engine root. TracedObject adds its name to the list behind GDestroyed as its destructor starts,
 * so a test can compare the order of destruction. A test that records points GDestroyed at a local
 * vector and resets it before that vector goes away.
 */
#include "platform_dialog.h"
#include "resource_list.h"
#include "test_engine.h"
#include "zok_console.h"
#include "zok_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records the order in which objects begin their destruction: an owner's own
// destructor runs before the object model frees its children.
std::vector<std::string>* GDestroyed = nullptr;

class TracedObject : public ZOKObject {
public:
  TracedObject(ZOKObject* owner, const std::string& name) : ZOKObject(owner, name) {}
  ~TracedObject() override {
    // The pointer is null in tests that do not record. The name is still readable here, because
    // the base part is destroyed after this body.
    if (GDestroyed != nullptr) GDestroyed->push_back(Name());
  }
  const char* ClassName() const override { return "TracedObject"; }
};

TEST(ObjectModel, NameIsCutTo32CharactersAndDescribed) {
  TracedObject object(nullptr, std::string(40, 'n'));
  EXPECT_EQ(object.Name(), std::string(32, 'n'));
  EXPECT_EQ(object.Describe(), "ID " + std::to_string(object.ID()) + ": \"" + std::string(32, 'n') + "\" (TracedObject)");
  object.SetName(std::string(33, 'm'));
  EXPECT_EQ(object.Name().size(), 32u);
}

TEST(ObjectModel, OwnerRegistrationAndSelfOwner) {
  TracedObject owner(nullptr, "owner");
  auto* child = new TracedObject(&owner, "child");
  EXPECT_TRUE(owner.HasChild(child));
  // UniqueChildren has not been touched here, so uniqueness is what a new object starts with.
  owner.AddChild(child);  // unique children: still one entry
  EXPECT_EQ(owner.Children().size(), 1u);

  TracedObject loner(nullptr, "loner");
  // An object that owned itself would be freed again by its own destructor, so this call has to
  // leave it without an owner.
  loner.SetOwner(&loner);
  EXPECT_FALSE(loner.HasOwner());
  EXPECT_TRUE(loner.Children().empty());
}

TEST(ObjectModel, OwnerDestroysChildrenLastRegisteredFirst) {
  std::vector<std::string> destroyed;
  GDestroyed = &destroyed;
  auto* owner = new TracedObject(nullptr, "owner");
  // The pointer is dropped on purpose: the owner registers the child and frees it.
  new TracedObject(owner, "a");
  auto* b = new TracedObject(owner, "b");
  new TracedObject(owner, "c");
  new TracedObject(b, "b1");
  delete owner;
  GDestroyed = nullptr;
  // Children go from the last registered to the first, and each takes its own children along
  // before the next one: c, then b with b1, then a.
  EXPECT_EQ(destroyed, (std::vector<std::string>{"owner", "c", "b", "b1", "a"}));
}

TEST(ObjectModel, DestroyedChildLeavesItsOwner) {
  std::vector<std::string> destroyed;
  GDestroyed = &destroyed;
  auto* owner = new TracedObject(nullptr, "owner");
  auto* a = new TracedObject(owner, "a");
  new TracedObject(owner, "b");
  // The child has to leave the owner's list as it dies, or the owner would delete it a second
  // time.
  delete a;
  EXPECT_EQ(owner->Children().size(), 1u);
  delete owner;
  GDestroyed = nullptr;
  EXPECT_EQ(destroyed, (std::vector<std::string>{"a", "owner", "b"}));
}

TEST(ObjectModel, ChildRegisteredTwiceWithoutUniqueChildrenIsDestroyedOnce) {
  std::vector<std::string> destroyed;
  GDestroyed = &destroyed;
  auto* owner = new TracedObject(nullptr, "owner");
  owner->UniqueChildren = false;
  auto* child = new TracedObject(owner, "child");
  // With uniqueness off the same child takes a second slot. Its destruction must clear both, or
  // the owner would go on to a freed object.
  owner->AddChild(child);
  EXPECT_EQ(owner->Children().size(), 2u);
  delete owner;
  GDestroyed = nullptr;
  EXPECT_EQ(destroyed, (std::vector<std::string>{"owner", "child"}));
}

TEST(ObjectModel, IdsKeepRisingAndInstancesAreCounted) {
  // Counts are compared with this starting value, so other objects alive in the process do not
  // matter.
  const int64_t before = ZOKObject::InstanceCount();
  auto* first = new TracedObject(nullptr, "x");
  const int32_t id = first->ID();
  EXPECT_EQ(ZOKObject::InstanceCount(), before + 1);
  delete first;
  TracedObject second(nullptr, "y");
  // An ID is not given out again after its object is gone: the second object gets the next number,
  // although only one of the two is alive.
  EXPECT_EQ(second.ID(), id + 1);
  EXPECT_EQ(ZOKObject::InstanceCount(), before + 1);
}

TEST(EngineRoot, ErrorWritesOneLogLineWithoutBox) {
  TestEngine env;
  std::vector<std::string> boxes;
  PlatformDialog::SetObserver([&](const std::string& text) { boxes.push_back(text); });
  Engine->Error("ZK_FILE", "x");
  Engine->Error(std::string(40, 'K'), "y");
  // The observer holds a reference to the local list, so it is removed before the test ends.
  PlatformDialog::SetObserver(nullptr);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(env.ErrorLines(), (std::vector<std::string>{"  ERROR: ZK_FILE: x", "  ERROR: " + std::string(32, 'K') + ": y"}));
}

TEST(EngineRoot, LogObjectsWritesLifecycleLines) {
  TestEngine env;
  Engine->LogObjects = true;
  auto* object = new TracedObject(nullptr, "traced");
  // During construction and destruction only the object model's part of the
  // object exists, so these lines name the base class.
  const std::string description = "ID " + std::to_string(object->ID()) + ": \"traced\" (ZOKObject)";
  delete object;
  Engine->LogObjects = false;
  const auto lines = env.LogLines();
  // Fewer than two lines would make the index below wrap around, so the test stops here.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "OBJECT_CREATE: " + description);
  EXPECT_EQ(lines[lines.size() - 1], "OBJECT_DELETE: " + description);
}

TEST(EngineRoot, LeftoverObjectsAreReportedOnDestruction) {
  std::vector<std::string> boxes;
  PlatformDialog::SetObserver([&](const std::string& text) { boxes.push_back(text); });
  {
    auto* engine = new ZOKEngine();
    engine->ShowErrorMessages = false;
    delete engine;  // only the engine alive: no message
  }
  EXPECT_TRUE(boxes.empty());
  auto* engine = new ZOKEngine();
  auto* a = new TracedObject(nullptr, "a");
  auto* b = new TracedObject(nullptr, "b");
  // Neither object has an owner, so the engine does not free them. It reports 2, leaving itself
  // out of the count, and both are deleted safely after it.
  delete engine;
  PlatformDialog::SetObserver(nullptr);
  delete a;
  delete b;
  EXPECT_EQ(boxes, (std::vector<std::string>{"There are still 2 instances of ZOK Objects left!"}));
}

TEST(EngineRootDeathTest, FatalErrorLogsAndExitsWithItsCode) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child writes into this test's folder
  TestEngine env;
  // The call runs in a child process, which really exits. The parent then finds the error line in
  // the log file both share.
  EXPECT_EXIT(Engine->FatalError(1, "m"), testing::ExitedWithCode(1), "");
  const auto errors = env.ErrorLines();
  ASSERT_EQ(errors.size(), 1u);
  // The carriage returns in the message do not split it: it still counts as one line.
  EXPECT_EQ(errors[0], "  ERROR: ZK_ERRORSHUTDOWN: Error Code: 1\r\rERROR: m");
}

}  // namespace
