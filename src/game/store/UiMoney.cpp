// Free-coin packs: video buttons, stored progress and payment.
#include "game/store/UiMoney.h"

#include "game/ads/Ads.h"
#include "game/foundation/GameConfiguration.h"
#include "game/store/StoreLinks.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"

SK_COMPONENT(UiMoney, "UiMoney") {
  f.Field("products", &UiMoney::products);
  f.Field("currentProduct", &UiMoney::currentProduct);
}

namespace {
using GC = GameConfiguration;
}

void UiMoney::Start() { InitProducts(); }

// Reads the stored counter at each call, so the text is right only if it is rebuilt after the
// counter changes.
std::string UiMoney::ProgressText(const InAppProducts& p) {
  return " " + std::to_string(GC::GetGameIntegerGameValue(p.VideoKey())) + "/" + std::to_string(p.videoCount);
}

void UiMoney::ShowProgress(const InAppProducts& p) {
  if (Text* t = p.txtInfo.Get()) t->text = ProgressText(p);
}

// Each call adds a listener to the buttons, so it belongs in Start and not in a refresh;
// ShowProgress is enough to update the text.
void UiMoney::InitProducts() {
  Ref<UiMoney> self(this);
  for (size_t i = 0; i < products.size(); ++i) {
    InAppProducts& p = products[i];
    if (Button* b = p.btn.Get()) {
      // The listener keeps a Ref and an index instead of a pointer to the pack, so it can check on
      // each press that the component still lives and the position still exists.
      b->onClick.AddListener([self, i] {
        UiMoney* money = self.Get();
        if (money && i < money->products.size()) money->OnProduct(money->products[i]);
      });
    } else {
      Log::Warning("UiMoney on \"" + gameObject()->name + "\": pack \"" + p.name +
                   "\" has no btn, so it cannot be bought. Point btn at the pack's button.");
    }
    ShowProgress(p);
  }
}

// The pack is found by its address, so p must be an element of products; a copy with the same name
// is turned away.
void UiMoney::OnProduct(InAppProducts& p) {
  int index = -1;
  for (size_t i = 0; i < products.size(); ++i)
    if (&products[i] == &p) index = static_cast<int>(i);
  if (index < 0) {
    Log::Warning("UiMoney on \"" + gameObject()->name + "\": pack \"" + p.name + "\" is not one of its products; nothing is shown.");
    return;
  }
  currentProduct = index;
  if (Ads::RewardedReady()) {
    // The reward is for the pack whose video was shown, even if another pack's button was pressed
    // while the video was up.
    Ref<UiMoney> self(this);
    Ads::ShowRewarded([self, index] {
      UiMoney* money = self.Get();
      if (!money) {
        Log::Warning("UiMoney: a rewarded video ended after the store screen was gone; the video is not counted.");
        return;
      }
      money->currentProduct = index;
      money->VideoAdCallBack();
    });
  } else {
    StoreLinks::ShowPopup(UIPopupType::OneButtonPopup, "Sorry",
                          "Right now rewarded video is not available please try some later.",
                          {{"OK", [] {
                              StoreLinks::DismissPopup();
                              GC::PlayButtonSound();
                            }}});
  }
  GC::PlayButtonSound();
}

void UiMoney::VideoAdCallBack() {
  // Covers the starting value of -1 as well as a position past the end of the list.
  if (currentProduct < 0 || currentProduct >= static_cast<int>(products.size())) return;
  const InAppProducts& p = products[currentProduct];
  // Adds 1 to the stored count. With videoCount 5 and 4 stored, the count becomes 5, is reset to
  // 0, and quantity is added to the value under key.
  GC::SetVariableIntegerGameValue(p.VideoKey(), 1);
  if (GC::GetGameIntegerGameValue(p.VideoKey()) >= p.videoCount) {
    // The counter is reset before the payment, so an interruption between the two writes cannot
    // lead to a second payment for the same videos.
    GC::SetintegerGameValue(p.VideoKey(), 0);
    GC::SetVariableIntegerGameValue(p.key, p.quantity);
    StoreLinks::InitCoins();
  }
  // Comes after a possible reset, so a pack just paid shows " 0/5".
  ShowProgress(p);
}
