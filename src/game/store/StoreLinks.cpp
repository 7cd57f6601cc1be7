// Forwards the store's calls to the menu controller and the ads manager.
#include "game/store/StoreLinks.h"

#include "game/ads/AdsManager.h"
#include "game/ui/UIManager.h"

namespace StoreLinks {

void ShowPopup(UIPopupType type, const std::string& title, const std::string& description,
               std::vector<PopupButton> buttons) {
  if (UIManager* ui = UIManager::Instance()) ui->ShowPopup(type, title, description, std::move(buttons));
}

void DismissPopup() {
  if (UIManager* ui = UIManager::Instance()) ui->DismissPopup();
}

void InitCoins() {
  if (UIManager* ui = UIManager::Instance()) ui->InitCoins();
}

void GoToScreen(UIScreenType screen) {
  if (UIManager* ui = UIManager::Instance()) ui->GoToScreen(screen);
}

bool HasRewarded() {
  // A video ready now, not merely one loaded once: otherwise the pack's press does nothing at all,
  // where the "Sorry" popup at least tells the player.
  AdsManager* ads = AdsManager::Instance();
  return ads && ads->hasRewarded && ads->IsRewardedReady();
}

void ShowRewarded(std::function<void()> action) {
  if (AdsManager* ads = AdsManager::Instance()) ads->ShowRewarded(std::move(action));
}

}  // namespace StoreLinks
