#include "guidance/authoring.hpp"

#include <cstdlib>
#include <optional>
#include <vector>

namespace vel::guidance {

namespace {

bool isWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    const auto nl = text.find('\n', start);
    lines.emplace_back(text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
    if (nl == std::string_view::npos) return lines;
    start = nl + 1;
  }
}

// Starts of "<tag" followed by a word boundary, as a regular expression's \b reads it.
std::vector<size_t> openingsOf(const std::string& line, std::string_view tag) {
  std::vector<size_t> out;
  const std::string needle = "<" + std::string(tag);
  const bool tagEndsInWord = !tag.empty() && isWordChar(tag.back());
  for (auto at = line.find(needle); at != std::string::npos; at = line.find(needle, at + 1)) {
    const auto after = at + needle.size();
    const bool nextIsWord = after < line.size() && isWordChar(line[after]);
    if (tagEndsInWord != nextIsWord) out.push_back(at);
  }
  return out;
}

}  // namespace

TrainingIdInsertion insertTrainingId(std::string_view text, long long line, long long column, std::string_view tagName,
                                     std::string_view id) {
  auto lines = splitLines(text);
  const long long picked = line - 1;
  const std::string tag(tagName);
  for (const long long offset : {0, -1, 1, -2, 2}) {
    const long long index = picked + offset;
    if (index < 0 || index >= static_cast<long long>(lines.size())) continue;
    auto& candidate = lines[static_cast<size_t>(index)];
    const auto starts = openingsOf(candidate, tag);
    if (starts.empty()) continue;
    const long long reference = offset == 0 ? column - 1 : 0;
    size_t best = starts.front();
    for (const auto s : starts)
      if (std::llabs(static_cast<long long>(s) - reference) < std::llabs(static_cast<long long>(best) - reference))
        best = s;
    const auto end = best + 1 + tag.size();
    const auto close = candidate.find('>', end);
    const auto attributes = candidate.substr(end, close == std::string::npos ? std::string::npos : close - end);
    if (attributes.find("data-training-id=") != std::string::npos)
      return {.ok = false, .error = "This <" + tag + "> already has a data-training-id."};
    candidate.insert(end, " data-training-id=\"" + std::string(id) + "\"");
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i > 0) joined += '\n';
      joined += lines[i];
    }
    return {.ok = true, .text = joined, .lineNumber = index + 1, .line = candidate};
  }
  return {.ok = false,
          .error = "Couldn't find a <" + tag + "> tag near line " + std::to_string(line) +
                   " — the file may have changed since this was captured. Try picking it again."};
}

CellPair toggleCellPair(std::string_view a, std::string_view b, std::string_view cell) {
  if (a.empty()) return {.a = std::string(cell), .b = ""};
  if (cell == a) return {.a = "", .b = ""};
  if (b.empty()) return {.a = std::string(a), .b = std::string(cell)};
  if (cell == b) return {.a = std::string(a), .b = ""};
  return {.a = std::string(cell), .b = ""};
}

}  // namespace vel::guidance
