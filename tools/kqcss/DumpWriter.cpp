// The dump of an import block or a document, as text or as JSON.
#include "DumpWriter.h"

#include <nlohmann/json.hpp>

namespace kqcss::tool {
namespace {

using Json = nlohmann::ordered_json;

std::string plural(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// A flag set gets a colon because its text is a list of names, while a single value follows its
// label after a blank: "page breaks: break before", but "font size 12pt".
void writeFieldText(std::ostream& out, const DecodedField& field, const char* indent) {
  out << indent << field.label;
  out << (field.isFlagSet ? ": " : " ") << field.text << '\n';
}

// A field without a number, such as a face name, still gets its "raw" key, as null, and a field
// that is no flag set gets an empty "flags" array, so a reader finds the same keys in each field.
Json fieldJson(const DecodedField& field) {
  Json json;
  json["field"] = field.id;
  json["label"] = field.label;
  json["text"] = field.text;
  json["raw"] = field.raw ? Json(*field.raw) : Json(nullptr);
  json["flags"] = field.flags;
  return json;
}

Json fieldsJson(const std::vector<DecodedField>& fields) {
  // Starts as an array because a default Json is null, and an empty list would then be printed as
  // null instead of [].
  Json json = Json::array();
  for (const DecodedField& field : fields) json.push_back(fieldJson(field));
  return json;
}

Json blockJson(const DecodedBlock& block) {
  Json json;
  json["offset"] = block.offset;
  json["size"] = block.size;
  json["kind"] = block.kind;
  json["kindName"] = block.kindId;
  json["label"] = block.label;
  // Integer and fraction kinds, and kinds the decoder does not know, have an empty valueName;
  // their setting is in the payload.
  json["value"] = block.value;
  json["valueName"] = block.valueName;
  json["form"] = block.form;
  json["payload"] = block.payload ? Json(*block.payload) : Json(nullptr);
  json["text"] = block.text;
  // An empty list can stand for "no table part" because decodeTablePart adds the mask field even
  // when no bit is set.
  json["tablePart"] = block.tablePart.empty() ? Json(nullptr) : fieldsJson(block.tablePart);
  json["notes"] = block.notes;
  return json;
}

Json recordJson(const DecodedRecord& record) {
  Json json;
  json["position"] = record.position;
  json["offset"] = record.offset;
  json["length"] = record.length;
  json["kind"] = record.kind;
  json["kindName"] = record.kindName;
  json["name"] = record.name;
  json["nameSize"] = record.nameSize;
  // Written as stored, while the text form names a parent only when the number is above 1.
  json["parent"] = record.parent;
  json["attributeFlags"] = record.attributeFlags;
  json["paragraphAttributeFlags"] = record.paragraphAttributeFlags;
  json["fields"] = fieldsJson(record.fields);
  Json blocks = Json::array();
  for (const DecodedBlock& block : record.blocks) blocks.push_back(blockJson(block));
  json["blocks"] = std::move(blocks);
  return json;
}

}  // namespace

// The table has to be located first, since walkRecords cuts the bytes into spans by it. Positions
// count from 1 in table order, and each record is given its offset in the whole input so that an
// error can name the place.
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

// The count comes as its own argument so that the form that decodes one record at a time can print
// it before any record is decoded.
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

void writeRecordText(std::ostream& out, const DecodedRecord& record) {
  out << "\nrecord " << record.position << ": \"" << record.name << "\", " << record.kindName
      << " (byte " << record.offset << ", " << record.length << " bytes)\n";
  if (record.parent > 1) out << "  based on record " << record.parent << '\n';
  for (const DecodedField& field : record.fields) writeFieldText(out, field, "  ");
  for (const DecodedBlock& block : record.blocks) {
    out << "  block " << block.label << ": " << block.text << '\n';
    for (const DecodedField& field : block.tablePart) writeFieldText(out, field, "    ");
    for (const std::string& note : block.notes) out << "    note: " << note << '\n';
  }
  if (record.fields.empty() && record.blocks.empty()) out << "  no settings\n";
}

}  // namespace

void writeDumpText(std::ostream& out, const Dump& dump) {
  writeHeadText(out, dump.file, dump.table, dump.records.size());
  for (const DecodedRecord& record : dump.records) writeRecordText(out, record);
}

// All spans are found before the first line goes out, so a table that cannot be walked throws with
// nothing written. Each decoded record is a temporary that is gone before the next one is made.
void writeDumpText(std::ostream& out, Bytes bytes, const std::string& file) {
  const StyleTable table = locateStyleTable(bytes);
  const std::vector<RecordSpan> spans = walkRecords(bytes, table);
  writeHeadText(out, file, table, spans.size());
  std::uint32_t position = 0;
  for (const RecordSpan& span : spans) {
    writeRecordText(out, decodeRecord(bytes.subspan(span.offset, span.length), ++position,
                                      span.offset));
  }
}

std::string dumpJson(const Dump& dump) {
  Json json;
  json["format"] = "kqcss-dump";
  json["formatVersion"] = kDumpFormatVersion;
  json["file"] = dump.file;
  json["container"] = dump.table.container == Container::ImportBlock ? "importBlock" : "document";
  // An import block has no data version to report, so the key stays and holds null.
  json["dataVersion"] =
      dump.table.container == Container::Document ? Json(dump.table.dataVersion) : Json(nullptr);
  // Tells a document without a style table from one whose table holds no records, which a
  // recordCount of 0 leaves open.
  json["styleTable"] = dump.table.present;
  json["recordCount"] = dump.records.size();
  Json records = Json::array();
  for (const DecodedRecord& record : dump.records) records.push_back(recordJson(record));
  json["records"] = std::move(records);
  // Names come from the table as UTF-16 and were made valid UTF-8; the file name may not be.
  return json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace kqcss::tool
