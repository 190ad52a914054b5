// The Importer: one call of KQ_Import, from CSS text to a new style-table block for the host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/Layouts.h"
#include "import/RecordMapping.h"
#include "import/RecordSink.h"
#include "model/Stylesheet.h"
#include "reader/Diagnostics.h"
#include "values/Arena.h"
#include "values/TextIndex.h"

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

  // Records are staged here until the first batch is full; from then on they are written
  // straight into the output block.
  static constexpr std::uint32_t kStagingBufferBytes = 64000;

  // The room to give the output block when the first batch of records is full: written bytes
  // (the header and the complete records) came from textsDone selector texts, and textsLeft
  // texts, the one being mapped among them, may still make a record. About the table's final
  // size; never more than twice the size of the smallest table those texts can make, nor than
  // the header's 32-bit total size can count.
  static std::uint64_t outputEstimate(std::uint64_t written, std::uint64_t textsDone,
                                      std::uint64_t textsLeft);

  // About what a call takes from its arena for a text of this many bytes: what the call's arena
  // expects before its first chunk, and what a benchmark of the import's steps gives its own.
  static std::size_t arenaBytesFor(std::size_t textBytes);

  // With a listener: a declaration the reader kept and the line it begins on.
  struct DeclarationLine {
    const Declaration* declaration = nullptr;
    std::uint32_t line = 0;
  };

 private:
  struct GlobalFreer {
    void operator()(void* block) const;
  };
  using OwnedBlock = std::unique_ptr<void, GlobalFreer>;

  // Checks outHandle and the text; sets text_ to the ANSI text to read.
  void checkArguments();
  // The line a declaration the reader kept begins on, when the listener told it.
  std::optional<std::uint32_t> declarationLine(const Declaration* declaration);
  void decodeUtf16(bool bigEndian);
  // The record of one selector, unless its text or its name was met before in this call or its
  // name is too long, which the listener hears of instead.
  // line: where the selector's rule begins, for the listener.
  // entry: the text's entry in the sheet, when the caller has it.
  void makeRecord(std::string_view selectorText, Stylesheet::Entry* entry, std::uint32_t line,
                  RecordScratch& scratch);
  // The steps of a record, in their order. markOf: where this call keeps what it found for the
  // text. recordName: the record's name. keepNewName: whether no earlier record has the name,
  // which is then kept. writeRecord: the record's head, name and attribute blocks.
  std::uint8_t& markOf(std::string_view selectorText, Stylesheet::Entry* entry);
  struct RecordName {
    std::u16string_view units;  // the name with its terminator, in wideName_; empty when direct
    std::size_t bytes;          // the name's size in the record, its terminator included
    bool direct;                // the text's bytes widened one by one straight into the record
  };
  RecordName recordName(std::string_view selectorText);
  bool keepNewName(const RecordName& name, std::string_view selectorText, std::uint32_t line);
  void writeRecord(const RecordName& name, std::string_view selectorText,
                   const Stylesheet::Entry* entry, std::uint32_t line, RecordScratch& scratch);
  // The record's name as the host reads it: the text in UTF-16 with its terminator, in
  // wideName_; empty when the code page cannot convert it. exact: the text widens itself (see
  // widensItself), and its name is its bytes widened one by one.
  std::u16string_view convertName(std::string_view selectorText, bool exact);
  static bool asciiWidensItself();
  // Whether every byte of the text lies from 1 to 127, so that in a code page that widens such
  // bytes to themselves the text's name is its bytes widened one by one.
  static bool widensItself(std::string_view text);
  // Writes the text's bytes widened one by one and a terminator, text.size() + 1 units.
  static void widen(std::string_view text, void* units);
  // Keeps a copy of a name in the table of names.
  void keepName(std::u16string_view name, std::uint64_t hash);
  // Puts the names of exactNames_ into the table of names, which holds every name from then on.
  void indexExactNames();
  // Starts a record whose name of nameSize bytes the caller appends next.
  void startRecord(std::uint16_t nameSize);
  // Diagnostics, for the mapping of the current record.
  void colorUnread(std::int16_t property, std::string_view value) override;
  // Adds length bytes to the current record and gives where they go.
  unsigned char* extend(std::uint32_t length);
  // Room for length more bytes of the current record.
  void makeRoom(std::uint32_t length);
  // Moves the staged records into a new output block and writes on in it.
  void startWritingInPlace(std::uint32_t length);
  // Makes the locked output block hold at least size bytes.
  void growInPlace(std::uint64_t size);
  void lockOutput();
  void unlockOutput();
  // Copies the staged records into the output block: all of them, or the complete ones only.
  void flush(bool everything);
  // Makes the output block hold at least size bytes. Past the room first estimated it grows by
  // doubling, so each byte is copied a bounded number of times however often it grows;
  // finish() cuts it to size.
  void reserveOutput(std::size_t size);
  // Gives the output block exactly size bytes.
  void resizeOutput(std::size_t size);
  void finish();

  // The host's reserved arguments are kept with the call and have no use in it.
  [[maybe_unused]] void* reserved1_;
  [[maybe_unused]] void* reserved2_;
  const void* hostText_;
  void** outHandle_;
  [[maybe_unused]] void* reserved3_;
  [[maybe_unused]] void* reserved4_;
  Diagnostics* diagnostics_;  // null when no one listens

  // Everything the call makes for itself; declared first, so it goes last.
  Arena arena_;

  OwnedBlock output_;
  std::size_t outputRoom_ = 0;  // the output block's size; header_.totalSize of it are used
  ImportBlockHeader header_{kImportHeaderBytes, kImportHeaderBytes, 0};
  StyleRecordHead head_{};
  std::unique_ptr<Stylesheet> sheet_;
  const char* text_ = nullptr;  // the host's text, or its decoding in the arena
  std::size_t textBytes_ = 0;   // its length before the terminator

  // Where records are written: the staging buffer in the arena, or once the first batch is
  // full, the locked output block itself (offsets then count from the block's start).
  unsigned char* buffer_ = nullptr;
  std::uint32_t capacity_ = 0;
  std::uint32_t used_ = 0;
  std::uint32_t recordStart_ = 0;    // offset of the current record in buffer_
  std::uint32_t currentLength_ = 0;  // bytes of the current record written so far
  bool writingInPlace_ = false;
  bool outputLocked_ = false;
  unsigned char* outputData_ = nullptr;  // while the output block is locked

  // Every name made in this call, so a repeated selector text makes no second record; the
  // names are kept in the arena.
  struct Seen {};
  TextIndex<char16_t, Seen> names_{&arena_};
  // What the call found for a selector text: met before, and then whether its name was too
  // long; kept in the sheet's entry of the text.
  static constexpr std::uint8_t kTextUnseen = 0;
  static constexpr std::uint8_t kTextSeen = 1;
  static constexpr std::uint8_t kTextTooLong = 2;
  // Tells the listener of a text met again, as the text was told the first time.
  void reportRepeat(std::uint8_t mark, std::string_view selectorText, std::uint32_t line);
  // Tells the listener, when there is one, of a selector that makes no record.
  void tell(DiagnosticKind kind, std::string_view selectorText, std::uint32_t line);
  // Selector texts met in this call that the sheet holds no entry for, so a repeated one is
  // not converted again (every text of the sheet's rules has one).
  struct SeenText {
    std::uint8_t mark = kTextUnseen;
  };
  TextIndex<char, SeenText> texts_{&arena_};
  // Set when the code page widens the bytes 1 to 127 to the units of the same values.
  bool asciiWidensItself_ = false;
  // The distinct selector texts met so far, the one being mapped among them.
  std::uint64_t textsMet_ = 0;
  // While every name so far is its text widened byte by byte, the texts of the names, in place
  // of the table of names; the table is made once a name is not.
  struct ExactNames {
    bool active = true;
    std::pmr::vector<std::string_view> texts;
  };
  ExactNames exactNames_{true, std::pmr::vector<std::string_view>(&arena_)};
  // The selector text with a terminator for the code-page call, and the name it gives.
  std::pmr::string narrowName_{&arena_};
  std::pmr::u16string wideName_{&arena_};
  // With a listener: the line of every rule of the sheet, in the sheet's order.
  std::pmr::vector<std::uint32_t> ruleLines_{&arena_};
  // With a listener: the line of every declaration the reader kept, and the declarations
  // already told unread, so that a rule of several selectors tells each once.
  std::pmr::vector<DeclarationLine> declarationLines_{&arena_};
  bool declarationLinesSorted_ = false;
  std::pmr::unordered_set<const Declaration*> toldUnread_{&arena_};
  // With a listener: the sheet's entry of the record being mapped (its rules) and its line.
  const Stylesheet::Entry* recordEntry_ = nullptr;
  std::uint32_t recordLine_ = 0;
};

}  // namespace kqcss
