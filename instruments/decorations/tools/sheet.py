"""Writes the contact sheet of the decoration shapes as SVG: python3 sheet.py OUT.svg

Every shape at 24 and 32 px (true size, to judge legibility) and at 200 px, labelled with its
value name; the gauge variants with the base 100 x 100 box marked."""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DIR = os.path.dirname(HERE)
ORDER = ["dcStar", "dcModern", "dcDragon", "dcAnchor", "dcWheel", "dcPlane", "dcPlaneTop", "dcJet", "dcCar",
         "dcSimpleBoat", "dcGlobe", "dcFuelTank", "dcBolt", "dcBiohazard", "dcWifi", "dcCloudy", "dcSunny",
         "dcStormy", "dcRainy", "dcSnowy", "dcPartlyCloudy", "dcWinter", "dcSpring", "dcSummer", "dcAutumn",
         "gauge/dcStar", "gauge/dcModern", "gauge/dcGlobe"]
COLS, CW, CH = 7, 236, 262


def data(name):
    path = os.path.join(DIR, name + ".svg")
    if not os.path.exists(path):
        return "M0 0Z"
    text = open(path).read()
    return re.search(r'<path id="shape" d="([^"]*)"', text).group(1)


def main(out):
    rows = (len(ORDER) + COLS - 1) // COLS
    w, h = COLS * CW, rows * CH
    s = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">' % (w, h, w, h),
         '<rect width="%d" height="%d" fill="#EEEEEC"/>' % (w, h)]
    for i, name in enumerate(ORDER):
        x, y = (i % COLS) * CW, (i // COLS) * CH
        gauge = name.startswith("gauge/")
        d = data(name)
        # the shape's own box: 100 units, or 160 from -30 for the gauge variants
        size, origin = (160, -30) if gauge else (100, 0)

        def place(px, py, px_size):
            k = px_size / size
            return '<path transform="matrix(%g 0 0 %g %g %g)" fill="#2E3436" d="%s"/>' % (
                k, k, px - origin * k, py - origin * k, d)

        s.append('<rect x="%d" y="%d" width="%d" height="%d" fill="#FFFFFF"/>' % (x + 18, y + 48, 200, 200))
        if gauge:
            k = 200 / 160
            s.append('<rect x="%g" y="%g" width="%g" height="%g" fill="none" stroke="#D3D7CF" stroke-width="1"/>' % (
                x + 18 + 30 * k, y + 48 + 30 * k, 100 * k, 100 * k))
        s.append(place(x + 18, y + 48, 200))
        s.append('<rect x="%d" y="%d" width="24" height="24" fill="#FFFFFF"/>' % (x + 160, y + 14))
        s.append(place(x + 160, y + 14, 24))
        s.append('<rect x="%d" y="%d" width="32" height="32" fill="#FFFFFF"/>' % (x + 186, y + 10))
        s.append(place(x + 186, y + 10, 32))
        s.append('<text x="%d" y="%d" font-family="DejaVu Sans, sans-serif" font-size="15" fill="#2E3436">%s</text>'
                 % (x + 18, y + 32, name))
    s.append("</svg>")
    with open(out, "w") as f:
        f.write("\n".join(s) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
