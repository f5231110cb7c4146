#pragma once
// XML documents from outside the program (the ad configuration). A document is used only
// when it is well-formed XML 1.0: expat, a conforming parser, decides that, and its events
// build the pugixml tree the configuration reader walks. On top of well-formedness this
// layer asks what outside input needs: a size cap, UTF-8 whatever the declaration says,
// and no document type declaration, so no DTD, external entity or entity expansion can
// ever be involved (only the five predefined entities and character references remain).
#include <cstddef>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace hs {

inline constexpr std::size_t xml_default_max_size = 1024 * 1024;

class XmlDocument {
 public:
  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  // Why the text was refused, when not ok.
  const std::string& error() const { return error_; }
  // The root element (empty node when not ok).
  pugi::xml_node root() const { return ok_ ? document_.document_element() : pugi::xml_node(); }
  const pugi::xml_document& document() const { return document_; }
  pugi::xml_document& document() { return document_; }

 private:
  friend XmlDocument parse_xml(std::string_view, std::size_t);
  bool ok_ = false;
  std::string error_;
  pugi::xml_document document_;
};

// Parses UTF-8 text. Refused: text over `max_size` bytes, a DOCTYPE, and anything that is
// not well-formed: no root or more than one, text outside the root, an undefined entity, a
// bare "&" or "<" in a value, a reference to or a raw character that XML does not allow,
// an attribute twice on one element, bytes that are not UTF-8. The tree holds elements,
// their attributes (values as XML normalises them) and text; comments and processing
// instructions are left out.
XmlDocument parse_xml(std::string_view text, std::size_t max_size = xml_default_max_size);

}  // namespace hs
