// Parent styles: which attributes a record loses against its parent, and which parent counts.
#include "export/ParentStyles.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/DocumentBuilder.h"

namespace kqcss {
namespace {

using test::DocumentBuilder;
using test::DocumentLayout;
using test::TestRecord;

// A private copy of the record at a position, as the export takes one.
StyleRecord copyOf(const StyleTable& table, std::size_t position) {
  const unsigned char* record = table.recordAt(position);
  return StyleRecord(record, loadAt<std::uint32_t>(record, 0));
}

// A style table over a document made of the given records, visited in table order as the
// exporter visits them; reduced() gives each record as the comparison left it.

class VisitedTable {
 public:
  explicit VisitedTable(const std::vector<TestRecord>& records) {
    DocumentBuilder builder;
    for (const auto& r : records) builder.add(r);
    DocumentLayout layout;
    bytes_ = builder.bytes(&layout);
    table_ = std::make_unique<StyleTable>(bytes_.data(), layout.records);
    for (std::size_t position = 1; position <= table_->count(); ++position) {
      StyleRecord copy = copyOf(*table_, position);
      compareWithParent(copy, position, *table_, visited_);
    }
  }

  const StyleRecordHead& reduced(std::size_t position) const {
    const StyleRecord* record = visited_.find(position);
    EXPECT_NE(nullptr, record);
    return record->head();
  }
  const StyleRecord& record(std::size_t position) const { return *visited_.find(position); }

 private:
  std::vector<std::uint8_t> bytes_;
  std::unique_ptr<StyleTable> table_;
  VisitedStyles visited_;
};

TEST(CompareWithParent, ComparesWithTheParentAsAlreadyReduced) {
  // B loses the face name it shares with A; C keeps it, since B's is empty by then.
  VisitedTable t({TestRecord::paragraph(u"Root"),
                  TestRecord::paragraph(u"A").face("Arial").parent(1),
                  TestRecord::paragraph(u"B").face("Arial").parent(2),
                  TestRecord::paragraph(u"C").face("Arial").parent(3)});
  EXPECT_EQ("Arial", t.record(2).faceName());
  EXPECT_EQ("", t.record(3).faceName());
  EXPECT_EQ(0u, t.reduced(3).attrFlags & attr::kFaceName);
  EXPECT_EQ(0, loadAt<std::uint16_t>(&t.reduced(3), 76));  // the wide name goes too
  EXPECT_EQ("Arial", t.record(4).faceName());
  EXPECT_EQ(attr::kFaceName, t.reduced(4).attrFlags & attr::kFaceName);
}

TEST(CompareWithParent, AParentAfterTheChildIsComparedAsStored) {
  TestRecord child = TestRecord::paragraph(u"child").face("Arial").parent(3);
  child.head.fontSize = -240;
  TestRecord later = TestRecord::paragraph(u"later").face("Arial").parent(2);
  later.head.fontSize = -240;
  VisitedTable t({TestRecord::paragraph(u"Root"), child, later});
  EXPECT_EQ("", t.record(2).faceName());
  EXPECT_EQ(0, int{t.reduced(2).fontSize});
  // The later one then meets the child as reduced: nothing equal is left to take away.
  EXPECT_EQ("Arial", t.record(3).faceName());
  EXPECT_EQ(-240, int{t.reduced(3).fontSize});
}

TEST(CompareWithParent, NoParentABodyParentOrOneOutsideTheTableKeepsEverything) {
  for (std::int16_t parent : {-5, 0, 1, 4, 99}) {
    SCOPED_TRACE(parent);
    TestRecord child = TestRecord::paragraph(u"child").face("Arial").parent(parent);
    child.head.lineSpacing = 100;
    VisitedTable t({TestRecord::paragraph(u"Root").face("Arial"),
                    TestRecord::paragraph(u"Other").face("Arial"), child});
    EXPECT_EQ("Arial", t.record(3).faceName());
    EXPECT_EQ(100, int{t.reduced(3).lineSpacing});  // single spacing stays without a parent
  }
  // The parent's name counts up to its zero unit, whatever its name size; the parent may be
  // met before the child (as reduced) or after it (as stored).
  for (const std::u16string& body : {std::u16string(u"body"), std::u16string(u"BODY"),
                                     std::u16string(u"Body"), std::u16string(u"bODY\0\0", 6)}) {
    for (bool parentFirst : {true, false}) {
      SCOPED_TRACE(testing::PrintToString(body) + (parentFirst ? " first" : " later"));
      TestRecord parentStyle = TestRecord::paragraph(body).face("Arial");
      parentStyle.head.lineSpacing = 150;
      TestRecord child = TestRecord::paragraph(u"child").face("Arial").parent(parentFirst ? 2 : 3);
      child.head.lineSpacing = 100;
      std::size_t at = parentFirst ? 3 : 2;
      VisitedTable t(
          parentFirst
              ? std::vector<TestRecord>{TestRecord::paragraph(u"Root"), parentStyle, child}
              : std::vector<TestRecord>{TestRecord::paragraph(u"Root"), child, parentStyle});
      EXPECT_EQ("Arial", t.record(at).faceName());
      EXPECT_EQ(100, int{t.reduced(at).lineSpacing});
    }
  }
}

TEST(CompareWithParent, SingleSpacingThatDiffersFromTheParentIsDropped) {
  TestRecord parentStyle = TestRecord::paragraph(u"P");
  parentStyle.head.lineSpacing = 150;
  TestRecord child = TestRecord::paragraph(u"C").parent(2);
  child.head.lineSpacing = 100;
  VisitedTable t({TestRecord::paragraph(u"Root"), parentStyle, child});
  EXPECT_EQ(0, int{t.reduced(3).lineSpacing});
}

// Each compared field: how to set it, how to read it, what an equal value becomes and which
// attribute flag goes with it (0 for the paragraph fields, which keep their flags).
struct FieldCase {
  const char* name;
  std::function<void(StyleRecordHead&, int)> set;
  std::function<long long(const StyleRecordHead&)> get;
  long long reset;
  std::uint32_t flag;
};

#define KQCSS_FIELD(field, reset, flag)                                                   \
  FieldCase {                                                                             \
#field, [](StyleRecordHead& h, int v) { h.field = static_cast<decltype(h.field)>(v); }, \
        [](const StyleRecordHead& h) { return static_cast<long long>(h.field); }, reset, flag \
  }

TEST(CompareWithParent, EveryComparedFieldResetsWhenEqualAndStaysWhenNot) {
  const FieldCase kFields[] = {
      KQCSS_FIELD(fontSize, 0, attr::kFontSize),
      KQCSS_FIELD(fontWeight, 0, attr::kFontWeight),
      KQCSS_FIELD(italic, 0, attr::kItalic),
      KQCSS_FIELD(underline, 0, attr::kUnderline),
      KQCSS_FIELD(strikeOut, 0, attr::kStrikeOut),
      KQCSS_FIELD(textColor, 0, attr::kTextColor),
      KQCSS_FIELD(backColor, 0x80000000LL, attr::kBackColor),
      KQCSS_FIELD(paraFlags, 0, 0),
      KQCSS_FIELD(leftIndent, 0, 0),
      KQCSS_FIELD(rightIndent, 0, 0),
      KQCSS_FIELD(firstIndent, 0, 0),
      KQCSS_FIELD(spaceBefore, 0, 0),
      KQCSS_FIELD(spaceAfter, 0, 0),
      KQCSS_FIELD(lineSpacing, 0, 0),
      KQCSS_FIELD(frameFlags, 0, 0),
      KQCSS_FIELD(frameWidth, 0, 0),
      KQCSS_FIELD(frameDistance, 0, 0),
      KQCSS_FIELD(listType, 1, 0),
      KQCSS_FIELD(listA, 0, 0),
      KQCSS_FIELD(listF, 0, 0),
      KQCSS_FIELD(listG, 0, 0),
      KQCSS_FIELD(listD, 0, 0),
      KQCSS_FIELD(bullet, 0, 0),
      KQCSS_FIELD(listE, 0, 0),
  };
  const std::uint32_t kAllFlags = 0x1BF;
  for (const FieldCase& f : kFields) {
    SCOPED_TRACE(f.name);
    for (bool equal : {true, false}) {
      TestRecord parentStyle = TestRecord::paragraph(u"P");
      TestRecord child = TestRecord::character(u"C").parent(2);
      f.set(parentStyle.head, 7);
      f.set(child.head, equal ? 7 : 9);
      child.head.attrFlags = kAllFlags;
      VisitedTable t({TestRecord::paragraph(u"Root"), parentStyle, child});
      const StyleRecordHead& h = t.reduced(3);
      EXPECT_EQ(equal ? f.reset : 9, f.get(h)) << (equal ? "equal" : "different");
      if (f.flag != 0) {
        EXPECT_EQ(equal ? 0u : f.flag, h.attrFlags & f.flag);
      }
    }
  }
}

TEST(CompareWithParent, FieldsOutsideTheComparisonStay) {
  TestRecord parentStyle = TestRecord::paragraph(u"P");
  TestRecord child = TestRecord::paragraph(u"C").parent(2);
  for (TestRecord* r : {&parentStyle, &child}) {
    r->head.listB = 0x20;
    r->head.listC = 1;
    r->head.reserved170[0] = 5;
    r->head.paraAttrFlags = 0x800;
    r->head.fontSize = -240;
  }
  child.head.attrFlags = attr::kFontSize;
  VisitedTable t({TestRecord::paragraph(u"Root"), parentStyle, child});
  const StyleRecordHead& h = t.reduced(3);
  EXPECT_EQ(0x20, int{h.listB});
  EXPECT_EQ(1, int{h.listC});
  EXPECT_EQ(5, int{h.reserved170[0]});
  EXPECT_EQ(0x800u, std::uint32_t{h.paraAttrFlags});
  EXPECT_EQ(0, int{h.fontSize});
  EXPECT_EQ(0u, std::uint32_t{h.attrFlags});
}

TEST(CompareWithParent, AFullFaceNameIsComparedWithinItsThirtyTwoBytes) {
  std::string full(32, 'F');
  TestRecord parentStyle = TestRecord::paragraph(u"P").face(full);
  TestRecord child = TestRecord::paragraph(u"C").face(full).parent(2);
  // The bytes behind the face name differ; they are not part of it.
  parentStyle.head.reserved60[0] = 'x';
  child.head.reserved60[0] = 'y';
  VisitedTable t({TestRecord::paragraph(u"Root"), parentStyle, child});
  EXPECT_EQ("", t.record(3).faceName());
}

TEST(VisitedStyles, KeepsOnlyThePositionsItIsLimitedTo) {
  DocumentBuilder builder;
  builder.add(TestRecord::paragraph(u"one")).add(TestRecord::paragraph(u"two"));
  DocumentLayout layout;
  std::vector<std::uint8_t> bytes = builder.bytes(&layout);
  StyleTable table(bytes.data(), layout.records);

  VisitedStyles all;
  all.store(2, copyOf(table, 2));
  all.store(2, copyOf(table, 1));  // a later copy replaces the earlier one
  ASSERT_NE(nullptr, all.find(2));
  EXPECT_EQ(u"one", all.find(2)->name());
  EXPECT_EQ(nullptr, all.find(1));
  EXPECT_EQ(nullptr, all.find(3));

  VisitedStyles limited;
  limited.limitTo({false, true});
  limited.store(1, copyOf(table, 1));
  limited.store(2, copyOf(table, 2));
  limited.store(3, copyOf(table, 2));  // beyond the list: not kept
  EXPECT_EQ(nullptr, limited.find(1));
  ASSERT_NE(nullptr, limited.find(2));
  EXPECT_EQ(u"two", limited.find(2)->name());
  EXPECT_EQ(nullptr, limited.find(3));
}

}  // namespace
}  // namespace kqcss
