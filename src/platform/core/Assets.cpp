#include "platform/core/Assets.h"

#include <filesystem>
#include <system_error>

namespace {
// Process-wide: chosen once from the command line before any engine, like the data folder.
std::string& TheRoot() {
  static std::string root = "assets";
  return root;
}
}  // namespace

const std::string& Assets::Root() { return TheRoot(); }
// Kept absolute: pictures are handed to the renderer as full paths, and a relative root would be
// joined to the renderer's picture folder a second time ("assets/assets/ui/...").
void Assets::SetRoot(const std::string& root) {
  std::error_code ec;
  std::filesystem::path full = root.empty() ? std::filesystem::path(root) : std::filesystem::absolute(root, ec);
  TheRoot() = ec || root.empty() ? root : full.lexically_normal().string();
  while (TheRoot().size() > 1 && TheRoot().back() == '/') TheRoot().pop_back();
}
std::string Assets::Path(const std::string& relative) { return TheRoot() + "/" + relative; }
