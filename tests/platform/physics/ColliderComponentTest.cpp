// Collider components in a scene file: ray casts through the Physics facade, colliders following
// their transforms, inactive / disabled / destroyed colliders, object layers, triggers with their
// listeners, ignored pairs for the character controller, and the static geometry for the nav bake.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"

namespace {

/// Counts trigger events on its object; entering arms `arm` (the ledge-climb set-up).
class TriggerProbe : public Behaviour, public TriggerListener {
 public:
  Ref<BoxCollider> arm;
  std::vector<std::string> entered, exited;
  void OnTriggerEnter(Collider* other) override {
    entered.push_back(other->gameObject()->name);
    if (BoxCollider* a = arm.Get()) a->SetEnabled(true);
  }
  void OnTriggerExit(Collider* other) override { exited.push_back(other->gameObject()->name); }
};

SK_COMPONENT(TriggerProbe, "TriggerProbe") { f.Field("arm", &TriggerProbe::arm); }

std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
  std::vector<std::string> names;
  for (const RaycastHit& h : hits) names.push_back(h.gameObject()->name);
  return names;
}

const Vec3 kEast{1, 0, 0};
const Vec3 kDown{0, -1, 0};

// tests/platform/physics/data/scenes/PhysicsArena.json: a ground and a wall of level geometry, a crate
// of cover, a soldier with a head, a ledge trigger arming a disabled climb trigger, the player's
// controller, and an inactive box.
class PhysicsArena : public testing::Test {
 protected:
  PhysicsArena() {
    SK_REGISTER(TriggerProbe);
    Assets::SetRoot(SKIRMISH_TEST_DATA "/platform/physics/data");
    EXPECT_TRUE(SceneManager::Get().LoadScene("PhysicsArena"));
  }
  SceneObject* Object(const std::string& path) { return engine.FindPath(path, true); }
  template <class T>
  T* Get(const std::string& path) {
    return Object(path)->GetComponent<T>();
  }
  static bool Ignored(Collider* a, Collider* b) {
    return Physics::World().IsCollisionIgnored(a->colliderId(), b->colliderId());
  }
  // The player walks at `velocity` for `frames` steps, with a little gravity, as the kit's mover does.
  void Walk(Vec3 velocity, int frames) {
    auto* controller = Get<CharacterController>("Player");
    for (int i = 0; i < frames; ++i) {
      controller->Move(Vec3(velocity.x, -2.0f, velocity.z) / 60.0f);
      engine.Step();
    }
  }

  Engine engine;
};

TEST_F(PhysicsArena, RaysFindTheCollidersOnTheMaskNearestFirst) {
  // At knee height from the west: crate (cover, 20), player (11), soldier (13).
  Vec3 from{-10, 0.5f, 0};
  auto hit = Physics::Raycast(from, kEast, 100.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject()->name, "Crate");
  EXPECT_EQ(hit->collider.Get(), Get<BoxCollider>("Crate"));
  EXPECT_EQ(hit->transform(), Object("Crate")->transform());
  EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);
  EXPECT_NEAR(hit->point.x, -5.5f, 1e-4f);

  EXPECT_EQ(Physics::Raycast(from, kEast, 100.0f, LayerBit(13))->gameObject()->name, "Soldier");
  EXPECT_EQ(Physics::Raycast(from, kEast, 100.0f, LayerBit(11) | LayerBit(13))->gameObject()->name, "Player");
  EXPECT_FALSE(Physics::Raycast(from, kEast, 4.0f));
  EXPECT_EQ(Names(Physics::RaycastAll(from, kEast, 100.0f)), (std::vector<std::string>{"Crate", "Player", "Soldier"}));
  // From above the soldier, the head comes before the body it sits in.
  EXPECT_EQ(Names(Physics::RaycastAll({5, 5, 0}, kDown, 10.0f, LayerBit(13) | LayerBit(10))),
            (std::vector<std::string>{"Head", "Soldier", "Ground"}));
  // A trigger is hit unless the caller says not.
  EXPECT_EQ(Physics::Raycast({0, 1, -10}, {0, 0, 1}, 100.0f)->gameObject()->name, "Ledge");
  EXPECT_EQ(Physics::Raycast({0, 1, -10}, {0, 0, 1}, 100.0f, kAllLayers, QueryTriggers::Ignore)->gameObject()->name,
            "Player");
}

TEST_F(PhysicsArena, ARayRightAfterATeleportSeesTheNewPlace) {
  Object("Soldier")->transform()->SetPosition({-8, 0, 0});
  auto body = Physics::Raycast({-10, 0.5f, 0}, kEast, 100.0f, LayerBit(13));
  ASSERT_TRUE(body);
  EXPECT_NEAR(body->distance, 1.6f, 1e-4f);
  // The head is a child: it went along.
  auto head = Physics::Raycast({-8, 5, 0}, kDown, 10.0f, LayerBit(13));
  ASSERT_TRUE(head);
  EXPECT_EQ(head->gameObject()->name, "Head");
  EXPECT_NEAR(head->distance, 5.0f - 1.85f, 1e-4f);
  EXPECT_FALSE(Physics::Raycast({5, 5, 0}, kDown, 10.0f, LayerBit(13)));

  // Level geometry is taken to stand still between steps: a moved static wall is seen after the
  // next step (or an explicit sync), not by the very next query.
  const Vec3 north{0, 0, 1};
  Object("Wall")->transform()->SetPosition({0, 1.5f, 8});
  EXPECT_NEAR(Physics::Raycast({0, 1, 0}, north, 20.0f, LayerBit(10))->distance, 4.75f, 1e-4f);
  Physics::SyncTransforms();
  EXPECT_NEAR(Physics::Raycast({0, 1, 0}, north, 20.0f, LayerBit(10))->distance, 7.75f, 1e-4f);
}

// The collision world skips colliders whose placement did not change since they were last synced;
// a move seen first by someone else, a second move on top of it, and a move of a new parent must
// all still reach the head.
TEST_F(PhysicsArena, AChildColliderFollowsEveryMoveOfWhatCarriesIt) {
  Transform* soldier = Object("Soldier")->transform();
  Transform* head = Object("Soldier/Head")->transform();
  auto headAt = [](float x) { return Physics::Raycast({x, 5, 0}, kDown, 10.0f, LayerBit(13)); };
  ASSERT_TRUE(headAt(5));
  soldier->SetPosition({-8, 0, 0});
  EXPECT_NEAR(head->position().x, -8.0f, 1e-5f);  // read before any query synced it
  soldier->SetPosition({-6, 0, 0});
  auto moved = headAt(-6);
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->gameObject()->name, "Head");
  EXPECT_FALSE(headAt(-8));

  Transform* carrier = engine.CreateObject("Carrier")->transform();
  carrier->SetPosition({-6, 0, 0});
  head->SetParent(carrier);
  EXPECT_TRUE(headAt(-6));  // where it stood
  carrier->SetPosition({2, 0, 0});
  soldier->SetPosition({-7, 0, 0});
  auto carried = headAt(2);
  ASSERT_TRUE(carried);
  EXPECT_EQ(carried->gameObject()->name, "Head");
  auto left = headAt(-7);
  ASSERT_TRUE(left);
  EXPECT_EQ(left->gameObject()->name, "Soldier");  // the body it left behind, no head on it
}

TEST_F(PhysicsArena, ScaleAndRotationShapeTheCollider) {
  Transform* crate = Object("Crate")->transform();
  crate->SetLocalScale({2, 1, 1});
  EXPECT_NEAR(Physics::Raycast({-10, 0.5f, 0}, kEast, 100.0f)->distance, 4.0f, 1e-4f);
  crate->SetLocalRotation(Math::AngleAxis(90, Math::Up));  // the long side now runs north-south
  EXPECT_NEAR(Physics::Raycast({-10, 0.5f, 0}, kEast, 100.0f)->distance, 4.5f, 1e-4f);
  Get<BoxCollider>("Crate")->center = {0, 0, 1};  // a centre offset turns with the object
  EXPECT_NEAR(Physics::Raycast({-10, 0.5f, 0}, kEast, 100.0f)->distance, 5.5f, 1e-4f);
}

TEST_F(PhysicsArena, InactiveDisabledAndDestroyedCollidersAreNeverHit) {
  const Vec3 north{0, 0, 1};
  EXPECT_EQ(Physics::Raycast({0, 0.5f, 7}, north, 10.0f), std::nullopt);  // Hidden starts inactive
  Object("Hidden")->SetActive(true);
  EXPECT_EQ(Physics::Raycast({0, 0.5f, 7}, north, 10.0f)->gameObject()->name, "Hidden");
  Object("Hidden")->SetActive(false);
  EXPECT_EQ(Physics::Raycast({0, 0.5f, 7}, north, 10.0f), std::nullopt);

  // The climb trigger starts disabled ("enabled": false in the scene).
  auto* climb = Get<BoxCollider>("Climb");
  EXPECT_FALSE(climb->enabled());
  EXPECT_EQ(Physics::Raycast({0, 10, -5}, kDown, 20.0f)->gameObject()->name, "Ledge");

  Vec3 from{-10, 0.5f, 0};
  Get<BoxCollider>("Crate")->SetEnabled(false);
  EXPECT_EQ(Physics::Raycast(from, kEast, 100.0f)->gameObject()->name, "Player");
  Get<BoxCollider>("Crate")->SetEnabled(true);
  auto crateHit = Physics::Raycast(from, kEast, 100.0f);
  EXPECT_EQ(crateHit->gameObject()->name, "Crate");

  Object("Soldier")->SetActive(false);
  EXPECT_EQ(Names(Physics::RaycastAll(from, kEast, 100.0f)), (std::vector<std::string>{"Crate", "Player"}));

  ColliderId crate = Get<BoxCollider>("Crate")->colliderId();
  Destroy(Object("Crate"));
  EXPECT_EQ(Physics::Raycast(from, kEast, 100.0f)->gameObject()->name, "Player") << "gone as soon as destroyed";
  engine.Step();
  EXPECT_FALSE(Physics::World().Exists(crate));
  EXPECT_FALSE(crateHit->collider) << "a kept hit reads empty once its collider is gone";
  EXPECT_EQ(crateHit->gameObject(), nullptr);
}

// Colliders taken away in any order while they wait to be synced, most of them at once as an
// unloading scene does: the rest still follow their transforms, and new ones join.
TEST(ColliderLists, ManyTakenAwayWhileQueuedLeaveTheRestInStep) {
  Log::SetPrintLevel(LogLevel::Error);
  Engine engine;
  std::vector<SceneObject*> balls;
  auto add = [&](float x) {
    SceneObject* o = engine.CreateObject("Ball " + std::to_string(balls.size()));
    o->transform()->SetPosition({x, 0, 0});
    o->AddComponent<SphereCollider>()->radius = 0.3f;
    balls.push_back(o);
  };
  for (int i = 0; i < 12; ++i) add(float(i) * 2.0f);
  engine.Step();
  auto hitAt = [&](float x, float z) -> std::string {
    auto hit = Physics::Raycast({x, 5, z}, kDown, 10.0f);
    return hit ? hit->gameObject()->name : "";
  };
  // Every ball moves 1 m north (all of them queued), then two of three are taken away, which
  // closes up the list part way through.
  for (SceneObject* b : balls) b->transform()->SetPosition(b->transform()->position() + Vec3(0, 0, 1));
  const std::vector<int> kept{1, 4, 8, 11};
  for (int i : {0, 6, 2, 10, 3, 9, 5, 7}) engine.Destroy(balls[std::size_t(i)]);
  engine.Step();
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    const bool stays = std::find(kept.begin(), kept.end(), i) != kept.end();
    EXPECT_EQ(hitAt(float(i) * 2.0f, 1), stays ? "Ball " + std::to_string(i) : "");
    EXPECT_EQ(hitAt(float(i) * 2.0f, 0), "") << "nothing left where they stood";
  }
  for (int i : kept) balls[std::size_t(i)]->transform()->SetPosition({float(i) * 2.0f, 0, -3});
  for (int i = 0; i < 3; ++i) add(100.0f + float(i) * 2.0f);
  for (int i : kept) EXPECT_EQ(hitAt(float(i) * 2.0f, -3), "Ball " + std::to_string(i));
  EXPECT_EQ(hitAt(102, 0), "Ball 13");
  Physics::SyncTransforms();
  EXPECT_EQ(hitAt(104, 0), "Ball 14");
}

// A sphere's radius, like every size, counts from the next ray on; a collider taken off an object
// that stays leaves the object's later moves alone.
TEST_F(PhysicsArena, SettingsCountAtOnceAndARemovedColliderLetsGo) {
  auto* head = Get<SphereCollider>("Soldier/Head");
  const Vec3 above = Object("Soldier/Head")->transform()->position() + Vec3(0, 5, 0);
  EXPECT_NEAR(Physics::Raycast(above, kDown, 10.0f, LayerBit(13))->distance, 5.0f - 0.15f, 1e-4f);
  head->radius = 0.25f;
  EXPECT_NEAR(Physics::Raycast(above, kDown, 10.0f, LayerBit(13))->distance, 5.0f - 0.25f, 1e-4f);

  engine.Destroy(head);
  engine.Step();
  Object("Soldier/Head")->transform()->SetLocalPosition({0, 5, 0});
  Object("Soldier")->SetLayer(0);
  engine.Step();
  EXPECT_EQ(Object("Soldier/Head")->GetComponent<SphereCollider>(), nullptr);
}

TEST_F(PhysicsArena, TheObjectsLayerIsTheCollidersLayer) {
  // A dead soldier's colliders move to layer 0.
  Object("Soldier")->SetLayer(0);
  Object("Soldier/Head")->SetLayer(0);
  EXPECT_FALSE(Physics::Raycast({5, 5, 0}, kDown, 10.0f, LayerBit(13)));
  EXPECT_EQ(Physics::Raycast({5, 5, 0}, kDown, 10.0f, LayerBit(0))->gameObject()->name, "Head");
}

TEST_F(PhysicsArena, EnteringTheLedgeTriggerArmsTheClimb) {
  auto* ledge = Get<TriggerProbe>("Ledge");
  auto* visitor = Get<TriggerProbe>("Player");
  int calls = 0;
  Get<BoxCollider>("Ledge")->onTriggerEnter = [&](Collider* other) {
    ++calls;
    EXPECT_EQ(other, Get<CharacterController>("Player"));
  };
  engine.Step();
  EXPECT_TRUE(ledge->entered.empty()) << "the static ground under the trigger does not enter it";
  Walk({0, 0, -4}, 60);
  EXPECT_EQ(ledge->entered, (std::vector<std::string>{"Player"}));
  EXPECT_EQ(visitor->entered, (std::vector<std::string>{"Ledge"})) << "the visitor hears of it too";
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(Get<BoxCollider>("Climb")->enabled());
  Walk({0, 0, 4}, 90);
  EXPECT_EQ(ledge->exited, (std::vector<std::string>{"Player"}));
  EXPECT_EQ(calls, 1);
}

TEST_F(PhysicsArena, AnAimAssistSphereNeverEntersItsOwnSoldier) {
  SceneObject* assist = engine.CreateObject("AimAssist");
  assist->transform()->SetParent(Object("Soldier")->transform(), false);
  assist->transform()->SetLocalPosition({0, 1.5f, 0});
  auto* sphere = assist->AddComponent<SphereCollider>();
  sphere->isTrigger = true;
  sphere->radius = 0.8f;
  auto* probe = assist->AddComponent<TriggerProbe>();
  engine.Step();
  EXPECT_TRUE(probe->entered.empty()) << "his own body and head";
  assist->transform()->SetParent(nullptr, true);  // the same sphere where it stood, on its own
  engine.Step();
  EXPECT_EQ(probe->entered, (std::vector<std::string>{"Soldier", "Head"}));
}

TEST_F(PhysicsArena, IgnoredPairsLetTheControllerWalkThrough) {
  auto* player = Get<CharacterController>("Player");
  Walk({4, 0, 0}, 90);
  float blocked = Object("Player")->transform()->position().x;
  EXPECT_LT(blocked, 5.0f - 0.8f + 0.01f);
  EXPECT_GT(blocked, 5.0f - 0.8f - 0.05f);

  // The soldiers switch off collisions between each of their colliders and the player's capsule.
  for (Collider* c : Object("Soldier")->GetComponentsInChildren<Collider>()) Physics::IgnoreCollision(c, player);
  EXPECT_TRUE(Ignored(Get<SphereCollider>("Soldier/Head"), player));
  Walk({4, 0, 0}, 60);
  EXPECT_GT(Object("Player")->transform()->position().x, 6.0f);

  // A pair named while one side is inactive (and has never woken) holds once it wakes.
  Physics::IgnoreCollision(Get<BoxCollider>("Hidden"), player);
  Object("Hidden")->SetActive(true);
  EXPECT_TRUE(Ignored(Get<BoxCollider>("Hidden"), player));
  Physics::IgnoreCollision(Get<BoxCollider>("Hidden"), player, false);
  EXPECT_FALSE(Ignored(Get<BoxCollider>("Hidden"), player));
}

TEST_F(PhysicsArena, TheControllerStandsSlidesAndCrouches) {
  auto* controller = Get<CharacterController>("Player");
  Transform* player = Object("Player")->transform();
  Walk({0, 0, 0}, 30);
  EXPECT_TRUE(controller->isGrounded());
  EXPECT_NEAR(player->position().y, 0.0f, 0.03f);
  EXPECT_GE(player->position().y, 0.0f);

  Walk({2, 0, 6}, 60);  // diagonally into the wall (its face at z = 4.75)
  EXPECT_TRUE(controller->collisionFlags() & kCollidedSides);
  EXPECT_LE(player->position().z, 4.75f - 0.4f);
  EXPECT_NEAR(player->position().x, 2.0f, 0.05f);
  EXPECT_TRUE(controller->isGrounded());

  // Crouching: shorter, with the centre lowered so the feet stay put.
  controller->height = 1.0f;
  controller->center = {0, 0.5f, 0};
  EXPECT_NEAR(Physics::Raycast({player->position().x, 5, player->position().z}, kDown, 10.0f, LayerBit(11))->point.y,
              player->position().y + 1.0f, 1e-3f);
  Walk({0, 0, 0}, 10);
  EXPECT_NEAR(player->position().y, 0.0f, 0.03f);

  controller->SetEnabled(false);
  LogCapture log;
  Vec3 at = player->position();
  EXPECT_EQ(controller->Move({1, 0, 0}), kCollidedNone);
  EXPECT_EQ(player->position(), at);
  EXPECT_TRUE(log.Contains("disabled or inactive"));
}

TEST_F(PhysicsArena, StaticGeometryIsWhatTheNavMeshIsBakedFrom) {
  auto count = [](LayerMask mask) {
    std::vector<float> verts;
    std::vector<int> tris;
    Physics::CollectStaticGeometry(verts, tris, mask);
    for (int i : tris) EXPECT_LT(std::size_t(i) * 3 + 2, verts.size());
    return tris.size() / 3;
  };
  EXPECT_EQ(count(kAllLayers), 24u);  // ground and wall; not the crate, soldier, triggers or player
  Object("Hidden")->SetActive(true);  // static too, on layer 0
  EXPECT_EQ(count(kAllLayers), 36u);
  EXPECT_EQ(count(LayerBit(10)), 24u);
  Get<BoxCollider>("Wall")->SetEnabled(false);
  EXPECT_EQ(count(LayerBit(10)), 12u);

  // Appends to what the caller has, shifting indices past the existing vertices.
  std::vector<float> verts(9, 0.0f);
  std::vector<int> tris{0, 1, 2};
  Physics::CollectStaticGeometry(verts, tris, LayerBit(10));
  EXPECT_EQ(tris.size(), 3u + 36u);
  EXPECT_GE(*std::min_element(tris.begin() + 3, tris.end()), 3);
}

TEST_F(PhysicsArena, CopiesCarryTheirColliders) {
  // A copy goes through the registered fields, so every field the scene gave must survive it.
  SceneObject* soldier = Instantiate(Object("Soldier"), Vec3{10, 0, -10}, Math::Identity);
  ASSERT_NE(soldier, nullptr);
  EXPECT_EQ(Names(Physics::RaycastAll({10, 5, -10}, kDown, 10.0f, LayerBit(13))),
            (std::vector<std::string>{"Head", "Soldier"}));
  SceneObject* platform = Instantiate(Object("Ground"), Vec3{0, 3, 0}, Math::AngleAxis(45, Math::Up));
  ASSERT_NE(platform, nullptr);
  EXPECT_TRUE(platform->GetComponent<MeshCollider>()->isStatic);
  EXPECT_NEAR(Physics::Raycast({15, 10, 0}, kDown, 20.0f, LayerBit(10))->distance, 7.0f, 1e-4f);
  SceneObject* climb = Instantiate(Object("Climb"), Vec3{20, 0, 0}, Math::Identity);
  EXPECT_FALSE(climb->GetComponent<BoxCollider>()->enabled()) << "a collider made disabled is copied disabled";
}

TEST_F(PhysicsArena, MeshCollidersTakeRawTriangles) {
  SceneObject* ramp = engine.CreateObject("Ramp");
  ramp->SetLayer(10);
  ramp->SetActive(false);
  auto* mesh = ramp->AddComponent<MeshCollider>();
  mesh->vertices = {{10, 0, 10}, {14, 2, 10}, {14, 2, 14}, {10, 0, 14}};
  mesh->triangles = {0, 2, 1, 0, 3, 2};
  ramp->SetActive(true);
  EXPECT_NE(mesh->colliderId(), kNoCollider) << "woken with its object";
  auto hit = Physics::Raycast({12, 5, 12}, kDown, 10.0f, LayerBit(10));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject()->name, "Ramp");
  EXPECT_NEAR(hit->point.y, 1.0f, 1e-4f);
  EXPECT_GT(hit->normal.y, 0.8f);
  std::vector<float> verts;
  std::vector<int> tris;
  Physics::CollectStaticGeometry(verts, tris, LayerBit(10));
  EXPECT_EQ(tris.size(), 3u * (24 + 2));
}

TEST_F(PhysicsArena, ACharacterControllerStaysUpright) {
  auto* controller = Get<CharacterController>("Player");
  // The world never turns the capsule: a character controller stays upright whatever its object does.
  Object("Player")->transform()->SetRotation(Math::AngleAxis(90, Math::Right));
  Physics::SyncTransforms();
  EXPECT_EQ(Physics::World().Rotation(controller->colliderId()), Math::Identity);
}


// --- who hears a trigger ---

/// Writes what it hears into a shared log, as "enter Visitor".
class TriggerLog : public Behaviour, public TriggerListener {
 public:
  std::vector<std::string>* log = nullptr;
  void OnTriggerEnter(Collider* other) override { log->push_back("enter " + other->gameObject()->name); }
  void OnTriggerExit(Collider* other) override { log->push_back("exit " + other->gameObject()->name); }
};

enum class Ear { None, TriggerListener, VisitorListener, Handler };
enum class When {
  Early,        // before anything overlaps
  WithTrigger,  // the trigger is made with it, round a visitor already there
  WhileInside,  // a step after the visitor came in
};

struct HearingCase {
  const char* name;
  Ear ear;
  When when;
  std::vector<std::string> heard;  // as the visitor comes in, stays a step, and leaves
};

class TriggerHearing : public testing::TestWithParam<HearingCase> {
 protected:
  void MakeTrigger() {
    trigger = engine.CreateObject("Trigger");
    auto* sphere = trigger->AddComponent<SphereCollider>();
    sphere->isTrigger = true;
    sphere->radius = 1.0f;
  }
  void Place(Ear ear) {
    if (ear == Ear::Handler) {
      auto* collider = trigger->GetComponent<Collider>();
      collider->onTriggerEnter = [this](Collider* other) { log.push_back("enter " + other->gameObject()->name); };
      collider->onTriggerExit = [this](Collider* other) { log.push_back("exit " + other->gameObject()->name); };
    } else if (ear != Ear::None) {
      (ear == Ear::TriggerListener ? trigger : visitor)->AddComponent<TriggerLog>()->log = &log;
    }
  }
  /// A step; whether the pair got the shape test in it.
  bool Step() {
    engine.Step();
    return Physics::World().LastTriggerStats().narrowTests > 0;
  }
  void MoveVisitor(Vec3 at) { visitor->transform()->SetPosition(at); }

  Engine engine;
  SceneObject* trigger = nullptr;
  SceneObject* visitor = nullptr;
  std::vector<std::string> log;
};

// Nobody listening costs nothing; a listener or handler on either side hears the pair; one that
// arrives while the visitor is inside hears only its exit, one made with the trigger everything.
TEST_P(TriggerHearing, WhoHearsWhat) {
  const HearingCase& c = GetParam();
  visitor = engine.CreateObject("Visitor");
  visitor->AddComponent<SphereCollider>()->radius = 0.3f;
  MoveVisitor({5, 0, 0});
  if (c.when != When::WithTrigger) MakeTrigger();
  if (c.when == When::Early) Place(c.ear);
  Step();
  MoveVisitor({0.5f, 0, 0});
  if (c.when == When::WithTrigger) {
    MakeTrigger();
    Place(c.ear);
  }
  Step();
  if (c.when == When::WhileInside) Place(c.ear);
  EXPECT_EQ(Step(), c.ear != Ear::None) << "the shape test while inside";
  MoveVisitor({5, 0, 0});
  Step();
  EXPECT_EQ(log, c.heard);
}

const std::vector<std::string> kInAndOut{"enter Visitor", "exit Visitor"};
INSTANTIATE_TEST_SUITE_P(
    Placements, TriggerHearing,
    testing::Values(HearingCase{"Nobody", Ear::None, When::Early, {}},
                    HearingCase{"OnTheTrigger", Ear::TriggerListener, When::Early, kInAndOut},
                    HearingCase{"OnTheVisitor", Ear::VisitorListener, When::Early, {"enter Trigger", "exit Trigger"}},
                    HearingCase{"AHandler", Ear::Handler, When::Early, kInAndOut},
                    HearingCase{"OnANewTrigger", Ear::TriggerListener, When::WithTrigger, kInAndOut},
                    HearingCase{"AHandlerOnANewTrigger", Ear::Handler, When::WithTrigger, kInAndOut},
                    HearingCase{"OnTheTriggerLater", Ear::TriggerListener, When::WhileInside, {"exit Visitor"}},
                    HearingCase{"OnTheVisitorLater", Ear::VisitorListener, When::WhileInside, {"exit Trigger"}},
                    HearingCase{"AHandlerLater", Ear::Handler, When::WhileInside, {"exit Visitor"}}),
    [](const testing::TestParamInfo<HearingCase>& info) { return std::string(info.param.name); });

// A listener destroyed while the visitor is inside leaves the pair unheard from the step after
// (no more shape tests, no exit), and a listener put there later hears the next visit.
TEST(TriggerHearingChanges, AListenerThatGoesAndOneThatComes) {
  Engine engine;
  std::vector<std::string> log;
  SceneObject* trigger = engine.CreateObject("Trigger");
  auto* sphere = trigger->AddComponent<SphereCollider>();
  sphere->isTrigger = true;
  auto* first = trigger->AddComponent<TriggerLog>();
  first->log = &log;
  SceneObject* visitor = engine.CreateObject("Visitor");
  visitor->AddComponent<SphereCollider>()->radius = 0.3f;
  engine.Step();
  engine.Destroy(first);
  engine.Step();  // it goes at the end of this frame
  engine.Step();
  EXPECT_EQ(Physics::World().LastTriggerStats().narrowTests, 0u);
  visitor->transform()->SetPosition({5, 0, 0});
  trigger->AddComponent<TriggerLog>()->log = &log;
  engine.Step();
  visitor->transform()->SetPosition({0, 0, 0});
  engine.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"enter Visitor", "enter Visitor"}));
}

}  // namespace
