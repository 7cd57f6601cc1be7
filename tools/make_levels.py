#!/usr/bin/env python3
"""Writes the gameplay scenes assets/scenes/GamePlay<N>.json from the layouts below.

    python3 tools/make_levels.py            # rewrite every environment

Each environment is level geometry (ground, buildings, walls, cover; static box colliders that the
navigation mesh is baked from, each with a primitive to draw it), ten player start points, the
enemy spawn slots with their flags and routes, and the gameplay objects shared by every
environment (player, controller, soldier roster, HUD and screens).
Standard library only; the output is deterministic.
"""
import json
import math
import os
import random
import re

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")



def read_layers():
    """The game's physics layers by name, as src/kit/Layers.h numbers them: the one table the C++
    code and the scene files share."""
    path = os.path.join(ROOT, "src", "kit", "Layers.h")
    with open(path) as f:
        layers = {m.group(1): int(m.group(2))
                  for m in re.finditer(r"inline constexpr int (\w+) = (\d+);", f.read())}
    for name in ("Default", "Level", "Player", "SoldierBody", "HitZone", "AimAssist", "Cover"):
        if name not in layers:
            raise SystemExit(f"{path} names no layer {name}; the scene files take their layer numbers from it")
    return layers


LAYERS = read_layers()


def layer_mask(*names):
    """A layer mask as scene files write it: bit n for layer n."""
    return sum(1 << LAYERS[n] for n in set(names))


LAYER_LEVEL = LAYERS["Level"]  # static level geometry
LAYER_COVER = LAYERS["Cover"]  # crates and props that block sight and bullets

# Colours of the two environments: (ground, building, wall, cover, accent).
WEAPONS = ['rifle_MP5', 'rifle_XM1014', 'rifle_AK_47', 'rifle_M4', 'rifle_Sniper', 'rifle_MP5_Pro', 'rifle_XM1014_Pro', 'rifle_AK_47_Pro', 'rifle_M4_Pro', 'rifle_Sniper_Pro', 'rifle_MP5_Ultra', 'rifle_XM1014_Ultra', 'rifle_AK_47_Ultra', 'rifle_M4_Ultra', 'rifle_Sniper_Ultra', 'rifle_MP5_Golden', 'rifle_XM1014_Golden', 'rifle_AK_47_Golden', 'rifle_M4_Golden', 'rifle_Sniper_Golden']

PALETTES = {
    0: ("#6f7f4e", "#b9a584", "#8d8273", "#7a5c3a", "#a0412f"),  # village in late summer
    1: ("#c2a878", "#9a9c9e", "#6d6a66", "#5b6e4f", "#3e5f8a"),  # industrial yard in the desert
}


def box(name, center, size, color, rot_y=0.0, collide=True, layer=LAYER_LEVEL):
    comps = []
    if collide:
        comps.append({"type": "BoxCollider", "size": list(size), "isStatic": True})
    comps.append({"type": "MeshRenderer", "primitive": "Box", "color": color})
    return {
        "name": name,
        "layer": layer,
        "position": [round(c, 3) for c in center],
        "rotation": [0, rot_y, 0],
        "scale": [1, 1, 1],
        "components": comps,
        "_visual_scale": list(size),
    }


def finish_box(o):
    # The drawn primitive is a unit cube scaled by the collider's size.
    size = o.pop("_visual_scale")
    for c in o["components"]:
        if c["type"] == "MeshRenderer":
            c["size"] = size
    return o


def village(rng, pal):
    ground, building, wall, cover, accent = pal
    objs = [box("Ground", (0, -0.5, 0), (160, 1, 160), ground)]
    # Houses around a central square, each a solid block with a roof cap of the accent colour.
    houses = [(-30, -30, 12, 9), (-30, 5, 10, 12), (-32, 34, 14, 10), (2, 36, 12, 9), (34, 30, 10, 14),
              (32, -4, 12, 10), (30, -34, 14, 9), (-2, -36, 10, 10), (-52, -8, 8, 16), (55, 8, 8, 14)]
    for i, (x, z, w, d) in enumerate(houses):
        h = rng.choice([5, 6, 7])
        objs.append(box(f"House{i}", (x, h / 2, z), (w, h, d), building))
        objs.append(box(f"House{i} Roof", (x, h + 0.4, z), (w + 0.6, 0.8, d + 0.6), accent, collide=False))
    # Low walls that break sight lines and give cover.
    walls = [(-12, 0, 0.6, 14, 0), (12, 0, 0.6, 14, 0), (0, 14, 16, 0.6, 0), (0, -14, 16, 0.6, 0),
             (-45, 20, 18, 0.6, 20), (45, -20, 18, 0.6, -15), (-15, 55, 22, 0.6, 0), (20, -55, 22, 0.6, 0)]
    for i, (x, z, w, d, r) in enumerate(walls):
        objs.append(box(f"Wall{i}", (x, 0.7, z), (w, 1.4, d), wall, rot_y=r))
    # Crates and hay bales as scattered cover.
    for i in range(26):
        ang = rng.uniform(0, 2 * math.pi)
        r = rng.uniform(8, 62)
        x, z = r * math.cos(ang), r * math.sin(ang)
        s = rng.choice([1.2, 1.5, 2.0])
        objs.append(box(f"Crate{i}", (x, s / 2, z), (s, s, s), cover, rot_y=rng.choice([0, 15, 30, 45]), layer=LAYER_COVER))
    # A watch tower on the square's corner.
    objs.append(box("Tower", (18, 4, 18), (3, 8, 3), wall))
    objs.append(box("Tower Top", (18, 8.3, 18), (4, 0.6, 4), accent, collide=False))
    # Boundary walls so nobody walks off the world.
    for i, (x, z, w, d) in enumerate([(0, 79, 160, 2), (0, -79, 160, 2), (79, 0, 2, 160), (-79, 0, 2, 160)]):
        objs.append(box(f"Boundary{i}", (x, 2, z), (w, 4, d), wall))
    return objs


def yard(rng, pal):
    ground, building, wall, cover, accent = pal
    objs = [box("Ground", (0, -0.5, 0), (170, 1, 170), ground)]
    # Warehouses in two rows with a lane between them, tanks and container stacks.
    for i, x in enumerate([-48, -16, 16, 48]):
        objs.append(box(f"Warehouse{i}N", (x, 4, 30), (22, 8, 14), building))
        objs.append(box(f"Warehouse{i}S", (x, 4, -30), (22, 8, 14), building))
    for i in range(14):
        x = rng.uniform(-65, 65)
        z = rng.choice([-1, 1]) * rng.uniform(4, 14) if i % 2 else rng.uniform(-60, 60)
        if abs(z) > 20 and abs(z) < 40:
            z = 50 * (1 if z > 0 else -1)
        objs.append(box(f"Container{i}", (x, 1.3, z), (6, 2.6, 2.5), accent if i % 3 == 0 else cover,
                        rot_y=rng.choice([0, 90, 20]), layer=LAYER_COVER))
    for i, (x, z) in enumerate([(-62, 0), (62, 0), (0, 60), (0, -60)]):
        objs.append(box(f"Tank{i}", (x, 3, z), (6, 6, 6), wall))
    for i, (x, z, w, d) in enumerate([(-30, 0, 0.6, 10), (30, 0, 0.6, 10), (0, 8, 12, 0.6), (0, -8, 12, 0.6)]):
        objs.append(box(f"Barrier{i}", (x, 0.6, z), (w, 1.2, d), wall))
    for i, (x, z, w, d) in enumerate([(0, 84, 170, 2), (0, -84, 170, 2), (84, 0, 2, 170), (-84, 0, 2, 170)]):
        objs.append(box(f"Fence{i}", (x, 2, z), (w, 4, d), wall))
    return objs


def clear_of(objs, x, z, margin=2.0):
    for o in objs:
        if o["name"].startswith("Ground") or o["name"].endswith("Roof") or o["name"].endswith("Top"):
            continue
        bx, _, bz = o["position"]
        sx, _, sz = o["_visual_scale"] if "_visual_scale" in o else o["components"][0]["size"]
        rot = o.get("rotation", [0, 0, 0])[1] % 90 != 0
        hx, hz = (max(sx, sz) / 2, max(sx, sz) / 2) if rot else (sx / 2, sz / 2)
        if abs(x - bx) < hx + margin and abs(z - bz) < hz + margin:
            return False
    return True


def free_point(rng, objs, rmin, rmax):
    for _ in range(500):
        ang = rng.uniform(0, 2 * math.pi)
        r = rng.uniform(rmin, rmax)
        x, z = round(r * math.cos(ang), 2), round(r * math.sin(ang), 2)
        if clear_of(objs, x, z):
            return x, z
    raise RuntimeError("no free point")


def markers(rng, objs):
    starts = []
    for i in range(10):
        ang = 2 * math.pi * i / 10
        # Starts within reach of the enemy slots (6 to 40 from the centre): a player is drawn into
        # the fight at once, and the high levels' many soldiers can meet him together.
        for rr in range(52, 30, -2):
            x, z = round(rr * math.cos(ang), 2), round(rr * math.sin(ang), 2)
            if clear_of(objs, x, z, 3):
                break
        yaw = (math.degrees(math.atan2(-x, -z))) % 360  # face the centre
        starts.append({"name": f"StartPoint{i}", "position": [x, 0.05, z], "rotation": [0, round(yaw, 1), 0]})
    spawns, routes, slots = [], [], []
    # Twelve slots: the four flags mixed, some with authored routes, some walking without one.
    # Slot 0 hunts, so that even the first level comes looking for a player who hides. A level uses
    # the first slots only, so the hunters sit mostly in the later ones: the high levels, and their
    # second batches, come at the player more often.
    kinds = ["huntplayer", "walkOnPatrol", "route", "standWatch", "route", "huntplayer", "walkOnPatrol",
             "huntplayer", "route_once", "huntplayer", "standWatch", "huntplayer"]
    for i, kind in enumerate(kinds):
        x, z = free_point(rng, objs, 6, 40)
        spawns.append({"name": f"SpawnPoint{i}", "position": [x, 0.05, z]})
        slot = {"name": f"Slot{i} {kind}", "spawnPoint": f"Spawn Points/SpawnPoint{i}", "huntplayer": kind == "huntplayer",
                "patrolOnce": kind == "route_once", "walkOnPatrol": kind in ("walkOnPatrol",),
                "standWatch": kind == "standWatch", "wayPoints": None}
        if kind.startswith("route"):
            pts = [[x, 0.05, z]]
            for k in range(rng.choice([2, 3])):
                px, pz = free_point(rng, objs, 4, 48)
                pts.append([px, 0.05, pz])
            route = {"name": f"Route{i}", "components": [{"type": "WaypointSet", "wayPoints": [f"Routes/Route{i}/WayPoint{k}" for k in range(len(pts))]}],
                     "children": [{"name": f"WayPoint{k}", "position": p} for k, p in enumerate(pts)]}
            routes.append(route)
            slot["wayPoints"] = f"Routes/Route{i}"
        slots.append(slot)
    return starts, spawns, routes, slots


def level_totals(n_slots):
    # Twenty levels: 3 enemies at first, rising to 20; never more than twice the slots.
    return [min(3 + (lvl * 17) // 19, 2 * n_slots) for lvl in range(20)]


# ---------------------------------------------------------------- HUD and screens (1280 x 720)

def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 40), pivot=(0.5, 0.5), stretch=False):
    r = {"type": "RectTransform", "anchoredPosition": list(pos), "sizeDelta": list(size), "pivot": list(pivot)}
    if stretch:
        r.update({"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]})
    else:
        r.update({"anchorMin": list(anchor), "anchorMax": list(anchor)})
    return r


def ui(name, anchor=(0.5, 0.5), pos=(0, 0), size=(100, 40), comps=(), children=(), active=True, stretch=False, pivot=(0.5, 0.5)):
    o = {"name": name, "components": [rect(anchor, pos, size, pivot, stretch)] + list(comps)}
    if children:
        o["children"] = list(children)
    if not active:
        o["active"] = False
    return o


def text(name, value, anchor=(0.5, 0.5), pos=(0, 0), size=(300, 40), font=24, color="#ffffff", align="MiddleCenter", bold=False, active=True):
    return ui(name, anchor, pos, size, [{"type": "Text", "text": value, "fontSize": font, "color": color,
                                          "alignment": align, "bold": bold, "shadow": True}], active=active)


def call(method, argument=None, obj="GameManager", comp="GamePlayController"):
    c = {"object": obj, "component": comp, "method": method}
    if argument is not None:
        c["argument"] = argument
    return c


def button(name, label, anchor, pos, size=(160, 56), calls=(), color="#2d3e50", font=22, active=True, children=()):
    kids = [text("Label", label, size=size, font=font)] + list(children)
    return ui(name, anchor, pos, size, [{"type": "Image", "color": color},
                                        {"type": "Button", "onClick": list(calls)}], kids, active=active)


def panel(name, color, children, active=False, stretch=True, size=(0, 0)):
    return ui(name, stretch=stretch, size=size, comps=[{"type": "Image", "color": color}, {"type": "PanelGroup", "blocksRaycasts": True}],
              children=children, active=active)


TOUCH = "HUD/TouchPad/Controls/"

# The banner stays up over the mission and takes the presses that land on it: nothing to press or
# read lies in the bottom strip it needs (50 reference pixels, and a margin).
BANNER_CLEAR = 62


def touch_area(name, anchor_min, anchor_max, children=(), bottom=0):
    o = {"name": name, "components": [
        {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
         "anchoredPosition": [0, bottom / 2], "sizeDelta": [0, -bottom]},
        {"type": "Image", "color": "#00000000"}, {"type": "TouchArea"}]}
    if children:
        o["children"] = list(children)
    return o


def touch_button(name, label, anchor, pos, size, color="#2d3e50cc", font=18):
    return ui(name, anchor, pos, size, [{"type": "Image", "color": color}, {"type": "TouchArea"}],
              [text("Label", label, size=size, font=font)])


def touch_layer():
    """The on-screen controls of a touch screen, hidden until the first touch. Beneath them the look
    drag over the right half and the move stick over the left third; pause, zoom and the medical kit
    are the HUD's own buttons, the fire buttons are the HUD's too but live here, so a desktop never
    shows them."""
    BL, BR = (0, 0), (1, 0)
    rest = (230, 200)
    stick = touch_area("StickArea", (0, 0), (1 / 3, 1), [
        ui("StickBase", BL, rest, (180, 180), [{"type": "Image", "sprite": "stick_base", "color": "#ffffff90", "raycastTarget": False}], [
            ui("StickKnob", (0.5, 0.5), (0, 0), (80, 80), [{"type": "Image", "sprite": "stick_knob", "color": "#ffffffc0", "raycastTarget": False}])])])
    controls = ui("Controls", stretch=True, active=False, children=[
        touch_area("LookArea", (0.5, 0), (1, 1), bottom=BANNER_CLEAR),
        stick,
        button("btn_Fire", "FIRE", BR, (-90, 150), (120, 90), [], color="#8a2a1acc", font=26),
        button("btn_FireLeft", "FIRE", BL, (380, 330), (100, 80), [], color="#8a2a1acc"),
        # Two rows of three beside the HUD's zoom button: reload, zoom, fire below; switch, crouch, jump above.
        touch_button("btn_Reload", "RELOAD", BR, (-330, 140), (100, 56)),
        touch_button("btn_Switch", "SWITCH", BR, (-330, 240), (100, 56)),
        touch_button("btn_Crouch", "CROUCH", BR, (-220, 240), (100, 56)),
        touch_button("btn_Jump", "JUMP", BR, (-90, 250), (120, 70), font=20),
    ])
    pad = {"type": "TouchPad", "controls": TOUCH[:-1], "stickArea": TOUCH + "StickArea",
           "stickBase": TOUCH + "StickArea/StickBase", "stickKnob": TOUCH + "StickArea/StickBase/StickKnob",
           "stickRest": list(rest), "stickRadius": 90, "lookArea": TOUCH + "LookArea", "lookSpeed": 0.05,
           "fireButtons": [TOUCH + "btn_Fire", TOUCH + "btn_FireLeft"], "zoomButton": "HUD/btn_Zoom",
           "jumpButton": TOUCH + "btn_Jump", "crouchButton": TOUCH + "btn_Crouch",
           "reloadButton": TOUCH + "btn_Reload", "switchButton": TOUCH + "btn_Switch"}
    return ui("TouchPad", stretch=True, comps=[pad], children=[controls])


def hud_objects():
    TL, TR, BL, BR, TC, BC, C = (0, 1), (1, 1), (0, 0), (1, 0), (0.5, 1), (0.5, 0), (0.5, 0.5)
    toggles = [
        ui("btn_AutoShoot", TR, (-80, -150), (120, 44), [{"type": "Image", "color": "#333a44cc"}, {"type": "Button"}], [
            text("autoShootOn", "AUTO FIRE: OFF", size=(120, 44), font=14),
            text("autoShootOFF", "AUTO FIRE: ON", size=(120, 44), font=14, color="#9cf29c")]),
        ui("btn_AutoAim", TR, (-80, -200), (120, 44), [{"type": "Image", "color": "#333a44cc"}, {"type": "Button"}], [
            text("autoAimOn", "AIM ASSIST: OFF", size=(120, 44), font=14),
            text("autoAimOFF", "AIM ASSIST: ON", size=(120, 44), font=14, color="#9cf29c")]),
    ]
    hud = ui("HUD", stretch=True, comps=[{"type": "Canvas", "referenceResolution": [1280, 720], "sortingOrder": 0}], children=[
        touch_layer(),  # first, so every other HUD element lies on top of it and keeps its presses
        text("lbl_Enemies", "ENEMIES", TC, (0, -22), (200, 24), 16, "#e0e0e0"),
        text("txt_TotalEnemies", "0/0", TC, (0, -50), (200, 36), 30, bold=True),
        ui("Crosshair", C, (0, 0), (28, 28), [{"type": "Image", "sprite": "crosshair", "color": "#ffffffdd", "raycastTarget": False}]),
        ui("HealthBack", BL, (150, 50), (240, 48), [{"type": "Image", "color": "#1b1f24aa", "raycastTarget": False}], [
            text("lbl_Health", "HEALTH", (0, 0.5), (50, 0), (80, 30), 14, "#ff8a80"),
            text("txt_healthPercentage", "100/100", (1, 0.5), (-70, 0), (130, 40), 28, bold=True)]),
        ui("AmmoBack", BR, (-150, 50), (240, 48), [{"type": "Image", "color": "#1b1f24aa", "raycastTarget": False}], [
            text("lbl_Ammo", "AMMO", (0, 0.5), (45, 0), (70, 30), 14, "#ffe082"),
            text("txt_WeaponAmmo", "0/0", (1, 0.5), (-70, 0), (140, 40), 28, bold=True)]),
        button("btn_Pause", "II", TR, (-44, -40), (56, 56), [call("OnPause")], font=26),
        button("btn_MedicalKit", "+ MED", BL, (80, 130), (110, 50), [call("OnMedicalKit")], color="#7b1e1e"),
        button("btn_Zoom", "ZOOM", BR, (-220, 140), (100, 56), [call("ZoomToggle")]),
        ui("sldrSenstivity", TL, (140, -40), (220, 24), [{"type": "Image", "color": "#333a44"},
            {"type": "Slider", "minValue": 0.5, "maxValue": 10, "value": 3, "fillRect": "HUD/sldrSenstivity/Fill",
             "handleRect": "HUD/sldrSenstivity/Handle", "onValueChanged": [call("OnVlaueChanged")]}],
           [text("lbl_Sensitivity", "LOOK SPEED", (0.5, 1), (0, 14), (200, 20), 13),
            # The fill and the handle follow the value; the slider moves them.
            {"name": "Fill", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.3, 1], "pivot": [0, 0.5],
                 "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
                {"type": "Image", "color": "#e8a33a", "raycastTarget": False}]},
            {"name": "Handle", "components": [
                {"type": "RectTransform", "anchorMin": [0.3, 0], "anchorMax": [0.3, 1], "pivot": [0.5, 0.5],
                 "anchoredPosition": [0, 0], "sizeDelta": [22, 12]},
                {"type": "Image", "color": "#ffffff", "raycastTarget": True, "sprite": "circle"}]}]),
        *toggles,
        text("headShot", "HEAD SHOT!", C, (0, 120), (400, 60), 44, "#ffcc33", bold=True, active=False),
        text("infoAmmo", "Ammo refilled for 5 coins", C, (0, -120), (420, 40), 22, "#ffe082", active=False),
    ])
    fader = panel("scrnFader", "#000000a0", [], active=False)
    paused = panel("scrnPaused", "#10161fe6", [
        text("lbl_Paused", "PAUSED", C, (0, 150), (400, 80), 56, bold=True),
        button("btn_Resume", "RESUME", C, (0, 40), (260, 64), [call("OnResume")], color="#2e7d32"),
        button("btn_Replay", "RESTART", C, (0, -40), (260, 64), [call("OnReplay")]),
        button("btn_Home", "MAIN MENU", C, (0, -120), (260, 64), [call("OnHome")]),
    ])
    level_end = panel("scrnLevelEnd", "#10161fee", [
        text("labelComplete", "MISSION COMPLETE", C, (0, 220), (700, 80), 54, "#9cf29c", bold=True),
        text("labelFail", "MISSION FAILED", C, (0, 220), (700, 80), 54, "#ff8a80", bold=True, active=False),
        text("lbl_Reward", "REWARD", C, (-120, 135), (200, 40), 24, "#e0e0e0"),
        text("txt_LevelReward", "0", C, (120, 135), (200, 48), 36, "#ffd54f", bold=True),
        text("lbl_Gold", "COINS", C, (-120, 85), (200, 40), 24, "#e0e0e0"),
        text("txt_TotalGold", "0", C, (120, 85), (200, 48), 30, bold=True),
        ui("levelEndReward", C, (0, 10), (520, 70), [{"type": "Image", "color": "#2b3f5c"}], [
            text("pnlWeapon", "BONUS: M4 RIFLE UNLOCKED", size=(520, 70), font=26, color="#ffd54f", active=False),
            text("pnlCoin", "BONUS: +2000 COINS", size=(520, 70), font=26, color="#ffd54f", active=False)], active=False),
        button("btnNext", "NEXT LEVEL", C, (250, -80), (220, 64), [call("PlayNextLevel")], color="#2e7d32"),
        button("btnDoubleReward", "TRIPLE REWARD (VIDEO)", C, (0, -160), (360, 60), [], color="#8e5b00", font=20),
        button("btn_Replay", "REPLAY", C, (-250, -80), (220, 64), [call("OnReplay")]),
        button("btn_Home", "HOME", C, (0, -80), (200, 64), [call("OnHome")]),
    ])
    level_end["components"].append({"type": "AudioSource", "playOnAwake": True})
    loading = panel("scrnLoading", "#0b0f14", [
        text("lbl_Loading", "LOADING", C, (0, 60), (400, 60), 40, bold=True),
        ui("BarBack", C, (0, -10), (620, 26), [{"type": "Image", "color": "#263238"}]),
        ui("img_Filler", C, (0, -10), (620, 26), [{"type": "Image", "color": "#ffb300", "fillMethod": "Horizontal", "fillAmount": 0}]),
        text("txt_Percentage", "0%", C, (0, -60), (200, 40), 26),
    ])
    loading["components"].append({"type": "UILoading", "img_Filler": "Screens/scrnLoading/img_Filler",
                                  "txt_Percentage": "Screens/scrnLoading/txt_Percentage"})
    screens = ui("Screens", stretch=True, comps=[{"type": "Canvas", "referenceResolution": [1280, 720], "sortingOrder": 10}],
                 children=[fader, paused, level_end, loading])
    return hud, screens


ATMOSPHERE = {
    0: {"fogColor": "#c9d3dc", "skyTop": "#3f6fb5", "skyHorizon": "#c9d3dc", "skyBottom": "#6f7f4e",
        "fogStart": 45, "fogEnd": 200},
    1: {"fogColor": "#e3cfa8", "skyTop": "#5b86b8", "skyHorizon": "#e8d6b0", "skyBottom": "#c2a878",
        "fogStart": 35, "fogEnd": 170},
}


def gameplay_objects(env, slots, totals):
    hud, screens = hud_objects()
    h = "HUD/"
    s = "Screens/"
    controller = {
        "type": "GamePlayController",
        "player": "Player",
        "headShot": h + "headShot",
        "scrnFader": s + "scrnFader",
        "scrnLevelEnd": s + "scrnLevelEnd",
        "scrnPaused": s + "scrnPaused",
        "scrnLoading": s + "scrnLoading",
        "infoAmmo": h + "infoAmmo",
        "txt_TotalEnemies": h + "txt_TotalEnemies",
        "txt_healthPercentage": h + "HealthBack/txt_healthPercentage",
        "txt_LevelReward": s + "scrnLevelEnd/txt_LevelReward",
        "txt_TotalGold": s + "scrnLevelEnd/txt_TotalGold",
        "txt_WeaponAmmo": h + "AmmoBack/txt_WeaponAmmo",
        "sldrSenstivity": h + "sldrSenstivity",
        "btn_AutoShoot": h + "btn_AutoShoot",
        "autoShootOn": h + "btn_AutoShoot/autoShootOn",
        "autoShootOFF": h + "btn_AutoShoot/autoShootOFF",
        "btnsFire": [TOUCH + "btn_Fire", TOUCH + "btn_FireLeft"],
        "btnNext": s + "scrnLevelEnd/btnNext",
        "btnDoubleReward": s + "scrnLevelEnd/btnDoubleReward",
        "labelComplete": s + "scrnLevelEnd/labelComplete",
        "labelFail": s + "scrnLevelEnd/labelFail",
        "btn_AutoAim": h + "btn_AutoAim",
        "autoAimOn": h + "btn_AutoAim/autoAimOn",
        "autoAimOFF": h + "btn_AutoAim/autoAimOFF",
        # Element k is the unit of GameWeapons value k + 1, as the player's rack names them.
        "weapons": [f"Player/Head/Main Camera/Weapons/{w}" for w in WEAPONS],
        "enemies": ["EnemySoldier"],
        "playerCompanions": ["CompanionSoldier"],
        "zoomScrnObjects": [h + "txt_TotalEnemies", h + "lbl_Enemies", h + "btn_MedicalKit", h + "Crosshair"],
        "levelEnemiesCount": totals,
        "startPoints": [f"Start Points/StartPoint{i}" for i in range(10)],
        "enemyAttributes": slots,
        "sfx_LevelFinish": "level_finish",
        "win": "win",
        "lose": "lose",
        "enemyDown": ["voice_enemy_down_1", "voice_enemy_down_2", "voice_enemy_down_3", "voice_enemy_down_4"],
        "levelEndReward": s + "scrnLevelEnd/levelEndReward",
        "pnlWeapon": s + "scrnLevelEnd/levelEndReward/pnlWeapon",
        "pnlCoin": s + "scrnLevelEnd/levelEndReward/pnlCoin",
        "itemPoint": "WaypointItem",
        "wayPointGroup": "WaypointGroup",
        "min_PointOffset": 6,
        "max_PointOffset": 14,
    }
    return [
        {"name": "Sun", "rotation": [50, -30 if env == 0 else 40, 0], "components": [{"type": "Light", "intensity": 1.0}]},
        {"name": "Atmosphere", "components": [dict({"type": "RenderSettings"}, **ATMOSPHERE[env])]},
        {"name": "GameManager", "components": [controller, {"type": "AudioSource"}]},
        {"name": "NPC Manager", "components": [{"type": "NpcRoster"}]},
        {"template": "Player", "name": "Player", "position": [0, 0.1, 0]},
        hud,
        screens,
    ]


def build(env, layout):
    rng = random.Random(1000 + env)
    geometry = layout(rng, PALETTES[env])
    starts, spawns, routes, slots = markers(rng, geometry)
    scene = {
        "objects": [{"name": "Level", "children": [finish_box(o) for o in geometry]},
                    {"name": "Start Points", "children": starts},
                    {"name": "Spawn Points", "children": spawns},
                    {"name": "Routes", "children": routes}] + gameplay_objects(env, slots, level_totals(len(slots))),
    }
    out = os.path.join(ROOT, "assets", "scenes", f"GamePlay{env}.json")
    with open(out, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")
    print("wrote", out)


if __name__ == "__main__":
    build(0, village)
    build(1, yard)
