// Reference Data: which published figures drive this plan, the citation library with
// its source check, the plan's own overrides, taking and undoing reference-data
// updates, and staging a bundle from an address the user gives.
import { useState } from 'react';
import { useSearchParams } from 'react-router';
import { knowledgeArea } from '../../app/knowledge';
import { CommonScreenHeader, ConfirmModal, LearnMore, SectionPanel, useScrollToHash } from '../../components';
import { currentRefDataFingerprint } from '../../core/refdata';
import {
  describePlanOverrides,
  importRefDataFromUrl,
  refDataInForce,
  revertToBundledData,
  withoutPlanOverrides,
} from '../../refdata/slots';
import { screenLabelForRoute } from '../../refdata/sources';
import { usePlanStore } from '../../state/PlanProvider';
import { useCore } from '../../state/core';
import { RefDataUpdatesSection, useReloadRefData } from './RefDataUpdatesSection';
import { planOverrideCount } from './referenceData';
import { SourcesSection } from './SourcesSection';

const outside = (area: string, text: string) => (
  <a href={knowledgeArea(area).publicHome} target="_blank" rel="noopener noreferrer" className="text-sky-700 underline">
    {text}
  </a>
);

function PlanOverridesNotice() {
  const { plan, updatePlan } = usePlanStore();
  const items = describePlanOverrides(plan);
  if (items.length === 0) return null;
  return (
    <SectionPanel
      id="overrides"
      data-training-id="training-refdata-overrides-section"
      title="This plan overrides some bundled values"
      help={
        <LearnMore title="What an override means for your numbers">
          <p>An override replaces a published figure, and every projection of this plan uses it.</p>
          <p>
            The results then no longer match what the validation report checks, which is run against the published
            figures.
          </p>
          <p>This notice is here so that the choice is never silent.</p>
        </LearnMore>
      }
    >
      <div className="space-y-2 text-sm text-slate-700">
        <p className="m-0">
          Your plan replaces {items.length === 1 ? 'one of' : 'some of'} the reference tables the app ships with values
          entered by hand in an earlier version. Every projection, tax figure and report you see uses those values, not
          the bundled ones:
        </p>
        <ul className="m-0 list-disc pl-5">
          {items.map((i) => (
            <li key={i}>{i}</li>
          ))}
        </ul>
        <p className="m-0">
          You can no longer edit these here. The bundled tables are brought up to date by published reference-data
          updates, which you take on this screen; hand-entered values stay as they were typed, so they are more likely
          to go stale. Reverting returns every affected number to the data the app ships.
        </p>
        <button
          type="button"
          className="rounded-md border border-slate-300 bg-white px-3 py-1.5 text-sm text-slate-800 hover:bg-slate-50"
          onClick={() => updatePlan(withoutPlanOverrides)}
        >
          Revert to the app&apos;s bundled data
        </button>
      </div>
    </SectionPanel>
  );
}

type ImportState =
  | { kind: 'idle' }
  | { kind: 'loading' }
  | { kind: 'staged'; taxYear: number; host: string }
  | { kind: 'error'; message: string };

function TaxDataImportSection({ onStaged }: { onStaged: () => void }) {
  const core = useCore();
  const { plan, updatePlan, refData } = usePlanStore();
  const reloadRefData = useReloadRefData();
  const [state, setState] = useState<ImportState>({ kind: 'idle' });
  const [confirming, setConfirming] = useState(false);
  const url = plan.settings.taxDataImport.url;
  const builtIn = core.call<string>('refDataFingerprint');
  const inForce = refDataInForce(core, currentRefDataFingerprint() ?? builtIn, builtIn);
  void refData; // re-read after every change of the data in force

  const run = async () => {
    setConfirming(false);
    setState({ kind: 'loading' });
    const r = await importRefDataFromUrl(core, url);
    if (r.ok) {
      setState({ kind: 'staged', taxYear: r.taxYear, host: r.host });
      onStaged();
    } else setState({ kind: 'error', message: r.error });
  };
  const revert = async () => {
    const r = await revertToBundledData(core);
    await reloadRefData();
    setState(r.ok ? { kind: 'idle' } : { kind: 'error', message: r.error });
    onStaged();
  };

  return (
    <SectionPanel
      title="Tax Data Updates"
      data-training-id="training-refdata-import-section"
      help={
        <LearnMore title="What a tax-data update changes, and what it cannot">
          <p>An update replaces the built-in federal, state and Medicare figures with the ones it fetched.</p>
          <p>It changes assumptions, never your own data: accounts, incomes and spending stay as you entered them.</p>
          <p>Figures this plan overrides stay overridden.</p>
        </LearnMore>
      }
    >
      <div className="space-y-2 text-sm text-slate-700">
        <p className="m-0 text-xs text-slate-600">
          Fetch updated federal/state tax brackets and IRMAA tables from a remote JSON file. The file must be a whole
          reference-data bundle in the bundled data format (see <code>core/refdata/schema/bundle.yaml</code> in the
          source for the schema). Leave the URL blank to always use the bundled 2026 tables.
        </p>
        <label className="block">
          <span className="text-xs font-medium text-slate-700">Remote data URL</span>
          <input
            type="url"
            aria-label="Remote tax data URL"
            className="mt-1 w-full rounded-md border border-slate-300 px-2 py-1 font-mono text-sm"
            placeholder="https://raw.githubusercontent.com/your-org/tax-data/main/refdata-2027.json"
            value={url}
            onChange={(e) =>
              updatePlan((p) => ({
                ...p,
                settings: { ...p.settings, taxDataImport: { ...p.settings.taxDataImport, url: e.target.value } },
              }))
            }
          />
        </label>
        <p className="m-0 text-xs text-slate-500">
          Host your own copy of the reference data JSON at any publicly accessible URL (GitHub Gist, S3, GitHub Pages,
          etc.).
        </p>
        <div className="flex gap-2">
          <button
            type="button"
            className="rounded-md bg-sky-700 px-3 py-1.5 text-sm text-white disabled:opacity-60"
            disabled={!url.trim() || state.kind === 'loading'}
            onClick={() => setConfirming(true)}
          >
            {state.kind === 'loading' ? 'Importing…' : 'Import now'}
          </button>
          {inForce.source === 'activated' && (
            <button
              type="button"
              className="rounded-md border border-slate-300 bg-white px-3 py-1.5 text-sm text-slate-800"
              onClick={() => void revert()}
            >
              Revert to bundled data
            </button>
          )}
        </div>
        <p className="m-0" data-testid="tax-data-status">
          {state.kind === 'error' ? (
            <span className="text-red-700">{state.message}</span>
          ) : state.kind === 'staged' ? (
            `Staged tax year ${state.taxYear} data from ${state.host}. Nothing is in use yet — review its impact and activate it under Reference data updates.`
          ) : inForce.source === 'activated' ? (
            `Using ${inForce.bundleId} ${inForce.bundleVersion} (tax year ${inForce.taxYear}), activated on this machine.`
          ) : (
            'Using bundled 2026 tax tables.'
          )}
        </p>
      </div>
      {confirming && (
        <ConfirmModal
          title="Fetch tax data from this URL?"
          body={
            <>
              This connects to <span className="break-all font-mono">{url}</span> and downloads whatever JSON is there,
              then stages it under Reference data updates, where you can review what it would change and activate it.
              Only activate data from a URL you trust — nothing about this plan is sent to it, but the app will use
              whatever numbers it returns.
            </>
          }
          confirmLabel="Fetch and import"
          onConfirm={() => void run()}
          onCancel={() => setConfirming(false)}
        />
      )}
    </SectionPanel>
  );
}

export default function ReferenceDataScreen() {
  useScrollToHash();
  const { plan, refData } = usePlanStore();
  const [params] = useSearchParams();
  const [updatesKey, setUpdatesKey] = useState(0);
  const forRoute = params.get('for');
  const requesting = forRoute ? { label: screenLabelForRoute(forRoute) ?? 'that screen', route: forRoute } : undefined;
  const overrides = planOverrideCount(plan);
  return (
    <div className="mx-auto max-w-5xl space-y-4 p-4">
      <CommonScreenHeader
        eyebrow="Tools / Reference data"
        heading={<span data-training-id="training-reference-data-heading">Reference Data</span>}
        question="Which published tax, Medicare, and Social Security figures are driving this plan?"
        summary="Review the sources behind the engine, see the data vintage in use, and identify any plan-specific override or remote update source."
        metrics={[
          { label: 'Federal year', value: refData.federal.year, detail: 'Bundled federal tables' },
          {
            label: 'Source scope',
            value: requesting?.label ?? 'All sources',
            detail: requesting ? 'Filtered for the requesting screen' : 'Complete citation library',
          },
          {
            label: 'Plan overrides',
            value: overrides,
            detail: overrides > 0 ? 'Plan-specific values are active' : 'Using bundled values',
          },
          {
            label: 'Remote source',
            value: plan.settings.taxDataImport.url ? 'Configured' : 'Not configured',
            detail: 'Maintainer-provided data import',
          },
        ]}
      />
      <SourcesSection requesting={requesting} />
      <section className="rounded-lg border border-slate-200 bg-white p-4 text-sm text-slate-700">
        <h2 className="m-0 text-base font-semibold text-slate-800">Public reference and methodology</h2>
        <p className="m-0 mt-1">
          The published explanation of these tables, the calculation methodology and the proof of the engine&apos;s math
          are on the publisher&apos;s public site.
        </p>
        <p className="m-0 mt-2 flex gap-4">
          {outside('reference-data', 'Reference data →')}
          {outside('methodology', 'Methodology →')}
          {outside('math-proof', 'Proof of the math →')}
        </p>
      </section>
      <PlanOverridesNotice />
      <RefDataUpdatesSection key={updatesKey} />
      <TaxDataImportSection onStaged={() => setUpdatesKey((n) => n + 1)} />
    </div>
  );
}
