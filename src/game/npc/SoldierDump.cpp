// The state dump of every soldier in the running engine, after a line on the player they fight.
#include "game/npc/SoldierDump.h"

#include <cstdio>

#include "game/npc/AI.h"
#include "kit/Autopilot.h"
#include "kit/CameraRig.h"
#include "kit/PlayerBody.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

std::string DumpSoldiers() {
  const std::vector<AI*> soldiers = Engine::Get().FindObjectsOfType<AI>(true);
  char line[160];
  // Each snprintf is cut to the 160 characters of the buffer, terminator included, while names and
  // states of free length are appended to the string directly.
  std::snprintf(line, sizeof line, "soldiers: %zu at %.2f s", soldiers.size(), static_cast<double>(Time::time()));
  std::string out = line;
  CameraRig* rig = CameraRig::Main();
  // Without a camera rig or a player the header ends after the soldier count and time.
  if (SceneObject* player = rig ? rig->playerObj.Get() : nullptr) {
    const Vec3 p = player->transform()->position();
    PlayerBody* body = player->GetComponent<PlayerBody>();
    // A player without a PlayerBody is printed with hp 0.00, which therefore does not prove that
    // the player is dead.
    std::snprintf(line, sizeof line, "; the player at (%.2f, %.2f, %.2f), hp %.2f", p.x, p.y, p.z,
                  body ? static_cast<double>(body->hitPoints) : 0.0);
    out += line;
    if (Autopilot* pilot = player->GetComponent<Autopilot>()) {
      out += std::string(", autopilot ") + pilot->state();
      if (SoldierAgent* aim = pilot->target(); aim && aim->gameObject())
        out += " at " + aim->gameObject()->name;
    }
  }
  out += "\n";
  for (const AI* ai : soldiers) out += ai->DebugDump();
  return out;
}
