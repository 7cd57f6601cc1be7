#!/usr/bin/env python3
"""Writes assets/templates/TDMHud.json, the Team Deathmatch part of the gameplay HUD.

    python3 tools/make_tdm_hud.py

The gameplay controller of either environment puts this template into its scene when a match
begins (a campaign mission never carries it): the start-countdown panel, the match clock, both
scores, the kill feed with its hidden entry template, and the result screen with its hidden row
template, all on a canvas between the HUD and the pause and end screens. The TDMHud component on
its root names each part for the controller and carries the match's two timings.
Standard library only; the output is deterministic.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_levels import ROOT, button, text, ui  # noqa: E402  (the gameplay HUD's own helpers)

MATCH_TIME = 360  # seconds on the match clock
COUNTDOWN = 5     # seconds of the start countdown

TL, TR, TC, C = (0, 1), (1, 1), (0.5, 1), (0.5, 0.5)
FEED_W, FEED_ROW = 380, 30
ROW_W, ROW_H = 590, 28
TEAM_A_COLOUR, TEAM_B_COLOUR = "#64b5f6", "#ff8a65"


def image(name, anchor, pos, size, color="#ffffff", sprite=None):
    img = {"type": "Image", "color": color, "raycastTarget": False}
    if sprite:
        img["sprite"] = sprite
    return ui(name, anchor, pos, size, [img])


def stack(name, anchor, pos, size, spacing):
    """A list that lays its active children out from its top edge down, in sibling order."""
    return ui(name, anchor, pos, size, [{"type": "VerticalLayoutGroup", "spacing": spacing}], pivot=(0.5, 1))


def score_panel():
    # Over the campaign's enemy counter, which a match does not use.
    return ui("ScorePanel", TC, (0, -44), (420, 80), [{"type": "Image", "color": "#11161ce6", "raycastTarget": False}], [
        text("lbl_TeamA", "TEAM A", (0, 0.5), (62, 20), (110, 24), 15, TEAM_A_COLOUR, bold=True),
        text("txt_TeamAScoreTDM", "0", (0, 0.5), (62, -12), (110, 40), 34, bold=True),
        text("lbl_TeamB", "TEAM B", (1, 0.5), (-62, 20), (110, 24), 15, TEAM_B_COLOUR, bold=True),
        text("txt_TeamBScoreTDM", "0", (1, 0.5), (-62, -12), (110, 40), 34, bold=True),
        # The clock's panel is its text's parent; the clock shows it when it starts.
        ui("ClockPanel", C, (0, 0), (170, 64), [{"type": "Image", "color": "#263238", "raycastTarget": False}], [
            text("txt_TimerTDM", "00:00", C, (0, 0), (170, 60), 36, "#ffd54f", bold=True)], active=False),
    ])


def kill_entry():
    """One kill-feed entry: killer's flag and name, a mark, the killed member's flag and name."""
    half = FEED_W // 2
    # Centred across the feed; the feed sets its height.
    item = ui("itemKillInfo", TC, (0, 0), (FEED_W, FEED_ROW), [
        {"type": "KillInfoItem", "img_FlagKiller": "Templates/itemKillInfo/pnl_Item/img_FlagKiller",
         "txt_NameKiller": "Templates/itemKillInfo/pnl_Item/txt_NameKiller",
         "img_FlagKilled": "Templates/itemKillInfo/pnl_Item/img_FlagKilled",
         "txt_NameKilled": "Templates/itemKillInfo/pnl_Item/txt_NameKilled",
         "pnl_Item": "Templates/itemKillInfo/pnl_Item"}], [
        ui("pnl_Item", stretch=True, comps=[{"type": "Image", "color": "#0d1117c8", "raycastTarget": False}], children=[
            image("img_FlagKiller", (0, 0.5), (20, 0), (30, 20)),
            # One entry template serves both teams' kills, so the names carry no team colour.
            text("txt_NameKiller", "", (0, 0.5), (40 + 70, 0), (140, FEED_ROW), 16, "#ffffff", "MiddleLeft", bold=True),
            text("lbl_Killed", "X", C, (0, 0), (30, FEED_ROW), 16, "#ff5252", bold=True),
            image("img_FlagKilled", (0, 0.5), (half + 26, 0), (30, 20)),
            text("txt_NameKilled", "", (0, 0.5), (half + 46 + 70, 0), (140, FEED_ROW), 16, "#cfd8dc", "MiddleLeft"),
        ], active=False)], active=False)
    return item


COLUMNS = [  # (name, header, x of the centre from the row's left edge, width, alignment)
    ("txt_name", "NAME", 54 + 85, 170, "MiddleLeft"),
    ("txt_Gold", "GOLD", 270, 70, "MiddleCenter"),
    ("txt_Kills", "K", 340, 60, "MiddleCenter"),
    ("txt_Assist", "A", 400, 60, "MiddleCenter"),
    ("txt_Deaths", "D", 460, 60, "MiddleCenter"),
    ("txt_Ratio", "K/D", 535, 110, "MiddleCenter"),
]


def member_row():
    at = "Templates/item_MemberStats/pnlItem/"
    comp = {"type": "UITDMMemberStats", "img_Flag": at + "img_Flag", "pnlItem": "Templates/item_MemberStats/pnlItem"}
    cells = [image("img_Flag", (0, 0.5), (24, 0), (32, 20))]
    for name, _, x, w, align in COLUMNS:
        comp[name] = at + name
        cell = text(name, "", (0, 0.5), (x, 0), (w, ROW_H), 17, "#f2f2f2", align, bold=name == "txt_name")
        cell["components"][1]["wrap"] = False  # a ratio of seven digits stays on its line
        cells.append(cell)
    return ui("item_MemberStats", TC, (0, 0), (ROW_W, ROW_H), [comp], [
        ui("pnlItem", stretch=True, comps=[{"type": "Image", "color": "#1b2430", "raycastTarget": False}], children=cells,
           active=False)], active=False)


def column(team, x, colour):
    header = [text("lbl_" + name, label, (0, 0.5), (cx, 0), (w, 24), 14, "#b0bec5", align) for name, label, cx, w, align in COLUMNS]
    return [
        text("lbl_Team" + team, "TEAM " + team, C, (x, 196), (ROW_W, 30), 22, colour, bold=True),
        ui("Header" + team, C, (x, 170), (ROW_W, 24), [], header),
        stack("pnlStatsTeam" + team, C, (x, 154), (ROW_W, 300), 3),
    ]


def result_screen():
    s = "screen_TDMCompleted/pnl_Screen/"
    comp = {"type": "TDMCompleteScreen", "item_MemberStats": "Templates/item_MemberStats",
            "txt_TeamAScore": s + "txt_TeamAScore", "txt_TeamBScore": s + "txt_TeamBScore", "txt_Result": s + "txt_Result",
            "pnlStatsTeamA": s + "pnlStatsTeamA", "pnlStatsTeamB": s + "pnlStatsTeamB", "pnl_Screen": "screen_TDMCompleted/pnl_Screen",
            "btn_Next": s + "btn_Next"}
    content = [
        text("txt_Result", "", C, (0, 300), (700, 70), 52, "#ffd54f", bold=True),
        text("txt_TeamAScore", "0", C, (-90, 240), (140, 60), 48, TEAM_A_COLOUR, bold=True),
        text("lbl_Dash", "-", C, (0, 240), (40, 60), 44, bold=True),
        text("txt_TeamBScore", "0", C, (90, 240), (140, 60), 48, TEAM_B_COLOUR, bold=True),
        *column("A", -310, TEAM_A_COLOUR),
        *column("B", 310, TEAM_B_COLOUR),
        button("btn_Next", "CONTINUE", C, (0, -262), (260, 56), [], color="#2e7d32"),
    ]
    screen = ui("screen_TDMCompleted", stretch=True, comps=[comp], children=[
        ui("pnl_Screen", stretch=True, comps=[{"type": "Image", "color": "#0b0f14f0"},
                                               {"type": "PanelGroup", "blocksRaycasts": True}], children=content, active=False)],
        active=False)
    return screen


def build():
    countdown = ui("scrnTDMStartDelay", C, (0, 140), (760, 70), [{"type": "Image", "color": "#11161cd8", "raycastTarget": False}], [
        text("txt_StartDelayTimer", "", C, (0, 0), (740, 60), 30, "#ffffff", bold=True)], active=False)
    hud = {
        "name": "TDMHud",
        "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
             "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
            {"type": "Canvas", "referenceResolution": [1280, 720], "sortingOrder": 5},
            {"type": "TDMHud", "scrnTDMStartDelay": "scrnTDMStartDelay",
             "txt_StartDelayTimer": "scrnTDMStartDelay/txt_StartDelayTimer",
             "txt_TimerTDM": "ScorePanel/ClockPanel/txt_TimerTDM",
             "txt_TeamAScoreTDM": "ScorePanel/txt_TeamAScoreTDM", "txt_TeamBScoreTDM": "ScorePanel/txt_TeamBScoreTDM",
             "pnl_KillInfoShowcase": "pnl_KillInfoShowcase", "itemKillInfo": "Templates/itemKillInfo",
             "screen_TDMCompleted": "screen_TDMCompleted", "tdm_MatchTime": MATCH_TIME, "waitTime": COUNTDOWN},
        ],
        "children": [
            score_panel(),
            # Below the look-speed slider, clear of the buttons on the right.
            stack("pnl_KillInfoShowcase", TL, (30 + FEED_W // 2, -78), (FEED_W, 6 * (FEED_ROW + 4)), 4),
            countdown,
            result_screen(),
            # Hidden originals that the feed's entries and the result's rows are copies of.
            {"name": "Templates", "active": False, "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
             "children": [kill_entry(), member_row()]},
        ],
    }
    out = os.path.join(ROOT, "assets", "templates", "TDMHud.json")
    with open(out, "w") as f:
        json.dump(hud, f, indent=1)
        f.write("\n")
    print("wrote", out)


if __name__ == "__main__":
    build()
