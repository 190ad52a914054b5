// Whether a file starts as an import block or a document at all.
#include "kqcss/ContainerCheck.h"

#include "kqcss/Files.h"
#include "kqcss/StyleTable.h"
#include "kqcss/ToolError.h"
#include "kqcss/kqcss.h"

namespace kqcss::tool {

std::optional<std::string> neitherContainer(Bytes bytes) {
  if (bytes.size() < kImportHeaderBytes) return std::nullopt;
  if (identifyContainer(bytes) == Container::ImportBlock) return std::nullopt;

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

ByteVector readContainer(const std::string& path, std::istream& standardInput) {
  ByteVector bytes = readInput(path, standardInput);
  if (bytes.empty()) throw ToolError::result(KQ_RESULT_BAD_INPUT, path, "the file is empty");
  if (auto neither = neitherContainer(bytes)) {
    throw ToolError::result(KQ_RESULT_BAD_INPUT, path, *neither);
  }
  return bytes;
}

}  // namespace kqcss::tool
