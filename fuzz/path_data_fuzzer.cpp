// Path data: SetData never raises, so every exception is a finding. The written text must read
// back into the same path (the writer's output is the canonical form), and measurement,
// hit-testing and flattening must stay quiet on whatever the parser built.

#include <cmath>

#include "fuzz/FuzzCommon.h"
#include "svg/geometry/OvPathData.h"

using namespace ov;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TOvPathData Path;
  Path.SetData(ovfuzz::AsText(Data, Size));

  // Canonical text is a fixed point: reading it back and writing again changes nothing.
  const std::string Text = Path.GetData();
  TOvPathData Again;
  Again.SetData(Text);
  const std::string TextAgain = Again.GetData();
  FUZZ_CHECK(TextAgain == Text, "first:  " + Text + "\nsecond: " + TextAgain);
  FUZZ_CHECK(Again.Count() == Path.Count(), Text);

  // Lines of the split form rejoin to the same path.
  TOvPathData FromLines;
  FromLines.SetData(Path.SplitDataByLength(16, "\n"));
  FUZZ_CHECK(FromLines.GetData() == Text, Text);

  const double Length = Path.GetLength();
  FUZZ_CHECK(!(Length < 0), Text);
  TPointF P;
  float Angle = 0;
  for (double D : {0.0, Length / 3, Length / 2, Length, Length + 1, -1.0}) Path.GetPointAtDistance(D, P, Angle);

  const TRectF Bounds = Path.GetBounds();
  const TPointF Probes[] = {{0, 0}, Bounds.CenterPoint(), {Bounds.Left, Bounds.Top}, {Bounds.Right, Bounds.Bottom}};
  for (const TPointF& Q : Probes) {
    Path.PointInPath(Q);
    Path.PointInPathOutline(Q, 2);
  }

  Path.Flattened();
  Path.ToPolygons();
  return 0;
}
