#!/usr/bin/env python3
"""Builds the drawn models of the player's twenty rack weapons in assets/templates/Player.json.

Each weapon unit's "Model" child is the whole gun in the player's hands, seen from the camera: a
receiver, barrel, handguard, magazine, stock, grip, sights, the two hands and sleeves, and an empty
"Muzzle" at the barrel's end where flashes and tracers start. The models only exist to be drawn;
the weapon units' own fields are left as they are. The player's layer and what the capsule stops
against are set from the game's layer table (src/kit/Layers.h, as make_levels.py reads it). Run
from the repository root:

    python3 tools/make_player_weapons.py
"""
import json
import os

from make_levels import LAYERS, layer_mask

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PLAYER = os.path.join(ROOT, "assets", "templates", "Player.json")

# Per class: receiver length, barrel length and thickness, magazine (size, tilt), stock length,
# extras. Lengths in metres, the gun pointing along +Z.
CLASSES = {
    "MP5": dict(receiver=0.20, barrel=0.10, bore=0.024, mag=(0.032, 0.13, 0.045), magTilt=8, stock=0.14, handguard=0.11),
    "XM1014": dict(receiver=0.24, barrel=0.30, bore=0.034, mag=None, stock=0.20, handguard=0.16, tube=True),
    "AK_47": dict(receiver=0.24, barrel=0.22, bore=0.024, mag=(0.034, 0.16, 0.05), magTilt=22, stock=0.20, handguard=0.15, wood=True),
    "M4": dict(receiver=0.22, barrel=0.20, bore=0.022, mag=(0.03, 0.13, 0.05), magTilt=6, stock=0.17, handguard=0.15, carry=True),
    "Sniper": dict(receiver=0.26, barrel=0.42, bore=0.026, mag=(0.03, 0.07, 0.07), magTilt=0, stock=0.24, handguard=0.16, scope=True),
}
TIERS = {
    "": dict(metal=[0.16, 0.16, 0.18], furniture=[0.22, 0.22, 0.23]),
    "Pro": dict(metal=[0.2, 0.22, 0.17], furniture=[0.33, 0.35, 0.24]),
    "Ultra": dict(metal=[0.12, 0.15, 0.24], furniture=[0.18, 0.24, 0.4]),
    "Golden": dict(metal=[0.78, 0.6, 0.2], furniture=[0.55, 0.4, 0.14]),
}
WOOD = [0.45, 0.27, 0.13]
SKIN = [0.86, 0.68, 0.54]
SLEEVE = [0.28, 0.33, 0.22]
GLOVE = [0.12, 0.12, 0.12]


def part(name, primitive, at, size, color, turn=None):
    o = {"name": name, "position": [round(v, 4) for v in at],
         "components": [{"type": "MeshRenderer", "primitive": primitive, "size": [round(v, 4) for v in size],
                         "color": color + [1]}]}
    if turn:
        o["rotation"] = turn
    return o


def along_z(name, at, length, thickness, color):
    """A cylinder lying along the gun (cylinders stand along Y)."""
    return part(name, "Cylinder", at, [thickness, length, thickness], color, [90, 0, 0])


def model(cls, tier):
    c, t = CLASSES[cls], TIERS[tier]
    metal, furniture = t["metal"], t["furniture"]
    wood = WOOD if c.get("wood") and tier in ("", "Pro") else furniture
    r = c["receiver"]
    front = r / 2
    parts = [part("Receiver", "Box", [0, 0, 0], [0.05, 0.07, r], metal)]
    hg = c["handguard"]
    parts.append(part("Handguard", "Box", [0, -0.004, front + hg / 2], [0.046, 0.056, hg], wood))
    barrel_start = front + hg
    parts.append(along_z("Barrel", [0, 0.008, barrel_start + c["barrel"] / 2 - 0.02], c["barrel"] + 0.04, c["bore"], metal))
    if c.get("tube"):
        parts.append(along_z("Tube", [0, -0.022, front + hg / 2 + 0.04], hg + 0.12, 0.03, metal))
    if c["mag"]:
        w, h, d = c["mag"]
        parts.append(part("Magazine", "Box", [0, -0.035 - h / 2 + 0.01, front - d - 0.01], [w, h, d], metal, [-c["magTilt"], 0, 0]))
    s = c["stock"]
    parts.append(part("Stock", "Box", [0, -0.018, -r / 2 - s / 2 + 0.01], [0.04, 0.075, s], wood, [-4, 0, 0]))
    parts.append(part("Grip", "Box", [0, -0.07, -r / 2 + 0.05], [0.032, 0.085, 0.036], furniture, [-18, 0, 0]))
    if c.get("scope"):
        parts.append(along_z("Scope", [0, 0.07, 0.01], 0.2, 0.045, [0.08, 0.08, 0.09]))
        parts.append(part("ScopeMount", "Box", [0, 0.045, 0.01], [0.02, 0.03, 0.08], metal))
    elif c.get("carry"):
        parts.append(part("CarryHandle", "Box", [0, 0.052, -0.02], [0.02, 0.03, 0.12], metal))
    else:
        parts.append(part("RearSight", "Box", [0, 0.045, -r / 2 + 0.03], [0.02, 0.02, 0.025], metal))
    parts.append(part("FrontSight", "Box", [0, 0.04, barrel_start - 0.01], [0.01, 0.03, 0.012], metal))
    # The hands: the right one on the grip, the left one under the handguard, sleeves running
    # back out of the picture.
    parts.append(part("RightHand", "Box", [0.01, -0.07, -r / 2 + 0.05], [0.06, 0.07, 0.075], GLOVE, [-18, 0, 0]))
    parts.append(part("RightSleeve", "Box", [0.06, -0.13, -r / 2 - 0.1], [0.085, 0.085, 0.3], SLEEVE, [-30, -22, 0]))
    parts.append(part("LeftHand", "Box", [-0.004, -0.045, front + hg / 2], [0.065, 0.05, 0.08], GLOVE))
    parts.append(part("LeftSleeve", "Box", [-0.13, -0.12, front - 0.09], [0.085, 0.085, 0.34], SLEEVE, [-14, 40, 0]))
    muzzle_z = barrel_start + c["barrel"] + 0.02
    parts.append({"name": "Muzzle", "position": [0, 0.008, round(muzzle_z, 4)]})
    # Low on the right of the view, right of the banner that sits at the bottom centre; the gun's
    # rear sits just past the camera's near plane.
    return {"name": "Model", "position": [0.2, -0.15, 0.30], "children": parts}


def dump(value, indent=""):
    """JSON with one object per line where it fits: components and parts stay readable."""
    flat = json.dumps(value)
    if len(indent) + len(flat) <= 118 or not isinstance(value, (dict, list)):
        return flat
    inner = indent + "  "
    if isinstance(value, list):
        return "[\n" + ",\n".join(inner + dump(v, inner) for v in value) + "\n" + indent + "]"
    return "{\n" + ",\n".join(inner + json.dumps(k) + ": " + dump(v, inner) for k, v in value.items()) + "\n" + indent + "}"


def main():
    with open(PLAYER) as f:
        player = json.load(f)

    def walk(o):
        name = o.get("name", "")
        if name.startswith("rifle_"):
            rest = name[len("rifle_"):]
            tier = next((t for t in ("Golden", "Ultra", "Pro") if rest.endswith("_" + t)), "")
            cls = rest[: -len(tier) - 1] if tier else rest
            o["children"] = [ch for ch in o.get("children", []) if ch.get("name") != "Model"] + [model(cls, tier)]
            return
        for ch in o.get("children", []):
            walk(ch)

    walk(player)
    # The capsule and the head are the player's; the capsule stops against walls, crates, the
    # ground and the soldiers' own capsules, never their hit zones.
    player["layer"] = LAYERS["Player"]
    for c in player["components"]:
        if c["type"] == "CharacterController":
            c["collisionMask"] = layer_mask("Default", "Level", "SoldierBody", "Cover")
    for ch in player.get("children", []):
        if ch.get("name") == "Head":
            ch["layer"] = LAYERS["Player"]
    with open(PLAYER, "w") as f:
        f.write(dump(player) + "\n")


if __name__ == "__main__":
    main()
