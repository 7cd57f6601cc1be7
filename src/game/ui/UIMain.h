// The main screen of the menu: play, store, rate, more games, privacy and settings; the 3D
// backdrop's two views (the soldier alone, or with the weapons on their stand); the questions
// asked before an outside page opens; and small operations for scene controls.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"

class UIMain : public Behaviour {
 public:
  Ref<Button> btn_Play;
  Ref<Button> btn_Rateus;
  Ref<Button> btn_MoreGames;
  Ref<Button> btnPrivacy;
  Ref<Button> btn_Store;
  /// The soldier of the backdrop; its Animator (on it or below it) gets "SelectionBool".
  Ref<SceneObject> mainPlayer;
  std::vector<Ref<SceneObject>> mainScreenObjects;
  std::vector<Ref<SceneObject>> weaponScreenObjects;
  /// Addresses opened by the more-games and privacy questions (scene configuration).
  std::string lnk_MoreGames;
  std::string lnk_Privacy;

  void OnPlay();
  void OnStore();
  void OnRateUs();
  void OnMoreGames();
  void OnPrivacy();
  void OnSetting();
  void OnYes();
  void OnNo();
  void OnFreeCash();
  /// true: the weapon-selection view; false: the main view.
  void ToggleBtwMainAndWeaponScreenObjects(bool val);
  void CallBackFreeGift();
  /// Adds perk points; at the level's total, one level up (only one per call, whatever is left).
  void GiveRewardPerkPoints(int val);

  void Awake() override;
  void Start() override;

 private:
  void AskToOpen(const std::string& title, const std::string& text, std::string address);
};
