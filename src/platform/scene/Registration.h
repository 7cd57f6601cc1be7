// How a layer puts its part into the scene vocabulary (the components scene files may name, the
// methods they may bind, the scene checker's data rules): by one explicit call per layer, made by
// the app in layer order and by each test for the layers it links, never by a static initialiser.
// Each file declares its part next to what it registers, and the layer's function names the parts:
//
//   SK_REGISTRATION(MenuSceneRules) { SceneManager::AddDataRule("menu scene", CheckMenuScene); }
//   void RegisterGameUiLayer() { SK_REGISTER(UIMain); SK_REGISTER(MenuSceneRules); ... }
//
// SK_COMPONENT declares a component's part under the component's own name. The tables these fill
// describe the program's types, not a world: they are the same for every engine of the process,
// and registering the same part again changes nothing.
#pragma once

/// Defines the registration of one part; follow it with the body that registers.
#define SK_REGISTRATION(Part) void SkRegister_##Part()

/// Runs the registration of a part defined (with SK_REGISTRATION or SK_COMPONENT) in any file of
/// the program, at namespace scope of the calling function's namespace.
#define SK_REGISTER(Part)          \
  do {                             \
    void SkRegister_##Part();      \
    SkRegister_##Part();           \
  } while (false)
