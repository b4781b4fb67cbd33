// The brochure's household pages: the family commitments and the estate (heirs,
// trusts, lifetime gifts, linked heir plans and where each heir's share comes from).
// Every figure is the core's (`brochureFigures`); this file lays them out.
import { G, Path, Rect, Svg, Text, View } from '@react-pdf/renderer';
import type { HeirDistribution } from '../core/generated/health';
import type { BrochureFigures, ReportFamilyCommitmentRow } from '../core/generated/reports';
import { formatCurrencyCompact, pdfPercent } from '../screens/results/format';
import { BROCHURE_COLORS as B, BrochureTable, Callout, MetricCard, type BrochureStyles } from './brochureKit';
import { CHART_PALETTE, REPORT_COLORS } from './kit/styles';

const C = REPORT_COLORS;
const money = (v: number) => formatCurrencyCompact(v);

export function brochureFamilyCells(r: ReportFamilyCommitmentRow): string[] {
  return [
    r.name,
    r.kind,
    `${r.startYear}–${r.endYear}`,
    money(r.annualCostTodayDollars),
    pdfPercent(r.inflationRate),
    r.fundingSource,
  ];
}

export function FamilyCommitments({ f, s }: { f: BrochureFigures; s: BrochureStyles }) {
  return (
    <View>
      <Text style={{ fontSize: 8, color: C.slate600, marginBottom: 6 }}>
        Only commitments configured in the plan are shown. Annual amounts are today&apos;s dollars; the projection
        applies the stated inflation rate during each listed window.
      </Text>
      <BrochureTable
        s={s}
        cols={['Person', 'Commitment', 'Years', 'Annual cost', 'Inflation', 'Funding source']}
        flex={[1.5, 1.1, 0.9, 0.9, 0.8, 1.5]}
        rows={f.familyCommitments.map(brochureFamilyCells)}
      />
      <Text style={{ fontSize: 7, fontStyle: 'italic', color: C.slate500, marginTop: 4 }}>
        “Normal plan resources” means ordinary plan cash flow and withdrawal rules fund the cost. It does not mean the
        commitment is unfunded or free.
      </Text>
    </View>
  );
}

/** The federal estate-tax callout: over or under the exemption at the plan's end. */
export function estateCallout(e: BrochureFigures['estate']): { over: boolean; text: string } | null {
  if (e.projectedYear === null) return null;
  const combined = e.combined ? ' combined' : '';
  const head = `Projected estate at the end of the plan (${e.projectedYear}, ${money(e.projectedEstate)})`;
  if (e.projectedEstate > e.exemption)
    return {
      over: true,
      text: `${head} exceeds the${combined} federal exemption of ${money(e.exemption)}. Excess of ${money(e.projectedEstate - e.exemption)} may be subject to federal estate tax (${Math.round(e.topRate * 100)}%).`,
    };
  return {
    over: false,
    text: `${head} is below the${combined} federal exemption of ${money(e.exemption)} — no federal estate tax expected.`,
  };
}

export const FLOW_WIDTH = 468;
const FLOW_GAP = 6;
const SOURCE_X = 100;
const HEIR_X = 360;
const BLOCK_WIDTH = 8;
/** The tallest the drawing is printed; a taller one is scaled down to fit the page. */
export const FLOW_MAX_PRINTED_HEIGHT = 520;

export interface FlowBlock {
  label: string;
  y: number;
  height: number;
  color: string;
}
export interface FlowBand {
  path: string;
  color: string;
  /** Where the band leaves its source and meets its heir. */
  source: [number, number];
  heir: [number, number];
}
export interface FlowLayout {
  height: number;
  sources: FlowBlock[];
  heirs: FlowBlock[];
  bands: FlowBand[];
}

function stackBlocks(totals: readonly number[], grand: number, height: number): { y: number; height: number }[] {
  const room = height - FLOW_GAP * (totals.length - 1);
  let y = 0;
  return totals.map((t) => {
    const block = { y, height: Math.max(3, (t / grand) * room) };
    y += block.height + FLOW_GAP;
    return block;
  });
}

/**
 * Where each heir's share comes from, drawn 468 wide: sources on the left, heirs on the
 * right, one band per share. Null when there is nothing to draw.
 */
export function heirFlowLayout(d: HeirDistribution): FlowLayout | null {
  const grand = d.heirs.reduce((sum, h) => sum + h.total, 0);
  if (d.sources.length === 0 || d.heirs.length === 0 || !(grand > 0)) return null;
  const n = Math.max(d.sources.length, d.heirs.length);
  const height = Math.max(60, 15 * n + FLOW_GAP * (n - 1));
  const sourceBlocks = stackBlocks(
    d.sources.map((src) => src.total),
    grand,
    height,
  );
  const heirBlocks = stackBlocks(
    d.heirs.map((h) => h.total),
    grand,
    height,
  );
  const heirAt = new Map(d.heirs.map((h, i) => [h.id, i]));
  const heirColor = (i: number) => CHART_PALETTE[i % CHART_PALETTE.length];
  const heirCursor = heirBlocks.map((b) => b.y);
  const bands: FlowBand[] = [];
  d.sources.forEach((src, si) => {
    let sy = sourceBlocks[si].y;
    for (const share of src.byHeir) {
      const hi = heirAt.get(share.heirId);
      if (hi === undefined || !(src.total > 0)) continue;
      const sh = (share.amount / src.total) * sourceBlocks[si].height;
      const hh = (share.amount / d.heirs[hi].total) * heirBlocks[hi].height;
      const hy = heirCursor[hi];
      heirCursor[hi] += hh;
      const x0 = SOURCE_X + BLOCK_WIDTH;
      const mid = 234;
      bands.push({
        path:
          `M ${x0} ${sy} C ${mid} ${sy}, ${mid} ${hy}, ${HEIR_X} ${hy} ` +
          `L ${HEIR_X} ${hy + hh} C ${mid} ${hy + hh}, ${mid} ${sy + sh}, ${x0} ${sy + sh} Z`,
        color: heirColor(hi),
        source: [sy, sy + sh],
        heir: [hy, hy + hh],
      });
      sy += sh;
    }
  });
  return {
    height,
    sources: d.sources.map((src, i) => ({
      label: `${src.label} (${money(src.total)})`,
      ...sourceBlocks[i],
      color: C.slate600,
    })),
    heirs: d.heirs.map((h, i) => ({ label: `${h.name} (${money(h.total)})`, ...heirBlocks[i], color: heirColor(i) })),
    bands,
  };
}

function HeirFlow({ layout }: { layout: FlowLayout }) {
  // A drawing taller than the page can hold is scaled as a whole, never cut off.
  const scale = Math.min(1, FLOW_MAX_PRINTED_HEIGHT / layout.height);
  return (
    <Svg
      width={FLOW_WIDTH * scale}
      height={layout.height * scale}
      viewBox={`0 0 ${FLOW_WIDTH} ${layout.height}`}
      style={{ marginVertical: 6 }}
    >
      {layout.bands.map((b, i) => (
        <Path key={`b${i}`} d={b.path} fill={b.color} fillOpacity={0.32} />
      ))}
      {layout.sources.map((b, i) => (
        <G key={`s${i}`}>
          <Rect x={SOURCE_X} y={b.y} width={BLOCK_WIDTH} height={b.height} fill={b.color} />
          <Text
            x={SOURCE_X - 2}
            y={b.y + b.height / 2 + 2}
            textAnchor="end"
            style={{ fontSize: 6.5 }}
            fill={C.slate700}
          >
            {b.label}
          </Text>
        </G>
      ))}
      {layout.heirs.map((b, i) => (
        <G key={`h${i}`}>
          <Rect x={HEIR_X} y={b.y} width={BLOCK_WIDTH} height={b.height} fill={b.color} />
          <Text x={372} y={b.y + b.height / 2 + 2} style={{ fontSize: 6.5 }} fill={C.slate700}>
            {b.label}
          </Text>
        </G>
      ))}
    </Svg>
  );
}

export function Estate({ f, s }: { f: BrochureFigures; s: BrochureStyles }) {
  const e = f.estate;
  const callout = estateCallout(e);
  const layout = heirFlowLayout(e.distribution);
  const heirName = new Map(e.distribution.heirs.map((h) => [h.id, h.name]));
  const shareRows = e.distribution.sources.flatMap((src) =>
    src.byHeir.map((share) => [src.label, heirName.get(share.heirId) ?? 'Unnamed heir', money(share.amount)]),
  );
  return (
    <View>
      <View style={{ flexDirection: 'row', gap: 6, marginBottom: 8 }}>
        <MetricCard s={s} label="Heirs" value={String(e.heirCount)} size={14} />
        <MetricCard s={s} label="Trusts" value={String(e.trustCount)} size={14} />
        <MetricCard
          s={s}
          label="Total assets (homes, rentals, investments, policies, vehicles)"
          value={money(e.totalAssets)}
          sub="Today's $, not simulated — heir % below is of this total"
          size={14}
        />
        {e.bequestGoal !== null && (
          <MetricCard
            s={s}
            label="Bequest goal"
            value={money(e.bequestGoal)}
            sub={`${e.bequestKind}, today's $`}
            size={14}
          />
        )}
      </View>
      {callout && (
        <Callout
          s={s}
          rule={callout.over ? B.amber700 : B.green600}
          background={callout.over ? B.amber50 : B.green50}
          title="Federal estate tax exemption"
          titleColor={callout.over ? B.amber700 : B.green700}
        >
          {callout.text}
        </Callout>
      )}
      <Text style={s.subHeading}>Heirs</Text>
      {e.heirs.length === 0 ? (
        <Text style={{ fontSize: 8, color: C.slate600 }}>
          No heirs configured — the plan uses a single flat bequest total, not a per-person breakdown.
        </Text>
      ) : (
        <BrochureTable
          s={s}
          cols={['Name', 'Relationship', 'Current share ($)', 'Share (% of total assets)']}
          rows={e.heirs.map((h) => [
            h.name,
            h.relationship,
            money(h.share),
            h.sharePercent === null ? '—' : `${h.sharePercent.toFixed(1)}%`,
          ])}
        />
      )}
      {layout && (
        <View>
          <View wrap={false}>
            <Text style={s.subHeading}>Where each heir&apos;s share comes from</Text>
            <Text style={{ fontSize: 8, color: C.slate600 }}>
              Every asset or trust with a share assigned to a heir, and how much of it goes to whom. Today&apos;s values
              — not a simulated projection.
            </Text>
            <HeirFlow layout={layout} />
          </View>
          <BrochureTable s={s} cols={['Source', 'Heir', 'Amount']} rows={shareRows} />
        </View>
      )}
      <Text style={s.subHeading}>Trusts</Text>
      {e.trusts.length === 0 ? (
        <Text style={{ fontSize: 8, color: C.slate600 }}>No trusts configured.</Text>
      ) : (
        <View>
          <BrochureTable
            s={s}
            cols={['Name', 'Type', 'Established', 'Value', 'Beneficiaries']}
            flex={[1.3, 0.8, 0.7, 0.9, 2]}
            rows={e.trusts.map((t) => [
              t.name,
              t.type,
              t.establishedYear === null ? '—' : String(t.establishedYear),
              t.estimated ? `${money(t.value)} (est.)` : money(t.value),
              t.beneficiaries,
            ])}
          />
          <Text style={s.note}>
            Revocable trust value = current value of tagged assets (a pure tag — taxed identically to direct ownership).
            Irrevocable trust value is an estimate: cumulative funding from tagged Lifetime Gifts, grown at the
            trust&apos;s assumed rate — not a real simulated balance.
          </Text>
        </View>
      )}
      {e.gifts.length > 0 && (
        <View>
          <Text style={s.subHeading}>Lifetime gifts</Text>
          <BrochureTable
            s={s}
            cols={['Description', 'Recipient', 'Today $/yr', 'Active years', 'Funds trust']}
            rows={e.gifts.map((g) => [g.description, g.recipient, money(g.annualToday), g.years, g.fundsTrust])}
          />
        </View>
      )}
      {e.linkedHeirs.length > 0 && (
        <View>
          <Text style={s.subHeading}>Linked heir plans</Text>
          <BrochureTable
            s={s}
            cols={['Heir', 'Source year', 'Created', 'Basis']}
            flex={[1, 0.6, 0.7, 2.2]}
            rows={e.linkedHeirs.map((l) => [
              l.heirName,
              String(l.sourceYear),
              l.createdOn,
              'Estimated inheritance seed; linked plan holds current values',
            ])}
          />
          <Text style={s.note}>
            A FlowThru link records when and from which root-plan year the heir plan was seeded. It does not keep the
            heir plan synchronized or guarantee the inherited amount.
          </Text>
        </View>
      )}
      <Text style={{ fontSize: 7, fontStyle: 'italic', color: C.slate500, marginTop: 8 }}>
        Planning aid only — not legal or tax advice. State estate/inheritance taxes not modeled.
      </Text>
    </View>
  );
}
