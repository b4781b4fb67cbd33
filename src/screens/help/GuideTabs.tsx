// The eight tabs of the Help & Guide page.
import { Fragment, useMemo, type ReactNode } from 'react';
import { BreadcrumbLink } from '../../components';
import { checklistRules, type RuleCatalogEntry } from '../../core/health';
import type { RefData } from '../../core/generated/refdata';
import { useCore } from '../../state/core';
import { TimingVsLifestyleHelp } from '../strategy/TimingVsLifestyleHelp';
import { whatIfTabBuilt } from '../whatif/WhatIfScreen';
import type { WhatIfTabKey } from '../whatif/whatIfTabs';
import { hasScreen } from '../../app/AppRoutes';
import {
  ABOUT_GUIDE,
  ANNUAL_UPDATE_ROUTINE,
  GUIDE_CONCEPTS,
  PRE_RETIREMENT_CALLOUT,
  type GuideConcept,
  type GuideTone,
  type NamedItem,
  NETWORK_USES,
  PRE_RETIREMENT_GROUPS,
  QUICK_START_STEPS,
  SETTING_INTERACTIONS,
  visibleAdvancedFeatures,
  visibleFeatureSections,
  visibleHighlights,
  WHAT_IF_GUIDE,
} from './guideContent';
import { stepLinkText } from './guideTabs';
import { JargonText } from '../../help/glossary';
import { fillPlaceholders } from '../../help/glossary/placeholders';

/** This build is the practice edition. */
export const PRACTICE_EDITION = true;

const LINK = 'text-blue-700 underline hover:text-blue-900';

function Heading({
  eyebrow,
  title,
  target,
  children,
}: {
  eyebrow: string;
  title: string;
  target?: string;
  children?: ReactNode;
}) {
  return (
    <header className="mb-4">
      <div className="text-xs font-semibold tracking-wide text-blue-700 uppercase">{eyebrow}</div>
      <h2 className="m-0 mt-1 text-2xl font-semibold text-slate-900" data-training-id={target}>
        {title}
      </h2>
      {children && <div className="mt-2 text-sm text-slate-700">{children}</div>}
    </header>
  );
}

function Box({
  tone,
  title,
  children,
}: {
  tone: 'green' | 'amber' | 'grey' | 'blue';
  title?: string;
  children: ReactNode;
}) {
  const tones = {
    green: 'border-emerald-200 bg-emerald-50',
    amber: 'border-amber-200 bg-amber-50',
    grey: 'border-slate-200 bg-slate-50',
    blue: 'border-sky-200 bg-sky-50',
  };
  return (
    <div className={`my-4 rounded-lg border p-4 text-sm text-slate-800 ${tones[tone]}`}>
      {title && <h3 className="m-0 mb-2 text-base font-semibold">{title}</h3>}
      {children}
    </div>
  );
}

function Labelled({ label, children }: { label: string; children: ReactNode }) {
  return (
    <p className="m-0 mt-1 text-sm text-slate-700">
      <span className="font-semibold text-slate-800">{label}</span> {children}
    </p>
  );
}

// ---- About -------------------------------------------------------------------------

export function AboutTab({ examples }: { examples: ReactNode }) {
  const list = (items: readonly NamedItem[]) => (
    <ul className="list-disc">
      {items.map(([term, text]) => (
        <li key={term}>
          <strong>{term}</strong> — {text}
        </li>
      ))}
    </ul>
  );
  return (
    <JargonText>
      <article>
        <Heading eyebrow="Getting Started" title="About this app">
          {ABOUT_GUIDE.intro}
        </Heading>
        <div className="prose-report">
          <p>{ABOUT_GUIDE.oneQuestion}</p>
          <h3>What it answers</h3>
          <ul className="list-disc">
            {ABOUT_GUIDE.answers.map((a) => (
              <li key={a}>{a}</li>
            ))}
          </ul>
          <h3>What it is good at</h3>
          {list(ABOUT_GUIDE.goodAt)}
          <h3>What it is not</h3>
          {list(ABOUT_GUIDE.notThis)}
          <h3>How plans are stored</h3>
          <p>{ABOUT_GUIDE.storage}</p>
          <p className="text-xs text-slate-500">{ABOUT_GUIDE.method}</p>
        </div>
        {examples}
      </article>
    </JargonText>
  );
}

// ---- Features ----------------------------------------------------------------------

export function FeaturesTab() {
  const sections = visibleFeatureSections(PRACTICE_EDITION);
  const uses = NETWORK_USES.filter((u) => hasScreen(u.screen));
  return (
    <JargonText>
      <article>
        <Heading eyebrow="Getting Started" title="What this app does" target="training-help-features-heading">
          A year-by-year projection of a household’s income, spending, taxes and accounts, with the strategy tools,
          stress tests and reports a planner needs to explain it.
        </Heading>
        <Box tone="green" title="How this compares to commercial retirement-planning tools">
          <h4 className="m-0 mb-1 font-semibold">Things most of them don’t have at all</h4>
          <ul className="m-0 list-none p-0">
            {visibleHighlights(PRACTICE_EDITION).map(([name, text]) => (
              <li key={name} className="mt-1">
                ★ <strong>{name}</strong> — {text}
              </li>
            ))}
          </ul>
          <h4 className="m-0 mt-3 mb-1 font-semibold">
            Depth that usually costs a yearly subscription — included here, free
          </h4>
          <p className="m-0">
            Roth conversion planning with IRMAA in view, claim-age comparison for couples, survivor and long-term care
            stress tests, and a printable brochure come with every plan.
          </p>
          <h4 className="m-0 mt-3 mb-1 font-semibold">Stated honestly — what you’re trading away</h4>
          <p className="m-0">
            No account aggregation: balances are typed in and kept current by you. Tax figures are the published ones
            for the bundled tax year; later years assume the law does not change.
          </p>
          <h4 className="m-0 mt-3 mb-1 font-semibold">The exact handful of times this app does reach the internet</h4>
          <ul className="m-0 list-disc pl-5" data-testid="guide-network-uses">
            {uses.map((u) => (
              <li key={u.what}>
                <strong>{u.what}</strong>: {u.detail}
              </li>
            ))}
          </ul>
          <p className="m-0 mt-1">
            Each runs only when you start it; none runs by itself.{' '}
            {uses.some((u) => u.screen === 'AgencyCrmSettingsScreen')
              ? 'Apart from the CRM link you set up, no plan or client data is sent.'
              : 'No plan or client data is sent.'}
          </p>
        </Box>
        {sections.map((s) => (
          <section key={s.title} className="mt-5">
            <h3 className="m-0 mb-2 text-base font-semibold text-slate-900">{s.title}</h3>
            <ul className="m-0 list-none p-0 text-sm text-slate-700">
              {s.items.map(([name, text]) => (
                <li key={name} className="mt-1">
                  ✓ <strong>{name}</strong> — {text}
                </li>
              ))}
            </ul>
          </section>
        ))}
        <div className="mt-5">
          <TimingVsLifestyleHelp variant="open" />
        </div>
        <Box tone="amber" title="Works in your 40s, 50s, 60s — and beyond">
          The projection starts in the current year, so working years are modelled too: contributions, employer matches,
          catch-up limits, salary growth and children’s education all run until the retirement year, and drawing income
          starts after it.
        </Box>
        <Box tone="grey" title="What this app deliberately doesn’t do">
          It does not pick investments, link to financial accounts, file tax returns or promise an outcome. It models
          the household you describe under the assumptions you set.
        </Box>
      </article>
    </JargonText>
  );
}

// ---- Concepts ----------------------------------------------------------------------

const LAYER_TONES: Record<GuideTone, string> = {
  blue: 'border-sky-300 bg-sky-50',
  teal: 'border-teal-300 bg-teal-50',
  amber: 'border-amber-300 bg-amber-50',
  grey: 'border-slate-200 bg-slate-50',
  red: 'border-red-300 bg-red-50',
};
const BOX_TONE: Record<GuideTone, 'green' | 'amber' | 'grey' | 'blue'> = {
  teal: 'green',
  amber: 'amber',
  blue: 'blue',
  grey: 'grey',
  red: 'amber',
};

function Concept({ concept }: { concept: GuideConcept }) {
  return (
    <section className="mt-5">
      <h3 className="m-0 mb-1 text-base font-semibold text-slate-900">{concept.title}</h3>
      <div className="text-sm text-slate-700">
        {concept.paragraphs.map((p) => (
          <p key={p} className="mt-0">
            {p}
          </p>
        ))}
        {concept.figure && <pre className="overflow-x-auto rounded bg-slate-100 p-3 text-xs">{concept.figure}</pre>}
        {concept.rows && (
          <dl className="m-0 grid gap-1" style={{ gridTemplateColumns: '10rem 1fr' }}>
            {concept.rows.map(([term, text]) => (
              <Fragment key={term}>
                <dt className="font-semibold text-slate-800">{term}</dt>
                <dd className="m-0">{text}</dd>
              </Fragment>
            ))}
          </dl>
        )}
        {concept.layers && (
          <div className="flex max-w-xl flex-col gap-1 text-xs">
            {concept.layers.map((l) => (
              <div key={l.title} className={`rounded border p-2 ${LAYER_TONES[l.tone]}`}>
                <strong>{l.title}</strong> — {l.text}
              </div>
            ))}
          </div>
        )}
        {concept.callout && (
          <Box tone={BOX_TONE[concept.callout.tone]} title={concept.callout.title}>
            {concept.callout.text}
          </Box>
        )}
        {concept.link && (
          <p className="mb-0">
            <BreadcrumbLink className={LINK} to={concept.link.to}>
              Open {concept.link.text} →
            </BreadcrumbLink>
          </p>
        )}
      </div>
    </section>
  );
}

export function ConceptsTab() {
  return (
    <JargonText>
      <article>
        <Heading eyebrow="Getting Started" title="Seven concepts to know first" target="training-help-concepts-heading">
          Most surprises in a plan come from one of these seven ideas.
        </Heading>
        <div className="prose-report">
          {GUIDE_CONCEPTS.map((c) => (
            <Concept key={c.title} concept={c} />
          ))}
        </div>
      </article>
    </JargonText>
  );
}

// ---- Quick Start -------------------------------------------------------------------

export function QuickStartTab() {
  return (
    <JargonText>
      <article>
        <Heading
          eyebrow="Getting Started"
          title="Quick Start — recommended order"
          target="training-help-quickstart-heading"
        >
          You can jump around — but each step builds on the prior.
        </Heading>
        <ol className="m-0 list-none p-0">
          {QUICK_START_STEPS.map((s, i) => (
            <li key={s.to} className="flex gap-3 border-b border-slate-100 py-2">
              <span className="w-8 shrink-0 text-2xl font-semibold text-slate-400">{i + 1}</span>
              <div className="text-sm">
                <BreadcrumbLink className={`${LINK} font-semibold`} to={s.to} state={{ fromGuide: 'order' }}>
                  {stepLinkText(s.label)} →
                </BreadcrumbLink>
                <p className="m-0 mt-0.5 text-slate-700">{s.why}</p>
              </div>
            </li>
          ))}
        </ol>
        <p className="mt-3 text-sm text-slate-700">
          The{' '}
          <BreadcrumbLink className={LINK} to="/">
            Dashboard
          </BreadcrumbLink>{' '}
          updates after every edit, so you can watch the plan take shape as you go.
        </p>
        <Box tone="amber" title="Annual update routine">
          {ANNUAL_UPDATE_ROUTINE}
        </Box>
        <section className="mt-5">
          <h3 className="m-0 text-base font-semibold text-slate-900">Advanced features — skip on first pass</h3>
          <p className="mt-1 text-sm text-slate-700">The plan is complete without these; each adds precision later.</p>
          <div className="grid gap-2 md:grid-cols-2">
            {visibleAdvancedFeatures(PRACTICE_EDITION).map((f) => (
              <div key={f.title} className="rounded-lg border border-slate-200 bg-white p-3">
                <h4 className="m-0 text-sm font-semibold text-slate-900">{f.title}</h4>
                <Labelled label="What it is:">{f.what}</Labelled>
                <Labelled label="When to use:">{f.when}</Labelled>
                <Labelled label="If you skip it:">{f.skip}</Labelled>
              </div>
            ))}
          </div>
          <p className="mt-2 text-sm text-slate-700">
            Rule of thumb: finish the nine steps, read Plan Health, then add one advanced feature at a time.
          </p>
        </section>
        <section className="mt-5">
          <h3 className="m-0 text-base font-semibold text-slate-900">How the knobs interact</h3>
          <p className="mt-1 text-sm text-slate-700">Some settings change what others do. The ones to watch:</p>
          <div className="grid gap-2 md:grid-cols-2">
            {SETTING_INTERACTIONS.map((s) => (
              <div key={s.title} className="rounded-lg border border-slate-200 bg-white p-3">
                <h4 className="m-0 text-sm font-semibold text-slate-900">{s.title}</h4>
                <Labelled label="Effect:">{s.effect}</Labelled>
                <Labelled label="Recommendation:">{s.advice}</Labelled>
              </div>
            ))}
          </div>
          <p className="mt-2 text-sm text-slate-700">
            Plan Health’s setting-interaction checks, I01–I13, point back here when they fire.
          </p>
        </section>
      </article>
    </JargonText>
  );
}

// ---- What If Explorer --------------------------------------------------------------

export function WhatIfTab() {
  return (
    <JargonText>
      <article>
        <Heading
          eyebrow="What If Explorer"
          title="Which tab answers which question"
          target="training-help-whatif-heading"
        >
          Each tab of the What If Explorer answers one question on a copy of the plan. To ask how much you can spend
          rather than whether the money lasts, use{' '}
          <BreadcrumbLink className={LINK} to="/living-standard">
            Living Standard
          </BreadcrumbLink>
          .
        </Heading>
        <Box tone="green">Nothing on the what-if screen changes the plan unless you apply it.</Box>
        <div className="grid gap-3">
          {WHAT_IF_GUIDE.map((g) => (
            <div key={g.key} className="rounded-lg border border-slate-200 bg-white p-3 text-sm">
              <div className="flex items-baseline justify-between gap-2">
                <h3 className="m-0 text-base font-semibold text-slate-900">{g.tab}</h3>
                {whatIfTabBuilt(g.key as WhatIfTabKey) ? (
                  <BreadcrumbLink className={LINK} to={g.to}>
                    Open this tab →
                  </BreadcrumbLink>
                ) : (
                  <span className="text-xs text-slate-500">Arrives in a coming version of Vel</span>
                )}
              </div>
              <p className="m-0 mt-1 italic text-slate-800">{g.question}</p>
              <Labelled label="What it tells you:">{g.answer}</Labelled>
              <Labelled label="When to reach for it:">{g.reach}</Labelled>
              <Labelled label="Read it carefully:">{g.careful}</Labelled>
            </div>
          ))}
        </div>
        <section className="mt-5">
          <h3 className="m-0 text-base font-semibold text-slate-900">Two things that confuse almost everyone</h3>
          <Box tone="grey">
            The dashed line is the what-if and the solid line is the saved plan; when they overlap the change made no
            difference.
          </Box>
          <Box tone="grey">
            A what-if changes one thing. Two tabs do not add up: run the second with the first applied if you want both.
          </Box>
        </section>
        <p className="text-sm text-slate-700">
          A sensible order: Levers first, then Survivor and Longevity for a couple, then the market tabs — and{' '}
          <BreadcrumbLink className={LINK} to="/living-standard">
            Living Standard
          </BreadcrumbLink>{' '}
          once the plan holds up.
        </p>
      </article>
    </JargonText>
  );
}

// ---- Pre-Retirement ----------------------------------------------------------------

export function PreRetirementTab({ refData }: { refData: RefData | null }) {
  return (
    <article>
      <Heading
        eyebrow="Pre-Retirement"
        title="When & why to use each pre-retirement feature"
        target="training-help-preretirement-heading"
      >
        For households still working: the features that model the saving years, and where each is set.
      </Heading>
      {PRE_RETIREMENT_GROUPS.map((g) => (
        <section key={g.title} className="mt-5">
          <h3 className="m-0 mb-2 text-base font-semibold text-slate-900">{g.title}</h3>
          <div className="grid gap-2 md:grid-cols-2">
            {g.items.map((item) => (
              <div key={item.feature} className="rounded-lg border border-slate-200 bg-white p-3">
                <h4 className="m-0 text-sm font-semibold text-slate-900">{item.feature}</h4>
                <Labelled label="When:">{item.when}</Labelled>
                <Labelled label="Why:">{fillPlaceholders(item.why, refData)}</Labelled>
                <Labelled label="Where:">{item.where}</Labelled>
              </div>
            ))}
          </div>
        </section>
      ))}
      <Box tone="amber" title={PRE_RETIREMENT_CALLOUT.title}>
        {PRE_RETIREMENT_CALLOUT.text}
      </Box>
    </article>
  );
}

// ---- Plan Checks -------------------------------------------------------------------

const SEVERITY: Record<string, { label: string; cls: string }> = {
  info: { label: 'Info', cls: 'bg-sky-100 text-sky-800' },
  warning: { label: 'Warning', cls: 'bg-amber-100 text-amber-800' },
  critical: { label: 'Critical', cls: 'bg-red-100 text-red-800' },
  opportunity: { label: 'Opportunity', cls: 'bg-emerald-100 text-emerald-800' },
};

function RuleGroup({ title, subtitle, rules }: { title: string; subtitle: string; rules: RuleCatalogEntry[] }) {
  return (
    <JargonText>
      <section className="mt-5">
        <h3 className="m-0 text-base font-semibold text-slate-900" data-training-id="training-help-plan-checks-heading">
          {title}
        </h3>
        <p className="m-0 mb-2 text-sm text-slate-600">{subtitle}</p>
        <div className="divide-y divide-slate-100 rounded-lg border border-slate-200 bg-white">
          {rules.map((r) => (
            <div
              key={r.code}
              className="grid items-start gap-2 p-2 text-sm"
              style={{ gridTemplateColumns: '5rem 1fr 3rem' }}
            >
              <span className={`rounded px-1.5 py-0.5 text-center text-xs font-semibold ${SEVERITY[r.severity].cls}`}>
                {SEVERITY[r.severity].label}
              </span>
              <div>
                <div className="font-medium text-slate-900">{r.title}</div>
                <div className="text-slate-600">
                  {r.when}
                  {r.suggestedAction ? ` ${r.suggestedAction}` : ''}
                </div>
              </div>
              <span className="font-mono text-xs text-slate-400">{r.code.split('_')[0]}</span>
            </div>
          ))}
        </div>
      </section>
    </JargonText>
  );
}

export function PlanChecksTab() {
  const core = useCore();
  const rules = useMemo(() => checklistRules(core), [core]);
  const dot = (cls: string, label: string) => (
    <span className="inline-flex items-center gap-1">
      <span className={`inline-block h-2.5 w-2.5 rounded-full ${cls}`} aria-hidden />
      {label}
    </span>
  );
  return (
    <JargonText>
      <article>
        <Heading eyebrow="Getting Started" title="What the app checks automatically">
          Plan Health runs {rules.length} checks over the plan and its projection and lists the ones that fire.
        </Heading>
        <div className="flex gap-4 text-sm text-slate-700">
          {dot('bg-sky-500', 'Info')}
          {dot('bg-amber-500', 'Warning')}
          {dot('bg-red-600', 'Critical')}
        </div>
        <RuleGroup
          title="Plan setup & inputs"
          subtitle="Missing or unusual inputs, found without running the projection."
          rules={rules.filter((r) => r.source === 'plan' && r.series !== 'I')}
        />
        <RuleGroup
          title="Setting interactions"
          subtitle="Settings that work against each other."
          rules={rules.filter((r) => r.series === 'I')}
        />
        <RuleGroup
          title="Projection outcomes"
          subtitle="What the projection shows: shortfalls, tax spikes and risks."
          rules={rules.filter((r) => r.source === 'sim' && r.series !== 'I')}
        />
      </article>
    </JargonText>
  );
}

// ---- Glossary ----------------------------------------------------------------------

export { GlossaryTab } from '../../help/glossary/GlossaryTab';
