// The SVG path-data reader of TOvPathData (SVG 1.1, section 8.3).
//
// One pass over the text with a cursor, no copies and no allocation per command: path data
// in the wild runs to megabytes and is often broken, so every read reports failure instead of
// throwing, a failed command is dropped, and the walk ends where it stops making progress.

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <iterator>

#include "svg/geometry/OvPathData.h"

namespace ov {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsCommand(char c) {
  switch (c) {
    case 'M': case 'm': case 'Z': case 'z': case 'L': case 'l': case 'H': case 'h':
    case 'V': case 'v': case 'C': case 'c': case 'S': case 's': case 'Q': case 'q':
    case 'T': case 't': case 'A': case 'a':
      return true;
    default:
      return false;
  }
}

class TPathDataReader {
 public:
  TPathDataReader(TOvPathData& Path, std::string_view Text, bool SVGErrors)
      : FPath(Path), FText(Text), FSVGErrors(SVGErrors) {}

  void Run() {
    char previous = 0;
    if (FSVGErrors) {
      // SVG's grammar starts path data with a move; anything else is an error from the start.
      SkipSpaces();
      if (FPos < FText.size() && FText[FPos] != 'M' && FText[FPos] != 'm') return;
    }
    while (FPos < FText.size()) {
      // With SVG's error rule the path ends before the command that holds the first error.
      if (FSVGErrors && FFailed) return;
      size_t roundStart = FPos;
      SkipSpaces();
      size_t run = FPos;
      while (FPos < FText.size() && IsCommand(FText[FPos])) ++FPos;
      if (FPos > run) {
        // A run such as "zm" executes each letter in turn; their arguments follow the run.
        for (size_t i = run, end = FPos; i < end && !(FSVGErrors && FFailed); ++i) {
          previous = FText[i];
          Execute(previous, false);
        }
      } else if (FPos < FText.size() && previous != 0) {
        Execute(previous, true);
      }
      if (FPos == roundStart) break;
    }
  }

 private:
  size_t Size() const { return FText.size(); }
  bool AtEnd() const { return FPos >= FText.size(); }

  void SkipSpaces() {
    while (FPos < Size() && IsSpace(FText[FPos])) ++FPos;
  }
  void SkipSeparators() {
    while (FPos < Size() && (IsSpace(FText[FPos]) || FText[FPos] == ',')) ++FPos;
  }
  // Another coordinate group follows the current command without a letter.
  bool MoreNumbers() const {
    if (AtEnd()) return false;
    char c = FText[FPos];
    return IsDigit(c) || c == '-' || c == '+' || c == '.';
  }

  // A number: optional sign, digits with at most one '.', an exponent with an optional sign.
  // A sign or a second '.' starts the next number, so "1-2.5.5" is 1, -2.5 and .5. SVG allows
  // an explicit '+', which from_chars does not take, so it is skipped.
  bool ReadNumber(float& Value) {
    SkipSeparators();
    size_t start = FPos, i = FPos, n = Size();
    if (i < n && FText[i] == '+') start = ++i;
    else if (i < n && FText[i] == '-') ++i;
    bool dot = false, exponent = false;
    while (i < n) {
      char c = FText[i];
      if (IsDigit(c)) {
        ++i;
      } else if (c == '.' && !dot && !exponent) {
        dot = true;
        ++i;
      } else if ((c == 'e' || c == 'E') && !exponent) {
        exponent = true;
        ++i;
        if (i < n && (FText[i] == '-' || FText[i] == '+')) ++i;
      } else {
        break;
      }
    }
    if (i == start) return Fail();
    FPos = i;
    // from_chars is locale-free and exact; the whole token must be a number.
    double v = 0;
    auto res = std::from_chars(FText.data() + start, FText.data() + i, v);
    if (res.ec != std::errc() || res.ptr != FText.data() + i || !(std::fabs(v) <= FLT_MAX)) return Fail();
    Value = float(v);
    SkipSeparators();
    return true;
  }

  bool ReadPoint(TPointF& P) { return ReadNumber(P.X) && ReadNumber(P.Y); }

  bool Fail() {
    FFailed = true;
    return false;
  }

  // An arc flag is a single digit, so "a1 1 0 11 2 2" holds the flags 1 and 1. SVG allows only
  // 0 and 1; the lenient reading takes any digit, a sign or point before it skipped.
  bool ReadFlag(bool& Flag) {
    SkipSpaces();
    if (FPos < Size() && FText[FPos] == ',') {
      ++FPos;
      SkipSpaces();
    }
    if (FSVGErrors) {
      if (AtEnd() || (FText[FPos] != '0' && FText[FPos] != '1')) return Fail();
      Flag = FText[FPos++] == '1';
      return true;
    }
    if (FPos < Size() && (FText[FPos] == '-' || FText[FPos] == '.')) ++FPos;
    if (AtEnd() || !IsDigit(FText[FPos])) return false;
    Flag = FText[FPos++] != '0';
    return true;
  }

  void Execute(char Command, bool Implicit) {
    bool relative = Command >= 'a';
    TPointF p0 = FPath.LastPoint();
    switch (Command) {
      case 'M':
      case 'm':
        // Pairs after a move are lines; so is a move repeated without its letter.
        if (Implicit) {
          Lines(relative);
          break;
        }
        {
          TPointF p;
          if (!ReadPoint(p)) break;
          relative ? FPath.MoveToRel(p) : FPath.MoveTo(p);
        }
        if (MoreNumbers()) Lines(relative);
        break;
      case 'L':
      case 'l':
        Lines(relative);
        break;
      case 'H':
      case 'h':
      case 'V':
      case 'v':
        do {
          float v;
          if (!ReadNumber(v)) break;
          if (Command == 'H') FPath.HLineTo(v);
          else if (Command == 'h') FPath.HLineToRel(v);
          else if (Command == 'V') FPath.VLineTo(v);
          else FPath.VLineToRel(v);
        } while (MoreNumbers());
        break;
      case 'C':
      case 'c':
        do {
          TPointF c1, c2, e;
          if (!ReadPoint(c1) || !ReadPoint(c2) || !ReadPoint(e)) break;
          relative ? FPath.CurveToRel(c1, c2, e) : FPath.CurveTo(c1, c2, e);
          FCubicBefore = true;
        } while (MoreNumbers());
        break;
      case 'S':
      case 's':
        do {
          TPointF c2, e;
          if (!ReadPoint(c2) || !ReadPoint(e)) break;
          p0 = FPath.LastPoint();
          if (relative) {
            c2 += p0;
            e += p0;
          }
          // Mirrors the previous control point only after C or S, as SVG prescribes.
          TPointF c1 = p0;
          const auto& pts = FPath.Points();
          if (FCubicBefore && pts.size() >= 3 && pts.back().Kind == ppCurveTo) c1 = p0 * 2 - pts[pts.size() - 2].Point;
          FPath.CurveTo(c1, c2, e);
          FCubicBefore = true;
        } while (MoreNumbers());
        break;
      case 'Q':
      case 'q':
        do {
          TPointF q, e;
          if (!ReadPoint(q) || !ReadPoint(e)) break;
          p0 = FPath.LastPoint();
          if (relative) {
            q += p0;
            e += p0;
          }
          Quadratic(p0, q, e);
        } while (MoreNumbers());
        break;
      case 'T':
      case 't':
        do {
          TPointF e;
          if (!ReadPoint(e)) break;
          p0 = FPath.LastPoint();
          if (relative) e += p0;
          Quadratic(p0, p0 * 2 - FQuadControl, e);
        } while (MoreNumbers());
        break;
      case 'A':
      case 'a':
        do {
          TPointF radii, e;
          float rotation;
          bool large, sweep;
          if (!ReadPoint(radii) || !ReadNumber(rotation) || !ReadFlag(large) || !ReadFlag(sweep) || !ReadPoint(e))
            break;
          if (relative) e += FPath.LastPoint();
          FPath.ArcTo(radii, rotation, large, sweep, e);
        } while (MoreNumbers());
        break;
      case 'Z':
      case 'z':
        // A close takes no numbers, so it is never repeated implicitly; a second close in a
        // row, or one on an empty path, would add nothing.
        if (!Implicit && !FPath.IsEmpty() && FPath.Points().back().Kind != ppClose) FPath.ClosePath();
        break;
    }
    bool cubic = Command == 'C' || Command == 'c' || Command == 'S' || Command == 's';
    bool quadratic = Command == 'Q' || Command == 'q' || Command == 'T' || Command == 't';
    if (!cubic) FCubicBefore = false;
    // T after anything but Q or T has no control point to mirror: it uses the current point.
    // A close leaves the remembered control point alone.
    if (!quadratic && Command != 'Z' && Command != 'z') FQuadControl = FPath.LastPoint();
  }

  void Lines(bool Relative) {
    do {
      TPointF p;
      if (!ReadPoint(p)) break;
      Relative ? FPath.LineToRel(p) : FPath.LineTo(p);
    } while (MoreNumbers());
  }

  // The quadratic from P0 over Q to E, raised to the cubic with the same shape.
  void Quadratic(const TPointF& P0, const TPointF& Q, const TPointF& E) {
    FPath.CurveTo(P0 + (Q - P0) * (2.0f / 3), E + (Q - E) * (2.0f / 3), E);
    FQuadControl = Q;
  }

  TOvPathData& FPath;
  std::string_view FText;
  bool FSVGErrors;
  bool FFailed = false;
  size_t FPos = 0;
  TPointF FQuadControl;
  bool FCubicBefore = false;
};

}  // namespace

void TOvPathData::SetData(std::string_view Value, bool SVGErrors) {
  TUpdateScope scope(*this);
  Clear();
  FArcJoins.clear();
  TPathDataReader(*this, Value, SVGErrors).Run();
  // Every number read fits a float, but relative steps and mirrored control points can still
  // overflow; the path ends before the command that made the first non-finite point.
  auto bad = std::find_if(FPoints.begin(), FPoints.end(), [](const TPathPoint& P) {
    return !std::isfinite(P.Point.X) || !std::isfinite(P.Point.Y);
  });
  if (bad != FPoints.end()) {
    auto run = bad;
    while (run != FPoints.begin() && std::prev(run)->Kind == ppCurveTo) --run;
    FPoints.erase(bad - (bad - run) % 3, FPoints.end());
    auto move = std::find_if(FPoints.rbegin(), FPoints.rend(), [](const TPathPoint& P) { return P.Kind == ppMoveTo; });
    FStartPoint = move == FPoints.rend() ? TPointF{} : move->Point;
    Changed();
  }
  // A lone move at the end would draw nothing; closing it keeps it a figure for markers.
  if (!IsEmpty() && Points().back().Kind == ppMoveTo) ClosePath();
}

}  // namespace ov
