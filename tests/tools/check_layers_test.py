#!/usr/bin/env python3
"""tools/check_layers.py on small source trees: a tree that keeps to its table passes, and each kind
of crossing is refused with the file, the line and what to do. Each case builds its tree in a fresh
temporary folder and removes it."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check_layers.py")

TABLE = """\
platform/core:
platform/scene:  platform/core
platform/render: platform/core | sdl2
kit:    platform/core platform/scene
        platform/render
game/a: kit platform/core
game/b: game/a platform/core
app: *
never: game/* -> platform/render sdl2
never: platform/* -> kit game/* app
"""

# A tree that keeps to TABLE: the kit uses the renderer in a .cpp only, the game uses the kit.
GOOD = {
    "src/layers.txt": TABLE,
    "src/platform/core/Core.h": "#pragma once\n",
    "src/platform/render/Draw.h": '#pragma once\n#include "platform/core/Core.h"\n',
    "src/platform/render/Draw.cpp": '#include "platform/render/Draw.h"\n\n#include <SDL.h>\n',
    "src/kit/Body.h": '#pragma once\n#include "platform/core/Core.h"\n',
    "src/kit/Body.cpp": '#include "kit/Body.h"\n#include "platform/render/Draw.h"\n'
                        'SK_COMPONENT(Body, "Body") {}\n',
    "src/kit/KitLayer.cpp": "void RegisterKitLayer() { SK_REGISTER(Body); }\n",
    "src/kit/CMakeLists.txt": "skirmish_layer(REGISTER RegisterKitLayer)\n",
    "src/game/a/Mission.h": '#pragma once\n#include "kit/Body.h"\n',
    "src/game/a/Mission.cpp": '#include "game/a/Mission.h"\n\n#include <vector>\n',
    "src/game/b/Menu.cpp": '#include "game/a/Mission.h"\n',
    "src/app/AppLayer.cpp": "void RegisterLayers() { RegisterKitLayer(); }\n",
}

# name, files changed from GOOD (None removes one), text the report must hold
CASES = [
    ("layer_reaching_up", {"src/platform/core/Core.cpp": '#include "kit/Body.h"\n'},
     "src/platform/core/Core.cpp:1: platform/core may not include kit/Body.h: kit is not on platform/core's line"),
    ("game_folder_not_on_the_line", {"src/game/a/Mission.cpp": '#include "game/b/Menu.h"\n',
                                     "src/game/b/Menu.h": "#pragma once\n"},
     "src/game/a/Mission.cpp:1: game/a may not include game/b/Menu.h"),
    ("game_including_sdl", {"src/game/a/Mission.cpp": "#include <vector>\n#include <SDL.h>\n"},
     "src/game/a/Mission.cpp:2: game/a may not include <SDL.h> (sdl2)"),
    ("game_including_a_renderer_header", {"src/game/b/Menu.cpp": '#include "platform/render/Draw.h"\n'},
     "src/game/b/Menu.cpp:1: game/b may not include platform/render/Draw.h"),
    ("renderer_header_reached_through_a_kit_header",
     {"src/kit/Body.h": '#pragma once\n#include "platform/render/Draw.h"\n'},
     "src/kit/Body.h:2: platform/render/Draw.h (platform/render) is reached from game/a "
     "(game/a/Mission.cpp -> game/a/Mission.h -> kit/Body.h)"),
    ("sdl_reached_through_a_kit_header", {"src/kit/Body.h": '#pragma once\n#include "kit/Sdl.h"\n',
                                          "src/kit/Sdl.h": "#pragma once\n#include <SDL2/SDL.h>\n"},
     "src/kit/Sdl.h:2: <SDL2/SDL.h> (sdl2) is reached from game/a"),
    ("table_line_breaking_a_never_rule", {"src/layers.txt": TABLE.replace("game/a: kit", "game/a: platform/render kit")},
     "src/layers.txt:6: game/a may not use platform/render (the rule on line 9 forbids it)"),
    ("table_naming_a_layer_above", {"src/layers.txt": TABLE.replace("platform/core:\n", "platform/core: kit\n")},
     "src/layers.txt:1: platform/core uses kit, which is not a layer on a line above it"),
    ("folder_on_no_line", {"src/game/c/Extra.cpp": '#include "kit/Body.h"\n', "src/game/c/Extra.h": "#pragma once\n"},
     "src/game/c/Extra.cpp:1: src/game/c is on no line of src/layers.txt"),
    ("include_of_no_file", {"src/game/a/Mission.cpp": '#include "Nowhere.h"\n'},
     'src/game/a/Mission.cpp:1: "Nowhere.h" names no file under src/'),
    ("component_never_registered", {"src/kit/KitLayer.cpp": "void RegisterKitLayer() {}\n"},
     "src/kit/Body.cpp:3: Body is never registered: add SK_REGISTER(Body)"),
    ("data_rule_registered_by_a_static_initialiser",
     {"src/game/a/Rules.cpp": "[[maybe_unused]] const bool registered = (SceneManager::AddDataRule(\"a\", Check), true);\n"},
     "src/game/a/Rules.cpp:1: registers from a static initialiser"),
    ("component_registered_by_a_static_initialiser_lambda",
     {"src/game/a/Parts.cpp": "namespace {\n[[maybe_unused]] const bool connected = [] {\n"
                              "  ComponentRegistry::Register<Body>(\"Body\", nullptr);\n  return true;\n}();\n}\n"},
     "src/game/a/Parts.cpp:2: registers from a static initialiser"),
    ("layer_registration_the_app_never_calls", {"src/app/AppLayer.cpp": "void RegisterLayers() {}\n"},
     "RegisterLayers() never calls RegisterKitLayer() of kit"),
]


def build_tree(root, files):
    for rel, text in files.items():
        if text is None:
            continue
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


class CheckLayersTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="sk-layers-")
        self.addCleanup(shutil.rmtree, self.root, True)

    def run_check(self, files):
        build_tree(self.root, files)
        return subprocess.run([sys.executable, CHECK, "--root", self.root], capture_output=True, text=True)

    def test_a_tree_that_keeps_to_its_table_passes(self):
        result = self.run_check(GOOD)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("against 7 layers: ok", result.stdout)

    def test_each_crossing_is_refused_with_file_line_and_fix(self):
        for name, change, expected in CASES:
            with self.subTest(name):
                shutil.rmtree(self.root)
                os.makedirs(self.root)
                files = dict(GOOD)
                files.update(change)
                files = {k: v for k, v in files.items() if v is not None}
                result = self.run_check(files)
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(expected, result.stdout)


if __name__ == "__main__":
    unittest.main()
