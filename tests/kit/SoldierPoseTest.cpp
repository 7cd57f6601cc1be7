// The drawn soldier: each state holds the body its own way, changes of state blend, a shot kicks
// the rifle, a dead soldier ends lying on the ground and stays there, and none of it moves a hit
// zone or any other transform, or draws a random number.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "kit/Layers.h"
#include "kit/NpcGun.h"
#include "kit/NpcHealth.h"
#include "kit/NpcHitZone.h"
#include "kit/SoldierPose.h"
#include "platform/anim/Animator.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneLoader.h"

namespace {

using Part = SoldierPose::Part;

// Builds a soldier by hand: a root with health and gun, and a Model child that carries the
// Animator and SoldierPose, with hit zones, a rifle and one renderer object for each drawn part
// below it. Tests set the AnimState integer, fire the gun or deal a hit, let the engine run, and
// read the drawn parts back from the pose, with World giving their place in the scene. The last
// test uses no fixture and checks the soldier templates against the same zone places and sizes.
class SoldierPoseTest : public ::testing::Test {
 protected:
  SoldierPoseTest() {
    Random::Seed(3);
    engine.BeginConstruction();
    root = engine.CreateObject("Soldier");
    // The legs zone reaches down to -0.47 - 0.43 = -0.9 from the root, so this height puts the
    // feet at y = 0.
    root->transform()->SetPosition({0, 0.9f, 0});
    health = root->AddComponent<NpcHealth>();
    // Keeps the corpse around well beyond the 3.7 s that the death test watches it.
    health->corpseTime = 60;
    gun = root->AddComponent<NpcGun>();
    gun->fireSound = {};
    SceneObject* model = Child(root, "Model", {0, 0, 0});
    animator = model->AddComponent<Animator>();
    pose = model->AddComponent<SoldierPose>();
    Zone(model, "Torso", {0, 0.25f, 0})->AddComponent<BoxCollider>()->size = {0.52f, 0.62f, 0.3f};
    Zone(model, "Head", {0, 0.7f, 0})->AddComponent<SphereCollider>()->radius = 0.15f;
    Zone(model, "Legs", {0, -0.47f, 0})->AddComponent<BoxCollider>()->size = {0.42f, 0.86f, 0.26f};
    gun->muzzle = Child(Child(model, "Rifle", {0.2f, 0.33f, 0.3f}), "Muzzle", {0, 0, 0.4f})->transform();
    SceneObject* body = Child(model, "Body", {0, 0, 0});
    // Names come from PartName, so a part added to the enum gets its renderer without a change
    // here.
    for (int p = 0; p < SoldierPose::PartCount; ++p)
      Child(body, SoldierPose::PartName(static_cast<Part>(p)), {0, 0, 0})->AddComponent<MeshRenderer>();
    // Construction ends only when the whole tree stands, and the first step then gives every test
    // a posed soldier to start from.
    engine.EndConstruction();
    engine.Step();
  }

  SceneObject* Child(SceneObject* parent, const std::string& name, Vec3 at) {
    SceneObject* o = engine.CreateObject(name);
    o->transform()->SetParent(parent->transform(), false);
    // Set after parenting, because the position is relative to the parent.
    o->transform()->SetLocalPosition(at);
    return o;
  }
  // Leaves the collider to the caller, since the head takes a sphere and the other zones a box.
  SceneObject* Zone(SceneObject* parent, const std::string& name, Vec3 at) {
    SceneObject* o = Child(parent, name, at);
    o->SetLayer(Layers::HitZone);
    o->AddComponent<NpcHitZone>();
    return o;
  }

  /// Where a drawn part is in the world.
  Vec3 World(Part part) const { return Vec3(pose->PartRenderer(part)->WorldMatrix()[3]); }
  /// How far a leg part swings back from hanging straight down, degrees.
  float Swing(Part part) const {
    // A leg hanging straight down gives atan2(0, 1) = 0; one pointing straight back along -Z gives
    // atan2(1, 0) = 90.
    const Vec3 down = pose->PartRotation(part) * Vec3(0, -1, 0);
    return std::atan2(-down.z, -down.y) * Math::Rad2Deg;
  }
  /// How far the torso tips forward, degrees.
  float Lean() const {
    // Upright gives 0, and tipping towards +Z, the way the soldier faces, gives a positive angle.
    const Vec3 up = pose->PartRotation(Part::Torso) * Math::Up;
    return std::atan2(up.z, up.y) * Math::Rad2Deg;
  }

  Engine engine;
  SceneObject* root = nullptr;
  NpcHealth* health = nullptr;
  NpcGun* gun = nullptr;
  Animator* animator = nullptr;
  SoldierPose* pose = nullptr;
};

TEST_F(SoldierPoseTest, EachStateHoldsTheBodyItsOwnWay) {
  struct Seen {
    float swing = 0, lean = 0, rifleHeight = 0, rifleTilt = 0;
  };
  std::map<int, Seen> seen;
  // The states in order are standing, walking, running, shooting and reloading.
  for (int state : {0, 1, 2, 3, 4}) {
    animator->SetInteger("AnimState", state);
    engine.RunSeconds(0.5f);  // settled
    // The limits start the wrong way round, so the first sample replaces both.
    float lo = 1e9f, hi = -1e9f;
    // One frame would catch the thigh anywhere in its stride; a run of frames finds both ends of
    // the swing.
    for (int frame = 0; frame < 60; ++frame) {
      engine.Step();
      lo = std::min(lo, Swing(Part::ThighL));
      hi = std::max(hi, Swing(Part::ThighL));
    }
    Seen& s = seen[state];
    s.swing = hi - lo;
    // Lean and rifle values are single samples from the last frame, so the checks below compare
    // states with wide margins.
    s.lean = Lean();
    s.rifleHeight = pose->PartPosition(Part::Rifle).y;
    const Vec3 rifleUp = pose->PartRotation(Part::Rifle) * Math::Up;
    // Rounding can push the dot product just past 1, where acos gives NaN; the clamp prevents
    // that. The angle has no sign, so a tip to either side counts.
    s.rifleTilt = std::acos(std::clamp(glm::dot(rifleUp, Math::Up), -1.0f, 1.0f)) * Math::Rad2Deg;
  }
  EXPECT_LT(seen[0].swing, 1) << "standing still, the legs stay put";
  EXPECT_GT(seen[1].swing, 30) << "walking swings the legs";
  EXPECT_GT(seen[2].swing, seen[1].swing + 20) << "running swings them wider";
  EXPECT_GT(seen[2].lean, seen[1].lean + 5) << "running leans the body forward";
  EXPECT_GT(seen[3].rifleHeight, seen[0].rifleHeight + 0.15f) << "shooting raises the rifle to the shoulder";
  EXPECT_LT(seen[4].rifleHeight, seen[0].rifleHeight - 0.05f) << "reloading lowers the rifle";
  EXPECT_GT(seen[4].rifleTilt, seen[0].rifleTilt + 20) << "and tips it over";
}

TEST_F(SoldierPoseTest, StandingStillBreathes) {
  std::vector<float> heights;
  for (int frame = 0; frame < 240; ++frame) {
    engine.Step();
    // The value sampled is z, so the breath is judged by the head's travel forward and back.
    heights.push_back(World(Part::Head).z);
  }
  const auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
  // The two bounds belong together: the head must move, but by less than 0.05, so that breathing
  // does not pass for a change of pose.
  EXPECT_GT(*hi - *lo, 0.002f);
  EXPECT_LT(*hi - *lo, 0.05f);
}

TEST_F(SoldierPoseTest, AChangeOfStateBlendsInAFewFrames) {
  engine.RunSeconds(0.5f);
  const float from = pose->PartPosition(Part::Rifle).y;
  animator->SetInteger("AnimState", 3);
  engine.Step();
  const float oneFrame = pose->PartPosition(Part::Rifle).y;
  engine.RunSeconds(0.15f);
  const float blended = pose->PartPosition(Part::Rifle).y;
  engine.RunSeconds(0.5f);
  const float to = pose->PartPosition(Part::Rifle).y;
  // The limits below are shares of this rise, so a rise too small to measure stops the test here.
  ASSERT_GT(to, from + 0.15f);
  EXPECT_GT(oneFrame, from + 0.01f) << "the change starts at once";
  // For a rise of 0.2, the first frame may cover at most 0.05.
  EXPECT_LT(oneFrame, from + 0.25f * (to - from)) << "but one frame is not the whole change";
  EXPECT_NEAR(blended, to, 0.01f) << "done in about 0.15 s";
}

TEST_F(SoldierPoseTest, EveryShotKicksTheRifleBackAndItSettles) {
  animator->SetInteger("AnimState", 3);
  engine.RunSeconds(0.5f);
  // Taken once the shooting pose has settled, so the difference after the shot is the kick and not
  // the blend.
  const Vec3 rest = pose->PartPosition(Part::Rifle);
  ASSERT_TRUE(gun->Fire());
  engine.Step();
  EXPECT_LT(pose->PartPosition(Part::Rifle).z, rest.z - 0.02f);
  const Vec3 barrel = pose->PartRotation(Part::Rifle) * Math::Forward;
  EXPECT_GT(barrel.y, 0.05f) << "the muzzle climbs";
  engine.RunSeconds(0.15f);
  EXPECT_NEAR(Math::Distance(pose->PartPosition(Part::Rifle), rest), 0, 0.01f);
}

TEST_F(SoldierPoseTest, ADeadSoldierFallsAwayFromTheShotAndStaysDown) {
  // He is hit in mid-stride, so the fall has to start from a moving pose.
  animator->SetInteger("AnimState", 1);
  engine.RunSeconds(0.4f);
  DamageInfo hit;
  hit.amount = 1000;
  hit.direction = {0, 0, -1};  // from someone in front: he goes over backwards
  ASSERT_TRUE(health->TakeHit(hit));
  engine.RunSeconds(0.3f);
  EXPECT_GT(World(Part::Head).y, 0.6f) << "still on the way down";
  EXPECT_GT(pose->fallen(), 0.2f);
  // 0.7 s after the hit the fall is complete, and fallen() has reached its end value of 1.
  engine.RunSeconds(0.4f);
  EXPECT_FLOAT_EQ(pose->fallen(), 1);
  const Vec3 head = World(Part::Head), torso = World(Part::Torso), boot = World(Part::BootL);
  EXPECT_LT(head.y, 0.35f);
  EXPECT_GT(head.y, 0.0f) << "lying on the ground, not in it";
  EXPECT_LT(torso.y, 0.35f);
  // The head zone is 0.9 + 0.7 = 1.6 above the ground while he stands, so going over about the
  // feet carries the head well past 1.2 behind them.
  EXPECT_LT(head.z, -1.2f) << "away from the shot";
  EXPECT_NEAR(boot.z, 0, 0.35f) << "the feet stay where he stood";
  engine.RunSeconds(3);
  EXPECT_NEAR(Math::Distance(World(Part::Head), head), 0, 1e-3f) << "and he stays down";
}

TEST_F(SoldierPoseTest, PosingMovesNoTransformAndDrawsNoRandomNumber) {
  std::vector<std::pair<Vec3, Quat>> before;
  // Filled in step with before, so one index finds a transform and its old values in both.
  std::vector<Transform*> all;
  root->VisitSubtree(true, [&](const SceneObject& o) {
    all.push_back(o.transform());
    before.emplace_back(o.transform()->position(), o.transform()->rotation());
    return true;
  });
  Random::Seed(11);
  for (int state : {1, 2, 3, 4, 0}) {
    animator->SetInteger("AnimState", state);
    // Advance is called directly instead of stepping the engine, so no other component can move a
    // transform or draw a number in between.
    for (int frame = 0; frame < 30; ++frame) pose->Advance(1.0f / 60);
  }
  const uint32_t next = Random::Next();
  // The same seed gives the same first number, so the two match only if posing drew none.
  Random::Seed(11);
  EXPECT_EQ(next, Random::Next()) << "posing drew from the engine's random source";
  for (size_t i = 0; i < all.size(); ++i) {
    // Compared exactly, without a tolerance: posing must not write to these transforms at all.
    EXPECT_EQ(all[i]->position(), before[i].first) << all[i]->gameObject()->name;
    EXPECT_EQ(all[i]->rotation(), before[i].second) << all[i]->gameObject()->name;
  }
}

// The shipped soldiers: every drawn part is there, none of them can be hit, and the hit zones are
// where the fight expects them.
TEST(SoldierTemplates, DrawnPartsAreThereAndHitZonesKeepTheirPlaces) {
  // Has to come before the templates are asked for, since they are loaded from this root.
  Assets::SetRoot(SKIRMISH_ASSETS);
  Engine engine;  // holds the parsed templates
  for (const char* name : {"EnemySoldier", "CompanionSoldier"}) {
    SCOPED_TRACE(name);
    const Json& t = SceneLoader::Template(name);
    const Json* model = nullptr;
    for (const Json& c : t["children"])
      if (c["name"] == "Model") model = &c;
    ASSERT_NE(model, nullptr);
    // Holds pointers into the template and copies nothing, so it depends on the engine above
    // staying alive.
    std::map<std::string, const Json*> children;
    for (const Json& c : (*model)["children"]) children[c["name"].get<std::string>()] = &c;
    ASSERT_TRUE(children.count("Body"));
    std::map<std::string, bool> drawn;
    for (const Json& part : (*children["Body"])["children"]) {
      for (const Json& c : part["components"]) {
        const std::string type = c["type"];
        // A collider on a drawn part would let shots hit it, so a renderer is the only component
        // accepted.
        EXPECT_TRUE(type == "MeshRenderer") << part["name"] << " carries " << type;
        drawn[part["name"].get<std::string>()] = true;
      }
      // The loop looks one level deep, so a nested object could carry components that go
      // unchecked.
      EXPECT_FALSE(part.contains("children"));
    }
    // A name that was not seen reads as false from the map, so a missing part fails the check.
    for (int p = 0; p < SoldierPose::PartCount; ++p) EXPECT_TRUE(drawn[SoldierPose::PartName(static_cast<Part>(p))]);

    struct Zone {
      const char* name;
      Vec3 position;
      const char* collider;
      Vec3 size;  // radius in x for a sphere
    };
    // The same places and sizes as the fixture's zones; a change to one set needs the other
    // changed too.
    for (const Zone& z : {Zone{"Torso", {0, 0.25f, 0}, "BoxCollider", {0.52f, 0.62f, 0.3f}},
                          Zone{"Head", {0, 0.7f, 0}, "SphereCollider", {0.15f, 0, 0}},
                          Zone{"Legs", {0, -0.47f, 0}, "BoxCollider", {0.42f, 0.86f, 0.26f}}}) {
      // Looking up a missing name would insert a null pointer, which the next line would
      // dereference.
      ASSERT_TRUE(children.count(z.name)) << z.name;
      const Json& zone = *children[z.name];
      EXPECT_EQ(zone["layer"], Layers::HitZone);
      for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(zone["position"][i].get<float>(), z.position[i]) << z.name;
      // Without this flag, a zone lacking its collider would pass, because the loop would have
      // nothing to compare.
      bool found = false;
      for (const Json& c : zone["components"]) {
        if (c["type"] != z.collider) continue;
        found = true;
        // A box is recognised by its size entry; for the head sphere, the radius is compared with
        // size.x, 0.15.
        if (c.contains("size"))
          for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(c["size"][i].get<float>(), z.size[i]) << z.name;
        else
          EXPECT_FLOAT_EQ(c["radius"].get<float>(), z.size.x) << z.name;
      }
      EXPECT_TRUE(found) << z.name;
    }
    ASSERT_TRUE(children.count("Rifle")) << "the gun fires from Model/Rifle/Muzzle";
  }
}

}  // namespace
