// The Exporter: document checks, the walk to the style table, the text buffer and its output.
#include "filter/Exporter.h"

#include "filter/Result.h"

namespace kqcss {

Exporter::Exporter(void* document, void* file, void** outHandle, const void* hostBlock,
                   std::int32_t* outCount)
    : document_(document), file_(file), outHandle_(outHandle), hostBlock_(hostBlock),
      outCount_(outCount) {}

Exporter::~Exporter() = default;

void Exporter::run() {
  // The export road is not built yet: every export fails as a failed conversion.
  fail(Result::BadArgument);
}

}  // namespace kqcss
