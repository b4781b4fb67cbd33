// What care costs where the household lives, as the adviser reads it off the survey's
// own web tool: a figure per setting for this household (in the plan) or for the whole
// practice in the plan's state (in the practice's firm settings). The core decides which
// figure is in use for each setting; nothing here is fetched or checked.
import { useEffect, useMemo, useState } from 'react';
import { DeleteButton, LearnMore, NumericInput, SectionPanel, useCollapsedSections } from '../../components';
import type { CareSetting } from '../../core/generated/plan';
import type { FirmCostOfCareRow } from '../../core/generated/refdata';
import { firmCareCosts, resolveAllCareCosts, type CareCostResolution } from '../../core/refdata';
import { careReferenceTables } from '../../core/care';
import { isInHost, opener } from '../../host/host';
import { useCore } from '../../state/core';
import { usePlanStore } from '../../state/PlanProvider';
import { todayIsoDate } from '../../app/dates';
import { logError } from '../../app/diagnostics';
import { fileHost } from '../../storage/fileHost';
import { readFirmSettings, readWorkspaceFolder, saveFirmCareCosts } from '../../storage/firmDefaults';
import { withNamedRefData } from '../../workers/refData';
import { formatCurrency } from '../results/format';
import { SURVEY_PAGE, lookUpLines, withHouseholdCareCost, withPracticeCareCost } from './regionalCareCosts';

const TIER_CHIP: Record<CareCostResolution['tier'], [string, string]> = {
  household: ['This household', 'bg-green-100 text-green-800'],
  firm: ['This practice', 'bg-green-100 text-green-800'],
  derived: ['Derived', 'bg-amber-100 text-amber-800'],
  national: ['National median', 'bg-slate-100 text-slate-700'],
};

const NUMBER_FIELD = 'w-28 rounded border border-slate-300 px-2 py-1 text-right text-sm tabular-nums';

async function copyText(text: string): Promise<boolean> {
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch (e) {
    logError('ltcRegionalCost.copy', e);
    return false;
  }
}

async function openSurveyPage(): Promise<boolean> {
  try {
    if (isInHost()) await opener.openUrl(SURVEY_PAGE);
    else window.open(SURVEY_PAGE, '_blank', 'noopener');
    return true;
  } catch (e) {
    logError('ltcRegionalCost.open', e);
    return false;
  }
}

export function RegionalCareCostPanel() {
  const core = useCore();
  const { plan, refData, updatePlan } = usePlanStore();
  const { isCollapsed, toggleSection } = useCollapsedSections();
  const state = plan.taxes.state.trim();
  const reference = useMemo(() => careReferenceTables(core), [core]);
  const surveyName = reference.COST_OF_CARE_SURVEY.name;
  const adultDayUnpriced = reference.CARE_COST_SETTINGS.some((s) => s.key === 'adultDay' && s.annual === null);
  // The practice's rows as read when the panel opened (what a save merges against), and
  // the rows shown, which take an entry at once.
  const [basis, setBasis] = useState<FirmCostOfCareRow[]>([]);
  const [firmRows, setFirmRows] = useState<FirmCostOfCareRow[]>([]);
  const [lookUp, setLookUp] = useState<{ success: string | null; error: string | null }>({
    success: null,
    error: null,
  });
  const [practiceError, setPracticeError] = useState<string | null>(null);

  const readPractice = async (): Promise<FirmCostOfCareRow[]> => {
    const settings = await readFirmSettings(readWorkspaceFolder());
    return firmCareCosts(core, settings?.ltcCostOfCare ?? []).value as FirmCostOfCareRow[];
  };
  useEffect(() => {
    let live = true;
    void readPractice()
      .then((rows) => {
        if (!live) return;
        setBasis(rows);
        setFirmRows(rows);
      })
      .catch((e: unknown) => logError('ltcRegionalCost.readFirm', e));
    return () => {
      live = false;
    };
    // Read once when the panel opens.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [core]);

  const namedRefData = withNamedRefData(core, { refData: refData as unknown }).refData as string | undefined;
  const rows = useMemo(
    () =>
      resolveAllCareCosts(core, {
        household: plan.ltcRegionalCosts,
        firm: firmRows,
        state,
        ...(namedRefData ? { refData: namedRefData } : {}),
      }),
    [core, plan.ltcRegionalCosts, firmRows, state, namedRefData],
  );

  const setHousehold = (setting: CareSetting, annual: number | null) =>
    updatePlan((p) => ({
      ...p,
      ltcRegionalCosts: withHouseholdCareCost(p.ltcRegionalCosts, setting, annual, todayIsoDate()),
    }));

  const setPractice = async (setting: CareSetting, annual: number | null) => {
    if (!state) return;
    const folder = readWorkspaceFolder();
    if (!folder) {
      setPracticeError('No agency workspace is open, so there is nowhere to record a practice figure.');
      return;
    }
    setPracticeError(null);
    const next = withPracticeCareCost(firmRows, state, setting, annual, todayIsoDate());
    setFirmRows(next);
    try {
      // Merged by state and setting into what firm.json holds when it is written, so a
      // row another adviser saved since this panel opened stays.
      await saveFirmCareCosts(core, folder, next, { basis });
      const stored = await readPractice();
      setBasis(stored);
      setFirmRows(stored);
    } catch (e) {
      logError('ltcRegionalCost.saveFirm', e);
      setPracticeError(
        fileHost().available()
          ? 'Could not save the practice figure.'
          : 'Practice figures are written to your Agency Root folder, which needs the desktop app. The household column above works here.',
      );
    }
  };

  const look = async () => {
    const text = state || 'your state';
    try {
      const copied = await copyText(text);
      const opened = await openSurveyPage();
      setLookUp(lookUpLines(text, { copied, opened }));
    } catch (e) {
      logError('ltcRegionalCost.lookUp', e);
      setLookUp({ success: null, error: 'Could not open the cost-of-care page.' });
    }
  };

  const householdOf = (setting: string) => plan.ltcRegionalCosts.find((r) => r.setting === setting)?.annual ?? null;
  const practiceOf = (setting: string) =>
    state ? (firmRows.find((r) => r.state === state && r.setting === setting)?.annual ?? null) : null;

  return (
    <div data-training-id="training-ltc-regional-cost" data-testid="ltc-regional-cost">
      <SectionPanel
        title="What care costs where they live"
        collapsed={isCollapsed('ltc-regional-cost', { defaultCollapsed: true })}
        onToggleCollapse={() => toggleSection('ltc-regional-cost', { defaultCollapsed: true })}
        help={
          <LearnMore title="Why you type these in">
            <p>
              The survey that publishes state and local care costs is commercial, and its terms do not let Vel fetch,
              store or ship its figures. So Vel opens the survey&apos;s own page with the location copied for you, and
              keeps only what you read there and type in.
            </p>
            <p>
              A blank falls back, in order, to this practice&apos;s figure for the state, then — for care at home only —
              a figure derived from the state&apos;s home-care aide wage, then the national median. Every row here, and
              every printed document, says which one it is using.
            </p>
          </LearnMore>
        }
      >
        <div className="flex flex-wrap items-center gap-3">
          <button
            type="button"
            className="rounded-md border border-slate-300 bg-white px-3 py-1.5 text-sm text-slate-800 hover:bg-slate-50"
            onClick={() => void look()}
          >
            Look up on CareScout
          </button>
          <span className="text-xs text-slate-600">
            Opens {surveyName} in your browser and copies {state || 'your state'} for you to paste.
          </span>
        </div>
        {lookUp.success && <p className="m-0 mt-2 text-sm text-green-700">{lookUp.success}</p>}
        {lookUp.error && (
          <p className="m-0 mt-2 text-sm text-red-700" role="alert">
            {lookUp.error}
          </p>
        )}
        <table className="mt-3 w-full text-sm" data-testid="regional-cost-table">
          <thead>
            <tr className="text-left text-xs text-slate-500">
              <th className="py-1 pr-3 font-medium">Care setting</th>
              <th className="py-1 pr-3 text-right font-medium">In use</th>
              <th className="py-1 pr-3 font-medium">From</th>
              <th className="py-1 pr-3 font-medium">This household</th>
              <th className="py-1 pr-3 font-medium">This practice ({state || '—'})</th>
              <th className="py-1" />
            </tr>
          </thead>
          <tbody>
            {rows.map((r) => {
              const setting = r.setting as CareSetting;
              const [chip, tone] = TIER_CHIP[r.tier];
              const household = householdOf(setting);
              return (
                <tr key={setting} className="border-t border-slate-100 align-top" data-setting={setting}>
                  <td className="py-1.5 pr-3">
                    <div className="text-slate-800">{r.label}</div>
                    <div className="text-xs text-slate-500">{r.badge}</div>
                  </td>
                  <td className="py-1.5 pr-3 text-right tabular-nums" data-testid="in-use">
                    {r.annual === null ? '—' : formatCurrency(r.annual)}
                  </td>
                  <td className="py-1.5 pr-3">
                    <span className={`whitespace-nowrap rounded px-2 py-0.5 text-xs font-semibold ${tone}`}>
                      {chip}
                    </span>
                  </td>
                  <td className="py-1.5 pr-3">
                    <NumericInput
                      aria-label={`${r.label}, this household`}
                      className={NUMBER_FIELD}
                      value={household}
                      decimals={0}
                      min={0}
                      placeholder="—"
                      onChange={(v) => setHousehold(setting, v)}
                    />
                  </td>
                  <td className="py-1.5 pr-3">
                    <NumericInput
                      aria-label={`${r.label}, this practice`}
                      className={NUMBER_FIELD}
                      disabled={!state}
                      value={practiceOf(setting)}
                      decimals={0}
                      min={0}
                      placeholder="—"
                      onChange={(v) => void setPractice(setting, v)}
                    />
                  </td>
                  <td className="py-1.5">
                    {household !== null && (
                      <DeleteButton
                        title="Clear the household figure"
                        label={`the ${r.label.toLowerCase()} figure for this household`}
                        detail="The comparison goes back to whatever this practice entered for the state, or to the national median."
                        onDelete={() => setHousehold(setting, null)}
                      />
                    )}
                  </td>
                </tr>
              );
            })}
          </tbody>
        </table>
        {practiceError && (
          <p className="m-0 mt-2 text-sm text-red-700" role="alert">
            {practiceError}
          </p>
        )}
        <p className="m-0 mt-3 text-xs text-slate-600">
          Figures are annual, in today’s dollars, and are what you read — nothing here is fetched or checked by the app.
          {adultDayUnpriced &&
            ' Adult day care has no annual national median, because the survey publishes a daily rate and annualising it would need a days-per-week assumption nobody has made.'}
        </p>
      </SectionPanel>
    </div>
  );
}
