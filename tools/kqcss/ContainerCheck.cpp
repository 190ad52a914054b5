// Whether a file starts as an import block or a document at all.
#include "ContainerCheck.h"

#include "StyleTable.h"

namespace kqcss::tool {

std::optional<std::string> neitherContainer(Bytes bytes) {
  if (bytes.size() < kImportHeaderBytes) return std::nullopt;
  if (identifyContainer(bytes) == Container::ImportBlock) return std::nullopt;

  // The data version is not looked at: a newer or older document is still a document, and the
  // filter names its version.
  if (bytes.size() > kDocumentHeaderBytes) {
    const auto chunkCount = loadLe<std::uint16_t>(bytes, 2);
    const auto firstChunk = loadLe<std::uint32_t>(bytes, 4);
    const auto entryCount = loadLe<std::uint16_t>(bytes, 8);
    const auto firstEntry = loadLe<std::uint32_t>(bytes, 10);
    auto inside = [&bytes](std::uint32_t offset) {
      return offset >= kDocumentHeaderBytes && offset < bytes.size();
    };
    const bool walkable = entryCount != 0 ? inside(firstEntry) : inside(firstChunk);
    if (chunkCount != 0 && firstChunk >= kDocumentHeaderBytes && walkable) return std::nullopt;
  }
  return std::string(
      "the file is neither an import block (its header's sizes do not agree with the file) nor "
      "a document (its header does not hold together); a style sheet goes to kqcss import or "
      "kqcss convert");
}

}  // namespace kqcss::tool
