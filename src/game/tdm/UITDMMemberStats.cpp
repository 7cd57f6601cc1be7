/*
 * Turns one member's kills and deaths into the cells of a result row; gold, assists and ratio are
 * all derived here from those two counts. Init fills the cells through references set in the scene
 * file, and only then shows the row. Each call with position 0 also makes the payment, so a result
 * needs exactly one such call.
 */
#include "game/tdm/UITDMMemberStats.h"

#include <cstdio>

#include "game/foundation/GameConfiguration.h"
#include "platform/scene/ComponentRegistry.h"

SK_COMPONENT(UITDMMemberStats, "UITDMMemberStats") {
  f.Field("img_Flag", &UITDMMemberStats::img_Flag);
  f.Field("txt_name", &UITDMMemberStats::txt_name);
  f.Field("txt_Gold", &UITDMMemberStats::txt_Gold);
  f.Field("txt_Kills", &UITDMMemberStats::txt_Kills);
  f.Field("txt_Assist", &UITDMMemberStats::txt_Assist);
  f.Field("txt_Deaths", &UITDMMemberStats::txt_Deaths);
  f.Field("txt_Ratio", &UITDMMemberStats::txt_Ratio);
  f.Field("pnlItem", &UITDMMemberStats::pnlItem);
}

namespace {
// A reference that resolves to nothing is skipped, so a row lacking one cell still fills the
// others.
void Put(const Ref<Text>& text, const std::string& value) {
  if (Text* t = text.Get()) t->text = value;
}
}  // namespace

std::string UITDMMemberStats::RatioText(int kills, int deaths) {
  // The casts keep the fraction: as whole numbers, 2 kills over 3 deaths would give 0.
  const float ratio = deaths == 0 ? static_cast<float>(kills) : static_cast<float>(kills) / static_cast<float>(deaths);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(ratio));
  return buffer;
}

void UITDMMemberStats::Init(const TDMMemberStats& stats, float /*wait*/, int i) {
  if (Image* flag = img_Flag.Get()) flag->sprite = stats.flag;
  Put(txt_name, stats.name);
  Put(txt_Kills, std::to_string(stats.kills));
  Put(txt_Deaths, std::to_string(stats.deaths));
  // 4 kills give 4 * 25 = 100 gold.
  const int gold = stats.kills * kGoldPerKill;
  Put(txt_Gold, std::to_string(gold));
  // Assists are not counted during a match; a quarter of the member's kills and deaths stands in.
  Put(txt_Assist, std::to_string(static_cast<int>((stats.kills + stats.deaths) * 0.25)));
  Put(txt_Ratio, RatioText(stats.kills, stats.deaths));
  if (i == 0) GameConfiguration::SetVariableIntegerGameValue(GameConfiguration::gameGoldKey, gold);
  // The rows are copies of a row template that the scene keeps hidden.
  gameObject()->SetActive(true);
  if (SceneObject* panel = pnlItem.Get()) panel->SetActive(true);
}
