// Reading our own memory through the kernel, for the probes and for lstrlenW.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace kqcss::posix {

// Hands the bytes from start on to visit, one readable piece after another, until visit
// returns true (found what it looks for), maxBytes are passed, or a byte cannot be read.
// Returns false only when it stopped at an unreadable byte. A piece is the memory itself where
// the kernel has made its pages present for reading, or else a copy.
bool scanOwnMemory(
    const void* start, std::uintptr_t maxBytes,
    const std::function<bool(const unsigned char* bytes, std::size_t length)>& visit);

}  // namespace kqcss::posix
