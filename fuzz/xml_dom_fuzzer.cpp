// XML DOM: parse arbitrary bytes, walk every node and attribute through the read accessors,
// save, and parse the saved text again. Bad XML must raise EXMLParseError and nothing else;
// saved text must parse and save back to the same text.

#include "fuzz/FuzzCommon.h"
#include "platform/core/Exceptions.h"
#include "platform/xml/XmlDom.h"

using namespace ov;

namespace {

// Reads everything a loader might ask of a node; answers the number of nodes visited.
size_t Walk(const IXMLNode& Node, int Depth) {
  size_t Visited = 1;
  Node.GetNodeType();
  Node.GetNodeTypeName();
  Node.GetLocalName();
  Node.GetNodeName();
  const std::string Prefix = Node.GetPrefix();
  Node.GetNamespaceURI();
  Node.FindNamespaceURI(Prefix);
  Node.GetText();
  Node.IsTextElement();
  Node.FindChild("svg");

  const IXMLNodeList Attrs = Node.GetAttributeNodes();
  FUZZ_CHECK(Attrs.GetCount() == Node.GetAttributeCount(), Node.GetNodeName());
  for (int i = 0; i < Attrs.GetCount(); ++i) {
    const IXMLNode A = Attrs[i];
    const std::string Name = A.GetNodeName();
    A.GetText();
    A.GetNamespaceURI();
    FUZZ_CHECK(Node.HasAttribute(Name) || !A.GetPrefix().empty() || Name.find(':') != std::string::npos, Name);
    Node.GetAttribute(Name);
    Node.GetAttribute(A.GetLocalName(), A.GetNamespaceURI());
    Node.IndexOfAttribute(Name);
  }

  const IXMLNodeList Children = Node.GetChildNodes();
  int Count = 0;
  for (IXMLNode C = Node.GetFirstChild(); C; C = C.GetNextSibling()) {
    FUZZ_CHECK(C.GetParentNode() == Node, C.GetNodeName());
    ++Count;
  }
  FUZZ_CHECK(Count == Children.GetCount(), Node.GetNodeName());
  // libxml2 bounds the depth of what it parses, so plain recursion is safe here.
  for (int i = 0; i < Children.GetCount(); ++i) Visited += Walk(Children[i], Depth + 1);
  return Visited;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view Bytes = ovfuzz::AsText(Data, Size);
  IXMLDocument Doc = NewXMLDocument();
  if (!ovfuzz::Expect<EXMLParseError>([&] { Doc.LoadFromBytes(Bytes); })) return 0;
  Walk(Doc.GetNode(), 0);

  Doc.SetNodeAutoIndent(false);
  const std::string Saved = Doc.GetXML();
  IXMLDocument Again = NewXMLDocument();
  try {
    Again.LoadFromXML(Saved);
  } catch (const EXMLParseError& E) {
    ovfuzz::Fail(__FILE__, __LINE__, "saved text parses", Saved + "\nerror: " + E.Message());
  }
  Again.SetNodeAutoIndent(false);
  const std::string SavedAgain = Again.GetXML();
  FUZZ_CHECK(SavedAgain == Saved, "first:\n" + Saved + "\nsecond:\n" + SavedAgain);

  // Indented saving must parse too.
  Doc.SetNodeAutoIndent(true);
  const std::string Indented = Doc.GetXML();
  IXMLDocument Third = NewXMLDocument();
  try {
    Third.LoadFromXML(Indented);
  } catch (const EXMLParseError& E) {
    ovfuzz::Fail(__FILE__, __LINE__, "indented text parses", Indented + "\nerror: " + E.Message());
  }
  return 0;
}
