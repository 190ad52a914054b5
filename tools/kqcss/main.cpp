// kqcss, the command-line host of the kqcss filter.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "kqcss/commands/CommandLine.h"

#ifdef _WIN32
#  include <fcntl.h>
#  include <io.h>
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
  // Tables and CSS with its CRLF line ends pass through the standard streams byte for byte.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return kqcss::tool::runTool(args, {std::cin, std::cout, std::cerr});
}
