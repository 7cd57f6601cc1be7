// Forwards the store's calls to the backend that serves them.
#include "game/store/StoreLinks.h"

#include "game/ads/AdsManager.h"
#include "platform/core/Log.h"

namespace StoreLinks {
namespace {
Backend* g_backend = nullptr;
}

Backend* SetBackend(Backend* backend) {
  Backend* previous = g_backend;
  g_backend = backend;
  return previous;
}

void ShowPopup(Popup type, const std::string& title, const std::string& description,
               std::vector<PopupButton> buttons) {
  if (g_backend)
    g_backend->ShowPopup(type, title, description, std::move(buttons));
  else
    Log::Info("store popup \"" + title + "\": " + description);
}

void DismissPopup() {
  if (g_backend) g_backend->DismissPopup();
}

void InitCoins() {
  if (g_backend) g_backend->InitCoins();
}

void GoToScreen(Screen screen) {
  if (g_backend) g_backend->GoToScreen(screen);
}

bool HasRewarded() {
  AdsManager* ads = AdsManager::Instance();
  return ads && ads->hasRewarded;
}

void ShowRewarded(std::function<void()> action) {
  if (AdsManager* ads = AdsManager::Instance()) ads->ShowRewarded(std::move(action));
}

}  // namespace StoreLinks
