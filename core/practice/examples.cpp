/*
 * Holds the table of demo households, turns an entry into its client.json record, and recognises
 * or derives the paths of the demo folder. A record depends only on its table entry and on the
 * moment passed in, which affects nothing but the review date. The path functions work on the text
 * of a path: they normalise it first, then compare its last segments or its prefix with the
 * reserved and training folder names. exampleClientsRoot and agencyRootOfExampleWorkspace are
 * opposites, one adding those two folders and the other removing them.
 */
#include "practice/examples.hpp"

#include "lib/calendar.hpp"
#include "practice/folder.hpp"
#include "storage/plan_file.hpp"

namespace vel::practice {

namespace {

// The demo practice's three advisers.
const std::string kAgent1 = "Priya";
const std::string kAgent2 = "Marcus";
const std::string kAgent3 = "Elena";

// Every pin and agenda item of the demo was written at one fixed moment, so a reseed
// writes the same record.
constexpr std::string_view kDemoWrittenAt = "2026-08-24T09:00:00.000Z";

// Gives paths one spelling before they are compared. The prefix tests and the length arithmetic
// below both rely on there being no separator at the end.
std::string normalised(std::string_view path) { return withoutTrailingSeparators(storage::normPath(path)); }

}  // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. It copies the adviser names above, which are set up at program start, so it should
// not be called from another file's static initialiser.
const std::vector<ExampleClient>& exampleClients() {
  // Entries are positional, in the order ExampleClient declares its fields. An empty {} in the
  // review, agent or note position means no value, and exampleClientRecord then leaves that key
  // out; in the last two it means an empty list. The folder text also feeds the record's ids, so
  // renaming a household changes them, and the two Vance entries name each other in their notes.
  static const std::vector<ExampleClient> list = {
      {"Abbott, Maya & Jon",
       {"comprehensive-couple"},
       "the book's flagship household, the fullest plan in the set",
       -21,
       kAgent1,
       "Wants to revisit survivor cover before year end.",
       {},
       {}},
      {"Brennan, Ruth", {"single-retiree"}, "the ordinary case: one household, one plan", 63, kAgent1, {}, {}, {}},
      {"Castillo, Diego", {}, "a client with no plans yet", {}, kAgent2, {}, {}, {}},
      {"Delacroix, Sam & Nina",
       {"sandwich-generation"},
       "a household carrying dependants, reviewed recently: the row that is not the problem",
       12,
       kAgent2,
       "The parents' care costs are the live question.",
       {},
       {}},
      {"Everett, Grace",
       {"pension-couple"},
       "a meeting part-prepared: the Review Room already holds an agenda and pins",
       5,
       kAgent1,
       {},
       {"Confirm the pension decision", "Long-term care: what changed since March"},
       {{"Taking the pension as an annuity still beats the lump sum here", "packet-eligible"},
        {"Ask about the workplace plan before the next review", "advisor-only"}}},
      {"Fairbanks, Tom & Lena",
       {"survivor-scenario-couple"},
       "a survivor question in the plan itself, not only a stress test",
       -6,
       kAgent1,
       "One spouse asked what changes if the other dies first.",
       {},
       {}},
      {"Gallagher, Hugh & Amara",
       {"age-gap-couple"},
       "a nine-year age gap: one on Medicare, one still on a marketplace plan",
       28,
       kAgent2,
       {},
       {},
       {}},
      {"Hoshino, Ken & Aiko",
       {"claim-and-convert-couple"},
       "claim age and Roth conversions decided together",
       21,
       kAgent1,
       {},
       {},
       {}},
      {"Iverson, Dale & Rosa",
       {"va-veteran-couple"},
       "VA disability beside Social Security: income that is not all taxable",
       40,
       kAgent3,
       {},
       {},
       {}},
      {"Jaramillo, Theo",
       {"fire-early-retiree"},
       "retiring decades early: the long bridge before anything else starts",
       -3,
       kAgent3,
       "Wants to pull the date forward again.",
       {},
       {}},
      {"Kowalczyk, Dana", {"head-of-household-parent"}, "the head-of-household filing status", 74, kAgent2, {}, {}, {}},
      {"Lindqvist, Erik & Sofia",
       {"mfs-couple"},
       "married filing separately, and what it costs",
       {},
       kAgent1,
       "The separate returns are the household's own choice and are not to be changed.",
       {},
       {}},
      {"Mbeki, Thabo & Zola",
       {"later-life-parent"},
       "a child arriving late: college costs in the retirement years",
       19,
       kAgent2,
       {},
       {},
       {}},
      {"Nakamura, June & Ray",
       {"survivor-early-claim-widow"},
       "a widow claiming early: the survivor benefit as the live decision",
       -34,
       kAgent1,
       "Overdue since the spring; chase.",
       {},
       {}},
      {"Okafor, Chidi & Ada",
       {"high-net-worth-trusts"},
       "trusts, gifting and an estate large enough for the tax to matter",
       9,
       kAgent3,
       "Bring the estate figures to the meeting.",
       {},
       {}},
      {"Pellegrino, Marco & Tess",
       {"rental-landlord-couple"},
       "rental property as retirement income, mortgage still on it",
       55,
       kAgent3,
       {},
       {},
       {}},
      {"Quinlan, Pat & Moira",
       {"railroad-retirement-couple"},
       "Railroad Retirement instead of Social Security",
       88,
       kAgent2,
       {},
       {},
       {}},
      {"Ravindran, Anil",
       {"tech-equity-comp"},
       "restricted stock, options and a concentrated position",
       16,
       kAgent1,
       "The vesting schedule drives everything; check the dates.",
       {},
       {}},
      {"Sorensen, Bo & Kari",
       {"texas-itemized-deductions"},
       "itemising in a state with no income tax",
       67,
       kAgent3,
       {},
       {},
       {}},
      {"Tanaka, Yuki & Leo",
       {"hsa-hdhp-saver"},
       "a health savings account used for retirement, not spending",
       {},
       kAgent1,
       {},
       {},
       {}},
      {"Underwood, Cal & Bea",
       {"college-bound-kids"},
       "529 plans and college years colliding with the retirement date",
       33,
       kAgent2,
       "The eldest starts in two years.",
       {},
       {}},
      {"Vance, Walter & Joan",
       {"flowthru-root-couple"},
       "the estate the money flows from; pairs with Vance, Avery",
       -12,
       kAgent1,
       "Estate hand-off: see Vance, Avery.",
       {},
       {}},
      {"Vance, Avery",
       {"flowthru-heir-avery"},
       "the heir as a client of their own: an inherited account is a household of its own",
       46,
       kAgent1,
       "Inherited from Vance, Walter & Joan; ten-year rule.",
       {},
       {}},
  };
  return list;
}

Json exampleClientRecord(const ExampleClient& client, double nowMs) {
  // One slug of the folder name is the stem of the record id and of every agenda and pin id, which
  // ties them to the household without a stored counter.
  const std::string id = slug(client.folder, "_");
  Json out = Json::object();
  out["version"] = 1;
  out["id"] = "example_" + id;
  // 86400000 is the number of milliseconds in a day. Multiplying as a double matters: 63 days is
  // 5,443,200,000 ms, too large for a 32-bit int. The test is for presence, so 0 would still write
  // today's date, and -21 gives a date three weeks past.
  if (client.nextReviewInDays) out["nextReview"] = engine::utcDateOfMs(nowMs + *client.nextReviewInDays * 86400000.0);
  if (client.primaryAgent) out["primaryAgent"] = *client.primaryAgent;
  if (client.note) out["note"] = *client.note;
  // Items always carry createdBy, null without an agent, whereas the record's own primaryAgent key
  // is left out in that case.
  const Json by = client.primaryAgent ? Json(*client.primaryAgent) : Json(nullptr);
  // A household without agenda items gets no agenda key at all rather than an empty list; pins
  // below follow the same rule.
  if (!client.agenda.empty()) {
    Json agenda = Json::array();
    // Ids count from 1 in list order, ending in "-agenda-1" and "-agenda-2" for a household with
    // two items. Inserting an item in the middle therefore shifts the ids after it.
    for (size_t i = 0; i < client.agenda.size(); ++i)
      agenda.push_back({{"id", id + "-agenda-" + std::to_string(i + 1)},
                        {"text", client.agenda[i]},
                        {"done", false},
                        {"createdAt", kDemoWrittenAt},
                        {"createdBy", by}});
    out["agenda"] = agenda;
  }
  if (!client.pins.empty()) {
    Json pins = Json::array();
    // A pin in the table has a single text, so it serves as both title and summary, and each pin
    // points at the projection whatever it says.
    for (size_t i = 0; i < client.pins.size(); ++i)
      pins.push_back({{"id", id + "-pin-" + std::to_string(i + 1)},
                      {"featureId", "projection"},
                      {"route", "/projection"},
                      {"title", client.pins[i].text},
                      {"summary", client.pins[i].text},
                      {"audience", client.pins[i].audience},
                      {"createdAt", kDemoWrittenAt},
                      {"createdBy", by}});
    out["pins"] = pins;
  }
  return out;
}

std::string exampleClientsRoot(std::string_view workspace) {
  return joinPath(joinPath(workspace, kReservedRootDir), kTrainingSubdir);
}

// Looks only at the last two segments, so the answer does not depend on where the practice folder
// lies. The size check must come first, or the index of the second-last segment would wrap around
// on a short path.
bool isExampleWorkspace(std::string_view path) {
  const auto parts = pathSegments(storage::normPath(path));
  return parts.size() >= 2 && parts[parts.size() - 2] == kReservedRootDir && parts.back() == kTrainingSubdir;
}

// A path that is not a demo folder comes back normalised but otherwise unchanged, so callers can
// pass either kind.
std::string agencyRootOfExampleWorkspace(std::string_view path) {
  std::string out = normalised(path);
  if (!isExampleWorkspace(out)) return out;
  // Cuts both folder names and the slash between them. For "/work/_Vel/training" that is 4 + 8 + 1
  // = 13 of 19 characters, leaving "/work/", and the next line drops the last slash.
  out.erase(out.size() - (kReservedRootDir.size() + kTrainingSubdir.size() + 1));
  return withoutTrailingSeparators(out);
}

// Marking a name twice adds the prefix only once, so it can be applied to a name that may already
// carry it.
std::string markExampleName(std::string_view name) {
  if (name.starts_with(kExampleNamePrefix)) return std::string(name);
  return std::string(kExampleNamePrefix) + std::string(name);
}

bool isExampleClientPath(std::string_view folder, std::string_view path) {
  const std::string base = normalised(folder);
  // The closing slash in the prefix keeps a sibling such as "_Vel/training-old" from matching. A
  // folder that is already the demo practice is its own base, so the two names are not added
  // again.
  const std::string prefix = isExampleWorkspace(base) ? base + "/" : base + "/_Vel/training/";
  const std::string target = normalised(path);
  // The demo folder itself has no closing slash after normalising; adding one lets it match its
  // own prefix.
  return target.starts_with(prefix) || (target + "/").starts_with(prefix);
}

}  // namespace vel::practice
