// The Importer: one call of KQ_Import, from CSS text to a new style-table block for the host.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/Layouts.h"
#include "import/RecordSink.h"
#include "model/Stylesheet.h"
#include "reader/Diagnostics.h"

namespace kqcss {

// The Importer is the mapping's listener too, when one listens to the import: it names the
// declaration behind a value the mapping cannot use.
class Importer final : public RecordSink, private Diagnostics {
 public:
  // Only stores the arguments; allocates nothing. A listener, when given, hears of everything
  // the reader drops and of every selector that makes no record; the import is the same.
  Importer(void* reserved1, void* reserved2, const void* text, void** outHandle, void* reserved3,
           void* reserved4, Diagnostics* diagnostics = nullptr);
  // Frees everything still held, the output block too unless it went to the host.
  ~Importer();
  Importer(const Importer&) = delete;
  Importer& operator=(const Importer&) = delete;

  // The whole import; completes or throws a Result. Only on success does the host's variable
  // receive the new block, which the host owns from then on.
  void run();

  // RecordSink: the record being built.
  void append(const void* bytes, std::uint32_t length) override;
  StyleRecordHead& head() override { return head_; }

  // Records are staged here and moved into the output block in batches.
  static constexpr std::uint32_t kStagingBufferBytes = 64000;

 private:
  struct GlobalFreer {
    void operator()(void* block) const;
  };
  using OwnedBlock = std::unique_ptr<void, GlobalFreer>;

  // Checks outHandle and the text; sets text_ to the ANSI text to read.
  void checkArguments();
  void decodeUtf16(bool bigEndian);
  // line: where the selector's rule begins, for the listener.
  void makeRecord(const std::string& selectorText, std::uint32_t line);
  void startRecord(const std::u16string& name, std::uint16_t nameSize);
  // Diagnostics, for the mapping of the current record.
  void colorUnread(std::int16_t property, std::string_view value) override;
  // Moves the staged records into the output block: all of them, or the complete ones only.
  void flush(bool everything);
  void finish();

  // The host's reserved arguments are kept with the call and have no use in it.
  [[maybe_unused]] void* reserved1_;
  [[maybe_unused]] void* reserved2_;
  const void* hostText_;
  void** outHandle_;
  [[maybe_unused]] void* reserved3_;
  [[maybe_unused]] void* reserved4_;
  Diagnostics* diagnostics_;  // null when no one listens

  OwnedBlock output_;
  ImportBlockHeader header_{kImportHeaderBytes, kImportHeaderBytes, 0};
  StyleRecordHead head_{};
  std::unique_ptr<Stylesheet> sheet_;
  std::unique_ptr<char[]> decoded_;
  const char* text_ = nullptr;  // the host's text or decoded_

  std::unique_ptr<unsigned char[]> buffer_;
  std::uint32_t capacity_ = 0;
  std::uint32_t used_ = 0;
  std::uint32_t recordStart_ = 0;    // offset of the current record in buffer_
  std::uint32_t currentLength_ = 0;  // bytes of the current record written so far

  // Every name made in this call, so a repeated selector text makes no second record.
  std::unordered_set<std::u16string> names_;
  // With a listener: the line of every rule of the sheet, in the sheet's order.
  std::vector<std::uint32_t> ruleLines_;
  // With a listener: the line of every declaration the reader kept, and the declarations
  // already told unread, so that a rule of several selectors tells each once.
  std::unordered_map<const Declaration*, std::uint32_t> declarationLines_;
  std::unordered_set<const Declaration*> toldUnread_;
  std::unordered_map<std::string, std::vector<std::size_t>> rulesBySelector_;  // rule indexes
  // With a listener: the record being mapped.
  std::string_view recordSelector_;
  std::uint32_t recordLine_ = 0;
};

}  // namespace kqcss
