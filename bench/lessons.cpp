// Parsing every built-in lesson of src/training/lessons/ from its Markdown: the typed
// parse alone, and the parse with the lesson written out as the boundary's JSON (what
// the page's one-call folder parse does per file). bench/wasm/lessons.mjs runs the
// same folder through the wasm core, for the native-against-wasm comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "guidance/lesson.hpp"
#include "lib/error.hpp"

namespace {

std::vector<std::string> builtInLessonTexts() {
  const auto folder = std::filesystem::path(__FILE__).parent_path().parent_path() / "src" / "training" / "lessons";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".md") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::vector<std::string> texts;
  for (const auto& file : files) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    texts.push_back(text.str());
  }
  if (texts.empty()) throw vel::Error("No lesson was found in " + folder.string() + ".");
  return texts;
}

void BM_ParseEveryBuiltInLesson(benchmark::State& state) {
  const auto texts = builtInLessonTexts();
  for (auto _ : state)
    for (const auto& text : texts) benchmark::DoNotOptimize(vel::guidance::parseLessonMarkdown(text));
  state.SetLabel(std::to_string(texts.size()) + " lessons");
}
BENCHMARK(BM_ParseEveryBuiltInLesson)->Unit(benchmark::kMillisecond);

void BM_ParseEveryBuiltInLessonToJson(benchmark::State& state) {
  const auto texts = builtInLessonTexts();
  for (auto _ : state)
    for (const auto& text : texts)
      benchmark::DoNotOptimize(vel::guidance::toJson(vel::guidance::parseLessonMarkdown(text)).dump());
  state.SetLabel(std::to_string(texts.size()) + " lessons");
}
BENCHMARK(BM_ParseEveryBuiltInLessonToJson)->Unit(benchmark::kMillisecond);

}  // namespace
