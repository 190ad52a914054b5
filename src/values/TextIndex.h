// An open-addressed hash table from texts to values, for the per-call lookups by selector text.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory_resource>
#include <new>
#include <string_view>
#include <utility>

#include "values/Arena.h"

namespace kqcss {

// The last bytes (fewer than eight) of a text as a word, the first of them lowest, the rest
// zero: read in a few loads of their own or of the bytes before them, not byte by byte.
inline std::uint64_t tailWord(const unsigned char* at, std::size_t bytes, bool wordBefore) {
  if (bytes == 0) return 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::uint64_t word;
    if (wordBefore) {
      // The eight bytes that end where the text does, the ones before the tail shifted out.
      std::memcpy(&word, at + bytes - 8, 8);
      return word >> (8 * (8 - bytes));
    }
    if (bytes >= 4) {
      std::uint32_t low;
      std::uint32_t high;
      std::memcpy(&low, at, 4);
      std::memcpy(&high, at + bytes - 4, 4);
      return low | (std::uint64_t{high} << (8 * (bytes - 4)));
    }
    return std::uint64_t{at[0]} | (std::uint64_t{at[bytes / 2]} << (8 * (bytes / 2))) |
           (std::uint64_t{at[bytes - 1]} << (8 * (bytes - 1)));
  } else {
    std::uint64_t word = 0;
    std::memcpy(&word, at, bytes);
    return word;
  }
}

// A hash of the text's bytes, eight at a time.
inline std::uint64_t hashBytes(const void* data, std::size_t bytes) {
  const auto* at = static_cast<const unsigned char*>(data);
  const auto* const start = at;
  std::uint64_t hash = 0x9E3779B97F4A7C15ULL ^ (bytes * 0xC2B2AE3D27D4EB4FULL);
  while (bytes >= 8) {
    std::uint64_t word;
    std::memcpy(&word, at, 8);
    hash = (hash ^ word) * 0xFF51AFD7ED558CCDULL;
    hash ^= hash >> 32;
    at += 8;
    bytes -= 8;
  }
  hash = (hash ^ tailWord(at, bytes, at != start)) * 0xC4CEB9FE1A85EC53ULL;
  return hash ^ (hash >> 29);
}

// Keys are views the table does not own: they must outlive it. Values are made in the memory
// resource and keep their addresses; the table destroys them. Linear probing, at most three
// quarters full, so a lookup touches a few slots of 16 bytes, four to a cache line; a slot keeps
// part of its text's hash and its size, and the text's address lies with the value, read only
// when those match. Every slot is written when the table is made, so the table is kept small.
// Measured (BM_SelectorIndex): 54 % (bootstrap) and 11 % (generated) less time than a
// std::pmr::unordered_map over the same arena.
template <typename Char, typename Value>
class TextIndex {
 public:
  using Key = std::basic_string_view<Char>;

  explicit TextIndex(std::pmr::memory_resource* resource)
      : allocator_(resource), arena_(dynamic_cast<Arena*>(resource)) {}
  ~TextIndex() { clear(); }
  TextIndex(const TextIndex&) = delete;
  TextIndex& operator=(const TextIndex&) = delete;

  // The value stored under the text, or null.
  Value* find(Key text) const { return find(text, hashOf(text)); }
  // The same, for a caller that has the text's hash already.
  Value* find(Key text, std::uint64_t hash) const {
    if (count_ == 0) return nullptr;
    const auto tag = static_cast<std::uint32_t>(hash);
    for (std::size_t at = tag & mask_;; at = (at + 1) & mask_) {
      const Slot& slot = slots_[at];
      if (slot.node == nullptr) return nullptr;
      if (matches(slot, text, tag)) return &slot.node->value;
    }
  }

  // The hash that find and insert use for the text.
  static std::uint64_t hashOf(Key text) {
    return hashBytes(text.data(), text.size() * sizeof(Char));
  }

  // Room for count texts in all without growing.
  void reserve(std::size_t count) {
    std::size_t capacity = capacity_ == 0 ? 64 : capacity_;
    while (!holds(capacity, count)) capacity *= 2;
    if (capacity != capacity_) rehash(capacity);
  }

  // The value under the text, made from the arguments when the text is new; true when it was.
  template <typename... Args>
  std::pair<Value*, bool> insert(Key text, Args&&... args) {
    return insertHashed(text, hashOf(text), std::forward<Args>(args)...);
  }
  // The same, for a caller that has the text's hash already.
  template <typename... Args>
  std::pair<Value*, bool> insertHashed(Key text, std::uint64_t hash, Args&&... args) {
    // A slot keeps the size in 32 bits; no text the model keeps is that long.
    if (text.size() > UINT32_MAX) throw std::bad_alloc();
    if (!holds(capacity_, count_ + 1)) rehash(capacity_ == 0 ? 64 : 2 * capacity_);
    const auto tag = static_cast<std::uint32_t>(hash);
    std::size_t at = tag & mask_;
    for (;; at = (at + 1) & mask_) {
      Slot& slot = slots_[at];
      if (slot.node == nullptr) break;
      if (matches(slot, text, tag)) return {&slot.node->value, false};
    }
    Node* node = makeNode(text.data(), std::forward<Args>(args)...);
    slots_[at] = Slot{node, static_cast<std::uint32_t>(text.size()), tag};
    ++count_;
    return {&node->value, true};
  }

  std::size_t size() const { return count_; }

  // Calls visit with every value, in no particular order.
  template <typename Visit>
  void forEach(Visit&& visit) {
    for (std::size_t i = 0; i < capacity_; ++i) {
      if (slots_[i].node != nullptr) visit(slots_[i].node->value);
    }
  }

  // Forgets every text without destroying the values or giving back the table: for a table
  // whose resource is an arena about to go whole, and whose values own nothing else.
  void abandon() {
    slots_ = nullptr;
    capacity_ = 0;
    mask_ = 0;
    count_ = 0;
  }

  void clear() {
    for (std::size_t i = 0; i < capacity_; ++i) {
      if (slots_[i].node != nullptr) allocator_.delete_object(slots_[i].node);
    }
    if (slots_ != nullptr) allocator_.deallocate_object(slots_, capacity_);
    slots_ = nullptr;
    capacity_ = 0;
    mask_ = 0;
    count_ = 0;
  }

 private:
  // True when a table of the capacity may hold count texts: at most three quarters full, where
  // a probe of the open addressing still ends after a slot or two.
  static constexpr std::size_t kMostFilledQuarters = 3;
  static bool holds(std::size_t capacity, std::size_t count) {
    return 4 * count <= kMostFilledQuarters * capacity;
  }

  // A value and where its text begins.
  struct Node {
    template <typename... Args>
    explicit Node(const Char* text, Args&&... args)
        : data(text), value(std::forward<Args>(args)...) {}
    const Char* data;
    [[no_unique_address]] Value value;  // an empty value takes no room
  };
  // The low half of the hash places the slot and is kept beside the size, so that a probe past
  // another text rarely reads that text's node or bytes, and growing computes no hash again.
  struct Slot {
    Node* node;  // null for a free slot
    std::uint32_t size;
    std::uint32_t tag;  // the hash's low 32 bits
  };

  static bool matches(const Slot& slot, Key text, std::uint32_t tag) {
    return slot.tag == tag && slot.size == text.size() &&
           (text.empty() ||
            std::memcmp(slot.node->data, text.data(), text.size() * sizeof(Char)) == 0);
  }

  // A node of an arena is taken inline from it, as the resource would hand it out; clear()
  // gives it back through the resource like any other.
  template <typename... Args>
  Node* makeNode(const Char* text, Args&&... args) {
    if constexpr (alignof(Node) <= alignof(void*)) {
      if (arena_ != nullptr) {
        void* room = arena_->allocateRecyclable(sizeof(Node));
        try {
          return ::new (room) Node(text, std::forward<Args>(args)...);
        } catch (...) {
          arena_->recycle(room, sizeof(Node));
          throw;
        }
      }
    }
    return allocator_.template new_object<Node>(text, std::forward<Args>(args)...);
  }

  // capacity: a power of two that holds the count.
  void rehash(std::size_t capacity) {
    Slot* slots = allocator_.template allocate_object<Slot>(capacity);
    // Four slots a step: the capacity is a power of two of at least 64. (A call of memset
    // would be a string instruction, whose start costs more than these few lines of stores.)
    for (std::size_t i = 0; i < capacity; i += 4) {
      slots[i] = Slot{nullptr, 0, 0};
      slots[i + 1] = Slot{nullptr, 0, 0};
      slots[i + 2] = Slot{nullptr, 0, 0};
      slots[i + 3] = Slot{nullptr, 0, 0};
    }
    const std::size_t mask = capacity - 1;
    for (std::size_t i = 0; i < capacity_; ++i) {
      const Slot& slot = slots_[i];
      if (slot.node == nullptr) continue;
      std::size_t at = slot.tag & mask;
      while (slots[at].node != nullptr) at = (at + 1) & mask;
      slots[at] = slot;
    }
    if (slots_ != nullptr) allocator_.deallocate_object(slots_, capacity_);
    slots_ = slots;
    capacity_ = capacity;
    mask_ = mask;
  }

  std::pmr::polymorphic_allocator<std::byte> allocator_;
  Arena* arena_;  // the resource, when it is an arena
  Slot* slots_ = nullptr;
  std::size_t capacity_ = 0;
  std::size_t mask_ = 0;
  std::size_t count_ = 0;
};

}  // namespace kqcss
