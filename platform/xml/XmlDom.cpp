/*
 * Builds an XML document object model on libxml2 whose node handles stay usable while the tree is
 * edited. Text goes through ParseMemory into a TXMLTree, which Install attaches to the shared
 * state of a document. A node handle pairs a raw libxml2 pointer with a shared reference to its
 * tree, so a tree lives until the last document or node using it is gone. Nodes taken out of the
 * tree are parked in Detached instead of being freed, and go back in through InsertChild. Saving
 * runs through Serialise, which always writes UTF-8. ParseMemory and NewTree both call
 * EnsureLibxml before they touch libxml2; only that set-up is locked, not the trees.
 */
#include "platform/xml/XmlDom.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unordered_set>

#include "platform/core/StrUtils.h"

namespace ov {

namespace xml_detail {

// One libxml2 tree and everything detached from it. Detached subtrees (removed children,
// created or imported nodes not yet inserted) are kept here as roots so handles to them stay
// valid; they are freed together with the document.
struct TXMLTree {
  // Owned: freed by the destructor together with every node linked under it.
  xmlDocPtr Doc = nullptr;
  // Holds roots only. A node must be here exactly while it has no parent: one that is also linked
  // into the tree would be freed twice, one that is in neither place would leak.
  std::unordered_set<xmlNodePtr> Detached;
  // Weak because the state owns the tree; a strong reference back would form a cycle and neither
  // would be freed.
  std::weak_ptr<TXMLDocumentState> Document;

  explicit TXMLTree(xmlDocPtr doc) : Doc(doc) {}
  // Copying is barred because two owners of one Doc would both free it.
  TXMLTree(const TXMLTree&) = delete;
  TXMLTree& operator=(const TXMLTree&) = delete;
  ~TXMLTree() {
    // Detached nodes first: freeing names may consult the document's dictionary.
    for (xmlNodePtr node : Detached) xmlFreeNode(node);
    xmlFreeDoc(Doc);
  }

  // Call after unlinking a node or creating one without a parent; from then on the tree frees it.
  void Adopt(xmlNodePtr node) { Detached.insert(node); }
  // Call before linking a parked node again, so that ownership passes back to its new parent.
  void Release(xmlNodePtr node) { Detached.erase(node); }
};

// What all copies of a document handle share. Loading swaps Tree but leaves the state itself in
// place, so each copy sees the new content and NodeAutoIndent survives the load.
struct TXMLDocumentState {
  // Set by both places that create a state, NewXMLDocument and GetOwnerDocument, so the methods
  // use it without a null test.
  std::shared_ptr<TXMLTree> Tree;
  bool NodeAutoIndent = false;
};

}  // namespace xml_detail

using xml_detail::TXMLDocumentState;
using xml_detail::TXMLTree;

namespace {

// ---------------------------------------------------------------- libxml2 set-up and errors

#if LIBXML_VERSION >= 21200
using TXmlErrorArg = const xmlError*;
#else
using TXmlErrorArg = xmlError*;
#endif

// External entities and external DTDs are never read, whatever asks for them.
xmlParserInputPtr RefuseExternalEntity(const char* /*url*/, const char* /*id*/, xmlParserCtxtPtr /*ctxt*/) {
  return nullptr;
}

void IgnoreGenericError(void* /*ctx*/, const char* /*msg*/, ...) {}
void IgnoreStructuredError(void* /*ctx*/, TXmlErrorArg /*error*/) {}

// Called before each tree is made. The first part runs once per process, the second once per
// thread, since libxml2 keeps its error handlers per thread.
void EnsureLibxml() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    // The loader is a single process-wide setting, so it also applies to other code in the program
    // that parses with libxml2.
    xmlSetExternalEntityLoader(RefuseExternalEntity);
    // Defaults for threads created from now on; never print to stderr.
    xmlThrDefSetGenericErrorFunc(nullptr, IgnoreGenericError);
    xmlThrDefSetStructuredErrorFunc(nullptr, IgnoreStructuredError);
  });
  // libxml2's error handlers are per thread; silence them on threads that existed before.
  thread_local bool silenced = false;
  if (!silenced) {
    xmlSetGenericErrorFunc(nullptr, IgnoreGenericError);
    xmlSetStructuredErrorFunc(nullptr, IgnoreStructuredError);
    silenced = true;
  }
}

// DOCTYPEs are allowed and internal entities expanded (NOENT is safe because the entity
// loader above refuses every external resource); no network; CDATA and blank text kept.
// XML_PARSE_HUGE stays off so libxml2's amplification and size limits apply.
constexpr int kParseOptions = XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_COMPACT | XML_PARSE_BIG_LINES;

// The one error kept from a parse. Line and Column stay 0 when libxml2 gives no position, and
// RaiseParseError then leaves them out.
struct TParseErrors {
  std::string Message;
  int Line = 0;
  int Column = 0;
  bool Fatal = false;
};

// Errors of the parse running on this thread; the callback is synchronous.
thread_local TParseErrors* tCurrentErrors = nullptr;

// Picks the error worth reporting. Warnings are dropped; the first ordinary error is held until a
// fatal one replaces it, and nothing replaces a fatal one. For the sequence error A, error B,
// fatal C, fatal D, the result is C.
void CollectParseError(void* /*userData*/, TXmlErrorArg error) {
  TParseErrors* errors = tCurrentErrors;
  if (errors == nullptr || error == nullptr || error->level < XML_ERR_ERROR) return;
  const bool fatal = error->level == XML_ERR_FATAL;
  // Keep the first fatal error: it is the one that stopped the parse.
  if (!errors->Message.empty() && (errors->Fatal || !fatal)) return;
  std::string message = error->message != nullptr ? error->message : "XML parse error";
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  errors->Message = std::move(message);
  errors->Line = error->line;
  // For parser errors libxml2 puts the column in int2.
  errors->Column = error->int2;
  errors->Fatal = fatal;
}

[[noreturn]] void RaiseParseError(const TParseErrors& errors, const char* fallback) {
  std::string message = errors.Message.empty() ? fallback : errors.Message;
  if (errors.Line > 0) {
    message += " (line " + std::to_string(errors.Line);
    if (errors.Column > 0) message += ", column " + std::to_string(errors.Column);
    message += ")";
  }
  throw EXMLParseError(message);
}

// A namespace name as written text reads it back: libxml2 writes a declaration's value without
// escaping tabs and line breaks, which the next reader's attribute-value normalisation turns into
// spaces, so they are spaces from the start.
void SpacesForWhitespace(xmlNsPtr ns) {
  // Each character is replaced by one of the same size, so the string is edited where it lies and
  // no pointer to the declaration changes.
  for (auto* c = const_cast<xmlChar*>(ns->href); c && *c; ++c)
    if (*c == '\t' || *c == '\n' || *c == '\r') *c = ' ';
}

// Walks the subtree in document order using only parent and next links, so nesting depth costs no
// stack.
void NormaliseNamespaceNames(xmlNodePtr node) {
  // Iterative: documents may nest deeply.
  for (xmlNodePtr n = node; n != nullptr;) {
    if (n->type == XML_ELEMENT_NODE)
      for (xmlNsPtr d = n->nsDef; d != nullptr; d = d->next) SpacesForWhitespace(d);
    // Only elements are descended into; the children of an entity reference belong to the entity's
    // declaration, not to this subtree.
    if (n->type == XML_ELEMENT_NODE && n->children != nullptr) {
      n = n->children;
      continue;
    }
    while (n != nullptr && n != node && n->next == nullptr) n = n->parent;
    // Back at the starting node means the walk is done. For r holding a (with child b) and c, the
    // order is r, a, b; then b has no sibling, the climb stops at a, and c follows; from c the
    // climb reaches r and ends.
    if (n == nullptr || n == node) break;
    n = n->next;
  }
}

// Parses bytes into a new tree or throws EXMLParseError; no document is touched here, so a failed
// load leaves the caller's content alone. A null encoding lets libxml2 go by the byte order mark
// or XML declaration, while a given one overrides the declaration.
std::shared_ptr<TXMLTree> ParseMemory(std::string_view bytes, const char* encoding) {
  EnsureLibxml();
  // libxml2 takes the length as an int, so a larger size would not survive the cast below.
  if (bytes.size() > static_cast<size_t>(INT_MAX)) throw EXMLParseError("XML input is too large");
  if (bytes.empty()) throw EXMLParseError("Document is empty");

  struct TCtxtDeleter {
    void operator()(xmlParserCtxtPtr c) const { xmlFreeParserCtxt(c); }
  };
  // The deleter frees the context on each way out, including the throws. The document is not freed
  // with it and has to be handled separately.
  std::unique_ptr<xmlParserCtxt, TCtxtDeleter> ctxt(xmlNewParserCtxt());
  if (!ctxt || ctxt->sax == nullptr) throw EXMLParseError("Out of memory");
  // The context has its own SAX table: routing errors here keeps them off stderr and per parse.
  ctxt->sax->serror = CollectParseError;
  // The older per-level callbacks are cleared so that messages arrive only through the structured
  // callback.
  ctxt->sax->warning = nullptr;
  ctxt->sax->error = nullptr;
  ctxt->vctxt.error = nullptr;
  ctxt->vctxt.warning = nullptr;

  TParseErrors errors;
  // The previous collector is put back after the parse, so a parse started while another runs on
  // the same thread would not lose the outer one's errors.
  TParseErrors* previous = tCurrentErrors;
  tCurrentErrors = &errors;
  xmlDocPtr doc = xmlCtxtReadMemory(ctxt.get(), bytes.data(), static_cast<int>(bytes.size()), nullptr, encoding,
                                    kParseOptions);
  tCurrentErrors = previous;
  // Both tests are needed: a document pointer can come back even though the input was not
  // well-formed, and it must then be freed here because no tree owns it yet.
  if (doc == nullptr || !ctxt->wellFormed) {
    if (doc != nullptr) xmlFreeDoc(doc);
    RaiseParseError(errors, "XML document is not well-formed");
  }
  // Done before the tree is handed out, so that lookups by URI see the same names that a saved and
  // reloaded copy would have.
  if (xmlNodePtr root = xmlDocGetRootElement(doc)) NormaliseNamespaceNames(root);
  return std::make_shared<TXMLTree>(doc);
}

// An empty document: it has an XML version but no root element until one is added.
std::shared_ptr<TXMLTree> NewTree() {
  EnsureLibxml();
  xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
  if (doc == nullptr) throw EXMLParseError("Out of memory");
  return std::make_shared<TXMLTree>(doc);
}

// ---------------------------------------------------------------- small helpers

const char* C(const xmlChar* s) { return reinterpret_cast<const char*>(s); }

// Null becomes an empty string, so callers cannot tell a missing libxml2 string from an empty one.
std::string Str(const xmlChar* s) { return s != nullptr ? std::string(C(s)) : std::string(); }

// Takes ownership of a libxml2-allocated string.
std::string TakeStr(xmlChar* s) {
  std::string result = Str(s);
  if (s != nullptr) xmlFree(s);
  return result;
}

// NUL-terminated copies for libxml2 calls.
struct TCStr {
  // The copy is needed because a string_view need not end in NUL. A temporary TCStr lives until
  // the end of the full expression, so its pointer may be passed to a call but not kept
  // afterwards.
  std::string Value;
  explicit TCStr(std::string_view s) : Value(s) {}
  const xmlChar* X() const { return BAD_CAST Value.c_str(); }
  // For libxml2 calls where null has its own meaning, such as "the default namespace" for a prefix
  // or "no namespace" for a URI.
  const xmlChar* OrNull() const { return Value.empty() ? nullptr : X(); }
};

// Compares without allocating. A null string equals an empty view, which is how the default
// namespace, stored with a null prefix, matches the prefix "".
bool Same(const xmlChar* a, std::string_view b) {
  if (a == nullptr) return b.empty();
  const size_t n = std::strlen(C(a));
  return n == b.size() && std::memcmp(a, b.data(), n) == 0;
}

// Splits at the first colon: "svg:rect" gives "svg" and "rect", "rect" gives an empty prefix and
// "rect". Both results point into name and live no longer than it does.
void SplitQName(std::string_view name, std::string_view& prefix, std::string_view& local) {
  const size_t colon = name.find(':');
  if (colon == std::string_view::npos) {
    prefix = {};
    local = name;
  } else {
    prefix = name.substr(0, colon);
    local = name.substr(colon + 1);
  }
}

// Cuts after the last colon, so a literal name with an undeclared prefix, "p:item", still yields
// "item". The result points into the argument.
std::string_view StripPrefix(std::string_view name) {
  const size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool IsElement(xmlNodePtr n) { return n != nullptr && n->type == XML_ELEMENT_NODE; }
// Only elements and attributes keep a namespace pointer at this position of the struct. On a
// document node the same place holds other data, so ask this before reading ns on a node of
// unknown kind.
bool HasNsField(xmlNodePtr n) { return n->type == XML_ELEMENT_NODE || n->type == XML_ATTRIBUTE_NODE; }
bool CanHaveChildren(xmlNodePtr n) {
  return n->type == XML_ELEMENT_NODE || n->type == XML_DOCUMENT_NODE || n->type == XML_DOCUMENT_FRAG_NODE;
}

// The kinds that can be placed under an element (or, partly, the document).
bool IsInsertable(xmlElementType t) {
  switch (t) {
    case XML_ELEMENT_NODE:
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_ENTITY_REF_NODE:
    case XML_PI_NODE:
    case XML_COMMENT_NODE:
      return true;
    default:
      return false;
  }
}

// Looks at direct children only and returns the first match in document order, whatever its
// namespace. Text and comments are passed over.
xmlNodePtr FindChildElement(xmlNodePtr parent, std::string_view localName) {
  for (xmlNodePtr c = parent->children; c != nullptr; c = c->next)
    if (IsElement(c) && StripPrefix(C(c->name)) == localName) return c;
  return nullptr;
}

// The well-known prefixes that may be used without a declaration.
const char* WellKnownNamespace(std::string_view prefix) {
  if (prefix == "xlink") return XLinkNamespaceURI;
  if (prefix == "xml") return XMLNamespaceURI;
  return nullptr;
}

// The namespace uri with the wanted prefix for element el: an in-scope declaration with the
// same prefix and URI is reused, otherwise one is declared on el.
xmlNsPtr NamespaceFor(xmlDocPtr doc, xmlNodePtr el, std::string_view prefix, std::string_view uri) {
  TCStr p(prefix), u(uri);
  // The xml prefix is built in; libxml2 supplies its declaration, and none is added to the
  // element.
  if (prefix == "xml") return xmlSearchNs(doc, el, BAD_CAST "xml");
  // The search climbs from el through its ancestors, so an element that should reuse an outer
  // declaration has to be linked to its parent first, as AddChild does.
  xmlNsPtr ns = xmlSearchNs(doc, el, p.OrNull());
  if (ns != nullptr && Same(ns->href, uri)) return ns;
  // A declaration here hides one with the same prefix further up for el and its descendants.
  // libxml2 returns null if el itself already declares the prefix, and that becomes the exception.
  ns = xmlNewNs(el, u.X(), p.OrNull());
  if (ns == nullptr) throw EInvalidOperation("Cannot declare namespace " + u.Value);
  return ns;
}

// Attributes in a namespace need a prefix: the wanted one when it is bound to uri or free,
// else any in-scope prefix bound to uri, else "xlink" for XLink, else a fresh "nsN". A prefix
// bound to another URI is never rebound, since names already using it would change meaning.
xmlNsPtr AttributeNamespace(xmlDocPtr doc, xmlNodePtr el, std::string_view prefix, std::string_view uri) {
  TCStr u(uri);
  if (prefix == "xml") return xmlSearchNs(doc, el, BAD_CAST "xml");
  if (!prefix.empty()) {
    xmlNsPtr ns = xmlSearchNs(doc, el, TCStr(prefix).X());
    // The prefix is free here, so NamespaceFor finds nothing to reuse and declares it on el.
    if (ns == nullptr) return NamespaceFor(doc, el, prefix, uri);
    if (Same(ns->href, uri)) return ns;
  }
  xmlNsPtr ns = xmlSearchNsByHref(doc, el, u.X());
  // A default declaration cannot serve: an attribute written without a prefix is in no namespace,
  // whatever xmlns says.
  if (ns != nullptr && ns->prefix != nullptr) return ns;
  // Starting from an empty candidate, the loop tries "ns1", "ns2" and so on until one is unbound
  // in scope. If "ns1" is already in use, "ns2" is declared. The "xlink" candidate falls back to
  // the same series when it is taken.
  std::string candidate = prefix.empty() && uri == XLinkNamespaceURI ? "xlink" : "";
  for (int i = 1; candidate.empty() || xmlSearchNs(doc, el, BAD_CAST candidate.c_str()) != nullptr; ++i)
    candidate = "ns" + std::to_string(i);
  return NamespaceFor(doc, el, candidate, uri);
}

// Finds the attribute named by a qualified name, the way HasAttribute documents it.
xmlAttrPtr FindAttr(xmlNodePtr el, std::string_view name) {
  std::string_view prefix, local;
  SplitQName(name, prefix, local);
  // An unprefixed name matches only attributes in no namespace, so "href" does not find
  // "xlink:href".
  if (prefix.empty()) return xmlHasNsProp(el, TCStr(name).X(), nullptr);
  xmlNsPtr ns = xmlSearchNs(el->doc, el, TCStr(prefix).X());
  if (ns != nullptr) return xmlHasNsProp(el, TCStr(local).X(), ns->href);
  // Undeclared prefix: libxml2 keeps the literal qualified name.
  return xmlHasNsProp(el, TCStr(name).X(), nullptr);
}

// Any prefix in name is ignored; the URI decides. An empty URI means an attribute in no namespace.
xmlAttrPtr FindAttrNS(xmlNodePtr el, std::string_view name, std::string_view uri) {
  TCStr local(StripPrefix(name)), u(uri);
  return xmlHasNsProp(el, local.X(), u.OrNull());
}

// "xmlns" / "xmlns:p" name the namespace declarations, which libxml2 keeps apart from attributes.
xmlNsPtr FindNsDecl(xmlNodePtr el, std::string_view name) {
  std::string_view prefix;
  if (name == "xmlns") {
    prefix = {};
  } else if (name.starts_with("xmlns:")) {
    prefix = name.substr(6);
  } else {
    return nullptr;
  }
  for (xmlNsPtr d = el->nsDef; d != nullptr; d = d->next)
    if (Same(d->prefix, prefix)) return d;
  return nullptr;
}

// Links node as the last child of parent (or before `before`) without libxml2's merging of
// adjacent text nodes, which would free a node a handle may still point to.
void LinkChild(xmlNodePtr parent, xmlNodePtr node, xmlNodePtr before) {
  node->parent = parent;
  if (before != nullptr) {
    node->next = before;
    node->prev = before->prev;
    if (before->prev != nullptr) {
      before->prev->next = node;
    } else {
      parent->children = node;
    }
    before->prev = node;
  } else {
    node->next = nullptr;
    node->prev = parent->last;
    if (parent->last != nullptr) {
      parent->last->next = node;
    } else {
      parent->children = node;
    }
    parent->last = node;
  }
}

std::string AttrValue(xmlAttrPtr attr) {
  if (attr == nullptr) return {};
  // The common case: one text child.
  if (attr->children != nullptr && attr->children->next == nullptr && attr->children->type == XML_TEXT_NODE)
    return Str(attr->children->content);
  // Several children occur when the value holds entity references; this call joins the pieces and
  // replaces the references by their text.
  return TakeStr(xmlNodeListGetString(attr->doc, attr->children, 1));
}

// Appends the text and CDATA content of node's descendants.
void CollectText(xmlNodePtr node, std::string& out) {
  for (xmlNodePtr c = node->children; c != nullptr; c = c->next) {
    switch (c->type) {
      case XML_TEXT_NODE:
      case XML_CDATA_SECTION_NODE:
        if (c->content != nullptr) out += C(c->content);
        break;
      case XML_ELEMENT_NODE:
        CollectText(c, out);
        break;
      default:
        break;
    }
  }
}

// ---------------------------------------------------------------- serialisation

int WriteToString(void* context, const char* buffer, int len) {
  static_cast<std::string*>(context)->append(buffer, static_cast<size_t>(len));
  return len;
}

// The target string belongs to Serialise, so there is nothing to close.
int CloseNothing(void*) { return 0; }

// A null node writes the whole document with its XML declaration; otherwise just that subtree is
// written, without one.
std::string Serialise(xmlDocPtr doc, xmlNodePtr node, bool indent) {
  std::string out;
  int options = indent ? XML_SAVE_FORMAT : 0;
  if (node != nullptr) options |= XML_SAVE_NO_DECL;
  xmlSaveCtxtPtr save = xmlSaveToIO(WriteToString, CloseNothing, &out, "UTF-8", options);
  if (save == nullptr) throw EXMLParseError("Out of memory");
  long rc = node != nullptr ? xmlSaveTree(save, node) : xmlSaveDoc(save, doc);
  // Closing flushes what libxml2 still buffers into out, so the string is complete only after
  // this. It also comes before the error check so that the save context is freed on failure too.
  xmlSaveClose(save);
  if (rc < 0) throw EXMLParseError("Cannot serialise the XML document");
  return out;
}

// Node kinds without a counterpart become ntReserved.
TXMLNodeType MapType(xmlElementType t) {
  switch (t) {
    case XML_ELEMENT_NODE: return ntElement;
    case XML_ATTRIBUTE_NODE: return ntAttribute;
    case XML_TEXT_NODE: return ntText;
    case XML_CDATA_SECTION_NODE: return ntCData;
    case XML_ENTITY_REF_NODE: return ntEntityRef;
    case XML_ENTITY_NODE:
    case XML_ENTITY_DECL: return ntEntity;
    case XML_PI_NODE: return ntProcessingInstr;
    case XML_COMMENT_NODE: return ntComment;
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE: return ntDocument;
    case XML_DOCUMENT_TYPE_NODE:
    case XML_DTD_NODE: return ntDocType;
    case XML_DOCUMENT_FRAG_NODE: return ntDocFragment;
    case XML_NOTATION_NODE: return ntNotation;
    default: return ntReserved;
  }
}

[[noreturn]] void IndexError(int index) {
  throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

}  // namespace

// ================================================================ node types

const char* XMLNodeTypeName(TXMLNodeType type) {
  // Indexed by the enum value, so the order has to follow TXMLNodeType.
  static const char* const names[] = {"ntReserved", "ntElement",     "ntAttribute",       "ntText",
                                      "ntCData",    "ntEntityRef",   "ntEntity",          "ntProcessingInstr",
                                      "ntComment",  "ntDocument",    "ntDocType",         "ntDocFragment",
                                      "ntNotation"};
  return type <= ntNotation ? names[type] : "ntReserved";
}

// ================================================================ IXMLNode

_xmlNode* IXMLNode::CheckedNode() const {
  if (FNode == nullptr) throw EInvalidOperation("XML node is nil");
  return FNode;
}

// The operation name only serves the message, for example "AddText needs an element node, not
// ntComment".
_xmlNode* IXMLNode::CheckedElement(const char* operation) const {
  xmlNodePtr n = CheckedNode();
  if (n->type != XML_ELEMENT_NODE)
    throw EInvalidOperation(std::string(operation) + " needs an element node, not " +
                            XMLNodeTypeName(MapType(n->type)));
  return n;
}

// The new handle shares FTree, which keeps the whole tree alive even after the document handle is
// gone. A null pointer gives an empty handle, so callers can pass on libxml2's result untested.
IXMLNode IXMLNode::Wrap(_xmlNode* node) const { return node != nullptr ? IXMLNode(node, FTree) : IXMLNode(); }

TXMLNodeType IXMLNode::GetNodeType() const { return MapType(CheckedNode()->type); }

std::string IXMLNode::GetLocalName() const {
  xmlNodePtr n = CheckedNode();
  switch (n->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE:
    case XML_PI_NODE:
    case XML_ENTITY_REF_NODE:
      return n->name != nullptr ? std::string(StripPrefix(C(n->name))) : std::string();
    default:
      return {};
  }
}

std::string IXMLNode::GetNodeName() const {
  xmlNodePtr n = CheckedNode();
  switch (n->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE:
      // The prefix comes from the namespace the node is bound to. An undeclared one has no binding
      // and is already part of the literal name.
      if (n->ns != nullptr && n->ns->prefix != nullptr) return Str(n->ns->prefix) + ":" + Str(n->name);
      return Str(n->name);
    case XML_TEXT_NODE: return "#text";
    case XML_CDATA_SECTION_NODE: return "#cdata-section";
    case XML_COMMENT_NODE: return "#comment";
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE: return "#document";
    case XML_DOCUMENT_FRAG_NODE: return "#document-fragment";
    default: return Str(n->name);
  }
}

std::string IXMLNode::GetPrefix() const {
  xmlNodePtr n = CheckedNode();
  if (HasNsField(n)) {
    if (n->ns != nullptr) return Str(n->ns->prefix);
    // An undeclared prefix stays in the literal name.
    std::string_view name = C(n->name);
    const size_t colon = name.find(':');
    if (colon != std::string_view::npos) return std::string(name.substr(0, colon));
  }
  return {};
}

std::string IXMLNode::GetNamespaceURI() const {
  xmlNodePtr n = CheckedNode();
  return HasNsField(n) && n->ns != nullptr ? Str(n->ns->href) : std::string();
}

IXMLNode IXMLNode::GetParentNode() const {
  xmlNodePtr n = CheckedNode();
  return Wrap(n->parent);
}

// Returns the document that holds this node's tree. After another load, the old document's state
// points to a different tree, so a node kept from before gets a new document over its own old
// tree. That new state starts with NodeAutoIndent off.
IXMLDocument IXMLNode::GetOwnerDocument() const {
  CheckedNode();
  std::shared_ptr<TXMLDocumentState> state = FTree->Document.lock();
  if (!state || state->Tree != FTree) {
    // The document handle has moved on to other content (or is gone): give this tree its own.
    state = std::make_shared<TXMLDocumentState>();
    state->Tree = FTree;
    // Remembered so that further calls return the same document for as long as someone holds it;
    // the link is weak.
    FTree->Document = state;
  }
  return IXMLDocument(state);
}

bool IXMLNode::HasChildNodes() const {
  xmlNodePtr n = CheckedNode();
  return n->type != XML_ATTRIBUTE_NODE && n->children != nullptr;
}

// The list is a snapshot: later insertions and removals do not change it, so it can be walked
// while the children are being moved or removed.
IXMLNodeList IXMLNode::GetChildNodes() const {
  xmlNodePtr n = CheckedNode();
  IXMLNodeList list;
  list.FTree = FTree;
  // libxml2 stores an attribute's value as child nodes and lets an entity reference point to the
  // shared entity declaration. Neither counts as a child here.
  if (n->type != XML_ATTRIBUTE_NODE && n->type != XML_ENTITY_REF_NODE)
    for (xmlNodePtr c = n->children; c != nullptr; c = c->next) list.FNodes.push_back(c);
  return list;
}

IXMLNode IXMLNode::GetFirstChild() const {
  xmlNodePtr n = CheckedNode();
  return n->type == XML_ATTRIBUTE_NODE || n->type == XML_ENTITY_REF_NODE ? IXMLNode() : Wrap(n->children);
}

IXMLNode IXMLNode::GetLastChild() const {
  xmlNodePtr n = CheckedNode();
  return n->type == XML_ATTRIBUTE_NODE || n->type == XML_ENTITY_REF_NODE ? IXMLNode() : Wrap(n->last);
}

// On an attribute handle this steps to the next attribute of the same element, as libxml2 chains
// those through the same fields.
IXMLNode IXMLNode::GetNextSibling() const { return Wrap(CheckedNode()->next); }

IXMLNode IXMLNode::GetPreviousSibling() const { return Wrap(CheckedNode()->prev); }

IXMLNode IXMLNode::FindChild(std::string_view localName) const {
  xmlNodePtr n = CheckedNode();
  return CanHaveChildren(n) ? Wrap(FindChildElement(n, localName)) : IXMLNode();
}

// ---------------------------------------------------------------- attributes

IXMLNodeList IXMLNode::GetAttributeNodes() const {
  xmlNodePtr n = CheckedNode();
  IXMLNodeList list;
  list.FTree = FTree;
  if (IsElement(n))
    for (xmlAttrPtr a = n->properties; a != nullptr; a = a->next) list.FNodes.push_back(reinterpret_cast<xmlNodePtr>(a));
  return list;
}

int IXMLNode::GetAttributeCount() const {
  xmlNodePtr n = CheckedNode();
  int count = 0;
  if (IsElement(n))
    for (xmlAttrPtr a = n->properties; a != nullptr; a = a->next) ++count;
  return count;
}

// A negative index, one past the end, or a node that is not an element all raise EListError.
IXMLNode IXMLNode::GetAttributeNode(int index) const {
  xmlNodePtr n = CheckedNode();
  if (IsElement(n) && index >= 0) {
    int i = 0;
    for (xmlAttrPtr a = n->properties; a != nullptr; a = a->next, ++i)
      if (i == index) return Wrap(reinterpret_cast<xmlNodePtr>(a));
  }
  IndexError(index);
}

int IXMLNode::IndexOfAttribute(std::string_view name) const {
  xmlNodePtr n = CheckedNode();
  if (!IsElement(n)) return -1;
  // If nothing is found this is null, which no attribute in the loop equals, so the result is -1.
  xmlAttrPtr found = FindAttr(n, name);
  int i = 0;
  for (xmlAttrPtr a = n->properties; a != nullptr; a = a->next, ++i)
    if (a == found) return i;
  return -1;
}

bool IXMLNode::HasAttribute(std::string_view name) const {
  xmlNodePtr n = CheckedNode();
  return IsElement(n) && (FindAttr(n, name) != nullptr || FindNsDecl(n, name) != nullptr);
}

bool IXMLNode::HasAttribute(std::string_view name, std::string_view namespaceURI) const {
  xmlNodePtr n = CheckedNode();
  return IsElement(n) && FindAttrNS(n, name, namespaceURI) != nullptr;
}

std::string IXMLNode::GetAttribute(std::string_view name) const {
  xmlNodePtr n = CheckedNode();
  if (!IsElement(n)) return {};
  // Real attributes come first; a name such as "xmlns:p" then falls through to the declarations,
  // whose value is the URI.
  if (xmlAttrPtr a = FindAttr(n, name)) return AttrValue(a);
  if (xmlNsPtr d = FindNsDecl(n, name)) return Str(d->href);
  return {};
}

std::string IXMLNode::GetAttribute(std::string_view name, std::string_view namespaceURI) const {
  xmlNodePtr n = CheckedNode();
  return IsElement(n) ? AttrValue(FindAttrNS(n, name, namespaceURI)) : std::string();
}

// Adds the attribute or replaces its value. The prefix is resolved in the order: declared in
// scope, well known, undeclared. Thus "xlink:href" on an element without that declaration also
// declares xlink there, while an unknown "p:x" is stored under that literal name.
void IXMLNode::SetAttribute(std::string_view name, std::string_view value) {
  xmlNodePtr n = CheckedElement("SetAttribute");
  // Declarations have to reach libxml2's own list; stored as plain attributes they would not bind
  // any prefix.
  if (name == "xmlns" || name.starts_with("xmlns:")) {
    DeclareNamespace(name == "xmlns" ? std::string_view() : name.substr(6), value);
    return;
  }
  std::string_view prefix, local;
  SplitQName(name, prefix, local);
  TCStr v(value);
  if (!prefix.empty()) {
    xmlNsPtr ns = xmlSearchNs(n->doc, n, TCStr(prefix).X());
    if (ns == nullptr) {
      if (const char* known = WellKnownNamespace(prefix)) ns = NamespaceFor(n->doc, n, prefix, known);
    }
    if (ns != nullptr) {
      if (xmlSetNsProp(n, ns, TCStr(local).X(), v.X()) == nullptr) throw EInvalidOperation("Cannot set attribute");
      return;
    }
  }
  if (xmlSetNsProp(n, nullptr, TCStr(name).X(), v.X()) == nullptr) throw EInvalidOperation("Cannot set attribute");
}

void IXMLNode::SetAttribute(std::string_view qualifiedName, std::string_view namespaceURI, std::string_view value) {
  // No namespace means the attribute must not carry a prefix, so only the local part is passed on.
  if (namespaceURI.empty()) {
    SetAttribute(StripPrefix(qualifiedName), value);
    return;
  }
  xmlNodePtr n = CheckedElement("SetAttribute");
  std::string_view prefix, local;
  SplitQName(qualifiedName, prefix, local);
  // The prefix written may differ from the one asked for when that one is bound to another URI;
  // the URI is what counts.
  xmlNsPtr ns = AttributeNamespace(n->doc, n, prefix, namespaceURI);
  if (xmlSetNsProp(n, ns, TCStr(local).X(), TCStr(value).X()) == nullptr)
    throw EInvalidOperation("Cannot set attribute");
}

bool IXMLNode::RemoveAttribute(std::string_view name) {
  xmlNodePtr n = CheckedNode();
  if (!IsElement(n)) return false;
  xmlAttrPtr a = FindAttr(n, name);
  if (a == nullptr) return false;
  // Unlinked and parked, so a handle the caller still holds to this attribute stays valid.
  xmlUnlinkNode(reinterpret_cast<xmlNodePtr>(a));
  FTree->Adopt(reinterpret_cast<xmlNodePtr>(a));
  return true;
}

bool IXMLNode::RemoveAttribute(std::string_view name, std::string_view namespaceURI) {
  xmlNodePtr n = CheckedNode();
  if (!IsElement(n)) return false;
  xmlAttrPtr a = FindAttrNS(n, name, namespaceURI);
  if (a == nullptr) return false;
  xmlUnlinkNode(reinterpret_cast<xmlNodePtr>(a));
  FTree->Adopt(reinterpret_cast<xmlNodePtr>(a));
  return true;
}

void IXMLNode::RemoveAttribute(int index) {
  // Raises EListError for a bad index before anything is changed. The attributes after the removed
  // one move down by one index.
  xmlNodePtr a = GetAttributeNode(index).FNode;
  xmlUnlinkNode(a);
  FTree->Adopt(a);
}

// ---------------------------------------------------------------- namespaces

std::string IXMLNode::FindNamespaceURI(std::string_view prefix) const {
  xmlNodePtr n = CheckedNode();
  // An attribute has no scope of its own, so the search starts at its element; a detached
  // attribute has none and ends in the branch below.
  if (n->type == XML_ATTRIBUTE_NODE) n = n->parent;
  if (n == nullptr || n->type == XML_DOCUMENT_NODE) {
    return prefix == "xml" ? XMLNamespaceURI : "";
  }
  xmlNsPtr ns = xmlSearchNs(n->doc, n, TCStr(prefix).OrNull());
  return ns != nullptr ? Str(ns->href) : std::string();
}

// Binds a prefix on this element, or changes the URI if the element already declares it. An empty
// prefix sets the default namespace.
void IXMLNode::DeclareNamespace(std::string_view prefix, std::string_view namespaceURI) {
  xmlNodePtr n = CheckedElement("DeclareNamespace");
  if (prefix == "xml" || prefix == "xmlns") return;  // predeclared; cannot be rebound
  xmlNsPtr ns = nullptr;
  for (xmlNsPtr d = n->nsDef; d != nullptr; d = d->next) {
    if (Same(d->prefix, prefix)) {
      ns = d;
      break;
    }
  }
  TCStr uri(namespaceURI);
  if (ns != nullptr) {
    // The declaration is changed in place because names point to it: every element and attribute
    // bound through it moves to the new URI at once.
    xmlFree(const_cast<xmlChar*>(ns->href));
    ns->href = xmlStrdup(uri.X());
  } else {
    ns = xmlNewNs(n, uri.X(), TCStr(prefix).OrNull());
    if (ns == nullptr) throw EInvalidOperation("Cannot declare namespace");
  }
  SpacesForWhitespace(ns);
  // An unprefixed element in no namespace joins the new default one, as it would if the text were
  // parsed again. A literal "p:a" does not, because its name has a prefix.
  if (prefix.empty() && n->ns == nullptr && std::strchr(C(n->name), ':') == nullptr) n->ns = ns;
}

// ---------------------------------------------------------------- text

std::string IXMLNode::GetText() const {
  xmlNodePtr n = CheckedNode();
  switch (n->type) {
    case XML_ELEMENT_NODE:
    case XML_DOCUMENT_NODE:
    case XML_DOCUMENT_FRAG_NODE: {
      std::string out;
      CollectText(n, out);
      return out;
    }
    case XML_ATTRIBUTE_NODE:
      return AttrValue(reinterpret_cast<xmlAttrPtr>(n));
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
      return Str(n->content);
    default:
      return {};
  }
}

// Replaces the content with plain text. On an element that includes its child elements, and an
// empty text leaves it with no children.
void IXMLNode::SetText(std::string_view text) {
  xmlNodePtr n = CheckedNode();
  TCStr t(text);
  switch (n->type) {
    case XML_ELEMENT_NODE: {
      // Children are detached, not freed: handles to them stay valid.
      while (xmlNodePtr c = n->children) {
        xmlUnlinkNode(c);
        FTree->Adopt(c);
      }
      if (!text.empty()) {
        xmlNodePtr tn = xmlNewDocTextLen(n->doc, t.X(), static_cast<int>(text.size()));
        if (tn == nullptr) throw EInvalidOperation("Out of memory");
        LinkChild(n, tn, nullptr);
      }
      break;
    }
    case XML_ATTRIBUTE_NODE: {
      xmlAttrPtr a = reinterpret_cast<xmlAttrPtr>(n);
      if (a->parent != nullptr) {
        // libxml2 finds the existing attribute by name and namespace and only swaps its value, so
        // this handle still points to a live node.
        xmlSetNsProp(a->parent, a->ns, a->name, t.X());
      } else {
        xmlNodeSetContent(n, t.X());
      }
      break;
    }
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
      xmlNodeSetContentLen(n, t.X(), static_cast<int>(text.size()));
      break;
    default:
      throw EInvalidOperation(std::string("Cannot set the text of a node of type ") + XMLNodeTypeName(MapType(n->type)));
  }
}

// True only if there is at least one child and all are text nodes; an empty element, a CDATA
// section or a comment makes it false.
bool IXMLNode::IsTextElement() const {
  xmlNodePtr n = CheckedNode();
  if (!IsElement(n) || n->children == nullptr) return false;
  for (xmlNodePtr c = n->children; c != nullptr; c = c->next)
    if (c->type != XML_TEXT_NODE) return false;
  return true;
}

std::string IXMLNode::GetXML() const {
  xmlNodePtr n = CheckedNode();
  if (n->type == XML_DOCUMENT_NODE) return Serialise(n->doc, nullptr, false);
  if (IsElement(n) && n->parent != nullptr && n->parent->type == XML_ELEMENT_NODE) {
    // Serialise a copy: copying declares the namespaces the element inherits, so the text
    // parses on its own.
    xmlNodePtr copy = xmlDocCopyNode(n, n->doc, 1);
    if (copy == nullptr) throw EInvalidOperation("Out of memory");
    std::string out;
    try {
      out = Serialise(n->doc, copy, false);
    } catch (...) {
      xmlFreeNode(copy);
      throw;
    }
    // The copy was never adopted by the tree, so it is freed here on success and in the handler
    // above on failure.
    xmlFreeNode(copy);
    return out;
  }
  // Top-level and detached nodes are written directly.
  return Serialise(n->doc, n, false);
}

// ---------------------------------------------------------------- building

IXMLNode IXMLNode::AddChild(std::string_view name, std::string_view namespaceURI) {
  xmlNodePtr n = CheckedNode();
  if (!CanHaveChildren(n)) throw EInvalidOperation(std::string("Cannot add a child to a node of type ") + XMLNodeTypeName(MapType(n->type)));
  std::string_view prefix, local;
  SplitQName(name, prefix, local);
  xmlNodePtr child = xmlNewDocNode(n->doc, nullptr, TCStr(local).X(), nullptr);
  if (child == nullptr) throw EInvalidOperation("Cannot create element");
  // Linked before the namespace is looked up, so that NamespaceFor can find the declarations of
  // the ancestors and does not repeat them.
  LinkChild(n, child, nullptr);
  if (!namespaceURI.empty()) {
    child->ns = NamespaceFor(n->doc, child, prefix, namespaceURI);
  } else {
    // Take the namespace the name has in scope, as a reparse of the saved text would.
    xmlNsPtr ns = n->type == XML_ELEMENT_NODE ? xmlSearchNs(n->doc, n, TCStr(prefix).OrNull()) : nullptr;
    if (ns == nullptr && !prefix.empty()) {
      if (const char* known = WellKnownNamespace(prefix)) ns = NamespaceFor(n->doc, child, prefix, known);
    }
    if (ns != nullptr) {
      child->ns = ns;
    } else if (!prefix.empty()) {
      xmlNodeSetName(child, TCStr(name).X());  // undeclared prefix: keep the literal name
    }
  }
  return Wrap(child);
}

// Always makes a new node: two calls leave two adjacent text nodes, which become one when the
// saved text is read again.
IXMLNode IXMLNode::AddText(std::string_view text) {
  xmlNodePtr n = CheckedElement("AddText");
  xmlNodePtr c = xmlNewDocTextLen(n->doc, TCStr(text).X(), static_cast<int>(text.size()));
  if (c == nullptr) throw EInvalidOperation("Out of memory");
  LinkChild(n, c, nullptr);
  return Wrap(c);
}

IXMLNode IXMLNode::AddCData(std::string_view text) {
  xmlNodePtr n = CheckedElement("AddCData");
  xmlNodePtr c = xmlNewCDataBlock(n->doc, TCStr(text).X(), static_cast<int>(text.size()));
  if (c == nullptr) throw EInvalidOperation("Out of memory");
  LinkChild(n, c, nullptr);
  return Wrap(c);
}

IXMLNode IXMLNode::AddComment(std::string_view text) {
  xmlNodePtr n = CheckedNode();
  if (!CanHaveChildren(n)) throw EInvalidOperation("AddComment needs an element or document node");
  xmlNodePtr c = xmlNewDocComment(n->doc, TCStr(text).X());
  if (c == nullptr) throw EInvalidOperation("Out of memory");
  LinkChild(n, c, nullptr);
  return Wrap(c);
}

// The search goes by local name alone; the prefix and the URI matter only when a new child has to
// be created.
IXMLNode IXMLNode::FindOrAddChild(std::string_view name, std::string_view namespaceURI) {
  if (IXMLNode found = FindChild(StripPrefix(name))) return found;
  return AddChild(name, namespaceURI);
}

// Removes the first match only and reports whether there was one; the child stays usable through
// handles.
bool IXMLNode::DeleteChild(std::string_view localName) {
  IXMLNode child = FindChild(localName);
  if (!child) return false;
  RemoveChild(child);
  return true;
}

// Shared by AppendChild and ReplaceChild: puts node at the end, or in the place of replacing. All
// checks come before the first change. The result is the node that ended up in this tree, which is
// a copy if node came from another tree.
IXMLNode IXMLNode::InsertChild(const IXMLNode& node, _xmlNode* replacing) {
  xmlNodePtr n = CheckedNode();
  xmlNodePtr src = node.CheckedNode();
  if (!CanHaveChildren(n)) throw EInvalidOperation("Cannot insert a child into this node");
  if (!IsInsertable(src->type))
    throw EInvalidOperation(std::string("Cannot insert a node of type ") + XMLNodeTypeName(MapType(src->type)));
  if (n->type == XML_DOCUMENT_NODE) {
    // A document holds one element plus comments and processing instructions.
    if (src->type != XML_ELEMENT_NODE && src->type != XML_COMMENT_NODE && src->type != XML_PI_NODE)
      throw EInvalidOperation("Only elements, comments and processing instructions can be document children");
    // The root may be the node being replaced or the one being moved; either way one element
    // remains afterwards.
    xmlNodePtr root = xmlDocGetRootElement(reinterpret_cast<xmlDocPtr>(n));
    if (src->type == XML_ELEMENT_NODE && root != nullptr && root != replacing && root != src)
      throw EInvalidOperation("A document has only one document element");
  }

  xmlNodePtr child;
  if (node.FTree != FTree) {
    // A node's strings and ownership are tied to its document, so one from another tree is copied
    // and the original stays where it is.
    child = xmlDocCopyNode(src, n->doc, 1);
    if (child == nullptr) throw EInvalidOperation("Cannot copy node");
  } else {
    for (xmlNodePtr a = n; a != nullptr; a = a->parent)
      if (a == src) throw EInvalidOperation("A node cannot be inserted into itself or its descendants");
    // Replacing a node with itself changes nothing; going on would unlink it and then link it in
    // front of itself.
    if (src == replacing) return node;
    child = src;
    // A linked node leaves its old parent; an unlinked one is a parked root and has to leave
    // Detached, or it would be freed twice.
    if (child->parent != nullptr) {
      xmlUnlinkNode(child);
    } else {
      FTree->Release(child);
    }
  }
  // Linked in front of the old node first, which is then taken out, so the new one gets exactly
  // its position.
  LinkChild(n, child, replacing);
  if (replacing != nullptr) {
    xmlUnlinkNode(replacing);
    FTree->Adopt(replacing);
  }
  // Names in the moved subtree may refer to declarations on former ancestors; this rebinds them to
  // declarations in scope at the new place, adding those that are needed.
  if (child->type == XML_ELEMENT_NODE && n->type == XML_ELEMENT_NODE) xmlReconciliateNs(n->doc, child);
  return Wrap(child);
}

IXMLNode IXMLNode::AppendChild(const IXMLNode& node) { return InsertChild(node, nullptr); }

void IXMLNode::RemoveChild(const IXMLNode& child) {
  xmlNodePtr n = CheckedNode();
  xmlNodePtr c = child.CheckedNode();
  // An attribute's parent field also names its element, so the kind is tested separately.
  if (child.FTree != FTree || c->parent != n || c->type == XML_ATTRIBUTE_NODE)
    throw EInvalidOperation("The node is not a child of this node");
  xmlUnlinkNode(c);
  FTree->Adopt(c);
}

IXMLNode IXMLNode::ReplaceChild(const IXMLNode& newChild, const IXMLNode& oldChild) {
  xmlNodePtr n = CheckedNode();
  xmlNodePtr old = oldChild.CheckedNode();
  if (oldChild.FTree != FTree || old->parent != n || old->type == XML_ATTRIBUTE_NODE)
    throw EInvalidOperation("The node is not a child of this node");
  return InsertChild(newChild, old);
}

// ================================================================ IXMLNodeList

IXMLNode IXMLNodeList::Get(int index) const {
  if (index < 0 || index >= GetCount()) IndexError(index);
  return IXMLNode(FNodes[static_cast<size_t>(index)], FTree);
}

IXMLNode IXMLNodeList::First() const { return FNodes.empty() ? IXMLNode() : IXMLNode(FNodes.front(), FTree); }

IXMLNode IXMLNodeList::Last() const { return FNodes.empty() ? IXMLNode() : IXMLNode(FNodes.back(), FTree); }

// Works for lists of children and of attributes; the first match by local name wins, and no match
// gives an empty handle.
IXMLNode IXMLNodeList::FindNode(std::string_view localName) const {
  for (xmlNodePtr n : FNodes)
    if ((n->type == XML_ELEMENT_NODE || n->type == XML_ATTRIBUTE_NODE) && StripPrefix(C(n->name)) == localName)
      return IXMLNode(n, FTree);
  return {};
}

// Compares node pointers, so two handles to the same node match, while equal content in different
// nodes does not.
int IXMLNodeList::IndexOf(const IXMLNode& node) const {
  for (size_t i = 0; i < FNodes.size(); ++i)
    if (FNodes[i] == node.FNode) return static_cast<int>(i);
  return -1;
}

// ================================================================ IXMLDocument

TXMLDocumentState& IXMLDocument::State() const {
  if (!FState) throw EInvalidOperation("XML document is nil");
  return *FState;
}

namespace {
// The parsed tree is an argument, so parsing has finished before this runs, and a parse error
// leaves the document as it was. The old tree lives on while node handles refer to it.
void Install(TXMLDocumentState& state, const std::shared_ptr<TXMLDocumentState>& self,
             std::shared_ptr<TXMLTree> tree) {
  tree->Document = self;
  state.Tree = std::move(tree);
}
}  // namespace

void IXMLDocument::LoadFromBytes(std::string_view bytes) {
  TXMLDocumentState& state = State();
  Install(state, FState, ParseMemory(bytes, nullptr));
}

// The text is already decoded, so it is read as UTF-8 even if its XML declaration names another
// encoding.
void IXMLDocument::LoadFromXML(std::string_view text) {
  TXMLDocumentState& state = State();
  Install(state, FState, ParseMemory(text, "UTF-8"));
}

void IXMLDocument::LoadFromStream(TStream& stream) {
  // Checked up front so that an empty document handle fails before the stream is consumed.
  State();
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const int64_t n = stream.Read(buffer, sizeof buffer);
    // Short reads are fine; reading goes on from the current position until Read delivers nothing.
    if (n <= 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  LoadFromBytes(bytes);
}

void IXMLDocument::LoadFromFile(const std::string& fileName) {
  State();
  std::ifstream in(fileName, std::ios::binary);
  if (!in) throw EFOpenError("Cannot open file \"" + fileName + "\". " + std::strerror(errno));
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) throw EFOpenError("Cannot read file \"" + fileName + "\". " + std::strerror(errno));
  // An empty file ends up here with no bytes and gets the "Document is empty" error from
  // ParseMemory.
  LoadFromBytes(bytes.view());
}

bool IXMLDocument::GetNodeAutoIndent() const { return State().NodeAutoIndent; }

void IXMLDocument::SetNodeAutoIndent(bool value) { State().NodeAutoIndent = value; }

std::string IXMLDocument::GetXML() const {
  const TXMLDocumentState& state = State();
  return Serialise(state.Tree->Doc, nullptr, state.NodeAutoIndent);
}

void IXMLDocument::SaveToStream(TStream& stream) const {
  const std::string text = GetXML();
  size_t done = 0;
  while (done < text.size()) {
    const int64_t n = stream.Write(text.data() + done, static_cast<int64_t>(text.size() - done));
    // Write may take only part of the data, so the loop continues from done. A call that takes
    // nothing raises the error, since repeating it could go on forever.
    if (n <= 0) throw EStreamError("Stream write error");
    done += static_cast<size_t>(n);
  }
}

void IXMLDocument::SaveToFile(const std::string& fileName) const {
  // Serialised before the file is opened: opening truncates it, and a failure here must not cost
  // the existing content.
  const std::string text = GetXML();
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  if (!out) throw EFOpenError("Cannot create file \"" + fileName + "\". " + std::strerror(errno));
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closed before the test because buffered data may be written only now, and a full disk would
  // show up at this point.
  out.close();
  if (!out) throw EFOpenError("Cannot write file \"" + fileName + "\". " + std::strerror(errno));
}

IXMLNode IXMLDocument::GetNode() const {
  const TXMLDocumentState& state = State();
  // The document struct starts with the same fields as a node, so it can be handled as one; its
  // type field tells them apart.
  return IXMLNode(reinterpret_cast<xmlNodePtr>(state.Tree->Doc), state.Tree);
}

IXMLNode IXMLDocument::GetDocumentElement() const {
  const TXMLDocumentState& state = State();
  xmlNodePtr root = xmlDocGetRootElement(state.Tree->Doc);
  return root != nullptr ? IXMLNode(root, state.Tree) : IXMLNode();
}

// The former root is detached, not destroyed. An element from another document is copied in, so
// the handle passed does not refer to the new root in that case.
void IXMLDocument::SetDocumentElement(const IXMLNode& element) {
  IXMLNode docNode = GetNode();
  if (element.CheckedNode()->type != XML_ELEMENT_NODE)
    throw EInvalidOperation("The document element must be an element node");
  if (IXMLNode old = GetDocumentElement()) {
    docNode.ReplaceChild(element, old);
  } else {
    docNode.AppendChild(element);
  }
}

IXMLNode IXMLDocument::CreateElement(std::string_view name, std::string_view namespaceURI) {
  const TXMLDocumentState& state = State();
  xmlDocPtr doc = state.Tree->Doc;
  std::string_view prefix, local;
  SplitQName(name, prefix, local);
  // Without a URI the name is kept whole, prefix included. With one, only the local part is the
  // name and the prefix goes into the declaration.
  xmlNodePtr el = xmlNewDocNode(doc, nullptr, TCStr(namespaceURI.empty() ? name : local).X(), nullptr);
  if (el == nullptr) throw EInvalidOperation("Cannot create element");
  // Adopted at once, so the tree already owns the element if declaring the namespace throws.
  state.Tree->Adopt(el);
  if (!namespaceURI.empty()) el->ns = NamespaceFor(doc, el, prefix, namespaceURI);
  return IXMLNode(el, state.Tree);
}

// Makes a copy that belongs to this document but has no parent yet; it has to be placed with
// AppendChild or a similar call to appear in the output.
IXMLNode IXMLDocument::ImportNode(const IXMLNode& node, bool deep) {
  const TXMLDocumentState& state = State();
  xmlNodePtr src = node.CheckedNode();
  if (!IsInsertable(src->type))
    throw EInvalidOperation(std::string("Cannot import a node of type ") + XMLNodeTypeName(MapType(src->type)));
  xmlNodePtr copy = xmlDocCopyNode(src, state.Tree->Doc, deep ? 1 : 0);
  if (copy == nullptr) throw EInvalidOperation("Cannot copy node");
  state.Tree->Adopt(copy);
  return IXMLNode(copy, state.Tree);
}

IXMLDocument NewXMLDocument() {
  auto state = std::make_shared<TXMLDocumentState>();
  // Install needs the shared pointer as well as the state, to give the tree its weak link back.
  Install(*state, state, NewTree());
  return IXMLDocument(state);
}

IXMLDocument LoadXMLDocument(const std::string& fileName) {
  IXMLDocument doc = NewXMLDocument();
  doc.LoadFromFile(fileName);
  return doc;
}

IXMLDocument LoadXMLData(std::string_view text) {
  IXMLDocument doc = NewXMLDocument();
  doc.LoadFromXML(text);
  return doc;
}

// Tells whether text is valid UTF-8 made up of characters XML allows. Tab, line feed and carriage
// return are the only control characters below 0x20 accepted; empty text passes.
bool IsXMLText(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[pos]);
    if (b < 0x80) {
      if (b < 0x20 && b != '\t' && b != '\n' && b != '\r') return false;
      ++pos;
      continue;
    }
    const size_t start = pos;
    // DecodeUtf8 moves pos forward, so the distance from start is the length of the sequence just
    // read.
    const char32_t c = DecodeUtf8(text, pos);
    // A malformed sequence decodes as one byte of U+FFFD; a real U+FFFD takes three.
    if ((c == kReplacementChar && pos - start == 1) || c == 0xFFFE || c == 0xFFFF) return false;
  }
  return true;
}

bool IsXMLNCName(std::string_view name) {
  // The character check also rules out NUL. Without it, a name with a NUL after "a" would be
  // judged by the "a" alone, as libxml2 stops reading there.
  if (name.empty() || !IsXMLText(name)) return false;
  const std::string z(name);
  // The 0 permits no surrounding blanks, and a result of 0 means valid. "item" passes; "a:b" and
  // "1a" do not.
  return xmlValidateNCName(reinterpret_cast<const xmlChar*>(z.c_str()), 0) == 0;
}

}  // namespace ov
