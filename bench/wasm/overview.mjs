// The one-page overview's calls through the wasm boundary on the richest example plan:
// the all-year label set (aim: under 10 ms), one figure's trend, one year's boxes and
// diagrams, a lever set applied and projected with its year view, the strategy lens and
// the milestones; set beside bench_overview for wasm/native. The boundary keeps the last
// plan's projection, so the label set and the year view are timed both as a repeat on the
// same plan (a year move) and right after an edit.
import { timeCall } from './health.mjs';

const NOW = '2026-05-01T09:30:00.000Z';
const CURRENT_YEAR = 2026;

export async function run(core) {
  const plan = core.call('buildExamplePlan', { id: 'comprehensive-couple', now: NOW }).plan;
  const options = { currentYear: CURRENT_YEAR, validateInput: false };
  const year = core.call('simulate', { plan, options }).yearResults[10].year;
  const overview = core.call('yearOverview', { plan, year, options });
  const leaf = overview.view.income.leaves.find((l) => l.source.id);
  const ms = (us) => (us / 1000).toFixed(1);
  const labels = timeCall(core, 'everActiveLabels', JSON.stringify({ plan, options }));
  const yearView = timeCall(core, 'yearOverview', JSON.stringify({ plan, year, options }));
  // The same calls on three versions of the plan in turn (budget lines 0, 10 and 20 %
  // larger): the boundary keeps two projections, so each call projects.
  const versions = [1, 1.1, 1.2].map((f) => ({
    ...plan,
    budget: plan.budget.map((line) => ({ ...line, amount: line.amount * f })),
  }));
  const afterEdit = (name, args) => {
    const texts = versions.map((p) => JSON.stringify({ ...args, plan: p }));
    let rounds = 0;
    const start = performance.now();
    do core.callText(name, texts[rounds++ % 3]);
    while (performance.now() - start < 500 || rounds < 4);
    return ((performance.now() - start) / rounds) * 1000;
  };
  const labelsAfterEdit = afterEdit('everActiveLabels', { options });
  const yearViewAfterEdit = afterEdit('yearOverview', { year, options });
  const trend = timeCall(
    core,
    'leafTrend',
    JSON.stringify({ plan, kind: leaf.source.kind, id: leaf.source.id, label: leaf.label, options }),
  );
  const lens = timeCall(core, 'strategyLens', JSON.stringify({ plan, currentYear: CURRENT_YEAR }));
  const events = timeCall(core, 'majorEventsByYear', JSON.stringify({ plan }));
  // A lever set: applied, projected, and its year view built, as one switch of the picker.
  // Three sets in turn, so each switch shows a plan the boundary has not kept.
  const leverArgs = [1.2, 1.3, 1.4].map((spendingMultiplier) =>
    JSON.stringify({ plan, levers: { ...core.call('leversFromPlan', { plan }).levers, spendingMultiplier } }),
  );
  let rounds = 0;
  const start = performance.now();
  do {
    const shown = JSON.parse(core.callText('applyScenarioLevers', leverArgs[rounds % 3])).value.plan;
    core.callText('simulate', JSON.stringify({ plan: shown, options }));
    core.callText('yearOverview', JSON.stringify({ plan: shown, year, options }));
    rounds++;
  } while (performance.now() - start < 500 || rounds < 3);
  const lever = ((performance.now() - start) / rounds) * 1000;
  console.log(
    `wasm overview, comprehensive-couple: ever-active labels ${ms(labels)} ms (${ms(labelsAfterEdit)} ms after an edit), ` +
      `year view and diagrams ${ms(yearView)} ms on a year move (${ms(yearViewAfterEdit)} ms after an edit), ` +
      `one figure's trend ${ms(trend)} ms, lever set with its year view ${ms(lever)} ms, strategy lens ${ms(lens)} ms, ` +
      `milestones ${events.toFixed(0)} µs`,
  );
}
