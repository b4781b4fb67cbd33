// Example assumptions check: for a plan that began as a built-in example, the fields
// that still hold the example's values, area by area. Reads the plan; changes nothing.
import { useMemo, useState } from 'react';
import { Link } from 'react-router';
import { CommonScreenHeader, HoverTip, Icon } from '../../components';
import { buildExamplePlan, examplePlanMetas } from '../../core/plan';
import { diffPlans, groupDiffBySection, readablePath, type DiffSection, type FieldDiff } from '../../core/storage';
import { useCore } from '../../state/core';
import { usePlanStore } from '../../state/PlanProvider';
import { SECTION_ROUTES, reviewSections, reviewStatus, reviewTotals } from './exampleDiff';

function Card({ title, detail, to, action }: { title: string; detail?: string; to: string; action: string }) {
  return (
    <section className="rounded-lg border border-slate-200 bg-white p-4">
      <h2 className="m-0 text-base font-semibold text-slate-800">{title}</h2>
      {detail && <p className="m-0 mt-1 text-sm text-slate-600">{detail}</p>}
      <Link to={to} className="mt-2 inline-block text-sm text-teal-700 underline">
        {action}
      </Link>
    </section>
  );
}

export default function ExamplePlanDiffScreen() {
  const core = useCore();
  const { plan } = usePlanStore();
  const exampleId = plan.meta.loadedFromExampleId;
  const example = useMemo(
    () => (exampleId ? examplePlanMetas(core).find((m) => m.id === exampleId) : undefined),
    [core, exampleId],
  );
  const sections = useMemo(
    () =>
      example
        ? reviewSections(groupDiffBySection(core, diffPlans(core, buildExamplePlan(core, example.id), plan)))
        : [],
    [core, example, plan],
  );

  const header = (
    <CommonScreenHeader
      eyebrow="PLAN REVIEW"
      heading={<span data-training-id="training-example-plan-diff-heading">Example assumptions check</span>}
      actions={
        <Link to="/manage-plans" className="flex items-center gap-1 text-sm text-teal-700 underline">
          <Icon name="folder" size={14} /> Plan files
        </Link>
      }
    />
  );
  let body;
  if (!exampleId)
    body = <Card title="This plan did not begin as a built-in example" to="/plan-health" action="Review Plan Health" />;
  else if (!example)
    body = (
      <Card
        title="The original example is no longer available"
        detail={`Example “${exampleId}” is not in this version. The plan is unchanged.`}
        to="/manage-plans"
        action="Return to plan files"
      />
    );
  else if (sections.length === 0)
    body = (
      <Card
        title="Nothing comparable was found"
        detail="No plan data was changed."
        to="/plan-health"
        action="Review Plan Health"
      />
    );
  else {
    const t = reviewTotals(sections);
    body = (
      <>
        <section className="rounded-lg border border-slate-200 bg-white p-4">
          <h2 className="m-0 text-lg font-semibold text-slate-800" data-testid="example-diff-answer">
            {t.areas === 0
              ? 'No comparable fields still match the example'
              : `${t.areas} ${t.areas === 1 ? 'area still needs' : 'areas still need'} confirmation`}
          </h2>
          <div className="mt-3 grid grid-cols-3 gap-3 text-sm">
            <div>
              <div className="text-xs uppercase text-slate-500">Started from</div>
              <div className="font-semibold">{example.title}</div>
            </div>
            <HoverTip text="Still identical to the built-in example. Not proof it is wrong or unreviewed; confirm it for this client.">
              <div>
                <div className="text-xs uppercase text-slate-500">Still matches</div>
                <div className="font-semibold">{t.matching} fields</div>
              </div>
            </HoverTip>
            <div>
              <div className="text-xs uppercase text-slate-500">Changed from example</div>
              <div className="font-semibold">{t.changed} fields</div>
            </div>
          </div>
        </section>
        <section
          className="rounded-lg border border-slate-200 bg-white p-4"
          data-training-id="training-example-plan-diff-sections"
        >
          <h2 className="m-0 text-base font-semibold text-slate-800">Review queue</h2>
          <p className="m-0 text-sm text-slate-600">
            {t.fields} fields · {sections.length} areas
          </p>
          <ul className="m-0 mt-2 list-none space-y-2 p-0">
            {sections.map((s) => (
              <ReviewRow key={s.label} section={s} />
            ))}
          </ul>
        </section>
      </>
    );
  }
  return (
    <div className="space-y-4 p-4">
      {header}
      {body}
    </div>
  );
}

function ReviewRow({ section: s }: { section: DiffSection }) {
  const core = useCore();
  const [open, setOpen] = useState(false);
  const pct = Math.round(s.pctUnchanged * 100);
  const route = SECTION_ROUTES[s.label];
  const group = (title: string, fields: FieldDiff[]) =>
    fields.length > 0 && (
      <div>
        <div className="text-xs font-semibold text-slate-500">
          {title} ({fields.length})
        </div>
        <ul className="m-0 list-disc pl-5 text-xs text-slate-700">
          {fields.map((f) => (
            <li key={f.path}>{readablePath(core, f.path)}</li>
          ))}
        </ul>
      </div>
    );
  return (
    <li className="rounded border border-slate-200 p-2">
      <div className="flex flex-wrap items-center gap-3">
        <button type="button" aria-expanded={open} className="text-left text-sm" onClick={() => setOpen(!open)}>
          <span className="font-semibold">{s.label}</span>{' '}
          <span className="text-slate-600">
            {s.unchanged.length} of {s.total} still match
          </span>
        </button>
        <div
          role="progressbar"
          aria-label={`${pct}% still matches the example`}
          aria-valuenow={pct}
          className="h-2 w-32 overflow-hidden rounded bg-slate-100"
        >
          <div className="h-full bg-amber-500" style={{ width: `${pct}%` }} />
        </div>
        <span className="text-xs text-slate-600">{pct}%</span>
        <span className="rounded bg-slate-100 px-1.5 text-xs text-slate-700">{reviewStatus(s.pctUnchanged)}</span>
        {route && (
          <Link to={route} className="text-xs text-teal-700 underline">
            Review {s.label}
          </Link>
        )}
      </div>
      {open && (
        <div className="mt-2 space-y-2">
          {group('Still matches', s.unchanged)}
          {group('Changed', s.changed)}
          {group('Added', s.added)}
          {group('Removed', s.removed)}
        </div>
      )}
    </li>
  );
}
