#pragma once
// The label tables the entry screens, reports and guidance share, and the anchor a
// budget category's heading is reached by.
#include <string>
#include <string_view>

#include "health/labels.gen.hpp"

namespace vel::health {

const EntryLabelTables& entryLabelTables();
// The bucket's label; the id itself for a bucket the table does not know.
std::string bucketLabel(std::string_view bucket);
// "budget-cat-" and the category in lower case, each run of characters other than a–z
// and 0–9 made one "-", none at either end.
std::string budgetCategoryAnchor(std::string_view category);

}  // namespace vel::health
