"""Small 2-D region builder for the decoration shapes.

A region is a point predicate plus the curves that can bound it (circles, ellipses, segments,
cubic Beziers). The boundary is found by splitting every curve where it meets another one and
keeping the pieces that have the region on exactly one side, each turned so the region lies on
its left. Outer contours therefore come out with one winding and holes with the other, and no
two pieces of fill overlap, so nonzero and evenodd fill the same area.
"""
import math

TWO_PI = 2 * math.pi


class Ellipse:
    """cx, cy, rx, ry, rotation (radians); parameter is the angle in [0, 2pi)."""

    def __init__(self, cx, cy, rx, ry=None, rot=0.0):
        self.cx, self.cy, self.rx = cx, cy, rx
        self.ry = rx if ry is None else ry
        self.rot = rot
        self.closed = True
        self.t0, self.t1 = 0.0, TWO_PI

    def at(self, t):
        x, y = self.rx * math.cos(t), self.ry * math.sin(t)
        c, s = math.cos(self.rot), math.sin(self.rot)
        return (self.cx + c * x - s * y, self.cy + s * x + c * y)

    def emit(self, ta, tb):
        """Cubic pieces from ta to tb (either direction), each at most a quarter turn."""
        n = max(1, int(math.ceil(abs(tb - ta) / (math.pi / 2) - 1e-9)))
        out = []
        for i in range(n):
            a = ta + (tb - ta) * i / n
            b = ta + (tb - ta) * (i + 1) / n
            k = 4 / 3 * math.tan((b - a) / 4)
            c, s = math.cos(self.rot), math.sin(self.rot)

            def loc(x, y):
                return (self.cx + c * x - s * y, self.cy + s * x + c * y)

            p1 = loc(self.rx * (math.cos(a) - k * math.sin(a)), self.ry * (math.sin(a) + k * math.cos(a)))
            p2 = loc(self.rx * (math.cos(b) + k * math.sin(b)), self.ry * (math.sin(b) - k * math.cos(b)))
            out.append(("C", p1, p2, self.at(b)))
        return out


def Circle(cx, cy, r):
    return Ellipse(cx, cy, r)


class Segment:
    def __init__(self, p0, p1):
        self.p0, self.p1 = p0, p1
        self.closed = False
        self.t0, self.t1 = 0.0, 1.0

    def at(self, t):
        return (self.p0[0] + (self.p1[0] - self.p0[0]) * t, self.p0[1] + (self.p1[1] - self.p0[1]) * t)

    def emit(self, ta, tb):
        return [("L", self.at(tb))]


class Cubic:
    def __init__(self, p0, p1, p2, p3):
        self.p = (p0, p1, p2, p3)
        self.closed = False
        self.t0, self.t1 = 0.0, 1.0

    def at(self, t):
        (x0, y0), (x1, y1), (x2, y2), (x3, y3) = self.p
        u = 1 - t
        return (u**3 * x0 + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t**3 * x3,
                u**3 * y0 + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t**3 * y3)

    def sub(self, ta, tb):
        """Control points of the piece between ta and tb (blossoming)."""
        def blossom(a, b, c):
            pts = list(self.p)
            for t in (a, b, c):
                pts = [(pts[i][0] + (pts[i + 1][0] - pts[i][0]) * t, pts[i][1] + (pts[i + 1][1] - pts[i][1]) * t)
                       for i in range(len(pts) - 1)]
            return pts[0]
        return (blossom(ta, ta, ta), blossom(ta, ta, tb), blossom(ta, tb, tb), blossom(tb, tb, tb))

    def emit(self, ta, tb):
        q = self.sub(ta, tb)
        return [("C", q[1], q[2], q[3])]


def polygon(points):
    """Segments of a closed polygon."""
    return [Segment(points[i], points[(i + 1) % len(points)]) for i in range(len(points))]


def bezier_loop(start, cmds):
    """A closed outline from a start point and ('L', p) / ('C', c1, c2, p) commands."""
    prims, cur = [], start
    for c in cmds:
        if c[0] == "L":
            prims.append(Segment(cur, c[1]))
            cur = c[1]
        else:
            prims.append(Cubic(cur, c[1], c[2], c[3]))
            cur = c[3]
    if math.dist(cur, start) > 1e-9:
        prims.append(Segment(cur, start))
    return prims


def flatten(prims, n=48):
    pts = []
    for p in prims:
        for i in range(n):
            pts.append(p.at(p.t0 + (p.t1 - p.t0) * i / n))
    return pts


def inside_poly(pts, x, y):
    """Nonzero winding test of a flattened outline."""
    w = 0
    n = len(pts)
    for i in range(n):
        x0, y0 = pts[i]
        x1, y1 = pts[(i + 1) % n]
        if y0 <= y < y1 and (x1 - x0) * (y - y0) - (x - x0) * (y1 - y0) > 0:
            w += 1
        elif y1 <= y < y0 and (x1 - x0) * (y - y0) - (x - x0) * (y1 - y0) < 0:
            w -= 1
    return w != 0


class Loop:
    """A closed outline built from primitives, usable as an inside test."""

    def __init__(self, prims):
        self.prims = prims
        self.pts = flatten(prims)
        xs = [p[0] for p in self.pts]
        ys = [p[1] for p in self.pts]
        self.box = (min(xs), min(ys), max(xs), max(ys))

    def __contains__(self, p):
        x, y = p
        b = self.box
        if x < b[0] or x > b[2] or y < b[1] or y > b[3]:
            return False
        return inside_poly(self.pts, x, y)


def in_ellipse(e, p):
    c, s = math.cos(-e.rot), math.sin(-e.rot)
    dx, dy = p[0] - e.cx, p[1] - e.cy
    x, y = c * dx - s * dy, s * dx + c * dy
    return (x / e.rx) ** 2 + (y / e.ry) ** 2 < 1


# --- intersections -------------------------------------------------------------------------

N = 96


def _samples(prim):
    """Parameters of a polyline close to prim: a segment is its own chord; curves get short chords,
    so that a corner lying between a chord and its arc cannot hide a crossing."""
    if isinstance(prim, Segment):
        n = 1
    elif isinstance(prim, Ellipse):
        n = max(N, int(TWO_PI * max(prim.rx, prim.ry) / 0.4))
    else:
        n = N
    return [(prim.t0 + (prim.t1 - prim.t0) * i / n) for i in range(n + 1)]


def _seg_x(a, b, c, d):
    """Parameters (s, u) where segment ab meets cd, or None."""
    rx, ry = b[0] - a[0], b[1] - a[1]
    sx, sy = d[0] - c[0], d[1] - c[1]
    den = rx * sy - ry * sx
    if abs(den) < 1e-14:
        return None
    qx, qy = c[0] - a[0], c[1] - a[1]
    s = (qx * sy - qy * sx) / den
    u = (qx * ry - qy * rx) / den
    if -1e-9 <= s <= 1 + 1e-9 and -1e-9 <= u <= 1 + 1e-9:
        return s, u
    return None


def _clamp(prim, a, b):
    if prim.closed:
        return a, b
    return max(a, prim.t0), min(b, prim.t1)


def _refine(pa, ta0, ta1, pb, tb0, tb1, depth=6):
    sa, sb = (ta0 + ta1) / 2, (tb0 + tb1) / 2
    for _ in range(depth):
        found = None
        for i in range(8):
            a0 = ta0 + (ta1 - ta0) * i / 8
            a1 = ta0 + (ta1 - ta0) * (i + 1) / 8
            A0, A1 = pa.at(a0), pa.at(a1)
            for j in range(8):
                b0 = tb0 + (tb1 - tb0) * j / 8
                b1 = tb0 + (tb1 - tb0) * (j + 1) / 8
                r = _seg_x(A0, A1, pb.at(b0), pb.at(b1))
                if r:
                    found = (a0, a1, b0, b1, r)
                    break
            if found:
                break
        if not found:
            break
        a0, a1, b0, b1, (s, u) = found
        sa, sb = a0 + (a1 - a0) * s, b0 + (b1 - b0) * u
        # keep a margin: the chord crossing may sit just beside the curve crossing
        ta0, ta1 = _clamp(pa, a0 - (a1 - a0) / 2, a1 + (a1 - a0) / 2)
        tb0, tb1 = _clamp(pb, b0 - (b1 - b0) / 2, b1 + (b1 - b0) / 2)
    return sa, sb


def _newton(pa, pb, s, u, ds, du):
    """Polishes a crossing on the true curves; keeps the estimate where Newton wanders off."""
    s0, u0, h = s, u, 1e-7
    for _ in range(30):
        p, q = pa.at(s), pb.at(u)
        fx, fy = p[0] - q[0], p[1] - q[1]
        if math.hypot(fx, fy) < 1e-10:
            break
        pa1, pb1 = pa.at(s + h), pb.at(u + h)
        ax, ay = (pa1[0] - p[0]) / h, (pa1[1] - p[1]) / h
        bx, by = -(pb1[0] - q[0]) / h, -(pb1[1] - q[1]) / h
        det = ax * by - bx * ay
        if abs(det) < 1e-12:
            return s0, u0
        s -= (fx * by - bx * fy) / det
        u -= (ax * fy - fx * ay) / det
    p, q = pa.at(s), pb.at(u)
    ok = math.dist(p, q) < 1e-8 and abs(s - s0) < 3 * ds and abs(u - u0) < 3 * du
    if ok and not pa.closed and not (pa.t0 - 1e-9 <= s <= pa.t1 + 1e-9):
        ok = False
    if ok and not pb.closed and not (pb.t0 - 1e-9 <= u <= pb.t1 + 1e-9):
        ok = False
    return (s, u) if ok else (s0, u0)


def intersections(pa, pb):
    ta, tb = _samples(pa), _samples(pb)
    A = [pa.at(t) for t in ta]
    B = [pb.at(t) for t in tb]
    out = []
    bx0 = min(p[0] for p in B) - 1e-6
    bx1 = max(p[0] for p in B) + 1e-6
    by0 = min(p[1] for p in B) - 1e-6
    by1 = max(p[1] for p in B) + 1e-6
    # blocks of chords of B with their boxes, so most chord pairs are skipped cheaply
    blocks = []
    for j0 in range(0, len(B) - 1, 16):
        pts = B[j0:j0 + 17]
        blocks.append((j0, min(len(B) - 1, j0 + 16), min(p[0] for p in pts) - 1e-6, max(p[0] for p in pts) + 1e-6,
                       min(p[1] for p in pts) - 1e-6, max(p[1] for p in pts) + 1e-6))
    da, db = (ta[1] - ta[0]) / 2, (tb[1] - tb[0]) / 2
    for i in range(len(A) - 1):
        a0, a1 = A[i], A[i + 1]
        ax0, ax1 = min(a0[0], a1[0]), max(a0[0], a1[0])
        ay0, ay1 = min(a0[1], a1[1]), max(a0[1], a1[1])
        if ax1 < bx0 or ax0 > bx1 or ay1 < by0 or ay0 > by1:
            continue
        for j0, j1, x0, x1, y0, y1 in blocks:
            if ax1 < x0 or ax0 > x1 or ay1 < y0 or ay0 > y1:
                continue
            for j in range(j0, j1):
                r = _seg_x(a0, a1, B[j], B[j + 1])
                if r:
                    ra = _clamp(pa, ta[i] - da, ta[i + 1] + da)
                    rb = _clamp(pb, tb[j] - db, tb[j + 1] + db)
                    out.append(_newton(pa, pb, *_refine(pa, ra[0], ra[1], pb, rb[0], rb[1]), ta[1] - ta[0], tb[1] - tb[0]))
    return out


def _bbox(prim):
    pts = [prim.at(t) for t in _samples(prim)]
    return (min(p[0] for p in pts), min(p[1] for p in pts), max(p[0] for p in pts), max(p[1] for p in pts))


# --- boundary tracing ----------------------------------------------------------------------

def param_of(prim, p):
    """Parameter of point p on prim, or None when p is not on it (to 1e-6)."""
    if isinstance(prim, Ellipse):
        c, s = math.cos(-prim.rot), math.sin(-prim.rot)
        dx, dy = p[0] - prim.cx, p[1] - prim.cy
        x, y = c * dx - s * dy, s * dx + c * dy
        t = math.atan2(y / prim.ry, x / prim.rx) % TWO_PI
    elif isinstance(prim, Segment):
        dx, dy = prim.p1[0] - prim.p0[0], prim.p1[1] - prim.p0[1]
        t = ((p[0] - prim.p0[0]) * dx + (p[1] - prim.p0[1]) * dy) / (dx * dx + dy * dy)
        if not 0 <= t <= 1:
            return None
    else:
        return None
    return t if math.dist(prim.at(t), p) < 1e-6 else None


def trace(inside, prims, touch=(), eps=2e-3):
    """Closed contours (lists of path commands) bounding {p: inside(p)}.

    Curves are split where they cross; touch lists points where curves only touch (tangents),
    which crossing tests cannot find reliably, so curves through them are split there too.
    Segment ends count as such points."""
    cuts = [[] for _ in prims]
    ends = list(touch)
    for p in prims:
        if isinstance(p, (Segment, Cubic)):
            ends.extend((p.at(0), p.at(1)))
    for i, prim in enumerate(prims):
        for q in ends:
            t = param_of(prim, q)
            if t is not None:
                cuts[i].append(t)
    boxes = [_bbox(p) for p in prims]
    for i in range(len(prims)):
        for j in range(i + 1, len(prims)):
            a, b = boxes[i], boxes[j]
            if a[2] < b[0] - 1e-6 or b[2] < a[0] - 1e-6 or a[3] < b[1] - 1e-6 or b[3] < a[1] - 1e-6:
                continue
            for ti, tj in intersections(prims[i], prims[j]):
                # a crossing found right beside a touching point is the same point, blurred
                pt = prims[i].at(ti)
                if any(math.dist(pt, q) < 0.8 for q in touch):
                    continue
                cuts[i].append(ti)
                cuts[j].append(tj)
    pieces = []
    for prim, cs in zip(prims, cuts):
        if prim.closed:
            cs = [c % TWO_PI for c in cs]
        ts = sorted(set([prim.t0, prim.t1] + [min(max(c, prim.t0), prim.t1) for c in cs]))
        merged = [ts[0]]
        for t in ts[1:]:
            if t - merged[-1] > 1e-7 and (t - merged[-1] > 0.01 or math.dist(prim.at(t), prim.at(merged[-1])) > 1e-4):
                merged.append(t)
        if len(merged) > 2 and prim.t1 - merged[-2] < 0.01 and math.dist(prim.at(merged[-2]), prim.at(prim.t1)) <= 1e-4:
            merged[-2:] = [prim.t1]
        ts = merged
        for a, b in zip(ts, ts[1:]):
            m = (a + b) / 2
            p = prim.at(m)
            q = prim.at(m + (b - a) * 1e-3)
            dx, dy = q[0] - p[0], q[1] - p[1]
            l = math.hypot(dx, dy)
            if l == 0:
                continue
            nx, ny = -dy / l, dx / l
            left = inside((p[0] + eps * nx, p[1] + eps * ny))
            right = inside((p[0] - eps * nx, p[1] - eps * ny))
            if left == right:
                continue
            pieces.append((prim, a, b) if left else (prim, b, a))
    loops = []
    used = [False] * len(pieces)
    for k in range(len(pieces)):
        if used[k]:
            continue
        used[k] = True
        loop = [pieces[k]]
        start = pieces[k][0].at(pieces[k][1])
        while True:
            prim, a, b = loop[-1]
            end = prim.at(b)
            if math.dist(end, start) < 1e-4 and len(loop) > 0:
                break
            best, bd = None, 1e-3
            for m in range(len(pieces)):
                if used[m]:
                    continue
                d = math.dist(pieces[m][0].at(pieces[m][1]), end)
                if d < bd:
                    best, bd = m, d
            if best is None:
                raise RuntimeError("open contour at %.3f,%.3f" % end)
            used[best] = True
            loop.append(pieces[best])
        cmds = []
        for prim, a, b in loop:
            cmds.extend(prim.emit(a, b))
        loops.append((start, cmds))
    return loops


# --- plain contours (no tracing) -----------------------------------------------------------

def signed_area(start, cmds):
    pts = [start]
    cur = start
    for c in cmds:
        if c[0] == "L":
            pts.append(c[1])
        else:
            seg = Cubic(cur, c[1], c[2], c[3])
            pts.extend(seg.at(i / 16) for i in range(1, 17))
        cur = c[-1]
    a = 0
    for i in range(len(pts)):
        x0, y0 = pts[i]
        x1, y1 = pts[(i + 1) % len(pts)]
        a += x0 * y1 - x1 * y0
    return a / 2


def reverse(start, cmds):
    pts = [start] + [c[-1] for c in cmds]
    out = []
    for i in range(len(cmds) - 1, -1, -1):
        c = cmds[i]
        if c[0] == "L":
            out.append(("L", pts[i]))
        else:
            out.append(("C", c[2], c[1], pts[i]))
    return pts[-1], out


def oriented(contour, positive=True):
    start, cmds = contour
    if (signed_area(start, cmds) > 0) != positive:
        return reverse(start, cmds)
    return contour


def transform(contours, f):
    out = []
    for start, cmds in contours:
        out.append((f(start), [(c[0],) + tuple(f(p) for p in c[1:]) for c in cmds]))
    return out


def bounds(contours):
    xs, ys = [], []
    for start, cmds in contours:
        cur = start
        xs.append(start[0]); ys.append(start[1])
        for c in cmds:
            if c[0] == "L":
                pts = [c[1]]
            else:
                seg = Cubic(cur, c[1], c[2], c[3])
                pts = [seg.at(i / 24) for i in range(1, 25)]
            for p in pts:
                xs.append(p[0]); ys.append(p[1])
            cur = c[-1]
    return min(xs), min(ys), max(xs), max(ys)


def fit(contours, box=(7, 7, 93, 93)):
    """Scales and centres contours into box, keeping the aspect ratio."""
    x0, y0, x1, y1 = bounds(contours)
    s = min((box[2] - box[0]) / (x1 - x0), (box[3] - box[1]) / (y1 - y0))
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    bx, by = (box[0] + box[2]) / 2, (box[1] + box[3]) / 2
    return transform(contours, lambda p: (bx + (p[0] - cx) * s, by + (p[1] - cy) * s))


def fmt(v):
    s = "%.2f" % v
    s = s.rstrip("0").rstrip(".")
    if s in ("-0", ""):
        s = "0"
    return s


def path_data(contours):
    parts = []
    for start, cmds in contours:
        d = ["M%s %s" % (fmt(start[0]), fmt(start[1]))]
        cur = start
        for i, c in enumerate(cmds):
            last = i == len(cmds) - 1
            if c[0] == "L":
                if math.dist(c[1], cur) < 0.005:
                    continue
                if last and math.dist(c[1], start) < 0.005:
                    break
                d.append("L%s %s" % (fmt(c[1][0]), fmt(c[1][1])))
            else:
                if math.dist(c[3], cur) < 0.005 and math.dist(c[1], cur) < 0.005 and math.dist(c[2], cur) < 0.005:
                    continue
                d.append("C" + " ".join(fmt(v) for p in c[1:] for v in p))
            cur = c[-1]
        parts.append("".join(d) + "Z")
    return "".join(parts)
