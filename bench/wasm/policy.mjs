// The spending-policy and one-off decision rooms through the wasm boundary, with the
// arguments the page sends, on the 40-year couple and the richest example plan (the
// comprehensive couple): every spending policy compared (`policyOutcomes`), the
// living-standard solve, the guardrail walk over the historical record, the guided plan's
// figures (`guidedPlan`, which projects the plan itself), and each one-off
// comparison the plan offers (a loan paid down against investing, a sale year tried, a
// pension against its lump sum; the pension couple stands in where a plan has no
// pension). Median clock of a few calls after a warm-up, with CPU time beside it.
import { readFileSync } from 'node:fs';

const CURRENT_YEAR = 2026;
const NOW = '2026-05-01T09:30:00.000Z';
const KINDS = [
  'fixed',
  'fourPercentRule',
  'vpw',
  'riskBased',
  'guytonKlinger',
  'adaptiveStandard',
  'consumptionSmoothing',
];

function reply(core, name, args) {
  const r = JSON.parse(core.callText(name, JSON.stringify(args)));
  if (!r.ok) throw new Error(`${name}: ${r.error}`);
  return r.value;
}

function timed(core, what, name, args, aim, rounds = 5) {
  const text = JSON.stringify(args);
  const once = () => {
    const r = JSON.parse(core.callText(name, text));
    if (!r.ok) throw new Error(`${name}: ${r.error}`);
  };
  once();
  const clock = [];
  const cpu = process.cpuUsage();
  for (let i = 0; i < rounds; i++) {
    const t0 = performance.now();
    once();
    clock.push(performance.now() - t0);
  }
  const used = process.cpuUsage(cpu);
  clock.sort((a, b) => a - b);
  const median = clock[clock.length >> 1];
  const cpuMs = (used.user + used.system) / 1000 / rounds;
  console.log(
    `wasm ${what}: median ${median.toFixed(1)} ms clock, ${cpuMs.toFixed(1)} ms CPU ` +
      `(aim ${aim} ms, ${median <= aim ? 'within' : 'OVER'})`,
  );
}

function benchPlan(core, label, plan) {
  const base = { plan, currentYear: CURRENT_YEAR };
  timed(core, `policyOutcomes, ${KINDS.length} policies, ${label}`, 'policyOutcomes', { ...base, kinds: KINDS }, 50);
  timed(
    core,
    `solveLivingStandard, ${label}`,
    'solveLivingStandard',
    { ...base, sharedLivingFactor: 1.6, terminalFloorTodayDollars: 0 },
    100,
  );
  timed(core, `guardrailWalk, ${label}`, 'guardrailWalk', base, 500, 3);
  const solve = reply(core, 'solveLivingStandard', { ...base, sharedLivingFactor: 1.6, terminalFloorTodayDollars: 0 });
  timed(
    core,
    `guidedPlan, ${label}`,
    'guidedPlan',
    {
      ...base,
      solve: { deltaMonthlyToday: solve.deltaMonthlyToday, floorInfeasible: solve.floorInfeasible },
      projected: true,
    },
    50,
  );

  const loan = reply(core, 'debtLoans', { plan })[0];
  const invest = reply(core, 'investDestinationIds', { plan })[0];
  if (loan && invest)
    timed(
      core,
      `compareDebtToInvesting (${loan.label}, $500/mo more), ${label}`,
      'compareDebtToInvesting',
      { ...base, loanKey: loan.key, extra: 500, destinationId: invest },
      20,
    );
  const asset = reply(core, 'liquidatableAssets', { plan, sortBy: 'value' })[0];
  if (asset)
    timed(
      core,
      `compareAssetSales (${asset.label} sold in ${CURRENT_YEAR + 2}), ${label}`,
      'compareAssetSales',
      { ...base, saleYears: { [asset.id]: CURRENT_YEAR + 2 }, labels: { [asset.id]: asset.label } },
      20,
    );
  const stream = reply(core, 'pensionStreamIds', { plan })[0];
  const rollover = reply(core, 'rolloverDestinationIds', { plan })[0];
  if (stream && rollover)
    timed(
      core,
      `compareLumpSumToPension ($300,000 rolled over), ${label}`,
      'compareLumpSumToPension',
      { ...base, streamId: stream, lumpSum: 300000, destinationId: rollover },
      20,
    );
  return Boolean(stream && rollover);
}

export async function run(core) {
  const couple = JSON.parse(readFileSync(new URL('../plans/couple-40-years.json', import.meta.url), 'utf8'));
  const example = (id) => reply(core, 'buildExamplePlan', { id, now: NOW }).plan;
  const pension = [
    benchPlan(core, '40-year couple', couple),
    benchPlan(core, 'comprehensive couple', example('comprehensive-couple')),
  ];
  if (!pension.some(Boolean)) {
    const plan = example('pension-couple');
    const stream = reply(core, 'pensionStreamIds', { plan })[0];
    const rollover = reply(core, 'rolloverDestinationIds', { plan })[0];
    if (stream && rollover)
      timed(
        core,
        'compareLumpSumToPension ($300,000 rolled over), pension couple',
        'compareLumpSumToPension',
        { plan, currentYear: CURRENT_YEAR, streamId: stream, lumpSum: 300000, destinationId: rollover },
        20,
      );
  }
  console.log(
    `(policy and one-off rooms, load ${readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')})`,
  );
}
