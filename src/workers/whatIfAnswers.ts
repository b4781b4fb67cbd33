// The page's side of the what-if worker: one kept worker per screen, a reply that a
// later request has superseded dropped. The worker holds only the built-in reference
// data, so while another bundle is in force the answers run on the page.
import { withPageCore, type VelCore } from '../core';
import { currentRefDataFingerprint } from '../core/refdata';
import { KeptWorkerClient, type KeptRun } from './keptWorker';

/** The What If Explorer's stress tests: each projects the plan several times. */
export const STRESS_RUNS = [
  'benefitCutLadder',
  'workingYearsMoveEffect',
  'survivorPaceTimeline',
  'longevityExtension',
  'forcedRetirement',
  'incomeShock',
  'inflationDecade',
  'survivorTaxDeltas',
  'solveSpendingHeadroom',
  'stressStory',
  'relocationComparison',
  'stateComparison',
  'backtestTab',
  // The relocate tab's locations: each projects the plan once or twice.
  'costOfLivingComparison',
  'relocationBudgetSeries',
  'stateTaxRows',
  // Not an Explorer test, but the same kind of run: the guardrails workspace's historical walk.
  'guardrailWalk',
] as const;
export type StressRunName = (typeof STRESS_RUNS)[number];

export interface WhatIfRequest {
  name: 'answerWhatIf' | 'answerWhatIfs' | 'recommendAnswer' | 'runWhatIfStack' | StressRunName;
  args: Record<string, unknown>;
}

let builtIn: string | null = null;

function builtInFingerprint(core: VelCore): string {
  builtIn ??= core.call<string>('refDataFingerprint', {});
  return builtIn;
}

export class WhatIfAnswers {
  private readonly worker: KeptWorkerClient<WhatIfRequest, unknown>;
  private readonly page: KeptWorkerClient<WhatIfRequest, unknown>;

  constructor(private readonly core: VelCore) {
    const onPage = (q: WhatIfRequest) => core.call(q.name, q.args);
    this.worker = new KeptWorkerClient<WhatIfRequest, unknown>({
      createWorker: () => withPageCore(new Worker(new URL('./whatif.worker.ts', import.meta.url), { type: 'module' })),
      onPage,
    });
    this.page = new KeptWorkerClient<WhatIfRequest, unknown>({
      createWorker: () => {
        throw new Error('answered on the page');
      },
      onPage,
    });
  }

  /** Runs a request; `latest` is false when a later request was made meanwhile. */
  async run<R>(request: WhatIfRequest): Promise<KeptRun<R>> {
    const fingerprint = currentRefDataFingerprint();
    const onWorker = fingerprint === null || fingerprint === builtInFingerprint(this.core);
    const args = onWorker ? request.args : { ...request.args, refData: fingerprint };
    // Each client numbers its own requests: a request on one supersedes the other's.
    this.generation++;
    const generation = this.generation;
    const run = (await (onWorker ? this.worker : this.page).run({ ...request, args })) as KeptRun<R>;
    return { ...run, latest: run.latest && generation === this.generation };
  }

  terminate(): void {
    this.worker.terminate();
  }

  private generation = 0;
}
