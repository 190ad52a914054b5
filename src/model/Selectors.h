// Selectors: element, universal, class and id selectors, compared by their full text.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace kqcss {

enum class SelectorType : int {
  Base = 0,      // the abstract base; no object reports it
  Simple = 1,    // element name, or any text built into a plain selector
  Wildcard = 2,  // "*"
  Dot = 3,       // class selector, optionally element-qualified
  Hash = 4,      // id selector, optionally element-qualified
};

class Selector {
 public:
  virtual ~Selector();
  // The full selector text; the selector keeps ownership.
  virtual const std::string& text() const = 0;
  // True when the other selector's text equals this one's, byte for byte; false for null.
  virtual bool matches(const Selector* other) const = 0;
  virtual SelectorType type() const;
};

class SimpleSelector : public Selector {
 public:
  explicit SimpleSelector(std::string name);
  ~SimpleSelector() override;
  const std::string& text() const override;
  bool matches(const Selector* other) const override;
  SelectorType type() const override;
  // The element part (the whole text for a plain selector).
  const std::string& name() const { return name_; }

 protected:
  std::string name_;
};

class WildcardSelector : public SimpleSelector {
 public:
  WildcardSelector();
  ~WildcardSelector() override;
  SelectorType type() const override;
};

class DotSelector : public SimpleSelector {
 public:
  DotSelector(std::string element, std::string className);
  ~DotSelector() override;
  const std::string& text() const override;
  SelectorType type() const override;
  const std::string& className() const { return className_; }

 private:
  std::string className_;
  std::string fullText_;  // element "." className
};

class HashSelector : public SimpleSelector {
 public:
  HashSelector(std::string element, std::string id);
  ~HashSelector() override;
  const std::string& text() const override;
  SelectorType type() const override;
  const std::string& id() const { return id_; }

 private:
  std::string id_;
  std::string fullText_;  // element "#" id
};

// An owning list of selectors, in text order.
using SelectorList = std::vector<std::unique_ptr<Selector>>;

}  // namespace kqcss
