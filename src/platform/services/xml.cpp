#include "platform/services/xml.h"

namespace hs {

XmlDocument parse_xml(std::string_view text, std::size_t max_size) {
  XmlDocument result;
  if (text.size() > max_size) {
    result.error_ = "XML document is too large (" + std::to_string(text.size()) + " bytes, limit " +
                    std::to_string(max_size) + ")";
    return result;
  }
  // A document type declaration is the door to entity expansion and external entities;
  // a configuration never needs one, so it is refused outright rather than skipped.
  if (text.find("<!DOCTYPE") != std::string_view::npos) {
    result.error_ = "XML document type declarations are not accepted";
    return result;
  }
  const unsigned flags = pugi::parse_default | pugi::parse_doctype;
  const pugi::xml_parse_result parsed =
      result.document_.load_buffer(text.data(), text.size(), flags, pugi::encoding_utf8);
  if (!parsed) {
    result.error_ = std::string("XML parse error: ") + parsed.description() + " at offset " +
                    std::to_string(parsed.offset);
    return result;
  }
  for (pugi::xml_node node = result.document_.first_child(); node; node = node.next_sibling()) {
    if (node.type() == pugi::node_doctype) {
      result.error_ = "XML document type declarations are not accepted";
      result.document_.reset();
      return result;
    }
  }
  if (!result.document_.document_element()) {
    result.error_ = "XML document has no root element";
    return result;
  }
  result.ok_ = true;
  return result;
}

}  // namespace hs
