// The filing frame both client-record intakes (annuity suitability and life insurance)
// share: the client folder of the open plan, the form's value prefilled from the plan
// and overlaid by the client's stored record, the processed read with its stamp, and
// "File with the client". Nothing here writes to the plan.
import { useEffect, useMemo, useState } from 'react';
import { clientDirForPlanPath } from '../../core/practice';
import { useCore } from '../../state/core';
import { usePlanStore } from '../../state/PlanProvider';
import { logError } from '../../app/diagnostics';
import { readWorkspaceFolder } from '../../storage/firmDefaults';
import { fileHost } from '../../storage/fileHost';
import { hostPracticeFs } from '../../storage/practice/fileAccess';
import { readClientRecord, writeClientRecord } from '../../storage/practice/clients';

export interface ClientIntakeRules<T> {
  /** Log tag prefix: `<tag>.read`, `<tag>.write`. */
  tag: string;
  /** The value the form starts from, read from the open plan. */
  prefill: T;
  /** The form once the stored record is read over `prev`. */
  fromRecord: (prev: T, record: Record<string, unknown>) => T;
  /** Whether the stored record holds answers of this intake. */
  onFileOf: (record: Record<string, unknown>) => boolean;
  /** The fields filing writes into the client record. */
  fields: (intake: T) => Record<string, unknown>;
  /** Whether the filed value holds any answer. */
  hasAnswers: (intake: T) => boolean;
  /** What a read is made from; a read whose stamp differs is stale. */
  stampOf: (intake: T) => string;
}

export function useClientIntake<T, R>(rules: ClientIntakeRules<T>) {
  const core = useCore();
  const { openDoc } = usePlanStore();
  const folder = readWorkspaceFolder();
  const clientDir = useMemo(() => {
    if (!folder || !openDoc.path) return null;
    try {
      return clientDirForPlanPath(core, folder, openDoc.path);
    } catch {
      return null;
    }
  }, [core, folder, openDoc.path]);
  const canFile = clientDir !== null && fileHost().available();
  const [intake, setIntake] = useState<T>(rules.prefill);
  const [onFile, setOnFile] = useState(false);
  const [read, setRead] = useState<{ read: R; stamp: string } | null>(null);
  const [filedAt, setFiledAt] = useState<string | null>(null);
  const [filing, setFiling] = useState(false);
  const [writeFailed, setWriteFailed] = useState(false);

  // A new client folder starts the form afresh from the plan and that client's record;
  // a read for a folder that is no longer current is dropped.
  const [loadedFor, setLoadedFor] = useState(clientDir);
  if (loadedFor !== clientDir) {
    setLoadedFor(clientDir);
    setIntake(rules.prefill);
    setRead(null);
    setOnFile(false);
    setFiledAt(null);
  }
  const { tag, fromRecord, onFileOf } = rules;
  useEffect(() => {
    if (!clientDir || !canFile) return;
    let live = true;
    void readClientRecord(core, clientDir, hostPracticeFs(core))
      .then(({ record }) => {
        if (!live || !record) return;
        const r = record as Record<string, unknown>;
        setOnFile(onFileOf(r));
        setIntake((prev) => fromRecord(prev, r));
      })
      .catch((e: unknown) => logError(`${tag}.read`, e));
    return () => {
      live = false;
    };
    // The rules are the caller's fixed functions; a new folder is what reloads.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [core, clientDir, canFile]);

  const stamp = rules.stampOf(intake);
  const edit = (patch: Partial<T>) => {
    setFiledAt(null);
    setIntake((prev) => ({ ...prev, ...patch }));
  };

  const file = () => {
    if (!clientDir || filing || !canFile) return;
    setFiling(true);
    setWriteFailed(false);
    void writeClientRecord(core, clientDir, rules.fields(intake), hostPracticeFs(core))
      .then(() => {
        setFiledAt(new Date().toLocaleTimeString());
        setOnFile(rules.hasAnswers(intake));
      })
      .catch((e: unknown) => {
        logError(`${tag}.write`, e);
        setWriteFailed(true);
      })
      .finally(() => setFiling(false));
  };

  return {
    intake,
    edit,
    clientDir,
    canFile,
    onFile,
    filedAt,
    filing,
    writeFailed,
    file,
    read: read?.read ?? null,
    stale: read !== null && read.stamp !== stamp,
    /** Keep `r` as the read of the form as it stands. */
    setRead: (r: R) => setRead({ read: r, stamp }),
  };
}
