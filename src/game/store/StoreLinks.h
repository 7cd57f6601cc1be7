// The store's calls out to the menu (popups, the coin display, screen changes), gathered in one
// place. Each is safe without the menu controller: after the application began quitting there is
// none, so nothing is shown. The rewarded videos go through game/ads/Ads.h.
#pragma once

#include <string>
#include <vector>

#include "game/ui/UIPopup.h"
#include "game/ui/UIScreenType.h"

namespace StoreLinks {

void ShowPopup(UIPopupType type, const std::string& title, const std::string& description,
               std::vector<PopupButton> buttons);
void DismissPopup();
/// Refreshes the menu's coin display; every coin change made in the menu is followed by it.
void InitCoins();
void GoToScreen(UIScreenType screen);

}  // namespace StoreLinks
