// Declarations: one property id and its value text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kqcss {

class Declaration {
 public:
  Declaration(std::int16_t property, std::string value);
  virtual ~Declaration();
  // Same property and the same value bytes.
  virtual bool equals(const Declaration& other) const;
  // The value equals the text, ignoring ASCII case.
  virtual bool valueIs(std::string_view text) const;

  std::int16_t property() const { return property_; }
  const std::string& value() const { return value_; }

 private:
  std::int16_t property_;
  std::string value_;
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

// An owning list of declarations, in source order.
using DeclarationList = std::vector<std::unique_ptr<Declaration>>;

}  // namespace kqcss
