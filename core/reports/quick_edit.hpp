#pragma once
// The quick edit of the one record behind a figure of the overview: its few safe
// fields (description, owner, the stored amount and, for income, its years), read,
// checked and refused with a sentence before anything is written.
#include <optional>
#include <string>
#include <string_view>

#include "plan/document.gen.hpp"
#include "reports/quick_edit.gen.hpp"
#include "reports/year_view.gen.hpp"

namespace vel::reports {

// The plan list and the number field a record kind's amount is stored in ("" for
// income, whose field depends on the stream).
struct QuickEditField {
  const char* list;
  const char* field;
};
std::optional<QuickEditField> quickEditField(LeafSourceKind kind);

// The record as the panel opens it; none when the plan no longer holds it (a mortgage:
// the property with that id in `list` — homes when blank — has no mortgage).
std::optional<QuickEditRecord> quickEditRecord(const plan::Plan& plan, LeafSourceKind kind, std::string_view id,
                                               std::string_view list = {});

// An income record's years; none for any other record.
std::optional<RecordSpan> recordSpan(const plan::Plan& plan, LeafSourceKind kind, std::string_view id);

// Why the edit cannot be saved, or none when it may be.
std::optional<std::string> quickEditRefusal(const plan::Plan& plan, LeafSourceKind kind, std::string_view id,
                                            std::string_view list, const QuickEditRecord& edit);

}  // namespace vel::reports
