// Training courses and the Handrail at the boundary: lesson texts in and out, series
// records, course file names, install records, the supplemental catalogue and the
// household profile the Handrail selects its posts by.
#include "bindings/args.hpp"
#include "bindings/registry.hpp"
#include "guidance/authoring.hpp"
#include "guidance/courses.hpp"
#include "guidance/handrail.hpp"
#include "guidance/lesson.hpp"
#include "lib/error.hpp"
#include "refdata/store.hpp"
#include "schema/runtime.hpp"

namespace vel::guidance {

namespace {

// The reference points into args, so it is good only while args lives. A missing key and a value
// of another kind give the same error; an empty text passes.
const std::string& textArg(const Json& args, const char* key) {
  const auto it = args.find(key);
  if (it == args.end() || !it->is_string()) throw Error(std::string("The argument ") + key + " must be a text.");
  return it->get_ref<const std::string&>();
}

// {"text"} → TrainingLesson
Json parseLessonMarkdownExport(const Json& args) { return toJson(parseLessonMarkdown(textArg(args, "text"))); }

// {"texts": {name: text}} → {name: {"lesson"} | {"error"}}, one call for a whole folder.
Json parseLessonMarkdownListExport(const Json& args) {
  // A missing texts value is refused here, but an empty object passes and gives an empty object
  // back.
  const auto it = args.find("texts");
  if (it == args.end() || !it->is_object()) throw Error("The argument texts must be an object of texts.");
  Json out = Json::object();
  for (const auto& [name, text] : it->items()) {
    // This check stands outside the try, so one value that is not a text fails the whole call. A
    // text that does not parse costs only its own entry: with one good and one bad lesson, the
    // first name gets a lesson and the second an error.
    if (!text.is_string()) throw Error("The argument texts must be an object of texts.");
    try {
      out[name] = Json{{"lesson", toJson(parseLessonMarkdown(text.get_ref<const std::string&>()))}};
    } catch (const Error& e) { out[name] = Json{{"error", e.what()}}; }
  }
  return out;
}

// {"lesson"} → the canonical text
Json writeLessonMarkdownExport(const Json& args) {
  // A null lesson passes this test, since the key is there, and is left to the parser below.
  const auto it = args.find("lesson");
  if (it == args.end()) throw Error("The argument lesson must be a course.");
  schema::Context ctx;
  TrainingLesson lesson;
  // A course that parses but leaves an issue behind is refused too, so the writer below gets a
  // record with no issue noted. The message carries the first issue alone.
  if (!parseTrainingLesson(*it, lesson, ctx) || !ctx.issues.empty()) {
    const auto& issue = ctx.issues.front();
    throw Error("The course cannot be saved: " + schema::pathText(issue.path) + " " + issue.message + ".");
  }
  return writeLessonMarkdown(lesson);
}

Json slugifyTitleExport(const Json& args) { return slugifyTitle(textArg(args, "text")); }

// {"courseNumber"?, "stepIndex", "seriesId"?} → "SS.CCC.NN" or null
Json stepReferenceExport(const Json& args) {
  // Course and series start as none, so a call with just a stepIndex is allowed; stepReference
  // then decides whether that is enough for a reference.
  std::optional<long long> course;
  const auto c = args.find("courseNumber");
  if (c != args.end() && !c->is_null()) {
    // The integer test comes before the reads because get would cut 2.7 down to 2 without
    // complaint. 0 and 999999 pass, -1 and 1000000 do not.
    if (!c->is_number_integer() || c->get<long long>() < 0 || c->get<long long>() > 999'999)
      throw Error("The argument courseNumber must be a whole number from 0 to 999999.");
    course = c->get<long long>();
  }
  const auto s = args.find("stepIndex");
  // Unlike courseNumber, stepIndex is required, and null fails the integer test. 0 is a valid
  // index.
  if (s == args.end() || !s->is_number_integer() || s->get<long long>() < 0 || s->get<long long>() > 9'999)
    throw Error("The argument stepIndex must be a whole number from 0 to 9999.");
  std::optional<std::string_view> series;
  const auto id = args.find("seriesId");
  // A seriesId that is not a text counts as absent instead of raising an error. The view points
  // into args, which outlives the call below.
  if (id != args.end() && id->is_string()) series = id->get_ref<const std::string&>();
  const auto ref = stepReference(course, s->get<long long>(), series);
  return ref ? Json(*ref) : Json(nullptr);
}

// A missing value answers false rather than raising an error.
Json isTrainingSeriesExport(const Json& args) {
  const auto it = args.find("value");
  return it != args.end() && isTrainingSeries(*it);
}

Json parseCourseCatalogExport(const Json& args) {
  const auto it = args.find("value");
  // A missing value is handed on as null, so the parser decides what a catalogue that is not there
  // means.
  return toJson(parseCourseCatalog(it == args.end() ? Json() : *it));
}

Json isNewerVersionExport(const Json& args) { return isNewerVersion(textArg(args, "a"), textArg(args, "b")); }

// {"course", "installed"?, "appVersion"} → CourseInstallState
Json courseInstallStateExport(const Json& args) {
  schema::Context ctx;
  CatalogCourse course;
  // The contains test must come first, as at throws the Json library's own exception for a missing
  // key. The parser's refusal and a noted issue end in the same error.
  if (!args.contains("course") || !parseCatalogCourse(args.at("course"), course, ctx) || !ctx.issues.empty())
    throw Error("The argument course must be a catalogue course.");
  std::optional<SupplementalInstall> installed;
  const auto i = args.find("installed");
  if (i != args.end() && !i->is_null()) {
    // The single record is wrapped in a list so that it passes the same reader as the stored
    // installs. A record the reader drops leaves the list empty, which is how an invalid one is
    // noticed.
    const auto list = readSupplementalInstalls(Json::array({*i}));
    if (list.empty()) throw Error("The argument installed must be an install record.");
    installed = list.front();
  }
  // Having no install is told by a null pointer; otherwise the pointer is to the local copy, which
  // lives until the call returns.
  return toJson(courseInstallState(course, installed ? &*installed : nullptr, textArg(args, "appVersion")));
}

// {"installs": installed.json's value} → the latest install of each course
Json latestCourseInstallsExport(const Json& args) {
  const auto it = args.find("installs");
  Json out = Json::array();
  // Records are read first and compared afterwards, so an invalid record cannot win as the latest
  // install of its course.
  for (const auto& e : latestCourseInstalls(readSupplementalInstalls(it == args.end() ? Json() : *it)))
    out.push_back(toJson(e));
  return out;
}

// {"installs"} → the valid install records in file order (plain names only)
Json readSupplementalInstallsExport(const Json& args) {
  const auto it = args.find("installs");
  Json out = Json::array();
  for (const auto& e : readSupplementalInstalls(it == args.end() ? Json() : *it)) out.push_back(toJson(e));
  return out;
}

// {"title"} → {"course", "series"}: the custom lesson's and custom series' file names
Json courseFileNamesExport(const Json& args) {
  // Both names are formed from the same title, whichever of the two the caller goes on to use.
  const auto& title = textArg(args, "title");
  return Json{{"course", customCourseFilename(title)}, {"series", customSeriesFilename(title)}};
}

Json supplementalCourseFilenameExport(const Json& args) {
  return supplementalCourseFilename(textArg(args, "id"), textArg(args, "courseVersion"));
}

Json supplementalAssetNameExport(const Json& args) { return supplementalAssetName(textArg(args, "path")); }

// {"path"} → {"safe", "kind"}: whether the catalogue path stays under the package
// base, and the asset folder it names ("images", "audio" or null)
Json catalogPathCheckExport(const Json& args) {
  const auto& path = textArg(args, "path");
  const auto kind = catalogAssetKind(path);
  // The two answers come from separate calls on the same path, so a kind says nothing about safe;
  // a caller has to read both.
  return Json{{"safe", catalogPathIsSafe(path)}, {"kind", kind ? Json(*kind) : Json(nullptr)}};
}

Json installedCourseFilenameIsSafeExport(const Json& args) {
  return installedCourseFilenameIsSafe(textArg(args, "filename"));
}

// Serves both line and column, which count from 1. 0 is refused, and so is a number above
// 10,000,000, with the same message.
long long lineArg(const Json& args, const char* key) {
  const auto it = args.find(key);
  if (it == args.end() || !it->is_number_integer() || it->get<long long>() < 1 || it->get<long long>() > 10'000'000)
    throw Error(std::string("The argument ") + key + " must be a whole number from 1.");
  return it->get<long long>();
}

// {"text", "line", "column", "tagName", "id"} → TrainingIdInsertion
Json insertTrainingIdExport(const Json& args) {
  // C++ does not fix the order in which these arguments are read, so when several are wrong, which
  // error is reported is not settled.
  return toJson(insertTrainingId(textArg(args, "text"), lineArg(args, "line"), lineArg(args, "column"),
                                 textArg(args, "tagName"), textArg(args, "id")));
}

// {"a", "b", "cell"} → CellPair
Json toggleCellPairExport(const Json& args) {
  return toJson(toggleCellPair(textArg(args, "a"), textArg(args, "b"), textArg(args, "cell")));
}

// {"plan", "year", "refData"?} → HandrailProfile, with the life table of the bundle in force
Json handrailProfileExport(const Json& args) {
  // The bundle is held in a local because the call below gets a pointer into its life table.
  const auto data = refdata::refDataFromArgs(args);
  return toJson(
      handrailProfile(ssa::args::planRecord(args), ssa::args::integer(args, "year"), &data->typed.lifeExpectancy));
}

}  // namespace

// The quoted names are what callers across the boundary use, so they must stay as they are even
// when the function beside them is renamed.
VEL_EXPORT("parseLessonMarkdown", parseLessonMarkdownExport);
VEL_EXPORT("parseLessonMarkdownList", parseLessonMarkdownListExport);
VEL_EXPORT("writeLessonMarkdown", writeLessonMarkdownExport);
VEL_EXPORT("slugifyTitle", slugifyTitleExport);
VEL_EXPORT("stepReference", stepReferenceExport);
VEL_EXPORT("isTrainingSeries", isTrainingSeriesExport);
VEL_EXPORT("parseCourseCatalog", parseCourseCatalogExport);
VEL_EXPORT("isNewerVersion", isNewerVersionExport);
VEL_EXPORT("courseInstallState", courseInstallStateExport);
VEL_EXPORT("latestCourseInstalls", latestCourseInstallsExport);
VEL_EXPORT("readSupplementalInstalls", readSupplementalInstallsExport);
VEL_EXPORT("courseFileNames", courseFileNamesExport);
VEL_EXPORT("supplementalCourseFilename", supplementalCourseFilenameExport);
VEL_EXPORT("supplementalAssetName", supplementalAssetNameExport);
VEL_EXPORT("catalogPathCheck", catalogPathCheckExport);
VEL_EXPORT("installedCourseFilenameIsSafe", installedCourseFilenameIsSafeExport);
VEL_EXPORT("insertTrainingId", insertTrainingIdExport);
VEL_EXPORT("toggleCellPair", toggleCellPairExport);
VEL_EXPORT("handrailProfile", handrailProfileExport);

}  // namespace vel::guidance
