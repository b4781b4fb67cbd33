// Parsing and writing a large plan in wasm: the richest example with every list
// filled (the same shape as bench/plan_parse.cpp).
function largePlan(core) {
  const plan = core.call('buildExamplePlan', { id: 'comprehensive-couple', now: '2026-01-01T00:00:00.000Z' }).plan;
  const copies = (list, times, prefix) => {
    const out = [];
    for (let t = 0; t < times; t++) for (const item of list) out.push({ ...item, id: `${prefix}${out.length}` });
    return out;
  };
  plan.budget = copies(plan.budget, 20, 'b');
  plan.parkedInvestments = copies(plan.investments, 2, 'pi');
  plan.parkedCashAccounts = copies(plan.cashAccounts, 2, 'pc');
  plan.children = [{ id: 'k1', name: 'Ada', dateOfBirth: '2012-02-02' }, { id: 'k2', name: 'Ben', dateOfBirth: '2014-04-04' }];
  plan.dependents = [{ id: 'd1', name: 'Gran', startYear: 2027 }];
  plan.termLife = [{ id: 't1', description: 'Term', insured: 'primary', faceAmount: 500000 }];
  plan.medical.combined = copies([{ id: 'm', description: 'Dental', amount: 60 }], 30, 'm');
  plan.oneTimeEvents = copies([{ id: 'e', year: 2030, description: 'Roof', amountTodayDollars: 15000 }], 20, 'e');
  plan.notes = copies([{ id: 'n', title: 'Call', body: 'x'.repeat(400), createdAt: '2026-01-01T00:00:00.000Z' }], 50, 'n');
  const entry = {
    id: 'l', date: '2026-01-05', month: '2026-01', kind: 'expense', description: 'Groceries', amount: -123.45,
    creditCardItems: [{ date: '2026-01-05', description: 'Store', amount: 50.5 }],
  };
  plan.quickTrack.ledgerEntries = copies([entry], 3000, 'l');
  return plan;
}

export async function run(core) {
  const text = JSON.stringify({ plan: largePlan(core), now: '2026-01-01T00:00:00.000Z' });
  const rounds = 20;
  core.callText('loadPlan', text);
  const start = performance.now();
  for (let i = 0; i < rounds; i++) core.callText('loadPlan', text);
  const ms = (performance.now() - start) / rounds;
  console.log(`wasm loadPlan (parse, normalise, write) of a ${(text.length / 1024).toFixed(0)} KB plan: ${ms.toFixed(2)} ms`);
  await runCatalog(core);
}

// The client catalog's read of one plan file, per plan, over every example plan written
// as the application saves it, with a house view that sets every setting: the one call
// the catalog makes, the whole plan reader for comparison, and what carrying the text
// into the core costs alone (a call that only hashes the text it is given).
export async function runCatalog(core) {
  const now = '2026-05-01T09:30:00.000Z';
  const defaults = core.call('readFirmDefaults', {
    stored: {
      targetReturn: 0.05,
      inflation: 0.025,
      healthInflation: 0.05,
      horizonYears: 35,
      detailLevel: 'standard',
      expenseDepth: 'detailed',
      incomeDepth: 'detailed',
      assetDepth: 'detailed',
      medicalDepth: 'detailed',
      housingDepth: 'detailed',
      guardrailAdjustmentPct: 0.1,
    },
    rememberedDetailLevel: null,
  }).defaults;
  const ids = core.call('examplePlanMetas', {}).metas.map((m) => m.id);
  const files = ids.map((id) => {
    const plan = core.call('buildExamplePlan', { id, now }).plan;
    return core.call('planFileText', { plan, exportedAt: now, refDataFingerprint: null, stamp: true });
  });
  const kb = files.reduce((n, f) => n + f.text.length, 0) / files.length / 1024;
  // The best of several rounds over all the files: on a shared, busy machine the
  // quickest round is the one least disturbed.
  const perPlan = (label, call) => {
    for (const f of files) call(f);
    let best = Infinity;
    for (let i = 0; i < 15; i++) {
      const start = performance.now();
      for (const f of files) call(f);
      best = Math.min(best, performance.now() - start);
    }
    const us = (best / files.length) * 1000;
    console.log(
      `wasm ${label}, per plan (${files.length} example plans, ${kb.toFixed(0)} KB each): ${us.toFixed(0)} µs`,
    );
  };
  perPlan('planCatalogFacts', (f) =>
    core.callText('planCatalogFacts', JSON.stringify({ text: f.text, fileName: f.fileName, defaults, now })),
  );
  perPlan('planCatalogFacts, the text beside the arguments (as the catalog calls it)', (f) =>
    core.callWithText('planCatalogFacts', JSON.stringify({ fileName: f.fileName, defaults, now }), f.text),
  );
  perPlan('parsePlanFile (the whole reader)', (f) =>
    core.callText('parsePlanFile', JSON.stringify({ text: f.text, now })),
  );
  perPlan('hashText of the same text (the boundary alone)', (f) =>
    core.callText('hashText', JSON.stringify({ text: f.text })),
  );
}
