// The Reports screen: the documents this build can write from the open plan, chosen by
// the `mode` in the address (so a link opens the screen with a report chosen), generated
// on demand and handed to the report viewer.
import { useMemo, useState } from 'react';
import { useNavigate, useSearchParams } from 'react-router';
import { Button, CommonScreenHeader, LearnMore, Spinner } from '../../components';
import type { RefData } from '../../core/generated/refdata';
import { BROCHURE_SECTIONS, chosenBrochureCount, parseBrochureSections } from '../../reports/brochureSections';
import { FULL_REPORT_SECTIONS, parseSections } from '../../reports/fullReportSections';
import { usePlanStore } from '../../state/PlanProvider';
import { useCore } from '../../state/core';
import { BrochurePicker, SectionPicker, SkipNoticeDialog } from './SectionPicker';
import { useBrochure } from './useBrochure';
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
    mode: 'brochure',
    label: 'Brochure',
    description: 'Polished multi-page brochure — cover, headline metrics, charts, and projection.',
  },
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
  const brochure = useBrochure(merged);
  const [notice, setNotice] = useState<SkipNotice | null>(null);
  const selection = parseSections(params.get('sections'));
  const brochureSelection = parseBrochureSections(params.get('bsections'));
  const isFull = chosen?.mode === 'full';
  const isBrochure = chosen?.mode === 'brochure';
  const needsResult = isFull || isBrochure;
  const generating = taxData.generating || full.generating || brochure.generating || validation.generating;
  const generate = async () => {
    if (isValidation) return validation.generate();
    if (isBrochure) return brochure.generate(brochureSelection);
    if (!isFull) return taxData.generate();
    setNotice(await full.generate(selection));
  };
  const setSelection = (key: 'sections' | 'bsections') => (ids: readonly string[]) => {
    const next = new URLSearchParams(params);
    next.set(key, ids.join(','));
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
              <Button onClick={() => void generate()} disabled={generating || !chosen || (needsResult && !result)}>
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
            detail: chosen ? chosen.description : 'Choose a report below',
          },
          ...(needsResult
            ? [
                isBrochure
                  ? {
                      label: 'Content',
                      value: String(chosenBrochureCount(brochureSelection)),
                      detail: 'Brochure sections selected',
                    }
                  : { label: 'Content', value: String(selection.length), detail: 'Custom report sections selected' },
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
          {isFull && <SectionPicker selection={selection} onChange={setSelection('sections')} />}
          {isBrochure && <BrochurePicker selection={brochureSelection} onChange={setSelection('bsections')} />}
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
                {t.mode === 'brochure' && (
                  <span className="mt-2 block text-xs text-slate-500">
                    {`${chosenBrochureCount(brochureSelection)} of ${BROCHURE_SECTIONS.length} sections`}
                  </span>
                )}
              </button>
            ))}
          </div>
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
