// Animator parameters: integers by name (a missing one reads 0) and triggers counted as they are set.
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"

TEST(AnimatorTest, ParametersAndTriggers) {
  Engine engine;
  auto* a = engine.CreateObject("Soldier")->AddComponent<Animator>();
  a->SetInteger("AnimState", 4);
  EXPECT_EQ(a->GetInteger("AnimState"), 4);
  EXPECT_EQ(a->GetInteger("Missing"), 0);
  EXPECT_EQ(a->TriggerCount("Shoot"), 0);
  a->SetTrigger("Shoot");
  a->SetTrigger("Shoot");
  EXPECT_EQ(a->TriggerCount("Shoot"), 2);
}
