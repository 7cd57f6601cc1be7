// A fresh folder under the system temp folder for one test, removed with everything in it after.
#pragma once

#include "support/TestFolder.h"

class TempFolder : public TestFolder {
 public:
  TempFolder() : TestFolder("sk-prefs") {}
};
