// A picture of the running scene as the game takes one (`--screenshot`), read back for checking.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/render/PictureFile.h"
#include "platform/render/SceneRenderer.h"
#include "support/TestFolder.h"

inline Picture TakeShot(const std::string& name, int width, int height) {
  TestFolder folder("sk-shot");
  const std::string file = folder.File(name);
  EXPECT_TRUE(RenderScreenshot(file, width, height));
  auto p = PictureFile::Load(file);
  EXPECT_TRUE(p.has_value()) << file;
  return p ? *p : Picture{};
}
