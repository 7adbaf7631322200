/*
 * Checks single SVG elements and their tree: the class behind each tag, ids, the content model,
 * relations, language conditions, references, change events and cloning. Trees are mostly built in
 * code under a local TSVGDocument, whose id table and events show the effect of each step.
 * Elements added to a parent belong to it, whereas those made on their own, extracted or cloned
 * are held by a unique_ptr in the test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "svg/document/SVGDocument.h"
#include "svg/document/SVGPaintServers.h"
#include "svg/shapes/SVGShapes.h"
#include "tests/support/SVGTestHelpers.h"

namespace ov {
namespace {

// The returned pointer is only borrowed, since the parent owns the new element; it is invalid once
// the element has been removed.
template <class T>
T* AddNew(TSVGElement* Parent) {
  return Parent->Add<T>();
}

using testsupport::MessageOf;

TEST(SVGElementRegistry, EveryTagHasItsClass) {
  for (int t = etDoc; t < kSVGElementTypeCount; ++t) {
    const auto type = TSVGElementType(t);
    // These four kinds have no class to create. A new kind without a class has to be added here,
    // or the check below fails.
    const bool none = type == etDesc || type == etTitle || type == etStyle || type == etComment;
    const TSVGElementClassEntry& entry = SVGElementClasses(type);
    EXPECT_EQ(!entry, none) << SVGElementTypeNames[t];
    if (none) continue;
    std::unique_ptr<TSVGElement> e(entry.Create(nullptr));
    // Comparing the type of the created object with its index catches table entries that were
    // swapped.
    EXPECT_EQ(e->GetSVGType(), type);
    EXPECT_EQ(e->SVGTypeName(), SVGElementTypeNames[t]);
  }
  EXPECT_EQ(GetSVGElementClass("TSVGCircle").Class, &TSVGCircle::StaticClass());
  EXPECT_EQ(MessageOf([] { GetSVGElementClass("TSVGNothing"); }), "Class TSVGNothing not found");
  // A base class that stands for no tag reports its class name instead.
  EXPECT_EQ(TSVGGraphicElement(nullptr).SVGTypeName(), "TSVGGraphicElement");
}

TEST(SVGElementIds, AutomaticIdsAreNotWritten) {
  TSVGDocument doc;
  auto* g = AddNew<TSVGGroup>(&doc);
  EXPECT_EQ(g->GetID(), "ID#0");
  auto* r = AddNew<TSVGRectangle>(g);
  EXPECT_EQ(r->GetID(), "ID#1");
  EXPECT_EQ(doc.FindElement("ID#1"), r);
  // An id of the automatic form counts as automatic even when it was set by hand, so it is not
  // written either.
  r->SetID("ID#7");
  EXPECT_EQ(r->ToString().find("id="), std::string::npos);
  r->SetID("box");
  EXPECT_NE(r->ToString().find("id=\"box\""), std::string::npos);
  // Renaming has to remove the old key from the table as well as enter the new one.
  EXPECT_EQ(doc.FindElement("ID#7"), nullptr);
  EXPECT_EQ(doc.FindElement("box"), r);
}

TEST(SVGElementIds, DuplicatesGetACopyNameOrRaise) {
  TSVGDocument doc;
  auto* a = AddNew<TSVGGroup>(&doc);
  auto* b = AddNew<TSVGGroup>(&doc);
  auto* c = AddNew<TSVGGroup>(&doc);
  a->SetID("a");
  b->SetID("a");
  c->SetID("a");
  EXPECT_EQ(b->GetID(), "a Copy");
  EXPECT_EQ(c->GetID(), "a Copy (1)");
  EXPECT_EQ(doc.FindElement("a"), a);
  EXPECT_EQ(doc.FindElement("a Copy"), b);
  EXPECT_EQ(doc.FindElement("a Copy (1)"), c);

  // From here on a clash raises instead of renaming. The refused call must leave both the id and
  // its table entry as they were.
  doc.SetOptions(doc.GetOptions() + soEnforceUniqueID);
  const std::string before = c->GetID();
  EXPECT_EQ(MessageOf([&] { c->SetID("a"); }), "Duplicates not allowed");
  EXPECT_EQ(c->GetID(), before);
  EXPECT_EQ(doc.FindElement(before), c);
}

TEST(SVGElementIds, ThousandsOfEqualIdsStayDistinctAndShort) {
  std::string text = "<svg>";
  for (int i = 0; i < 3000; ++i) text += "<g id=\"a\"/>";
  text += "</svg>";
  TSVGDocument doc;
  doc.LoadFromText(text);
  ASSERT_EQ(doc.GetCount(), 3000);
  // The first element keeps "a", the second becomes "a Copy" and the third "a Copy (1)", so index
  // n carries the number n - 1 and index 2999 ends in 2998. The suffix is counted up, not appended
  // repeatedly.
  EXPECT_EQ(doc.GetItem(2999)->GetID(), "a Copy (2998)");
  EXPECT_EQ(doc.GetAllItems().GetCount(), 3000);
  // Removing an element takes its id out of the table.
  doc.GetItems().Delete(0);
  // The freed id is not passed on to one of the renamed elements.
  EXPECT_EQ(doc.FindElement("a"), nullptr);
  EXPECT_EQ(doc.GetAllItems().GetCount(), 2999);
}

TEST(SVGElementIds, RemovingANestedSvgTakesOnlyItsOwnIdOutOfTheOuterTable) {
  // A nested svg keeps its content's ids in a table of its own, emptied when it goes.
  TSVGDocument doc;
  doc.LoadFromText(R"svg(<svg><g id="keep"/><svg id="inner"><rect id="r"/><g id="g"/></svg><rect id="last"/></svg>)svg");
  TSVGElement* inner = doc.FindElement("inner");
  ASSERT_NE(inner, nullptr);
  const int before = doc.GetAllItems().GetCount();
  doc.GetItems().Remove(inner);
  EXPECT_EQ(doc.FindElement("inner"), nullptr);
  // The ids "r" and "g" were never in the outer table, so removing the nested svg lowers the count
  // by exactly one.
  EXPECT_EQ(doc.GetAllItems().GetCount(), before - 1);
  EXPECT_EQ(doc.FindElement("keep"), doc.GetItem(0));
  EXPECT_EQ(doc.FindElement("last"), doc.GetItem(1));
}

TEST(SVGElementTree, ContentModelRefusesWithTheDocumentedMessage) {
  TSVGDocument doc;
  auto* path = AddNew<TSVGPath>(&doc);
  // The test keeps ownership while AddChild is expected to refuse, so the same circle can be
  // offered to another parent below.
  auto circle = std::make_unique<TSVGCircle>(&doc);
  EXPECT_EQ(MessageOf([&] { path->AddChild(circle.get()); }),
            "SVG element <path> does not allow children of <circle> element type");
  EXPECT_EQ(circle->GetParent(), nullptr);
  EXPECT_EQ(path->GetCount(), 0);

  auto* g = AddNew<TSVGGroup>(&doc);
  auto stop = std::make_unique<TSVGGradientStop>(&doc);
  EXPECT_EQ(MessageOf([&] { g->AddChild(stop.get()); }),
            "SVG element <g> does not allow children of <stop> element type");

  // The plain base class accepts both children that were refused above. Calling release() hands
  // them over, which is right only because these calls succeed.
  TSVGGraphicElement base(&doc);
  base.AddChild(circle.release());
  base.AddChild(stop.release());
  EXPECT_EQ(base.GetCount(), 2);
  EXPECT_EQ(base.GetItem(0)->GetParent(), &base);
}

TEST(SVGElementTree, SelfParentAndAbstractDraw) {
  TSVGDocument doc;
  auto* g = AddNew<TSVGGroup>(&doc);
  EXPECT_EQ(MessageOf([&] { g->SetParent(g); }), "An svg element cannot have itself as its parent");
  TSVGElement plain(nullptr);
  EXPECT_THROW(plain.Draw(nullptr, TRectF(0, 0, 1, 1)), EAbstractError);
}

TEST(SVGElementTree, Relations) {
  TSVGDocument doc;
  auto* g = AddNew<TSVGGroup>(&doc);
  auto* a = AddNew<TSVGRectangle>(g);
  auto* b = AddNew<TSVGGroup>(g);
  auto* c = AddNew<TSVGCircle>(b);
  // The tree is g holding a and b, with c inside b. The relations are evaluated while the table is
  // built, and the loop only compares. HasPreceding is true for an earlier sibling, but also when
  // the element itself is an ancestor of the argument.
  struct Case {
    const char* Name;
    bool Actual;
    bool Expected;
  } cases[] = {
      {"child", g->HasChild(a), true},
      {"grandchild is no child", g->HasChild(c), false},
      {"descendant", g->HasDescendant(c), true},
      {"ancestor", c->HasAncestor(g), true},
      {"siblings", a->HasSibling(b), true},
      {"grandparent is no sibling", c->HasSibling(g), false},
      {"preceding: ancestor of x", g->HasPreceding(c), true},
      {"preceding: earlier sibling", b->HasPreceding(a), true},
      {"preceding: later sibling", a->HasPreceding(b), false},
      {"following: later sibling", a->HasFollowing(b), true},
      {"following: earlier sibling", b->HasFollowing(a), false},
  };
  for (const Case& k : cases) EXPECT_EQ(k.Actual, k.Expected) << k.Name;
}

TEST(SVGElementTree, RemovingAndExtractingChildren) {
  TSVGDocument doc;
  std::vector<std::string> events;
  doc.OnAddElement = [&](TObject*, TSVGElement* e) { events.push_back("add " + e->GetID()); };
  doc.OnRemoveElement = [&](TObject*, TSVGElement* e) { events.push_back("remove " + e->GetID()); };
  auto* g = AddNew<TSVGGroup>(&doc);
  auto* r = AddNew<TSVGRectangle>(g);
  auto* c = AddNew<TSVGCircle>(g);
  // Extract detaches the element without a remove event and passes ownership to the caller, while
  // Remove below does raise the event.
  std::unique_ptr<TSVGElement> taken(g->GetItems().Extract(r));
  EXPECT_EQ(taken->GetParent(), nullptr);
  g->GetItems().Remove(c);
  EXPECT_EQ(events, (std::vector<std::string>{"add ID#0", "add ID#1", "add ID#2", "remove ID#2"}));
  EXPECT_EQ(doc.FindElement("ID#2"), nullptr);
  // An extracted element has no parent any more but is still found by its id in the document.
  EXPECT_EQ(doc.FindElement("ID#1"), taken.get());
}

TEST(SVGElementConditions, Languages) {
  TSVGDocument doc;
  doc.SetOptions(doc.GetOptions() - soUseLocaleForLanguage);
  doc.SetPreferredLanguage("en-US,fr");
  auto* g = AddNew<TSVGGroup>(&doc);
  // The query matches the leading part of a language, so "en" finds "en-GB". Case is ignored, any
  // entry of the list may match, and an element without a language matches no query.
  struct Case {
    const char* Lang;
    const char* Query;
    bool Expected;
  } cases[] = {{"en-GB", "en", true}, {"fr", "en", false}, {"", "en", false}, {"de, en-GB", "EN", true}};
  for (const Case& k : cases) {
    g->SetLanguage(k.Lang);
    EXPECT_EQ(g->HasLanguage(k.Query), k.Expected) << k.Lang << " / " << k.Query;
  }
  g->SetLanguage("");
  // An element that names no language sets no condition, so it passes.
  EXPECT_TRUE(g->HasLanguages());
  g->GetSystemLanguages()->SetCommaText("xx");
  EXPECT_FALSE(g->HasLanguages());
  EXPECT_FALSE(g->CanRender());
  g->GetSystemLanguages()->SetCommaText("xx,fr");
  // One preferred language in the list is enough; the unknown "xx" does no harm.
  EXPECT_TRUE(g->CanRender());
  g->GetSystemLanguages()->Clear();
  g->SetLanguage("xx");
  EXPECT_FALSE(g->CanRender());
  // The language is reset first, so that the required extension is the only thing left that can
  // prevent rendering.
  g->SetLanguage("");
  g->GetRequiredExtensions()->Add("http://example.org/ext");
  EXPECT_FALSE(g->CanRender());
}

TEST(SVGElementGeometry, FitToRect) {
  TSVGDocument doc;
  auto* r = AddNew<TSVGRectangle>(&doc);
  // The source rectangle has no width, from 10 to 10, so no scale can be derived and the identity
  // is returned.
  EXPECT_TRUE(r->FitToRect(TRectF(0, 0, 50, 50), TRectF(10, 10, 10, 20)).IsIdentity());
  // A 20 x 20 source fills 100 x 50 with separate factors, 5 across and 2.5 down: (30, 40) lands
  // at 100 + 20 * 5 = 200 and 100 + 20 * 2.5 = 150.
  const TMatrix m = r->FitToRect(TRectF(100, 100, 200, 150), TRectF(10, 20, 30, 40));
  EXPECT_EQ(m.Transform(TPointF(10, 20)), TPointF(100, 100));
  EXPECT_EQ(m.Transform(TPointF(30, 40)), TPointF(200, 150));
  r->SetX(10);
  r->SetY(20);
  r->SetWidth(20);
  r->SetHeight(20);
  EXPECT_EQ(r->GetBoundsRect(TMatrix::CreateTranslation(5, 5)), TRectF(15, 25, 35, 45));
}

TEST(SVGElementListeners, DestroyingAReferencedElementClearsTheUse) {
  TSVGDocument doc;
  auto* rect = AddNew<TSVGRectangle>(&doc);
  rect->SetID("target");
  auto* use = AddNew<TSVGUse>(&doc);
  use->SetReference("target");
  // Setting the reference registers the use with its target, which is how it learns that the
  // target goes away.
  EXPECT_EQ(rect->GetListeners().GetCount(), 1);
  doc.GetItems().Remove(rect);
  EXPECT_EQ(use->GetReference(), "");

  // The same after loading, where the use stands before what it shows.
  doc.LoadFromText(R"svg(<svg xmlns:xlink="http://www.w3.org/1999/xlink"><use id="u" xlink:href="#late"/><g id="late"/></svg>)svg");
  // The reference is kept without the "#" of the link, and it is connected although the target
  // comes later in the text.
  auto* loaded = static_cast<TSVGUse*>(doc.FindElement("u"));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetReference(), "late");
  doc.GetItems().Remove(doc.FindElement("late"));
  EXPECT_EQ(loaded->GetReference(), "");
}

TEST(SVGElementChanges, OnChangeAndUpdateBatching) {
  TSVGDocument doc;
  auto* r = AddNew<TSVGRectangle>(&doc);
  std::vector<TObject*> senders;
  doc.OnChange = [&](TObject* s) { senders.push_back(s); };
  r->SetTitle("t");
  // The number of notifications is left open; only the sender of the last one is fixed.
  ASSERT_FALSE(senders.empty());
  EXPECT_EQ(senders.back(), r);
  senders.clear();
  r->SetTitle("t");  // same value: silent
  EXPECT_TRUE(senders.empty());
  doc.BeginUpdate();
  r->SetTitle("u");
  r->SetLanguage("en");
  AddNew<TSVGCircle>(&doc);
  EXPECT_TRUE(senders.empty());
  doc.EndUpdate();
  // The three changes made inside the batch arrive as one, with a null sender because no single
  // element stands for them.
  EXPECT_EQ(senders, std::vector<TObject*>{nullptr});
}

TEST(SVGElementClone, CloneCopiesTheSubtreeWithUniqueIds) {
  TSVGDocument doc;
  doc.LoadFromText(R"svg(<svg><g id="g" class="a b" fill="red"><rect id="r" width="4"/><circle id="c" r="2"/></g></svg>)svg");
  TSVGElement* g = doc.FindElement("g");
  // The clone goes into the same document as its source, so each id in the subtree clashes and
  // gets the copy suffix.
  std::unique_ptr<TSVGElement> copy(g->Clone(&doc));
  EXPECT_EQ(copy->GetID(), "g Copy");
  ASSERT_EQ(copy->GetCount(), 2);
  EXPECT_EQ(copy->GetItem(0)->GetID(), "r Copy");
  EXPECT_EQ(copy->GetClasses()->GetCommaText(), "a,b");
  EXPECT_TRUE(copy->GetItem(1)->Is<TSVGCircle>());

  TSVGDocument other;
  // Assigning to another document meets no clashing ids, so the saved text comes out identical.
  other.Assign(&doc);
  EXPECT_EQ(other.SaveToText(), doc.SaveToText());
}

}  // namespace
}  // namespace ov
