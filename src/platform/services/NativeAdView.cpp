#include "platform/services/NativeAdView.h"

#include "platform/ui/Graphic.h"
#include "platform/ui/PanelGroup.h"

void NativeAdView::Watch(const std::shared_ptr<NativeAd>& ad, NativeAdPart part) {
  Unhook();
  ad_ = ad;
  part_ = part;
  SceneObject* object = gameObject();
  Button* button = object->GetComponentInParent<Button>(true);
  if (!button) {
    button = object->AddComponent<Button>();
    // A label does not take presses by default; as part of an ad it must.
    if (Graphic* graphic = object->GetComponent<Graphic>()) graphic->raycastTarget = true;
  }
  button_ = button;
  Ref<NativeAdView> self(this);
  listener_ = button->onClick.AddListener([self] {
    NativeAdView* view = self.Get();
    if (!view) return;
    if (auto watched = view->ad_.lock()) watched->RecordClick(view->part_);
  });
}

void NativeAdView::LateUpdate() {
  auto watched = ad_.lock();
  if (!watched || watched->impressionRecorded()) return;
  // Runs only while the object is active; a faded-out screen hides it as well.
  if (PanelGroup::EffectAt(*gameObject()).alpha <= 0) return;
  watched->RecordImpression();
}

void NativeAdView::OnDestroy() { Unhook(); }

void NativeAdView::Unhook() {
  if (Button* button = button_.Get(); button && listener_) button->onClick.RemoveListener(listener_);
  button_ = nullptr;
  listener_ = 0;
}
