// One year's flow diagram (the core builds nodes, ribbons and routes; this draws them
// with Recharts' Sankey). A node that opens a screen is a button.
import { Sankey, Tooltip } from 'recharts';
import { useNavigate } from 'react-router';
import { logError } from '../../app/diagnostics';
import { formatAxisDollars } from '../../components/chart';
import type { FlowDiagram, FlowNode } from '../../core/reports';
import { flowNodeColor } from './zazeraz';

interface NodeDatum {
  name: string;
  node: FlowNode;
}

/** The room a label of `chars` characters needs at text size `f`. */
const labelRoom = (chars: number, f: number) => Math.round(chars * f * 0.62 + 16);

export function FlowDiagramView({ data, factor, scale = 1 }: { data: FlowDiagram; factor: number; scale?: number }) {
  const navigate = useNavigate();
  const f = Math.round(11 * scale);
  const longest = (groups: string[]) =>
    Math.max(0, ...data.nodes.filter((n) => groups.includes(n.group)).map((n) => n.name.length));
  const margin = {
    left: Math.max(Math.round(90 * scale), labelRoom(longest(['source']), f)),
    right: Math.max(Math.round(140 * scale), labelRoom(longest(['use', 'mid']), f)),
    top: 8,
    bottom: 8,
  };
  const height = Math.max(420, Math.round(data.nodes.length * 20 * scale));
  const nodes: NodeDatum[] = data.nodes.map((n) => ({ name: n.name, node: n }));
  const links = data.links.map((l) => ({
    source: l.source,
    target: l.target,
    value: Math.max(0.01, l.value * factor),
  }));
  const open = (route: string) => {
    Promise.resolve(navigate(route)).catch((e: unknown) => logError('sankey.navigate', e));
  };
  return (
    <div className="w-full overflow-x-auto" data-testid="zazeraz-flow-diagram">
      <Sankey
        width={Math.max(720, margin.left + margin.right + 360)}
        height={height}
        data={{ nodes, links }}
        nodeWidth={12}
        nodePadding={Math.round(18 * scale)}
        margin={margin}
        link={(p) => {
          const source = p.payload.source as unknown as NodeDatum;
          const d = `M${p.sourceX},${p.sourceY} C${p.sourceControlX},${p.sourceY} ${p.targetControlX},${p.targetY} ${p.targetX},${p.targetY}`;
          return (
            <path
              className="app-sankey-ribbon"
              d={d}
              fill="none"
              stroke={flowNodeColor(source.node.colorKey)}
              strokeOpacity={0.35}
              strokeWidth={Math.max(1, p.linkWidth)}
            />
          );
        }}
        node={(p) => {
          const { node } = p.payload as unknown as NodeDatum;
          const left = node.group === 'source';
          const hub = node.group === 'hub';
          const x = hub ? p.x + p.width / 2 : left ? p.x - (f * 6) / 11 : p.x + p.width + (f * 6) / 11;
          const route = node.route;
          const label = (
            <text
              className={hub ? 'app-sankey-label app-sankey-label-hub' : 'app-sankey-label'}
              x={x}
              y={hub ? p.y - 4 : p.y + p.height / 2}
              textAnchor={hub ? 'middle' : left ? 'end' : 'start'}
              dominantBaseline="middle"
              fontSize={f}
              fontWeight={hub || node.group === 'mid' ? 600 : 400}
              fill="var(--chart-text, #334155)"
              textDecoration={route ? 'underline dotted' : undefined}
            >
              {node.name}
            </text>
          );
          return (
            <g>
              <rect
                className="app-sankey-node"
                x={p.x}
                y={p.y}
                width={p.width}
                height={p.height}
                fill={flowNodeColor(node.colorKey)}
              />
              {route ? (
                <g
                  role="button"
                  tabIndex={0}
                  aria-label={`Open ${node.name}`}
                  style={{ cursor: 'pointer' }}
                  onClick={() => open(route)}
                  onKeyDown={(e) => {
                    if (e.key === 'Enter' || e.key === ' ') {
                      e.preventDefault();
                      open(route);
                    }
                  }}
                >
                  {label}
                </g>
              ) : (
                label
              )}
            </g>
          );
        }}
      >
        <Tooltip formatter={(v) => formatAxisDollars(Number(v))} />
      </Sankey>
    </div>
  );
}
