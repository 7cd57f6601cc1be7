#include "kit/KitHooks.h"

PlayerHooks* KitHooks::player = nullptr;
SoldierHooks* KitHooks::soldiers = nullptr;
