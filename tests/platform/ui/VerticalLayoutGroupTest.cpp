// A vertical stack: active children from the top edge down in sibling order, with padding and
// spacing; a hidden child leaves no gap, and a child moved to the front goes to the top.
#include <gtest/gtest.h>

#include "platform/ui/UiTestScene.h"
#include "platform/ui/VerticalLayoutGroup.h"

TEST(VerticalLayoutGroupTest, ActiveChildrenStackFromTheTopInSiblingOrder) {
  UiTestScene ui;
  SceneObject* list = ui.Element("List", nullptr, {0, 0}, {400, 300});
  auto* stack = list->AddComponent<VerticalLayoutGroup>();
  stack->paddingTop = 10;
  stack->spacing = 5;
  SceneObject* a = ui.Element("A", list, {12, 99}, {200, 40});
  SceneObject* b = ui.Element("B", list, {0, 0}, {200, 20});
  SceneObject* c = ui.Element("C", list, {0, 0}, {200, 30});
  auto top = [](SceneObject* o) { return o->GetComponent<RectTransform>()->CanvasRect().max().y; };
  const float listTop = list->GetComponent<RectTransform>()->CanvasRect().max().y;

  stack->Arrange();
  EXPECT_FLOAT_EQ(top(a), listTop - 10);
  EXPECT_FLOAT_EQ(top(b), listTop - 10 - 40 - 5);
  EXPECT_FLOAT_EQ(top(c), listTop - 10 - 40 - 5 - 20 - 5);
  EXPECT_FLOAT_EQ(a->GetComponent<RectTransform>()->anchoredPosition.x, 12) << "the horizontal placement is the child's own";

  b->SetActive(false);
  c->transform()->SetAsFirstSibling();
  ui.engine.Step();  // arranged again after the frame's updates
  EXPECT_FLOAT_EQ(top(c), listTop - 10);
  EXPECT_FLOAT_EQ(top(a), listTop - 10 - 30 - 5) << "a hidden child leaves no gap";
}
