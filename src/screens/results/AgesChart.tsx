// Each person's age across the plan, with the life-table estimate and the survivor scenario.
import { useMemo } from 'react';
import {
  CartesianGrid,
  Legend,
  Line,
  LineChart,
  ReferenceLine,
  ResponsiveContainer,
  Tooltip,
  XAxis,
  YAxis,
} from 'recharts';
import { CURRENT_YEAR } from '../../components';
import { ageInYear } from '../../core/engine';
import type { Plan } from '../../core/generated/plan';
import { useCore } from '../../state/core';

const COLORS: Record<string, string> = { primary: '#2563eb', spouse: '#ea580c' };

export function AgesChart({ plan }: { plan: Plan }) {
  const core = useCore();
  const people = useMemo(
    () =>
      (['primary', 'spouse'] as const)
        .map((id) => plan.individuals.find((p) => p.id === id))
        .filter((p): p is Plan['individuals'][number] => Boolean(p))
        .map((p) => {
          const name = p.name?.trim() ? p.name : p.id === 'primary' ? 'Primary' : 'Spouse';
          let deathYear: number | null;
          try {
            const r = core.call<{ deathYear: number } | null>('lookupLifeExpectancy', {
              age: ageInYear(core, p.dateOfBirth, CURRENT_YEAR),
              currentYear: CURRENT_YEAR,
              ...(p.sex ? { sex: p.sex } : {}),
              ...(p.ethnicity ? { ethnicity: p.ethnicity } : {}),
            });
            deathYear = r?.deathYear ?? null;
          } catch {
            deathYear = null;
          }
          return { id: p.id, name, birth: Number(p.dateOfBirth.slice(0, 4)), deathYear };
        }),
    [core, plan.individuals],
  );
  const survivor = plan.retirement.survivorScenario;
  const end = plan.retirement.startYear + plan.retirement.horizonYears;
  const data = useMemo(() => {
    const out: Array<Record<string, number>> = [];
    for (let y = CURRENT_YEAR; y <= end; y++) {
      const p: Record<string, number> = { year: y };
      for (const person of people) {
        const age = y - person.birth;
        p[person.name] = age;
        p[`${person.name} — CDC estimate`] = person.deathYear != null && y > person.deathYear ? 0 : age;
        if (survivor?.deceasedId === person.id)
          p[`${person.name} — Survivor scenario`] = y > survivor.deceasedYear ? 0 : age;
      }
      out.push(p);
    }
    return out;
  }, [people, survivor, end]);
  const deceased = people.find((p) => p.id === survivor?.deceasedId);
  return (
    <div>
      <ResponsiveContainer width="100%" height={300}>
        <LineChart data={data} margin={{ top: 12, right: 12, bottom: 0, left: 0 }}>
          <CartesianGrid stroke="var(--chart-grid, #e2e8f0)" vertical={false} />
          <XAxis dataKey="year" tick={{ fontSize: 11 }} />
          <YAxis
            domain={[0, 'auto']}
            tick={{ fontSize: 11 }}
            label={{ value: 'Age', angle: -90, position: 'insideLeft' }}
          />
          <Tooltip formatter={(v) => (Number(v) === 0 ? '—' : String(v))} />
          <Legend />
          <ReferenceLine
            x={plan.retirement.startYear}
            stroke="#94a3b8"
            strokeDasharray="4 3"
            label={{ value: 'Retirement', position: 'insideTopLeft', fontSize: 10 }}
          />
          {people.map((p) => [
            <Line
              key={p.name}
              dataKey={p.name}
              stroke={COLORS[p.id]}
              strokeWidth={2}
              dot={false}
              isAnimationActive={false}
            />,
            <Line
              key={`${p.name}c`}
              dataKey={`${p.name} — CDC estimate`}
              stroke={COLORS[p.id]}
              strokeDasharray="6 3"
              strokeWidth={1.5}
              dot={false}
              isAnimationActive={false}
            />,
            survivor?.deceasedId === p.id && (
              <Line
                key={`${p.name}s`}
                dataKey={`${p.name} — Survivor scenario`}
                stroke={COLORS[p.id]}
                strokeDasharray="1 3"
                strokeWidth={1.5}
                dot={false}
                isAnimationActive={false}
              />
            ),
          ])}
        </LineChart>
      </ResponsiveContainer>
      <p className="m-0 mt-2 text-xs text-slate-500">
        Ages across the full plan horizon (current year through end of projection). Solid lines are actual age; dashed
        lines are the CDC/NVSS actuarial life-expectancy estimate (also shown on the Individuals screen).
        {deceased &&
          survivor &&
          ` ${deceased.name}'s dotted survivor-scenario line drops to zero after ${survivor.deceasedYear}.`}
      </p>
    </div>
  );
}
