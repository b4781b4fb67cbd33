// The at-death checklist's readings: the actions a person's death sets off, derived from
// the income, accounts and policies the plan attributes to them, the household's
// standard administrative to-dos, and which of them are already tracked as notes.
import type { Bucket } from '../../core/engine';
import type { Investment, OwnerId, Plan, PlanNote } from '../../core/generated/plan';

export type AtDeathCategory = 'social-security' | 'income' | 'accounts' | 'insurance' | 'property' | 'tax' | 'admin';
export type AtDeathTiming = 'first-days' | 'first-weeks' | 'deadlines' | 'ongoing';

export interface AtDeathAction {
  id: string;
  category: AtDeathCategory;
  label: string;
  detail: string;
  caution?: string;
  timing?: AtDeathTiming;
}

export const AT_DEATH_CATEGORY_LABELS: Record<AtDeathCategory, string> = {
  'social-security': 'Social Security',
  income: 'Income',
  accounts: 'Accounts',
  insurance: 'Insurance',
  property: 'Property',
  tax: 'Taxes',
  admin: 'Admin',
};

export const AT_DEATH_TIMINGS: AtDeathTiming[] = ['first-days', 'first-weeks', 'deadlines', 'ongoing'];
export const AT_DEATH_TIMING_LABELS: Record<AtDeathTiming, string> = {
  'first-days': 'First days',
  'first-weeks': 'First weeks — notify (and watch for money that must be returned)',
  deadlines: 'Deadlines to put on the calendar',
  ongoing: 'Ongoing cleanup',
};

/** Buckets that pass by the custodian's beneficiary form rather than by the will. */
export const BENEFICIARY_FORM_BUCKETS: readonly Bucket[] = [
  'traditional-ira',
  'roth-ira',
  '401k',
  'roth-401k',
  'annuity-cash-value',
  'hsa',
  'tsp',
  'roth-tsp',
  '403b',
  'roth-403b',
  '457b',
  'sep-ira',
  'simple-ira',
];

/** A person's name, or "Primary"/"Spouse" by id when it is blank. */
export function personLabel(plan: Plan, id: string): string {
  const p = plan.individuals.find((x) => x.id === id);
  const name = p?.name.trim();
  if (name) return name;
  return id === 'spouse' ? 'Spouse' : 'Primary';
}

function accountAction(a: Investment, name: string, survivor: string | null): AtDeathAction {
  const label = a.description.trim() || 'Account';
  const id = `account-${a.id}`;
  const heir = survivor ? `${survivor}, if named,` : 'The named beneficiaries';
  switch (a.bucket) {
    case 'annuity-cash-value':
      return {
        id,
        category: 'insurance',
        label: `Claim the annuity: ${label}`,
        detail: `Send the insurer the death certificate. The contract decides what passes: a death benefit, a continuation for ${survivor ?? 'the beneficiary'}, or nothing after annuitization.`,
        caution: 'Gains above the basis are ordinary income to whoever receives them.',
      };
    case 'hsa':
      return {
        id,
        category: 'accounts',
        label: `Transfer the HSA: ${label}`,
        detail: survivor
          ? `${survivor}, as spouse and beneficiary, takes the HSA over as their own, tax-free.`
          : `For anyone but a spouse the HSA ends: its value is taxable income in the year of ${name}'s death.`,
      };
    case '529':
      return {
        id,
        category: 'accounts',
        label: `Name the new owner of the 529: ${label}`,
        detail: 'Control passes to the successor owner named on the account; the student beneficiary stays the same.',
      };
    case 'taxable':
      return {
        id,
        category: 'accounts',
        label: `Retitle the brokerage account: ${label}`,
        detail: `Ask the custodian for date-of-death values: the basis steps up to them. ${survivor ? `${survivor} retitles the account` : 'The estate or the TOD beneficiaries take the account'}.`,
      };
    default:
      return {
        id,
        category: 'accounts',
        label: `Claim the retirement account: ${label}`,
        detail: survivor
          ? `${heir} can roll it into their own account or keep it as an inherited one; the choice decides when distributions must start.`
          : 'The named beneficiaries open inherited accounts; most must empty them within ten years.',
        ...(a.bucket.startsWith('roth')
          ? {}
          : { caution: "A year's required distribution not yet taken by the date of death must still be taken." }),
      };
  }
}

/** The actions a person's death sets off, from what the plan attributes to them. */
export function deriveAtDeathActions(plan: Plan, personId: OwnerId): AtDeathAction[] {
  const name = personLabel(plan, personId);
  const other = plan.individuals.find((p) => p.id !== personId);
  const survivor = other ? personLabel(plan, other.id) : null;
  const out: AtDeathAction[] = [];
  for (const s of plan.income) {
    if (s.kind !== 'recurring' || s.attributedTo !== personId) continue;
    const label = s.description.trim() || 'Income';
    if (s.taxTreatment === 'social-security') {
      out.push({
        id: `income-${s.id}`,
        category: 'social-security',
        label: `Notify Social Security: ${label}`,
        detail: survivor
          ? `Report ${name}'s death to the Social Security Administration and claim the survivor benefit for ${survivor}: the larger of the two benefits continues.`
          : `Report ${name}'s death to the Social Security Administration.`,
        caution: 'The payment for the month of death is not due and is taken back if it arrives.',
      });
    } else {
      const pct = Math.round(s.survivorBenefitPercent * 100);
      out.push({
        id: `income-${s.id}`,
        category: 'income',
        label: `Contact the payer: ${label}`,
        detail: survivor
          ? pct > 0
            ? `Tell the payer and claim the survivor's ${pct}% for ${survivor}.`
            : `Tell the payer; this plan records no survivor payment, so it stops.`
          : 'Tell the payer; payments stop and any paid after death must be returned.',
      });
    }
  }
  for (const a of plan.investments) if (a.ownedBy === personId) out.push(accountAction(a, name, survivor));
  for (const p of plan.policies) {
    if (p.ownedBy !== personId) continue;
    out.push({
      id: `policy-${p.id}`,
      category: 'insurance',
      label: `Claim the policy: ${p.description.trim() || 'Policy'}`,
      detail: `File the claim with the insurer and the death certificate; the proceeds pass to the beneficiary named on the policy${survivor ? ` (usually ${survivor})` : ''}, income-tax free.`,
    });
  }
  return out;
}

/** The household's administrative and legal to-dos, in their fixed order. */
export function standardAtDeathActions(plan: Plan): AtDeathAction[] {
  const railroad = plan.income.some(
    (s) => s.kind === 'recurring' && (s.category === 'railroad-tier1' || s.category === 'railroad-tier2'),
  );
  const va =
    plan.individuals.some((p) => p.vaCoverage?.enabled) ||
    plan.income.some((s) => s.kind === 'recurring' && s.category === 'va-benefit');
  const loans = plan.homes.length > 0 || plan.vehicles.some((v) => (v.loanBalance ?? 0) > 0);
  const reverse = plan.homes.some((h) => h.reverseMortgage);
  const all: Array<AtDeathAction | false> = [
    {
      id: 'death-certificates',
      category: 'admin',
      timing: 'first-days',
      label: 'Order certified death certificates',
      detail: 'Most institutions want an original: order ten or more from the funeral home or the county.',
    },
    {
      id: 'will-designations',
      category: 'admin',
      timing: 'first-days',
      label: 'Find the will, trust documents and beneficiary forms',
      detail: 'They decide who acts for the estate and who receives each account.',
    },
    {
      id: 'secure-home',
      category: 'property',
      timing: 'first-days',
      label: 'Secure the home and valuables',
      detail: 'Lock up, forward the mail and keep the home insured while it is empty.',
    },
    {
      id: 'notify-ssa',
      category: 'social-security',
      timing: 'first-weeks',
      label: 'Notify Social Security',
      detail: 'The funeral home usually reports the death; confirm it, and ask about survivor and lump-sum benefits.',
      caution: 'A benefit paid for the month of death is taken back.',
    },
    {
      id: 'pension-payers',
      category: 'income',
      timing: 'first-weeks',
      label: 'Notify pension and annuity payers',
      detail: 'Claim any survivor payments; payments made after death must be returned.',
    },
    railroad && {
      id: 'rrb',
      category: 'income',
      timing: 'first-weeks',
      label: 'Notify the Railroad Retirement Board',
      detail:
        'Railroad benefits are paid by the Board, not by Social Security: report the death and claim survivor annuities.',
    },
    va && {
      id: 'va',
      category: 'income',
      timing: 'first-weeks',
      label: 'Notify the VA',
      detail: 'Report the death, stop VA health care and ask about survivor pension, DIC and burial benefits.',
    },
    {
      id: 'life-insurance',
      category: 'insurance',
      timing: 'first-weeks',
      label: 'Claim life insurance',
      detail: 'Include policies through employers, associations and credit cards.',
    },
    {
      id: 'banks-cards',
      category: 'accounts',
      timing: 'first-weeks',
      label: 'Notify banks and card issuers',
      detail: 'Close or retitle accounts; stop automatic payments that draw on the deceased’s accounts.',
    },
    {
      id: 'credit-bureaus',
      category: 'admin',
      timing: 'first-weeks',
      label: 'Notify the credit bureaus',
      detail: 'Ask each bureau to mark the file "deceased" to prevent identity theft.',
    },
    loans && {
      id: 'loan-servicers',
      category: 'property',
      timing: 'first-weeks',
      label: 'Notify mortgage and loan servicers',
      detail: 'A surviving owner or heir can keep paying the mortgage; ask about the loans in the deceased’s name.',
    },
    reverse && {
      id: 'reverse-mortgage',
      category: 'property',
      timing: 'deadlines',
      label: 'Check the reverse mortgage',
      detail:
        'The loan usually comes due once the last borrower dies or leaves: heirs have limited time to repay or sell.',
      caution: 'A non-borrowing spouse may stay only if listed as eligible on the loan.',
    },
    {
      id: 'employer',
      category: 'income',
      timing: 'first-weeks',
      label: 'Contact the employer',
      detail: 'Ask about final pay, unused leave, group life insurance and continued health cover.',
    },
    {
      id: 'filing-status',
      category: 'tax',
      timing: 'deadlines',
      label: 'Plan the filing status',
      detail:
        'A surviving spouse can file jointly for the year of death, and as a qualifying surviving spouse for two more years with a dependent child.',
    },
    {
      id: 'final-return',
      category: 'tax',
      timing: 'deadlines',
      label: 'File the final income tax return',
      detail:
        'Due by the usual April deadline after the year of death; an estate with income files its own return too.',
    },
    {
      id: 'portability',
      category: 'tax',
      timing: 'deadlines',
      label: 'Elect portability of the unused exemption',
      detail: 'An estate tax return, even when no tax is due, passes the unused federal exemption to the survivor.',
      caution: 'The election is lost if the return is not filed in time.',
    },
    {
      id: 'irmaa',
      category: 'tax',
      timing: 'deadlines',
      label: 'Ask Medicare to recalculate income-related surcharges',
      detail: 'A death is a life-changing event: the survivor can ask for the surcharge to be based on the new income.',
    },
    {
      id: 'own-designations',
      category: 'accounts',
      timing: 'ongoing',
      label: "Update the survivor's own beneficiary forms",
      detail: 'Forms that name the deceased pass to no one: name new primary and contingent beneficiaries.',
    },
    {
      id: 'retitle',
      category: 'property',
      timing: 'ongoing',
      label: 'Retitle homes, vehicles and accounts',
      detail: 'Record the deed, transfer titles and rename accounts so that the survivor can sell or borrow later.',
    },
    {
      id: 'survivor-scenario',
      category: 'admin',
      timing: 'ongoing',
      label: 'Model the loss as a survivor scenario',
      detail: 'Run the plan with the death to see the survivor’s income, tax and spending from then on.',
    },
  ];
  return all.filter((a): a is AtDeathAction => Boolean(a));
}

/** Whether an action is tracked: one of the person's notes carries its label as title. */
export function isTracked(notes: PlanNote[], personId: OwnerId, label: string): boolean {
  return notes.some((n) => n.atDeathOf === personId && n.title === label);
}

/** The person's notes that match none of the current action labels. */
export function otherTrackedNotes(notes: PlanNote[], personId: OwnerId, labels: string[]): PlanNote[] {
  const set = new Set(labels);
  return notes.filter((n) => n.atDeathOf === personId && !set.has(n.title));
}

/** A fresh note id: "note-", the time in milliseconds and four random base-36 characters. */
export function newNoteId(now: number = Date.now(), random: () => number = Math.random): string {
  const tail = Array.from({ length: 4 }, () => Math.floor(random() * 36).toString(36)).join('');
  return `note-${now}-${tail}`;
}

export function newAtDeathNote(
  title: string,
  body: string,
  atDeathOf: OwnerId,
  createdAt: string,
  id: string = newNoteId(),
): PlanNote {
  return {
    id,
    title,
    body,
    status: 'Active',
    alertAtStartup: false,
    alertStart: null,
    alertStop: null,
    atDeathOf,
    createdAt,
  };
}

/** The accounts and policies whose beneficiary form decides who receives them. */
export function beneficiaryItems(plan: Plan) {
  return [
    ...plan.investments
      .filter((a) => BENEFICIARY_FORM_BUCKETS.includes(a.bucket))
      .map((a) => ({
        kind: 'investment' as const,
        id: a.id,
        label: 'Account',
        name: a.description,
        designation: a.beneficiaryDesignation ?? null,
      })),
    ...plan.policies.map((p) => ({
      kind: 'policy' as const,
      id: p.id,
      label: 'Policy',
      name: p.description,
      designation: p.beneficiaryDesignation ?? null,
    })),
  ];
}
