// The full report's strategy and household sections: accumulation, Roth conversions,
// the spending policy and withdrawal order, the guardrails card, family commitments,
// the plan's settings, the at-death checklist and the rules reference. Figures are the
// core's (`fullReportFigures`); this file lays them out.
import { Text, View } from '@react-pdf/renderer';
import type { ReactElement } from 'react';
import type { AtDeathAction, RuleCatalogEntry } from '../core/generated/health';
import type {
  FullReportFigures,
  ReportAccumulationSection,
  ReportAtDeathSection,
  ReportDifferenceTone,
  ReportFamilyCommitmentRow,
  ReportGuardrailCard,
  ReportRothSection,
} from '../core/generated/reports';
import {
  AT_DEATH_CATEGORY_LABELS,
  AT_DEATH_TIMING_LABELS,
  type AtDeathCategory,
  type AtDeathTiming,
} from '../screens/household/atDeath';
import { KeyValueRow, NoneOnFile, ReportTable, StatCard, type ReportColumn } from './kit/elements';
import { REPORT_COLORS as C, reportStyles as S } from './kit/styles';
import {
  accumulationCells,
  conversionYearCells,
  familyCommitmentCells,
  guardrailSteps,
  guardrailSummary,
  irmaaTierCells,
  plural,
  railCells,
  rothMetricCells,
  strategyCompact as compact,
  strategyWhole as whole,
  type HouseholdReportInput,
  type LabelValue,
  type WithdrawalBox,
} from './fullReportStrategyRows';

const right = (label: string, flex = 1): ReportColumn => ({ label, flex, align: 'right' });
const left = (label: string, flex = 1): ReportColumn => ({ label, flex });

const box = {
  borderWidth: 0.5,
  borderColor: C.slate200,
  borderRadius: 3,
  padding: 6,
  marginBottom: 6,
} as const;

function AccumulationBody({ a }: { a: ReportAccumulationSection }) {
  if (a.rows.length === 0) return <Text style={S.none}>No pre-retirement accumulation years on file.</Text>;
  const n = a.rows.length;
  const last = a.rows[n - 1];
  const start = last.year + 1;
  return (
    <View>
      <Text style={S.smallPara}>
        {`Pre-retirement projection from ${a.currentYear} through ${start - 1} (${plural(n, 'year')}).`}
      </Text>
      <View style={S.cardRow}>
        <StatCard label={`Today (${a.currentYear})`} value={compact(a.today)} sub="Investment accounts" />
        <StatCard
          label={`At retirement (${start})`}
          value={compact(last.endingTotal)}
          sub={`${n} accum ${n === 1 ? 'year' : 'years'}`}
        />
        <StatCard
          label="Total change"
          value={compact(last.endingTotal - a.today)}
          sub={a.anyWithdrawn ? 'Contrib + Surplus + Growth − Withdrawn' : 'Contrib + Surplus + Growth'}
        />
      </View>
      <Text style={S.h3}>Year-by-year ending balance</Text>
      <ReportTable
        cols={[
          left('Year', 0.7),
          right('Contrib.'),
          right('Surplus'),
          ...(a.anyWithdrawn ? [right('Withdrawn')] : []),
          right('Growth'),
          ...a.bucketLabels.map((b) => right(b)),
          right('Total'),
        ]}
        rows={a.rows.map((r) => accumulationCells(r, a.anyWithdrawn))}
        fontSize={a.bucketLabels.length > 5 ? 6 : 7}
      />
    </View>
  );
}

const TONE: Record<ReportDifferenceTone, string> = { better: C.emerald700, worse: C.red700, even: C.slate500 };

function RothBody({ r }: { r: ReportRothSection }) {
  return (
    <View>
      <View style={S.cardRow}>
        <StatCard label="Strategy" value={r.strategyLabel} />
        {r.converting && (
          <StatCard
            label="Conversion window"
            value={r.firstYear === null ? 'None' : `${r.firstYear}–${r.lastYear}`}
            sub={`${r.yearCount} yr`}
          />
        )}
        {r.converting && <StatCard label="Total converted" value={compact(r.totalConverted)} />}
        {r.converting && <StatCard label="Avg / year" value={compact(r.averagePerYear)} />}
      </View>
      <Text style={S.h3}>With vs. without conversions</Text>
      <ReportTable
        bordered
        cols={[left('Metric', 2), right('No conversions'), right(r.strategyLabel), right('Difference')]}
        rows={r.comparison.map((m) => {
          const [label, baseline, plan, diff] = rothMetricCells(m);
          return [label, baseline, { text: plan, color: C.blue700 }, { text: diff, color: TONE[m.tone] }];
        })}
      />
      <Text style={S.h3}>{`Medicare premium thresholds (${r.tiersYear} — ${r.filingStatusShort})`}</Text>
      <ReportTable
        bordered
        cols={[
          left('Income range', 2),
          right('Part B / person / mo'),
          right(r.joint ? 'Extra annual (couple)' : 'Extra annual'),
        ]}
        rows={r.tiers.map(irmaaTierCells)}
      />
      {r.converting && r.schedule.length > 0 && (
        <View>
          <Text style={S.h3}>Year-by-year conversion schedule</Text>
          <ReportTable
            bordered
            cols={[
              left('Year', 0.7),
              right('Age', 0.5),
              right('Amount converted'),
              right('Total MAGI'),
              { label: 'IRMAA tier', flex: 0.8, align: 'center' },
            ]}
            rows={r.schedule.map((y) => {
              const cells = conversionYearCells(y);
              return [...cells.slice(0, 4), { text: cells[4], color: y.irmaaTier > 1 ? C.amber700 : C.emerald700 }];
            })}
            totalRow={['Total', '', whole(r.scheduleTotal), '', '']}
          />
        </View>
      )}
      <Text style={S.italicNote}>
        Baseline (&quot;no conversions&quot;) is computed from the same plan with the conversion strategy set to none.
      </Text>
    </View>
  );
}

function WithdrawalBody({ household }: { household: HouseholdReportInput }) {
  const p = household.spendingPolicy;
  const w: WithdrawalBox = household.withdrawal;
  const title = { fontSize: 8.5, fontWeight: 'bold', color: C.slate800, marginBottom: 3 } as const;
  const line = { fontSize: 7.5, color: C.slate700, marginBottom: 2 } as const;
  return (
    <View>
      <Text style={S.h3}>Spending Policy</Text>
      <View style={box} wrap={false}>
        <Text style={title}>{p.name}</Text>
        {p.description && <Text style={line}>{p.description}</Text>}
      </View>
      <Text style={S.h3}>Withdrawal Strategy</Text>
      <View style={box}>
        <Text style={title}>{w.title}</Text>
        {w.kind === 'fixedOrder' && (
          <Text style={line}>The engine drains the first bucket completely before drawing from the next.</Text>
        )}
        {w.kind === 'yearlyOverride' && <Text style={line}>Default bucket order:</Text>}
        {w.kind === 'bracketTargeting' && (
          <View>
            <KeyValueRow label="Fill through bracket" value={w.fillThrough} />
            <KeyValueRow label="Primary source" value={w.primary} />
            <Text style={[line, { marginTop: 3 }]}>Secondary order (after bracket filled):</Text>
          </View>
        )}
        <Text style={line}>{w.order}</Text>
        {w.kind === 'yearlyOverride' && w.overrides.length > 0 && (
          <ReportTable
            cols={[left('Year', 0.6), left('Bucket order', 4)]}
            rows={w.overrides.map((o) => [String(o.year), o.order])}
          />
        )}
      </View>
    </View>
  );
}

function GuardrailsBody({ card, planName, today }: { card: ReportGuardrailCard; planName: string; today: string }) {
  return (
    <View>
      <Text style={S.h3}>Annual check — every January</Text>
      <View style={box} wrap={false}>
        {guardrailSteps(card).map((step, i) => (
          <View key={i} style={{ flexDirection: 'row', marginBottom: 4 }}>
            <Text style={{ width: 14, fontSize: 8.5, fontWeight: 'bold', color: C.teal700 }}>{`${i + 1}.`}</Text>
            <Text style={{ flex: 1, fontSize: 8.5, lineHeight: 1.35, color: C.slate800 }}>{step}</Text>
          </View>
        ))}
      </View>
      <Text style={S.smallPara}>{guardrailSummary(card)}</Text>
      <Text style={S.h3}>Your rails, year by year</Text>
      <Text style={S.smallPara}>
        The rails move as your planned spending grows, so the two amounts above are right for one year only. This is the
        same check for every year the plan projects.
      </Text>
      <ReportTable
        bordered
        cols={[
          left('Year', 0.7),
          right('Cut below'),
          right('Raise above'),
          right('Spend/mo'),
          right('Cut to'),
          right('Raise to'),
        ]}
        rows={card.rails.map(railCells)}
      />
      <Text style={S.smallPara}>
        {`Computed ${today} from “${planName}”. These numbers go out of date — re-print this card after any real change to your plan, your income, or your spending, and treat a card more than a year old as a rough guide rather than a decision.`}
      </Text>
      <Text style={S.smallPara}>
        This is a projection on one assumed return path, not a prediction. It cannot tell you how likely you are to
        cross either rail. Cuts stop once the plan&apos;s final year is within 15 years, which is the published
        Guyton-Klinger behavior; raises continue to the end. Three of the four published decision rules are modeled —
        see Help &amp; Guide for the one that is not, and why.
      </Text>
    </View>
  );
}

function FamilyBody({ rows }: { rows: readonly ReportFamilyCommitmentRow[] }) {
  if (rows.length === 0) return <NoneOnFile what="configured education or dependent-support commitments" />;
  return (
    <View>
      <Text style={S.smallPara}>
        Configured commitments only. Annual amounts are today&apos;s dollars; the projection applies each row&apos;s
        inflation rate during its stated years.
      </Text>
      <ReportTable
        bordered
        cols={[
          left('Person', 1.6),
          left('Commitment', 1.2),
          left('Years', 0.9),
          right('Annual cost'),
          right('Inflation', 0.8),
          left('Funding source', 1.6),
        ]}
        rows={rows.map(familyCommitmentCells)}
      />
      <Text style={S.italicNote}>
        “Normal plan resources” means the cost is funded through the plan&apos;s ordinary cash-flow and withdrawal
        rules; it does not mean the cost is unfunded or free.
      </Text>
    </View>
  );
}

function SettingsBody({ rows }: { rows: readonly LabelValue[] }) {
  return (
    <View>
      {rows.map((r) => (
        <KeyValueRow key={r.label} label={r.label} value={r.value} />
      ))}
    </View>
  );
}

function ActionBlock({ a }: { a: AtDeathAction }) {
  return (
    <View wrap={false} style={{ flexDirection: 'row', marginBottom: 5 }}>
      <View style={{ width: 9, height: 9, borderWidth: 0.75, borderColor: C.slate500, marginRight: 5, marginTop: 1 }} />
      <View style={{ flex: 1 }}>
        <Text style={{ fontSize: 8, color: C.slate800 }}>
          <Text style={{ fontWeight: 'bold' }}>{a.label}</Text>
          <Text style={{ fontSize: 6, color: C.slate500 }}>
            {`   ${(AT_DEATH_CATEGORY_LABELS[a.category as AtDeathCategory] ?? a.category).toUpperCase()}`}
          </Text>
        </Text>
        <Text style={{ fontSize: 7.5, color: C.slate600, lineHeight: 1.3, marginTop: 1 }}>{a.detail}</Text>
        {a.caution && (
          <View style={[S.bannerWarn, { marginTop: 2, marginBottom: 0 }]}>
            <Text style={{ fontSize: 7, color: C.amber700 }}>{`Caution — ${a.caution}`}</Text>
          </View>
        )}
      </View>
    </View>
  );
}

function GroupHeading({ text }: { text: string }) {
  return (
    <Text
      style={{
        fontSize: 9.5,
        fontWeight: 'bold',
        color: C.teal700,
        borderBottomWidth: 1,
        borderBottomColor: C.teal700,
        paddingBottom: 2,
        marginTop: 8,
        marginBottom: 5,
      }}
    >
      {text}
    </Text>
  );
}

function AtDeathBody({ s }: { s: ReportAtDeathSection }) {
  return (
    <View>
      <Text style={S.para}>
        A checklist of what to do when a household member passes — the actions your plan implies (per person), plus the
        real-world administrative &amp; legal to-dos handled outside this app. Tick each box as you complete it. General
        guidance only — rules change and vary by state; confirm with each institution or an estate professional.
      </Text>
      <GroupHeading text="Actions implied by your plan" />
      {s.people.map((p) => (
        <View key={p.personId}>
          <View style={{ backgroundColor: C.slate800, paddingVertical: 3, paddingHorizontal: 6, marginBottom: 4 }}>
            <Text style={{ fontSize: 8.5, fontWeight: 'bold', color: C.white }}>{`If ${p.name} passes`}</Text>
          </View>
          {p.actions.length === 0 ? (
            <Text style={[S.none, { marginBottom: 6 }]}>
              {`No income, accounts, or policies attributed to ${p.name}.`}
            </Text>
          ) : (
            p.actions.map((a) => <ActionBlock key={a.id} a={a} />)
          )}
        </View>
      ))}
      <GroupHeading text="Administrative & legal — done outside this app" />
      {s.standard.map((g) => (
        <View key={g.timing}>
          <Text style={{ fontSize: 7, fontWeight: 'bold', color: C.slate500, marginTop: 4, marginBottom: 3 }}>
            {(AT_DEATH_TIMING_LABELS[g.timing as AtDeathTiming] ?? g.timing).toUpperCase()}
          </Text>
          {g.actions.map((a) => (
            <ActionBlock key={a.id} a={a} />
          ))}
        </View>
      ))}
    </View>
  );
}

const RULE_GROUPS = [
  { heading: 'R — Consistency', color: C.purple700, keep: (r: RuleCatalogEntry) => r.series === 'R' },
  { heading: 'G — Guardrails', color: C.emerald700, keep: (r: RuleCatalogEntry) => r.series === 'G' },
  { heading: 'I — Interactions', color: C.amber700, keep: (r: RuleCatalogEntry) => r.series === 'I' },
  { heading: 'S — Strategy Profile', color: C.purple700, keep: (r: RuleCatalogEntry) => r.series === 'S' },
  { heading: 'Sim — Simulation', color: C.blue700, keep: (r: RuleCatalogEntry) => r.source === 'sim' },
] as const;

const SEVERITY_COLOR: Record<string, string> = {
  critical: C.red700,
  warning: C.amber700,
  info: C.blue700,
  opportunity: C.emerald700,
};

/** The rules reference's groups: each heading with the catalogue entries listed under it. */
export function ruleReferenceGroups(rules: readonly RuleCatalogEntry[]) {
  return RULE_GROUPS.map((g) => ({ heading: g.heading, color: g.color, rules: rules.filter(g.keep) }));
}

function RulesReferenceBody({ rules }: { rules: readonly RuleCatalogEntry[] }) {
  return (
    <View>
      <Text style={S.para}>
        Complete catalog of every rule the engine and plan-checker can fire. Unlike Plan Health (which shows only rules
        that fired for your plan), this reference lists all rules — useful for understanding what the system watches
        for.
      </Text>
      {ruleReferenceGroups(rules).map((g) => (
        <View key={g.heading}>
          <Text
            style={{
              fontSize: 9.5,
              fontWeight: 'bold',
              color: g.color,
              borderBottomWidth: 1,
              borderBottomColor: g.color,
              paddingBottom: 2,
              marginTop: 8,
              marginBottom: 5,
            }}
          >
            {g.heading}
          </Text>
          {g.rules.map((r) => {
            const color = SEVERITY_COLOR[r.severity] ?? C.slate500;
            return (
              <View
                key={`${g.heading}-${r.code}`}
                wrap={false}
                style={{ borderLeftWidth: 2.5, borderLeftColor: color, paddingLeft: 5, marginBottom: 5 }}
              >
                <Text style={{ fontSize: 8, color: C.slate800 }}>
                  <Text style={{ fontWeight: 'bold' }}>{r.title}</Text>
                  <Text style={{ color }}>{`  [${r.severity.toUpperCase()}]`}</Text>
                  <Text style={{ fontSize: 6.5, color: C.slate500 }}>{`  ${r.code}`}</Text>
                </Text>
                <Text style={{ fontSize: 7.5, color: C.slate600, lineHeight: 1.3 }}>{r.when}</Text>
                {r.suggestedAction && (
                  <Text style={{ fontSize: 7.5, fontStyle: 'italic', color: C.emerald700 }}>
                    {`Fix: ${r.suggestedAction}`}
                  </Text>
                )}
              </View>
            );
          })}
        </View>
      ))}
    </View>
  );
}

export interface StrategySectionContext {
  figures: FullReportFigures;
  household?: HouseholdReportInput;
  planName: string;
  today: string;
}

/**
 * The body of a strategy or household section; null when its figures are absent (the
 * section then prints no page); undefined for a section this file does not lay out.
 */
export function strategySectionBody(id: string, ctx: StrategySectionContext): ReactElement | null | undefined {
  const { figures, household } = ctx;
  switch (id) {
    case 'accumulation':
      return figures.accumulation ? <AccumulationBody a={figures.accumulation} /> : null;
    case 'roth-conversion':
      return figures.rothConversion ? <RothBody r={figures.rothConversion} /> : null;
    case 'withdrawal-strategy':
      return household ? <WithdrawalBody household={household} /> : null;
    case 'spending-guardrails':
      return figures.guardrails ? (
        <GuardrailsBody card={figures.guardrails} planName={ctx.planName} today={ctx.today} />
      ) : null;
    case 'family-commitments':
      return <FamilyBody rows={figures.familyCommitments} />;
    case 'settings':
      return household ? <SettingsBody rows={household.settings} /> : null;
    case 'at-death':
      return figures.atDeath ? <AtDeathBody s={figures.atDeath} /> : null;
    case 'checklist-reference':
      return household ? <RulesReferenceBody rules={household.rules} /> : null;
    default:
      return undefined;
  }
}
