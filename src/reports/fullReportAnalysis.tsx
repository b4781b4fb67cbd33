// The full report's claim and timing analyses: the Social Security optimizer, the
// retirement years scanned, the survivor stress test and the historical backtest.
// Figures are the core's (`fullReportFigures`); this file lays them out.
import { Text, View } from '@react-pdf/renderer';
import type { ReactElement } from 'react';
import type {
  FullReportFigures,
  ReportBacktestCohortRow,
  ReportBacktestSection,
  ReportClaimAgeRow,
  ReportClaimStream,
  ReportSsOptimizerSection,
  ReportSurvivorDeathRow,
  ReportSurvivorPerson,
  ReportSurvivorSection,
  ReportTimingSection,
} from '../core/generated/reports';
import { ReportTable, StatCard, pdfMoney, type ReportCell, type ReportColumn } from './kit/elements';
import { REPORT_COLORS as C, reportStyles as S } from './kit/styles';

const right = (label: string, flex = 1): ReportColumn => ({ label, flex, align: 'right' });
const left = (label: string, flex = 1): ReportColumn => ({ label, flex });
const colaText = (cola: number) => `${(cola * 100).toFixed(2)}%`;

const MARKERS: Record<string, string> = { current: ' (current)', best: ' ★', fra: ' (FRA)' };

export function claimAgeCells(r: ReportClaimAgeRow): ReportCell[] {
  const breakEven = (v: number | null) => (v === null ? '—' : `age ${v.toFixed(1)}`);
  const vs62 = r.age === 62 ? '—' : r.breakEvenVs62 === null ? '' : `age ${r.breakEvenVs62.toFixed(1)}`;
  return [
    `${r.ageText}${MARKERS[r.marker] ?? ''}`,
    `$${Math.round(r.monthly).toLocaleString('en-US')}/mo`,
    pdfMoney(r.annual),
    { text: `${Math.round(r.factor * 100)}%`, color: r.factor >= 1 ? C.emerald700 : C.amber700 },
    breakEven(r.breakEvenVsFra),
    vs62,
  ];
}

export function bestAgeLine(c: ReportClaimStream): string {
  const base = `Maximum lifetime benefit by age 90: claim at age ${c.bestAgeText}`;
  return c.planAge !== null && Math.round(c.planAge * 12) !== Math.round(c.bestAge * 12)
    ? `${base}  (plan currently uses age ${c.planAgeText})`
    : base;
}

function SsOptimizerBody({ s }: { s: ReportSsOptimizerSection }) {
  if (s.streamCount === 0) return <Text style={S.none}>No Social Security income streams on file.</Text>;
  if (s.streams.length === 0)
    return (
      <Text style={S.none}>
        {`${s.streamCount} SS ${s.streamCount === 1 ? 'stream' : 'streams'} configured but no PIA values entered.`}
      </Text>
    );
  return (
    <View>
      {s.streams.map((c) => (
        <View key={c.title} style={{ marginBottom: 8 }}>
          <Text style={S.h3}>{c.title}</Text>
          <Text style={S.smallPara}>
            {`FRA: ${c.fraText} · PIA: ${pdfMoney(c.pia)}/mo · COLA: ${colaText(s.cola)}/yr`}
          </Text>
          <View style={S.bannerGood}>
            <Text style={[S.bannerText, { color: C.emerald700, fontWeight: 'bold' }]}>{bestAgeLine(c)}</Text>
          </View>
          <ReportTable
            bordered
            cols={[
              left('Age', 1.1),
              right('Monthly benefit'),
              right('Annual'),
              right('% of PIA', 0.7),
              right('BE vs FRA', 0.8),
              right('BE vs 62', 0.8),
            ]}
            rows={c.rows.map(claimAgeCells)}
          />
        </View>
      ))}
      <Text style={S.italicNote}>
        {`Break-even ages projected to age 90 at ${colaText(s.cola)}/yr COLA. Amounts in today's dollars before COLA.`}
      </Text>
    </View>
  );
}

// ---- Retirement timing ----

const compact = (v: number) => pdfMoney(v, true);
const TIMING_PURPLE = '#7e22ce';

/** A scanned amount, with its difference to the current row when that is at least 1,000 in size. */
export function timingAmount(value: number, current: number, isCurrent: boolean): string {
  const base = value === 0 ? '—' : compact(value);
  const diff = value - current;
  if (isCurrent || Math.abs(diff) < 1000) return base;
  return `${base} ${diff >= 0 ? '+' : '−'}${compact(Math.abs(diff))}`;
}

export function timingCells(s: ReportTimingSection, i: number): ReportCell[] {
  const r = s.rows[i];
  const cur = s.rows[s.currentIndex];
  const isCurrent = i === s.currentIndex;
  const mark = isCurrent ? ' ◀' : i === s.highIndex ? ' high' : i === s.taxIndex ? ' tax' : '';
  return [
    `${r.retireYear}${mark}`,
    String(r.primaryAge),
    r.workIrmaa > 0 ? { text: compact(r.workIrmaa), color: TIMING_PURPLE } : { text: '$0', color: C.emerald700 },
    timingAmount(r.totalIrmaa, cur.totalIrmaa, isCurrent),
    timingAmount(r.totalTax, cur.totalTax, isCurrent),
    timingAmount(r.terminalBalance, cur.terminalBalance, isCurrent),
    r.lasted ? { text: `${r.yearsLasted} ✓`, color: C.emerald700 } : { text: `${r.yearsLasted} ✗`, color: C.red700 },
  ];
}

function TimingBody({ s }: { s: ReportTimingSection }) {
  return (
    <View>
      <Text style={S.smallPara}>
        {`Each row simulates a different retirement start year through the same plan endpoint. Matching employment income streams move with the candidate year; independent income dates, contributions, and spending stay unchanged. Scan range: ${s.fromYear}–${s.toYear}.`}
      </Text>
      <ReportTable
        bordered
        cols={[
          left('Retire', 0.9),
          right('Age', 0.5),
          right('Work IRMAA cost'),
          right('Total IRMAA', 1.2),
          right('Total taxes', 1.2),
          right('Terminal balance', 1.3),
          right('Yrs lasted', 0.7),
        ]}
        rows={s.rows.map((_, i) => timingCells(s, i))}
      />
      <Text style={S.italicNote}>
        Work IRMAA = Medicare surcharges from pre-retirement employment income via the 2-year MAGI lookback. ◀ current ·
        high highest ending balance · tax lowest tax.
      </Text>
    </View>
  );
}

// ---- Survivor stress ----

/** The stress test's card amounts: $0 under 500, else thousands or millions. */
export function survivorCardMoney(x: number): string {
  if (!Number.isFinite(x) || Math.abs(x) < 500) return '$0';
  if (Math.abs(x) >= 1_000_000) return `$${(x / 1_000_000).toFixed(1)}M`;
  return `$${Math.round(x / 1000)}K`;
}

const survivorCell = (x: number) =>
  !Number.isFinite(x) || Math.abs(x) < 0.5 ? '—' : `$${Math.round(x).toLocaleString('en-US')}`;

export function survivorCells(p: ReportSurvivorPerson, r: ReportSurvivorDeathRow): ReportCell[] {
  return [
    r.deathYear === p.worstYear ? `${r.deathYear} ★` : String(r.deathYear),
    String(r.age),
    r.maxTier <= 1 ? 'Standard' : { text: `Tier ${r.maxTier}`, color: C.amber700 },
    survivorCell(r.extraTax),
    survivorCell(r.extraIrmaa),
    r.yearsAtSurcharge > 0 ? String(r.yearsAtSurcharge) : '—',
    survivorCell(r.terminalBalance),
  ];
}

export function survivorHeading(p: ReportSurvivorPerson): string {
  if (p.role === 'spouse') return p.name ? `${p.name} (spouse)` : 'Spouse';
  return p.name ? `${p.name} (primary)` : 'Primary individual';
}

function SurvivorBody({ s }: { s: ReportSurvivorSection }) {
  return (
    <View>
      <Text style={S.smallPara}>
        For each individual, simulates death at every year through age 100 and measures the survivor&apos;s additional
        tax (MFJ→Single) and IRMAA exposure. ★ = worst-case death year.
      </Text>
      {s.people.map((p) => (
        <View key={p.role} style={{ marginBottom: 8 }}>
          <Text style={S.h3}>{survivorHeading(p)}</Text>
          <View style={S.cardRow}>
            <StatCard
              label="Worst-case death year"
              value={String(p.worstYear)}
              sub={`Age ${p.worstAge === null ? '—' : p.worstAge}`}
            />
            <StatCard label="Extra cost (no conv)" value={survivorCardMoney(p.worstExtra)} sub="vs. both alive" />
            <StatCard
              label="Lifetime tax+IRMAA"
              value={survivorCardMoney(p.lifetimeNoConv)}
              sub="without conversions"
            />
            <StatCard label="Lifetime tax+IRMAA" value={survivorCardMoney(p.lifetimeConv)} sub="with conversions" />
          </View>
          <ReportTable
            bordered
            cols={[
              left('Death year', 0.9),
              right('Age', 0.5),
              left('Max tier', 0.8),
              right('Extra tax'),
              right('Extra IRMAA'),
              right('Yrs surch', 0.6),
              right('Terminal bal.', 1.2),
            ]}
            rows={p.rows.map((r) => survivorCells(p, r))}
          />
        </View>
      ))}
    </View>
  );
}

// ---- Historical backtest ----

export function backtestIntro(b: ReportBacktestSection): string {
  return `Backtested through ${b.cohortCount} historical start-years (${b.dataFrom}–${b.dataTo - b.horizonYears + 1}) at a 60/40 stock/bond allocation, using ${b.seriesLabel}. Each cohort replays the plan against the returns and inflation that actually followed that start year. Because the start-years overlap, this is “N of M start-years,” not a probability — read the worst cohorts, not just the count.`;
}

export function cohortCells(c: ReportBacktestCohortRow): string[] {
  return [
    String(c.startYear),
    c.lasted ? 'lasted' : 'depleted',
    c.depletionYear === null ? '—' : String(c.depletionYear),
    c.floorHeld ? 'covered' : 'short',
    c.floorBreachYear === null ? '—' : String(c.floorBreachYear),
    compact(c.terminalBalance),
  ];
}

function BacktestBody({ b }: { b: ReportBacktestSection }) {
  if (b.cohortCount === 0)
    return (
      <Text style={S.none}>
        {`Not enough historical data to backtest a ${b.horizonYears}-year horizon (dataset covers ${b.dataFrom}–${b.dataTo}).`}
      </Text>
    );
  return (
    <View>
      <Text style={S.smallPara}>{backtestIntro(b)}</Text>
      <View style={S.cardRow}>
        <StatCard
          label="Portfolio survived"
          value={`${b.lastedCount} of ${b.cohortCount}`}
          sub={`${Math.round(b.survivalRate * 100)}% of cohorts kept savings alive`}
        />
        <StatCard
          label="Essentials stayed funded"
          value={`${b.floorHeldCount} of ${b.cohortCount}`}
          sub={`${Math.round(b.floorHoldRate * 100)}% covered essential spending`}
        />
      </View>
      <Text style={S.h3}>Worst cohorts</Text>
      <ReportTable
        bordered
        cols={[
          left('Retired into'),
          left('Portfolio'),
          left('Ran dry'),
          left('Essentials'),
          left('Short from'),
          right('Terminal'),
        ]}
        rows={b.worst.map(cohortCells)}
      />
    </View>
  );
}

/** The body of an analysis section; null when absent; undefined for another section. */
export function analysisSectionBody(id: string, figures: FullReportFigures): ReactElement | null | undefined {
  switch (id) {
    case 'ss-optimizer':
      return figures.ssOptimizer ? <SsOptimizerBody s={figures.ssOptimizer} /> : null;
    case 'retirement-timing':
      return figures.retirementTiming && figures.retirementTiming.rows.length > 0 ? (
        <TimingBody s={figures.retirementTiming} />
      ) : null;
    case 'survivor-stress':
      return figures.survivorStress ? (
        <SurvivorBody s={figures.survivorStress} />
      ) : (
        <Text style={S.none}>No data available — plan requires at least one individual.</Text>
      );
    case 'historical-backtest':
      return figures.backtest ? <BacktestBody b={figures.backtest} /> : null;
    default:
      return undefined;
  }
}
