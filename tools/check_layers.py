#!/usr/bin/env python3
"""Refuses an #include that crosses the layer table in src/layers.txt.

Every file under src/ belongs to the layer of its nearest folder on the table. The check fails when
- a file includes a file of another layer that its layer's line does not name;
- a file includes an outside library's header (SDL, GL, Bullet, Detour, SQLite, ...) that its
  layer's line does not name after "|";
- a line of the table breaks one of its own "never:" rules (the game reaching the renderer, a
  layer reaching up), or a file reaches a forbidden layer or library through the headers it
  includes (a game file that includes a kit header that includes a renderer header);
- a component or registration part (SK_COMPONENT, SK_REGISTRATION) is never registered by its
  layer (SK_REGISTER), a file registers from a static initialiser, or a layer's registration
  function is not called by the app.

Usage: tools/check_layers.py [--root DIR]   (DIR holds src/; default: this repository)
Prints one line per fault, "FILE:LINE: what is wrong; how to fix it", and exits 1 if there is one.
"""

import argparse
import fnmatch
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")

# Outside libraries by the headers they ship. Anything else in <...> is the standard library or
# the system's.
PACKAGES = [
    ("sdl2", re.compile(r"^(SDL2/|SDL[_.])")),
    ("epoxy", re.compile(r"^(epoxy/|GL/|GLES\d*/|EGL/)")),
    ("bullet", re.compile(r"^(bullet/|LinearMath/|BulletCollision/|BulletDynamics/|bt[A-Z]\w*\.h$)")),
    ("recast", re.compile(r"^(recastnavigation/|Recast|Detour)")),
    ("sqlite3", re.compile(r"^sqlite3")),
    ("json", re.compile(r"^nlohmann/")),
    ("stb", re.compile(r"^(stb/|stb_)")),
    ("glm", re.compile(r"^glm/")),
    ("cli11", re.compile(r"^CLI/")),
    ("test libraries", re.compile(r"^(gtest/|gmock/|benchmark/)")),
]


class Table:
    """src/layers.txt: the layers lowest first, what each may use, and the "never" rules."""

    def __init__(self, path, shown_as):
        self.path = shown_as
        self.order = []
        self.uses = {}  # layer -> set of layers
        self.packages = {}  # layer -> set of outside libraries
        self.line_of = {}  # layer -> line number in the table
        self.never = []  # (line, layer pattern, [forbidden layer patterns or libraries])
        self.faults = []
        entries = []
        with open(path, encoding="utf-8") as f:
            for number, raw in enumerate(f, 1):
                text = raw.split("#", 1)[0].rstrip()
                if not text.strip():
                    continue
                if text[0] in " \t" and entries:
                    entries[-1][1] += " " + text.strip()
                else:
                    entries.append([number, text.strip()])
        for number, text in entries:
            self._read(number, text)

    def _fault(self, number, message):
        self.faults.append(f"{self.path}:{number}: {message}")

    def _read(self, number, text):
        m = re.match(r"^([a-z][a-z/]*):(.*)$", text)
        if not m:
            self._fault(number, f'cannot read "{text}"; a line is "folder: layers it uses | outside libraries"')
            return
        name, rest = m.group(1), m.group(2)
        if name == "never":
            rule = re.match(r"^\s*(\S+)\s*->\s*(.+)$", rest)
            if not rule:
                self._fault(number, f'cannot read the rule "{text}"; a rule is "never: layer -> what it may not use"')
                return
            self.never.append((number, rule.group(1), rule.group(2).split()))
            return
        layers, _, packages = rest.partition("|")
        layers = layers.split()
        if layers == ["*"]:
            layers = list(self.order)
        for used in layers:
            if used not in self.order:
                self._fault(number, f"{name} uses {used}, which is not a layer on a line above it")
        self.order.append(name)
        self.uses[name] = set(layers)
        self.packages[name] = set(packages.split())
        self.line_of[name] = number

    def layer_of(self, rel_path):
        """The layer of a path relative to src/ ("game/ui/UIMain.cpp" -> "game/ui"), or None."""
        folder = os.path.dirname(rel_path)
        while folder:
            if folder in self.uses:
                return folder
            folder = os.path.dirname(folder)
        return None

    def forbidden(self, layer):
        """Patterns of layers and outside libraries that `layer` may never reach, with the rule's line."""
        out = []
        for number, pattern, targets in self.never:
            if fnmatch.fnmatch(layer, pattern):
                out.extend((number, t) for t in targets)
        return out


def package_of(header):
    for name, pattern in PACKAGES:
        if pattern.search(header):
            return name
    return None


class Checker:
    def __init__(self, root):
        self.root = root
        self.src = os.path.join(root, "src")
        self.table = Table(os.path.join(self.src, "layers.txt"), "src/layers.txt")
        self.faults = list(self.table.faults)
        self.includes = {}  # rel path -> [(line, kind, target rel path or header)]
        self.reported = set()  # (header, line) already reported by check_reach
        self.unlisted = set()  # folders on no line, reported once
        self.files = []
        for folder, dirs, names in os.walk(self.src):
            dirs.sort()
            for n in sorted(names):
                if n.endswith(SOURCE_SUFFIXES):
                    self.files.append(os.path.relpath(os.path.join(folder, n), self.src))

    def fault(self, rel, line, message):
        self.faults.append(f"src/{rel}:{line}: {message}")

    def read_includes(self, rel):
        if rel in self.includes:
            return self.includes[rel]
        found = []
        with open(os.path.join(self.src, rel), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                kind, name = m.groups()
                if kind == '"':
                    beside = os.path.normpath(os.path.join(os.path.dirname(rel), name))
                    if os.path.isfile(os.path.join(self.src, name)):
                        found.append((number, "file", os.path.normpath(name)))
                    elif os.path.isfile(os.path.join(self.src, beside)):
                        found.append((number, "file", beside))
                    else:
                        found.append((number, "missing", name))
                else:
                    found.append((number, "system", name))
        self.includes[rel] = found
        return found

    def check_table(self):
        t = self.table
        for layer in t.order:
            for number, target in t.forbidden(layer):
                bad = [u for u in t.uses[layer] if fnmatch.fnmatch(u, target)]
                bad += [p for p in t.packages[layer] if p == target]
                for b in sorted(bad):
                    self.faults.append(f"{t.path}:{t.line_of[layer]}: {layer} may not use {b} "
                                       f"(the rule on line {number} forbids it); take it off the line")

    def check_file(self, rel):
        t = self.table
        layer = t.layer_of(rel)
        if layer is None:
            folder = os.path.dirname(rel)
            if folder not in self.unlisted:
                self.unlisted.add(folder)
                self.fault(rel, 1, f"src/{folder} is on no line of src/layers.txt; add a line naming the layers "
                                   "it may use")
            return
        for number, kind, target in self.read_includes(rel):
            if kind == "missing":
                self.fault(rel, number, f'"{target}" names no file under src/ (include it by its path from src/)')
            elif kind == "file":
                other = t.layer_of(target)
                if other and other != layer and other not in t.uses[layer]:
                    self.fault(rel, number, f"{layer} may not include {target}: {other} is not on {layer}'s line "
                                            f"of src/layers.txt. Use a layer the line names, or, if the design allows "
                                            f"{layer} to use {other}, add it to the line")
            else:
                package = package_of(target)
                if package and package not in t.packages[layer]:
                    self.fault(rel, number, f"{layer} may not include <{target}> ({package}): only the layers whose "
                                            f"line of src/layers.txt names {package} after \"|\" may; reach it "
                                            f"through their headers instead")

    def check_reach(self, rel):
        """A file of a layer with "never" rules must not reach what they forbid through headers.
        Reported once per header line that lets it through, where the fix belongs."""
        layer = self.table.layer_of(rel)
        if layer is None:
            return
        forbidden = self.table.forbidden(layer)
        if not forbidden:
            return
        seen = {rel}
        todo = [(rel, [rel])]
        while todo:
            current, chain = todo.pop()
            for number, kind, target in self.read_includes(current):
                if kind == "file":
                    other = self.table.layer_of(target)
                    hit = [n for n, p in forbidden if other and fnmatch.fnmatch(other, p)]
                    what = f"{target} ({other})"
                elif kind == "system":
                    package = package_of(target)
                    hit = [n for n, p in forbidden if p == package]
                    what = f"<{target}> ({package})"
                else:
                    continue
                if hit:
                    # A direct include is check_file's to report; one through headers is the header's.
                    if len(chain) > 1 and (current, number) not in self.reported:
                        self.reported.add((current, number))
                        self.fault(current, number,
                                   f"{what} is reached from {layer} ({' -> '.join(chain)}), which the rule on "
                                   f"line {hit[0]} of src/layers.txt forbids; include it in a .cpp, not in the header")
                    continue
                if kind == "file" and target not in seen:
                    seen.add(target)
                    todo.append((target, chain + [target]))

    def check_registration(self):
        defined = {}  # layer -> [(part, rel, line)]
        registered = {}  # layer -> set of parts
        part = re.compile(r"^\s*(SK_COMPONENT|SK_REGISTRATION)\((\w+)")
        register = re.compile(r"\bSK_REGISTER\((\w+)\)")
        static_init = re.compile(r"^\s*(\[\[maybe_unused\]\]\s*)?(static\s+)?(const\s+)?bool\s+\w+\s*=")
        registers = re.compile(r"AddDataRule|ComponentRegistry::Register|UiMethods::Register")
        for rel in self.files:
            layer = self.table.layer_of(rel)
            if layer is None:
                continue
            with open(os.path.join(self.src, rel), encoding="utf-8", errors="replace") as f:
                lines = [line.split("//", 1)[0] for line in f]
            in_macro = False
            for number, code in enumerate(lines, 1):
                directive = in_macro or code.lstrip().startswith("#")
                in_macro = directive and code.rstrip().endswith("\\")
                if directive:
                    continue
                # The initialiser of a namespace-scope flag, with the few lines of a lambda after it.
                if static_init.match(code) and registers.search("".join(lines[number - 1:number + 3])):
                    self.fault(rel, number, "registers from a static initialiser, which a static library "
                                            "drops; put it in an SK_REGISTRATION part that the layer's "
                                            "registration function names")
                m = part.match(code)
                if m:
                    defined.setdefault(layer, []).append((m.group(2), rel, number))
                for r in register.findall(code):
                    registered.setdefault(layer, set()).add(r)
        for layer, parts in defined.items():
            for name, rel, number in parts:
                if name not in registered.get(layer, set()):
                    self.fault(rel, number, f"{name} is never registered: add SK_REGISTER({name}) to {layer}'s "
                                            f"registration function, or scene files cannot name it")
        app = os.path.join(self.src, "app", "AppLayer.cpp")
        calls = open(app, encoding="utf-8").read() if os.path.isfile(app) else ""
        for layer in defined:
            if layer == "app":
                continue
            cmake = os.path.join(self.src, layer, "CMakeLists.txt")
            text = open(cmake, encoding="utf-8").read() if os.path.isfile(cmake) else ""
            m = re.search(r"\bREGISTER\s+(\w+)", text)
            if not m:
                self.faults.append(f"src/{layer}/CMakeLists.txt:1: {layer} registers parts but names no "
                                   f"registration function; pass REGISTER <function> to skirmish_layer")
            elif not re.search(rf"\b{m.group(1)}\(\)", calls):
                self.faults.append(f"src/app/AppLayer.cpp:1: RegisterLayers() never calls {m.group(1)}() of "
                                   f"{layer}; call it in layer order")

    def run(self):
        self.check_table()
        for rel in self.files:
            self.check_file(rel)
        for rel in self.files:
            self.check_reach(rel)
        self.check_registration()
        return self.faults


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Refuses an #include that crosses src/layers.txt.")
    parser.add_argument("--root", default=os.path.dirname(here), help="folder that holds src/")
    args = parser.parse_args()
    checker = Checker(args.root)
    faults = checker.run()
    for f in faults:
        print(f)
    if faults:
        print(f"{len(faults)} fault(s) against src/layers.txt", file=sys.stderr)
        return 1
    print(f"checked {len(checker.files)} files against {len(checker.table.order)} layers: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
