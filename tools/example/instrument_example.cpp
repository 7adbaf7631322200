// The README's instrument example, built so that it stays true: an altimeter at 12,345 feet
// saved as a PNG (the path is the first argument, so the ctest writes into the build tree).
#include <string>

#include "instruments/OvCircularFamilies.h"

using namespace ov;

int main(int argc, char** argv) {
  const std::string out = argc > 1 ? argv[1] : "altimeter.png";
  TOvCircularAltimeter altimeter(nullptr);      // loads its template while it is constructed
  altimeter.SetSize(400, 400);
  altimeter.SetDecoration(dcPlane);
  altimeter.SetValue(12345);                    // feet: the three hands turn
  altimeter.PaintToBitmap().SaveToFile(out);
}
