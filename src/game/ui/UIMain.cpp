/*
 * Connects the main menu's buttons to screens, popups and stored values. Awake binds five buttons
 * in code, and the registered methods can also be called by name from scene controls. Navigation
 * goes through UIManager, which is looked up at each use and skipped when there is none. The
 * questions about outside pages end in OnNo for either answer, and OnNo closes the popup. The
 * reward methods change values in the GameConfiguration store.
 */
#include "game/ui/UIMain.h"

#include "game/foundation/GameConfiguration.h"
#include "game/ads/Ads.h"
#include "game/ui/UIManager.h"
#include "game/ui/Vibration.h"
#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/services/Application.h"

SK_COMPONENT(UIMain, "UIMain") {
  f.Field("btn_Play", &UIMain::btn_Play);
  f.Field("btn_Rateus", &UIMain::btn_Rateus);
  f.Field("btn_MoreGames", &UIMain::btn_MoreGames);
  f.Field("btnPrivacy", &UIMain::btnPrivacy);
  f.Field("btn_Store", &UIMain::btn_Store);
  f.Field("mainPlayer", &UIMain::mainPlayer);
  f.Field("mainScreenObjects", &UIMain::mainScreenObjects);
  f.Field("weaponScreenObjects", &UIMain::weaponScreenObjects);
  f.Field("lnk_MoreGames", &UIMain::lnk_MoreGames);
  f.Field("lnk_Privacy", &UIMain::lnk_Privacy);
}
SK_REGISTRATION(UIMainMethods) {
  SK_UI_METHOD(UIMain, OnPlay);
  SK_UI_METHOD(UIMain, OnStore);
  SK_UI_METHOD(UIMain, OnRateUs);
  SK_UI_METHOD(UIMain, OnMoreGames);
  SK_UI_METHOD(UIMain, OnPrivacy);
  SK_UI_METHOD(UIMain, OnSetting);
  SK_UI_METHOD(UIMain, OnYes);
  SK_UI_METHOD(UIMain, OnNo);
  SK_UI_METHOD(UIMain, OnFreeCash);
  SK_UI_METHOD(UIMain, ToggleBtwMainAndWeaponScreenObjects);
  SK_UI_METHOD(UIMain, CallBackFreeGift);
  SK_UI_METHOD(UIMain, GiveRewardPerkPoints);
}

namespace {
using GC = GameConfiguration;

void GoTo(UIScreenType type) {
  if (UIManager* ui = UIManager::Instance()) ui->GoToScreen(type);
}
}  // namespace

void UIMain::Awake() {
  BindClick(btn_Play, this, &UIMain::OnPlay);
  BindClick(btn_Store, this, &UIMain::OnStore);
  BindClick(btn_Rateus, this, &UIMain::OnRateUs);
  BindClick(btn_MoreGames, this, &UIMain::OnMoreGames);
  BindClick(btnPrivacy, this, &UIMain::OnPrivacy);
}

void UIMain::Start() {
  // A menu reached from a paused gameplay scene must run at normal speed.
  Time::SetTimeScale(1);
}

// The backdrop switches to the weapon view here; UIManager::ShowScreen switches it back when the
// main menu is shown again, so OnStore and OnSetting leave it alone.
void UIMain::OnPlay() {
  GoTo(UIScreenType::WeaponSelection);
  ToggleBtwMainAndWeaponScreenObjects(true);
  GC::PlayButtonSound();
}

void UIMain::OnStore() {
  GC::PlayButtonSound();
  GoTo(UIScreenType::Store);
}

void UIMain::OnRateUs() {
  // The popup keeps the button actions after this call returns, so they hold a Ref and check it
  // before use instead of capturing a bare this.
  Ref<UIMain> self(this);
  if (UIManager* ui = UIManager::Instance())
    ui->ShowPopup(UIPopupType::TwoButtonPopup, "Feed Back",
                  "Please take a moment to rate " + Application::productName() + " game?",
                  {{"Yes",
                    [self] {
                      Application::OpenAddress(Application::StorePageAddress());
                      if (UIMain* main = self.Get()) main->OnNo();
                    }},
                   {"No", [self] {
                      if (UIMain* main = self.Get()) main->OnNo();
                    }}});
  GC::PlayButtonSound();
}

// The address is captured by value, because the answer comes after this call has returned.
void UIMain::AskToOpen(const std::string& title, const std::string& text, std::string address) {
  Ref<UIMain> self(this);
  if (UIManager* ui = UIManager::Instance())
    ui->ShowPopup(UIPopupType::TwoButtonPopup, title, text,
                  {{"Yes",
                    [self, address] {
                      // The opener refuses anything but web and store addresses (and logs why).
                      Application::OpenAddress(address);
                      if (UIMain* main = self.Get()) main->OnNo();
                    }},
                   {"No", [self] {
                      if (UIMain* main = self.Get()) main->OnNo();
                    }}});
  GC::PlayButtonSound();
}

void UIMain::OnMoreGames() {
  AskToOpen("Confirmation", "Do you want to play more games from our store?", lnk_MoreGames);
}

void UIMain::OnPrivacy() { AskToOpen("Confirmation", "Do you want to read our privacy policy?", lnk_Privacy); }

void UIMain::OnSetting() {
  GoTo(UIScreenType::Settings);
  Ads::ShowInterstitial();
  Vibration::Vibrate(20);
  GC::PlayButtonSound();
}

void UIMain::OnYes() {
  GC::PlayButtonSound();
  Application::Quit();
}

// Serves as the closing step of both answers, so an answered question clicks once more here, after
// the click that opened it.
void UIMain::OnNo() {
  GC::PlayButtonSound();
  if (UIManager* ui = UIManager::Instance()) ui->DismissPopup();
}

void UIMain::OnFreeCash() { GC::PlayButtonSound(); }

// The two object lists always get opposite states, and empty references are skipped. The soldier's
// animator gets the same flag, so its pose follows the view.
void UIMain::ToggleBtwMainAndWeaponScreenObjects(bool val) {
  for (const Ref<SceneObject>& o : mainScreenObjects)
    if (SceneObject* object = o.Get()) object->SetActive(!val);
  for (const Ref<SceneObject>& o : weaponScreenObjects)
    if (SceneObject* object = o.Get()) object->SetActive(val);
  if (SceneObject* player = mainPlayer.Get())
    if (Animator* animator = player->GetComponentInChildren<Animator>(true)) animator->SetBool("SelectionBool", val);
}

// Adds 500 to the stored gold, then has the manager reread it, since the coin text does not follow
// the store by itself.
void UIMain::CallBackFreeGift() {
  GC::SetVariableIntegerGameValue(GC::gameGoldKey, 500);
  if (UIManager* ui = UIManager::Instance()) ui->InitCoins();
}

// With 80 points stored, a total of 100 and level 1, a val of 50 makes 130: 30 points stay, the
// level becomes 2 and the next total is 200. A val of 350 leaves 330 at level 2, and the surplus
// waits for the next call.
void UIMain::GiveRewardPerkPoints(int val) {
  GC::SetVariableIntegerGameValue(GC::gamePlayerPerksPoints, val);
  const int points = GC::GetGameIntegerGameValue(GC::gamePlayerPerksPoints);
  const int total = GC::GetGameIntegerGameValue(GC::gamePlayerTotalPerkPoints);
  if (points < total) return;
  GC::SetintegerGameValue(GC::gamePlayerPerksPoints, points - total);
  GC::SetVariableIntegerGameValue(GC::gamePlayerLevel, 1);
  // The level must be raised before this line, as the new total is 100 times the level just
  // stored.
  GC::SetintegerGameValue(GC::gamePlayerTotalPerkPoints, GC::GetGameIntegerGameValue(GC::gamePlayerLevel) * 100);
}
