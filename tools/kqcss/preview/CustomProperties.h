// The custom properties a sheet defines, for drawing its "as written" side as a browser would.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kqcss::tool {

// One value for each custom property: the last definition in the sheet's order wins, whatever
// rule holds it (a sheet's brand colours sit on :root; the page draws every sample with them).
class CustomProperties {
 public:
  void define(std::string_view name, std::string_view value);
  bool empty() const { return values_.empty(); }

  // The value with every var() replaced by the property's value, or by the fallback where the
  // property is not defined; nothing when a reference has neither, or the references go round
  // in a circle.
  std::optional<std::string> resolve(std::string_view value) const;

 private:
  std::optional<std::string> resolve(std::string_view value, int depth) const;

  std::unordered_map<std::string, std::string> values_;
};

// True when the value holds a var() reference.
bool hasVarReference(std::string_view value);

}  // namespace kqcss::tool
