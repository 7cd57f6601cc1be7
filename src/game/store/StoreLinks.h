// The store's calls out to the menu (popups, the coin display, screen changes) and to the ads
// manager's rewarded video, gathered in one place. Each is safe without its partner: a menu
// started without the start-up scene (a test, a --scene run) has no ads manager, so no video is
// offered; after the application began quitting there is no menu controller, so nothing is shown.
#pragma once

#include <functional>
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
/// A rewarded video is ready to show now.
bool HasRewarded();
/// Shows a rewarded video if one is ready; `action` runs only if the player watches it to the end.
void ShowRewarded(std::function<void()> action);

}  // namespace StoreLinks
