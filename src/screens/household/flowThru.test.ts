// Heir hand-over plans: the file names made from the household plan's path, the paths a
// plan may carry and still be trusted, and the file written beside the household's.
import { existsSync, mkdtempSync, readFileSync, readlinkSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../core';
import { buildExamplePlan, parsePlan, type Plan } from '../../core/plan';
import { planFile, planLock, setFileHost, setRecoveredSink } from '../../storage';
import { MemoryStorage, nodeFileHost } from '../../../tests/unit/nodeFileHost';
import {
  buildFlowThruPlan,
  createFlowThruFile,
  flowThruSeed,
  heirNamePart,
  heirPlanCandidate,
  isHeirPlanPathOf,
  replacedPath,
  ROOT_FILE_MISSING,
  switchFlowThruFile,
  trustedHeirPlanPath,
  trustedRootPlanPath,
} from './flowThru';

const wasmBinary = readFileSync(new URL('../../core/wasm/velcore.wasm', import.meta.url));
const NOW = '2026-12-12T07:45:00.000Z';
const globals = globalThis as Record<string, unknown>;
let core: VelCore;
let dir = '';
beforeAll(async () => {
  core = await loadCore({ wasmBinary });
}, 60_000);
beforeEach(() => {
  dir = mkdtempSync(join(tmpdir(), 'vel-flowthru-')).replace(/\\/g, '/');
  globals.localStorage = new MemoryStorage();
  globals.sessionStorage = new MemoryStorage();
  setFileHost(nodeFileHost(() => join(dir, 'appdata')));
  setRecoveredSink(() => {});
});
afterEach(() => rmSync(dir, { recursive: true, force: true }));
afterAll(() => {
  delete globals.localStorage;
  delete globals.sessionStorage;
});

describe('hand-over file names', () => {
  it('names the file after the household plan and the cleaned heir name', () => {
    const cases: Array<[string, string, number, string]> = [
      ['C:\\Plans\\Smith.velplan.json', 'Mary Ann', 1, 'C:/Plans/Smith.flowthru.Mary-Ann.velplan.json'],
      ['C:\\Plans\\Smith.velplan.json', 'Mary Ann', 2, 'C:/Plans/Smith.flowthru.Mary-Ann (2).velplan.json'],
      ['/home/a/Smith.velplan.json', '', 1, '/home/a/Smith.flowthru.Heir.velplan.json'],
      ['/home/a/Smith.velplan.json', '李小龙', 1, '/home/a/Smith.flowthru.scenario.velplan.json'],
      // No separator survives, so a name cannot leave the folder.
      ['/home/a/Smith.velplan.json', '../../etc/passwd', 1, '/home/a/Smith.flowthru...-..-etc-passwd.velplan.json'],
      ['Smith.json', 'Avery', 1, 'Smith.flowthru.Avery.velplan.json'],
    ];
    for (const [root, name, n, want] of cases)
      expect(heirPlanCandidate(core, root, heirNamePart(core, name), n), `${root} ${name}`).toBe(want);
  });

  it('trusts a path from a plan only when it is one of the household plan’s own names beside it', () => {
    const root = '/plans/Smith.velplan.json';
    const cases: Array<[string, boolean]> = [
      ['/plans/Smith.flowthru.Avery.velplan.json', true],
      ['\\plans\\Smith.flowthru.Avery (12).velplan.json', true],
      ['/plans/Smith.flowthru.Avery (1a2b3c4d).velplan.json', true],
      ['/other/Smith.flowthru.Avery.velplan.json', false],
      ['/plans/sub/Smith.flowthru.Avery.velplan.json', false],
      ['/plans/../etc/Smith.flowthru.Avery.velplan.json', false],
      ['/plans/Jones.flowthru.Avery.velplan.json', false],
      ['/plans/Smith.flowthru.Blair.velplan.json', false],
      ['/plans/Smith.flowthru.Avery.velplan.json.bak', false],
      ['/plans/Smith.flowthru.Avery (1).velplan.json', false],
    ];
    for (const [path, ok] of cases) expect(isHeirPlanPathOf(core, root, path, 'Avery'), path).toBe(ok);
  });

  it('moves a file aside by its own extension, numbering a second move of the same moment', () => {
    expect(replacedPath('C:/Plans/Smith.flowthru.Mary-Ann.velplan.json', NOW)).toBe(
      'C:/Plans/Smith.flowthru.Mary-Ann.replaced-2026-12-12T07-45-00-000Z.velplan.json',
    );
    expect(replacedPath('/p/old.json', NOW, 2)).toBe('/p/old.replaced-2026-12-12T07-45-00-000Z-2.velplan.json');
  });
});

function householdWithHeir(): Plan {
  const base = buildExamplePlan(core, 'comprehensive-couple', NOW);
  const heirs = [
    { id: 'h1', name: 'Mary Ann', relationship: 'Daughter', isCharity: false, dateOfBirth: '1990-05-01' },
    { id: 'h2', name: 'Mary Ann', relationship: 'Niece', isCharity: false, dateOfBirth: null },
  ];
  // Out of the example's family trust, so each asset's own allocation decides.
  const investments = base.investments.map((inv, i) => ({
    ...inv,
    trustId: null,
    bequestAllocations: [{ heirId: i % 2 ? 'h1' : 'h2', percent: 1 }],
  }));
  const homes = base.homes.map((h) => ({
    ...h,
    trustId: null,
    bequestAllocations: [{ heirId: 'h1', percent: 0.5 }],
  }));
  return { ...base, heirs, investments, homes };
}

describe('the heir’s plan', () => {
  it('is a plan of its own holding the seed: inherited pre-tax accounts, cash lumps in one account, costs as lines', () => {
    const root = householdWithHeir();
    const seed = flowThruSeed(core, root, {
      heirId: 'h1',
      targetYear: 2030,
      currentYear: 2026,
      endingBalances: null,
      homes: { [root.homes[0].id]: { mode: 'sold', estimatedAnnualCost: 24000 } },
      vehicles: {},
      medicalAnnualCost: 6000,
      allOtherAnnualCost: 0,
    });
    expect(seed).not.toBeNull();
    let n = 0;
    const plan = buildFlowThruPlan(core, seed!, NOW, () => `id-${++n}`);
    expect(parsePlan(core, plan).ok).toBe(true);
    expect(plan.meta.planName).toBe("Mary Ann's FlowThru plan");
    expect(plan.individuals).toHaveLength(1);
    expect(plan.individuals[0]).toMatchObject({ id: 'primary', name: 'Mary Ann', dateOfBirth: '1990-05-01' });
    const accounts = seed!.items.filter((i) => !i.isCashLumpSum);
    expect(plan.investments).toHaveLength(accounts.length + 1);
    const lump = plan.investments.at(-1)!;
    expect(lump.description).toBe(`FlowThru: ${root.homes[0].description || 'Home'} (sold, est. net proceeds)`);
    expect(lump.balance).toBe(Math.round(seed!.items.find((i) => i.isCashLumpSum)!.amount));
    for (const inv of plan.investments.slice(0, -1)) {
      expect(inv.description.startsWith('FlowThru: ')).toBe(true);
      expect(inv.inheritedInfo !== null).toBe(['traditional-ira', '401k', '403b'].includes(inv.bucket));
    }
    expect(plan.budget.map((l) => [l.description, l.category, l.amount, l.frequency])).toEqual([
      [`Replacement housing for ${root.homes[0].description || 'Home'}`, 'Housing', 24000, 'annual'],
      ['Estimated medical cost', 'Healthcare', 6000, 'annual'],
    ]);
  });

  it('is written beside the household plan and linked once; recreating moves the old file aside', async () => {
    const rootPath = `${dir}/Smith.velplan.json`;
    const root = householdWithHeir();
    const heirPlan = buildFlowThruPlan(
      core,
      flowThruSeed(core, root, {
        heirId: 'h1',
        targetYear: 2030,
        currentYear: 2026,
        endingBalances: null,
        homes: {},
        vehicles: {},
        medicalAnnualCost: 0,
        allOtherAnnualCost: 0,
      })!,
      NOW,
    );
    const make = (plan: Plan, heirId: string, now = NOW) =>
      createFlowThruFile(core, {
        rootPlan: plan,
        rootPath,
        flowThruPlan: heirPlan,
        heirId,
        heirName: 'Mary Ann',
        sourceYear: 2030,
        now,
      });
    const first = await make(root, 'h1');
    expect(first.flowThruPath).toBe(`${dir}/Smith.flowthru.Mary-Ann.velplan.json`);
    const written = JSON.parse(readFileSync(first.flowThruPath, 'utf8'));
    expect(JSON.stringify(written)).toContain(`"flowThruOf":{"rootPath":"${rootPath}","heirId":"h1"}`);
    // The other heir of the same name gets the next free name.
    const second = await make(first.updatedRootPlan, 'h2');
    expect(second.flowThruPath).toBe(`${dir}/Smith.flowthru.Mary-Ann (2).velplan.json`);
    // Recreated: written under the old name, the old file moved aside, one link, now last.
    const again = await make(second.updatedRootPlan, 'h1', '2026-12-13T08:00:00.000Z');
    expect(again.flowThruPath).toBe(first.flowThruPath);
    expect(existsSync(`${dir}/Smith.flowthru.Mary-Ann.replaced-2026-12-13T08-00-00-000Z.velplan.json`)).toBe(true);
    expect(again.updatedRootPlan.meta.flowThru.map((l) => [l.heirId, l.path])).toEqual([
      ['h2', second.flowThruPath],
      ['h1', first.flowThruPath],
    ]);
  });

  it('never writes where a tampered link points: outside the folder or through a symbolic link', async () => {
    const rootPath = `${dir}/Smith.velplan.json`;
    const outside = `${dir}/outside.txt`;
    writeFileSync(outside, 'keep me');
    const heirPlan = buildFlowThruPlan(
      core,
      {
        heir: { id: 'h1', name: 'Avery', relationship: '', isCharity: false, dateOfBirth: null },
        items: [],
        annualCosts: [],
        total: 0,
      },
      NOW,
    );
    const withLink = (path: string): Plan => {
      const root = householdWithHeir();
      return {
        ...root,
        meta: { ...root.meta, flowThru: [{ heirId: 'h1', path, sourceYear: 2030, createdAt: NOW }] },
      };
    };
    const make = (plan: Plan) =>
      createFlowThruFile(core, {
        rootPlan: plan,
        rootPath,
        flowThruPlan: heirPlan,
        heirId: 'h1',
        heirName: 'Avery',
        sourceYear: 2030,
        now: NOW,
      });
    const away = await make(withLink(outside));
    expect(away.flowThruPath).toBe(`${dir}/Smith.flowthru.Avery.velplan.json`);
    rmSync(away.flowThruPath);
    // A link under the expected name that points elsewhere is left alone, and so is its target.
    symlinkSync(outside, `${dir}/Smith.flowthru.Avery.velplan.json`);
    const linked = await make(withLink(`${dir}/Smith.flowthru.Avery.velplan.json`));
    expect(linked.flowThruPath).toBe(`${dir}/Smith.flowthru.Avery (2).velplan.json`);
    expect(readFileSync(outside, 'utf8')).toBe('keep me');
    expect(readlinkSync(`${dir}/Smith.flowthru.Avery.velplan.json`)).toBe(outside);
  });

  it('is refused outside the desktop app', async () => {
    setFileHost({ ...nodeFileHost(() => dir), available: () => false });
    const root = householdWithHeir();
    await expect(
      createFlowThruFile(core, {
        rootPlan: root,
        rootPath: `${dir}/Smith.velplan.json`,
        flowThruPlan: root,
        heirId: 'h1',
        heirName: '',
        sourceYear: 2030,
        now: NOW,
      }),
    ).rejects.toThrow('FlowThru files require the desktop app.');
  });
});

describe('switching between the household plan and an heir plan', () => {
  it('saves the plan left, opens the other and moves the lock; a failed open keeps the first lock', async () => {
    const rootPath = `${dir}/Smith.velplan.json`;
    const root = householdWithHeir();
    await planFile.savePlanInPlace(core, rootPath, root);
    await planLock.acquireLock(core, rootPath);
    const heir = { id: 'h1', name: 'Avery', relationship: '', isCharity: false, dateOfBirth: null };
    const made = await createFlowThruFile(core, {
      rootPlan: root,
      rootPath,
      flowThruPlan: buildFlowThruPlan(core, { heir, items: [], annualCosts: [], total: 0 }, NOW),
      heirId: 'h1',
      heirName: 'Avery',
      sourceYear: 2030,
      now: NOW,
    });
    const lockOf = (p: string) => existsSync(planLock.lockPathFor(core, p));

    await expect(
      switchFlowThruFile(core, {
        fromPath: rootPath,
        fromPlan: made.updatedRootPlan,
        toPath: `${dir}/missing.velplan.json`,
      }),
    ).rejects.toBeDefined();
    expect(lockOf(rootPath)).toBe(true);
    // The save came first: the link is on disk even though the open failed.
    expect(readFileSync(rootPath, 'utf8')).toContain(made.flowThruPath);

    const out = await switchFlowThruFile(core, {
      fromPath: rootPath,
      fromPlan: made.updatedRootPlan,
      toPath: made.flowThruPath,
    });
    expect(out.plan.meta.flowThruOf).toEqual({ rootPath, heirId: 'h1' });
    expect(out.diskHash).not.toBeNull();
    expect([lockOf(rootPath), lockOf(made.flowThruPath)]).toEqual([false, true]);

    // A link the plan carries to anywhere else is not opened; the user is asked to pick.
    expect(await trustedHeirPlanPath(core, rootPath, made.flowThruPath, 'Avery')).toBe(made.flowThruPath);
    expect(await trustedHeirPlanPath(core, rootPath, `${dir}/../elsewhere.velplan.json`, 'Avery')).toBeNull();
    expect(await trustedRootPlanPath(core, made.flowThruPath, rootPath)).toBe(rootPath);
    expect(await trustedRootPlanPath(core, made.flowThruPath, `${dir}/Jones.velplan.json`)).toBeNull();
    // A household file that is gone is reported, not replaced by a picker.
    rmSync(rootPath);
    await expect(trustedRootPlanPath(core, made.flowThruPath, rootPath)).rejects.toThrow(ROOT_FILE_MISSING);
  });
});
