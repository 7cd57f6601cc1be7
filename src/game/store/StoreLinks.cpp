// Forwards the store's calls to the menu controller.
#include "game/store/StoreLinks.h"

#include "game/ui/UIManager.h"

namespace StoreLinks {

// The buttons are taken by value and moved on, so their callbacks go along with the popup. Without
// a menu controller they are discarded and none of them runs.
void ShowPopup(UIPopupType type, const std::string& title, const std::string& description,
               std::vector<PopupButton> buttons) {
  if (UIManager* ui = UIManager::Instance()) ui->ShowPopup(type, title, description, std::move(buttons));
}

void DismissPopup() {
  if (UIManager* ui = UIManager::Instance()) ui->DismissPopup();
}

// UiMoney calls this after writing the payment.
void InitCoins() {
  if (UIManager* ui = UIManager::Instance()) ui->InitCoins();
}

void GoToScreen(UIScreenType screen) {
  if (UIManager* ui = UIManager::Instance()) ui->GoToScreen(screen);
}

}  // namespace StoreLinks
