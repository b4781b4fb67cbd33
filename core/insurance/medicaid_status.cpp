/*
 * Turns the care scenarios of a plan into two or three question-and-answer rows about Medicaid. It
 * first counts how many scenarios are enabled, ask for the floor and claim a partnership policy;
 * those counts choose the first and third answers, and the state's recorded rules choose the
 * second. The rows are wording only: no projection is run here, so each sentence has to agree with
 * what the projection does elsewhere. Reference data falls back to the bundled set when the
 * caller's is absent or lacks the standards.
 */
#include "insurance/medicaid_status.hpp"

#include <string>

#include "lib/text.hpp"
#include "rules/benefits/medicaid.hpp"

namespace vel::insurance {
namespace {

MedicaidStatusRow row(std::string question, std::string answer, MedicaidStatusTone tone, std::string meaning,
                      std::optional<std::string> todo = std::nullopt) {
  return MedicaidStatusRow{std::move(question), std::move(answer), tone, std::move(meaning), std::move(todo)};
}

}  // namespace

std::vector<MedicaidStatusRow> medicaidStatusRows(const plan::Plan& plan, const refdata::RefDataHandle& refData) {
  // The counts are nested by the early continues: partnership is at most floored, and floored at
  // most enabled. A partnership tick on a scenario without the Medicaid backstop is therefore not
  // counted.
  size_t enabled = 0, floored = 0, partnership = 0;
  for (const plan::LtcScenario& s : plan.ltcScenarios) {
    if (!s.enabled) continue;
    ++enabled;
    if (!s.medicaidBackstop) continue;
    ++floored;
    if (s.partnershipQualified) ++partnership;
  }
  std::vector<MedicaidStatusRow> out;
  // Returns before any reference data is read, because every row below speaks about an enabled
  // care event.
  if (enabled == 0) return out;

  const std::string& state = plan.taxes.state;
  // A null handle falls back to the bundled data as a whole.
  const refdata::RefData& data = refData ? refData->typed : refdata::bundledRefData()->typed;
  // The standards fall back separately, so a caller's data without them still supplies its own
  // state records to the two lookups below. The bundled data must contain standards, since its
  // value is dereferenced without a check.
  const benefits::MedicaidStandards& standards =
      data.medicaidStandards ? *data.medicaidStandards : *refdata::bundledRefData()->typed.medicaidStandards;
  const benefits::MedicaidRules rules = benefits::medicaidRulesForState(data.ltcByState, standards, state);
  // Three outcomes matter here: true, false, and no value when nothing is recorded for the state.
  // The third question gives each its own answer.
  const std::optional<bool> active = benefits::ltcPartnershipActive(data.ltcByState, state);
  const std::string csraMin = dollars(standards.csra.minimum), csraMax = dollars(standards.csra.maximum);

  const std::string q1 = "Is the Medicaid floor being modeled?";
  // Three answers are possible. With three enabled events, zero floored gives "No", all three give
  // "Yes", and two give "On 2 of 3 care events", which still has the good tone.
  if (floored == 0)
    out.push_back(row(q1, "No", MedicaidStatusTone::caution,
                      "The projection charges this household for every year of care, however long it lasts, right "
                      "down to a zero balance. That is not what happens to anybody — the state takes over once "
                      "countable assets reach what it lets a household keep.",
                      "Tick “Medicaid pays once assets reach the floor” on the care scenario above to see the "
                      "difference. A long care event usually costs the plan far less with it on."));
  else
    out.push_back(row(q1,
                      floored == enabled
                          ? "Yes"
                          : "On " + std::to_string(floored) + " of " + std::to_string(enabled) + " care events",
                      MedicaidStatusTone::good,
                      "Once countable assets reach the protected amount, the bill becomes the patient’s own income "
                      "less a personal-needs allowance and whatever a spouse at home keeps. The look-back, trusts and "
                      "estate recovery are still not modeled."));

  const std::string q2 = "Whose Medicaid limits are these?";
  // Curated rules name the state as the source of the figures. Otherwise the row says that the
  // federal minimums stand in and asks for the state's figures to be recorded.
  if (rules.curated) {
    std::string spouse;
    // The spouse wording follows the state's method: up to the federal maximum, one flat amount,
    // or half the couple's assets held between the minimum and the maximum. The last branch takes
    // whatever method is neither of the first two.
    if (rules.csraMethod == benefits::CsraMethod::federalMaximum)
      spouse = "a spouse at home protecting up to " + csraMax;
    else if (rules.csraMethod == benefits::CsraMethod::flatStandard)
      spouse = "a flat " + dollars(rules.csraFlat.value_or(0)) + " protected for a spouse at home";
    else spouse = "a spouse at home keeping half the couple’s assets, between " + csraMin + " and " + csraMax;
    out.push_back(row(q2, state + "’s own", MedicaidStatusTone::good,
                      "Somebody has recorded " + state +
                          "’s figures, so the floor uses the limits that state actually "
                          "applies: a " +
                          dollars(rules.applicantResourceLimit) + " asset limit, " +
                          dollars(rules.personalNeedsAllowanceMonthly) + " a month kept by the patient, and " + spouse +
                          "."));
  } else {
    // The asset limit and the spousal range are filled in from the data, while the $30 allowance
    // is part of the sentence itself and does not follow the rules object.
    out.push_back(row(
        q2, "Federal minimums", MedicaidStatusTone::caution,
        "Nobody has recorded " + state + "’s figures, so the floor uses the federal minimums: a " +
            dollars(rules.applicantResourceLimit) +
            " asset limit and a $30-a-month personal-needs allowance, with a spouse at home keeping half the couple’s "
            "assets between " +
            csraMin + " and " + csraMax +
            ". Every real state allows more than $30 a month, and some protect the full " + csraMax +
            " regardless of what a couple holds — so this shows the household keeping LESS than they will. Safe to "
            "rely on, but not their state’s answer.",
        "Recording " + state +
            "’s asset limit, spousal allowance method and personal-needs allowance is a one-off reading job, and it "
            "corrects every household in that state."));
  }

  // A partnership policy adds to what the floor protects, so the question is left out when no
  // enabled event uses the floor. The result then has two rows instead of three.
  if (floored > 0) {
    const std::string q3 = "Is a partnership policy protecting anything?";
    // Tested before the state's record, so a household that claims no policy gets a neutral answer
    // whatever its state does.
    if (partnership == 0)
      out.push_back(row(q3, "Not claimed", MedicaidStatusTone::neutral,
                        "No care event here is marked as covered by a state-certified partnership policy, so nothing "
                        "extra is protected from spend-down.",
                        "If a policy carries a partnership certification, tick it on the care scenario — it protects a "
                        "dollar of assets for every dollar the policy pays out."));
    else if (active == true)
      out.push_back(row(q3, "Yes", MedicaidStatusTone::good,
                        state + " runs a partnership program and a policy here is marked certified, so every dollar it "
                                "pays protects a dollar of assets on top of the ordinary allowance. That shows up as "
                                "more years before Medicaid takes over and more left in the estate."));
    else if (active == false)
      out.push_back(row(q3, "No — this state runs no program", MedicaidStatusTone::caution,
                        "A policy here is marked partnership-certified, but " + state +
                            " has been recorded as running no Long-Term Care Partnership program, so it protects "
                            "nothing here. The projection reflects that rather than the tick.",
                        "Worth checking the certification and the state on the policy itself — a partnership policy "
                        "bought in one state does not always carry to another."));
    else
      out.push_back(row(q3, "Not yet — the state is unrecorded", MedicaidStatusTone::caution,
                        "A policy here is marked partnership-certified, but nobody has recorded whether " + state +
                            " runs a Long-Term Care Partnership program. Roughly a dozen states run none, so the "
                            "projection protects nothing rather than trusting a claim it cannot check — which means "
                            "this household’s estate may be understated.",
                        "Recording whether " + state +
                            " runs a program is the single thing that turns that tick into a "
                            "number."));
  }
  return out;
}

}  // namespace vel::insurance
