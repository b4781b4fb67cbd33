#include "lib/reused_list.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vel {
namespace {

struct Row {
  std::string text;
  double amount = 0;
  bool operator==(const Row&) const = default;
};

std::vector<std::string> texts(const ReusedList<Row>& list) {
  std::vector<std::string> out;
  for (const Row& r : list) out.push_back(r.text);
  return out;
}

// A shorter year after a longer one must show only its own rows, and the rows kept
// from the longer year must come back with their texts' storage.
TEST(ReusedList, ClearKeepsRowsButShowsOnlyTheCurrentOnes) {
  ReusedList<Row> list;
  for (const char* t : {"a text longer than the small-string buffer", "second", "third"}) list.next() = {t, 1};
  ASSERT_EQ(list.size(), 3u);
  const char* firstStorage = list[0].text.data();

  list.clear();
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(texts(list).empty());

  Row& reused = list.next();
  EXPECT_EQ(reused.text.data(), firstStorage);  // the same row, not a new one
  reused.text = "short again";
  EXPECT_EQ(reused.text.data(), firstStorage);  // assigning kept the storage
  list.push_back({"next", 2});
  EXPECT_EQ(texts(list), (std::vector<std::string>{"short again", "next"}));
  EXPECT_EQ(list.back().amount, 2);

  // Rows held beyond the size play no part in equality.
  EXPECT_EQ(list, (ReusedList<Row>{{"short again", 1}, {"next", 2}}));
  EXPECT_NE(list, (ReusedList<Row>{{"short again", 1}}));
}

}  // namespace
}  // namespace vel
