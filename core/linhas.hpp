#pragma once

#include <string_view>
#include <vector>

namespace lumora {

// The lines of a text without their '\n'; a last line without one counts, an empty text has none.
// They point into `texto`. Plain string work, so reading a small file never builds a stream and
// its locale.
std::vector<std::string_view> linhasDe(std::string_view texto);

}  // namespace lumora
