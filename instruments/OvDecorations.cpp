/*
 * Supplies the path data of the built-in decoration shapes. The first request for a real shape
 * parses all the shape files into one table of base and gauge variants, and later requests only
 * index it. Names, and through them resource names, come from the enum's own value names, so
 * renaming a value also changes the resource that is looked up.
 */
#include "instruments/OvDecorations.h"

#include <array>
#include <mutex>

#include "platform/core/Resources.h"
#include "platform/xml/XmlDom.h"

namespace ov {

namespace {

// The d of the first <path id="shape"> in document order, or "".
std::string FindShapeData(const IXMLNode& Node) {
  if (Node.GetNodeType() == ntElement && Node.GetLocalName() == "path" && Node.GetAttribute("id") == "shape")
    return Node.GetAttribute("d");
  for (IXMLNode Child = Node.GetFirstChild(); Child; Child = Child.GetNextSibling()) {
    std::string D = FindShapeData(Child);
    // An empty result means keep looking, so a matching path without data does not end the search.
    if (!D.empty()) return D;
  }
  return {};
}

std::string ReadShape(const std::string& ResName) {
  // Has to come before FindResource, which could not find the shapes otherwise.
  RegisterInstrumentResources();
  const unsigned char* Data = nullptr;
  size_t Size = 0;
  if (!FindResource(ResName, Data, Size)) return {};
  try {
    IXMLDocument Doc = LoadXMLData(std::string_view(reinterpret_cast<const char*>(Data), Size));
    return FindShapeData(Doc.GetDocumentElement());
  } catch (const Exception&) {
    // A broken shape file shows as no shape; the decoration test names it.
    return {};
  }
}

struct TShapeTable {
  std::array<std::string, DecorationCount> Base, Gauge;
};

const TShapeTable& Shapes() {
  // A function-local static is initialised once even with several threads calling, and the
  // references handed out stay valid while the program runs.
  static const TShapeTable Table = [] {
    TShapeTable T;
    // Starting at dcStar leaves the dcNone and dcCustom entries empty.
    for (int i = dcStar; i < DecorationCount; ++i) {
      const auto V = TDecoration(i);
      T.Base[i] = ReadShape(DecorationResourceName(V));
      // Without a variant the base text is copied, so Base must be filled first.
      T.Gauge[i] = HasGaugeDecorationShape(V) ? ReadShape(GaugeDecorationResourceName(V)) : T.Base[i];
    }
    return T;
  }();
  return Table;
}

}  // namespace

std::string DecorationName(TDecoration Value) { return GetEnumInfo(Value).NameOf(Value); }

std::string DecorationResourceName(TDecoration Value) { return "Decorations/" + DecorationName(Value); }

std::string GaugeDecorationResourceName(TDecoration Value) { return "Decorations/gauge/" + DecorationName(Value); }

bool HasGaugeDecorationShape(TDecoration Value) { return Value == dcStar || Value == dcModern || Value == dcGlobe; }

const std::string& DecorationShape(TDecoration Value) {
  static const std::string Empty;
  // Guards the array index: only 2 to 26 name a built-in shape, and other values get the static
  // empty string without loading the table.
  if (int(Value) < dcStar || int(Value) >= DecorationCount) return Empty;
  return Shapes().Base[Value];
}

const std::string& GaugeDecorationShape(TDecoration Value) {
  static const std::string Empty;
  if (int(Value) < dcStar || int(Value) >= DecorationCount) return Empty;
  return Shapes().Gauge[Value];
}

}  // namespace ov
