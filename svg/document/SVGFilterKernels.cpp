#include "svg/document/SVGFilterKernels.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ov {
namespace {

constexpr float kPi = 3.14159265358979323846f;

// Clamps to [0, 1]; NaN (a degenerate light or kernel) becomes 0 rather than spreading.
inline float Clamp01(float V) {
  if (!(V > 0)) return 0;
  return V > 1 ? 1 : V;
}

inline float ClampTo(float V, float Hi) {
  if (!(V > 0)) return 0;
  return V > Hi ? Hi : V;
}

// ---------------------------------------------------------------------------------------------
// Morphology

// Minimum or maximum over a window of 2·R positions along one line, x - R .. x + R - 1 for
// output x (an even width cannot be centred: the spare position goes before), the window
// clipped to the line. Each position is Lanes floats wide (several pixels side by side are
// filtered together so that the column pass walks memory row by row). The line is split into
// blocks of the window size; a running extremum from each block's start (Pre) and one from each block's end (Suf)
// answer every window with two lookups, so the cost does not grow with R.
template <bool Max>
void BoxExtremum(float* Base, int Count, size_t Stride, int Lanes, int R, std::vector<float>& Buf) {
  const int w = 2 * R;
  const int blocks = (Count + w - 1 + w - 1) / w;
  const int len = blocks * w;
  Buf.resize(size_t(len) * size_t(Lanes) * 2);
  float* pre = Buf.data();
  float* suf = pre + size_t(len) * size_t(Lanes);
  // Outside the line the neutral value, so the window only sees pixels of the image.
  const float neutral = Max ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
  auto op = [](float a, float b) { return Max ? (a > b ? a : b) : (a < b ? a : b); };
  auto source = [&](int i) -> const float* {
    return (i >= R && i < R + Count) ? Base + size_t(i - R) * Stride : nullptr;
  };

  for (int i = 0; i < len; ++i) {
    const float* s = source(i);
    float* p = pre + size_t(i) * size_t(Lanes);
    if (i % w == 0) {
      for (int k = 0; k < Lanes; ++k) p[k] = s ? s[k] : neutral;
    } else if (s) {
      const float* q = p - Lanes;
      for (int k = 0; k < Lanes; ++k) p[k] = op(q[k], s[k]);
    } else {
      std::copy(p - Lanes, p, p);
    }
  }
  for (int i = len - 1; i >= 0; --i) {
    const float* s = source(i);
    float* p = suf + size_t(i) * size_t(Lanes);
    if (i % w == w - 1) {
      for (int k = 0; k < Lanes; ++k) p[k] = s ? s[k] : neutral;
    } else if (s) {
      const float* q = p + Lanes;
      for (int k = 0; k < Lanes; ++k) p[k] = op(q[k], s[k]);
    } else {
      std::copy(p + Lanes, p + 2 * Lanes, p);
    }
  }
  // Window of output x: padded positions x .. x + 2R - 1, which start in one block and end in
  // the same or the next one.
  for (int x = 0; x < Count; ++x) {
    const float* a = suf + size_t(x) * size_t(Lanes);
    const float* b = pre + size_t(x + w - 1) * size_t(Lanes);
    float* d = Base + size_t(x) * Stride;
    for (int k = 0; k < Lanes; ++k) d[k] = op(a[k], b[k]);
  }
}

template <bool Max>
void MorphologyPasses(TFilterImage& Img, int Rx, int Ry) {
  std::vector<float> buf;
  const size_t rowFloats = size_t(Img.Width) * 4;
  if (Rx > 0)
    for (int y = 0; y < Img.Height; ++y) BoxExtremum<Max>(Img.At(0, y), Img.Width, 4, 4, Rx, buf);
  if (Ry > 0) {
    constexpr int kStrip = 16;  // columns per pass: one 256-byte stretch of each row
    for (int x0 = 0; x0 < Img.Width; x0 += kStrip) {
      const int n = std::min(kStrip, Img.Width - x0);
      BoxExtremum<Max>(Img.At(x0, 0), Img.Height, rowFloats, n * 4, Ry, buf);
    }
  }
}

// Radius in whole pixels; beyond the image's extent a larger window changes nothing.
int PixelRadius(float R, int Extent) {
  const float r = std::floor(R + 0.5f);
  return r >= float(Extent) ? Extent : int(r);
}

// ---------------------------------------------------------------------------------------------
// Convolution

int EdgeIndex(int V, int N, TConvolveEdgeMode Mode) {
  if (V >= 0 && V < N) return V;
  switch (Mode) {
    case ceDuplicate: return V < 0 ? 0 : N - 1;
    case ceWrap: {
      const int m = V % N;
      return m < 0 ? m + N : m;
    }
    case ceNone: break;
  }
  return -1;
}

// ---------------------------------------------------------------------------------------------
// Turbulence: the recommendation's reference noise generator.

constexpr int kBSize = 0x100;
constexpr int kBM = 0xff;
constexpr int kPerlinN = 0x1000;
constexpr long kRandM = 2147483647;  // 2^31 - 1
constexpr long kRandA = 16807;       // 7^5, a primitive root of m
constexpr long kRandQ = 127773;      // m / a
constexpr long kRandR = 2836;        // m % a

long SetupSeed(long Seed) {
  if (Seed <= 0) Seed = -(Seed % (kRandM - 1)) + 1;
  if (Seed > kRandM - 1) Seed = kRandM - 1;
  return Seed;
}

// Park and Miller's minimal standard generator, with Schrage's method to stay in 32 bits.
long NextRandom(long Seed) {
  long r = kRandA * (Seed % kRandQ) - kRandR * (Seed / kRandQ);
  if (r <= 0) r += kRandM;
  return r;
}

struct TNoiseTables {
  int Lattice[kBSize + kBSize + 2];
  double Gradient[4][kBSize + kBSize + 2][2];

  explicit TNoiseTables(long Seed) {
    Seed = SetupSeed(Seed);
    for (int k = 0; k < 4; ++k) {
      for (int i = 0; i < kBSize; ++i) {
        Lattice[i] = i;
        for (int j = 0; j < 2; ++j) {
          Seed = NextRandom(Seed);
          Gradient[k][i][j] = double((Seed % (kBSize + kBSize)) - kBSize) / kBSize;
        }
        double* g = Gradient[k][i];
        const double s = std::sqrt(g[0] * g[0] + g[1] * g[1]);
        // Both draws exactly at the middle would give a zero vector; leave it zero.
        if (s > 0) {
          g[0] /= s;
          g[1] /= s;
        }
      }
    }
    for (int i = kBSize - 1; i > 0; --i) {
      Seed = NextRandom(Seed);
      const int j = int(Seed % kBSize);
      std::swap(Lattice[i], Lattice[j]);
    }
    for (int i = 0; i < kBSize + 2; ++i) {
      Lattice[kBSize + i] = Lattice[i];
      for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 2; ++j) Gradient[k][kBSize + i][j] = Gradient[k][i][j];
    }
  }
};

struct TStitch {
  int Width = 0, Height = 0;  // lattice cells across the tile at this octave
  int WrapX = 0, WrapY = 0;   // first lattice column/row past the tile, offset by PerlinN
};

inline double SCurve(double T) { return T * T * (3.0 - 2.0 * T); }
inline double Lerp(double T, double A, double B) { return A + T * (B - A); }

// Lattice coordinate and fraction of one axis; very large coordinates are brought back by
// whole multiples of the lattice period first, so the integer part cannot overflow.
inline void LatticeAxis(double V, int& B0, int& B1, double& R0) {
  double t = V + kPerlinN;
  constexpr double kLimit = 1073741824.0;  // 2^30
  if (t > kLimit || t < -kLimit) t = std::fmod(t, double(kBSize) * 65536.0);
  const int it = int(t);
  B0 = it;
  B1 = it + 1;
  R0 = t - it;
}

// noise2 of the reference generator for all four channels at once: the lattice cell and the
// weights are shared, only the gradient tables differ per channel.
void Noise4(const TNoiseTables& T, double Vx, double Vy, const TStitch* St, double Out[4]) {
  int bx0, bx1, by0, by1;
  double rx0, ry0;
  LatticeAxis(Vx, bx0, bx1, rx0);
  LatticeAxis(Vy, by0, by1, ry0);
  if (St) {
    // Lattice points past the tile's edge take the values of the tile's other side.
    if (bx0 >= St->WrapX) bx0 -= St->Width;
    if (bx1 >= St->WrapX) bx1 -= St->Width;
    if (by0 >= St->WrapY) by0 -= St->Height;
    if (by1 >= St->WrapY) by1 -= St->Height;
  }
  bx0 &= kBM;
  bx1 &= kBM;
  by0 &= kBM;
  by1 &= kBM;
  const double rx1 = rx0 - 1.0, ry1 = ry0 - 1.0;
  const int i = T.Lattice[bx0], j = T.Lattice[bx1];
  const int b00 = T.Lattice[i + by0], b10 = T.Lattice[j + by0];
  const int b01 = T.Lattice[i + by1], b11 = T.Lattice[j + by1];
  const double sx = SCurve(rx0), sy = SCurve(ry0);
  for (int c = 0; c < 4; ++c) {
    const double* q = T.Gradient[c][b00];
    double u = rx0 * q[0] + ry0 * q[1];
    q = T.Gradient[c][b10];
    double v = rx1 * q[0] + ry0 * q[1];
    const double a = Lerp(sx, u, v);
    q = T.Gradient[c][b01];
    u = rx0 * q[0] + ry1 * q[1];
    q = T.Gradient[c][b11];
    v = rx1 * q[0] + ry1 * q[1];
    const double b = Lerp(sx, u, v);
    Out[c] = Lerp(sy, a, b);
  }
}

// Stitching moves each base frequency to the nearer of the two that fit a whole number of
// lattice cells into the tile (nearer by ratio).
double StitchFrequency(double F, double TileSize) {
  if (F == 0.0 || !(TileSize > 0)) return F;
  const double lo = std::floor(TileSize * F) / TileSize;
  const double hi = std::ceil(TileSize * F) / TileSize;
  if (lo > 0 && F / lo < hi / F) return lo;
  return hi;
}

// ---------------------------------------------------------------------------------------------
// Lighting

struct TVec3 {
  float X = 0, Y = 0, Z = 0;
};
inline float Dot(const TVec3& A, const TVec3& B) { return A.X * B.X + A.Y * B.Y + A.Z * B.Z; }
inline TVec3 Normalised(const TVec3& V) {
  const float l = std::sqrt(Dot(V, V));
  if (!(l > 0)) return {};
  return {V.X / l, V.Y / l, V.Z / l};
}

// The Sobel-kernel surface normal of the alpha surface at (X, Y), not yet normalised. Where a
// neighbour row or column is missing (the image's edges and corners) the kernel loses it and
// the factor is rescaled: the recommendation's edge and corner formulas are exactly this rule,
// 2 / (sum of the remaining weights · pixel distance between the columns compared).
TVec3 SurfaceNormal(const TFilterImage& In, int X, int Y, float SurfaceScale) {
  const int w = In.Width, h = In.Height;
  auto a = [&](int x, int y) { return In.At(x, y)[3]; };
  const int xl = X > 0 ? X - 1 : X, xr = X + 1 < w ? X + 1 : X;
  const int yt = Y > 0 ? Y - 1 : Y, yb = Y + 1 < h ? Y + 1 : Y;

  float nx = 0;
  if (xr > xl) {
    float right = 2 * a(xr, Y), left = 2 * a(xl, Y), weights = 2;
    if (yt < Y) { right += a(xr, yt); left += a(xl, yt); weights += 1; }
    if (yb > Y) { right += a(xr, yb); left += a(xl, yb); weights += 1; }
    nx = 2 * (right - left) / (weights * float(xr - xl));
  }
  float ny = 0;
  if (yb > yt) {
    float bottom = 2 * a(X, yb), top = 2 * a(X, yt), weights = 2;
    if (xl < X) { bottom += a(xl, yb); top += a(xl, yt); weights += 1; }
    if (xr > X) { bottom += a(xr, yb); top += a(xr, yt); weights += 1; }
    ny = 2 * (bottom - top) / (weights * float(yb - yt));
  }
  return {-SurfaceScale * nx, -SurfaceScale * ny, 1};
}

// Unit vector from the surface point towards the light, and the light's colour there.
struct TLightSampler {
  const TLightingParams& P;
  TVec3 Distant;
  TVec3 SpotDir;  // unit, from the light towards PointsAt
  float CosCone = -1;

  explicit TLightSampler(const TLightingParams& Params) : P(Params) {
    const TLightSource& l = P.Light;
    if (l.Kind == lkDistant) {
      const float az = l.Azimuth * kPi / 180, el = l.Elevation * kPi / 180;
      Distant = {std::cos(az) * std::cos(el), std::sin(az) * std::cos(el), std::sin(el)};
    } else if (l.Kind == lkSpot) {
      SpotDir = Normalised({l.PointsAtX - l.X, l.PointsAtY - l.Y, l.PointsAtZ - l.Z});
      if (l.HasConeAngle) CosCone = std::cos(std::fabs(l.LimitingConeAngle) * kPi / 180);
    }
  }

  // Cosine of the angle between the spot's axis and the ray from the light to the point.
  float SpotCosine(float Sx, float Sy, float Sz) const {
    const TLightSource& l = P.Light;
    return Dot(Normalised({Sx - l.X, Sy - l.Y, Sz - l.Z}), SpotDir);
  }

  // How much of the pixel lies inside the cone: 0 or 1 away from its edge, and across the edge
  // a ramp one pixel wide, so the edge is smooth but stays where the cone puts it. R is the
  // distance to the light: the cosine changes by at most 1/R per pixel.
  float ConeCoverage(float C, float R, float Sx, float Sy, float Sz) const {
    const float margin = R > 1 ? 1.5f / R : 1.5f;
    if (C >= CosCone + margin) return 1;
    if (C <= CosCone - margin) return 0;
    const float g = std::hypot(SpotCosine(Sx + 1, Sy, Sz) - C, SpotCosine(Sx, Sy + 1, Sz) - C);
    if (!(g > 0)) return C >= CosCone ? 1.0f : 0.0f;
    return Clamp01((C - CosCone) / g + 0.5f);
  }

  // Surface point (Sx, Sy, Sz) in pixels; returns the light vector, sets the colour.
  TVec3 Sample(float Sx, float Sy, float Sz, float Colour[3]) const {
    Colour[0] = P.Red;
    Colour[1] = P.Green;
    Colour[2] = P.Blue;
    const TLightSource& l = P.Light;
    if (l.Kind == lkDistant) return Distant;
    const TVec3 d{l.X - Sx, l.Y - Sy, l.Z - Sz};
    const float r = std::sqrt(Dot(d, d));
    const TVec3 v = r > 0 ? TVec3{d.X / r, d.Y / r, d.Z / r} : TVec3{};
    if (l.Kind == lkSpot) {
      // The light only shines forwards, falling off with the spot's own exponent.
      const float c = -Dot(v, SpotDir);
      float k = c > 0 ? std::pow(c, l.SpotExponent) : 0.0f;
      if (k > 0 && l.HasConeAngle) k *= ConeCoverage(c, r, Sx, Sy, Sz);
      Colour[0] *= k;
      Colour[1] *= k;
      Colour[2] *= k;
    }
    return v;
  }
};

template <typename Shade>
TFilterImage Light(const TFilterImage& In, const TLightingParams& P, Shade&& ShadePixel) {
  TFilterImage out(In.Width, In.Height);
  if (In.Empty()) return out;
  const TLightSampler light(P);
  for (int y = 0; y < In.Height; ++y) {
    for (int x = 0; x < In.Width; ++x) {
      const TVec3 n = Normalised(SurfaceNormal(In, x, y, P.SurfaceScale));
      float colour[3];
      const TVec3 l = light.Sample(float(x) + 0.5f, float(y) + 0.5f, P.SurfaceScale * In.At(x, y)[3], colour);
      ShadePixel(n, l, colour, out.At(x, y));
    }
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

TFilterImage Morphology(const TFilterImage& In, TMorphologyOperator Op, float RadiusX, float RadiusY) {
  if (!(RadiusX >= 0) || !(RadiusY >= 0)) return TFilterImage(In.Width, In.Height);
  TFilterImage out = In;
  if (out.Empty()) return out;
  const int rx = PixelRadius(RadiusX, In.Width), ry = PixelRadius(RadiusY, In.Height);
  if (Op == moDilate)
    MorphologyPasses<true>(out, rx, ry);
  else
    MorphologyPasses<false>(out, rx, ry);
  return out;
}

TFilterImage ConvolveMatrix(const TFilterImage& In, const TConvolveParams& P) {
  TFilterImage out(In.Width, In.Height);
  if (In.Empty() || P.OrderX < 1 || P.OrderY < 1 || P.Kernel.size() != size_t(P.OrderX) * size_t(P.OrderY) ||
      P.TargetX < 0 || P.TargetX >= P.OrderX || P.TargetY < 0 || P.TargetY >= P.OrderY)
    return out;

  // The formula indexes the kernel from its far end: turned by 180°, which for a row-major
  // array is simply reversed. Tap (i, j) then weighs source (x - targetX + j, y - targetY + i).
  const std::vector<float> k(P.Kernel.rbegin(), P.Kernel.rend());
  float divisor = P.Divisor;
  if (divisor == 0) {
    for (float v : P.Kernel) divisor += v;
    if (divisor == 0) divisor = 1;
  }
  const float scale = 1.0f / divisor;

  // With preserveAlpha the colour is convolved un-premultiplied and the alpha kept.
  const TFilterImage* src = &In;
  TFilterImage straight;
  if (P.PreserveAlpha) {
    straight = In;
    for (size_t i = 0; i < straight.Px.size(); i += 4) {
      float* p = &straight.Px[i];
      if (p[3] > 0)
        for (int c = 0; c < 3; ++c) p[c] = std::min(p[c] / p[3], 1.0f);
      else
        p[0] = p[1] = p[2] = 0;
    }
    src = &straight;
  }

  const int w = In.Width, h = In.Height;
  for (int y = 0; y < h; ++y) {
    const int y0 = y - P.TargetY;
    const bool rowsInside = y0 >= 0 && y0 + P.OrderY <= h;
    for (int x = 0; x < w; ++x) {
      const int x0 = x - P.TargetX;
      float sum[4] = {0, 0, 0, 0};
      if (rowsInside && x0 >= 0 && x0 + P.OrderX <= w) {
        const float* kv = k.data();
        for (int i = 0; i < P.OrderY; ++i) {
          const float* s = src->At(x0, y0 + i);
          for (int j = 0; j < P.OrderX; ++j, s += 4) {
            const float f = *kv++;
            sum[0] += f * s[0];
            sum[1] += f * s[1];
            sum[2] += f * s[2];
            sum[3] += f * s[3];
          }
        }
      } else {
        for (int i = 0; i < P.OrderY; ++i) {
          const int sy = EdgeIndex(y0 + i, h, P.EdgeMode);
          if (sy < 0) continue;
          for (int j = 0; j < P.OrderX; ++j) {
            const int sx = EdgeIndex(x0 + j, w, P.EdgeMode);
            if (sx < 0) continue;
            const float f = k[size_t(i) * size_t(P.OrderX) + size_t(j)];
            const float* s = src->At(sx, sy);
            sum[0] += f * s[0];
            sum[1] += f * s[1];
            sum[2] += f * s[2];
            sum[3] += f * s[3];
          }
        }
      }
      float* d = out.At(x, y);
      if (P.PreserveAlpha) {
        const float a = In.At(x, y)[3];
        for (int c = 0; c < 3; ++c) d[c] = Clamp01(sum[c] * scale + P.Bias) * a;
        d[3] = a;
      } else {
        // The bias is a colour offset; on premultiplied colour it counts in proportion to the
        // pixel's alpha, and no channel may exceed the alpha.
        const float a = Clamp01(sum[3] * scale + P.Bias);
        for (int c = 0; c < 3; ++c) d[c] = ClampTo(sum[c] * scale + P.Bias * a, a);
        d[3] = a;
      }
    }
  }
  return out;
}

TFilterImage Turbulence(int Width, int Height, const TMatrix& PixelToUser, const TTurbulenceParams& P) {
  TFilterImage out(Width, Height);
  if (out.Empty()) return out;

  // The generator takes a whole seed: the number is cut towards zero.
  const double seed = std::clamp(double(P.Seed), -2147483647.0, 2147483647.0);
  const TNoiseTables tables(long(std::trunc(seed)));

  double fx = P.BaseFrequencyX, fy = P.BaseFrequencyY;
  const int octaves = std::clamp(P.NumOctaves, 0, 64);  // past ~30 octaves the terms vanish
  std::vector<TStitch> stitch;
  if (P.StitchTiles) {
    const double tx = P.Tile.Left, ty = P.Tile.Top, tw = P.Tile.Width(), th = P.Tile.Height();
    fx = StitchFrequency(fx, tw);
    fy = StitchFrequency(fy, th);
    TStitch s;
    s.Width = int(tw * fx + 0.5);
    s.WrapX = int(tx * fx + kPerlinN + s.Width);
    s.Height = int(th * fy + 0.5);
    s.WrapY = int(ty * fy + kPerlinN + s.Height);
    for (int o = 0; o < octaves; ++o) {
      stitch.push_back(s);
      // Doubling the frequency doubles the cells; the PerlinN offset must stay single.
      s.Width *= 2;
      s.WrapX = 2 * s.WrapX - kPerlinN;
      s.Height *= 2;
      s.WrapY = 2 * s.WrapY - kPerlinN;
    }
  }

  for (int y = 0; y < Height; ++y) {
    for (int x = 0; x < Width; ++x) {
      const TPointF p = PixelToUser.Transform(TPointF(float(x) + 0.5f, float(y) + 0.5f));
      double vx = double(p.X) * fx, vy = double(p.Y) * fy;
      double sum[4] = {0, 0, 0, 0};
      double ratio = 1;
      for (int o = 0; o < octaves; ++o) {
        double n[4];
        Noise4(tables, vx, vy, stitch.empty() ? nullptr : &stitch[size_t(o)], n);
        for (int c = 0; c < 4; ++c) sum[c] += (P.FractalNoise ? n[c] : std::fabs(n[c])) / ratio;
        vx *= 2;
        vy *= 2;
        ratio *= 2;
      }
      float* d = out.At(x, y);
      for (int c = 0; c < 4; ++c) d[c] = Clamp01(float(P.FractalNoise ? (sum[c] + 1) / 2 : sum[c]));
      // The generator's colour is straight; the image holds premultiplied colour.
      d[0] *= d[3];
      d[1] *= d[3];
      d[2] *= d[3];
    }
  }
  return out;
}

TFilterImage DisplacementMap(const TFilterImage& In, const TFilterImage& Map, float ScaleX, float ScaleY,
                             int XChannel, int YChannel) {
  TFilterImage out(In.Width, In.Height);
  if (In.Empty()) return out;
  const int cx = XChannel >= 0 && XChannel <= 3 ? XChannel : 3;
  const int cy = YChannel >= 0 && YChannel <= 3 ? YChannel : 3;
  // The map's channel un-premultiplied; outside the map it reads as transparent black.
  auto channel = [&](const float* m, int c) {
    if (c == 3) return m[3];
    return m[3] > 0 ? std::min(m[c] / m[3], 1.0f) : 0.0f;
  };
  for (int y = 0; y < In.Height; ++y) {
    for (int x = 0; x < In.Width; ++x) {
      float mx = 0, my = 0;
      if (x < Map.Width && y < Map.Height) {
        const float* m = Map.At(x, y);
        mx = channel(m, cx);
        my = channel(m, cy);
      }
      // The nearest pixel to the displaced centre.
      const float sx = std::floor(float(x) + 0.5f + ScaleX * (mx - 0.5f));
      const float sy = std::floor(float(y) + 0.5f + ScaleY * (my - 0.5f));
      if (!(sx >= 0 && sx < float(In.Width) && sy >= 0 && sy < float(In.Height))) continue;
      const float* s = In.At(int(sx), int(sy));
      std::copy(s, s + 4, out.At(x, y));
    }
  }
  return out;
}

TFilterImage DiffuseLighting(const TFilterImage& In, const TLightingParams& P) {
  const float kd = P.Constant;
  return Light(In, P, [kd](const TVec3& N, const TVec3& L, const float* Colour, float* D) {
    const float k = kd * Dot(N, L);
    for (int c = 0; c < 3; ++c) D[c] = Clamp01(k * Colour[c]);
    D[3] = 1;
  });
}

TFilterImage SpecularLighting(const TFilterImage& In, const TLightingParams& P) {
  const float ks = P.Constant;
  const float exponent = std::clamp(P.SpecularExponent, 1.0f, 128.0f);
  return Light(In, P, [ks, exponent](const TVec3& N, const TVec3& L, const float* Colour, float* D) {
    // The eye is straight above: the halfway vector of the light and (0, 0, 1).
    const TVec3 h = Normalised({L.X, L.Y, L.Z + 1});
    const float nh = Dot(N, h);
    const float k = nh > 0 ? ks * std::pow(nh, exponent) : 0.0f;
    for (int c = 0; c < 3; ++c) D[c] = Clamp01(k * Colour[c]);
    D[3] = std::max(D[0], std::max(D[1], D[2]));
  });
}

}  // namespace ov
