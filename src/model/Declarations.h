// Declarations: one property id and its value text.
#pragma once

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string_view>
#include <vector>

#include "model/Text.h"
#include "values/Arena.h"

namespace kqcss {

class Declaration : public ArenaAllocated {
 public:
  // The value is copied: into the arena (null: onto the heap), which should be the one the
  // object itself is made in. Inline, as the reader makes one for every declaration it keeps.
  Declaration(std::int16_t property, std::string_view value, Arena* arena) : property_(property) {
    value_.assign(value, arena);
    size_ = static_cast<std::uint32_t>(value.size());
  }
  virtual ~Declaration();

  std::int16_t property() const { return property_; }
  TextView value() const { return value_.view(size_); }

 private:
  TextRoom value_;  // in the object when short
  std::uint32_t size_ = 0;
  std::int16_t property_;
};

// background-color and color.
class ColorDecl : public Declaration {
 public:
  using Declaration::Declaration;
  ~ColorDecl() override;
};

// display.
class DisplayDecl : public Declaration {
 public:
  using Declaration::Declaration;
  ~DisplayDecl() override;
};

// An owning list of declarations, in source order; on the heap, or in the arena it is made with.
class DeclarationList : public std::pmr::vector<std::unique_ptr<Declaration>>,
                        public ArenaAllocated {
 public:
  DeclarationList() : DeclarationList(nullptr) {}
  // A list that keeps its room in the arena (null: on the heap).
  explicit DeclarationList(Arena* arena)
      : std::pmr::vector<std::unique_ptr<Declaration>>(resourceOf(arena)) {}

  // The arena the list keeps its room in, which its declarations belong in too; null for a list
  // on the heap. A list keeps the resource it was made with.
  Arena* arena() const { return arenaOfResource(get_allocator().resource()); }
};

}  // namespace kqcss
