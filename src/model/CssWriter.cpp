// The CSS writer: the pieces of a rule (its head, its declarations, its end) into a text sink.
#include "model/CssWriter.h"

#include <cstring>
#include <string>

namespace kqcss {

namespace {

constexpr std::int16_t kFontFamilyId = 42;

// Pieces up to this size are put together on the stack; a longer one (a very long style name
// or value) is put together on the heap, with the same bytes.
constexpr std::size_t kPieceBufferBytes = 1024;

constexpr std::string_view kRuleEnd = "\r\n}\r\n";

// Puts a piece together from its parts, in the sink's own buffer when it offers room, and
// hands it over whole.
class Piece {
 public:
  Piece(TextSink& sink, std::size_t length) : sink_(sink), length_(length) {
    if (char* room = sink.reserve(length)) {
      data_ = room;
      inPlace_ = true;
    } else if (length > kPieceBufferBytes) {
      heap_.resize(length);
      data_ = heap_.data();
    }
  }
  Piece& operator<<(std::string_view part) {
    // An empty value may have no bytes at all to point to.
    if (part.empty()) return *this;
    std::memcpy(data_ + at_, part.data(), part.size());
    at_ += part.size();
    return *this;
  }
  void finish() const {
    if (inPlace_) {
      sink_.commit(length_);
    } else {
      sink_.append(std::string_view(data_, length_));
    }
  }

 private:
  TextSink& sink_;
  bool inPlace_ = false;
  char stack_[kPieceBufferBytes];
  std::string heap_;
  char* data_ = stack_;
  std::size_t length_;
  std::size_t at_ = 0;
};

}  // namespace

void writeRuleHead(TextSink& sink, std::string_view selector) {
  Piece piece(sink, selector.size() + 2);
  (piece << selector << " {").finish();
}

void writeDeclaration(TextSink& sink, std::int16_t property, std::string_view name,
                      std::string_view value) {
  // The model stores font-family without its quotes; apostrophes keep a family name with
  // spaces in one piece.
  const bool quoted = property == kFontFamilyId;
  Piece piece(sink, 2 + 1 + name.size() + 2 + value.size() + 1 + (quoted ? 2 : 0));
  piece << "\r\n\t" << name << ": ";
  if (quoted) piece << "'";
  piece << value;
  if (quoted) piece << "'";
  (piece << ";").finish();
}

void writeRuleEnd(TextSink& sink) {
  sink.append(kRuleEnd);
  // Only between rules, so a flush never splits one.
  if (sink.fill() >= kFlushThresholdBytes) sink.flush();
}

}  // namespace kqcss
