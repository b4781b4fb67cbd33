// A household workflow write as the client workspace makes it (read `client.json`, merge
// the change under the lock every view shares, write it back atomically), on a record
// that holds 20 agreed plan versions, each with the whole plan before and after, as a
// household with a long history of meetings would. The change marks one version
// implemented, the way "Mark implemented" does, through the workflow's own write (one
// core call takes the stored text and gives the text to write). Aim: under 200 ms.
//   taskset -c 1 npx vitest bench --run bench/practice/workflow.bench.ts
import { mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, bench, describe } from 'vitest';
import { loadCore, type VelCore } from '../../src/core';
import type { AgreedPlanVersion } from '../../src/core/practice';
import { workflowChanges, writeWorkflowChange } from '../../src/screens/workspace/useAgencyWorkflow';
import { setFileHost } from '../../src/storage';
import * as practice from '../../src/storage/practice';
import { MemoryStorage, nodeFileHost } from '../../tests/unit/nodeFileHost';

const VERSIONS = 20;

let core: VelCore;
let dir: string;
let clientDir: string;
let fs: practice.PracticeFileAccess;
let turn = 0;

beforeAll(async () => {
  core = await loadCore({ wasmBinary: readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url)) });
  dir = mkdtempSync(join(tmpdir(), 'vel-workflow-bench-'));
  clientDir = join(dir, 'Vel_Clients', 'Okafor');
  mkdirSync(clientDir, { recursive: true });
  const plan = core.call<{ plan: unknown }>('buildExamplePlan', {
    id: 'comprehensive-couple',
    now: '2026-05-01T09:30:00.000Z',
  }).plan;
  const versions: AgreedPlanVersion[] = Array.from({ length: VERSIONS }, (_, i) => ({
    id: `apv-${i + 1}`,
    sourceWhatIfId: `w${i + 1}`,
    sourceScenarioName: `Question ${i + 1}`,
    sourcePlanHash: `hash-a-${i}`,
    projectedPlanHash: `hash-b-${i}`,
    agreedAt: `2026-0${1 + (i % 9)}-01T10:00:00.000Z`,
    sourcePlan: plan,
    projectedPlan: plan,
  }));
  writeFileSync(
    join(clientDir, 'client.json'),
    JSON.stringify({ version: 1, id: 'velc_okafor', agreedPlanVersions: versions }, null, 2),
  );
  (globalThis as Record<string, unknown>).localStorage = new MemoryStorage();
  setFileHost(nodeFileHost(() => join(dir, 'appdata')));
  fs = practice.hostPracticeFs(core);
}, 120_000);

afterAll(() => {
  const size = statSync(join(clientDir, 'client.json')).size;
  console.log(
    `(workflow bench: client.json ${(size / 1048576).toFixed(1)} MB; load ${readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')})`,
  );
  rmSync(dir, { recursive: true, force: true });
});

describe(`a household record with ${VERSIONS} agreed plan versions`, () => {
  bench(
    'one workflow write: read, merge under the lock, write (aim 200 ms)',
    async () => {
      const id = `apv-${(turn++ % VERSIONS) + 1}`;
      await writeWorkflowChange(core, clientDir, fs, workflowChanges.versionImplemented(id), new Date().toISOString());
    },
    { iterations: 10, time: 0, warmupIterations: 2 },
  );
});
