/*
 * Exercises the XML DOM through its handles: documents are parsed from literals, files, streams
 * and raw bytes, then read, edited, saved and parsed again. Checks on saved output often go
 * through a second parse, so they depend on what the text says and not on state left in memory.
 * Dump turns a tree into a comparable string, and ParseFailure turns a parse exception into its
 * message, with an empty string meaning the text was accepted. Several tests keep node handles
 * across removals, reloads or the end of the document handle, because such handles must remain
 * readable.
 */
#include "platform/xml/XmlDom.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace ov {
namespace {

// OV_TEST_DATA_DIR must be a string set at compile time; the slash added at the end lets tests
// append a bare file name.
const std::string kDataDir = std::string(OV_TEST_DATA_DIR) + "/xml/";

// A canonical dump of a subtree: kind, namespace, name, attributes (with namespaces) and text,
// so two trees compare equal exactly when they hold the same information.
void Dump(const IXMLNode& node, std::string& out, int depth = 0) {
  // The indent is part of the comparison: without it <a><b/><c/></a> and <a><b><c/></b></a> would
  // dump alike. The depth must not be negative, since the cast would make it a huge count.
  out.append(static_cast<size_t>(depth) * 2, ' ');
  out += node.GetNodeTypeName();
  switch (node.GetNodeType()) {
    case ntElement: {
      // The namespace URI is written instead of the prefix, so two trees that differ just in the
      // prefix chosen for a namespace still compare equal.
      out += " {" + node.GetNamespaceURI() + "}" + node.GetLocalName();
      IXMLNodeList attrs = node.GetAttributeNodes();
      // Attributes are written in index order, so a save that reordered them would show up as a
      // difference.
      for (int i = 0; i < attrs.GetCount(); ++i)
        out += " {" + attrs[i].GetNamespaceURI() + "}" + attrs[i].GetLocalName() + "=\"" + attrs[i].GetText() + "\"";
      break;
    }
    case ntText:
    case ntCData:
    case ntComment:
      // The brackets keep whitespace-only text visible in a failure message.
      out += " [" + node.GetText() + "]";
      break;
    default:
      break;
  }
  out += "\n";
  // Children follow their parent in document order, one level deeper; a nil handle tests false and
  // ends the loop, so a leaf adds nothing more.
  for (IXMLNode c = node.GetFirstChild(); c; c = c.GetNextSibling()) Dump(c, out, depth + 1);
}

// Starts at the root element, so comments or a DOCTYPE before it take no part in the comparison.
std::string Dump(const IXMLDocument& doc) {
  std::string out;
  Dump(doc.GetDocumentElement(), out);
  return out;
}

// Returns the parser's message, or an empty string if the text parses. Other exception types are
// not caught and fail the calling test.
std::string ParseFailure(std::string_view text) {
  try {
    LoadXMLData(text);
  } catch (const EXMLParseError& e) {
    return e.what();
  }
  return "";
}

// ---------------------------------------------------------------- load, save, load

TEST(XmlDom, RoundTripKeepsElementsAttributesNamespacesCDataAndWhitespace) {
  IXMLDocument doc = LoadXMLDocument(kDataDir + "roundtrip.svg");
  // Taken before saving, so the later comparison also has no dependence on what GetXML might do to
  // the tree.
  const std::string before = Dump(doc);

  IXMLDocument again = LoadXMLData(doc.GetXML());
  EXPECT_EQ(Dump(again), before);

  // The facts the SVG reader relies on, checked on the reloaded copy.
  IXMLNode svg = again.GetDocumentElement();
  EXPECT_EQ(svg.GetNamespaceURI(), SVGNamespaceURI);
  IXMLNode style = svg.FindChild("style");
  ASSERT_TRUE(style);
  IXMLNodeList styleKids = style.GetChildNodes();
  // A single child shows that the CDATA section was neither split nor surrounded by extra text
  // nodes on the way through.
  ASSERT_EQ(styleKids.GetCount(), 1);
  EXPECT_EQ(styleKids[0].GetNodeType(), ntCData);
  EXPECT_NE(styleKids[0].GetText().find(".a > rect { fill: red; }"), std::string::npos);

  IXMLNodeList textKids = svg.FindChild("text").GetChildNodes();
  // A parser or writer that dropped blank text would leave two nodes here, and the words in the
  // spans would run together.
  ASSERT_EQ(textKids.GetCount(), 3);
  EXPECT_EQ(textKids[1].GetNodeType(), ntText);
  EXPECT_EQ(textKids[1].GetText(), " ");  // the whitespace-only node between the spans
  EXPECT_EQ(textKids[2].GetText(), "Nimbar");

  IXMLNode use = svg.FindChild("use");
  EXPECT_TRUE(use.HasAttribute("xlink:href"));
  EXPECT_TRUE(use.HasAttribute("href", XLinkNamespaceURI));
  EXPECT_FALSE(use.HasAttribute("href"));  // a plain name means "in no namespace"
  EXPECT_EQ(use.GetAttribute("xlink:href"), "#g1");

  IXMLNode title = svg.FindChild("title");
  EXPECT_EQ(title.GetText(), "Caf\xC3\xA9 & bar");
  EXPECT_EQ(title.GetAttribute("xml:lang"), "en");
  // The xml prefix is bound by the namespaces standard itself, so it resolves without a
  // declaration.
  EXPECT_EQ(title.GetAttribute("lang", XMLNamespaceURI), "en");
}

TEST(XmlDom, IndentedSaveKeepsTextContent) {
  IXMLDocument doc = LoadXMLData("<svg><g><rect/></g><text>a <tspan>b</tspan></text></svg>");
  // Indenting may add whitespace between g and rect, but not inside text, where the added line
  // breaks would become content.
  doc.SetNodeAutoIndent(true);
  const std::string xml = doc.GetXML();
  EXPECT_NE(xml.find("\n  <g>\n    <rect/>"), std::string::npos) << xml;
  // The text is "a " from the element itself plus "b" from the tspan; any indentation put inside
  // would change it.
  EXPECT_EQ(LoadXMLData(xml).GetDocumentElement().FindChild("text").GetText(), "a b");
}

TEST(XmlDom, SaveToFileAndLoadFromFile) {
  const std::string path = (std::filesystem::temp_directory_path() / "ov_xml_save_test.svg").string();
  IXMLDocument doc = LoadXMLData("<svg xmlns='http://www.w3.org/2000/svg'><title>T\xC3\xA9</title></svg>");
  doc.SaveToFile(path);
  IXMLDocument back = LoadXMLDocument(path);
  // Deleted before the checks, so a failed comparison leaves no file behind and the last line has
  // a path that no longer exists. It also means the dump of the loaded copy can't rely on the
  // file.
  std::remove(path.c_str());
  EXPECT_EQ(Dump(back), Dump(doc));
  EXPECT_THROW(LoadXMLDocument(path), EFOpenError);
}

TEST(XmlDom, StreamsLoadFromTheirPositionAndSaveTheDocument) {
  TStringStream in("junk<svg><g id='s'/></svg>");
  // Skips the four bytes of "junk", so loading has to begin at the stream's current position; from
  // byte 0 the text is not XML.
  in.SetPosition(4);
  IXMLDocument doc = NewXMLDocument();
  doc.LoadFromStream(in);
  EXPECT_EQ(doc.GetDocumentElement().FindChild("g").GetAttribute("id"), "s");

  TStringStream out;
  // Leaves the position after "head:", so the save must write from there and not rewind or clear
  // the stream.
  out.WriteString("head:");
  doc.SaveToStream(out);
  EXPECT_EQ(out.DataString(), "head:" + doc.GetXML());
}

// ---------------------------------------------------------------- encodings

TEST(XmlDom, EncodingComesFromTheContent) {
  // Builds UTF-16 bytes with a byte order mark, one code unit at a time. The euro sign U+20AC
  // splits into hi 0x20 and lo 0xAC, giving 20 AC in big-endian order and AC 20 in little-endian.
  auto utf16 = [](std::u16string_view text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t c : text) {
      const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
      bytes += bigEndian ? hi : lo;
      bytes += bigEndian ? lo : hi;
    }
    return bytes;
  };
  // The declaration says just UTF-16, so the byte order has to come from the mark at the start.
  const std::u16string text = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><svg><title>\u00E9\u20AC</title></svg>";
  struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"UTF-16LE", utf16(text, false)},
      {"UTF-16BE", utf16(text, true)},
      {"UTF-8 BOM", "\xEF\xBB\xBF<svg><title>\xC3\xA9\xE2\x82\xAC</title></svg>"},
      {"Latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><svg><title>\xE9</title></svg>"},
  };
  for (const auto& c : cases) {
    IXMLDocument doc = NewXMLDocument();
    doc.LoadFromBytes(c.bytes);
    // ISO-8859-1 has no euro sign, so that case holds the single byte E9, which must come back as
    // the UTF-8 pair C3 A9.
    const std::string expected = std::string(c.name) == "Latin-1" ? "\xC3\xA9" : "\xC3\xA9\xE2\x82\xAC";
    EXPECT_EQ(doc.GetDocumentElement().FindChild("title").GetText(), expected) << c.name;
  }
}

// ---------------------------------------------------------------- entities and safety

TEST(XmlDom, InternalEntitiesExpand) {
  // One entity holds plain text and the other holds markup, which must turn into a real element
  // and not into escaped text.
  IXMLDocument doc = LoadXMLData(
      "<!DOCTYPE svg [<!ENTITY who \"world\"><!ENTITY shape \"<rect id='r'/>\">]>"
      "<svg>hello &who;&shape;</svg>");
  IXMLNode svg = doc.GetDocumentElement();
  // The rect made from the second entity has no text of its own, so it adds nothing here.
  EXPECT_EQ(svg.GetText(), "hello world");
  IXMLNode rect = svg.FindChild("rect");
  ASSERT_TRUE(rect);
  EXPECT_EQ(rect.GetAttribute("id"), "r");
}

TEST(XmlDom, ExternalResourcesAreNeverRead) {
  // A local DTD that would define the entity if anything read it.
  const std::string dtd = (std::filesystem::temp_directory_path() / "ov_xml_secret.dtd").string();
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before a document refers to it.
  std::ofstream(dtd) << "<!ENTITY secret \"LEAKED\">";
  const std::string url = "file://" + dtd;
  // Covers the separate ways a document can point outside itself: a general entity on a local
  // file, an external DTD subset, a parameter entity that pulls in declarations, and a network
  // address.
  const std::string documents[] = {
      "<!DOCTYPE svg [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><svg>&x;</svg>",
      "<!DOCTYPE svg [<!ENTITY x SYSTEM \"" + url + "\">]><svg>&x;</svg>",
      "<!DOCTYPE svg SYSTEM \"" + url + "\"><svg>&secret;</svg>",
      "<!DOCTYPE svg [<!ENTITY % p SYSTEM \"" + url + "\"> %p;]><svg>&secret;</svg>",
      "<!DOCTYPE svg [<!ENTITY x SYSTEM \"http://127.0.0.1:9/x\">]><svg>&x;</svg>",
  };
  for (const std::string& text : documents) {
    try {
      const std::string xml = LoadXMLData(text).GetXML();
      // Unix password files normally hold an entry starting with "root:", so finding it would show
      // that the file's content had been pulled in.
      EXPECT_EQ(xml.find("root:"), std::string::npos) << text;
      EXPECT_EQ(xml.find("LEAKED"), std::string::npos) << text;
    } catch (const EXMLParseError&) {
      // refusing the document is as good as leaving the entity empty
    }
  }
  std::remove(dtd.c_str());
}

TEST(XmlDom, AnExternalDtdReferenceDoesNotStopLoading) {
  IXMLDocument doc = LoadXMLData(
      "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
      "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\"><svg><g/></svg>");
  // Here refusal is not acceptable: SVG files commonly carry this DOCTYPE, so the load must
  // succeed with the reference present.
  EXPECT_TRUE(doc.GetDocumentElement().FindChild("g"));
}

TEST(XmlDom, EntityExpansionBombIsRefused) {
  // Each level refers ten times to the one before, so lol9 stands for 10^9 copies of "lol", about
  // 3 GB of text from under 1 KB of source.
  std::string text = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">";
  std::string previous = "lol";
  for (int i = 1; i <= 9; ++i) {
    const std::string name = "lol" + std::to_string(i);
    text += "<!ENTITY " + name + " \"";
    for (int k = 0; k < 10; ++k) text += "&" + previous + ";";
    text += "\">";
    previous = name;
  }
  // The reference in the body is what asks for the expansion; the declarations before it merely
  // set it up.
  text += "]><lolz>&" + previous + ";</lolz>";
  EXPECT_THROW(LoadXMLData(text), EXMLParseError);
}

// ---------------------------------------------------------------- errors

TEST(XmlDom, ParseErrorsCarryTheMessageAndLine) {
  const std::string message = ParseFailure("<svg>\n  <g>\n</svg>");
  EXPECT_NE(message.find("mismatch"), std::string::npos) << message;
  EXPECT_NE(message.find("line 3"), std::string::npos) << message;

  // In order: empty input, no markup, an unclosed element, mismatched tags, a repeated attribute
  // and an undeclared entity. An empty message would mean that the text was accepted.
  for (const char* bad : {"", "not xml", "<svg>", "<a></b>", "<svg x='1' x='2'/>", "<svg>&undefined;</svg>"})
    EXPECT_FALSE(ParseFailure(bad).empty()) << bad;
}

TEST(XmlDom, ConcurrentParsesReportTheirOwnErrors) {
  // Each thread's document breaks on a different line; errors must not cross threads.
  std::vector<std::string> failures(4);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because the loop goes on changing it. The vector is sized beforehand
    // and each thread writes just its own element, so no lock is needed.
    threads.emplace_back([t, &failures] {
      const std::string text = "<svg>" + std::string(static_cast<size_t>(t) + 1, '\n') + "<g></svg>";
      // The comma after the number stops a longer number with the same first digits from matching.
      const std::string expected = "(line " + std::to_string(t + 2) + ",";
      for (int i = 0; i < 200; ++i) {
        const std::string message = ParseFailure(text);
        if (message.find(expected) == std::string::npos) {
          failures[static_cast<size_t>(t)] = message;
          return;
        }
        // A successful parse between the failing ones must not disturb the next error. An
        // exception here would escape the thread and end the whole test process.
        LoadXMLData("<svg><g/></svg>");
      }
    });
  }
  // All threads must be joined before failures is read; joining also makes their writes visible to
  // this thread.
  for (std::thread& th : threads) th.join();
  for (const std::string& f : failures) EXPECT_EQ(f, "");
}

TEST(XmlDom, FailedLoadKeepsThePreviousContent) {
  IXMLDocument doc = LoadXMLData("<svg><g/></svg>");
  // The new text fails partway, after the root has opened, so the old tree must not be given up
  // before parsing has succeeded.
  EXPECT_THROW(doc.LoadFromXML("<svg><g></svg>"), EXMLParseError);
  EXPECT_TRUE(doc.GetDocumentElement().FindChild("g"));
}

// ---------------------------------------------------------------- reading nodes

TEST(XmlDom, NodeKindsAndNames) {
  IXMLDocument doc = LoadXMLData(
      "<?xml version='1.0'?><!-- c0 --><svg:svg xmlns:svg='http://www.w3.org/2000/svg'>"
      "t<![CDATA[cd]]><!--c--><?pi data?><svg:g/></svg:svg>");
  // The children of root are, by index: 0 text, 1 CDATA, 2 comment, 3 processing instruction, 4
  // the svg:g element. The table below relies on that order.
  IXMLNode root = doc.GetDocumentElement();
  struct {
    IXMLNode node;
    TXMLNodeType type;
    const char* typeName;
    const char* localName;
    const char* nodeName;
  } cases[] = {
      {doc.GetNode(), ntDocument, "ntDocument", "", "#document"},
      {root, ntElement, "ntElement", "svg", "svg:svg"},
      {root.GetChildNodes()[0], ntText, "ntText", "", "#text"},
      {root.GetChildNodes()[1], ntCData, "ntCData", "", "#cdata-section"},
      {root.GetChildNodes()[2], ntComment, "ntComment", "", "#comment"},
      {root.GetChildNodes()[3], ntProcessingInstr, "ntProcessingInstr", "pi", "pi"},
      {root.GetLastChild(), ntElement, "ntElement", "g", "svg:g"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.node.GetNodeType(), c.type) << c.nodeName;
    EXPECT_STREQ(c.node.GetNodeTypeName(), c.typeName);
    EXPECT_EQ(c.node.GetLocalName(), c.localName) << c.nodeName;
    EXPECT_EQ(c.node.GetNodeName(), c.nodeName);
  }
  EXPECT_EQ(root.GetPrefix(), "svg");
  EXPECT_EQ(root.GetNamespaceURI(), SVGNamespaceURI);
  EXPECT_EQ(root.GetParentNode(), doc.GetNode());
  // The XML declaration is not a node, so the comment before the root is the document's first
  // child.
  EXPECT_EQ(doc.GetNode().GetFirstChild().GetNodeType(), ntComment);
  // Handles compare by the node they refer to, so two that were obtained by different routes are
  // equal.
  EXPECT_EQ(root.GetChildNodes()[1].GetPreviousSibling(), root.GetFirstChild());
  EXPECT_EQ(root.GetOwnerDocument(), doc);
  // There are five children, so 5 is the first index out of range.
  EXPECT_THROW(root.GetChildNodes()[5], EListError);
  // Checked by the name function alone, because the document above holds no node of this kind.
  EXPECT_STREQ(XMLNodeTypeName(ntEntityRef), "ntEntityRef");
}

TEST(XmlDom, AttributesReadByIndexNameAndNamespace) {
  IXMLDocument doc = LoadXMLData(
      "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink'>"
      "<image id='i' xlink:href='a.png' width='5' odd:name='v'/></svg>");
  IXMLNode image = doc.GetDocumentElement().FindChild("image");
  ASSERT_EQ(image.GetAttributeCount(), 4);
  IXMLNode href = image.GetAttributeNode(1);
  EXPECT_EQ(href.GetNodeType(), ntAttribute);
  EXPECT_EQ(href.GetLocalName(), "href");
  EXPECT_EQ(href.GetNodeName(), "xlink:href");
  EXPECT_EQ(href.GetNamespaceURI(), XLinkNamespaceURI);
  EXPECT_EQ(href.GetText(), "a.png");
  EXPECT_EQ(image.IndexOfAttribute("width"), 2);
  EXPECT_EQ(image.IndexOfAttribute("xlink:href"), 1);
  EXPECT_EQ(image.IndexOfAttribute("height"), -1);
  // An undeclared prefix keeps the literal name.
  EXPECT_EQ(image.GetAttribute("odd:name"), "v");
  EXPECT_EQ(image.GetAttributeNode(3).GetLocalName(), "name");
  // A missing attribute reads as an empty string, the same as an empty value; HasAttribute tells
  // the two apart.
  EXPECT_EQ(image.GetAttribute("missing"), "");
  EXPECT_THROW(image.GetAttributeNode(4), EListError);
  // Namespace declarations read like attributes, as the W3C DOM shows them.
  IXMLNode svg = doc.GetDocumentElement();
  EXPECT_TRUE(svg.HasAttribute("xmlns:xlink"));
  EXPECT_EQ(svg.GetAttribute("xmlns"), SVGNamespaceURI);
}

TEST(XmlDom, NamespaceOfAPrefixIsLookedUpTheTree) {
  IXMLDocument doc = LoadXMLData(
      "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink'>"
      "<g xmlns:my='urn:my'><rect/></g></svg>");
  IXMLNode rect = doc.GetDocumentElement().FindChild("g").FindChild("rect");
  EXPECT_EQ(rect.FindNamespaceURI("xlink"), XLinkNamespaceURI);
  EXPECT_EQ(rect.FindNamespaceURI(""), SVGNamespaceURI);
  EXPECT_EQ(rect.FindNamespaceURI("my"), "urn:my");
  // The my prefix is declared on g, and the search goes from a node up to its ancestors, so the
  // parent svg doesn't see it.
  EXPECT_EQ(doc.GetDocumentElement().FindNamespaceURI("my"), "");
  EXPECT_EQ(rect.FindNamespaceURI("nope"), "");
}

TEST(XmlDom, TextAndTextOnlyElements) {
  IXMLDocument doc = LoadXMLData(
      "<svg><a>x<b>y<![CDATA[z]]></b><!--no--></a><t>plain</t><c><![CDATA[rules]]></c><e/><w>  </w></svg>");
  IXMLNode svg = doc.GetDocumentElement();
  // CDATA and nested elements add their text in document order, x then y then z, while the
  // comment's "no" is left out.
  EXPECT_EQ(svg.FindChild("a").GetText(), "xyz");
  // An element counts as text-only when it holds plain text and no child elements. CDATA alone (c)
  // and no content at all (e) don't count, but whitespace alone (w) does.
  struct {
    const char* name;
    bool textElement;
  } cases[] = {{"a", false}, {"t", true}, {"c", false}, {"e", false}, {"w", true}};
  for (const auto& c : cases) EXPECT_EQ(svg.FindChild(c.name).IsTextElement(), c.textElement) << c.name;
}

TEST(XmlDom, NodeXmlIsTheSourceAndParsesOnItsOwn) {
  IXMLDocument doc = LoadXMLData(
      "<svg xmlns='http://www.w3.org/2000/svg' xmlns:rdf='urn:rdf'>"
      "<metadata><rdf:RDF a='1'>x &amp; y</rdf:RDF></metadata></svg>");
  IXMLNode rdf = doc.GetDocumentElement().FindChild("metadata").GetFirstChild();
  const std::string xml = rdf.GetXML();
  // The tag is matched without what follows its name, because the namespace declaration may be
  // written there.
  EXPECT_NE(xml.find("<rdf:RDF"), std::string::npos) << xml;
  EXPECT_NE(xml.find("x &amp; y</rdf:RDF>"), std::string::npos) << xml;
  IXMLNode reparsed = LoadXMLData(xml).GetDocumentElement();
  // The rdf prefix is declared on the outer svg, so this resolves only if the node's own XML
  // carries the declaration along.
  EXPECT_EQ(reparsed.GetNamespaceURI(), "urn:rdf");
  EXPECT_EQ(reparsed.GetText(), "x & y");
}

// ---------------------------------------------------------------- writing nodes

TEST(XmlDom, BuildingAnSvgFromScratch) {
  IXMLDocument doc = NewXMLDocument();
  // A new document has no root, and the nil handle returned for it tests false.
  EXPECT_FALSE(doc.GetDocumentElement());
  doc.SetDocumentElement(doc.CreateElement("svg"));
  IXMLNode svg = doc.GetDocumentElement();
  // The element was created without a namespace; declaring the default one on it moves the element
  // itself into that namespace, as checked below.
  svg.DeclareNamespace("", SVGNamespaceURI);
  svg.DeclareNamespace("xlink", XLinkNamespaceURI);
  svg.SetAttribute("version", "1.1");
  // The SVG namespace is already the default in scope, so the saved g must not repeat the xmlns
  // declaration.
  IXMLNode g = svg.AddChild("g", SVGNamespaceURI);
  IXMLNode use = g.AddChild("use", SVGNamespaceURI);
  use.SetAttribute("xlink:href", "#a");
  use.SetAttribute("x", "1 < 2");
  svg.AddChild("style", SVGNamespaceURI).AddCData("a{}");
  svg.AddChild("title", SVGNamespaceURI).SetText("T");

  EXPECT_EQ(svg.GetNamespaceURI(), SVGNamespaceURI);
  EXPECT_EQ(use.GetAttribute("href", XLinkNamespaceURI), "#a");
  // Pins the exact output: declarations come before ordinary attributes, "<" in a value is
  // escaped, nothing is indented, and a line break follows both the XML declaration and the root.
  EXPECT_EQ(doc.GetXML(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\">"
            "<g><use xlink:href=\"#a\" x=\"1 &lt; 2\"/></g><style><![CDATA[a{}]]></style><title>T</title></svg>\n");
}

TEST(XmlDom, NamespacesAreDeclaredWhereNeeded) {
  IXMLDocument doc = LoadXMLData("<root/>");
  IXMLNode root = doc.GetDocumentElement();
  IXMLNode svg = root.AddChild("svg", SVGNamespaceURI);
  svg.SetAttribute("xlink:href", "#x");             // well-known prefix, declared on the fly
  svg.SetAttribute("my:a", "urn:my", "1");          // namespaced attribute with its own prefix
  svg.SetAttribute("b", "urn:other", "2");          // namespaced attribute, prefix generated
  IXMLNode child = svg.AddChild("circle");          // inherits the default namespace in scope
  EXPECT_EQ(child.GetNamespaceURI(), SVGNamespaceURI);

  // Reading from a fresh parse means each prefix used above must have been declared in the saved
  // text.
  IXMLNode reparsed = LoadXMLData(doc.GetXML()).GetDocumentElement().FindChild("svg");
  EXPECT_EQ(reparsed.GetNamespaceURI(), SVGNamespaceURI);
  EXPECT_EQ(reparsed.GetAttribute("href", XLinkNamespaceURI), "#x");
  EXPECT_EQ(reparsed.GetAttribute("a", "urn:my"), "1");
  // Looked up by namespace, since the generated prefix is not something callers may count on.
  EXPECT_EQ(reparsed.GetAttribute("b", "urn:other"), "2");
  EXPECT_EQ(reparsed.FindChild("circle").GetNamespaceURI(), SVGNamespaceURI);
  // The SVG default namespace was declared on the svg child, so the parent stays in no namespace.
  EXPECT_EQ(root.GetNamespaceURI(), "");
}

// A namespace name holding a tab or a line break (as a character reference) reads as the saved
// text reads back: with spaces there, read or declared alike.
TEST(XmlDom, WhitespaceInNamespaceNamesReadsAsWrittenTextDoes) {
  // The whitespace is written as character references because a parser turns literal tabs and line
  // breaks in attribute values into spaces by itself.
  IXMLDocument doc = LoadXMLData("<r xmlns:a=\"u&#9;v&#10;w&#13;\"><a:c/></r>");
  IXMLNode root = doc.GetDocumentElement();
  EXPECT_EQ(root.FindChild("c").GetNamespaceURI(), "u v w ");
  // The same rule has to hold for a name set through the API, which never passed through the
  // parser.
  root.DeclareNamespace("b", "x\ny");
  const std::string saved = doc.GetXML();
  // Saving again must give identical text; a name kept one way in memory and written another way
  // would drift here.
  EXPECT_EQ(LoadXMLData(saved).GetXML(), saved);
  EXPECT_EQ(LoadXMLData(saved).GetDocumentElement().FindChild("c").GetNamespaceURI(), "u v w ");
}

TEST(XmlDom, SettingAndRemovingAttributes) {
  IXMLDocument doc = LoadXMLData("<svg xmlns:xlink='http://www.w3.org/1999/xlink' a='1' b='2' xlink:href='#h'/>");
  IXMLNode svg = doc.GetDocumentElement();
  // Index 0 is a although xmlns:xlink comes first in the source, so namespace declarations take no
  // place in the attribute indexes.
  IXMLNode a = svg.GetAttributeNode(0);
  svg.SetAttribute("a", "one");
  EXPECT_EQ(a.GetText(), "one");  // same attribute node, new value
  EXPECT_TRUE(svg.RemoveAttribute("xlink:href"));
  EXPECT_FALSE(svg.RemoveAttribute("xlink:href"));
  svg.RemoveAttribute(0);
  EXPECT_EQ(a.GetText(), "one");  // a removed attribute can still be read
  // Of a, b and xlink:href just b is left; the xlink declaration is still not counted.
  EXPECT_EQ(svg.GetAttributeCount(), 1);
  EXPECT_EQ(svg.GetAttributeNode(0).GetLocalName(), "b");
  EXPECT_THROW(svg.RemoveAttribute(3), EListError);
  // svg has no children, so GetFirstChild gives a nil handle, and writing through it must throw.
  EXPECT_THROW(svg.GetFirstChild().SetAttribute("x", "1"), EInvalidOperation);  // nil node
}

TEST(XmlDom, ChildTextIsFoundCreatedOrDeleted) {
  IXMLDocument doc = LoadXMLData("<svg xmlns='http://www.w3.org/2000/svg'><title>old<b>x</b></title></svg>");
  IXMLNode svg = doc.GetDocumentElement();
  IXMLNode title = svg.FindOrAddChild("title");
  // Taken before SetText, which replaces all of title's content, so that the detached node can be
  // examined afterwards.
  IXMLNode bold = title.FindChild("b");
  title.SetText("new");
  EXPECT_EQ(title.GetText(), "new");
  EXPECT_TRUE(title.IsTextElement());
  EXPECT_EQ(bold.GetText(), "x");  // detached, still valid
  EXPECT_FALSE(bold.GetParentNode());

  // No desc exists yet, so it is created after title, at index 1; the next lookup must find this
  // same node and not add another.
  IXMLNode desc = svg.FindOrAddChild("desc", SVGNamespaceURI);
  EXPECT_EQ(svg.GetChildNodes().IndexOf(desc), 1);
  EXPECT_EQ(svg.FindOrAddChild("desc"), desc);
  EXPECT_TRUE(svg.DeleteChild("title"));
  EXPECT_FALSE(svg.DeleteChild("title"));
  EXPECT_EQ(svg.GetChildNodes().GetCount(), 1);
  EXPECT_EQ(title.GetText(), "new");
  // title was already detached by DeleteChild, so it is no longer a child that svg could remove.
  EXPECT_THROW(svg.RemoveChild(title), EInvalidOperation);
}

TEST(XmlDom, ImportAndReplaceAChildFromAnotherDocument) {
  IXMLDocument doc = LoadXMLData(
      "<svg xmlns='http://www.w3.org/2000/svg'><metadata><old/></metadata><g/></svg>");
  IXMLNode metadata = doc.GetDocumentElement().FindChild("metadata");
  IXMLNode old = metadata.GetFirstChild();
  {
    IXMLDocument other = LoadXMLData("<rdf:RDF xmlns:rdf='urn:rdf'><rdf:li>v</rdf:li></rdf:RDF>");
    // The new child belongs to another document, so a copy goes in and the source tree keeps its
    // root.
    IXMLNode inserted = metadata.ReplaceChild(other.GetDocumentElement(), old);
    EXPECT_NE(inserted, other.GetDocumentElement());  // a copy
    EXPECT_EQ(inserted.GetParentNode(), metadata);
  }  // the source document is gone; the copy lives on
  EXPECT_EQ(old.GetLocalName(), "old");
  EXPECT_FALSE(old.GetParentNode());
  // The prefix was declared in the source document, so a correct reparse shows that the
  // declaration travelled with the copy.
  IXMLNode reparsed = LoadXMLData(doc.GetXML()).GetDocumentElement().FindChild("metadata").GetFirstChild();
  EXPECT_EQ(reparsed.GetLocalName(), "RDF");
  EXPECT_EQ(reparsed.GetNamespaceURI(), "urn:rdf");
  EXPECT_EQ(reparsed.GetText(), "v");

  // Import, then insert; moving a node into its own subtree is refused.
  IXMLDocument third = LoadXMLData("<x><y/></x>");
  // ImportNode gives a copy that already belongs to doc, so AppendChild can insert that very node,
  // as the identity check below shows.
  IXMLNode imported = doc.ImportNode(third.GetDocumentElement());
  IXMLNode g = doc.GetDocumentElement().FindChild("g");
  g.AppendChild(imported);
  EXPECT_EQ(g.GetFirstChild(), imported);
  // imported is now a child of g, so putting g under it would make a cycle.
  EXPECT_THROW(imported.AppendChild(g), EInvalidOperation);
  EXPECT_THROW(g.AppendChild(g), EInvalidOperation);
  EXPECT_THROW(doc.GetNode().AppendChild(imported), EInvalidOperation);  // a second root
  EXPECT_THROW(g.AppendChild(g.GetAttributeNodes().First()), EInvalidOperation);  // nil node
}

TEST(XmlDom, HandlesOutliveTheirDocumentHandle) {
  IXMLNode node;
  IXMLNode removed;
  {
    IXMLDocument doc = LoadXMLData("<svg><g id='a'/><g id='b'/></svg>");
    node = doc.GetDocumentElement().FindChild("g");
    removed = node.GetNextSibling();
    doc.GetDocumentElement().RemoveChild(removed);
    doc.LoadFromXML("<other/>");  // new content; the old tree stays alive for the handles
    EXPECT_EQ(doc.GetDocumentElement().GetLocalName(), "other");
  }
  EXPECT_EQ(node.GetAttribute("id"), "a");
  EXPECT_EQ(removed.GetAttribute("id"), "b");
  // The owner reached from an old handle is the content that node was parsed into, not the one
  // loaded later.
  IXMLDocument owner = node.GetOwnerDocument();
  EXPECT_EQ(owner.GetDocumentElement().GetLocalName(), "svg");
  // One g is left, because the second was removed from this tree before the reload.
  EXPECT_EQ(owner.GetDocumentElement().GetChildNodes().GetCount(), 1);
}

TEST(XmlDom, TextAndNamesThatXMLCanHold) {
  const struct {
    // IsText expects well-formed UTF-8 made of characters XML allows. IsNCName is stricter: not
    // empty, no colon or space, and no digit or hyphen at the start.
    std::string Text;
    bool IsText, IsNCName;
  } cases[] = {
      {"plain", true, true},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", true, false},  // two- to four-byte sequences
      {"tab\tline\nreturn\r", true, false},
      {"\xEF\xBF\xBD", true, false},  // U+FFFD itself is a character
      {"_a-1.\xC3\xA9", true, true},
      {"", true, false},
      {"a:b", true, false},
      {"1a", true, false},
      {"-x", true, false},
      {std::string("nul\0", 4), false, false},
      {"bell\x07", false, false},
      {"\xFF", false, false},
      {"cut\xC3", false, false},
      {"\xC0\x80", false, false},          // overlong
      {"\xED\xA0\x80", false, false},     // a surrogate
      {"\xEF\xBF\xBE", false, false},     // U+FFFE
      {"\xEF\xBF\xBF", false, false},     // U+FFFF
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsXMLText(c.Text), c.IsText) << c.Text;
    EXPECT_EQ(IsXMLNCName(c.Text), c.IsNCName) << c.Text;
    // What IsXMLText accepts, an attribute value holds through saving and loading.
    if (!c.IsText) continue;
    IXMLDocument doc = NewXMLDocument();
    doc.SetDocumentElement(doc.CreateElement("e"));
    // For the tab and line break case the writer must use character references, since a parser
    // would read the literal characters back as spaces.
    doc.GetDocumentElement().SetAttribute("a", c.Text);
    EXPECT_EQ(LoadXMLData(doc.GetXML()).GetDocumentElement().GetAttribute("a"), c.Text) << c.Text;
  }
}

}  // namespace
}  // namespace ov
