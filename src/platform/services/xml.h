#pragma once
// XML documents from outside the program (the ad configuration). Parsing is pugixml's;
// this layer adds what outside input needs: a size cap and no document type declarations,
// so no DTD, external entity or entity expansion can ever be involved.
// The configuration reader works on the pugixml document directly.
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

// Parses UTF-8 text. Refused: text over `max_size` bytes, a DOCTYPE, malformed XML, a
// document with no root element.
XmlDocument parse_xml(std::string_view text, std::size_t max_size = xml_default_max_size);

}  // namespace hs
