#include "platform/services/xml.h"

#include <expat.h>

#include <memory>
#include <string>

namespace hs {
namespace {

// Turns expat's events into pugixml nodes under `current`.
struct TreeBuilder {
  pugi::xml_node current;
  bool doctype_seen = false;
  XML_Parser parser = nullptr;
  // Expat hands text over in pieces; they are joined here and become one text node when
  // the next tag begins or ends.
  std::string text;

  void flush_text() {
    if (text.empty()) return;
    current.append_child(pugi::node_pcdata).set_value(text.c_str());
    text.clear();
  }
};

void XMLCALL on_start(void* user, const XML_Char* name, const XML_Char** attributes) {
  auto& b = *static_cast<TreeBuilder*>(user);
  b.flush_text();
  b.current = b.current.append_child(name);
  for (const XML_Char** a = attributes; a[0] != nullptr; a += 2)
    b.current.append_attribute(a[0]).set_value(a[1]);
}

void XMLCALL on_end(void* user, const XML_Char*) {
  auto& b = *static_cast<TreeBuilder*>(user);
  b.flush_text();
  b.current = b.current.parent();
}

void XMLCALL on_text(void* user, const XML_Char* text, int length) {
  // White space outside the root is all expat lets through there; it is not kept.
  auto& b = *static_cast<TreeBuilder*>(user);
  if (b.current.type() == pugi::node_document) return;
  b.text.append(text, static_cast<std::size_t>(length));
}

// A document type declaration is the door to entity expansion and external entities; a
// configuration never needs one, so it is refused outright rather than skipped.
void XMLCALL on_doctype(void* user, const XML_Char*, const XML_Char*, const XML_Char*, int) {
  auto& b = *static_cast<TreeBuilder*>(user);
  b.doctype_seen = true;
  XML_StopParser(b.parser, XML_FALSE);
}

// A few bytes from where expat stopped, so a publisher sees what it refused; anything but
// printable ASCII is shown as \xNN.
std::string excerpt_at(std::string_view text, long index) {
  if (index < 0 || static_cast<std::size_t>(index) >= text.size()) return {};
  constexpr std::size_t kLength = 24;
  std::string out;
  for (char c : text.substr(static_cast<std::size_t>(index), kLength)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f) {
      out += c;
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

struct ParserFree {
  void operator()(XML_ParserStruct* p) const { XML_ParserFree(p); }
};

}  // namespace

XmlDocument parse_xml(std::string_view text, std::size_t max_size) {
  XmlDocument result;
  if (text.size() > max_size) {
    result.error_ = "XML document is too large (" + std::to_string(text.size()) + " bytes, limit " +
                    std::to_string(max_size) + ")";
    return result;
  }
  // The encoding given here overrides the document's own declaration: the text is UTF-8
  // by contract, and a declaration cannot make expat read it as anything else.
  const std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreate("UTF-8"));
  if (!parser) {
    result.error_ = "XML parser could not be created";
    return result;
  }
  TreeBuilder builder{result.document_, false, parser.get(), {}};
  XML_SetUserData(parser.get(), &builder);
  XML_SetElementHandler(parser.get(), on_start, on_end);
  XML_SetCharacterDataHandler(parser.get(), on_text);
  XML_SetStartDoctypeDeclHandler(parser.get(), on_doctype);
  XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
  const XML_Status status =
      XML_Parse(parser.get(), text.data(), static_cast<int>(text.size()), XML_TRUE);
  if (builder.doctype_seen) {
    result.error_ = "XML document type declarations are not accepted";
  } else if (status != XML_STATUS_OK) {
    result.error_ = std::string("XML parse error: ") +
                    XML_ErrorString(XML_GetErrorCode(parser.get())) + " at line " +
                    std::to_string(XML_GetCurrentLineNumber(parser.get())) + ", column " +
                    std::to_string(XML_GetCurrentColumnNumber(parser.get()) + 1);
    const std::string near = excerpt_at(text, XML_GetCurrentByteIndex(parser.get()));
    if (!near.empty()) result.error_ += ", near \"" + near + "\"";
  } else if (!result.document_.document_element()) {
    result.error_ = "XML document has no root element";  // expat refuses this first
  } else {
    result.ok_ = true;
    return result;
  }
  result.document_.reset();
  return result;
}

}  // namespace hs
