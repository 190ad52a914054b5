// Exporting a document block through the filter.
#include "kqcss/commands/DocumentExport.h"

#include <optional>

#include "kqcss/DocumentPlacement.h"
#include "kqcss/RecordDecoder.h"
#include "kqcss/Files.h"
#include "kqcss/StyleTable.h"
#include "kqcss/ToolError.h"
#include "kqcss/Utf.h"
#include "kqcss/library/FilterCalls.h"
#include "kqcss/kqcss.h"

namespace kqcss::tool {
namespace {

// The names in the document that the export refuses, in table order.
std::vector<std::string> refusedNames(Bytes document) {
  std::vector<std::string> names;
  try {
    StyleTable table = locateStyleTable(document);
    for (const RecordSpan& span : walkRecords(document, table)) {
      Bytes record = document.subspan(span.offset, span.length);
      if (exportRefusesName(record)) names.push_back(utf16ToUtf8(recordName(record)));
    }
  } catch (const ToolError&) {
    // The document was checked before the export; nothing more to say about it here.
  }
  return names;
}

// Bytes that read as text at the start: a style sheet given where a document was expected.
bool looksLikeText(Bytes bytes) {
  constexpr std::size_t kLook = 14;
  if (bytes.size() < kLook) return false;
  for (std::size_t i = 0; i < kLook; ++i) {
    std::uint8_t byte = bytes[i];
    bool text = (byte >= 0x20 && byte < 0x7F) || byte == '\t' || byte == '\n' || byte == '\r';
    if (!text) return false;
  }
  return true;
}

std::string explainExportFailure(std::uint16_t code, Bytes document,
                                 const std::optional<std::string>& layoutProblem,
                                 const std::string& hint) {
  switch (code) {
    case KQ_RESULT_BAD_STYLE_NAME: {
      std::vector<std::string> names = refusedNames(document);
      std::string message;
      if (names.size() == 1) {
        message = "the style name \"" + names.front() + "\" cannot be a selector";
      } else if (names.empty()) {
        message = "a style name cannot be a selector";
      } else {
        message = std::to_string(names.size()) + " style names cannot be selectors: ";
        for (std::size_t i = 0; i < names.size(); ++i) message += (i ? ", " : "") + names[i];
      }
      return message + hint;
    }
    case KQ_RESULT_MEMORY:
      return "the filter ran out of global memory";
    case KQ_RESULT_OUTPUT:
      return "the filter could not write the output";
    default: {
      std::string message = layoutProblem ? *layoutProblem : "the filter refused the document";
      if (looksLikeText(document)) {
        message += "; the file looks like text, not a document block (convert takes style sheets)";
      }
      return message;
    }
  }
}

}  // namespace

void addExportTargetOptions(CLI::App& command, ExportTarget& target) {
  command.add_option("-o,--output", target.output, "Where the CSS goes (default: standard output)")
      ->type_name("OUT.css");
  command.add_flag("--memory", target.memory,
                   "Export through the memory block rather than the output file's handle");
}

void exportDocument(Bytes document, const std::string& subject, const ExportTarget& target,
                    ToolStreams& streams, const std::string& hint) {
  // Bytes the filter would refuse at once (a bad header or chunk tag) go to it, so that it gives
  // its own result; bytes that run past their end stay here.
  std::optional<std::string> layoutProblem;
  try {
    // The layout only: decoding every record's fields would cost more than the export.
    StyleTable table = locateStyleTable(document);
    std::uint32_t position = 0;
    for (const RecordSpan& span : walkRecords(document, table)) {
      checkRecordLayout(document.subspan(span.offset, span.length), ++position, span.offset);
    }
  } catch (const ToolError& error) {
    if (!error.refusedByFilter()) throw error.about(subject);
    layoutProblem = error.message();
  }

  ExportOutcome outcome;
  if (target.memory || !canReplaceFile(target.output)) {
    outcome = callExportToMemory(document);
    if (outcome.code == KQ_RESULT_OK) writeOutput(target.output, outcome.text, streams.out);
  } else {
    writeThroughHandle(target.output, [&](void* file) {
      outcome = callExportToFile(document, file);
      return outcome.code == KQ_RESULT_OK;
    });
  }
  if (outcome.code != KQ_RESULT_OK) {
    throw ToolError::result(outcome.code, subject,
                            explainExportFailure(outcome.code, document, layoutProblem, hint));
  }
}

}  // namespace kqcss::tool
