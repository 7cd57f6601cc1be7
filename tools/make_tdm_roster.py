#!/usr/bin/env python3
"""Writes assets/templates/TDMRoster.json, the Team Deathmatch roster panel.

    python3 tools/make_tdm_roster.py

The panel sits on the menu's TDMTeams screen and carries the TDMTeams component with the name,
flag and portrait pools, five team A entries (the player and four companions), ten team B entries
and the countdown line. A match started without the menu (--scene GamePlay0 --mode 4) builds its
roster from the same template, so the pools live here and nowhere else. The flags and portraits
are the pictures tools/make_assets.py draws (flag_01.. and avatar_01.. under assets/ui).
Standard library only; the output is deterministic.
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")

FLAGS = 24
AVATARS = 12
TEAM_B_ENTRIES = 10  # no more than the smallest opponent pool (10 names)
COUNTDOWN = 10       # seconds from a full team A to the loading screen: team B is most often full by then

BOT_NAMES = ["Viper", "Nomad", "Ghost_21", "xRaven", "Blitz77", "NightOwl", "Kestrel", "IronFox", "Drifter",
             "Sable", "Havoc", "Tundra", "Mako", "Quill", "Jackal", "Rook", "Onyx", "Ember", "Zephyr", "Bolt",
             "Cinder", "Dusk", "Gale", "Harrow", "Jinx", "Kodiak", "Lynx", "Moth", "Nova", "Orca", "Pike",
             "Rift", "Slate", "Vandal"]
COMPANIONS = ["Sgt. Hale", "Cpl. Brandt", "Pvt. Ortiz", "Lt. Kovac", "Sgt. Moreau", "Cpl. Adeyemi",
              "Pvt. Lindqvist", "Sgt. Tanaka", "Cpl. Novak", "Pvt. Reyes", "Lt. Okafor", "Sgt. Duval"]

# Laid out to fit 16:9, 4:3 and 21:9 windows (the flattest is 628 reference pixels high), the
# columns either side of the banner's strip at the bottom centre.
ROW_W, ROW_H, ROW_STEP = 360, 36, 40
HEADER = 40        # the column's title above its first row
COLUMN_X = 350     # team A left of the centre, team B right of it, both clear of the 320-wide banner
COLUMN_TOP = -160  # below the screen's title and hint


def rect(anchor_min, anchor_max, pivot, pos, size):
    return {"type": "RectTransform", "anchorMin": anchor_min, "anchorMax": anchor_max, "pivot": pivot,
            "anchoredPosition": pos, "sizeDelta": size}


def text(value, size, align="MiddleLeft", color="#f2f2f2", bold=False, shadow=False):
    t = {"type": "Text", "text": value, "fontSize": size, "alignment": align, "color": color, "wrap": False}
    if bold:
        t["bold"] = True
    if shadow:
        t["shadow"] = True
    return t


def fill():
    return rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0])


def entry(path, name, accent, waiting):
    """One slot: a dim bar that reads "waiting" until its member joins, the member on top of it.
    `path` is the slot's path from the template's root, which references inside it start from."""
    left = [0, 0.5]
    at = path + "/" + name + "/Member/"
    member = {
        "name": "Member",
        "active": False,
        "components": [fill(), {"type": "Image", "color": accent, "raycastTarget": False},
                       {"type": "MemberItem", "flag": at + "Flag", "name": at + "Name", "avatar": at + "Avatar",
                        "dead": at + "Dead"}],
        "children": [
            {"name": "Avatar", "components": [rect(left, left, [0, 0.5], [3, 0], [30, 30]),
                                              {"type": "Image", "color": "#ffffff", "raycastTarget": False, "preserveAspect": True}]},
            {"name": "Flag", "components": [rect(left, left, [0, 0.5], [40, 0], [33, 22]),
                                            {"type": "Image", "color": "#ffffff", "raycastTarget": False}]},
            {"name": "Name", "components": [rect([0, 0], [1, 1], [0, 0.5], [82, 0], [-90, 0]), text("", 21, bold=True, shadow=True)]},
            {"name": "Dead", "active": False,
             "components": [rect(left, left, [0, 0.5], [3, 0], [30, 30]), text("KIA", 14, "MiddleCenter", "#ff5a4a", bold=True)]},
        ],
    }
    return {
        "name": name,
        "components": [rect([0.5, 1], [0.5, 1], [0.5, 1], [0, 0], [ROW_W, ROW_H]),
                       {"type": "Image", "color": "#0b1118a6", "raycastTarget": False}],
        "children": [
            {"name": "Waiting", "components": [fill(), text(waiting, 18, "MiddleCenter", "#8a97a6")]},
            member,
        ],
    }


def column(name, title, accent, count, side):
    rows = []
    for i in range(count):
        row = entry(name, "Slot%d" % i, accent, "waiting for player..." if i else "")
        row["components"][0]["anchoredPosition"] = [0, -HEADER - i * ROW_STEP]
        rows.append(row)
    header = {"name": "Header", "components": [rect([0.5, 1], [0.5, 1], [0.5, 1], [0, 0], [ROW_W, HEADER - 6]),
                                               text(title, 28, "MiddleCenter", accent, bold=True, shadow=True)]}
    height = HEADER + count * ROW_STEP
    return {"name": name,
            "components": [rect([0.5, 1], [0.5, 1], [0.5, 1], [side * COLUMN_X, COLUMN_TOP], [ROW_W, height])],
            "children": [header] + rows}


def roster():
    team_a = ["TeamA/Slot%d/Member" % i for i in range(5)]
    team_b = ["TeamB/Slot%d/Member" % i for i in range(TEAM_B_ENTRIES)]
    return {
        "name": "TDMRoster",
        "components": [
            fill(),
            {"type": "TDMTeams",
             "botsName": BOT_NAMES,
             "countryFlags": ["flag_%02d" % (i + 1) for i in range(FLAGS)],
             "avatarIcons": ["avatar_%02d" % (i + 1) for i in range(AVATARS)],
             "playerTeam": {"name": "Falcons", "members": COMPANIONS},
             "teamA": team_a,
             "teamB": team_b,
             "txt_Dtails": "txt_Dtails",
             "timer": COUNTDOWN},
        ],
        "children": [
            column("TeamA", "TEAM A", "#3f8fd8", 5, -1),
            column("TeamB", "TEAM B", "#d8503f", TEAM_B_ENTRIES, 1),
            {"name": "Versus", "components": [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 60], [200, 90]),
                                              text("VS", 64, "MiddleCenter", "#f2c230", bold=True, shadow=True)]},
            {"name": "txt_Dtails", "components": [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, -40], [300, 120]),
                                                  dict(text("Waiting for players...", 26, "MiddleCenter", "#f2f2f2", bold=True, shadow=True), wrap=True)]},
        ],
    }


def main():
    path = os.path.join(ROOT, "assets", "templates", "TDMRoster.json")
    with open(path, "w") as f:
        json.dump(roster(), f, indent=1)
        f.write("\n")
    print("wrote", os.path.relpath(path, ROOT))


if __name__ == "__main__":
    main()
