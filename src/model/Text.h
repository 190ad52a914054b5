// The model's view of a text it keeps: a string_view that joins std::string with "+".
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace kqcss {

// What the model answers for a selector text, a name or a value: a view of bytes the model
// keeps, valid as long as the object it came from.
class TextView : public std::string_view {
 public:
  constexpr TextView() = default;
  constexpr TextView(std::string_view text) : std::string_view(text) {}  // NOLINT: implicit
  constexpr TextView(const char* text) : std::string_view(text) {}       // NOLINT: implicit

  std::string str() const { return std::string(*this); }

  friend std::string operator+(const std::string& left, TextView right) {
    std::string out;
    out.reserve(left.size() + right.size());
    out.append(left).append(right);
    return out;
  }
  friend std::string operator+(std::string&& left, TextView right) {
    left.append(right);
    return std::move(left);
  }
  friend std::string operator+(const char* left, TextView right) {
    return std::string(left) + right;
  }
  friend std::string operator+(TextView left, const std::string& right) {
    std::string out(left);
    out.append(right);
    return out;
  }
  friend std::string operator+(TextView left, const char* right) {
    std::string out(left);
    out.append(right);
    return out;
  }
};

}  // namespace kqcss
