// The README's example: load a drawing, recolour one element by id, draw it into a picture.
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "svg/document/SVGDocument.h"
#include "svg/document/SVGGraphicElement.h"

using namespace ov;

int main(int argc, char** argv) {
  if (argc < 3) return 2;  // example IN.svg OUT.png
  TSVGDocument doc;
  doc.LoadFromFile(argv[1]);

  // Recolour the element whose id is "needle", if there is one.
  TSVGElement* found = nullptr;
  if (doc.GetAllItems().TryGetValue("needle", found))
    if (auto* needle = dynamic_cast<TSVGGraphicElement*>(found)) {
      needle->GetInherits()->SetProperty(ipFill, false);  // stop taking the fill from the parent
      needle->GetBrush()->SetColor(0xFF2080E0);
    }

  // Draw the document's view box fitted into a 400 x 400 picture.
  TBitmap picture(400, 400);
  const TRectF box(0, 0, 400, 400);
  if (picture.Canvas().BeginScene()) {
    doc.Draw(doc.GetViewMatrix(box), &picture.Canvas(), box);
    picture.Canvas().EndScene();
  }
  picture.SaveToFile(argv[2]);
  return 0;
}
