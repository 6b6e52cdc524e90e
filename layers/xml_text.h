// XML written straight into a text as it is made, element by element, with
// no tree in memory: each element on its own line, indented two blanks a
// level, an element holding only text on one line, an empty one closed with
// " />". Names are the caller's own, written as given, and must outlive their
// element (literals); texts and attribute values are escaped (&, <, > and, in
// a value, the double quote).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace skerrit::layers {

class XmlText {
 public:
  // The text starts with the declaration of XML 1.0 in UTF-8.
  XmlText();

  using Attributes = std::initializer_list<std::pair<std::string_view, std::string_view>>;

  // An element that holds others, until its Close.
  void Open(std::string_view name, Attributes attributes = {});
  void Close();
  // An element that holds only `text`.
  void Leaf(std::string_view name, std::string_view text);
  // An element with attributes and nothing inside.
  void Empty(std::string_view name, Attributes attributes);

  // The whole text, every element closed; the writer is spent.
  std::string Finish() &&;

 private:
  void StartTag(std::string_view name, Attributes attributes);
  void Indent();

  std::string text_;
  std::vector<std::string_view> open_;
};

}  // namespace skerrit::layers
