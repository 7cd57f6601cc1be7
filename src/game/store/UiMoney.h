// The free-coin packs of the store screen: each pack's button shows a rewarded video, every video
// watched to the end advances the pack's stored counter, and a full counter pays the pack and
// starts again from 0. Nothing is paid for a video that is not watched to the end.
#pragma once

#include <vector>

#include "game/store/InAppProducts.h"
#include "platform/core/Engine.h"

class UiMoney : public Behaviour {
 public:
  // --- set with the scene ---
  std::vector<InAppProducts> products;

  // --- working state ---
  /// Position in `products` of the pack whose video is being shown; −1 before the first.
  int currentProduct = -1;

  void Start() override;

  /// Binds every pack's button and shows its progress.
  void InitProducts();
  /// A pack's button: a rewarded video for it, or the popup saying there is none.
  void OnProduct(InAppProducts& p);
  /// One video earned for the current pack: count it, and pay when the count is full.
  void VideoAdCallBack();
  /// " " + watched + "/" + needed, e.g. " 2/5".
  static std::string ProgressText(const InAppProducts& p);

 private:
  void ShowProgress(const InAppProducts& p);
};
