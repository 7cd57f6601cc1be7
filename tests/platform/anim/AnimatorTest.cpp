// Animator parameters: integers by name (a missing one reads 0) and triggers counted as they are set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"

// Sets parameters on an Animator by name and reads them straight back without running a frame. The
// second test fills in several names and changes some of them later, to show that values stay with
// their own names and kinds.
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

TEST(AnimatorTest, ManyParametersKeepTheirOwnValues) {
  Engine engine;
  auto* a = engine.CreateObject("Soldier")->AddComponent<Animator>();
  const std::vector<std::string> names = {"AnimState", "Aim", "Reload", "A rather long parameter name", "Last"};
  for (size_t i = 0; i < names.size(); ++i) a->SetInteger(names[i], static_cast<int>(i) + 10);
  // Overwriting after all the names are in shows that a change reaches only its own entry.
  a->SetInteger("Reload", 7);
  a->SetInteger("Last", 8);
  const std::vector<int> expected = {10, 11, 7, 13, 8};
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(a->GetInteger(names[i]), expected[i]) << names[i];
  // The start of a stored name must not match it.
  EXPECT_EQ(a->GetInteger("Las"), 0);
  for (int i = 0; i < 5; ++i) a->SetTrigger(names[static_cast<size_t>(i % 5)]);
  a->SetTrigger("Last");
  EXPECT_EQ(a->TriggerCount("Last"), 2);
  EXPECT_EQ(a->TriggerCount("AnimState"), 1);
  a->SetBool("aimed", true);
  a->SetFloat("speed", 0.5f);
  EXPECT_TRUE(a->GetBool("aimed"));
  // "Aim" holds the integer 11 and has been triggered once, yet as a bool it is still unset.
  EXPECT_FALSE(a->GetBool("Aim"));
  EXPECT_FLOAT_EQ(a->GetFloat("speed"), 0.5f);
}
