// The player's movement: walking where the camera looks, sprint, jump and gravity, stances, leaning
// and its signed amount, the landing time of a drop, and a move by force.
#include "KitRange.h"
#include "platform/core/Time.h"
#include "platform/physics/CharacterController.h"

namespace kit_test {
namespace {

// Moves the player of the shared KitRange scene through its controls, lets the engine run, and
// compares the transform with the mover's own fields. Flat drops the height from a vector, so
// walking distances count the ground plane alone. Where movement has to meet geometry, a test adds
// a box on the Level layer as ledge, ceiling or wall. Positions are taken just before the stretch
// being measured, so earlier movement does not count.
Vec3 Flat(Vec3 v) { return Vec3{v.x, 0, v.z}; }

TEST_F(KitRange, WalksAndSprintsWhereTheCameraLooks) {
  body->mainCamera()->SetRotation(Math::Euler(0, 90, 0));  // looking along +X
  Vec3 start = player->transform()->position();
  controls.moveY = 1;
  engine.RunSeconds(1.0f);
  Vec3 walked = Flat(player->transform()->position() - start);
  EXPECT_GT(walked.x, 3.5f);
  EXPECT_LT(walked.x, mover->walkSpeed + 0.01f);
  EXPECT_NEAR(walked.z, 0.0f, 1e-3f);
  EXPECT_TRUE(mover->grounded);
  EXPECT_FALSE(mover->sprintActive);

  controls.sprint = true;
  // Sprint gets two frames to take hold before the measured second begins.
  engine.RunFrames(2);
  EXPECT_TRUE(mover->sprintActive);
  Vec3 before = player->transform()->position();
  engine.RunSeconds(1.0f);
  EXPECT_GT(Flat(player->transform()->position() - before).x, mover->walkSpeed + 1.0f);
  controls.moveY = 0;
  engine.RunFrames(1);
  EXPECT_FALSE(mover->sprintActive) << "sprinting needs forward movement";
}

TEST_F(KitRange, JumpRisesAndGravityBringsThePlayerDown) {
  float ground = player->transform()->position().y;
  controls.jump = true;
  engine.RunSeconds(0.25f);
  EXPECT_FALSE(mover->grounded);
  EXPECT_GT(player->transform()->position().y, ground + 0.5f);
  engine.RunSeconds(1.0f);
  EXPECT_TRUE(mover->grounded);
  EXPECT_NEAR(player->transform()->position().y, ground, 0.05f);
  // A negative dropTime means no drop has been recorded.
  EXPECT_LT(mover->dropTime, 0.0f) << "a jump on the spot is no drop";
}

TEST_F(KitRange, LandingFromALedgeRecordsTheDropTime) {
  Box("Ledge", Layers::Level, Vec3{0, 1.5f, 0}, Vec3{4, 1, 4})->GetComponent<BoxCollider>()->isStatic = true;
  // The ledge's top is at 1.5 + 0.5 = 2.0, and the player's origin is 0.95 above the feet.
  player->transform()->SetPosition(Vec3{0, 2.0f + 0.95f, 0});
  engine.RunFrames(5);
  ASSERT_TRUE(mover->grounded);
  controls.moveY = 1;
  // The edge is 2 units ahead, so three seconds of walking leave time to reach it, fall and land.
  engine.RunSeconds(3.0f);
  EXPECT_TRUE(mover->grounded);
  EXPECT_LT(player->transform()->position().y, 1.0f) << "down on the floor";
  EXPECT_GT(mover->dropTime, 0.5f);
  EXPECT_LT(mover->dropTime, Time::time());
}

TEST_F(KitRange, StancesLowerTheCapsuleAndTheEyeAndNeedHeadroomToRise) {
  Transform* head = mover->leanObj->transform();
  float standingEye = head->position().y;
  controls.crouch = true;
  engine.RunSeconds(1.0f);
  EXPECT_TRUE(mover->crouched);
  EXPECT_FLOAT_EQ(mover->height(), mover->crouchHeight);
  EXPECT_NEAR(head->position().y, standingEye - (mover->standingHeight - mover->crouchHeight), 0.05f)
      << "the feet stay on the floor";

  controls.prone = true;
  engine.RunSeconds(1.0f);
  EXPECT_TRUE(mover->prone);
  EXPECT_FALSE(mover->crouched);
  EXPECT_FLOAT_EQ(mover->height(), mover->proneHeight);

  // A low ceiling keeps the player down.
  Box("Ceiling", Layers::Level, Vec3{0, 1.4f, 0}, Vec3{4, 0.2f, 4})->GetComponent<BoxCollider>()->isStatic = true;
  // Prone again asks to get up. The ceiling's underside is at 1.4 - 0.1 = 1.3, which leaves room
  // to crouch but not to stand.
  controls.prone = true;
  engine.RunSeconds(1.0f);
  EXPECT_FALSE(mover->prone);
  EXPECT_TRUE(mover->crouched) << "with no room to stand, getting up ends crouched";
  EXPECT_FLOAT_EQ(mover->height(), mover->crouchHeight);
}

TEST_F(KitRange, LeanIsSignedMovesTheHeadAndStopsShortOfAWall) {
  Transform* head = mover->leanObj->transform();
  controls.leanLeft = true;
  engine.RunSeconds(1.0f);
  EXPECT_FLOAT_EQ(mover->leanAmt, -mover->leanDistance);
  EXPECT_NEAR(head->position().x, -mover->leanDistance, 1e-3f) << "left is -X while looking along +Z";
  controls.leanLeft = false;
  controls.leanRight = true;
  // The near face is at 0.6 - 0.1 = 0.5, so a lean below 0.25 keeps the middle of the head more
  // than 0.25 away from it.
  Box("Wall", Layers::Level, Vec3{0.6f, 1.5f, 0}, Vec3{0.2f, 3, 3});
  engine.RunSeconds(1.0f);
  EXPECT_GT(mover->leanAmt, 0.0f);
  EXPECT_LT(mover->leanAmt, 0.25f) << "the head keeps clear of the wall";
  controls.leanRight = false;
  engine.RunSeconds(1.0f);
  EXPECT_FLOAT_EQ(mover->leanAmt, 0.0f);
}

TEST_F(KitRange, AMoveByForceIsToldToTheLookController) {
  engine.RunSeconds(0.5f);
  EXPECT_FLOAT_EQ(Look()->playerMovedTime, 0.0f) << "the scene's start counts as the last move";
  // Writing the transform directly bypasses the mover's walking, which is what makes this a move
  // by force.
  player->transform()->SetPosition(Vec3{20, 0.95f, 20});
  engine.RunFrames(1);
  EXPECT_NEAR(Look()->playerMovedTime, Time::time(), 1e-4f);
  // Kept to show that half a second of walking leaves the mark as it was.
  float marked = Look()->playerMovedTime;
  controls.moveY = 1;
  engine.RunSeconds(0.5f);
  EXPECT_FLOAT_EQ(Look()->playerMovedTime, marked) << "walking is not a move by force";
}

}  // namespace
}  // namespace kit_test
