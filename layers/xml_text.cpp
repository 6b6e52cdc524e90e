/*
 * Builds an indented XML document by appending to one string. Opening an element pushes its name
 * on a stack; the stack's depth gives the indent of the next element written, and its top names
 * the end tag that closing writes. Finishing closes whatever is still open, then moves the string
 * out.
 */
#include "layers/xml_text.h"

namespace skerrit::layers {
namespace {

void AppendEscaped(std::string& out, std::string_view text, bool inAttribute) {
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += inAttribute ? "&quot;" : "\"";
        break;
      default:
        out += c;
    }
  }
}

}  // namespace

XmlText::XmlText() : text_("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") {}

void XmlText::Indent() {
  text_.append(2 * open_.size(), ' ');
}

void XmlText::StartTag(std::string_view name, Attributes attributes) {
  Indent();
  text_ += '<';
  text_ += name;
  for (const auto& [attribute, value] : attributes) {
    text_ += ' ';
    text_ += attribute;
    text_ += "=\"";
    AppendEscaped(text_, value, true);
    text_ += '"';
  }
}

void XmlText::Open(std::string_view name, Attributes attributes) {
  StartTag(name, attributes);
  text_ += ">\n";
  open_.push_back(name);
}

void XmlText::Close() {
  if (open_.empty())
    return;
  const std::string_view name = open_.back();
  // The name is popped before indenting, so the end tag lines up with its start tag: with two
  // elements open, the inner one's end tag gets 2 blanks, not 4.
  open_.pop_back();
  Indent();
  text_ += "</";
  text_ += name;
  text_ += ">\n";
}

void XmlText::Leaf(std::string_view name, std::string_view text) {
  StartTag(name, {});
  text_ += '>';
  AppendEscaped(text_, text, false);
  text_ += "</";
  text_ += name;
  text_ += ">\n";
}

void XmlText::Empty(std::string_view name, Attributes attributes) {
  StartTag(name, attributes);
  text_ += " />\n";
}

std::string XmlText::Finish() && {
  while (!open_.empty())
    Close();
  return std::move(text_);
}

}  // namespace skerrit::layers
