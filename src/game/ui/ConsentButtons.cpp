// The start-up scene's consent dialog answers through the ads manager: its accept, decline and
// privacy buttons are bound in the scene file to these three operations.
#include "game/ads/AdsManager.h"
#include "platform/ui/UiEvent.h"

SK_REGISTRATION(ConsentButtons) {
  SK_UI_METHOD(AdsManager, OnAcceptConsent);
  SK_UI_METHOD(AdsManager, OnDeclineConsent);
  SK_UI_METHOD(AdsManager, OnClickPrivacyPolicyBtn);
}
