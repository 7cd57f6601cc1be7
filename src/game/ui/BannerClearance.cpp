/*
 * Measures a loaded scene's controls and texts at several window sizes and reports those that
 * leave the window or meet the banner. CheckScene, registered below as a data rule, reads the
 * banner's placement once, turns it into a rectangle for each size and passes both to Check. Check
 * only collects findings; CheckScene words them and counts them. The window size used for layout
 * is shared state in Canvas, which Check changes while it runs and then puts back.
 */
#include "game/ui/BannerClearance.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "game/ads/AdsManager.h"
#include "platform/core/Engine.h"
#include "platform/scene/Registration.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/AdLayout.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTree.h"

namespace BannerClearance {
namespace {
// Half a pixel of slack: rectangles that only touch do not overlap.
constexpr float kSlack = 0.5f;

bool Overlap(const UiRect& a, const UiRect& b) {
  // Both axes must overlap by more than the slack. If a spans x from 0 to 100, a b starting at
  // 99.7 only touches it (100.2 is not below 100), while one starting at 99 overlaps.
  return a.x + kSlack < b.x + b.width && b.x + kSlack < a.x + a.width && a.y + kSlack < b.y + b.height &&
         b.y + kSlack < a.y + a.height;
}

bool OffScreen(const UiRect& r, Vec2 screen) {
  // On a window 1280 wide, a right edge at 1280.4 still passes and one at 1281 does not.
  return r.x < -kSlack || r.y < -kSlack || r.x + r.width > screen.x + kSlack || r.y + r.height > screen.y + kSlack;
}

bool UnderAnotherCanvas(const SceneObject& o) {
  // The walk starts at the parent, so an object's own Canvas does not count.
  for (SceneObject* p = o.ParentObject(); p; p = p->ParentObject())
    if (p->GetComponent<Canvas>()) return true;
  return false;
}

/// Restores the window size the UI is laid out for when the check is done.
struct ScreenSizeScope {
  // Read before the constructor body sets the new size; the destructor then restores it on every
  // way out, exceptions included.
  Vec2 saved = Canvas::ScreenSize();
  explicit ScreenSizeScope(Vec2 screen) { Canvas::SetScreenSize(screen); }
  ~ScreenSizeScope() { Canvas::SetScreenSize(saved); }
};

std::string Describe(Vec2 screen) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%dx%d", static_cast<int>(screen.x), static_cast<int>(screen.y));
  return buf;
}

int CheckScene(const std::string& file, int sceneId) {
  // Without a banner the loop below still runs and reports elements that are off the screen.
  const std::optional<BannerPlacement> placement = ShippedBanner();
  int broken = 0;
  for (Vec2 screen : ScreenSizes()) {
    std::optional<UiRect> banner;
    if (placement) banner = BannerOn(screen, *placement);
    for (const Finding& f : Check(sceneId, screen, banner)) {
      char rect[96];
      std::snprintf(rect, sizeof rect, "(%.0f, %.0f, %.0f x %.0f)", static_cast<double>(f.rect.x), static_cast<double>(f.rect.y),
                    static_cast<double>(f.rect.width), static_cast<double>(f.rect.height));
      // An element that fails at all three window sizes is reported three times, each with the
      // rectangle it has at that size.
      broken += SceneManager::RuleBroken(
          file, "\"" + f.path + "\" " + (f.offScreen ? "reaches past the edge of a " : "lies under the banner on a ") +
                    Describe(screen) + " window at " + rect + "; move it " +
                    (f.offScreen ? "inside the screen" : "clear of the banner's strip"));
    }
  }
  return broken;
}
}  // namespace

const std::vector<Vec2>& ScreenSizes() {
  static const std::vector<Vec2> sizes{{1280, 720}, {1024, 768}, {2520, 1080}};
  return sizes;
}

UiRect BannerOn(Vec2 screen, BannerPlacement placement) {
  return AdLayout::Banner(BannerSize::Standard(), placement, screen);
}

std::optional<BannerPlacement> ShippedBanner() {
  SceneManager& scenes = SceneManager::Get();
  const std::vector<std::string>& list = scenes.BuildList();
  // front() below needs a list that is not empty.
  if (list.empty()) return std::nullopt;
  try {
    const Json file = SceneLoader::ReadFile(SceneManager::ScenePath(list.front()));
    // Once set, this stops the walk, so the first manager with a banner wins, parents before
    // children.
    std::optional<BannerPlacement> found;
    // The manager may sit on any object of the start-up scene, at any depth.
    std::function<void(const Json&)> visit = [&](const Json& object) {
      if (found || !object.is_object()) return;
      if (auto comps = object.find("components"); comps != object.end() && comps->is_array())
        for (const Json& c : *comps) {
          if (!c.is_object() || c.value("type", "") != "AdsManager") continue;
          // Leaves only this object and its children; the walk goes on with the other objects.
          if (!c.value("useBanner", false)) return;
          // Without a bannerPosition entry the placement keeps its default values.
          BannerPlacement p;
          if (auto pos = c.find("bannerPosition"); pos != c.end()) {
            LoadContext ctx(list.front());
            FieldTraits<BannerPlace>::Read(p.place, *pos, ctx, "/bannerPosition");
          }
          found = p;
          return;
        }
      if (auto kids = object.find("children"); kids != object.end() && kids->is_array())
        for (const Json& k : *kids) visit(k);
    };
    if (auto objects = file.find("objects"); objects != file.end() && objects->is_array())
      for (const Json& o : *objects) visit(o);
    return found;
  } catch (const std::exception&) {
    return std::nullopt;  // a start-up scene that does not read is its own rule's finding
  }
}

std::vector<Finding> Check(int sceneId, Vec2 screen, std::optional<UiRect> banner) {
  ScreenSizeScope scope(screen);
  std::vector<Finding> out;
  for (Canvas* canvas : SceneManager::ObjectsInScene<Canvas>(sceneId)) {
    // A nested canvas is skipped because its elements are already gathered through the outer one
    // and would be reported twice.
    if (canvas->renderMode != CanvasRenderMode::ScreenSpace || UnderAnotherCanvas(*canvas->gameObject())) continue;
    std::vector<SceneObject*> elements;
    for (Selectable* s : canvas->gameObject()->GetComponentsInChildren<Selectable>(true)) elements.push_back(s->gameObject());
    for (Text* t : canvas->gameObject()->GetComponentsInChildren<Text>(true)) elements.push_back(t->gameObject());
    // An object that is both a control and a text is listed twice. unique removes only neighbours,
    // so equal pointers must first be sorted together.
    std::sort(elements.begin(), elements.end());
    elements.erase(std::unique(elements.begin(), elements.end()), elements.end());
    for (SceneObject* o : elements) {
      const UiRect rect = UiTree::ToScreen(*canvas, UiLayouts::Of(*o).CanvasRect());
      if (rect.width <= 0 || rect.height <= 0) continue;
      // Off the screen is tested first, so an element gets at most one finding per window size
      // even if it also meets the banner.
      if (OffScreen(rect, screen)) out.push_back({ObjectPath(o), rect, true});
      else if (banner && Overlap(rect, *banner)) out.push_back({ObjectPath(o), rect, false});
    }
  }
  // The elements were in address order, which can change from run to run; sorting by path keeps
  // the report steady.
  std::sort(out.begin(), out.end(), [](const Finding& a, const Finding& b) { return a.path < b.path; });
  return out;
}

}  // namespace BannerClearance

SK_REGISTRATION(BannerClearanceRule) { SceneManager::AddDataRule("banner clearance", BannerClearance::CheckScene); }
