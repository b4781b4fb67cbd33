// Pure pieces of the regional care-cost panel: the edits a typed figure makes to the
// household's rows and to the practice's rows, and the lines the survey look-up shows.
// Which figure is in use for a setting is the core's (`resolveAllCareCosts`).
import type { CareSetting, LtcRegionalCost } from '../../core/generated/plan';
import type { FirmCostOfCareRow } from '../../core/generated/refdata';

/** The vintage every figure typed here carries. */
export const TYPED_VINTAGE = '2025 survey';

/** The survey's own cost-of-care page: the look-up opens it, and it is on the host's list of addresses it may open. */
export const SURVEY_PAGE = 'https://www.carescout.com/cost-of-care';

/** The household's rows after an entry for `setting`: its row removed, then the figure added when above 0. */
export function withHouseholdCareCost(
  rows: readonly LtcRegionalCost[],
  setting: CareSetting,
  annual: number | null,
  today: string,
): LtcRegionalCost[] {
  const kept = rows.filter((r) => r.setting !== setting);
  if (annual === null || !(annual > 0)) return kept;
  return [...kept, { setting, annual, vintage: TYPED_VINTAGE, retrievedDate: today, location: '' }];
}

/**
 * The practice's rows after an entry for `setting` in `state`: the rows of other states
 * and settings stay, that one is replaced by the figure when above 0, else removed.
 */
export function withPracticeCareCost(
  rows: readonly FirmCostOfCareRow[],
  state: string,
  setting: CareSetting,
  annual: number | null,
  today: string,
): FirmCostOfCareRow[] {
  const kept = rows.filter((r) => !(r.state === state && r.setting === setting));
  if (annual === null || !(annual > 0)) return kept;
  return [...kept, { state, setting, annual, vintage: TYPED_VINTAGE, retrievedDate: today }];
}

export interface LookUpOutcome {
  copied: boolean;
  opened: boolean;
}

/** The success and error lines after the look-up: `text` is what was copied (or meant to be). */
export function lookUpLines(text: string, o: LookUpOutcome): { success: string | null; error: string | null } {
  if (!o.opened)
    return {
      success: null,
      error: o.copied
        ? `${text} is on your clipboard, but the page would not open. Go to ${SURVEY_PAGE} yourself.`
        : `Could not open the page or copy ${text}. Go to ${SURVEY_PAGE} and search for it there.`,
    };
  return {
    success: o.copied
      ? `${text} is on your clipboard. Paste it into CareScout's location box, then type the figures you see back in here.`
      : `The page is open, but ${text} could not be copied — type it into their location box yourself.`,
    error: null,
  };
}
