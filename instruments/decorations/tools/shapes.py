"""Builds the decoration shapes: python3 shapes.py [NAME...] writes ../NAME.svg (all by default).

Each shape is a region put together from discs, bands and outlines (see geom.py), traced into
one path and scaled into the 7..93 part of the 100-unit box. check.sh then compares nonzero and
evenodd renderings and redraws docs/decorations.png."""
import math
import os
import sys

sys.dont_write_bytecode = True
from geom import (Circle, Ellipse, Segment, Loop, bezier_loop, polygon, trace, fit, path_data, bounds,
                  in_ellipse, transform)

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.dirname(HERE)

GIVEN = {
    "dcStar": "M49.9 0 47.2 44.6 25.2 25.3 44.5 47.2 0 49.9 44.6 52.8 25.2 74.7 47.2 55.4 49.9 100 52.8 55.4 "
              "74.7 74.8 55.3 52.8 100 49.9 55.4 47.2 74.7 25.2 52.8 44.6 49.9 0Z",
    "dcBolt": "m 50,0 0,43 24,0 -24,57 0,-43 -24,0 24,-57 z",
    "gauge/dcStar": "M 49.839794,-12.239232 46.416284,43.516755 18.423291,19.379157 43.068155,46.717068 "
                    "-13.579729,50.065949 43.10033,53.696163 18.42559,81.063877 46.418582,56.926278 "
                    "49.842092,112.68227 53.537258,56.984985 81.364314,81.211089 56.780126,53.710161 "
                    "113.57969,50.065045 56.826089,46.701263 81.365233,19.230136 53.538176,43.456243 "
                    "49.843012,-12.24104 Z",
}


# --- building blocks: (inside predicate, boundary primitives) ------------------------------

class Shape:
    def __init__(self, test, prims, touch=()):
        self.test, self.prims, self.touch = test, prims, list(touch)

    def __contains__(self, p):
        return self.test(p)


def disc(cx, cy, r):
    c = Circle(cx, cy, r)
    return Shape(lambda p: (p[0] - cx) ** 2 + (p[1] - cy) ** 2 < r * r, [c])


def ellipse(cx, cy, rx, ry, rot=0.0):
    e = Ellipse(cx, cy, rx, ry, rot)
    return Shape(lambda p: in_ellipse(e, p), [e])


def poly(points):
    prims = polygon(points)
    loop = Loop(prims)
    return Shape(lambda p: p in loop, prims)


def outline(start, cmds):
    prims = bezier_loop(start, cmds)
    loop = Loop(prims)
    return Shape(lambda p: p in loop, prims)


def _seg_dist(p, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    l2 = dx * dx + dy * dy
    t = 0 if l2 == 0 else max(0, min(1, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / l2))
    return math.hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy)


def stroke(points, w, caps=True):
    """A band of width w along a polyline, with round joins and (optionally) round caps."""
    h = w / 2
    prims = []
    for a, b in zip(points, points[1:]):
        l = math.dist(a, b)
        nx, ny = -(b[1] - a[1]) / l * h, (b[0] - a[0]) / l * h
        prims.append(Segment((a[0] + nx, a[1] + ny), (b[0] + nx, b[1] + ny)))
        prims.append(Segment((a[0] - nx, a[1] - ny), (b[0] - nx, b[1] - ny)))
    joints = points if caps else points[1:-1]
    prims.extend(Circle(p[0], p[1], h) for p in joints)
    if not caps:
        for a, b, end in ((points[0], points[1], points[0]), (points[-1], points[-2], points[-1])):
            l = math.dist(a, b)
            nx, ny = -(b[1] - a[1]) / l * h, (b[0] - a[0]) / l * h
            prims.append(Segment((end[0] + nx, end[1] + ny), (end[0] - nx, end[1] - ny)))

    def ahead(p, end, nxt):
        return (p[0] - end[0]) * (nxt[0] - end[0]) + (p[1] - end[1]) * (nxt[1] - end[1]) >= 0

    def test(p):
        if not any(_seg_dist(p, a, b) < h for a, b in zip(points, points[1:])):
            return False
        return caps or (ahead(p, points[0], points[1]) and ahead(p, points[-1], points[-2]))
    return Shape(test, prims)


def union(*shapes):
    return Shape(lambda p: any(p in s for s in shapes), [q for s in shapes for q in s.prims],
                 [t for s in shapes for t in s.touch])


def minus(a, *cuts):
    return Shape(lambda p: p in a and not any(p in c for c in cuts), a.prims + [q for c in cuts for q in c.prims],
                 a.touch + [t for c in cuts for t in c.touch])


def inter(a, b):
    return Shape(lambda p: p in a and p in b, a.prims + b.prims, a.touch + b.touch)


def build(shape):
    return trace(shape.test, shape.prims, shape.touch)


def band(cx, cy, r, w, a0, a1):
    """An arc of width w along the circle r from angle a0 to a1 (degrees), with round ends."""
    h = w / 2
    caps = [polar(cx, cy, r, a0), polar(cx, cy, r, a1)]
    touch = [polar(cx, cy, r + s * h, a) for a in (a0, a1) for s in (-1, 1)]

    def test(p):
        d = math.hypot(p[0] - cx, p[1] - cy)
        a = math.degrees(math.atan2(p[1] - cy, p[0] - cx))
        if abs(d - r) < h and (a0 <= a <= a1 or a0 <= a - 360 <= a1 or a0 <= a + 360 <= a1):
            return True
        return any(math.dist(p, c) < h for c in caps)
    return Shape(test, [Circle(cx, cy, r + h), Circle(cx, cy, r - h)] + [Circle(c[0], c[1], h) for c in caps], touch)


def polar(cx, cy, r, deg):
    a = math.radians(deg)
    return (cx + r * math.cos(a), cy + r * math.sin(a))


# --- the weather family --------------------------------------------------------------------

CLOUD = [(24, 60, 14), (42, 45, 17), (62, 41, 21), (79, 58, 16)]
CLOUD_BOTTOM = 74


def cloud(dx=0.0, dy=0.0, s=1.0, grow=0.0):
    """The one cloud outline of the weather symbols, moved, scaled and optionally grown."""
    parts = [disc(dx + x * s, dy + y * s, r * s + grow) for x, y, r in CLOUD]
    x0, x1 = dx + CLOUD[0][0] * s, dx + CLOUD[-1][0] * s
    y0, y1 = dy + 50 * s, dy + CLOUD_BOTTOM * s
    parts.append(poly([(x0, y0 - grow), (x1, y0 - grow), (x1, y1 + grow), (x0, y1 + grow)]))
    return union(*parts)


def sun(cx, cy, r, rays=8, r0=None, r1=None, w=None, skip=()):
    r0 = r0 or r * 1.38
    r1 = r1 or r * 2.05
    w = w or r * 0.42
    parts = [disc(cx, cy, r)]
    for k in range(rays):
        a = -90 + k * 360 / rays
        if k in skip:
            continue
        parts.append(stroke([polar(cx, cy, r0, a), polar(cx, cy, r1, a)], w))
    return union(*parts)


def drop(x, y, r, length, tilt=0.0):
    """A raindrop: a circle with a tip length above its centre (tilted by tilt degrees)."""
    a = math.radians(-90 + tilt)
    tip = (x + length * math.cos(a), y + length * math.sin(a))
    off = math.acos(r / length)
    t1 = (x + r * math.cos(a + off), y + r * math.sin(a + off))
    t2 = (x + r * math.cos(a - off), y + r * math.sin(a - off))
    tri = poly([tip, t1, (x, y), t2])
    return union(disc(x, y, r), tri)


def flake(cx, cy, r, w):
    return union(*[stroke([polar(cx, cy, r, a), polar(cx, cy, r, a + 180)], w) for a in (-90, -30, 30)])


def dcCloudy():
    return build(cloud())


def dcSunny():
    return build(sun(50, 50, 19))


def dcRainy():
    c = cloud(0, -12)
    drops = [drop(31, 84, 5.2, 12, 18), drop(51, 90, 5.2, 12, 18), drop(71, 84, 5.2, 12, 18)]
    return build(union(c, *drops))


def dcSnowy():
    c = cloud(0, -12)
    flakes = [flake(30, 79, 8, 3.6), flake(50, 88, 8, 3.6), flake(70, 79, 8, 3.6)]
    return build(union(c, *flakes))


def dcStormy():
    bolt = poly([(56, 65), (38, 84), (49, 84), (41, 99), (63, 78), (52, 78), (62, 65)])
    return build(union(cloud(0, -12), bolt))


def dcPartlyCloudy():
    c = cloud(-6, 10, 0.86)
    shade = cloud(-6, 10, 0.86, grow=4)
    cx, cy, r = 62, 33, 16
    # rays the cloud would cut into stubs are left out
    hidden = [k for k in range(8)
              if any(polar(cx, cy, r * (1.38 + 0.67 * f / 8), -90 + 45 * k) in shade for f in range(9))]
    return build(union(c, minus(sun(cx, cy, r, skip=hidden), shade)))


# --- seasons -------------------------------------------------------------------------------

def dcWinter():
    parts = []
    cx, cy, R, w = 50, 50, 42, 7
    for k in range(6):
        a = -90 + 60 * k
        parts.append(stroke([(cx, cy), polar(cx, cy, R, a)], w, caps=False))
        parts.append(disc(*polar(cx, cy, R, a), w / 2))
        for at, ln in ((0.52, 14), (0.78, 9)):
            base = polar(cx, cy, R * at, a)
            for side in (-45, 45):
                tip = polar(base[0], base[1], ln, a + side)
                parts.append(stroke([base, tip], w * 0.85, caps=False))
                parts.append(disc(tip[0], tip[1], w * 0.85 / 2))
    hub = poly([polar(cx, cy, 9, -90 + 60 * k) for k in range(6)])
    hole = poly([polar(cx, cy, 4, -90 + 60 * k) for k in range(6)])
    return build(minus(union(hub, *parts), hole))


def dcSpring():
    cx, cy = 50, 31
    petals = [disc(*polar(cx, cy, 14, -90 + 72 * k), 10.5) for k in range(5)]
    head = minus(union(*petals), disc(cx, cy, 9.5))
    centre = disc(cx, cy, 6.5)
    stem = stroke([(50, 48), (50, 94)], 5.5, caps=False)
    leaf_l = inter(disc(50 - 5, 84 - 17, 19), disc(50 - 21, 84 + 2, 19))
    leaf_r = inter(disc(50 + 5, 76 - 17, 19), disc(50 + 21, 76 + 2, 19))
    return build(union(head, centre, stem, leaf_l, leaf_r))


def dcSummer():
    s = sun(50, 38, 15, skip=(3, 4, 5))
    waves = []
    for y in (74, 86):
        x0, x1, amp, n = 10, 90, 3.2, 4
        step = (x1 - x0) / n
        start = (x0, y)
        cmds = []
        for i in range(n):
            xa = x0 + i * step
            cmds.append(("C", (xa + step * 0.18, y - amp * 1.3), (xa + step * 0.32, y - amp * 1.3), (xa + step * 0.5, y)))
            cmds.append(("C", (xa + step * 0.68, y + amp * 1.3), (xa + step * 0.82, y + amp * 1.3), (xa + step, y)))
        t = 6
        cmds.append(("L", (x1, y + t)))
        for i in range(n - 1, -1, -1):
            xa = x0 + i * step
            cmds.append(("C", (xa + step * 0.82, y + t + amp * 1.3), (xa + step * 0.68, y + t + amp * 1.3), (xa + step * 0.5, y + t)))
            cmds.append(("C", (xa + step * 0.32, y + t - amp * 1.3), (xa + step * 0.18, y + t - amp * 1.3), (xa, y + t)))
        waves.append(outline(start, cmds))
    return build(union(s, *waves))


def dcAutumn():
    # half a maple leaf (right side, from the tip down to the stem), mirrored
    half = [(50, 6), (56, 19), (63, 15), (61, 37), (72, 26), (75, 33), (88, 31), (84, 44), (91, 48),
            (72, 62), (75, 70), (56, 67), (53, 70), (53, 92)]
    pts = half + [(47, 92), (47, 70)] + [(100 - x, y) for x, y in reversed(half[1:-2])]
    return build(poly(pts))


# --- symmetric signs -----------------------------------------------------------------------

def cog(cx, cy, teeth, r_root, r_tip, r_hole, tooth_root=0.56, tooth_tip=0.36):
    pitch = 360 / teeth
    parts = [disc(cx, cy, r_root)]
    tips = disc(cx, cy, r_tip)
    wedges = []
    for k in range(teeth):
        a = -90 + k * pitch
        h0, h1 = tooth_root * pitch / 2, tooth_tip * pitch / 2
        wedges.append(poly([polar(cx, cy, r_root - 2, a - h0), polar(cx, cy, r_tip + 2, a - h1),
                            polar(cx, cy, r_tip + 2, a + h1), polar(cx, cy, r_root - 2, a + h0)]))
    return minus(union(parts[0], inter(tips, union(*wedges))), disc(cx, cy, r_hole))


def dcModern():
    return build(cog(50, 50, 12, 35, 44, 15))


def dcWheel():
    cx, cy = 50, 50
    rim = minus(disc(cx, cy, 33), disc(cx, cy, 27))
    spokes = []
    for k in range(8):
        a = -90 + 45 * k
        spokes.append(stroke([polar(cx, cy, 6, a), polar(cx, cy, 40, a)], 5.4, caps=False))
        spokes.append(ellipse(*polar(cx, cy, 41.5, a), 5.2, 4.2, math.radians(a)))
    return build(minus(union(rim, disc(cx, cy, 10), *spokes), disc(cx, cy, 4.5)))


def dcBiohazard():
    cx, cy, u = 50, 53, 44
    parts, holes, halos = [], [], []
    g = 2.4
    for k in range(3):
        a = -90 + 120 * k
        parts.append(disc(*polar(cx, cy, 0.42 * u, a), 0.55 * u))
        holes.append(disc(*polar(cx, cy, 0.58 * u, a), 0.40 * u))
        # the crescent grown by the gap that sets the ring off from it
        halos.append(minus(disc(*polar(cx, cy, 0.42 * u, a), 0.55 * u + g), disc(*polar(cx, cy, 0.58 * u, a), 0.40 * u - g)))
    lobes = minus(union(*parts), *holes)
    ring = minus(minus(disc(cx, cy, 0.62 * u), disc(cx, cy, 0.50 * u)), *halos)
    cuts = [disc(cx, cy, 0.15 * u)]
    for k in range(3):
        a = math.radians(-90 + 120 * k + 180)
        w = 1.3
        ux, uy = math.cos(a), math.sin(a)
        nx, ny = -uy * w, ux * w
        L = 0.45 * u
        cuts.append(poly([(cx + nx, cy + ny), (cx + ux * L + nx, cy + uy * L + ny),
                          (cx + ux * L - nx, cy + uy * L - ny), (cx - nx, cy - ny)]))
    return build(union(minus(lobes, *cuts), ring))


def dcWifi():
    cx, cy = 50, 80
    parts = [disc(cx, cy, 7.5)]
    w = 8.5
    for r in (19, 33, 47):
        parts.append(band(cx, cy, r, w, -135, -45))
    return build(union(*parts))


def globe(cx, cy, R, w, meridians=(0.5,), parallels=(0.0, -0.5, 0.5)):
    ring = minus(disc(cx, cy, R), disc(cx, cy, R - w))
    grid = [stroke([(cx, cy - R + 0.75 * w), (cx, cy + R - 0.75 * w)], w, caps=False)]
    for m in meridians:
        a = R * m
        grid.append(minus(ellipse(cx, cy, a + w / 2, R - w / 2), ellipse(cx, cy, a - w / 2, R - w / 2)))
    for f in parallels:
        y = cy + f * R
        grid.append(stroke([(cx - 1.2 * R, y), (cx + 1.2 * R, y)], w, caps=False))
    return union(ring, inter(disc(cx, cy, R - w / 2), union(*grid)))


def dcGlobe():
    return build(globe(50, 50, 43, 5.5))


# --- vehicles and objects ------------------------------------------------------------------

def dcPlane():
    # light propeller aeroplane seen from the side, nose to the right
    body = outline((12, 45), [
        ("C", (30, 43), (52, 41), (60, 40)),
        ("C", (63, 31), (69, 26.5), (76, 27)),    # canopy
        ("C", (82, 27.5), (84.5, 36), (86, 41)),  # windscreen
        ("C", (89, 42), (92, 45), (92, 49)),      # nose
        ("C", (92, 54), (86, 56), (78, 56)),
        ("L", (40, 56)),
        ("C", (28, 55), (18, 51), (12, 48)),
    ])
    window = outline((68, 38), [("C", (69.5, 34.5), (72, 32.5), (74.5, 32.5)), ("C", (77, 32.5), (78.5, 35), (79.5, 38))])
    fin = poly([(8, 47), (11, 21), (18, 21), (30, 45)])
    stab = outline((4, 47), [("C", (4, 44), (14, 43), (24, 44)), ("L", (26, 49)), ("C", (14, 50), (4, 50), (4, 47))])
    wing = stroke([(44, 56.5), (74, 55)], 6.5)
    wing_gap = stroke([(44, 56.5), (74, 55)], 9.5)
    prop = ellipse(95.5, 49, 2.4, 16)
    gear = union(stroke([(62, 59), (59, 68)], 3.2, caps=False), disc(59, 69, 5.5))
    tailwheel = disc(15, 56, 2.6)
    plane = union(minus(union(body, fin, stab), wing_gap), wing)
    plane = minus(plane, ellipse(95.5, 49, 4.8, 18.5), disc(59, 69, 7.6), window)
    return build(union(plane, prop, minus(gear, disc(59, 69, 2.3)), tailwheel))


def dcPlaneTop():
    # airliner seen from above, nose up
    start = (50, 6)
    right = [("C", (53.5, 6), (54.5, 12), (54.5, 18)), ("L", (54.5, 38)), ("L", (92, 58)), ("L", (92, 64)),
             ("L", (54.5, 54)), ("L", (54, 78)), ("L", (66, 87)), ("L", (66, 92)), ("L", (51.2, 89)), ("L", (50, 93))]
    pts = [start] + [c[-1] for c in right]
    left = []
    for i in range(len(right) - 1, -1, -1):
        c = right[i]
        prev = pts[i]
        m = lambda p: (100 - p[0], p[1])
        if c[0] == "L":
            left.append(("L", m(prev)))
        else:
            left.append(("C", m(c[2]), m(c[1]), m(prev)))
    engines = []
    for sx in (1, -1):
        x = 50 + sx * 21
        engines.append(outline((x - 2.6, 54), [("L", (x - 2.6, 47)), ("C", (x - 2.6, 44), (x + 2.6, 44), (x + 2.6, 47)),
                                                ("L", (x + 2.6, 54))]))
    return build(union(outline(start, right + left), *engines))


def dcJet():
    # fighter jet seen from above, nose up: delta wing, twin fins
    right = [("C", (52, 8), (53.5, 16), (54, 26)), ("L", (55, 40)), ("L", (90, 72)), ("L", (90, 79)),
             ("L", (63, 79)), ("L", (64, 84)), ("L", (72, 92)), ("L", (57, 92)), ("L", (55, 88)), ("L", (50, 88))]
    start = (50, 4)
    pts = [start] + [c[-1] for c in right]
    left = []
    for i in range(len(right) - 1, -1, -1):
        c = right[i]
        m = lambda p: (100 - p[0], p[1])
        left.append(("L", m(pts[i])) if c[0] == "L" else ("C", m(c[2]), m(c[1]), m(pts[i])))
    body = outline(start, right + left)
    canopy = outline((50, 20), [("C", (52.2, 22), (52.4, 30), (51.6, 36)), ("L", (48.4, 36)),
                                ("C", (47.6, 30), (47.8, 22), (50, 20))])
    return build(minus(body, canopy))


def dcCar():
    body = outline((8, 66), [
        ("L", (8, 56)), ("C", (8, 50), (12, 48), (20, 47)),
        ("L", (30, 45)), ("C", (36, 36), (42, 30), (52, 30)),
        ("L", (64, 30)), ("C", (71, 30), (75, 36), (80, 45)),
        ("C", (88, 46), (93, 49), (93, 56)), ("L", (93, 66)),
        ("C", (93, 68), (92, 69), (90, 69)), ("L", (11, 69)), ("C", (9, 69), (8, 68), (8, 66)),
    ])
    win1 = outline((34, 45), [("C", (38, 38), (42, 34), (49, 34)), ("L", (49, 45))])
    win2 = outline((53, 45), [("L", (53, 34)), ("L", (63, 34)), ("C", (68, 34), (71, 38), (74, 45))])
    wheels = [(27, 69), (74, 69)]
    cut = [disc(x, y, 11.5) for x, y in wheels]
    tyres = [minus(disc(x, y, 9.5), disc(x, y, 3.8)) for x, y in wheels]
    return build(union(minus(body, win1, win2, *cut), *tyres))


def dcSimpleBoat():
    hull = outline((8, 66), [("L", (92, 66)), ("C", (88, 74), (82, 82), (72, 84)), ("L", (28, 84)),
                             ("C", (18, 82), (12, 74), (8, 66))])
    mast = stroke([(50, 8), (50, 62)], 3.6, caps=False)
    main = outline((55, 12), [("C", (66, 26), (76, 44), (82, 60)), ("L", (55, 60)), ("L", (55, 12))])
    jib = outline((45, 20), [("L", (45, 60)), ("L", (20, 60)), ("C", (28, 50), (38, 36), (45, 20))])
    flag = poly([(50, 6), (60, 9), (50, 12)])
    waves = outline((8, 90), [("C", (14, 87), (20, 87), (26, 90)), ("C", (32, 93), (38, 93), (44, 90)),
                              ("C", (50, 87), (56, 87), (62, 90)), ("C", (68, 93), (74, 93), (80, 90)),
                              ("C", (84, 88), (88, 87), (92, 88)), ("L", (92, 92)),
                              ("C", (88, 91), (84, 92), (80, 94)), ("C", (74, 97), (68, 97), (62, 94)),
                              ("C", (56, 91), (50, 91), (44, 94)), ("C", (38, 97), (32, 97), (26, 94)),
                              ("C", (20, 91), (14, 91), (8, 94))])
    return build(union(hull, mast, main, jib, flag, waves))


def dcAnchor():
    cx = 50
    ring = minus(disc(cx, 15, 9), disc(cx, 15, 4.8))
    shank = stroke([(cx, 23), (cx, 84)], 7.5, caps=False)
    stock = stroke([(31, 32), (69, 32)], 7)
    arm = inter(minus(disc(cx, 47, 41), disc(cx, 47, 34)), poly([(0, 60), (100, 60), (100, 100), (0, 100)]))
    flukes = []
    for s in (-1, 1):
        flukes.append(poly([(cx + s * 44, 63), (cx + s * 39, 48), (cx + s * 28, 58)]))
    crown = poly([(cx - 8, 87), (cx, 95), (cx + 8, 87), (cx, 80)])
    return build(union(ring, shank, stock, arm, crown, *flukes))


def dcFuelTank():
    body = outline((18, 90), [("L", (18, 18)), ("C", (18, 13), (21, 10), (26, 10)), ("L", (54, 10)),
                              ("C", (59, 10), (62, 13), (62, 18)), ("L", (62, 90))])
    base = outline((12, 95), [("L", (12, 90)), ("C", (12, 88), (13, 87), (15, 87)), ("L", (65, 87)),
                              ("C", (67, 87), (68, 88), (68, 90)), ("L", (68, 95))])
    window = outline((25, 38), [("L", (25, 20)), ("C", (25, 18.5), (25.5, 18), (27, 18)), ("L", (53, 18)),
                                ("C", (54.5, 18), (55, 18.5), (55, 20)), ("L", (55, 38))])
    hose = stroke([(60, 50), (71, 50), (76, 55), (76, 74), (80, 78), (84, 74), (84, 33)], 5.5)
    nozzle = stroke([(85, 35), (75, 22)], 8.5, caps=False)
    return build(union(minus(body, window), base, hose, nozzle))


def dcDragon():
    # a dragon seen from the side, head to the left, a bat wing raised, arrow-tipped tail
    body = outline((6, 36), [
        ("C", (10, 32), (14, 30), (20, 29)),      # top of the head
        ("L", (28, 18)), ("L", (26, 27.5)),       # horn
        ("C", (30, 29), (34, 33), (38, 38)),      # nape
        ("C", (41, 42), (44, 45), (48, 46)),      # shoulder
        ("L", (64, 46)),                          # back, under the wing
        ("C", (74, 46), (80, 52), (88, 51)),      # tail, upper edge
        ("L", (91, 46)), ("L", (100, 49)), ("L", (93, 57)), ("L", (91.5, 53.5)),  # arrow tip
        ("C", (84, 58), (76, 58), (70, 57)),      # tail, lower edge
        ("L", (73, 64)), ("L", (79, 70)), ("L", (67, 70)), ("L", (63, 60)),   # hind leg
        ("C", (58, 61), (51, 61), (47, 58)),      # belly
        ("L", (47, 65)), ("L", (52, 70)), ("L", (40, 70)), ("L", (40, 58)),   # fore leg
        ("C", (36, 53), (32, 47), (28, 43)),      # throat
        ("L", (20, 42)), ("L", (9, 45)),          # lower jaw
        ("L", (16, 39.5)), ("L", (5, 39)),        # open mouth
    ])
    wing = outline((47, 46), [
        ("C", (44, 36), (40, 20), (44, 6)),       # leading edge to the first finger
        ("C", (51, 15), (58, 14), (67, 8)),       # scalloped trailing edge, finger by finger
        ("C", (70, 19), (76, 22), (87, 20)),
        ("C", (82, 29), (84, 34), (90, 40)),
        ("C", (78, 38), (70, 41), (64, 46)),
    ])
    eye = disc(19, 33, 1.7)
    return build(minus(union(body, wing), eye))


SHAPES = {
    "dcModern": dcModern, "dcDragon": dcDragon, "dcAnchor": dcAnchor, "dcWheel": dcWheel,
    "dcPlane": dcPlane, "dcPlaneTop": dcPlaneTop, "dcJet": dcJet, "dcCar": dcCar,
    "dcSimpleBoat": dcSimpleBoat, "dcGlobe": dcGlobe, "dcFuelTank": dcFuelTank,
    "dcBiohazard": dcBiohazard, "dcWifi": dcWifi, "dcCloudy": dcCloudy, "dcSunny": dcSunny,
    "dcStormy": dcStormy, "dcRainy": dcRainy, "dcSnowy": dcSnowy, "dcPartlyCloudy": dcPartlyCloudy,
    "dcWinter": dcWinter, "dcSpring": dcSpring, "dcSummer": dcSummer, "dcAutumn": dcAutumn,
}

def gauge_modern():
    return build(cog(50, 50, 24, 70, 79, 49, 0.5, 0.32))


# Coastlines, coarse (longitude, latitude in degrees), for the gauge's world map.
CONTINENTS = {
    "north america": [
        (-168, 66), (-156, 71), (-140, 70), (-125, 70), (-110, 68), (-95, 72), (-85, 70), (-80, 63),
        (-94, 59), (-92, 56), (-82, 53), (-78, 58), (-72, 62), (-65, 60), (-60, 55), (-56, 52), (-66, 45),
        (-70, 42), (-75, 38), (-76, 35), (-81, 31), (-80, 26), (-82, 25), (-83, 29), (-89, 30), (-94, 29),
        (-97, 26), (-97, 21), (-94, 18), (-90, 21), (-87, 21), (-88, 16), (-84, 11), (-80, 8), (-78, 8),
        (-78, 7), (-83, 8), (-86, 12), (-92, 14), (-97, 16), (-105, 20), (-106, 24), (-113, 31), (-110, 23),
        (-112, 25), (-115, 30), (-118, 34), (-122, 37), (-124, 42), (-124, 48), (-130, 54), (-135, 58),
        (-140, 60), (-150, 61), (-155, 58), (-160, 58), (-165, 60), (-166, 62)],
    "south america": [
        (-77, 8), (-72, 12), (-62, 10), (-52, 5), (-50, 0), (-44, -2), (-35, -5), (-37, -12), (-40, -20),
        (-45, -23), (-48, -27), (-53, -34), (-57, -36), (-58, -39), (-65, -41), (-65, -47), (-69, -52),
        (-68, -55), (-72, -54), (-74, -50), (-73, -40), (-71, -30), (-70, -18), (-76, -14), (-80, -6),
        (-81, -2), (-80, 1), (-77, 4)],
    "greenland": [
        (-44, 60), (-40, 65), (-22, 70), (-20, 76), (-18, 80), (-30, 83), (-55, 82), (-70, 78), (-65, 76),
        (-56, 74), (-53, 68), (-50, 63)],
    "eurasia": [
        (-9, 37), (-9, 43), (-2, 43.5), (-1, 46), (-4, 48), (2, 51), (5, 53), (8, 54), (8, 57), (10, 59),
        (5, 60), (5, 62), (10, 64), (15, 68), (20, 70), (28, 71), (33, 69), (40, 67), (44, 68), (50, 68),
        (60, 69), (70, 73), (80, 73), (90, 76), (100, 78), (110, 76), (120, 73), (130, 71), (140, 72),
        (150, 71), (160, 70), (170, 70), (180, 66), (178, 64), (170, 60), (163, 58), (156, 51), (156, 57),
        (160, 61), (150, 59), (142, 59), (137, 54), (140, 48), (135, 43), (130, 42), (127, 39), (126, 35),
        (122, 40), (118, 38), (122, 31), (120, 26), (115, 22), (108, 21), (106, 18), (109, 12), (105, 9),
        (100, 13), (103, 1), (98, 8), (98, 16), (94, 16), (92, 22), (88, 22), (80, 15), (78, 8), (73, 17),
        (72, 21), (67, 24), (60, 25), (57, 26), (59, 22), (55, 17), (52, 16), (45, 13), (43, 13), (40, 18),
        (35, 28), (34, 31), (35, 34), (36, 36), (30, 36), (27, 37), (26, 40), (23, 38), (21, 40), (19, 42),
        (18, 40), (16, 38), (15.5, 40), (12, 42), (10, 44), (7, 44), (3, 43), (0, 40), (-1, 37), (-5, 36)],
    "africa": [
        (-6, 36), (10, 37), (11, 33), (20, 31), (30, 31), (32, 31), (34, 28), (38, 22), (43, 12), (51, 12),
        (51, 10), (42, -1), (40, -10), (40, -15), (35, -24), (32, -28), (27, -34), (20, -35), (18, -32),
        (15, -27), (12, -17), (13, -9), (9, -1), (9, 4), (5, 6), (-5, 5), (-8, 4), (-13, 8), (-17, 14),
        (-17, 21), (-13, 27), (-10, 30), (-9, 33)],
    "australia": [
        (114, -22), (114, -34), (118, -35), (123, -34), (131, -31), (138, -35), (140, -38), (147, -39),
        (150, -37), (153, -30), (153, -25), (146, -19), (142, -11), (136, -12), (131, -11), (129, -15),
        (122, -18)],
    "britain": [(-5, 50), (1.5, 51), (0, 54), (-3, 58.5), (-6, 57), (-5, 54.5), (-3, 53.5), (-5, 51.7)],
    "madagascar": [(49, -12), (50.5, -16), (47, -25), (44, -24), (44, -17)],
    "japan": [(130, 31), (135, 34), (140, 35), (142, 40), (141, 45), (139, 40), (135, 36), (131, 34)],
    "borneo": [(109, 2), (113, -3), (116, -4), (119, 1), (117, 6), (114, 4)],
    "sumatra": [(95, 5), (99, 2), (106, -6), (102, -4), (97, 1)],
    "new guinea": [(131, -2.5), (141, -3), (150, -10), (142, -9), (136, -5)],
}


def world(cx=50, cy=50, R=79, ring=3.2, gap=2.6, rim_lat=-51):
    """North-polar azimuthal map (the pole in the middle, the rim at rim_lat) inside a ring."""
    def project(lon, lat):
        r = (90 - lat) / (90 - rim_lat) * (R - ring - gap)
        a = math.radians(90 - lon)
        return (cx + r * math.cos(a), cy + r * math.sin(a))
    land = [poly([project(lon, lat) for lon, lat in pts]) for pts in CONTINENTS.values()]
    sea = disc(cx, cy, R - ring - gap * 0.5)
    # a thin graticule: parallels every 30 degrees, meridians every 45
    lines = []
    for lat in (30, 0, -30):
        r = (90 - lat) / (90 - rim_lat) * (R - ring - gap)
        lines.append(minus(disc(cx, cy, r + 0.6), disc(cx, cy, r - 0.6)))
    for k in range(8):
        a = 22.5 + 45 * k
        r0 = 30 / (90 - rim_lat) * (R - ring - gap)
        lines.append(stroke([polar(cx, cy, r0, a), polar(cx, cy, R - ring - 1, a)], 1.2, caps=False))
    outer = minus(disc(cx, cy, R), disc(cx, cy, R - ring))
    return union(outer, inter(sea, union(*land, *lines)))


def gauge_globe():
    return build(world())


GAUGE = {"gauge/dcModern": gauge_modern, "gauge/dcGlobe": gauge_globe}


def write(name, d, gauge=False):
    path = os.path.join(OUT, name + ".svg")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    box = 'width="160" height="160" viewBox="-30 -30 160 160"' if gauge else 'width="100" height="100" viewBox="0 0 100 100"'
    with open(path, "w") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" %s><path id="shape" d="%s"/></svg>\n' % (box, d))


def main(names):
    failed = []
    todo = names or (list(GIVEN) + list(SHAPES) + list(GAUGE))
    for name in todo:
        if name in GIVEN:
            write(name, GIVEN[name], name.startswith("gauge/"))
        elif name in SHAPES:
            try:
                c = SHAPES[name]()
            except RuntimeError as e:
                print(name, "FAILED:", e)
                failed.append(name)
                continue
            write(name, path_data(fit(c)))
        else:
            write(name, path_data(GAUGE[name]()), True)
        print(name)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
