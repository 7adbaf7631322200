#!/usr/bin/env python3
"""Makes docs/lights.png: the traffic light and the cube light at their dashboard sizes (100 and
64 px) and at four times that, in several lamp states, both designs, gradients on and off.

Each picture is drawn by `ovsvg instrument`; the sheet is an SVG holding them as data: images,
drawn by `ovsvg render`.  Run from the repository root after a build:
    python3 docs/lights-sheet.py [build/tools/ovsvg/ovsvg]
"""
import base64
import os
import subprocess
import sys
import tempfile
from xml.sax.saxutils import escape

OVSVG = sys.argv[1] if len(sys.argv) > 1 else "build/tools/ovsvg/ovsvg"
OUT = "docs/lights.png"
BACK = "#d9dde2"

# sdSimple only hides the shine overlays once gradients are switched again (the design itself
# changes nothing on the lights).
SIMPLE = ["Design=sdSimple", "EnableGradients=false", "EnableGradients=true"]

TRAFFIC = [
    ("default [ltRed]", []),
    ("[ltYellow]", ["Lights=[ltYellow]"]),
    ("[ltGreen]", ["Lights=[ltGreen]"]),
    ("[] all dark", ["Lights=[]"]),
    ("red + yellow", ["Lights=[ltRed,ltYellow]"]),
    ("gradients off", ["Lights=[ltGreen]", "EnableGradients=false"]),
    ("sdSimple", SIMPLE),
    ("sdSimple, flat", SIMPLE + ["EnableGradients=false", "Lights=[ltYellow]"]),
    ("symbols", ["Lights=[ltGreen]", "RedDecoration=dcPlane", "YellowDecoration=dcWifi",
                 "GreenDecoration=dcBolt"]),
    ("yellow body", ["FrameColor=#b08a00", "DomeColor=#c49c12", "HoodColor=#8c6e00",
                     "Lights=[ltRed,ltGreen]"]),
    ("no dome, no hoods", ["Parts=[tlFrame,tlRedLight,tlRedLightHousing,tlRedDecoration,tlYellowLight,"
                           "tlYellowLightHousing,tlYellowDecoration,tlGreenLight,tlGreenLightHousing,"
                           "tlGreenDecoration]", "Lights=[ltYellow]"]),
]
TRAFFIC_BIG = [0, 8, 5, 6]

CUBE = [
    ("Checked", []),
    ("not Checked", ["Checked=false"]),
    ("OnColor green", ["OnColor=#00e400"]),
    ("OnColor amber", ["OnColor=#ffb000"]),
    ("OnColor blue", ["OnColor=#2e8bff"]),
    ("gradients off", ["EnableGradients=false"]),
    ("sdSimple", SIMPLE),
    ("dcBolt", ["Decoration=dcBolt", "DecorationFillColor=#ffffff", "OnColor=#ffb000"]),
    ("dcWifi, off", ["Decoration=dcWifi", "DecorationFillColor=#5a5a5a", "Checked=false"]),
    ("blue frame", ["FrameColor=#3465a4", "OnColor=#00e400"]),
]
CUBE_BIG = [0, 1, 7, 5]


def render(cls, size, sets, tmp, name):
    path = os.path.join(tmp, name + ".png")
    cmd = [OVSVG, "instrument", cls, path, "--width", str(size), "--height", str(size)]
    for s in sets:
        cmd += ["--set", s]
    subprocess.run(cmd, check=True)
    with open(path, "rb") as f:
        return base64.b64encode(f.read()).decode("ascii")


def main():
    parts = []
    width = 1700
    y = 20

    def label(x, y, text, size=13, weight="normal"):
        parts.append(f'<text x="{x}" y="{y}" font-family="sans-serif" font-size="{size}" '
                     f'font-weight="{weight}" fill="#2e3436">{escape(text)}</text>')

    def image(x, y, size, data):
        parts.append(f'<image x="{x}" y="{y}" width="{size}" height="{size}" '
                     f'xlink:href="data:image/png;base64,{data}"/>')

    with tempfile.TemporaryDirectory() as tmp:
        def row(title, cls, cases, size, pick, step, y):
            label(20, y + 16, title, 16, "bold")
            y += 30
            for n, i in enumerate(pick):
                text, sets = cases[i]
                x = 20 + n * step
                image(x, y, size, render(cls, size, sets, tmp, f"{cls}-{size}-{i}"))
                label(x, y + size + 18, text)
            return y + size + 40

        y = row("TOvTrafficLight, 100 px (dashboard size)", "TOvTrafficLight", TRAFFIC, 100,
                range(len(TRAFFIC)), 150, y)
        y = row("TOvTrafficLight, 400 px", "TOvTrafficLight", TRAFFIC, 400, TRAFFIC_BIG, 420, y)
        y = row("TOvCubeLight, 64 px (dashboard size)", "TOvCubeLight", CUBE, 64, range(len(CUBE)), 130, y)
        y = row("TOvCubeLight, 256 px", "TOvCubeLight", CUBE, 256, CUBE_BIG, 300, y)

        svg = (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
               f'width="{width}" height="{y}" viewBox="0 0 {width} {y}">'
               f'<rect width="{width}" height="{y}" fill="{BACK}"/>' + "".join(parts) + "</svg>")
        sheet = os.path.join(tmp, "sheet.svg")
        with open(sheet, "w") as f:
            f.write(svg)
        subprocess.run([OVSVG, "render", sheet, OUT], check=True)
    print(OUT)


if __name__ == "__main__":
    main()
