// The dump of an import block or a document, as text or as JSON.
#include "kqcss/DumpWriter.h"

#include <nlohmann/json.hpp>

#include "kqcss/Utf.h"

namespace kqcss::tool {
namespace {

using Json = nlohmann::ordered_json;

std::string plural(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The separator depends on the field: with its flag set, "label: text", otherwise "label text".
// Text taken from the table is escaped so that a control character in it cannot break the line
// layout.
void writeFieldText(std::ostream& out, const DecodedField& field, const char* indent) {
  out << indent << field.label;
  out << (field.isFlagSet ? ": " : " ") << (field.fromTable ? escapeControls(field.text) : field.text)
      << '\n';
}

// An optional number, or null.
template <typename T>
Json orNull(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

// The text goes in unescaped, unlike in the text form, because the JSON serializer escapes control
// characters itself. Keys are printed in the order given here, since ordered_json keeps insertion
// order.
Json fieldJson(const DecodedField& field) {
  return {{"field", field.id},
          {"label", field.label},
          {"text", field.text},
          {"raw", orNull(field.raw)},
          {"flags", field.flags}};
}

Json fieldsJson(const std::vector<DecodedField>& fields) {
  Json json = Json::array();
  for (const DecodedField& field : fields) json.push_back(fieldJson(field));
  return json;
}

// An empty table part becomes null, not an empty array; a payload without a value is null as well.
Json blockJson(const DecodedBlock& block) {
  return {{"offset", block.offset},
          {"size", block.size},
          {"kind", block.kind},
          {"kindName", block.kindId},
          {"label", block.label},
          {"value", block.value},
          {"valueName", block.valueName},
          {"form", block.form},
          {"payload", orNull(block.payload)},
          {"text", block.text},
          {"tablePart", block.tablePart.empty() ? Json(nullptr) : fieldsJson(block.tablePart)},
          {"notes", block.notes}};
}

// The record's keys but its blocks.
Json recordHeadJson(const DecodedRecord& record) {
  // Both JSON paths build on these keys. "blocks" has to come after them, because writeDumpJson
  // prints this object without its closing brace and then appends the blocks.
  return {{"position", record.position},
          {"offset", record.offset},
          {"length", record.length},
          {"kind", record.kind},
          {"kindName", record.kindName},
          {"name", record.name},
          {"nameSize", record.nameSize},
          {"parent", record.parent},
          {"attributeFlags", record.attributeFlags},
          {"paragraphAttributeFlags", record.paragraphAttributeFlags},
          {"fields", fieldsJson(record.fields)}};
}

Json recordJson(const DecodedRecord& record) {
  Json json = recordHeadJson(record);
  Json blocks = Json::array();
  for (const DecodedBlock& block : record.blocks) blocks.push_back(blockJson(block));
  json["blocks"] = std::move(blocks);
  return json;
}

// The count is passed in so that the head can be written before any record is decoded. The data
// version is null for an import block.
Json headJson(const std::string& file, const StyleTable& table, std::size_t records) {
  Json json;
  json["format"] = "kqcss-dump";
  json["formatVersion"] = kDumpFormatVersion;
  json["file"] = file;
  json["container"] = table.container == Container::ImportBlock ? "importBlock" : "document";
  json["dataVersion"] =
      table.container == Container::Document ? Json(table.dataVersion) : Json(nullptr);
  json["styleTable"] = table.present;
  json["recordCount"] = records;
  return json;
}

// Names come from the table as UTF-16 and were made valid UTF-8; the file name may not be.
std::string jsonText(const Json& json) {
  // With the replace handler, invalid UTF-8 becomes U+FFFD; the default handler would throw. The
  // false leaves non-ASCII characters as they are.
  return json.dump(2, ' ', false, Json::error_handler_t::replace);
}

// An object's text as it stands nested `depth` levels deep in a dump indented by two spaces,
// without its closing brace: the caller adds more keys, then "\n" + indent + "}".
void writeOpenObject(std::ostream& out, const Json& json, std::size_t depth) {
  // The object needs at least one member: an empty one is dumped as "{}", with no line feed to cut
  // at. At depth 2 a member that dump() indents by 2 spaces gets 4 more, so it stands at 6, and
  // the last member ends without a comma or line feed.
  const std::string text = jsonText(json);
  const std::string indent(2 * depth, ' ');
  const std::size_t end = text.rfind('\n');  // the line of the closing brace
  for (std::size_t at = 0; at < end; ++at) {
    out << text[at];
    if (text[at] == '\n') out << indent;  // strings hold no raw line feed: JSON escapes it
  }
}

// The record spans of the bytes, every record's layout checked.
std::vector<RecordSpan> checkedSpans(Bytes bytes, const StyleTable& table) {
  // Runs over all records before the streaming writers put out their first byte, so a layout error
  // thrown here leaves no half-written dump. Positions passed on count from 1.
  std::vector<RecordSpan> spans = walkRecords(bytes, table);
  std::uint32_t position = 0;
  for (const RecordSpan& span : spans) {
    checkRecordLayout(bytes.subspan(span.offset, span.length), ++position, span.offset);
  }
  return spans;
}

}  // namespace

// Decodes every record with its blocks into memory. The streaming overloads below hold only the
// spans and one record head and block at a time.
Dump readDump(Bytes bytes, std::string file) {
  Dump dump;
  dump.file = std::move(file);
  dump.table = locateStyleTable(bytes);
  std::vector<RecordSpan> spans = walkRecords(bytes, dump.table);
  dump.records.reserve(spans.size());
  std::uint32_t position = 0;
  for (const RecordSpan& span : spans) {
    dump.records.push_back(
        decodeRecord(bytes.subspan(span.offset, span.length), ++position, span.offset));
  }
  return dump;
}

namespace {

// The record count is printed only when there is a style table, so a missing table and an empty
// one ("0 records") read differently.
void writeHeadText(std::ostream& out, const std::string& file, const StyleTable& table,
                   std::size_t records) {
  out << file << ": " << containerName(table.container);
  if (table.container == Container::Document) out << ", data version " << table.dataVersion;
  if (table.present) {
    out << ", " << plural(records, "record", "records") << '\n';
  } else {
    out << ", no style table\n";
  }
}

void writeBlockText(std::ostream& out, const DecodedBlock& block) {
  out << "  block " << block.label << ": " << block.text << '\n';
  for (const DecodedField& field : block.tablePart) writeFieldText(out, field, "    ");
  for (const std::string& note : block.notes) out << "    note: " << note << '\n';
}

// The record's head lines and fields; its blocks follow, then "no settings" when it has none.
void writeRecordHeadText(std::ostream& out, const DecodedRecord& record) {
  out << "\nrecord " << record.position << ": \"" << escapeControls(record.name) << "\", "
      << record.kindName << " (byte " << record.offset << ", " << record.length << " bytes)\n";
  // Parent numbers 0 and 1 get no line here; the JSON form gives the number whatever it is.
  if (record.parent > 1) out << "  based on record " << record.parent << '\n';
  for (const DecodedField& field : record.fields) writeFieldText(out, field, "  ");
}

void writeRecordText(std::ostream& out, const DecodedRecord& record) {
  writeRecordHeadText(out, record);
  for (const DecodedBlock& block : record.blocks) writeBlockText(out, block);
  if (record.fields.empty() && record.blocks.empty()) out << "  no settings\n";
}

}  // namespace

void writeDumpText(std::ostream& out, const Dump& dump) {
  writeHeadText(out, dump.file, dump.table, dump.records.size());
  for (const DecodedRecord& record : dump.records) writeRecordText(out, record);
}

// Has to print the same text as the overload above, so both share the head and block writers.
void writeDumpText(std::ostream& out, Bytes bytes, const std::string& file) {
  const StyleTable table = locateStyleTable(bytes);
  const std::vector<RecordSpan> spans = checkedSpans(bytes, table);
  writeHeadText(out, file, table, spans.size());
  std::uint32_t position = 0;
  for (const RecordSpan& span : spans) {
    Bytes record = bytes.subspan(span.offset, span.length);
    DecodedRecord head = decodeRecordHead(record, ++position, span.offset);
    writeRecordHeadText(out, head);
    bool anyBlock = false;
    forEachBlock(record, [&](const DecodedBlock& block) {
      writeBlockText(out, block);
      anyBlock = true;
    });
    // Known only once the blocks have been walked, hence the flag set in the callback.
    if (head.fields.empty() && !anyBlock) out << "  no settings\n";
  }
}

std::string dumpJson(const Dump& dump) {
  Json json = headJson(dump.file, dump.table, dump.records.size());
  Json records = Json::array();
  for (const DecodedRecord& record : dump.records) records.push_back(recordJson(record));
  json["records"] = std::move(records);
  return jsonText(json) + "\n";
}

// Writes piece by piece what dumpJson builds as a whole. The literal line feeds and spaces must
// match the two-space indent of jsonText, or the two outputs differ.
void writeDumpJson(std::ostream& out, Bytes bytes, const std::string& file) {
  const StyleTable table = locateStyleTable(bytes);
  const std::vector<RecordSpan> spans = checkedSpans(bytes, table);
  writeOpenObject(out, headJson(file, table, spans.size()), 0);
  out << ",\n  \"records\": ";
  // The serializer prints an empty array as "[]" on one line, so this case is written apart.
  if (spans.empty()) {
    out << "[]\n}\n";
    return;
  }
  out << '[';
  std::uint32_t position = 0;
  for (const RecordSpan& span : spans) {
    Bytes record = bytes.subspan(span.offset, span.length);
    // Position is still 0 for the first record, which takes no comma; the next statement raises it
    // to 1.
    out << (position == 0 ? "\n    " : ",\n    ");
    writeOpenObject(out, recordHeadJson(decodeRecordHead(record, ++position, span.offset)), 2);
    out << ",\n      \"blocks\": ";
    bool anyBlock = false;
    forEachBlock(record, [&](const DecodedBlock& block) {
      // The bracket waits for the first block, so that a record without blocks can end as "[]"
      // below. Blocks stand 8 spaces deep, which is depth 4; records stand at 4 spaces, depth 2.
      out << (anyBlock ? ",\n        " : "[\n        ");
      writeOpenObject(out, blockJson(block), 4);
      out << "\n        }";
      anyBlock = true;
    });
    out << (anyBlock ? "\n      ]" : "[]") << "\n    }";
  }
  out << "\n  ]\n}\n";
}

}  // namespace kqcss::tool
