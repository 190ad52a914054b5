// Reading the style-table blocks that the import makes: the record and block chains checked
// on the way, and one-line descriptions of heads, blocks and records for expectations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/Layouts.h"

namespace kqcss {

struct AttributeBlock {
  std::uint32_t offset = 0;  // from the start of the bytes read
  BlockHead head{};
  std::vector<std::uint8_t> payload;

  // The 32-bit signed payload of a form 3 block (0 when the payload is shorter).
  std::int32_t int32Payload() const;
};

struct ImportedRecord {
  std::uint32_t offset = 0;  // from the start of the block
  StyleRecordHead head{};
  std::u16string name;  // the units before the terminating zero unit
  std::vector<AttributeBlock> blocks;
  std::vector<std::uint8_t> bytes;  // the whole record as stored

  // The name with units below 0x80 as bytes and others as \uXXXX.
  std::string printableName() const;
};

struct ImportedTable {
  ImportBlockHeader header{};
  std::vector<ImportedRecord> records;
};

// Reads an import block of `size` bytes and checks everything the host's walk relies on: the
// header {total, 12, count} with total <= size; each record inside total, its length at least
// 274 + name size, a name size that is even and at least 2 with the zero unit last; attribute
// blocks of at least 16 bytes inside the record whose chain ends exactly at the record length;
// the count of records ending exactly at total. Returns "" when all holds, else what failed.
std::string readImportTable(const std::uint8_t* bytes, std::size_t size, ImportedTable& table);

// Reads a chain of attribute blocks that must end exactly at size. Returns "" or the fault.
std::string readBlocks(const std::uint8_t* bytes, std::size_t size,
                       std::vector<AttributeBlock>& blocks);

// The bytes of a global block, GlobalSize of them; empty for a block that cannot be locked.
std::vector<std::uint8_t> copyGlobalBlock(void* handle);

// "kind=1 attr=0x4 para=0x101000 fontWeight=700 paraFlags=0x20 listA=1": the style kind and
// both flag words always, then, in offset order, every field that differs from what a fresh
// record holds (zero, and the two "not set" colours). Numbers are decimal except flag words,
// colours, paraFlags, lineSpacing, frameFlags, listB, listD and bullet, which are hex. A
// reserved byte that is not zero shows as "reserved@OFFSET=0xNN".
std::string describeHead(const StyleRecordHead& head);

// "kind/size/value/form" per block, separated by blanks, in brackets: "[1/16/7/0 4/20/4/3=-200
// 23/17/0/17=128]". Form 3 payloads are signed decimal, form 17 payloads the byte in decimal,
// a table part "{w=L,T,R,B pad=L,T,R,B back=0x.. va=N color=0x..,0x..,0x..,0x.. mask=0x..}",
// other payloads hex bytes.
std::string describeBlocks(const std::vector<AttributeBlock>& blocks);

// The 84-byte table part as describeBlocks writes it.
std::string describeTablePart(const std::uint8_t* payload);

// printableName, a blank, describeHead, a blank and describeBlocks.
std::string describeRecord(const ImportedRecord& record);

}  // namespace kqcss
