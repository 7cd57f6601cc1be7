// The menu's part of the scene vocabulary: its screens, popups and level selection with the
// methods their buttons call, the consent dialog's answers, and the menu's data rules.
#pragma once

/// Registers this layer's components, bound methods and data rules. Called once per process,
/// after the layers below it (the app does so in layer order); calling it again changes
/// nothing.
void RegisterGameUiLayer();
