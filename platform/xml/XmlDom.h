#pragma once
// XML DOM over libxml2: the document and node handles the SVG engine reads and writes.
//
// Handles, not objects: IXMLDocument and IXMLNode are small copyable values that share
// ownership of the underlying tree (a shared_ptr to it). A node handle therefore never outlives
// its tree, whatever happens to the document handle it came from.
//
// Removed nodes: a node unlinked from the tree (RemoveChild, ReplaceChild, DeleteChild,
// SetText on an element, RemoveAttribute, SetDocumentElement) is not freed at once; it stays
// owned by its tree and is freed with it. Handles to removed nodes stay valid and can still be
// read, edited or re-inserted. Nodes created with CreateElement or ImportNode are owned the same
// way until they are inserted.
//
// Parsing is safe by default: no network access, no external entities, no external DTD; internal
// entities are expanded within libxml2's amplification limits (an entity-expansion bomb fails
// fast with EXMLParseError). Whitespace-only text nodes and CDATA sections are kept.
// Parse errors raise EXMLParseError with libxml2's message and the line and column.
//
// A document and its nodes must be used from one thread at a time; different documents may be
// parsed and edited on different threads concurrently.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/core/Streams.h"

struct _xmlNode;

namespace ov {

inline constexpr const char* SVGNamespaceURI = "http://www.w3.org/2000/svg";
inline constexpr const char* XLinkNamespaceURI = "http://www.w3.org/1999/xlink";
inline constexpr const char* XMLNamespaceURI = "http://www.w3.org/XML/1998/namespace";

enum TXMLNodeType : uint8_t {
  ntReserved,
  ntElement,
  ntAttribute,
  ntText,
  ntCData,
  ntEntityRef,
  ntEntity,
  ntProcessingInstr,
  ntComment,
  ntDocument,
  ntDocType,
  ntDocFragment,
  ntNotation
};

// The printable name of a node type, spelt as the enumerator: "ntElement", "ntText", ...
const char* XMLNodeTypeName(TXMLNodeType type);

class IXMLDocument;
class IXMLNodeList;

namespace xml_detail {
struct TXMLTree;
struct TXMLDocumentState;
}  // namespace xml_detail

class IXMLNode {
 public:
  IXMLNode() = default;  // the nil node

  explicit operator bool() const { return FNode != nullptr; }
  bool IsNil() const { return FNode == nullptr; }
  friend bool operator==(const IXMLNode& a, const IXMLNode& b) { return a.FNode == b.FNode; }

  // ---- identity ----
  TXMLNodeType GetNodeType() const;
  const char* GetNodeTypeName() const { return XMLNodeTypeName(GetNodeType()); }
  // Element and attribute names without their prefix; the target of a processing instruction;
  // the name of an entity reference; "" for text, CDATA, comment and document nodes.
  std::string GetLocalName() const;
  // The qualified name ("xlink:href"); "#text", "#cdata-section", "#comment", "#document" for
  // the unnamed kinds.
  std::string GetNodeName() const;
  std::string GetPrefix() const;        // "" when the node has no prefix
  std::string GetNamespaceURI() const;  // "" when the node is in no namespace

  // ---- tree navigation ----
  IXMLNode GetParentNode() const;  // nil for the document node and for removed nodes
  IXMLDocument GetOwnerDocument() const;
  bool HasChildNodes() const;
  // A snapshot of the children at the time of the call (indexed access in O(1)).
  IXMLNodeList GetChildNodes() const;
  IXMLNode GetFirstChild() const;
  IXMLNode GetLastChild() const;
  IXMLNode GetNextSibling() const;
  IXMLNode GetPreviousSibling() const;
  // The first child element with this local name (any namespace); nil when there is none.
  IXMLNode FindChild(std::string_view localName) const;

  // ---- attributes (element nodes; other kinds have none) ----
  IXMLNodeList GetAttributeNodes() const;  // ntAttribute nodes; their text is the value
  int GetAttributeCount() const;
  IXMLNode GetAttributeNode(int index) const;  // EListError when out of range
  // Index in the attribute list of the attribute with this (qualified) name, or -1.
  int IndexOfAttribute(std::string_view name) const;
  // name: "href" matches an attribute in no namespace; "xlink:href" resolves the prefix up the
  // tree and matches by namespace URI (or by the literal name when the prefix is undeclared).
  // "xmlns" and "xmlns:p" answer the namespace declarations made on this element.
  bool HasAttribute(std::string_view name) const;
  // Matches the local part of name in the given namespace ("" = no namespace).
  bool HasAttribute(std::string_view name, std::string_view namespaceURI) const;
  std::string GetAttribute(std::string_view name) const;  // "" when absent
  std::string GetAttribute(std::string_view name, std::string_view namespaceURI) const;
  // A prefixed name uses the namespace its prefix has in scope; "xlink" and "xml" are declared
  // on this element when missing. Other undeclared prefixes keep the literal qualified name.
  void SetAttribute(std::string_view name, std::string_view value);
  // Sets the attribute in namespaceURI, reusing a prefix in scope for it or declaring the
  // prefix of qualifiedName (or "xlink" / a generated one) on this element.
  void SetAttribute(std::string_view qualifiedName, std::string_view namespaceURI, std::string_view value);
  bool RemoveAttribute(std::string_view name);  // false when absent
  bool RemoveAttribute(std::string_view name, std::string_view namespaceURI);
  void RemoveAttribute(int index);  // EListError when out of range

  // ---- namespaces ----
  // The URI bound to prefix at this node, looking up the tree ("" prefix = default namespace);
  // "" when unbound.
  std::string FindNamespaceURI(std::string_view prefix) const;
  // Declares xmlns[:prefix]="uri" on this element (replacing a declaration of the same prefix).
  // Declaring the default namespace on an element that is in no namespace moves it into it, as
  // a reparse of the saved text would.
  void DeclareNamespace(std::string_view prefix, std::string_view namespaceURI);

  // ---- text ----
  // Elements: the concatenated text of all text and CDATA descendants. Text, CDATA, comment,
  // processing-instruction and attribute nodes: their content.
  std::string GetText() const;
  // Elements: replaces all children by one text node (none for ""). Other kinds: sets content.
  void SetText(std::string_view text);
  // True for an element whose children are all text nodes (at least one). CDATA children do not
  // count: callers read CDATA sections on their own, so a style sheet is not read twice.
  bool IsTextElement() const;
  // The node serialised as XML (the element with its attributes and children), without
  // re-indentation.
  std::string GetXML() const;

  // ---- building ----
  // Appends a child element. name may be "prefix:local". With no namespaceURI the element takes
  // the namespace its prefix (or the default namespace) has in scope; with one, an in-scope
  // declaration is reused or xmlns[:prefix] is declared on the new element.
  IXMLNode AddChild(std::string_view name, std::string_view namespaceURI = {});
  IXMLNode AddText(std::string_view text);
  IXMLNode AddCData(std::string_view text);
  IXMLNode AddComment(std::string_view text);
  // The first child element with this local name, appended (as AddChild) when there is none.
  IXMLNode FindOrAddChild(std::string_view name, std::string_view namespaceURI = {});
  // Removes the first child element with this local name; false when there is none.
  bool DeleteChild(std::string_view localName);
  // Appends node; a node of another document is deep-copied first (the copy is returned), a node
  // of this tree is moved. EInvalidOperation when node is this node or one of its ancestors.
  IXMLNode AppendChild(const IXMLNode& node);
  // Removes a child of this node; EInvalidOperation when child is not one.
  void RemoveChild(const IXMLNode& child);
  // Puts newChild in the place of oldChild (deep-copying it first when it belongs to another
  // document) and answers the inserted node. oldChild is removed.
  IXMLNode ReplaceChild(const IXMLNode& newChild, const IXMLNode& oldChild);

  // Internal: the libxml2 node (for this folder's implementation and tests of the adapter).
  _xmlNode* Handle() const { return FNode; }

 private:
  friend class IXMLDocument;
  friend class IXMLNodeList;
  IXMLNode(_xmlNode* node, std::shared_ptr<xml_detail::TXMLTree> tree) : FNode(node), FTree(std::move(tree)) {}
  _xmlNode* CheckedNode() const;
  _xmlNode* CheckedElement(const char* operation) const;
  IXMLNode Wrap(_xmlNode* node) const;
  IXMLNode InsertChild(const IXMLNode& node, _xmlNode* replacing);

  _xmlNode* FNode = nullptr;
  std::shared_ptr<xml_detail::TXMLTree> FTree;
};

// A snapshot of a child or attribute list.
class IXMLNodeList {
 public:
  IXMLNodeList() = default;
  int GetCount() const { return static_cast<int>(FNodes.size()); }
  IXMLNode Get(int index) const;  // EListError "List index out of bounds (%d)"
  IXMLNode operator[](int index) const { return Get(index); }
  IXMLNode First() const;  // nil when empty
  IXMLNode Last() const;   // nil when empty
  // First element (or attribute) with this local name; nil when none.
  IXMLNode FindNode(std::string_view localName) const;
  int IndexOf(const IXMLNode& node) const;  // -1 when absent

 private:
  friend class IXMLNode;
  std::vector<_xmlNode*> FNodes;
  std::shared_ptr<xml_detail::TXMLTree> FTree;
};

class IXMLDocument {
 public:
  IXMLDocument() = default;  // the nil document; use NewXMLDocument() for an empty one

  explicit operator bool() const { return FState != nullptr; }
  friend bool operator==(const IXMLDocument& a, const IXMLDocument& b) { return a.FState == b.FState; }

  // ---- loading: each replaces the whole content; on error the previous content is kept ----
  // Reads the rest of the stream; the encoding comes from the content (BOM, XML declaration).
  void LoadFromStream(TStream& stream);
  void LoadFromFile(const std::string& fileName);  // EFOpenError when unreadable
  void LoadFromBytes(std::string_view bytes);      // raw bytes, encoding from the content
  // UTF-8 text; a declared encoding is ignored since the text is already decoded.
  void LoadFromXML(std::string_view text);

  // ---- saving (UTF-8 with an XML declaration) ----
  // Indent nodes automatically when saving; elements with text content keep theirs untouched.
  bool GetNodeAutoIndent() const;
  void SetNodeAutoIndent(bool value);
  void SaveToStream(TStream& stream) const;
  void SaveToFile(const std::string& fileName) const;  // EFOpenError when not writable
  std::string GetXML() const;                           // the whole document as text

  // ---- content ----
  IXMLNode GetNode() const;             // the document node (ntDocument)
  IXMLNode GetDocumentElement() const;  // nil when the document is empty
  // Makes element (created here, or imported from another document) the root; the previous
  // root is removed.
  void SetDocumentElement(const IXMLNode& element);
  // A new element not yet in the tree. name may be "prefix:local"; with a namespaceURI the
  // element declares it (xmlns or xmlns:prefix).
  IXMLNode CreateElement(std::string_view name, std::string_view namespaceURI = {});
  // A copy of node (with its descendants when deep) owned by this document, not yet inserted.
  IXMLNode ImportNode(const IXMLNode& node, bool deep = true);

 private:
  friend class IXMLNode;
  friend IXMLDocument NewXMLDocument();
  explicit IXMLDocument(std::shared_ptr<xml_detail::TXMLDocumentState> state) : FState(std::move(state)) {}
  xml_detail::TXMLDocumentState& State() const;

  std::shared_ptr<xml_detail::TXMLDocumentState> FState;
};

// An empty document (no document element).
IXMLDocument NewXMLDocument();
// Shorthands that create a document and load it.
IXMLDocument LoadXMLDocument(const std::string& fileName);
IXMLDocument LoadXMLData(std::string_view text);

// Whether text can stand in character data or an attribute value of XML 1.0: valid UTF-8 of
// characters the Char production allows (no C0 control but tab, LF and CR; no U+FFFE, U+FFFF).
bool IsXMLText(std::string_view text);
// Whether name is an XML name without a colon (an NCName), as an attribute's local name is.
bool IsXMLNCName(std::string_view name);

}  // namespace ov
