// The Housing screen's dialogs: the "Add" catalogue (own, second home, rent, or the rental
// screen for a property that earns income) and the home value chart.
import { useMemo, useState } from 'react';
import {
  Area,
  CartesianGrid,
  ComposedChart,
  Legend,
  Line,
  ReferenceLine,
  ResponsiveContainer,
  Tooltip,
  XAxis,
  YAxis,
} from 'recharts';
import { NumericInput, formatAxisDollars, useChartFontScale } from '../../components';
import type { Plan } from '../../core/generated/plan';
import { useCore } from '../../state/core';
import type { CatalogGroup, CatalogTile } from '../household/catalog';
import { CatalogField, CatalogForm, CatalogPicker, INPUT_CLASS, PresetSummary } from '../household/CatalogPicker';
import { homeChartRowsBySeries, housingCatalogTiles, type HousingTile } from './housingModel';
import { homeValueChart } from './spendingCore';

type AddTile = 'primary-home' | 'second-home' | 'rent-home';
interface HousingPreset {
  tile: AddTile;
}

function asCatalogTile(t: HousingTile): CatalogTile<HousingPreset> {
  return {
    id: t.id,
    label: t.label,
    icon: t.icon,
    hint: t.hint,
    chips: t.chip ? [{ text: t.chip, kind: 'plain' }] : undefined,
    search: t.search,
    availability: t.refusal ? { enabled: false, reason: t.refusal } : undefined,
    redirect: t.route ? { route: t.route } : undefined,
    preset: t.presetSummary ? { tile: t.id as AddTile, presetSummary: t.presetSummary } : undefined,
  };
}

export function AddHousingCatalog({
  plan,
  onClose,
  onAdd,
}: {
  plan: Plan;
  onClose: () => void;
  onAdd: (tile: AddTile, amount: number | null, balance: number | null) => void;
}) {
  const groups = useMemo((): Array<CatalogGroup<HousingPreset>> => {
    const tiles = housingCatalogTiles(plan);
    return [
      { label: 'Add housing', tiles: tiles.add.map(asCatalogTile) },
      { label: 'Modeled elsewhere — where this actually goes', tiles: tiles.elsewhere.map(asCatalogTile) },
    ];
  }, [plan]);
  return (
    <CatalogPicker
      title="Add"
      subtitle="Own or rent — the value or rent comes next, everything else is on the card afterward."
      searchPlaceholder="Search — try “second home” or “rent”…"
      groups={groups}
      onClose={onClose}
      data-training-id="training-housing-catalog-modal"
      renderDetails={({ tile, back }) => (
        <HousingCatalogForm key={tile.id} label={tile.label} preset={tile.preset!} onBack={back} onAdd={onAdd} />
      )}
    />
  );
}

function HousingCatalogForm({
  label,
  preset,
  onBack,
  onAdd,
}: {
  label: string;
  preset: HousingPreset & { presetSummary: string };
  onBack: () => void;
  onAdd: (tile: AddTile, amount: number | null, balance: number | null) => void;
}) {
  const renting = preset.tile === 'rent-home';
  const [amount, setAmount] = useState<number | null>(renting ? 2000 : 400000);
  const [balance, setBalance] = useState<number | null>(null);
  return (
    <CatalogForm
      onBack={onBack}
      onSubmit={() => onAdd(preset.tile, amount, balance)}
      data-training-id="training-housing-catalog-submit"
    >
      <PresetSummary label={label} summary={preset.presetSummary} />
      {renting ? (
        <CatalogField label="Monthly rent (today's $)">
          <NumericInput
            aria-label="Monthly rent (today's $)"
            className={INPUT_CLASS}
            value={amount}
            min={0}
            step={0.01}
            decimals={2}
            grouping
            onChange={setAmount}
          />
        </CatalogField>
      ) : (
        <>
          <CatalogField label="Current value">
            <NumericInput
              aria-label="Current value"
              className={INPUT_CLASS}
              value={amount}
              min={0}
              step={0.01}
              decimals={2}
              grouping
              onChange={setAmount}
            />
          </CatalogField>
          <CatalogField label="Remaining mortgage balance" hint="(blank = paid off)">
            <NumericInput
              aria-label="Remaining mortgage balance"
              className={INPUT_CLASS}
              value={balance}
              min={0}
              step={0.01}
              decimals={2}
              grouping
              onChange={setBalance}
            />
          </CatalogField>
        </>
      )}
      <p className="m-0 text-xs text-slate-500">
        {renting
          ? "Lease end date, security deposit, and renter's insurance are all on the card after it's added."
          : "Appreciation rate, cost basis, mortgage payment and rate, ongoing costs, and a planned sale are all on the card after it's added."}
      </p>
    </CatalogForm>
  );
}

const BASIS_COLORS = ['#7c3aed', '#a78bfa'];

/** The homes' value and basis over the years, with the housing expenses the budget carries from today on. */
export function HomeValueChart({ plan, currentYear }: { plan: Plan; currentYear: number }) {
  const core = useCore();
  const font = useChartFontScale();
  const chart = useMemo(() => homeValueChart(core, plan, currentYear), [core, plan, currentYear]);
  const rows = useMemo(() => (chart ? homeChartRowsBySeries(chart) : []), [chart]);
  const bases = chart?.basisSeries ?? [];
  const hasValue = rows.some((r) => r['Home Value'] !== null);
  return (
    <div>
      <h3 className="m-0 text-sm font-semibold text-slate-800">Home Value &amp; Annual Expenses</h3>
      <p className="m-0 mb-2 text-xs text-slate-500">
        Shaded area = projected home value (back-calculated to purchase year, forward-projected after today). Stepped
        line = accumulated cost basis (original + improvements by year). Dashed line = projected annual housing expenses
        (current year onward).
      </p>
      <div style={{ height: 340 }} data-testid="home-value-chart">
        <ResponsiveContainer width="100%" height="100%">
          <ComposedChart data={rows} margin={{ top: 16, right: 8, bottom: 0, left: 8 }}>
            <CartesianGrid strokeDasharray="3 3" stroke="var(--chart-grid)" />
            <XAxis dataKey="year" interval="preserveStartEnd" tick={{ fontSize: font.tick(11) }} />
            <YAxis
              yAxisId="value"
              tickFormatter={formatAxisDollars}
              width={font.yWidth(60)}
              tick={{ fontSize: font.tick(11) }}
              label={{ value: 'Home Value / Basis', angle: -90, position: 'insideLeft', fontSize: font.tick(11) }}
            />
            <YAxis
              yAxisId="costs"
              orientation="right"
              tickFormatter={formatAxisDollars}
              width={font.yWidth(60)}
              tick={{ fontSize: font.tick(11) }}
              label={{ value: 'Annual Expenses', angle: 90, position: 'insideRight', fontSize: font.tick(11) }}
            />
            <Tooltip
              formatter={(v, name) =>
                v === null || v === undefined
                  ? '—'
                  : `${formatAxisDollars(Number(v))}${name === 'Annual Expenses' ? '/yr' : ''}`
              }
            />
            <Legend wrapperStyle={{ fontSize: font.legend(11) }} />
            <ReferenceLine
              yAxisId="value"
              x={currentYear}
              stroke="var(--chart-ref)"
              strokeDasharray="4 4"
              label={{ value: 'Today', position: 'top', fontSize: font.tick(10) }}
            />
            {hasValue && (
              <Area
                yAxisId="value"
                type="monotone"
                dataKey="Home Value"
                stroke="#2563eb"
                fill="#2563eb"
                fillOpacity={0.18}
                isAnimationActive={false}
              />
            )}
            {bases.map((key, i) => (
              <Line
                key={`${key}-${i}`}
                yAxisId="value"
                type="stepAfter"
                dataKey={key}
                stroke={BASIS_COLORS[i % BASIS_COLORS.length]}
                strokeDasharray="5 3"
                dot={false}
                isAnimationActive={false}
              />
            ))}
            <Line
              yAxisId="costs"
              type="monotone"
              dataKey="Annual Expenses"
              stroke="#dc2626"
              strokeDasharray="6 4"
              strokeWidth={2}
              dot={false}
              isAnimationActive={false}
            />
          </ComposedChart>
        </ResponsiveContainer>
      </div>
    </div>
  );
}
