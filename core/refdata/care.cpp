#include "refdata/care.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <tuple>

#include "lib/error.hpp"
#include "lib/text.hpp"
#include "refdata/lookups.hpp"
#include "refdata/store.hpp"

namespace vel::refdata {
namespace {

std::string joined(const std::vector<std::string>& parts, const char* separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? separator : "") + parts[i];
  return out;
}

const Json& table(const char* name) { return builtInTables().at(name); }

}  // namespace

// ---------------------------------------------------------------------------
// Episodes

void validateHistoricalEpisodes(const HistoricalEpisodeTable& t) {
  for (const auto& e : t.episodes)
    if (!t.sources.find(e.sourceId))
      throw Error("historicalEpisodes: \"" + e.id + "\" cites unknown source \"" + e.sourceId + "\"");
}

const HistoricalEpisodeTable& historicalEpisodes() {
  static const HistoricalEpisodeTable episodes = [] {
    HistoricalEpisodeTable t;
    schema::Context ctx;
    if (!parseHistoricalEpisodeTable(table("historicalEpisodes"), t, ctx))
      throw Error("historicalEpisodes: " + describeIssues(ctx.issues));
    validateHistoricalEpisodes(t);
    return t;
  }();
  return episodes;
}

std::vector<EpisodeInRange> episodesInRange(int64_t first, int64_t last, int64_t yearsNeeded) {
  const auto& t = historicalEpisodes();
  std::vector<EpisodeInRange> out;
  for (const auto& e : t.episodes) {
    if (e.anchorYear < first || e.anchorYear > last) continue;
    const int64_t covered = last - e.anchorYear + 1;
    out.push_back({&e, t.sources.find(e.sourceId), covered, covered >= yearsNeeded});
  }
  return out;
}

// ---------------------------------------------------------------------------
// Premium estimates

namespace {

std::optional<int> publishedAgeBand(double age) {
  if (age > 65) return std::nullopt;
  if (age < 58) return 55;
  if (age < 63) return 60;
  return 65;
}

const char* householdKey(LtcHousehold h) {
  return h == LtcHousehold::singleMale ? "singleMale" : h == LtcHousehold::singleFemale ? "singleFemale" : "couple";
}
const char* growthKey(LtcGrowth g) {
  return g == LtcGrowth::level ? "level" : g == LtcGrowth::compound3 ? "compound3" : "compound5";
}

std::string ageText(double age) { return jsNumberText(age); }

}  // namespace

std::optional<PremiumEstimate> traditionalLtcPremium(double age, LtcHousehold household, LtcGrowth growth,
                                                     double benefit) {
  const auto band = publishedAgeBand(age);
  if (!band) return std::nullopt;
  const Json& p = table("ltcPremiums");
  const double basisAmount = p.at("RATE_CARD_BENEFIT_BASIS").get<double>();
  double factor = 1;
  for (const auto& f : p.at("ageFactors"))
    if (f.at("band") == *band) factor = f.at("numerator").get<double>() / f.at("denominator").get<double>();
  const double base = p.at("premiumAtAge55").at(householdKey(household)).at(growthKey(growth)).get<double>();
  const double scale = benefit / basisAmount;
  std::vector<std::string> notes;
  if (age != *band) notes.push_back("the age-" + std::to_string(*band) + " rate applied at age " + ageText(age));
  if (*band != 55) notes.push_back("age " + std::to_string(*band) + " scaled from AALTCI's published age-55 figures");
  if (std::fabs(scale - 1) > 0.001) notes.push_back("benefit scaled linearly from $" + groupedFixed(basisAmount, 0));
  PremiumEstimate out{base * factor * scale, !notes.empty(), ""};
  out.basis = notes.empty() ? "Directly from AALTCI's 2026 Price Index for this exact profile."
                            : "Derived: " + joined(notes, "; ") + ".";
  return out;
}

std::optional<PremiumEstimate> linkedBenefitPremium(double age, LtcHousehold household, LtcGrowth growth,
                                                    double benefit) {
  if (publishedAgeBand(age) != 55 || growth != LtcGrowth::level || household == LtcHousehold::couple)
    return std::nullopt;
  const Json& example = table("ltcPremiums").at("linkedBenefitExample");
  const double pool = example.at("pool").get<double>();
  const double scale = benefit / pool;
  PremiumEstimate out{example.at(householdKey(household)).get<double>() * scale, std::fabs(scale - 1) > 0.001, ""};
  out.basis = "AALTCI's published linked-benefit example for a $" + groupedFixed(pool, 0) +
              " pool (its Company A), at age 55 with level benefits — the only published anchor. ";
  if (out.interpolated) out.basis += "Benefit scaled linearly from $" + groupedFixed(pool, 0) + ".";
  return out;
}

// ---------------------------------------------------------------------------
// Rate cards

std::optional<CardQuote> rateCardQuote(const LtcRateCard& card, const RateCardProfile& profile) {
  std::vector<const LtcRateGridRow*> rows;
  for (const auto& r : card.grid)
    if (r.applicant == profile.applicant && r.healthClass == profile.healthClass && r.inflation == profile.inflation)
      rows.push_back(&r);
  std::stable_sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->issueAge < b->issueAge; });
  const LtcRateGridRow* lower = nullptr;
  const LtcRateGridRow* upper = nullptr;
  for (const auto* r : rows) {
    if (double(r->issueAge) <= profile.age) lower = r;
    if (!upper && double(r->issueAge) >= profile.age) upper = r;
  }
  if (!lower || !upper) return std::nullopt;
  std::vector<std::string> notes;
  double premium = lower->annualPremium;
  if (lower != upper) {
    const double span = double(upper->issueAge - lower->issueAge);
    premium = span > 0 ? lower->annualPremium + (upper->annualPremium - lower->annualPremium) *
                                                    (profile.age - double(lower->issueAge)) / span
                       : lower->annualPremium;
    notes.push_back("age " + ageText(profile.age) + " interpolated between the card's " +
                    std::to_string(lower->issueAge) + " and " + std::to_string(upper->issueAge));
  }
  const double scale = profile.monthlyBenefit / card.reference.monthlyBenefit;
  if (std::fabs(scale - 1) > 0.001)
    notes.push_back("benefit scaled linearly from the card's $" + groupedFixed(card.reference.monthlyBenefit, 0) +
                    "/month reference");
  premium *= scale;
  if (profile.applicant == LtcApplicant::coupleBoth && card.discounts.couple) {
    premium *= *card.discounts.couple;
    notes.push_back("the card's couple discount of " + groupedFixed((1 - *card.discounts.couple) * 100, 0) + "%");
  }
  if (profile.healthClass == LtcHealthClass::preferred && card.discounts.preferredHealth) {
    premium *= *card.discounts.preferredHealth;
    notes.push_back("the card's preferred-health discount of " +
                    groupedFixed((1 - *card.discounts.preferredHealth) * 100, 0) + "%");
  }
  CardQuote q;
  q.annual = roundHalfUp(premium * 100) / 100;
  q.interpolated = !notes.empty();
  q.basis =
      card.carrier + " " + card.product + ", " + card.source + ", effective " + card.effectiveDate + ". " +
      (notes.empty() ? "Read directly from the card for this profile." : "Derived: " + joined(notes, "; ") + ".") +
      (card.isStarter.value_or(false) ? " A STARTER card the app supplied — an industry average, not your carrier and "
                                        "not a quote for this household."
                                      : " What the practice recorded, not a quote for this household.");
  q.cardId = card.id;
  q.carrier = card.carrier;
  q.product = card.product;
  return q;
}

std::vector<CardQuote> quotesFromRateCards(const std::vector<LtcRateCard>& cards, const RateCardProfile& profile,
                                           const std::optional<std::string>& state) {
  std::vector<CardQuote> out;
  for (const auto& card : cards) {
    if (state && std::find(card.approvedStates.begin(), card.approvedStates.end(), *state) == card.approvedStates.end())
      continue;
    if (auto q = rateCardQuote(card, profile)) out.push_back(std::move(*q));
  }
  std::stable_sort(out.begin(), out.end(), [](const CardQuote& a, const CardQuote& b) { return a.annual < b.annual; });
  return out;
}

namespace {

std::string trimmed(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return std::string(s.substr(a, b - a));
}

std::vector<std::string> cells(std::string_view line) {
  std::vector<std::string> out;
  std::string cell;
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
        cell += '"';
        ++i;
      } else {
        quoted = !quoted;
      }
    } else if (!quoted && (c == ',' || c == '\t')) {
      out.push_back(trimmed(cell));
      cell.clear();
    } else {
      cell += c;
    }
  }
  out.push_back(trimmed(cell));
  return out;
}

std::string lowerNoSpace(const std::string& s) {
  std::string out;
  for (char c : s)
    if (!std::isspace(static_cast<unsigned char>(c))) out += char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Number(text) as JavaScript reads a cell: blank is 0, anything else must be a
// whole decimal number text.
std::optional<double> cellNumber(const std::string& text) {
  const std::string t = trimmed(text);
  if (t.empty()) return 0.0;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  if (end != t.c_str() + t.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace

GridParse parseRateCardGrid(std::string_view text) {
  GridParse out;
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line = trimmed(text.substr(start, end - start));
    if (!line.empty()) lines.push_back(line);
    start = end + 1;
  }
  if (lines.empty()) {
    out.errors.push_back("Nothing pasted.");
    return out;
  }
  static const char* kColumns[] = {"issueAge", "applicant", "healthClass", "inflation", "annualPremium"};
  const auto header = cells(lines[0]);
  std::vector<std::string> cleaned;
  for (const auto& h : header)
    if (!lowerNoSpace(h).empty()) cleaned.push_back(lowerNoSpace(h));
  int index[5];
  bool allFound = true;
  for (int k = 0; k < 5; ++k) {
    index[k] = -1;
    const std::string want = lowerNoSpace(kColumns[k]);
    for (size_t i = 0; i < header.size(); ++i)
      if (index[k] < 0 && lowerNoSpace(header[i]).find(want) != std::string::npos) index[k] = int(i);
    allFound = allFound && index[k] >= 0;
  }
  if (!allFound) {
    out.errors.push_back(
        "The first line must name the columns: issueAge, applicant, healthClass, inflation, annualPremium. Found: " +
        (cleaned.empty() ? std::string("(nothing)") : joined(cleaned, ", ")) + ".");
    return out;
  }
  out.dataLines = lines.size() - 1;
  std::map<std::tuple<int64_t, int, int, int>, bool> seen;
  for (size_t n = 1; n < lines.size(); ++n) {
    const auto row = cells(lines[n]);
    const auto at = [&](int k) { return size_t(index[k]) < row.size() ? row[size_t(index[k])] : std::string(); };
    std::vector<std::string> problems;
    LtcRateGridRow r{};
    const auto age = cellNumber(at(0));
    if (!age || *age != std::floor(*age) || *age < 18 || *age > 90)
      problems.push_back("the age is not a whole number between 18 and 90");
    else r.issueAge = static_cast<int64_t>(*age);
    if (!fromString(at(1), r.applicant)) problems.push_back("the applicant must be one of male, female, coupleBoth");
    if (!fromString(at(2), r.healthClass))
      problems.push_back("the health class must be one of preferred, select, standard, class1, class2");
    if (!fromString(at(3), r.inflation))
      problems.push_back(
          "the inflation option must be one of none, simple3, compound1, compound2, compound3, compound5");
    std::string premiumText;
    for (char c : at(4))
      if (c != '$' && c != ',') premiumText += c;
    const auto premium = cellNumber(premiumText);
    if (!premium || !(*premium > 0)) problems.push_back("the premium is not a positive amount");
    else r.annualPremium = *premium;
    if (!problems.empty()) {
      out.errors.push_back("Line " + std::to_string(n + 1) + ": " + joined(problems, "; "));
      continue;
    }
    const auto key = std::make_tuple(r.issueAge, int(r.applicant), int(r.healthClass), int(r.inflation));
    if (seen[key])
      out.errors.push_back("Two rows price the same profile: age " + std::to_string(r.issueAge) + ", " +
                           std::string(toString(r.applicant)) + ", " + std::string(toString(r.healthClass)) + ", " +
                           std::string(toString(r.inflation)) + ".");
    seen[key] = true;
    out.rows.push_back(r);
  }
  return out;
}

}  // namespace vel::refdata

// ---------------------------------------------------------------------------
// The practice's rate-card card

namespace vel::refdata {
namespace {

LtcRateCard rateCardStarterShell(const char* id, const char* product, LtcRateCardKind kind) {
  const Json& index = table("ltcPremiums").at("LTC_PRICE_INDEX_SOURCE");
  LtcRateCard card;
  card.id = id;
  card.carrier = "Industry average";
  card.product = product;
  card.kind = kind;
  // Every state and the District of Columbia.
  for (const char* code :
       {"AL", "AK", "AZ", "AR", "CA", "CO", "CT", "DE", "DC", "FL", "GA", "HI", "ID", "IL", "IN", "IA", "KS",
        "KY", "LA", "ME", "MD", "MA", "MI", "MN", "MS", "MO", "MT", "NE", "NV", "NH", "NJ", "NM", "NY", "NC",
        "ND", "OH", "OK", "OR", "PA", "RI", "SC", "SD", "TN", "TX", "UT", "VT", "VA", "WA", "WV", "WI", "WY"})
    card.approvedStates.emplace_back(code);
  card.effectiveDate = index.at("published").get<std::string>();
  card.source = index.at("name").get<std::string>() + " — a published industry average, NOT a carrier's rate table";
  card.reference.monthlyBenefit = 4500;
  card.reference.benefitPool = table("ltcPremiums").at("RATE_CARD_BENEFIT_BASIS").get<double>();
  card.reference.eliminationPeriodDays = 90;
  card.isStarter = true;
  const double spread = index.at("carrierSpreadPct").get<double>();
  card.notes =
      "Figures from " + index.at("name").get<std::string>() + " (" + index.at("published").get<std::string>() +
      "), which publishes what a typical new policy costs for a few sample buyers in its standard health class, "
      "for a $" +
      groupedFixed(*card.reference.benefitPool, 0) +
      " benefit pool and a 90-day waiting period, the most common on new policies. Ages between its published "
      "figures are scaled from them. Carriers' prices for one buyer differ by about " +
      groupedFixed(spread * 100, 0) + "% (the index's own figure, for " +
      index.at("carrierSpreadProfile").get<std::string>() +
      "), so these rows are a market benchmark: no carrier sells at them and they are not a quote.";
  return card;
}

double rateCardCents(double value) { return roundHalfUp(value * 100) / 100; }

}  // namespace

std::vector<LtcRateCard> starterRateCards() {
  const double basis = table("ltcPremiums").at("RATE_CARD_BENEFIT_BASIS").get<double>();
  struct Applicant {
    LtcHousehold household;
    LtcApplicant applicant;
  };
  const Applicant applicants[] = {{LtcHousehold::singleMale, LtcApplicant::male},
                                  {LtcHousehold::singleFemale, LtcApplicant::female},
                                  {LtcHousehold::couple, LtcApplicant::coupleBoth}};
  const std::pair<LtcGrowth, LtcInflationOption> riders[] = {{LtcGrowth::level, LtcInflationOption::none},
                                                             {LtcGrowth::compound3, LtcInflationOption::compound3},
                                                             {LtcGrowth::compound5, LtcInflationOption::compound5}};
  std::vector<LtcRateCard> out;
  LtcRateCard traditional =
      rateCardStarterShell("starter-traditional", "Traditional cover", LtcRateCardKind::traditional);
  for (int age : {55, 60, 65})
    for (const auto& a : applicants)
      for (const auto& [growth, rider] : riders)
        if (auto p = traditionalLtcPremium(age, a.household, growth, basis))
          traditional.grid.push_back({age, a.applicant, LtcHealthClass::standard, rider, rateCardCents(p->annual)});
  LtcRateCard linked = rateCardStarterShell("starter-hybrid", "Linked benefit", LtcRateCardKind::hybrid);
  for (const auto& a : applicants)
    if (auto p = linkedBenefitPremium(55, a.household, LtcGrowth::level, basis))
      linked.grid.push_back(
          {55, a.applicant, LtcHealthClass::standard, LtcInflationOption::none, rateCardCents(p->annual)});
  for (auto* card : {&traditional, &linked})
    if (!card->grid.empty()) out.push_back(std::move(*card));
  return out;
}

std::string rateCardReadiness(const LtcRateCard& card) {
  int64_t lowest = 0, highest = 0;
  bool any = false;
  for (const auto& r : card.grid) {
    if (r.healthClass != LtcHealthClass::standard || r.inflation != LtcInflationOption::compound3) continue;
    lowest = any ? std::min(lowest, r.issueAge) : r.issueAge;
    highest = any ? std::max(highest, r.issueAge) : r.issueAge;
    any = true;
  }
  if (!any)
    return "The client comparison prices standard health with a compound 3% rider, and this card has no rows at "
           "that profile — it will not appear as a column until it does.";
  return std::string("The client comparison uses this card on its own — no picking. It draws a column for ") +
         (card.approvedStates.empty() ? "any state, since none are recorded against it"
                                      : "a client in one of the states above") +
         " whose age falls within " +
         (lowest == highest ? "age " + std::to_string(lowest)
                            : "ages " + std::to_string(lowest) + " to " + std::to_string(highest)) +
         ", at standard health with a compound 3% rider.";
}

NewRateCardCheck checkNewRateCard(const NewRateCardForm& form, int64_t nowMs) {
  NewRateCardCheck out;
  std::vector<LtcRateGridRow> rows = form.rows;
  size_t pastedLines = 0, pastedReadable = 0;
  if (!trimmed(form.pasted).empty()) {
    const auto grid = parseRateCardGrid(form.pasted);
    out.problems = grid.errors;
    rows.insert(rows.end(), grid.rows.begin(), grid.rows.end());
    pastedReadable = grid.rows.size();
    pastedLines = grid.dataLines;
  }
  const std::string carrier = trimmed(form.carrier), product = trimmed(form.product);
  const std::string source = trimmed(form.source), effective = trimmed(form.effectiveDate);
  if (carrier.empty()) out.problems.push_back("Name the carrier.");
  if (product.empty()) out.problems.push_back("Name the product.");
  if (source.size() < 3)
    out.problems.push_back("Say where the grid came from — a filing id, an illustration date, a rate sheet.");
  if (effective.empty()) out.problems.push_back("Give the date the rates take effect.");
  if (!form.monthlyBenefit || !(*form.monthlyBenefit > 0))
    out.problems.push_back("Give the monthly benefit every premium in the grid is priced at.");
  std::vector<std::string> states, notCodes;
  std::string code;
  const auto flush = [&] {
    if (code.empty()) return;
    const auto letter = [](char c) { return c >= 'A' && c <= 'Z'; };
    const bool twoLetters = code.size() == 2 && letter(code[0]) && letter(code[1]);
    (twoLetters ? states : notCodes).push_back(code);
    code.clear();
  };
  for (char c : form.approvedStates) {
    if (c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r') flush();
    else code += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
  }
  flush();
  if (!notCodes.empty()) out.problems.push_back("Not state codes: " + joined(notCodes, ", ") + ".");
  if (!out.problems.empty() || rows.empty()) {
    if (out.problems.empty()) out.problems.push_back("Add at least one rate row — type one below, or paste a grid.");
    if (pastedReadable > 0)
      out.pasteNote = "Nothing was saved. " + std::to_string(pastedReadable) + " of " + std::to_string(pastedLines) +
                      " pasted lines were readable — fix the rest and save again, so the grid goes in whole.";
    return out;
  }
  LtcRateCard card;
  card.id = "card-" + std::to_string(nowMs);
  card.carrier = carrier;
  card.product = product;
  card.kind = form.kind;
  card.approvedStates = states;
  card.effectiveDate = effective;
  card.source = source;
  card.reference.monthlyBenefit = *form.monthlyBenefit;
  card.reference.eliminationPeriodDays = 90;
  card.grid = rows;
  card.notes = "";
  out.added = carrier + " " + product + " added — " + std::to_string(rows.size()) + " rows.";
  out.card = std::move(card);
  return out;
}

}  // namespace vel::refdata
