#pragma once
// The pixel work of the filter primitives that need more than a per-pixel formula: pure
// functions on a float image, with no knowledge of elements, units or colour spaces. The filter
// element maps lengths into pixels and converts colours into the working space before it calls
// them (and back afterwards).

#include <cstddef>
#include <vector>

#include "platform/core/Types.h"

namespace ov {

// A filter image: Width × Height pixels, row-major from the top left, four floats per pixel:
// premultiplied red, green, blue and alpha, each in [0, 1].
struct TFilterImage {
  int Width = 0;
  int Height = 0;
  std::vector<float> Px;

  TFilterImage() = default;
  TFilterImage(int aWidth, int aHeight)
      : Width(aWidth > 0 ? aWidth : 0), Height(aHeight > 0 ? aHeight : 0),
        Px(size_t(Width) * size_t(Height) * 4, 0.0f) {}
  bool Empty() const { return Width <= 0 || Height <= 0; }
  float* At(int x, int y) { return Px.data() + (size_t(y) * size_t(Width) + size_t(x)) * 4; }
  const float* At(int x, int y) const { return Px.data() + (size_t(y) * size_t(Width) + size_t(x)) * 4; }
};

// Erode (minimum) or dilate (maximum) of every channel over a 2·rx × 2·ry box, as the rule
// sizes the kernel; radii in pixels, rounded to whole pixels. An even width has no middle pixel:
// the box of pixel (x, y) spans x - rx .. x + rx - 1 and y - ry .. y + ry - 1. The box is clipped
// to the image (its edges do not erode). A negative radius gives a transparent image; a zero
// radius on one axis with a positive one on the other filters along that axis only; both zero
// return the input.
enum TMorphologyOperator { moErode, moDilate };
TFilterImage Morphology(const TFilterImage& In, TMorphologyOperator Op, float RadiusX, float RadiusY);

// feConvolveMatrix. Kernel holds OrderX × OrderY values row by row (as written in the file; the
// function applies it rotated by 180°, as the rule says). Divisor 0 means "not given": the sum of
// the kernel, or 1 when that is 0. Target is the kernel cell over the output pixel.
enum TConvolveEdgeMode { ceDuplicate, ceWrap, ceNone };
struct TConvolveParams {
  int OrderX = 3;
  int OrderY = 3;
  std::vector<float> Kernel;
  float Divisor = 0;
  float Bias = 0;
  int TargetX = 1;
  int TargetY = 1;
  TConvolveEdgeMode EdgeMode = ceDuplicate;
  bool PreserveAlpha = false;
};
// Results are clamped to [0, 1] with colour ≤ alpha. Without PreserveAlpha all four premultiplied
// channels are convolved and the bias is a straight-colour offset (alpha + Bias, colour +
// Bias · alpha); with it the colour is convolved un-premultiplied (+ Bias) and the input's alpha
// kept. An invalid parameter set (kernel size not OrderX × OrderY, order below 1, target outside
// the kernel) gives a transparent image.
TFilterImage ConvolveMatrix(const TFilterImage& In, const TConvolveParams& P);

// feTurbulence: Perlin noise as the recommendation defines it (its reference generator, seeded
// the same way). The noise is a function of user-space points: PixelToUser maps pixel (x + 0.5,
// y + 0.5) to the point sampled for pixel (x, y). Stitching uses Tile (user space: the primitive
// subregion). A fractional seed is cut towards zero. Channels come out premultiplied.
struct TTurbulenceParams {
  float BaseFrequencyX = 0;
  float BaseFrequencyY = 0;
  int NumOctaves = 1;
  float Seed = 0;
  bool FractalNoise = false;
  bool StitchTiles = false;
  TRectF Tile;
};
TFilterImage Turbulence(int Width, int Height, const TMatrix& PixelToUser, const TTurbulenceParams& P);

// feDisplacementMap: every output pixel takes the input pixel displaced by
// Scale · (C(Map) − 0.5) on each axis, C being the chosen channel of Map un-premultiplied
// (0 = R, 1 = G, 2 = B, 3 = A; anything else reads A). Scale in pixels per axis. The nearest
// input pixel is taken; points outside In are transparent, and Map pixels outside Map read as
// transparent black.
TFilterImage DisplacementMap(const TFilterImage& In, const TFilterImage& Map, float ScaleX, float ScaleY,
                             int XChannel, int YChannel);

// The light of feDiffuseLighting and feSpecularLighting. Positions in pixels of the image (the
// caller maps them), Z scaled like the x axis; the surface point of pixel (x, y) is
// (x + 0.5, y + 0.5, SurfaceScale · alpha). Angles in degrees. The edge of a spot light's cone
// is antialiased over about one pixel.
enum TLightKind { lkDistant, lkPoint, lkSpot };
struct TLightSource {
  TLightKind Kind = lkDistant;
  float Azimuth = 0;
  float Elevation = 0;
  float X = 0, Y = 0, Z = 0;
  float PointsAtX = 0, PointsAtY = 0, PointsAtZ = 0;
  float SpotExponent = 1;
  bool HasConeAngle = false;
  float LimitingConeAngle = 90;
};
struct TLightingParams {
  float SurfaceScale = 1;
  float Constant = 1;          // kd (diffuse) or ks (specular)
  float SpecularExponent = 1;  // specular only, 1..128
  float Red = 1, Green = 1, Blue = 1;  // lighting-color, already in the working colour space
  TLightSource Light;
};
// The surface is the alpha channel of In (Sobel normals as the recommendation gives them, one
// pixel per kernel unit). Diffuse output is opaque; specular output is (Sr, Sg, Sb, max of the
// three), which already is a valid premultiplied pixel. SpecularExponent is held to 1..128.
TFilterImage DiffuseLighting(const TFilterImage& In, const TLightingParams& P);
TFilterImage SpecularLighting(const TFilterImage& In, const TLightingParams& P);

}  // namespace ov
