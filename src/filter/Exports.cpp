// The three functions the host calls, and the frame around a conversion.
#include <cstring>
#include <memory>

#include "filter/Exporter.h"
#include "filter/Importer.h"
#include "host/Result.h"
#include "kqcss/kqcss.h"
#include "platform/Platform.h"

static_assert(sizeof(KQ_FilterInfo) == 56);

namespace kqcss {
namespace {

constexpr std::uint32_t kFilterInfoBytes = 56;

// Shows the wait cursor for the life of a conversion and puts the host's cursor back on
// every path.
class WaitCursor {
 public:
  WaitCursor() : previous_(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) {}
  ~WaitCursor() { SetCursor(previous_); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR previous_;
};

// Creates the per-call object, runs it and destroys it; every failure becomes a result code.
template <typename Conversion, typename... Args>
std::uint16_t convert(Args... args) {
  WaitCursor cursor;
  try {
    auto conversion = std::make_unique<Conversion>(args...);
    conversion->run();
    return static_cast<std::uint16_t>(Result::Ok);
  } catch (Result code) {  // a failing step
    return static_cast<std::uint16_t>(code);
  } catch (...) {  // std::bad_alloc and anything else
    return static_cast<std::uint16_t>(Result::BadArgument);
  }
}

}  // namespace
}  // namespace kqcss

extern "C" {

KQCSS_API void GetFilterInfo(KQ_FilterInfo* info) {
  if (info == nullptr || IsBadReadPtr(info, sizeof(std::uint32_t))) return;
  // Copy no more than the caller's size: the host may pass a FilterInfo shorter than ours.
  std::uint32_t size = 0;
  std::memcpy(&size, info, sizeof size);
  if (size > kqcss::kFilterInfoBytes) size = kqcss::kFilterInfoBytes;
  if (size < sizeof(std::uint32_t) || IsBadWritePtr(info, size)) return;

  KQ_FilterInfo local{};
  local.size = size;
  local.lowestVersion = 900;
  local.highestVersion = 2000;
  local.constant1 = 1;
  local.constant47 = 47;
  std::memcpy(info, &local, size);
}

KQCSS_API std::uint16_t KQ_Import(void* reserved1, void* reserved2, const void* text,
                                  void** outHandle, void* reserved3, void* reserved4) {
  return kqcss::convert<kqcss::Importer>(reserved1, reserved2, text, outHandle, reserved3,
                                         reserved4);
}

KQCSS_API std::uint16_t KQ_Export(void* document, void* file, void** outHandle,
                                  const void* hostBlock, std::int32_t* outCount) {
  return kqcss::convert<kqcss::Exporter>(document, file, outHandle, hostBlock, outCount);
}

// Declared for POSIX hosts only: kqcss.dll keeps its three exports and tells its version by its
// version resource, so there this is an ordinary function that nothing calls.
KQCSS_POSIX_API std::uint32_t KQ_GetVersion() { return KQCSS_VERSION; }

}  // extern "C"
