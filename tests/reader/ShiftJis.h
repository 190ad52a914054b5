// The lead bytes of code page 932, so that reader tests read Shift-JIS text whatever the
// system's code page is.
#pragma once

#include "values/LeadBytes.h"

namespace kqcss::test {

inline const LeadBytes& shiftJisLeads() {
  static const LeadBytes leads = LeadBytes::where([](unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
  });
  return leads;
}

}  // namespace kqcss::test
