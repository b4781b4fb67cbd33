// Small pieces the what-if views share: a list of changes with their code badges, and
// the key of the two net-worth lines.
import { Area, Line } from 'recharts';
import type { NetWorthPoint, WhatIfAnswer, WhatIfChange } from '../../core/whatif';
import { useKindTable } from './kindTable';

export interface ChangeLineItem {
  key: string;
  kind: WhatIfChange['kind'];
  text: string;
}

/** One line per change: the kind's code on its badge colour, then the sentence. */
export function ChangeLines({ items, className = '' }: { items: ChangeLineItem[]; className?: string }) {
  const kinds = useKindTable();
  return (
    <ul className={`m-0 list-none space-y-1 p-0 ${className}`}>
      {items.map((item) => {
        const k = kinds.of(item.kind);
        return (
          <li key={item.key} className="flex items-start gap-2">
            <span
              className="inline-grid h-5 min-w-5 place-items-center rounded px-1 text-[10px] font-bold text-white"
              style={{ background: k.style.badge }}
            >
              {k.code}
            </span>
            <span>{item.text}</span>
          </li>
        );
      })}
    </ul>
  );
}

/** "Your plan today" dashed and "This what-if" solid, as the charts draw them. */
export function NetWorthKey({ solidWidth }: { solidWidth: number }) {
  return (
    <span className="flex gap-4">
      <span className="flex items-center gap-1">
        <svg width="24" height="6" aria-hidden>
          <line x1="0" x2="24" y1="3" y2="3" stroke="#94a3b8" strokeWidth="2" strokeDasharray="6 5" />
        </svg>
        Your plan today
      </span>
      <span className="flex items-center gap-1">
        <svg width="24" height="6" aria-hidden>
          <line x1="0" x2="24" y1="3" y2="3" stroke="#166534" strokeWidth={solidWidth} />
        </svg>
        This what-if
      </span>
    </span>
  );
}

export interface NetWorthRow {
  at: number;
  base?: number;
  scenario?: number;
}

/** Both sides' net worth by age or by year, one row each, negative values drawn at 0. */
export function netWorthRows(answer: WhatIfAnswer, by: 'age' | 'year'): NetWorthRow[] {
  const rows = new Map<number, NetWorthRow>();
  const put = (points: NetWorthPoint[], side: 'base' | 'scenario') => {
    for (const pt of points) rows.set(pt[by], { ...rows.get(pt[by]), at: pt[by], [side]: Math.max(0, pt.netWorth) });
  };
  put(answer.baseline.netWorthByYear, 'base');
  put(answer.scenario.netWorthByYear, 'scenario');
  return [...rows.values()].sort((a, b) => a.at - b.at);
}

/** The what-if's shaded area, the plan today dashed and the what-if solid. */
export function netWorthSeries(solidWidth: number) {
  return [
    <Area
      key="area"
      dataKey="scenario"
      type="linear"
      stroke="none"
      fill="#15803d"
      fillOpacity={0.08}
      baseValue={0}
      isAnimationActive={false}
    />,
    <Line
      key="base"
      dataKey="base"
      stroke="#94a3b8"
      strokeDasharray="6 5"
      strokeWidth={2}
      dot={false}
      isAnimationActive={false}
    />,
    <Line
      key="scenario"
      dataKey="scenario"
      stroke="#166534"
      strokeWidth={solidWidth}
      dot={false}
      isAnimationActive={false}
    />,
  ];
}
