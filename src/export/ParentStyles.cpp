// Parent styles: a record loses every attribute equal to its parent's, as already reduced.
#include "export/ParentStyles.h"

#include <cassert>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/Platform.h"
#include "values/Chars.h"

namespace kqcss {

void VisitedStyles::store(std::size_t position, const StyleRecord& record) {
  assert(position >= 1);
  if (!wanted_.empty() && (position > wanted_.size() || !wanted_[position - 1])) return;
  if (slotOf_.size() < position) slotOf_.resize(position, 0);
  std::uint32_t& slot = slotOf_[position - 1];
  if (slot != 0) {
    kept_[slot - 1] = record;
    return;
  }
  kept_.push_back(record);
  slot = static_cast<std::uint32_t>(kept_.size());
}

const StyleRecord* VisitedStyles::find(std::size_t position) const {
  if (position < 1 || position > slotOf_.size()) return nullptr;
  std::uint32_t slot = slotOf_[position - 1];
  return slot != 0 ? &kept_[slot - 1] : nullptr;
}

namespace {

// The parent's name up to its zero unit is "body" in any ASCII case.
bool isBodyName(std::u16string_view name) { return equalsIgnoringAsciiCase(name, u"body"); }

// A face name is 32 bytes without a terminator when full; compare terminated copies so the
// comparison never runs on into the fields behind it.
bool sameFaceName(const StyleRecordHead& a, const StyleRecordHead& b) {
  char left[sizeof(StyleRecordHead::faceName) + 1] = {};
  char right[sizeof(StyleRecordHead::faceName) + 1] = {};
  std::memcpy(left, a.faceName, sizeof(StyleRecordHead::faceName));
  std::memcpy(right, b.faceName, sizeof(StyleRecordHead::faceName));
  return lstrcmpA(left, right) == 0;
}

void reduce(StyleRecordHead& h, const StyleRecordHead& p) {
  // Character attributes: an equal value loses its flag and goes back to its reset value.
  // The fields are packed, so they are assigned one by one rather than bound to references.
  std::uint32_t flags = h.attrFlags;
  if (h.fontSize == p.fontSize) {
    h.fontSize = 0;
    flags &= ~attr::kFontSize;
  }
  if (h.fontWeight == p.fontWeight) {
    h.fontWeight = 0;
    flags &= ~attr::kFontWeight;
  }
  if (h.italic == p.italic) {
    h.italic = 0;
    flags &= ~attr::kItalic;
  }
  if (h.underline == p.underline) {
    h.underline = 0;
    flags &= ~attr::kUnderline;
  }
  if (h.strikeOut == p.strikeOut) {
    h.strikeOut = 0;
    flags &= ~attr::kStrikeOut;
  }
  if (h.textColor == p.textColor) {
    h.textColor = 0;
    flags &= ~attr::kTextColor;
  }
  if (h.backColor == p.backColor) {
    h.backColor = kBackColorNone;
    flags &= ~attr::kBackColor;
  }
  h.attrFlags = flags;

  // Paragraph attributes carry no flags here; an equal value goes back to 0, the list type
  // to "no list".
  if (h.paraFlags == p.paraFlags) h.paraFlags = 0;
  if (h.leftIndent == p.leftIndent) h.leftIndent = 0;
  if (h.rightIndent == p.rightIndent) h.rightIndent = 0;
  if (h.firstIndent == p.firstIndent) h.firstIndent = 0;
  if (h.spaceBefore == p.spaceBefore) h.spaceBefore = 0;
  if (h.spaceAfter == p.spaceAfter) h.spaceAfter = 0;
  if (h.lineSpacing == p.lineSpacing) h.lineSpacing = 0;
  if (h.frameFlags == p.frameFlags) h.frameFlags = 0;
  if (h.frameWidth == p.frameWidth) h.frameWidth = 0;
  if (h.frameDistance == p.frameDistance) h.frameDistance = 0;
  if (h.listType == p.listType) h.listType = listtype::kNone;
  if (h.listA == p.listA) h.listA = 0;
  if (h.listF == p.listF) h.listF = 0;
  if (h.listG == p.listG) h.listG = 0;
  if (h.listD == p.listD) h.listD = 0;
  if (h.bullet == p.bullet) h.bullet = 0;
  if (h.listE == p.listE) h.listE = 0;

  // Single spacing left after the comparison writes no line-height.
  if (h.lineSpacing == 100) h.lineSpacing = 0;
}

}  // namespace

void compareWithParent(StyleRecord& copy, std::size_t position, const StyleTable& table,
                       VisitedStyles& visited) {
  std::int16_t parentNumber = copy.head().parent;
  if (parentNumber > 1 && static_cast<std::size_t>(parentNumber) <= table.count()) {
    auto parentPosition = static_cast<std::size_t>(parentNumber);
    // The parent as this export reduced it, or as stored when it was not visited (yet).
    StyleRecordHead parentHead;
    bool parentIsBody;
    if (const StyleRecord* reduced = visited.find(parentPosition)) {
      parentHead = reduced->head();
      parentIsBody = isBodyName(reduced->name());
    } else {
      parentHead = table.headAt(parentPosition);
      parentIsBody = isBodyName(table.nameAt(parentPosition, 5));
    }
    if (!parentIsBody) {
      if (sameFaceName(copy.head(), parentHead)) {
        auto* head = reinterpret_cast<unsigned char*>(&copy.head());
        std::memset(head + offsetof(StyleRecordHead, faceName), 0,
                    sizeof(StyleRecordHead::faceName));
        std::memset(head + offsetof(StyleRecordHead, wideFaceName), 0,
                    sizeof(StyleRecordHead::wideFaceName));
        copy.head().attrFlags = copy.head().attrFlags & ~attr::kFaceName;
      }
      reduce(copy.head(), parentHead);
    }
  }
  visited.store(position, copy);
}

}  // namespace kqcss
