// Validation: the shipped calculation cases by area and source quality, and the
// modelling decisions of the limitations register. Reads only built-in data.
import { useState } from 'react';
import { BreadcrumbLink, CommonScreenHeader } from '../../components';
import evidenceData from '../../core/generated/validation-evidence.json';
import { knowledgeArea } from '../../app/knowledge';
import {
  LIMITATION_KIND_LABELS,
  LIMITATION_KIND_NOTES,
  limitationEffectLine,
  limitationGroups,
  limitationLinkText,
  type ModelLimitation,
} from '../../refdata/limitations';
import { sourceById } from '../../refdata/sources';
import {
  CONFIDENCE_LEVELS,
  passShare,
  stateCoverageParagraphs,
  stateCoverageRows,
  statusBanner,
  statusMetric,
  tallyLine,
  thresholdText,
  validationStatus,
  type StateCoverage,
  type ValidationEvidence,
} from './validation';

const EVIDENCE = evidenceData as ValidationEvidence;

const outside = (href: string, text: string) => (
  <a href={href} target="_blank" rel="noopener noreferrer" className="text-sky-700 underline">
    {text}
  </a>
);

function StateCoverageSection({ coverage, stateCases }: { coverage: StateCoverage; stateCases: number }) {
  const [why, gates] = stateCoverageParagraphs(coverage, stateCases);
  return (
    <section className="space-y-2" aria-labelledby="validation-state-tax">
      <h2 id="validation-state-tax" className="m-0 text-base font-semibold text-slate-800">
        State income tax — why few cases, and what else holds it
      </h2>
      <p className="m-0 text-xs text-slate-500">
        Every taxing jurisdiction is gated, whether or not it has a golden case.
      </p>
      <p className="m-0 max-w-prose text-sm text-slate-700">{why}</p>
      <p className="m-0 max-w-prose text-sm text-slate-700">{gates}</p>
      <table className="w-full max-w-3xl border-collapse text-sm" data-testid="validation-state-coverage">
        <thead>
          <tr className="border-b border-slate-300 text-left">
            <th className="py-1">State-tax evidence</th>
            <th className="py-1 text-right">Jurisdictions</th>
          </tr>
        </thead>
        <tbody>
          {stateCoverageRows(coverage).map(([label, value]) => (
            <tr key={label} className="border-b border-slate-100">
              <td className="py-1">{label}</td>
              <td className="py-1 text-right tabular-nums">{value}</td>
            </tr>
          ))}
        </tbody>
      </table>
      {coverage.verifiedAgainstPrimarySource && (
        <p className="m-0 max-w-prose text-xs text-slate-600">
          <strong>Last primary-source pass.</strong> {coverage.verifiedAgainstPrimarySource}
        </p>
      )}
      <p className="m-0 max-w-prose text-xs text-slate-600">
        Jurisdictions with no income tax ({coverage.noIncomeTax.join(', ')}) have no state income tax arithmetic to
        check. A state with no retirement exclusion recorded is treated as taxing retirement income in full, which
        overstates that household’s tax rather than understating it — see the modeling notes below.
      </p>
    </section>
  );
}

function LimitationCard({ entry }: { entry: ModelLimitation }) {
  const [open, setOpen] = useState(false);
  const effect = limitationEffectLine(entry);
  const sources = entry.sourceIds.map((id) => sourceById(id)).filter((s) => s !== undefined);
  return (
    <li className="rounded border border-slate-200 bg-white">
      <button
        type="button"
        aria-expanded={open}
        onClick={() => setOpen(!open)}
        className="flex w-full cursor-pointer items-start gap-2 border-0 bg-transparent p-2 text-left text-sm font-medium text-slate-800"
      >
        <span aria-hidden="true">{open ? '▼' : '▶'}</span>
        <span>{entry.title}</span>
      </button>
      {open && (
        <div className="space-y-2 px-7 pb-3 text-sm text-slate-700">
          <p className="m-0">{entry.whatTheAppDoes}</p>
          <div className="rounded bg-slate-100 p-2">
            <p className="m-0">
              <strong>The alternative</strong> {entry.alternative}
            </p>
            {entry.whyThisOne && (
              <p className="m-0 mt-1">
                <strong>Why this one</strong> {entry.whyThisOne}
              </p>
            )}
          </div>
          <p className="m-0">
            <strong>Who it affects</strong> {entry.whoItAffects}
          </p>
          {effect && (
            <p className="m-0">
              <strong>Effect</strong> {effect}
            </p>
          )}
          {entry.seeItHere.length > 0 && (
            <p className="m-0">
              <strong>See it in your own plan</strong>{' '}
              {entry.seeItHere.map((link, i) => (
                <span key={i}>
                  {i > 0 && ' · '}
                  {link.kind === 'screen' ? (
                    <BreadcrumbLink to={link.route} className="text-sky-700">
                      {link.label}
                    </BreadcrumbLink>
                  ) : (
                    limitationLinkText(link)
                  )}
                </span>
              ))}
            </p>
          )}
          {sources.length > 0 && (
            <p className="m-0 text-xs">
              Source:{' '}
              {sources.map((s, i) => (
                <span key={s.id}>
                  {i > 0 && ', '}
                  {outside(s.url, s.title)}
                </span>
              ))}
            </p>
          )}
        </div>
      )}
    </li>
  );
}

export function ValidationReport({ evidence }: { evidence: ValidationEvidence }) {
  const status = validationStatus(evidence);
  const banner = statusBanner(status, evidence.confidenceTally);
  const metric = statusMetric(status);
  const failing = status.passing ? [] : evidence.failing;
  const groups = limitationGroups();
  return (
    <div className="space-y-5 p-4">
      <CommonScreenHeader
        eyebrow="Tools / Calculation evidence"
        heading={<span data-training-id="training-validation-heading">Validation</span>}
        question="What evidence supports the calculations an adviser may show a client?"
        summary="Review the shipped calculation cases, their source quality, known limitations, and the exact boundaries where a result changes."
        metrics={[
          { label: 'Current status', value: metric.value, detail: metric.detail },
          { label: 'Cases', value: evidence.totalCases, detail: `${evidence.totalPassed} passed` },
          { label: 'Areas', value: evidence.areas.length, detail: 'Calculation domains covered' },
          {
            label: 'Primary evidence',
            value: evidence.confidenceTally.authorityValidated,
            detail: 'Authority-validated cases',
          },
        ]}
      />
      <div
        role="status"
        className={`flex items-start gap-3 rounded border p-3 ${banner.ok ? 'border-emerald-300 bg-emerald-50' : 'border-red-300 bg-red-50'}`}
      >
        <span aria-hidden="true" className="text-xl">
          {banner.ok ? '✅' : '❌'}
        </span>
        <div>
          <p className="m-0 font-semibold">{banner.heading}</p>
          <p className="m-0 text-sm text-slate-600">{banner.line}</p>
        </div>
      </div>
      <p className="m-0 max-w-prose text-sm text-slate-700">
        Vel is a planning <strong>model</strong>, not a licensed financial advisor — but we hold its calculations to a
        high bar for accuracy.{' '}
        {status.allPrimaryOrIndependent
          ? 'Every calculation below has its expected result checked directly against a primary government source or an independently reimplemented calculation — never a third-party summary treated as if it were the original.'
          : 'Each case below says where its expected result comes from: a primary government source, an independent working of the published rule, or — disclosed as such — a secondary source or an earlier result held as a regression check.'}
      </p>
      {failing.length > 0 && (
        <section aria-label="Failing cases" className="rounded border border-amber-300 bg-amber-50 p-3 text-sm">
          <h2 className="m-0 text-base font-semibold">⚠️ Failing cases</h2>
          <ul className="m-0 mt-1 list-none p-0">
            {failing.map((f) => (
              <li key={f.id}>
                <code>{f.id}</code> ({f.label})
              </li>
            ))}
          </ul>
        </section>
      )}
      <section className="space-y-2">
        <h2 className="m-0 text-base font-semibold text-slate-800">Confidence levels</h2>
        <dl className="m-0 space-y-1 text-sm">
          {CONFIDENCE_LEVELS.map((l) => (
            <div key={l.label}>
              <dt className="inline font-semibold">{l.label}: </dt>
              <dd className="m-0 inline">{l.description}</dd>
            </div>
          ))}
        </dl>
        <p className="m-0 text-sm text-slate-600">{tallyLine(evidence.confidenceTally)}</p>
      </section>
      <section className="space-y-2">
        <h2 className="m-0 text-base font-semibold text-slate-800">Results by area</h2>
        <p className="m-0 text-xs text-slate-500">
          {status.allPrimaryOrIndependent
            ? 'Every area independently verified — see below for what’s not yet modeled.'
            : 'The cases of each area and the share that passed in this build — see below for what’s not yet modeled.'}
        </p>
        <table className="w-full max-w-2xl border-collapse text-sm">
          <thead>
            <tr className="border-b border-slate-300 text-left">
              <th className="py-1">Area</th>
              <th className="py-1 text-right">Cases</th>
              <th className="py-1 pl-4">Passed</th>
            </tr>
          </thead>
          <tbody>
            {evidence.areas.map((a) => {
              const share = passShare(a);
              return (
                <tr key={a.area} className="border-b border-slate-100">
                  <td className="py-1">{a.label}</td>
                  <td className="py-1 text-right">{a.cases}</td>
                  <td className="py-1 pl-4">
                    <span className="inline-flex items-center gap-2">
                      <span className="inline-block h-2 w-24 overflow-hidden rounded bg-slate-200" aria-hidden="true">
                        <span className="block h-2 bg-emerald-500" style={{ width: `${share}%` }} />
                      </span>
                      {share.toFixed(1)}%
                    </span>
                  </td>
                </tr>
              );
            })}
          </tbody>
        </table>
      </section>
      {evidence.boundaries.length > 0 && (
        <section className="space-y-2">
          <h2 className="m-0 text-base font-semibold text-slate-800">Where the lines are drawn</h2>
          <p className="m-0 text-xs text-slate-500">
            Every threshold where landing exactly on a number changes the answer.
          </p>
          <p className="m-0 max-w-prose text-sm text-slate-700">
            Some rules change the answer when income crosses a number, and whether an income exactly on it falls in the
            band below or the band above is set by the agency’s own wording. The thresholds below are read from the
            Medicare surcharge table this build ships; they are listed only because the case “surcharge tier at and one
            dollar over each threshold” ran in this build and passed, with the engine checked exactly on each threshold
            and one dollar beyond it.
          </p>
          <table className="w-full max-w-3xl border-collapse text-sm">
            <thead>
              <tr className="border-b border-slate-300 text-left">
                <th className="py-1">Threshold</th>
                <th className="py-1">An exact landing falls</th>
                <th className="py-1">What the authority says</th>
              </tr>
            </thead>
            <tbody>
              {evidence.boundaries.map((b) => (
                <tr key={b.id} className="border-b border-slate-100">
                  <td className="py-1">{thresholdText(b.value)}</td>
                  <td className="py-1">{b.atBelongsTo === 'lower' ? 'in the lower band' : 'in the upper band'}</td>
                  <td className="py-1 italic">“{b.authorityWording}”</td>
                </tr>
              ))}
            </tbody>
          </table>
          {evidence.boundariesOutOfScope.length > 0 && (
            <details className="max-w-3xl text-sm text-slate-700">
              <summary className="cursor-pointer">Thresholds deliberately not in this table, and why</summary>
              <ul className="m-0 mt-1 list-disc pl-5">
                {evidence.boundariesOutOfScope.map((o) => (
                  <li key={o.what}>
                    {o.what} — {o.why}
                  </li>
                ))}
              </ul>
            </details>
          )}
        </section>
      )}
      {evidence.stateCoverage && (
        <StateCoverageSection
          coverage={evidence.stateCoverage}
          stateCases={evidence.areas.find((a) => a.area === 'state-tax')?.cases ?? 0}
        />
      )}
      <section className="rounded border border-slate-200 bg-slate-50 p-3 text-sm">
        The methodology and a fuller account of how the engine is checked are on the publisher’s site:{' '}
        {outside(knowledgeArea('math-proof').publicHome, 'Math proof →')}{' '}
        {outside(knowledgeArea('methodology').publicHome, 'Methodology →')}
      </section>
      <section className="space-y-3" data-training-id="training-validation-disclosures">
        <h2 className="m-0 text-base font-semibold text-slate-800">How this app models your plan</h2>
        <p className="m-0 max-w-prose text-xs text-slate-500">
          Where a modeling choice existed, this says what was chosen, what was rejected, and why — along with what the
          app does not model at all. Being answerable about the approach is a separate thing from the arithmetic being
          right, and both belong here.
        </p>
        {groups.map((g) => (
          <div key={g.kind} className="space-y-1">
            <h3 className="m-0 text-sm font-semibold text-slate-800">{LIMITATION_KIND_LABELS[g.kind]}</h3>
            <p className="m-0 text-xs text-slate-500">{LIMITATION_KIND_NOTES[g.kind]}</p>
            <ul className="m-0 list-none space-y-1 p-0">
              {g.entries.map((e) => (
                <LimitationCard key={e.id} entry={e} />
              ))}
            </ul>
          </div>
        ))}
      </section>
      <section className="space-y-1 text-sm text-slate-700">
        <h2 className="m-0 text-base font-semibold text-slate-800">How to check this yourself</h2>
        <p className="m-0 max-w-prose">
          Every case above is one of the core’s own tests: the list in <code>core/tests/validation/cases.json</code>{' '}
          names each test with its area, its source and how its expected values were obtained, and the test itself
          carries the inputs, the expected figures and the citation. The counts on this screen are those the build
          observed when it ran them; <code>make test-native</code> runs them again.
        </p>
        <p className="m-0 text-xs text-slate-500">
          Version {evidence.appVersion} · Generated {evidence.generatedDate}
        </p>
      </section>
    </div>
  );
}

export default function ValidationReportScreen() {
  return <ValidationReport evidence={EVIDENCE} />;
}
