// Where each heir's share comes from: assets and trusts on the left, heirs on the
// right, ribbons as wide as the dollars that pass between them (today's values).
import { Sankey, Tooltip } from 'recharts';
import { EmptyState } from '../../components';
import { formatAxisDollars, useChartFontScale } from '../../components/chart';
import { fitSankeyLabel, type HeirGraph } from './estate';

// Twelve colours told apart in the heir order; a thirteenth heir starts again.
const HEIR_PALETTE = [
  '#0f766e',
  '#2563eb',
  '#c2410c',
  '#7c3aed',
  '#be185d',
  '#15803d',
  '#b45309',
  '#0369a1',
  '#9333ea',
  '#dc2626',
  '#4d7c0f',
  '#475569',
];
const SOURCE_COLOUR = '#94a3b8';
const MARGIN = { left: 190, right: 190, top: 8, bottom: 8 };

interface NodeDatum {
  name: string;
  side: 'source' | 'heir';
  colour: string;
}

export function EstateSankeyChart({ graph, emptyStateHint }: { graph: HeirGraph; emptyStateHint?: string }) {
  const font = useChartFontScale();
  if (graph.sources.length === 0 || graph.heirs.length === 0)
    return (
      <EmptyState
        title="No heir shares to show yet"
        hint={
          emptyStateHint ??
          'Assign at least one asset or trust to an heir in the "Assign assets to trusts / heirs" section.'
        }
      />
    );
  const heirIndex = new Map(graph.heirs.map((h, i) => [h.id, graph.sources.length + i]));
  const nodes: NodeDatum[] = [
    ...graph.sources.map((s) => ({
      name: `${s.label} (${formatAxisDollars(s.total)})`,
      side: 'source' as const,
      colour: SOURCE_COLOUR,
    })),
    ...graph.heirs.map((h, i) => ({
      name: `${h.name} (${formatAxisDollars(h.total)})`,
      side: 'heir' as const,
      colour: HEIR_PALETTE[i % HEIR_PALETTE.length],
    })),
  ];
  const links = graph.sources.flatMap((s, si) =>
    s.byHeir
      .filter((x) => heirIndex.has(x.heirId))
      .map((x) => ({ source: si, target: heirIndex.get(x.heirId) ?? 0, value: Math.max(0.01, x.amount) })),
  );
  const height = Math.max(240, 28 * nodes.length);
  const fontPx = Math.round(11 * font.k);
  return (
    <figure className="m-0" data-testid="estate-sankey">
      <h3 className="m-0 text-sm font-semibold text-slate-800">Where each heir's share comes from</h3>
      <p className="m-0 mb-2 text-xs text-slate-500">
        Today's values, not a projection. Ribbon width is proportional to the dollar amount.
      </p>
      <Sankey
        width={860}
        height={height}
        data={{ nodes, links }}
        nodeWidth={10}
        nodePadding={20}
        margin={MARGIN}
        link={(p) => {
          const target = p.payload.target as unknown as NodeDatum;
          const d = `M${p.sourceX},${p.sourceY} C${p.sourceControlX},${p.sourceY} ${p.targetControlX},${p.targetY} ${p.targetX},${p.targetY}`;
          return (
            <path
              className="app-sankey-ribbon"
              d={d}
              fill="none"
              stroke={target.colour}
              strokeOpacity={0.35}
              strokeWidth={Math.max(1, p.linkWidth)}
            />
          );
        }}
        node={(p) => {
          const n = p.payload as unknown as NodeDatum;
          const left = n.side === 'source';
          const shown = fitSankeyLabel(n.name, MARGIN.left - 6, fontPx);
          return (
            <g>
              <rect className="app-sankey-node" x={p.x} y={p.y} width={p.width} height={p.height} fill={n.colour} />
              <text
                className="app-sankey-label"
                x={left ? p.x - 6 : p.x + p.width + 6}
                y={p.y + p.height / 2}
                textAnchor={left ? 'end' : 'start'}
                dominantBaseline="middle"
                fontSize={fontPx}
                fill="var(--chart-text, #334155)"
              >
                {shown !== n.name && <title>{n.name}</title>}
                {shown}
              </text>
            </g>
          );
        }}
      >
        <Tooltip formatter={(v) => formatAxisDollars(Number(v))} />
      </Sankey>
    </figure>
  );
}
