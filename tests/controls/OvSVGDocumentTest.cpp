/*
 * Exercises a component that holds an SVG document: loading it from a file or from text, telling
 * attached viewers about changes, and streaming it. The tests change the source or a setting, then
 * look at the parsed document, the viewer list or the written bytes. Viewers and event handlers
 * push into one vector owned by the test, so the order of notifications can be compared as a
 * whole. The round-trip tests destroy the written component before reading it back, so what they
 * find can come only from the stream.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlsFixture.h"
#include "controls/OvSVGDocument.h"
#include "controls/OvSVGImage.h"
#include "platform/core/Streaming.h"
#include "platform/core/Streams.h"

using namespace ov;
using namespace ov::controlstest;

namespace {

// Records what it is told, into a shared log.
class TLogViewer : public TComponent, public ISVGViewer {
  OV_CLASS(TLogViewer, TComponent)
 public:
  // The log is borrowed, so the vector has to outlive the viewer; the tests declare it first for
  // that reason.
  TLogViewer(TComponent* AOwner, std::vector<std::string>* ALog, std::string AName)
      : TComponent(AOwner), FLog(ALog), FTag(std::move(AName)) {}
  TComponent* GetComponent() override { return this; }
  // Appends the tag and ignores the sender, so two viewers sharing a log reveal the order in which
  // they were told.
  void SVGDocumentChanged(TObject*) override { FLog->push_back(FTag); }

 private:
  std::vector<std::string>* FLog;
  std::string FTag;
};

}  // namespace

TEST(SVGDocumentComponent, LinesLoadAndEmptyLinesClearDocumentAndFilename) {
  TTempFile file("doc_lines.svg", kSmallSVG);
  auto comp = MakeComponent<TOvFmxSVGDocument>();
  comp->SetFilename(file.Path());
  EXPECT_NE(comp->GetSVG()->FindElement("red"), nullptr);
  EXPECT_EQ(comp->GetFilename(), file.Path());

  TStringList lines;
  lines.SetText(R"(<svg xmlns="http://www.w3.org/2000/svg"><circle id="c" r="5"/></svg>)");
  comp->SetLines(lines);
  EXPECT_TRUE(comp->GetFilename().empty()) << "lines replace the file";
  EXPECT_NE(comp->GetSVG()->FindElement("c"), nullptr);

  // An empty list is a valid source and leaves a document without elements, whereas text that is
  // not SVG raises an error.
  comp->SetLines(TStringList());
  EXPECT_EQ(comp->GetSVG()->GetCount(), 0);
  EXPECT_EQ(comp->GetSVG()->FindElement("c"), nullptr);
}

TEST(SVGDocumentComponent, TextThatIsNotSVGRaisesTheLoaderError) {
  auto comp = MakeComponent<TOvFmxSVGDocument>();
  TStringList lines;
  // Two different failures follow: this text is well-formed but its root is not svg, while the
  // next one does not parse as XML.
  lines.SetText("<html><body/></html>");
  EXPECT_ANY_THROW(comp->SetLines(lines));
  lines.SetText("not xml at all <");
  EXPECT_ANY_THROW(comp->SetLines(lines));
  EXPECT_ANY_THROW(comp->SetFilename("/nonexistent/folder/none.svg"));
  // The name stays set although the load failed, so a caller that catches the error must not take
  // a non-empty file name as proof of a loaded document.
  EXPECT_EQ(comp->GetFilename(), "/nonexistent/folder/none.svg");
  EXPECT_EQ(comp->GetSVG()->GetCount(), 0) << "the document was cleared before the load";
}

TEST(SVGDocumentComponent, ChangingFiresBeforeEveryViewerAndChangeAfterAll) {
  std::vector<std::string> log;
  auto comp = MakeComponent<TOvFmxSVGDocument>();
  auto a = MakeComponent<TLogViewer>(&log, "viewer A");
  auto b = MakeComponent<TLogViewer>(&log, "viewer B");
  comp->GetViewers().Add(a.get());
  comp->GetViewers().Add(b.get());
  comp->OnChanging = [&](TObject* S) {
    EXPECT_EQ(S, comp.get());
    log.push_back("changing");
  };
  comp->OnChange = [&](TObject*) { log.push_back("change"); };
  // The change is made on the inner document, not on the component, so the component has to pass
  // it on. Comparing the whole vector catches a repeated notification as well as a wrong order.
  comp->GetSVG()->SetDPI(120);
  EXPECT_EQ(log, (std::vector<std::string>{"changing", "viewer A", "viewer B", "change"}));
}

TEST(SVGDocumentComponent, FreedViewerLeavesTheListWithoutBeingRemoved) {
  auto comp = MakeComponent<TOvFmxSVGDocument>();
  std::vector<std::string> log;
  auto keep = MakeComponent<TLogViewer>(&log, "kept");
  {
    auto gone = MakeComponent<TLogViewer>(&log, "gone");
    // The viewer that dies is added first, so its entry has to go from the front of the list while
    // the later one stays.
    comp->GetViewers().Add(gone.get());
    comp->GetViewers().Add(keep.get());
    ASSERT_EQ(comp->GetViewers().GetCount(), 2);
  }
  ASSERT_EQ(comp->GetViewers().GetCount(), 1);
  // If the freed viewer were still listed, this change would call into a destroyed object.
  comp->GetSVG()->SetDPI(150);
  EXPECT_EQ(log, std::vector<std::string>{"kept"});

  // An image control attached through its property, then freed.
  auto* image = CreateComponent<TOvSVGImage>(nullptr);
  // Setting the property registers the image as a viewer, which takes the count from 1 to 2.
  image->SetSVGDocument(comp.get());
  EXPECT_EQ(comp->GetViewers().GetCount(), 2);
  delete image;
  EXPECT_EQ(comp->GetViewers().GetCount(), 1);
}

TEST(SVGDocumentComponent, DocumentComponentFreedBeforeItsImageLeavesTheImageDetached) {
  auto image = MakeComponent<TOvSVGImage>();
  {
    auto comp = MakeComponent<TOvFmxSVGDocument>();
    TStringList lines;
    lines.SetText(kSmallSVG);
    comp->SetLines(lines);
    image->SetSVGDocument(comp.get());
    EXPECT_EQ(image->GetSVGRoot(), comp->GetSVG());
  }
  // The image outlives the document component, so both pointers have to be null by now; otherwise
  // they would lead into freed memory.
  EXPECT_EQ(image->GetSVGDocument(), nullptr);
  EXPECT_EQ(image->GetSVGRoot(), nullptr);
  EXPECT_TRUE(image->GetBitmap().IsEmpty());
}

TEST(SVGDocumentComponent, DPIAndOptionsPassThroughToTheDocument) {
  auto comp = MakeComponent<TOvFmxSVGDocument>();
  comp->SetDPI(5);
  EXPECT_EQ(comp->GetSVG()->GetDPI(), 10);
  // The default options are pinned as a raw bit set, so a changed default or a renumbered flag
  // fails here.
  EXPECT_EQ(comp->GetOptions().Bits(), 1467u);
  comp->SetPreferredLanguage("de,en");
  EXPECT_EQ(comp->GetSVG()->GetPreferredLanguage(), "de,en");
}

TEST(SVGDocumentComponent, EmbeddedBinaryCopyRestoresTheDocumentWithoutTheFile) {
  RegisterControlClasses();
  TStringStream stream;
  {
    TTempFile file("doc_embed.svg", kSmallSVG);
    auto comp = MakeComponent<TOvFmxSVGDocument>();
    comp->SetName("Doc");
    comp->SetFilename(file.Path());
    comp->SetEmbedSVGAsBinary(true);
    WriteComponent(stream, comp.get());
  }  // the file is gone now
  const std::string bytes = stream.DataString();
  EXPECT_NE(bytes.find("SVGX"), std::string::npos);
  EXPECT_EQ(bytes.find("Filename"), std::string::npos);

  // Writing left the position at the end, where the reader would find nothing.
  stream.SetPosition(0);
  auto back = ReadComponentAs<TOvFmxSVGDocument>(stream);
  EXPECT_TRUE(back->GetEmbedSVGAsBinary());
  // The cast gives null both for a missing element and for one of another class, so the assert
  // below covers both.
  auto* red = dynamic_cast<TSVGGraphicElement*>(back->GetSVG()->FindElement("red"));
  ASSERT_NE(red, nullptr);
  EXPECT_FLOAT_EQ(red->GetX(), 40);

  // Without embedding the file name is stored and nothing else.
  TStringStream plain;
  TTempFile file("doc_plain.svg", kSmallSVG);
  auto comp = MakeComponent<TOvFmxSVGDocument>();
  comp->SetFilename(file.Path());
  WriteComponent(plain, comp.get());
  EXPECT_EQ(plain.DataString().find("SVGX"), std::string::npos);
  EXPECT_NE(plain.DataString().find("Filename"), std::string::npos);
}

TEST(SVGDocumentComponent, DamagedEmbeddedCopyRaisesAReadError) {
  RegisterControlClasses();
  TStringStream stream;
  {
    auto comp = MakeComponent<TOvFmxSVGDocument>();
    TStringList lines;
    lines.SetText(kSmallSVG);
    comp->SetLines(lines);
    comp->SetEmbedSVGAsBinary(true);
    WriteComponent(stream, comp.get());
  }
  std::string bytes = stream.DataString();
  const size_t at = bytes.find("SVGX");
  // Without this stop a missing marker would go unnoticed: npos + 40 wraps round to 39, the stream
  // would be cut near its start, and the read could fail for the wrong reason.
  ASSERT_NE(at, std::string::npos);
  // Cut the embedded block short: its length now runs past the end.
  bytes.resize(at + 40);
  TStringStream damaged(bytes);
  EXPECT_ANY_THROW(ReadComponentAs<TOvFmxSVGDocument>(damaged));
}

TEST(SVGDocumentComponent, AFormStreamedBackRelinksItsImageToTheEmbeddedDocument) {
  TStringStream stream;
  {
    auto form = MakeForm(200, 100);
    form->SetName("Form");
    // The document has the form as owner but no visual parent, while the image below has the form
    // as both.
    auto* doc = Make<TOvFmxSVGDocument>(form.get(), nullptr);
    doc->SetName("Doc");
    TStringList lines;
    lines.SetText(kSmallSVG);
    doc->SetLines(lines);
    doc->SetEmbedSVGAsBinary(true);
    auto* image = Make<TOvSVGImage>(form.get(), form.get());
    image->SetName("Image");
    image->SetSVGDocument(doc);
    image->SetBounds(0, 0, 100, 50);
    WriteComponent(stream, form.get());
  }
  stream.SetPosition(0);
  auto form = ReadComponentAs<TForm>(stream);
  auto* doc = dynamic_cast<TOvFmxSVGDocument*>(form->FindComponent("Doc"));
  auto* image = dynamic_cast<TOvSVGImage*>(form->FindComponent("Image"));
  ASSERT_NE(doc, nullptr);
  ASSERT_NE(image, nullptr);
  // The link has to lead to the document read from this stream, and the single viewer shows that
  // it was registered once.
  EXPECT_EQ(image->GetSVGDocument(), doc);
  EXPECT_EQ(doc->GetViewers().GetCount(), 1);
  // The image is 100 x 50 like the drawing, so one unit is one pixel and (50, 20) falls in the red
  // square at 40..60, 10..30.
  EXPECT_EQ(form->PaintBuffer().GetPixel(50, 20), 0xFFFF0000u);
}
