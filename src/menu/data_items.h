// The program's built-in data as a stream of comma-separated items, read strictly in order from
// the start (like a DATA/READ pair). Each line of the text holds a run of items; a line end also
// ends an item. Unquoted items lose their leading and trailing blanks; a quoted item keeps
// everything between its quotes.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kovra {

class DataItems {
 public:
  // The stream is the given texts one after another (each text a run of whole lines).
  explicit DataItems(std::initializer_list<std::string_view> texts);

  // Back to the first item.
  void restore() { next_ = 0; }
  bool atEnd() const { return next_ >= items_.size(); }
  // The next item as text; "" past the end.
  std::string readText();
  // The next item converted as a numeric text: leading digits with an optional sign and point,
  // 0 when it holds none; 0 past the end.
  double readNumber();

 private:
  void splitLine(std::string_view line);

  std::vector<std::string> items_;
  size_t next_ = 0;
};

}  // namespace kovra
