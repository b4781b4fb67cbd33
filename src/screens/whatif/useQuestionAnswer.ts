// The computed answer of a catalogue question, run in the what-if screens' kept worker
// (a reply a later request superseded is dropped) and kept by what it depends on: the
// plan's content hash, the reference data in force, the calendar year, the question and
// its follow-up answers. A render never recomputes an answer already kept.
import { useEffect, useMemo } from 'react';
import type { Plan } from '../../core/generated/plan';
import type { QuestionAnswerResult } from '../../core/questions';
import { currentRefDataFingerprint } from '../../core/refdata';
import { planContentHash } from '../../core/storage';
import { useCore } from '../../state/core';
import { currentYear } from '../../state/PlanProvider';
import type { WhatIfRequest } from '../../workers/whatIfAnswers';
import { answerKey } from './scenarioCheck';
import { useKeptRun } from './useWhatIfAnswer';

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
  // An answer already kept is not asked again; the key names everything the request carries.
  const request = useMemo<WhatIfRequest | null>(
    () => (kept ? null : { name: 'recommendAnswer', args: { plan, id, answers, currentYear } }),
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [key],
  );
  const run = useKeptRun<QuestionAnswerResult>(request, key);
  // A call the core refused reads as the answer's own failure sentence.
  const arrived = useMemo<QuestionAnswerResult | null>(
    () => (run.error !== null ? { ok: false, error: run.error } : run.value),
    [run.error, run.value],
  );
  useEffect(() => {
    if (arrived) remember(key, arrived);
  }, [key, arrived]);
  const result = kept ?? arrived;
  return { result, pending: result === null };
}
