// The Exporter: one call of KQ_Export, from the host's document block to CSS text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "export/ParentStyles.h"
#include "export/StyleTable.h"
#include "host/Layouts.h"
#include "model/CssWriter.h"

namespace kqcss {

class Exporter final : public TextSink {
 public:
  // Stores the arguments; allocates nothing.
  Exporter(void* document, void* file, void** outHandle, const void* hostBlock,
           std::int32_t* outCount);
  // Unlocks the document and frees an output block not yet handed over, on every path.
  ~Exporter() override;
  Exporter(const Exporter&) = delete;
  Exporter& operator=(const Exporter&) = delete;

  // The whole export; completes or throws a Result.
  void run();

  // The text buffer the CSS writer fills.
  void append(std::string_view piece) override;
  std::size_t fill() const override { return fill_; }
  char* reserve(std::size_t bytes) override;
  void commit(std::size_t bytes) override { fill_ += bytes; }
  // Sends the waiting text to the file or the output block. Throws Result::OutputFailure
  // when the file takes less than all of it, Result::MemoryFailure when the block cannot grow.
  void flush() override;

  static constexpr std::size_t kTextBufferBytes = 8000;

 private:
  bool memoryMode() const;
  void checkDocument();
  void prepareOutput();
  // The records of the style table, or an empty table when the document has none.
  StyleTable findStyleTable() const;
  // Chooses the styles to export and makes their selectors; any style name the export refuses
  // is met here, before a byte is written.
  void visitRecords(const StyleTable& table);
  // Reduces each chosen style against its parent and writes its rule, in table order.
  void writeRules(const StyleTable& table);
  // The output block's next size for a text of `bytes` bytes and its zero byte.
  std::uint64_t grownCapacity(std::uint64_t bytes) const;
  // Gives the output block the size; throws Result::MemoryFailure when it cannot.
  void resizeOutput(std::uint64_t bytes);
  void handOver();

  // A style to write: its record lies at its position in the table, its selector text in
  // selectors_.
  struct PendingRule {
    std::uint32_t position;  // a table holds at most 65 535 records
    std::uint32_t selectorBytes;
    std::size_t selectorAt;
    bool isBody;
  };

  void* document_;
  void* file_;
  void** outHandle_;
  const void* hostBlock_;
  std::int32_t* outCount_;

  DocumentHeader header_{};  // a copy of the document's first 14 bytes
  std::size_t documentSize_ = 0;
  const unsigned char* documentBytes_ = nullptr;  // set while the document is locked
  void* outputBlock_ = nullptr;                   // memory mode, until handed over
  std::uint64_t capacity_ = 0;                    // its size while the text grows
  std::uint64_t total_ = 0;                       // bytes already sent on
  std::size_t fill_ = 0;                          // bytes waiting in text_
  std::array<char, kTextBufferBytes> text_;
  VisitedStyles visited_;
  std::vector<PendingRule> rules_;
  std::size_t rulesDone_ = 0;  // rules_ written so far, the one being written included
  bool rulesWritten_ = false;  // every rule's text is in the buffer or sent on
  std::string selectors_;
};

}  // namespace kqcss
