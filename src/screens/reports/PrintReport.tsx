// The Reports screen: the documents this build can write from the open plan, chosen by
// the `mode` in the address (so a link opens the screen with a report chosen), generated
// on demand and handed to the report viewer.
import { useMemo, useState } from 'react';
import { useNavigate, useSearchParams } from 'react-router';
import { Button, CommonScreenHeader, LearnMore, Spinner } from '../../components';
import type { RefData } from '../../core/generated/refdata';
import { FULL_REPORT_SECTIONS, parseSections } from '../../reports/fullReportSections';
import { usePlanStore } from '../../state/PlanProvider';
import { useCore } from '../../state/core';
import { SectionPicker, SkipNoticeDialog } from './SectionPicker';
import { useFullReport, type SkipNotice } from './useFullReport';
import { useTaxDataReport } from './useTaxDataReport';
import { useValidationReport } from './useValidationReport';

interface ReportType {
  mode: string;
  label: string;
  description: string;
}

/** The documents that can be generated in this build. */
const REPORT_TYPES: readonly ReportType[] = [
  {
    mode: 'full',
    label: 'Custom full',
    description: 'Custom report — pick exactly which sections to include.',
  },
  {
    mode: 'tax-data',
    label: 'Tax data',
    description:
      'Tax Data Report — every federal, Medicare, Social Security and state figure the engine uses for this plan, with the publications to check next year’s values against.',
  },
  {
    mode: 'validation',
    label: 'Validation',
    description:
      'Calculation Validation Report — the calculation cases this build ran against IRS, CMS and Social Security Administration sources, with the modeling choices behind the projection. Same content as the Validation screen. No plan data required.',
  },
];

/** Documents of the full product that this build does not write yet; named so no one looks for them. */
const NOT_IN_THIS_BUILD = ['the brochure'];

const SUMMARY_CHOOSE = 'Pick a document, then generate it to view, print or save in the app.';

export default function PrintReport() {
  const core = useCore();
  const { plan, refData, result } = usePlanStore();
  const navigate = useNavigate();
  const [params, setParams] = useSearchParams();
  const chosen = REPORT_TYPES.find((t) => t.mode === params.get('mode')) ?? null;
  const merged = useMemo(
    () => core.call<RefData>('applyPlanRefDataOverrides', { refData, plan }),
    [core, refData, plan],
  );
  const taxData = useTaxDataReport(merged);
  const full = useFullReport();
  const validation = useValidationReport();
  const isValidation = chosen?.mode === 'validation';
  const [notice, setNotice] = useState<SkipNotice | null>(null);
  const selection = parseSections(params.get('sections'));
  const isFull = chosen?.mode === 'full';
  const generating = taxData.generating || full.generating || validation.generating;
  const generate = async () => {
    if (isValidation) return validation.generate();
    if (!isFull) return taxData.generate();
    setNotice(await full.generate(selection));
  };
  const setSelection = (ids: readonly string[]) => {
    const next = new URLSearchParams(params);
    next.set('sections', ids.join(','));
    setParams(next);
  };

  const setMode = (mode: string | null) => {
    const next = new URLSearchParams(params);
    if (mode) next.set('mode', mode);
    else next.delete('mode');
    setParams(next);
  };

  return (
    <div className="space-y-4">
      <CommonScreenHeader
        eyebrow="Meeting / Reports"
        heading="Reports"
        question="What should the client be able to review after the meeting?"
        summary={chosen ? 'Build a document from the current plan to view, print or save.' : SUMMARY_CHOOSE}
        actions={
          chosen && (
            <div className="flex items-center gap-2">
              <LearnMore title="Reports">
                <p>{SUMMARY_CHOOSE}</p>
                <p>
                  The document is written on this computer from the open plan; nothing is sent anywhere. In a practice
                  folder, the viewer files a copy with the client&apos;s meeting record.
                </p>
              </LearnMore>
              <Button onClick={() => void generate()} disabled={generating || !chosen || (isFull && !result)}>
                {generating ? (
                  <span className="inline-flex items-center gap-1">
                    <Spinner /> Generating…
                  </span>
                ) : (
                  '🖨 Generate Report'
                )}
              </Button>
            </div>
          )
        }
        metrics={[
          { label: 'Plan', value: plan.meta.planName || 'Untitled plan', detail: 'Source for client figures' },
          {
            label: 'Format',
            value: chosen?.label ?? 'Not selected',
            detail: isFull
              ? 'Pick exactly which sections to include'
              : isValidation
                ? 'Calculation evidence, without client data'
                : chosen
                  ? 'Figures the engine uses'
                  : 'Choose a report below',
          },
          ...(isFull
            ? [
                { label: 'Content', value: String(selection.length), detail: 'Custom report sections selected' },
                {
                  label: 'Projection',
                  value: result ? 'Ready' : 'Unavailable',
                  detail: result ? 'Current plan results will be used' : 'Run the plan before generating',
                },
              ]
            : []),
        ]}
      />
      {chosen ? (
        <section className="space-y-2">
          <button type="button" className="text-sm text-teal-700 hover:underline" onClick={() => setMode(null)}>
            ← All reports
          </button>
          <h2 className="m-0 text-lg font-semibold text-slate-800">{chosen.label}</h2>
          <p className="m-0 max-w-3xl text-sm text-slate-600">{chosen.description}</p>
          {isFull && <SectionPicker selection={selection} onChange={setSelection} />}
        </section>
      ) : (
        <section className="space-y-3">
          <div className="grid gap-3 sm:grid-cols-2 lg:grid-cols-3">
            {REPORT_TYPES.map((t) => (
              <button
                key={t.mode}
                type="button"
                onClick={() => setMode(t.mode)}
                className="rounded-lg border border-slate-200 bg-white p-4 text-left shadow-sm hover:border-teal-600 hover:shadow"
              >
                <span className="block text-base font-semibold text-slate-800">{t.label}</span>
                <span className="mt-1 block text-sm text-slate-600">{t.description}</span>
                {t.mode === 'full' && (
                  <span className="mt-2 block text-xs text-slate-500">
                    {`${selection.length} of ${FULL_REPORT_SECTIONS.length} sections`}
                  </span>
                )}
              </button>
            ))}
          </div>
          <p className="m-0 text-sm text-slate-500">Not in this build: {NOT_IN_THIS_BUILD.join(', ')}.</p>
        </section>
      )}
      {notice && (
        <SkipNoticeDialog
          notice={notice}
          onClose={() => setNotice(null)}
          onView={(report) => {
            setNotice(null);
            navigate('/report-viewer', { state: report });
          }}
        />
      )}
    </div>
  );
}
