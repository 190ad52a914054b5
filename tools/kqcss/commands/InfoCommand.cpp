// kqcss info: what GetFilterInfo reports.
#include <optional>

#include "kqcss/commands/Command.h"
#include "kqcss/library/FilterCalls.h"

namespace kqcss::tool {

// Prints the values the filter reports about itself, plus the ANSI code page where one is known.
// The callback only stores the action, so the filter is not called while the command line is still
// being parsed.
void addInfoCommand(CLI::App& app, CommandContext& context) {
  CLI::App* command = app.add_subcommand("info", "Show what the filter's GetFilterInfo reports");
  command->callback([&context] {
    context.action = [&context] {
      FilterInfoValues info = callFilterInfo();
      std::ostream& out = context.streams.out;
      out << "data versions: " << info.lowestVersion << " to " << info.highestVersion << '\n';
      out << "FilterInfo: " << info.size << " bytes, " << info.constant12 << " at offset 12, "
          << info.constant22 << " at offset 22\n";
      // With no code page to report the line is left out, and the command still returns 0.
      if (std::optional<unsigned> page = ansiCodePage()) {
        out << "ANSI code page: " << *page << '\n';
      }
      return 0;
    };
  });
}

}  // namespace kqcss::tool
