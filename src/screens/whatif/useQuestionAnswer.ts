// The computed answer of a catalogue question, run in the what-if screens' kept worker
// (a reply a later request superseded is dropped) and kept by what it depends on: the
// plan's content hash, the reference data in force, the calendar year, the question and
// its follow-up answers. A render never recomputes an answer already kept.
import { useEffect, useMemo, useRef, useState } from 'react';
import { logRecovered } from '../../app/diagnostics';
import type { Plan } from '../../core/generated/plan';
import type { QuestionAnswerResult } from '../../core/questions';
import { currentRefDataFingerprint } from '../../core/refdata';
import { planContentHash } from '../../core/storage';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { WhatIfAnswers } from '../../workers/whatIfAnswers';
import { answerKey } from './scenarioCheck';

const MEMO_LIMIT = 200;
const memo = new Map<string, QuestionAnswerResult>();

function remember(key: string, result: QuestionAnswerResult) {
  if (memo.size >= MEMO_LIMIT) memo.delete(memo.keys().next().value as string);
  memo.set(key, result);
}

const hashes = new WeakMap<Plan, string>();

export interface QuestionAnswerState {
  result: QuestionAnswerResult | null;
  pending: boolean;
}

export function useQuestionAnswer(plan: Plan, id: string, answers: Record<string, string>): QuestionAnswerState {
  const core = useCore();
  const { refData } = usePlanStore();
  const client = useRef<WhatIfAnswers | null>(null);
  const [, setArrived] = useState(0);
  useEffect(() => () => client.current?.terminate(), []);

  const planHash = useMemo(() => {
    let h = hashes.get(plan);
    if (h === undefined) {
      h = planContentHash(core, plan);
      hashes.set(plan, h);
    }
    return h;
  }, [core, plan]);
  const fingerprint = currentRefDataFingerprint() ?? 'built-in';
  const key = answerKey({ planHash, refData: fingerprint, year: currentYear, id, answers });
  const kept = memo.get(key) ?? null;

  useEffect(() => {
    if (memo.has(key)) return;
    client.current ??= new WhatIfAnswers(core);
    let live = true;
    client.current
      .run<QuestionAnswerResult>({ name: 'recommendAnswer', args: { plan, id, answers, currentYear } })
      .then(
        (run) => {
          if (!run.latest) return;
          // A call the core refused reads as the answer's own failure sentence.
          const result: QuestionAnswerResult | null =
            run.error !== undefined ? { ok: false, error: run.error } : run.result;
          if (run.error !== undefined) logRecovered('scenarioCheck.answer', run.error);
          if (result) remember(key, result);
          if (live) setArrived((n) => n + 1);
        },
        (e: unknown) => logRecovered('scenarioCheck.answer', e),
      );
    return () => {
      live = false;
    };
    // The key names everything the request carries, the reference data in force too.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [core, key, refData]);

  return { result: kept, pending: kept === null };
}
