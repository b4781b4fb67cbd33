// The full report's legacy sections: the bequest goal against the projected terminal
// balance, and the estate at the end of the plan. Figures are the core's
// (`fullReportFigures`); this file lays them out.
import { Text, View } from '@react-pdf/renderer';
import type { ReactElement } from 'react';
import type { FullReportFigures, ReportBequestSection, ReportEstateSection } from '../core/generated/reports';
import { ReportTable, StatCard, pdfMoney, type ReportCell, type ReportColumn } from './kit/elements';
import { REPORT_COLORS as C, reportStyles as S } from './kit/styles';

const right = (label: string, flex = 1): ReportColumn => ({ label, flex, align: 'right' });
const left = (label: string, flex = 1): ReportColumn => ({ label, flex });
const whole = (v: number) => pdfMoney(v);
const compact = (v: number) => pdfMoney(v, true);
const ratePct = (r: number) => `${Math.round(r * 100)}%`;

/** The bequest verdict: a surplus from 0, else the shortfall with its minus sign. */
export function bequestVerdict(b: ReportBequestSection): { text: string; color: string } {
  return b.difference >= 0
    ? { text: `Surplus ${whole(b.difference)}`, color: C.emerald700 }
    : { text: `Shortfall ${whole(b.difference)}`, color: C.red700 };
}

function BequestBody({ b }: { b: ReportBequestSection }) {
  const verdict = bequestVerdict(b);
  return (
    <View>
      <Text style={S.smallPara}>{`Goal: leave ${whole(b.goal)} (today's $) to ${b.kind}.`}</Text>
      <View style={S.kvRow}>
        <Text style={S.kvLabel}>Terminal balance (nominal)</Text>
        <Text style={S.kvValue}>{whole(b.terminalBalance)}</Text>
      </View>
      <View style={S.kvRow}>
        <Text style={S.kvLabel}>Deflated to today&apos;s $</Text>
        <Text style={S.kvValue}>{whole(b.terminalToday)}</Text>
      </View>
      <View style={S.kvRow}>
        <Text style={S.kvLabel}>vs. goal</Text>
        <Text style={[S.kvValue, { fontWeight: 'bold', color: verdict.color }]}>{verdict.text}</Text>
      </View>
      <Text style={S.h3}>Per-bucket ending balance (final year)</Text>
      <ReportTable
        cols={[left('Bucket', 1.4), right('Ending balance')]}
        rows={b.buckets.map((x) => [x.bucket, whole(x.balance)])}
      />
    </View>
  );
}

/** The estate banner: over or under the (combined) federal exemption. */
export function estateBanner(e: ReportEstateSection): string {
  const which = e.combined ? 'the combined federal exemption' : 'the federal exemption';
  return e.exceeds
    ? `Estate of ${whole(e.total)} exceeds ${which} of ${whole(e.exemption)}. Excess of ${whole(e.total - e.exemption)} may be subject to federal estate tax (${ratePct(e.topRate)}).`
    : `Estate of ${whole(e.total)} is below ${which} of ${whole(e.exemption)} — no federal estate tax expected.`;
}

function EstateBody({ e }: { e: ReportEstateSection }) {
  const h = ratePct(e.heirRate);
  const tenTimes = (pick: (d: ReportEstateSection['drawdown'][number]) => number) =>
    e.drawdown.reduce((sum, d) => sum + pick(d), 0);
  const amber = (v: number): ReportCell => ({ text: whole(v), color: C.amber700 });
  return (
    <View>
      <Text style={S.smallPara}>
        {e.todayDollars
          ? `Snapshot at end of plan horizon (${e.year}) — what would pass to heirs. Values in today's dollars.`
          : `Snapshot at end of plan horizon (${e.year}) — what would pass to heirs. Values in nominal ${e.year} dollars.`}
      </Text>
      <View style={S.cardRow}>
        <StatCard label="Total estate" value={compact(e.total)} />
        <StatCard label="Investment accounts" value={compact(e.investments)} />
        <StatCard label="Real estate" value={compact(e.realEstate)} />
        <StatCard label={`Heir IRA tax (${h})`} value={compact(e.heirIraTax)} />
      </View>
      <View style={e.exceeds ? S.bannerWarn : S.bannerGood}>
        <Text style={[S.bannerText, { color: e.exceeds ? C.amber700 : C.emerald700 }]}>{estateBanner(e)}</Text>
      </View>
      <Text style={S.h3}>Asset breakdown — tax treatment for heirs</Text>
      <ReportTable
        bordered
        cols={[left('Asset', 1.2), right('Value', 0.9), left('Tax treatment for heirs', 2.6)]}
        rows={e.assets.map((a) => [a.label, whole(a.value), a.treatment])}
        totalRow={['Total estate', whole(e.total), '']}
      />
      {e.drawdown.length > 0 && (
        <View>
          <Text style={S.h3}>{`Inherited tax-deferred — 10-year drawdown at ${h} heir bracket`}</Text>
          <ReportTable
            bordered
            cols={[left('Year', 0.6), right('Withdrawal'), right(`Tax @ ${h}`), right('Net to heir')]}
            rows={e.drawdown.map((d) => [String(d.year), whole(d.withdrawal), amber(d.tax), whole(d.net)])}
            totalRow={[
              '10-year total',
              whole(tenTimes((d) => d.withdrawal)),
              whole(tenTimes((d) => d.tax)),
              whole(tenTimes((d) => d.net)),
            ]}
          />
        </View>
      )}
      {e.linkedHeirs.length > 0 && (
        <View>
          <Text style={S.h3}>Linked heir plans</Text>
          <ReportTable
            bordered
            cols={[left('Heir'), left('Source year', 0.6), left('Created', 0.7), left('What the link means', 2.4)]}
            rows={e.linkedHeirs.map((l) => [
              l.heirName,
              String(l.sourceYear),
              l.createdOn,
              'Seeded from an estimated inheritance in the root plan; open the linked plan for its current values.',
            ])}
          />
        </View>
      )}
      <Text style={S.italicNote}>
        Planning aid only — not legal or tax advice. State estate/inheritance taxes not modeled.
      </Text>
    </View>
  );
}

/** The body of a legacy section; null when absent; undefined for another section. */
export function legacySectionBody(id: string, figures: FullReportFigures): ReactElement | null | undefined {
  switch (id) {
    case 'bequest':
      return figures.bequest ? (
        <BequestBody b={figures.bequest} />
      ) : (
        <Text style={S.none}>No bequest goal (not enabled) on file.</Text>
      );
    case 'estate':
      return figures.estate ? <EstateBody e={figures.estate} /> : null;
    default:
      return undefined;
  }
}
