// The Importer: argument checks, decoding, record staging and the output block.
#include "filter/Importer.h"

#include "filter/Result.h"

namespace kqcss {

Importer::Importer(void* reserved1, void* reserved2, const void* text, void** outHandle,
                   void* reserved3, void* reserved4)
    : reserved1_(reserved1), reserved2_(reserved2), text_(text), outHandle_(outHandle),
      reserved3_(reserved3), reserved4_(reserved4) {}

Importer::~Importer() = default;

void Importer::run() {
  // The import road is not built yet: every import fails as a failed conversion.
  fail(Result::BadArgument);
}

}  // namespace kqcss
