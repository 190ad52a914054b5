// Reading and describing import blocks for the tests.
#include "support/ImportBlock.h"

#include <charconv>
#include <cstring>

#include "platform/Platform.h"

namespace kqcss {
namespace {

// Upper-case hexadecimal digits, at least `digits` of them.
std::string hexDigits(std::uint64_t value, std::size_t digits) {
  // A 64-bit value needs at most 16 hexadecimal digits, so the conversion cannot run out of room.
  // to_chars writes no terminating zero, which is why the string is built from the end pointer.
  char text[20];
  const auto end = std::to_chars(text, text + sizeof text, value, 16).ptr;
  std::string out(text, end);
  for (char& c : out) {
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  }
  // Only pads, never cuts: 5 with two digits becomes 05, while 0x1234 keeps all four.
  if (out.size() < digits) out.insert(0, digits - out.size(), '0');
  return out;
}

std::string hex(std::uint64_t value) { return "0x" + hexDigits(value, 1); }

std::string at(std::size_t offset) { return " at offset " + std::to_string(offset); }

// Bytes of the head the import never writes.
constexpr struct {
  // Counted from the start of the head, with the end one past the last byte: {6, 8} covers bytes 6
  // and 7.
  std::size_t begin;
  std::size_t end;
} kReservedRanges[] = {{6, 8},     {12, 18},   {23, 28},   {60, 76},
                       {140, 142}, {170, 212}, {228, 246}, {256, 274}};

std::string printable(const std::u16string& units) {
  std::string out;
  for (char16_t unit : units) {
    if (unit >= 0x20 && unit < 0x7F) {
      out += static_cast<char>(unit);
    } else {
      out += "\\u" + hexDigits(unit, 4);
    }
  }
  return out;
}

}  // namespace

// A payload shorter than four bytes gives 0, the same as a stored zero, so a caller that must tell
// them apart checks the size first, as describeBlocks does.
std::int32_t AttributeBlock::int32Payload() const {
  if (payload.size() < 4) return 0;
  return loadAt<std::int32_t>(payload.data(), 0);
}

std::string ImportedRecord::printableName() const { return printable(name); }

// Returns an empty string on success and otherwise a message. After a fault, blocks holds those
// read before it. Offsets count from the first byte passed in.
std::string readBlocks(const std::uint8_t* bytes, std::size_t size,
                       std::vector<AttributeBlock>& blocks) {
  blocks.clear();
  std::size_t offset = 0;
  while (offset < size) {
    // Comparing with the rest, size - offset, cannot wrap, since offset is below size inside the
    // loop.
    if (size - offset < kBlockHeadBytes) return "a block head runs past the end" + at(offset);
    AttributeBlock block;
    block.offset = static_cast<std::uint32_t>(offset);
    std::memcpy(&block.head, bytes + offset, kBlockHeadBytes);
    // The size includes the 16 bytes of the head. Refusing less also keeps the loop moving, as a
    // size of 0 would leave offset where it is.
    if (block.head.size < kBlockHeadBytes) {
      return "block size " + std::to_string(block.head.size) + " below 16" + at(offset);
    }
    if (block.head.size > size - offset) {
      return "block of size " + std::to_string(block.head.size) + " runs past the end" + at(offset);
    }
    block.payload.assign(bytes + offset + kBlockHeadBytes, bytes + offset + block.head.size);
    offset += block.head.size;
    blocks.push_back(std::move(block));
  }
  return "";
}

// Checks the header first, then walks the records one after another, and stops at the first fault
// with a message. The table then holds the header, if it could be read, and the records before the
// fault.
std::string readImportTable(const std::uint8_t* bytes, std::size_t size, ImportedTable& table) {
  table = ImportedTable{};
  if (size < kImportHeaderBytes) return "block of " + std::to_string(size) + " bytes has no header";
  std::memcpy(&table.header, bytes, kImportHeaderBytes);
  const ImportBlockHeader& header = table.header;
  if (header.firstRecord != kImportHeaderBytes)
    return "first record at " + std::to_string(header.firstRecord);
  // The total may be smaller than the block, because GlobalSize can report more bytes than were
  // asked for.
  if (header.totalSize < kImportHeaderBytes || header.totalSize > size) {
    return "total size " + std::to_string(header.totalSize) + " outside the block of " +
           std::to_string(size);
  }

  std::size_t offset = header.firstRecord;
  for (std::uint32_t index = 0; index < header.recordCount; ++index) {
    const std::string where = " in record " + std::to_string(index) + at(offset);
    // offset does not exceed the total, since each record's length is checked against the rest
    // before it is added; the subtraction therefore cannot wrap.
    if (header.totalSize - offset < kRecordHeadBytes)
      return "record head past the total size" + where;
    ImportedRecord record;
    record.offset = static_cast<std::uint32_t>(offset);
    std::memcpy(&record.head, bytes + offset, kRecordHeadBytes);
    const std::uint32_t length = record.head.length;
    const std::uint32_t nameSize = record.head.nameSize;
    if (length > header.totalSize - offset) return "record length past the total size" + where;
    // The size is in bytes and includes the closing zero unit, so an empty name has size 2.
    if (nameSize < 2 || nameSize % 2 != 0) return "name size " + std::to_string(nameSize) + where;
    // Also makes sure that the length left for the blocks, computed below, does not wrap.
    if (length < kRecordHeadBytes + nameSize) return "record shorter than head and name" + where;

    const std::uint8_t* name = bytes + offset + kRecordHeadBytes;
    // Stops before the last unit: with a name size of 6, units 0 and 1 are the name and the unit
    // at byte 4 must be zero.
    for (std::uint32_t unit = 0; unit + 1 < nameSize / 2; ++unit) {
      const auto value = loadAt<char16_t>(name, 2 * unit);
      if (value == 0) return "zero unit inside the name" + where;
      record.name += value;
    }
    if (loadAt<char16_t>(name, nameSize - 2) != 0) return "name without its zero unit" + where;

    const std::size_t blocksStart = kRecordHeadBytes + nameSize;
    const std::string fault =
        readBlocks(bytes + offset + blocksStart, length - blocksStart, record.blocks);
    // The offset in the inner message counts from the record's first block, the one in the added
    // part from the start of the whole block.
    if (!fault.empty()) return fault + where;
    // readBlocks counted from the first block; adding blocksStart makes the offsets relative to
    // the record.
    for (AttributeBlock& block : record.blocks)
      block.offset += static_cast<std::uint32_t>(blocksStart);

    record.bytes.assign(bytes + offset, bytes + offset + length);
    offset += length;
    table.records.push_back(std::move(record));
  }
  // Catches bytes left over between the last record and the stated total.
  if (offset != header.totalSize) {
    return "records end at " + std::to_string(offset) + ", total size is " +
           std::to_string(header.totalSize);
  }
  return "";
}

// The result is a copy, so it stays valid after the handle is freed, which remains the caller's
// task. If locking fails the result is empty and there is nothing to unlock.
std::vector<std::uint8_t> copyGlobalBlock(void* handle) {
  const std::size_t size = GlobalSize(handle);
  const auto* data = static_cast<const std::uint8_t*>(GlobalLock(handle));
  if (data == nullptr) return {};
  std::vector<std::uint8_t> bytes(data, data + size);
  GlobalUnlock(handle);
  return bytes;
}

// Kind and the two flag fields always appear; the others only when they differ from their usual
// value, which keeps the text short and makes a difference between two heads stand out.
std::string describeHead(const StyleRecordHead& head) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&head);
  std::string out = "kind=" + std::to_string(head.kind) + " attr=" + hex(head.attrFlags) +
                    " para=" + hex(head.paraAttrFlags);
  auto decimal = [&out](const char* name, std::int64_t value) {
    if (value != 0) out += std::string(" ") + name + "=" + std::to_string(value);
  };
  auto hexField = [&out](const char* name, std::uint64_t value) {
    if (value != 0) out += std::string(" ") + name + "=" + hex(value);
  };

  decimal("parent", head.parent);
  decimal("fontSize", head.fontSize);
  decimal("fontWeight", head.fontWeight);
  decimal("italic", head.italic);
  decimal("underline", head.underline);
  decimal("strikeOut", head.strikeOut);

  std::string face;
  // The bound matters for a name that fills the array and so has no terminating zero.
  for (std::size_t i = 0; i < sizeof head.faceName && head.faceName[i] != 0; ++i) {
    const auto c = static_cast<unsigned char>(head.faceName[i]);
    if (c >= 0x20 && c < 0x7F) {
      face += static_cast<char>(c);
    } else {
      face += "\\x" + hexDigits(c, 2);
    }
  }
  std::u16string wide;
  for (std::size_t i = 0; i < 32; ++i) {
    const auto unit = loadAt<char16_t>(bytes, offsetof(StyleRecordHead, wideFaceName) + 2 * i);
    if (unit == 0) break;
    wide += unit;
  }
  const std::string wideFace = printable(wide);
  if (!face.empty()) out += " face=\"" + face + "\"";
  if (wideFace != face) out += " wface=\"" + wideFace + "\"";

  // Colours are compared with their own not-set values rather than with zero.
  if (head.textColor != kTextColorNotSet) out += " color=" + hex(head.textColor);
  if (head.backColor != kBackColorNotSet) out += " back=" + hex(head.backColor);
  hexField("paraFlags", head.paraFlags);
  decimal("leftIndent", head.leftIndent);
  decimal("rightIndent", head.rightIndent);
  decimal("firstIndent", head.firstIndent);
  decimal("spaceBefore", head.spaceBefore);
  decimal("spaceAfter", head.spaceAfter);
  hexField("lineSpacing", head.lineSpacing);
  hexField("frameFlags", head.frameFlags);
  decimal("frameWidth", head.frameWidth);
  decimal("frameDistance", head.frameDistance);
  decimal("listType", head.listType);
  decimal("listA", head.listA);
  hexField("listB", head.listB);
  decimal("listF", head.listF);
  decimal("listC", head.listC);
  decimal("listG", head.listG);
  hexField("listD", head.listD);
  hexField("bullet", head.bullet);
  decimal("listE", head.listE);

  // A reserved byte that is not zero shows up with its position, as in reserved@6=0x1.
  for (const auto& range : kReservedRanges) {
    for (std::size_t i = range.begin; i < range.end; ++i) {
      if (bytes[i] != 0) out += " reserved@" + std::to_string(i) + "=" + hex(bytes[i]);
    }
  }
  return out;
}

// The payload must hold at least kTablePartBytes bytes, which describeBlocks checks before the
// call. The copy into part avoids reading the struct through a pointer that may not be aligned for
// it.
std::string describeTablePart(const std::uint8_t* payload) {
  TablePart part;
  std::memcpy(&part, payload, sizeof part);
  auto four = [](auto valueAt, bool asHex) {
    std::string out;
    for (int side = 0; side < 4; ++side) {
      if (side > 0) out += ",";
      const auto value = valueAt(side);
      out += asHex ? hex(static_cast<std::uint32_t>(value)) : std::to_string(value);
    }
    return out;
  };
  std::string out =
      "{w=" + four([&](int k) { return static_cast<int>(part.frameWidth[k]); }, false) +
      " pad=" + four([&](int k) { return static_cast<int>(part.padding[k]); }, false) +
      " back=" + hex(part.backColor) + " va=" + std::to_string(part.verticalAlign) +
      " color=" + four([&](int k) { return part.lineColor[k]; }, true) + " mask=" + hex(part.mask);
  // Bytes 21 to 31 here and 48 to 79 below are expected to be zero and are reported only if they
  // are not.
  for (std::size_t i = 21; i < 32; ++i) {
    if (payload[i] != 0) out += " reserved@" + std::to_string(i) + "=" + hex(payload[i]);
  }
  for (std::size_t i = 48; i < 80; ++i) {
    if (payload[i] != 0) out += " reserved@" + std::to_string(i) + "=" + hex(payload[i]);
  }
  return out + "}";
}

// Each block reads kind/size/value/form, then = and the payload if there is one. A block of kind
// 3, size 16, value 1 and form 0 gives 3/16/1/0.
std::string describeBlocks(const std::vector<AttributeBlock>& blocks) {
  std::string out = "[";
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const AttributeBlock& block = blocks[i];
    if (i > 0) out += " ";
    out += std::to_string(block.head.kind) + "/" + std::to_string(block.head.size) + "/" +
           std::to_string(block.head.value) + "/" + std::to_string(block.head.form);
    if (block.payload.empty()) continue;
    out += "=";
    // The length is tested along with the form, so a payload of unexpected length falls through to
    // the hexadecimal dump instead of being shortened to a number.
    if (block.head.form == kFormInt32 && block.payload.size() == 4) {
      out += std::to_string(block.int32Payload());
    } else if (block.head.form == kFormByte && block.payload.size() == 1) {
      out += std::to_string(block.payload[0]);
    } else if (block.head.kind == static_cast<std::uint32_t>(BlockKind::Display) &&
               block.payload.size() == kTablePartBytes) {
      out += describeTablePart(block.payload.data());
    } else {
      for (std::uint8_t byte : block.payload) {
        out += hexDigits(byte, 2);
      }
    }
  }
  return out + "]";
}

// Leaves out the offsets and the raw bytes, so equal records give equal text wherever they stand
// in the table.
std::string describeRecord(const ImportedRecord& record) {
  return record.printableName() + " " + describeHead(record.head) + " " +
         describeBlocks(record.blocks);
}

}  // namespace kqcss
