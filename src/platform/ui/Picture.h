// A picture held in memory as 8-bit RGBA rows, top row first. Widgets that show pixels made at
// run time (a raw image fed by the ad network, a screenshot) carry one; the renderer uploads it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes
  std::string name;           // for log messages

  bool IsValid() const {
    return width > 0 && height > 0 && rgba.size() == static_cast<size_t>(width) * height * 4;
  }
};

using PictureRef = std::shared_ptr<const Picture>;
