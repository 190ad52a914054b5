// The generated style sheet of the benchmarks: plain text, nothing of the library.
#include <string>

#include "bench/Generated.h"

namespace kqcss::bench {

std::string generatedSheet(int n) {
  std::string css;
  css.reserve(static_cast<std::size_t>(n) * 120);
  for (int i = 0; i < n; ++i) {
    std::string name = "Style" + std::to_string(i);
    css += name;
    css += " { font: italic bold 12pt/14pt 'Times New Roman', serif; color: #";
    css += std::to_string(100000 + i % 800000).substr(0, 6);
    css += "; margin: 1pt 2pt; text-align: center; border-left: 1pt solid red }\n";
  }
  return css;
}

}  // namespace kqcss::bench
