// The ready-made budget: nine categories with their icons, hints and common lines, and
// the fixed categories' own icons and hints.
import type { Frequency, Priority } from '../../core/generated/plan';

export interface TemplateLine {
  description: string;
  frequency: Frequency;
  priority: Priority;
  inflationApplies: boolean;
}

export interface TemplateCategory {
  name: string;
  icon: string;
  hint: string;
  lines: TemplateLine[];
}

// M = monthly, A = annual; E = Required, D = Optional; a trailing "!" = held flat.
function lines(spec: string): TemplateLine[] {
  return spec.split(';').map((item) => {
    const [description, code] = item.split('|').map((s) => s.trim());
    return {
      description,
      frequency: code.startsWith('M') ? 'monthly' : 'annual',
      priority: code[1] === 'E' ? 'Required' : 'Optional',
      inflationApplies: !code.endsWith('!'),
    };
  });
}

export const BUDGET_TEMPLATE: readonly TemplateCategory[] = [
  {
    name: 'Utilities',
    icon: '⚡',
    hint: 'Electric, gas, water, internet, phone, streaming',
    lines: lines(
      'Electric|ME;Natural Gas|ME;Water & Sewer|ME;Trash / Garbage|ME;Internet|ME;Cell phones|ME;Cable / Streaming|MD;Subscriptions (news, apps)|MD',
    ),
  },
  {
    name: 'Food',
    icon: '🍽️',
    hint: 'Groceries, dining out, coffee, food delivery, work lunches',
    lines: lines('Groceries|ME;Dining out / Restaurants|MD;Coffee / Bar|MD;Food delivery|MD;Work lunches|MD'),
  },
  {
    name: 'Health',
    icon: '🩺',
    hint: 'Out-of-pocket healthcare. Healthcare inflates ~6-7%/yr — higher than general CPI.',
    lines: lines(
      'Doctor visits / co-pays|AE;Dental|AE;Eye exams|AE;Eyeglasses / contacts|AD;Hearing exams / hearing aids|AE;Prescriptions / OTC|ME;Mental health / counseling|MD;Medical equipment / mobility aids|AD;HSA / FSA contributions|MD;Health club / gym|MD;Therapy / Massage|MD',
    ),
  },
  {
    name: 'Personal Care',
    icon: '💈',
    hint: 'Haircuts, salon, toiletries, dry cleaning, cosmetics',
    lines: lines('Toiletries & care products|ME;Haircuts|ME;Salon / Spa|MD;Dry cleaning|MD;Cosmetics|MD'),
  },
  {
    name: 'Children & Family',
    icon: '👨‍👩‍👧',
    hint: "Childcare, school, kids' activities, college savings — easy to under-budget when kids age into new phases",
    lines: lines(
      "Daycare / Childcare|ME;Babysitter / Nanny|MD;After-school care|ME;School tuition (private/parochial)|AE;School supplies & fees|AE;Kids' sports / activities|AD;Music / art lessons|MD;Summer camps|AD;529 / college savings|MD;Tutoring|MD;Kids' clothing / shoes|AE;Kids' medical (out of pocket)|AE",
    ),
  },
  {
    name: 'Insurance & Professional',
    icon: '🛡️',
    hint: 'Life, disability, LTC, umbrella — plus legal, CPA, and advisor fees.',
    lines: lines(
      'Life insurance|AE!;Disability insurance|AE!;Long-Term Care premium|AD;Umbrella policy|AD;Identity-theft protection|AD;Tax preparation / CPA|AD;Financial advisor fees|AD;Wills / estate planning|AD;Funeral pre-planning|AD;Professional dues (license, association)|AE;Continuing education / certifications|AD',
    ),
  },
  {
    name: 'Travel',
    icon: '✈️',
    hint: 'Vacations, lodging, airfare, car rental — easy to under-budget',
    lines: lines(
      'Travel — all-inclusive|AD;Travel — lodging|AD;Travel — airfare|AD;Travel — car rental / fuel|AD;Travel — meals|AD;Travel insurance|AD;Family-event travel (weddings, funerals)|AD',
    ),
  },
  {
    name: 'Merchandise',
    icon: '🛍️',
    hint: 'Clothing, household, technology, hobbies, furniture',
    lines: lines(
      'Clothing (adult)|MD;Household items|MD;Technology / electronics|AD;Hobbies|MD;Furniture / decor|AD;Books / media|MD',
    ),
  },
  {
    name: 'Miscellaneous',
    icon: '📌',
    hint: "Gifts, charity, pets, memberships, debt payments, and the expenses that don't fit anywhere else.",
    lines: lines(
      'Birthday gifts|AD;Holiday gifts|AD;Charity / Donations|AD;Family support / emergency help|AD;Pet expenses|ME;Memberships (AAA, AARP, club)|AD;Vehicle replacement reserve|AD;Student loan payments|ME!;Credit card / personal loan payment|ME!;Work commute / parking|ME;Bank cash withdrawals|MD;Bank / wire fees|AD;Postage / shipping|AD',
    ),
  },
];

export const TEMPLATE_CATEGORY_NAMES: readonly string[] = BUDGET_TEMPLATE.map((c) => c.name);

/** Icons and hints of the fixed categories that have them. */
export const BUDGET_CATEGORY_META: Readonly<Record<string, { icon: string; hint: string }>> = {
  Housing: { icon: '🏠', hint: 'Mortgage, property tax, insurance and upkeep from the Housing screen' },
  Vehicle: { icon: '🚗', hint: 'Loans, insurance and running costs from the Vehicles screen' },
  Medical: { icon: '🏥', hint: 'Premiums and out-of-pocket care from the Medical screen' },
  Other: { icon: '🧾', hint: 'Planning totals and anything without a category' },
};
