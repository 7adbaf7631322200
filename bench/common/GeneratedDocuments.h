#pragma once
// Large documents made up on the spot for the drawing benchmarks, so that the figures do not
// depend on files outside the repository. Every generator is deterministic (fixed seed): two
// programs comparing renderers draw exactly the same text.

#include <algorithm>
#include <string>

namespace ov::bench {

// A small linear congruential generator; enough to scatter figures over a page.
class TScatter {
 public:
  explicit TScatter(unsigned Seed = 12345) : FSeed(Seed) {}
  int Next(int N) {
    FSeed = FSeed * 1103515245u + 12345u;
    return int((FSeed >> 8) % unsigned(N));
  }

 private:
  unsigned FSeed;
};

inline std::string DocumentHead(int Width, int Height) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(Width) + "\" height=\"" +
         std::to_string(Height) + "\" viewBox=\"0 0 " + std::to_string(Width) + " " + std::to_string(Height) + "\">";
}

// Forty circles of two colours in a grid over a 512 x 512 page, the content of the filter
// benchmarks.
inline std::string CircleGrid() {
  std::string s;
  for (int i = 0; i < 40; ++i)
    s += "<circle cx=\"" + std::to_string(60 + (i % 8) * 52) + "\" cy=\"" + std::to_string(60 + (i / 8) * 90) +
         "\" r=\"30\" fill=\"#" + (i % 2 ? std::string("d04020") : std::string("2080c0")) + "\"/>";
  return s;
}

// Paths small filled and stroked figures in groups of ten (each group translated, stroked and
// with opacity), spread over a 1000 x 1000 page; path n has the id "p<n>".
inline std::string ManyPathsDocument(int Paths) {
  std::string s = DocumentHead(1000, 1000);
  TScatter r;
  for (int g = 0; g < Paths / 10; ++g) {
    s += "<g transform=\"translate(" + std::to_string(r.Next(950)) + " " + std::to_string(r.Next(950)) +
         ")\" stroke=\"#203040\" stroke-width=\"0.5\" opacity=\"0.9\">";
    for (int k = 0; k < 10; ++k) {
      const int n = g * 10 + k;
      const int x = r.Next(40), y = r.Next(40);
      s += "<path id=\"p" + std::to_string(n) + "\" fill=\"rgb(" + std::to_string(n % 255) + ",120,200)\" d=\"M" +
           std::to_string(x) + " " + std::to_string(y) + " l 8 2 c 2 3 -1 6 -4 7 z\"/>";
    }
    s += "</g>";
  }
  return s + "</svg>";
}

// One path whose data is about Bytes long, like a plotted trace or a traced outline: a random
// walk of short lines and curves (absolute coordinates, kept on the 1000 x 1000 page), stroked.
inline std::string BigPathDocument(size_t Bytes) {
  std::string d = "M500 500";
  d.reserve(Bytes + 64);
  TScatter r(777);
  int x = 500, y = 500;
  auto step = [&r](int& v) { v = std::clamp(v + r.Next(21) - 10, 0, 1000); };
  for (int i = 0; d.size() < Bytes; ++i) {
    step(x), step(y);
    if (i % 4 == 3) {
      const int cx = x, cy = y;
      step(x), step(y);
      d += " Q" + std::to_string(cx) + " " + std::to_string(cy) + " " + std::to_string(x) + " " + std::to_string(y);
    } else {
      d += " L" + std::to_string(x) + " " + std::to_string(y);
    }
  }
  return DocumentHead(1000, 1000) + "<path fill=\"none\" stroke=\"#102030\" d=\"" + d +
         "\"/></svg>";
}

// Shapes rectangles and circles, each filled with one of 100 linear and radial gradients
// (bounding-box units, three stops) and every fifth one stroked with another.
inline std::string GradientShapesDocument(int Shapes) {
  std::string s = DocumentHead(1000, 1000) + "<defs>";
  TScatter r(4242);
  auto colour = [&r] { return "rgb(" + std::to_string(r.Next(256)) + "," + std::to_string(r.Next(256)) + "," +
                              std::to_string(r.Next(256)) + ")"; };
  for (int g = 0; g < 100; ++g) {
    const std::string stops = "<stop offset=\"0\" stop-color=\"" + colour() + "\"/><stop offset=\"0.5\" stop-color=\"" +
                              colour() + "\" stop-opacity=\"0.7\"/><stop offset=\"1\" stop-color=\"" + colour() + "\"/>";
    if (g % 2)
      s += "<linearGradient id=\"g" + std::to_string(g) + "\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\">" + stops +
           "</linearGradient>";
    else
      s += "<radialGradient id=\"g" + std::to_string(g) + "\" cx=\"0.4\" cy=\"0.4\" r=\"0.6\">" + stops +
           "</radialGradient>";
  }
  s += "</defs>";
  for (int n = 0; n < Shapes; ++n) {
    const std::string fill = " fill=\"url(#g" + std::to_string(n % 100) + ")\"";
    const std::string stroke = n % 5 ? "" : " stroke=\"url(#g" + std::to_string((n + 37) % 100) + ")\" stroke-width=\"3\"";
    if (n % 2)
      s += "<rect x=\"" + std::to_string(r.Next(960)) + "\" y=\"" + std::to_string(r.Next(960)) + "\" width=\"" +
           std::to_string(10 + r.Next(30)) + "\" height=\"" + std::to_string(10 + r.Next(30)) + "\"" + fill + stroke + "/>";
    else
      s += "<circle cx=\"" + std::to_string(20 + r.Next(960)) + "\" cy=\"" + std::to_string(20 + r.Next(960)) +
           "\" r=\"" + std::to_string(5 + r.Next(15)) + "\"" + fill + stroke + "/>";
  }
  return s + "</svg>";
}

// Runs text elements of a few words each, in three sizes and two families, over the page.
inline std::string TextRunsDocument(int Runs) {
  static const char* const kWords[] = {"gauge", "needle", "dial", "ring", "label", "tick", "value", "scale"};
  std::string s = DocumentHead(1000, 1000);
  TScatter r(99);
  for (int n = 0; n < Runs; ++n) {
    s += "<text x=\"" + std::to_string(r.Next(900)) + "\" y=\"" + std::to_string(12 + r.Next(980)) +
         "\" font-family=\"" + (n % 2 ? "DejaVu Sans" : "Liberation Serif") + "\" font-size=\"" +
         std::to_string(8 + 4 * (n % 3)) + "\" fill=\"#" + (n % 3 ? "203040" : "a03020") + "\">" +
         kWords[n % 8] + " " + std::to_string(n) + " " + kWords[(n / 8) % 8] + "</text>";
  }
  return s + "</svg>";
}

}  // namespace ov::bench
