// Selectors: element, universal, class and id selectors, compared by their full text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <new>
#include <string_view>
#include <vector>

#include "model/Text.h"
#include "values/Arena.h"

namespace kqcss {

enum class SelectorType : int {
  Base = 0,      // the abstract base; no object reports it
  Simple = 1,    // element name, or any text built into a plain selector
  Wildcard = 2,  // "*"
  Dot = 3,       // class selector, optionally element-qualified
  Hash = 4,      // id selector, optionally element-qualified
};

class Selector : public ArenaAllocated {
 public:
  virtual ~Selector();
  // The full selector text, kept by the selector.
  virtual TextView text() const = 0;
  virtual SelectorType type() const;
};

// The full text is kept once, in the object when it is short; the element part and the class
// or id are views into it.
class SimpleSelector : public Selector {
 public:
  // The text is kept in the arena (null: on the heap), which should be the one the object
  // itself is made in; so for every selector below.
  SimpleSelector(std::string_view name, Arena* arena);
  ~SimpleSelector() override;
  TextView text() const override { return text_.view(size_); }
  SelectorType type() const override;
  // The element part (the whole text for a plain selector).
  TextView name() const { return std::string_view(text_.view(size_)).substr(0, nameSize_); }

 protected:
  // The element, a separator and a tail: the text "element" separator "tail". Made here, where
  // the factory's call makes the whole selector without further calls.
  SimpleSelector(std::string_view element, char separator, std::string_view tail, Arena* arena) {
    if (element.size() >= UINT32_MAX || tail.size() >= UINT32_MAX) throw std::bad_alloc();
    const std::size_t size = element.size() + 1 + tail.size();
    nameSize_ = static_cast<std::uint32_t>(element.size());
    size_ = static_cast<std::uint32_t>(size);
    // The reader cuts both parts out of one text, so they mostly lie around their separator
    // already: that text is copied whole, in the few loads and stores of a short one.
    if (element.data() != nullptr && tail.data() == element.data() + element.size() + 1 &&
        element.data()[element.size()] == separator) {
      text_.assign(std::string_view(element.data(), size), arena);
      return;
    }
    makeApart(element, separator, tail, arena);
  }
  std::string_view tail() const {
    return std::string_view(text_.view(size_)).substr(nameSize_ + 1);
  }

 private:
  // The text of parts that lie apart, put together in the selector's room.
  void makeApart(std::string_view element, char separator, std::string_view tail, Arena* arena);

  TextRoom text_;
  std::uint32_t size_ = 0;
  std::uint32_t nameSize_ = 0;  // the element part's
};

class WildcardSelector : public SimpleSelector {
 public:
  explicit WildcardSelector(Arena* arena);
  ~WildcardSelector() override;
  SelectorType type() const override;
};

class DotSelector : public SimpleSelector {
 public:
  DotSelector(std::string_view element, std::string_view className, Arena* arena)
      : SimpleSelector(element, '.', className, arena) {}
  ~DotSelector() override;
  SelectorType type() const override;
  TextView className() const { return tail(); }
};

class HashSelector : public SimpleSelector {
 public:
  HashSelector(std::string_view element, std::string_view id, Arena* arena)
      : SimpleSelector(element, '#', id, arena) {}
  ~HashSelector() override;
  SelectorType type() const override;
  TextView id() const { return tail(); }
};

// An owning list of selectors, in text order; on the heap, or in the arena it is made with.
class SelectorList : public std::pmr::vector<std::unique_ptr<Selector>>, public ArenaAllocated {
 public:
  // Room for one selector at once, as nearly every list the reader fills gets one.
  SelectorList() : SelectorList(nullptr) {}
  // A list that keeps its room in the arena (null: on the heap).
  explicit SelectorList(Arena* arena)
      : std::pmr::vector<std::unique_ptr<Selector>>(resourceOf(arena)) {
    reserve(1);
  }

  // The arena the list keeps its room in, which its selectors belong in too; null for a list
  // on the heap.
  Arena* arena() const { return arenaOfResource(get_allocator().resource()); }
};

}  // namespace kqcss
