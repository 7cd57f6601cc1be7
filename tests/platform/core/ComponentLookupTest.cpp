// Finding components by kind: the answers the engine keeps per component class must stay those a
// dynamic_cast gives, for bases, for interfaces beside Component, and as components come and go.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"

namespace {
class Damage {
 public:
  virtual ~Damage() = default;
  virtual int Amount() const = 0;
};
class Gun : public Behaviour {};
class Rifle : public Gun, public Damage {
 public:
  int Amount() const override { return 7; }
};
class Pistol : public Gun {};
class Crate : public Component, public Damage {
 public:
  int Amount() const override { return 1; }
};

TEST(ComponentLookupTest, BasesAndInterfacesAreFoundAsOnFirstAsking) {
  Engine engine;
  SceneObject* a = engine.CreateObject("A");
  Pistol* pistol = a->AddComponent<Pistol>();
  Rifle* rifle = a->AddComponent<Rifle>();
  SceneObject* b = engine.CreateObject("B");
  Crate* crate = b->AddComponent<Crate>();
  // Twice each: the second answer comes from what the first taught the engine.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    EXPECT_EQ(a->GetComponent<Gun>(), pistol);
    EXPECT_EQ(a->GetComponent<Rifle>(), rifle);
    EXPECT_EQ(a->GetComponent<Damage>(), static_cast<Damage*>(rifle));
    EXPECT_EQ(a->GetComponent<Damage>()->Amount(), 7);
    EXPECT_EQ(b->GetComponent<Damage>(), static_cast<Damage*>(crate));
    EXPECT_EQ(b->GetComponent<Gun>(), nullptr);
    EXPECT_EQ(a->GetComponents<Gun>(), (std::vector<Gun*>{pistol, rifle}));
    EXPECT_EQ(a->GetComponent<Behaviour>(), static_cast<Behaviour*>(pistol));
    EXPECT_EQ(b->GetComponent<Behaviour>(), nullptr);
    EXPECT_EQ(a->GetComponent<Transform>(), a->transform());
  }
}

TEST(ComponentLookupTest, ComponentsOnTheirWayOutAreSkippedAndNewcomersFound) {
  Engine engine;
  SceneObject* o = engine.CreateObject("O");
  EXPECT_EQ(o->GetComponent<Gun>(), nullptr);
  Pistol* first = o->AddComponent<Pistol>();
  EXPECT_EQ(o->GetComponent<Gun>(), first);
  Rifle* second = o->AddComponent<Rifle>();
  Destroy(first);
  EXPECT_EQ(o->GetComponent<Gun>(), second);  // at once, though it lives to the end of the frame
  engine.Step();
  EXPECT_EQ(o->GetComponents<Gun>(), std::vector<Gun*>{second});
  Destroy(second);
  engine.Step();
  EXPECT_EQ(o->GetComponent<Gun>(), nullptr);
  Pistol* third = o->AddComponent<Pistol>();
  EXPECT_EQ(o->GetComponent<Gun>(), third);
}

TEST(ComponentLookupTest, EveryEngineLearnsAfresh) {
  for (int run = 0; run < 2; ++run) {
    Engine engine;
    SceneObject* o = engine.CreateObject("O");
    Rifle* rifle = o->AddComponent<Rifle>();
    EXPECT_EQ(o->GetComponentInChildren<Damage>(), static_cast<Damage*>(rifle));
    EXPECT_EQ(engine.FindObjectOfType<Pistol>(), nullptr);
    EXPECT_EQ(engine.FindObjectsOfType<Gun>(), std::vector<Gun*>{rifle});
  }
}
}  // namespace
