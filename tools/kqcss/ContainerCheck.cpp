// Whether a file starts as an import block or a document at all.
#include "kqcss/ContainerCheck.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "kqcss/Files.h"
#include "kqcss/StyleTable.h"
#include "kqcss/ToolError.h"
#include "kqcss/kqcss.h"

namespace kqcss::tool {

std::optional<std::string> neitherContainer(Bytes bytes) {
  if (bytes.size() < kImportHeaderBytes) return std::nullopt;
  if (identifyContainer(bytes) == Container::ImportBlock) return std::nullopt;

  if (auto kind = knownFileKind(bytes)) {
    return "the file is " + *kind +
           ", neither an import block nor a document; a style sheet goes to kqcss import or "
           "kqcss convert";
  }
  // The data version is not looked at: a newer or older document is still a document, and the
  // filter names its version.
  if (bytes.size() > kDocumentHeaderBytes) {
    const auto header = loadLe<DocumentHeader>(bytes, 0);
    auto inside = [&bytes](std::uint32_t offset) {
      return offset >= kDocumentHeaderBytes && offset < bytes.size();
    };
    const bool walkable =
        header.entryCount != 0 ? inside(header.firstEntry) : inside(header.firstChunk);
    if (header.chunkCount != 0 && header.firstChunk >= kDocumentHeaderBytes && walkable) {
      return std::nullopt;
    }
  }
  return std::string(
      "the file is neither an import block (its header's sizes do not agree with the file) nor "
      "a document (its header does not hold together); a style sheet goes to kqcss import or "
      "kqcss convert");
}

// No document starts so: each magic reads as a data version outside the 900 to 2000 of the
// host's documents, which the filter would report as newer or older data.
std::optional<std::string> knownFileKind(Bytes bytes) {
  static constexpr std::pair<std::string_view, std::string_view> kKinds[] = {
      {"\x7F"
       "ELF",
       "a program (ELF)"},
      {"MZ", "a Windows program"},
      {"\x89PNG", "a PNG picture"},
      {"GIF8", "a GIF picture"},
      {"\xFF\xD8\xFF", "a JPEG picture"},
      {"%PDF", "a PDF file"},
      {"PK\x03\x04", "a ZIP archive"},
  };
  const std::string_view start(reinterpret_cast<const char*>(bytes.data()),
                               std::min<std::size_t>(bytes.size(), 8));
  for (const auto& [magic, kind] : kKinds) {
    if (start.starts_with(magic)) return std::string(kind);
  }
  return std::nullopt;
}

ByteVector readContainer(const std::string& path, std::istream& standardInput) {
  ByteVector bytes = readInput(path, standardInput);
  if (bytes.empty()) throw ToolError::result(KQ_RESULT_BAD_INPUT, path, "the file is empty");
  if (auto neither = neitherContainer(bytes)) {
    throw ToolError::result(KQ_RESULT_BAD_INPUT, path, *neither);
  }
  return bytes;
}

}  // namespace kqcss::tool
