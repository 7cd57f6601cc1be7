// A Team Deathmatch piece under test: a fresh engine, an in-memory store with the first-run
// values, the shipped pictures, and helpers that build the smallest roster panel in code.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/foundation/GameConfiguration.h"
#include "game/tdm/TDMTeams.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Sprite.h"
#include "support/TestFolder.h"

class TDMTest : public ::testing::Test {
 protected:
  TDMTest() {
    Assets::SetRoot(SKIRMISH_ASSETS);
    Prefs::SetCurrent(Prefs::OpenInMemory());
    Random::Seed(3);
    GameConfiguration::isTDM = false;
    GameConfiguration::teamAData = nullptr;
    GameConfiguration::teamBData = nullptr;
    GameConfiguration::SetStringGameKeyValue(GameConfiguration::gamePlayerNameKey, "Player");
  }
  ~TDMTest() override {
    GameConfiguration::isTDM = false;
    GameConfiguration::teamAData = nullptr;
    GameConfiguration::teamBData = nullptr;
    Prefs::SetCurrent(nullptr);
  }

  /// A roster with `a` team A and `b` team B entries (each an entry with flag, name and portrait)
  /// over pools of `bots` bot names and `companions` companion names, a countdown of `timer`.
  TDMTeams* MakeRoster(int a = 5, int b = 6, int bots = 12, int companions = 6, int timer = 3) {
    SceneObject* root = engine.CreateObject("Roster");
    TDMTeams* teams = root->AddComponent<TDMTeams>();
    for (int i = 0; i < bots; ++i) teams->botsName.push_back("Bot" + std::to_string(i));
    for (int i = 0; i < companions; ++i) teams->playerTeam.members.push_back("Mate" + std::to_string(i));
    teams->playerTeam.name = "Falcons";
    for (const char* f : {"flag_01", "flag_02", "flag_03"}) teams->countryFlags.push_back(Sprite::Get(f));
    for (const char* p : {"avatar_01", "avatar_02"}) teams->avatarIcons.push_back(Sprite::Get(p));
    for (int i = 0; i < a + b; ++i) (i < a ? teams->teamA : teams->teamB).push_back(MakeEntry(root, i));
    SceneObject* line = engine.CreateObject("txt_Dtails");
    line->transform()->SetParent(root->transform());
    teams->txt_Dtails = line->AddComponent<Text>();
    teams->txt_Dtails->text = "Waiting for players...";
    teams->timer = timer;
    return teams;
  }
  MemberItem* MakeEntry(SceneObject* root, int i) {
    SceneObject* o = engine.CreateObject("Entry" + std::to_string(i));
    o->transform()->SetParent(root->transform());
    MemberItem* item = o->AddComponent<MemberItem>();
    auto part = [&](const char* name) {
      SceneObject* p = engine.CreateObject(name);
      p->transform()->SetParent(o->transform());
      return p;
    };
    item->flag = part("Flag")->AddComponent<Image>();
    item->name = part("Name")->AddComponent<Text>();
    item->avatar = part("Avatar")->AddComponent<Image>();
    item->dead = part("Dead");
    o->SetActive(false);
    return item;
  }
  /// The lists handed to the match (empty pointers before a hand-over).
  static std::shared_ptr<TDMMemberList> HandedA() { return GameConfiguration::teamAData; }
  static std::shared_ptr<TDMMemberList> HandedB() { return GameConfiguration::teamBData; }
  static std::vector<std::string> Names(const TDMMemberList& list) {
    std::vector<std::string> out;
    for (const auto& m : list) out.push_back(m->name);
    return out;
  }

  Engine engine;
};
