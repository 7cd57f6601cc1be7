#include "platform/core/Assets.h"

namespace {
std::string& TheRoot() {
  static std::string root = "assets";
  return root;
}
}  // namespace

const std::string& Assets::Root() { return TheRoot(); }
void Assets::SetRoot(const std::string& root) { TheRoot() = root; }
std::string Assets::Path(const std::string& relative) { return TheRoot() + "/" + relative; }
