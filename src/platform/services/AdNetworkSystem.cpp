#include "platform/services/AdNetworkSystem.h"

#include "platform/core/Assets.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Time.h"

AdNetworkSystem::AdNetworkSystem() {
  network_.LoadConfig(DataFolder::File("adnetwork.json"));
  network_.LoadCreatives(Assets::Path("ads/creatives.json"));
  AdClient::SetCurrent(&network_);
}

AdNetworkSystem::~AdNetworkSystem() {
  if (AdClient::Current() == &network_) AdClient::SetCurrent(nullptr);
}

void AdNetworkSystem::Step(float) { network_.Tick(Time::unscaledDeltaTime()); }
