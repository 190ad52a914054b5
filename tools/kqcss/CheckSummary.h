// The figures of a check: findings by kind, the properties and the values dropped most, and
// the share of the declarations that reached a record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "kqcss/CheckFinding.h"

namespace kqcss::tool {

// How the filter saw a dropped property's name.
enum class PropertyClass {
  Custom,          // "--" and a name: every custom property counts as one entry, "--*"
  VendorPrefixed,  // "-" and a vendor's prefix: one entry for each prefix, "-webkit-*"
  Named,           // any other name, one entry each
};

// How the filter saw a dropped value, after its character filter. The first class that fits
// is taken, in this order.
enum class ValueClass {
  UnreadColor,     // a colour text the value check lets through and the import cannot read
  LaterFamily,     // a family of font-family or font after the first, which the filter drops
  Important,       // "!important", which arrives as the word "important"
  VarReference,    // a var() reference
  Function,        // any other function or parenthesis: calc(), url(), a cut rgba()
  Quoted,          // a text in quotes
  Hash,            // # and more: a colour of another length, a hash in a value
  WideKeyword,     // inherit, initial, unset, revert
  SeveralWords,    // more than one word where the property takes one
  UnitlessNumber,  // a number without a unit where a length is wanted
  NumberWithUnit,  // a number with a unit or % the property does not take (rem, vh, ...)
  Keyword,         // one word the property does not take
};

struct KindCount {
  int kind = 0;  // a KQ_CHECK_ code
  std::size_t count = 0;
};

struct PropertyCount {
  std::string property;  // as the filter saw it, or "--*" and "-PREFIX-*" for the groups
  PropertyClass propertyClass = PropertyClass::Named;
  std::size_t count = 0;       // every finding below
  std::size_t unknown = 0;     // a name the filter does not know
  std::size_t refused = 0;     // a refused value, too many values
  std::size_t incomplete = 0;  // a name without a value
  std::size_t unread = 0;      // a colour the import cannot read
};

struct ValueCount {
  ValueClass valueClass = ValueClass::Keyword;
  std::size_t count = 0;
  CheckFinding example;  // the first finding of the class, in line order
};

struct CheckSummary {
  std::size_t findings = 0;
  std::vector<KindCount> kinds;  // the kinds that occur, by code

  std::uint32_t rules = 0;  // the rules the reader made
  // The declarations of the rules, shorthands counted by their longhands: those the reader kept
  // and those it dropped (an unknown property, a refused value, a name or value missing, a box
  // shorthand with more than four values). Of the kept ones, the colours the import cannot
  // read set nothing; the rest reached a record.
  std::size_t kept = 0;
  std::size_t dropped = 0;
  std::size_t unreadColors = 0;
  std::size_t declarations() const { return kept + dropped; }
  std::size_t reached() const { return kept >= unreadColors ? kept - unreadColors : 0; }
  // reached() of declarations(), from 0 to 1; 1 for a sheet without declarations.
  double reachedShare() const;

  // The dropped properties (unknown names, refused values, missing values), most first, then
  // by name.
  std::vector<PropertyCount> properties;
  // The dropped values (refused values, shorthand words, too many values, unread colours) by
  // class, most first, then in the order of ValueClass.
  std::vector<ValueCount> values;
};

// The figures of the findings and of what the reader kept; the findings may come in any order.
CheckSummary summarizeCheck(std::span<const CheckFinding> findings, const CheckKept& kept);

// How the filter saw a property name: its class and the entry it counts under.
PropertyClass classifyProperty(std::string_view property, std::string* entry = nullptr);
// How the filter saw the value of a finding (its detail).
ValueClass classifyValue(const CheckFinding& finding);

// The figures for people, every line starting with the file's name; at most `top` entries of
// the properties and of the values.
std::string summaryText(const std::string& file, const CheckSummary& summary, std::size_t top = 10);

// The figures as the members of the JSON form (every entry, none cut): "findingCount", "rules",
// "declarations", "kinds", "properties", "values".
nlohmann::ordered_json summaryJson(const CheckSummary& summary);

// The stable JSON names ("custom", "varReference") and a few words for people.
const char* propertyClassName(PropertyClass propertyClass);
const char* valueClassName(ValueClass valueClass);
const char* valueClassLabel(ValueClass valueClass);

}  // namespace kqcss::tool
