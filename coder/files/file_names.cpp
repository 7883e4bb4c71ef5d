#include "files/file_names.h"

#include "codec/decoder.h"

namespace coder {

std::string output_name_from_header(std::string_view header_text, bool* controls_replaced) {
  std::string_view word = header_name(header_text);
  size_t cut = word.find_last_of(":\\/");
  if (cut != std::string_view::npos) word.remove_prefix(cut + 1);
  std::string name(word.substr(0, max_file_name));
  bool replaced = false;
  for (char& c : name) {
    if (static_cast<unsigned char>(c) < 32 || c == 127) {
      c = '_';
      replaced = true;
    }
  }
  if (controls_replaced) *controls_replaced = replaced;
  return name;
}

}  // namespace coder
