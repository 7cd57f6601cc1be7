/*
 * Keeps one set of hooks per engine, fetched as a service.
 */
#include "kit/KitHooks.h"

#include "platform/core/Engine.h"

KitHooks& KitHooks::Get() { return Engine::Get().Service<KitHooks>(); }
