// KQ_Check: an import with a listener, its reports passed to a C callback.
#include <cstring>
#include <string>

#include "filter/Importer.h"
#include "host/Result.h"
#include "kqcss/check.h"
#include "platform/Platform.h"
#include "reader/Diagnostics.h"

namespace kqcss {
namespace {

// report passes a kind to the callback by a plain cast, so each pair must hold the same number. A
// value changed on one side stops the build here. Nothing forces a line for a new kind, so add one
// with it.
static_assert(static_cast<int>(DiagnosticKind::DroppedPrelude) == KQ_CHECK_DROPPED_PRELUDE);
static_assert(static_cast<int>(DiagnosticKind::CutOffPrelude) == KQ_CHECK_CUT_OFF_PRELUDE);
static_assert(static_cast<int>(DiagnosticKind::AtRuleStatement) == KQ_CHECK_AT_RULE_STATEMENT);
static_assert(static_cast<int>(DiagnosticKind::AtRuleBlock) == KQ_CHECK_AT_RULE_BLOCK);
static_assert(static_cast<int>(DiagnosticKind::BlockWithoutSelector) ==
              KQ_CHECK_BLOCK_WITHOUT_SELECTOR);
static_assert(static_cast<int>(DiagnosticKind::EmptyBlock) == KQ_CHECK_EMPTY_BLOCK);
static_assert(static_cast<int>(DiagnosticKind::UnknownProperty) == KQ_CHECK_UNKNOWN_PROPERTY);
static_assert(static_cast<int>(DiagnosticKind::RefusedValue) == KQ_CHECK_REFUSED_VALUE);
static_assert(static_cast<int>(DiagnosticKind::IncompleteDeclaration) ==
              KQ_CHECK_INCOMPLETE_DECLARATION);
static_assert(static_cast<int>(DiagnosticKind::ShorthandWord) == KQ_CHECK_SHORTHAND_WORD);
static_assert(static_cast<int>(DiagnosticKind::TooManyValues) == KQ_CHECK_TOO_MANY_VALUES);
static_assert(static_cast<int>(DiagnosticKind::DuplicateSelector) == KQ_CHECK_DUPLICATE_SELECTOR);
static_assert(static_cast<int>(DiagnosticKind::SelectorTooLong) == KQ_CHECK_SELECTOR_TOO_LONG);
static_assert(static_cast<int>(DiagnosticKind::UnreadColor) == KQ_CHECK_UNREAD_COLOR);

// The kinds that come with a second text.
bool hasDetail(DiagnosticKind kind) {
  // A kind not listed falls to the default and its detail reaches the callback as null, whatever
  // the reader supplied.
  switch (kind) {
    case DiagnosticKind::AtRuleBlock:
    case DiagnosticKind::BlockWithoutSelector:
    case DiagnosticKind::UnknownProperty:
    case DiagnosticKind::RefusedValue:
    case DiagnosticKind::IncompleteDeclaration:
    case DiagnosticKind::ShorthandWord:
    case DiagnosticKind::TooManyValues:
    case DiagnosticKind::UnreadColor:
      return true;
    default:
      return false;
  }
}

// Hands each report to the callback with NUL-terminated copies of its texts, and counts what
// the reader keeps.
class CallbackDiagnostics final : public Diagnostics {
 public:
  // A null callback is allowed: the listener then only counts.
  CallbackDiagnostics(KQ_CheckCallback callback, void* context)
      : callback_(callback), context_(context) {}

  void ruleAdded(std::uint32_t) override { ++rules; }
  void declarationKept(const Declaration&, std::uint32_t) override { ++declarations; }

  void report(const Diagnostic& diagnostic) override {
    // Leaves before the texts are copied when only the counts are wanted.
    if (callback_ == nullptr) return;
    // Both strings are reused, so the pointers given to the callback hold only until the next
    // report; a callback that keeps a text must copy it.
    text_.assign(diagnostic.text);
    detail_.assign(diagnostic.detail);
    // For a kind with a detail an empty one arrives as "" and not as null, so null tells the
    // callback that the kind has none.
    callback_(context_, static_cast<std::int32_t>(diagnostic.kind), diagnostic.line, text_.c_str(),
              hasDetail(diagnostic.kind) ? detail_.c_str() : nullptr);
  }

  std::uint32_t rules = 0;
  std::uint32_t declarations = 0;

 private:
  KQ_CheckCallback callback_;
  void* context_;
  std::string text_;
  std::string detail_;
};

}  // namespace
}  // namespace kqcss

namespace kqcss {
namespace {

// The check, keeping the import's block in *outHandle when one is given, else freeing it.
std::uint16_t checkText(const void* text, KQ_CheckCallback callback, void* context,
                        KQ_CheckCounts* counts, void** outHandle) {
  // Only what the caller's structure holds is written, and only after the import.
  KQ_CheckCounts figures{};
  std::uint16_t result = 0;
  try {
    // Declared before the importer, which holds a pointer to it, and so destroyed after it.
    CallbackDiagnostics listener(callback, context);
    void* table = nullptr;
    // With neither a callback nor counts the import runs without a listener, and the figures stay
    // zero.
    const bool listening = callback != nullptr || counts != nullptr;
    Importer importer(nullptr, nullptr, text, outHandle != nullptr ? outHandle : &table, nullptr,
                      nullptr, listening ? &listener : nullptr);
    // This inner try keeps the listener in scope when a step throws a Result, so the counts can
    // still be read below.
    try {
      importer.run();
      if (outHandle == nullptr) GlobalFree(table);
      result = static_cast<std::uint16_t>(Result::Ok);
    } catch (Result code) {  // a failing step, as KQ_Import reports it
      result = static_cast<std::uint16_t>(code);
    }
    // Reached after success and after a thrown Result alike: a failed import reports what was
    // counted before it stopped.
    figures.rules = listener.rules;
    figures.declarations = listener.declarations;
  } catch (...) {  // std::bad_alloc and anything else
    // No exception may leave through the C entry points. This path skips the two assignments
    // above, so the caller's counts receive zeros.
    result = static_cast<std::uint16_t>(Result::BadArgument);
  }
  // The size member is probed alone first, because it must be read before the length of the rest
  // is known.
  if (counts != nullptr && !IsBadWritePtr(counts, sizeof counts->size)) {
    // The smaller size wins: a shorter structure gets only its leading bytes, and a longer one
    // keeps its tail untouched.
    const std::size_t size = counts->size < sizeof figures ? counts->size : sizeof figures;
    // The copy starts at the structure's beginning, so the caller's own size is put back rather
    // than a zero.
    figures.size = counts->size;
    // When a probe fails the counts are left unwritten and the result does not change.
    if (!IsBadWritePtr(counts, size)) std::memcpy(counts, &figures, size);
  }
  return result;
}

}  // namespace
}  // namespace kqcss

extern "C" KQCSS_CHECK_API std::uint16_t KQ_CheckCounted(const void* text,
                                                         KQ_CheckCallback callback, void* context,
                                                         KQ_CheckCounts* counts) {
  // The null handle makes checkText free the imported block itself.
  return kqcss::checkText(text, callback, context, counts, nullptr);
}

extern "C" KQCSS_CHECK_API std::uint16_t KQ_CheckImport(const void* text,
                                                        KQ_CheckCallback callback, void* context,
                                                        KQ_CheckCounts* counts, void** outHandle) {
  // The handle variable is checked as KQ_Import checks it: a null one is a bad argument.
  if (outHandle == nullptr) return static_cast<std::uint16_t>(kqcss::Result::BadArgument);
  // The test above must come first, since checkText takes a null handle as the request to free the
  // block.
  return kqcss::checkText(text, callback, context, counts, outHandle);
}

extern "C" KQCSS_CHECK_API std::uint16_t KQ_Check(const void* text, KQ_CheckCallback callback,
                                                  void* context) {
  // Without counts, a null callback leaves the result code as the only outcome.
  return KQ_CheckCounted(text, callback, context, nullptr);
}
