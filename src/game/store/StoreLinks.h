// The store's calls out to the menu (popups, the coin display, screen changes) and to the ads
// manager's rewarded video, gathered in one place. A menu started without the start-up scene (a
// test, a --scene run) has no ads manager: then no video is offered. Until the menu controller is
// in the build, a backend set here serves the menu calls (tests set a recording one); without one
// a popup is a log line.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace StoreLinks {

enum class Popup { OneButton, TwoButton };
enum class Screen { EnvironmentSelection, Store };
/// A popup button: its label and what pressing it does (the popup never closes by itself).
using PopupButton = std::pair<std::string, std::function<void()>>;

class Backend {
 public:
  virtual ~Backend() = default;
  virtual void ShowPopup(Popup type, const std::string& title, const std::string& description,
                         std::vector<PopupButton> buttons) = 0;
  virtual void DismissPopup() = 0;
  virtual void InitCoins() = 0;
  virtual void GoToScreen(Screen screen) = 0;
};

/// Replaces the backend (nullptr: none) and returns the previous one. Not owned.
Backend* SetBackend(Backend* backend);

void ShowPopup(Popup type, const std::string& title, const std::string& description,
               std::vector<PopupButton> buttons);
void DismissPopup();
/// Refreshes the menu's coin display; every coin change made in the menu is followed by it.
void InitCoins();
void GoToScreen(Screen screen);
/// True once any rewarded video has loaded (it stays true even while none is ready).
bool HasRewarded();
/// Shows a rewarded video if one is ready; `action` runs only if the player watches it to the end.
void ShowRewarded(std::function<void()> action);

}  // namespace StoreLinks
