// The client intake of a tax workroom: what the plan shows about the decision (a first
// reading) beside what only the household can say (a few answers), read together by the
// core into "Fit". It opens on the two readings; Edit shows the questions. Answers file
// into the client's record only on "File with the client", and only when the open plan
// sits in a checked client folder of the practice folder.
import { useEffect, useMemo, useState } from 'react';
import { Button, SectionPanel } from '../../components';
import { logError } from '../../app/diagnostics';
import type { IntakeReading } from '../../core/clientIntake';
import { useCore } from '../../state/core';
import { usePlanStore } from '../../state/PlanProvider';
import { IntakeBandRow, IntakeChoice } from '../insurance/IntakeCards';
import { useOpenHousehold } from '../workspace/useOpenHousehold';
import {
  INTAKES,
  chosenOption,
  clientFolderChecked,
  fileIntakeAnswers,
  intakeReadings,
  readIntakeAnswers,
  withIntakeAnswer,
  type IntakeKind,
} from './clientIntake';
import type { IntakeAnswers } from '../../core/clientIntake';
import { useFiguresPlan } from './figuresPlan';

const TINT: Record<string, string> = {
  fits: 'bg-green-100 text-green-800',
  room: 'bg-green-100 text-green-800',
  movable: 'bg-green-100 text-green-800',
  captured: 'bg-green-100 text-green-800',
  tension: 'bg-amber-100 text-amber-800',
  'near-a-cliff': 'bg-amber-100 text-amber-800',
  'money-on-the-table': 'bg-amber-100 text-amber-800',
  'no-room-found': 'bg-slate-200 text-slate-800',
  'nothing-to-move': 'bg-slate-200 text-slate-800',
  'cant-say': 'bg-slate-100 text-slate-500',
};

/** The client folder the panel has checked: usable (a real folder directly in the practice folder) or not. */
interface Checked {
  dir: string;
  ok: boolean;
}

function Readings({ first, fit, firstName }: { first: IntakeReading; fit: IntakeReading; firstName: string }) {
  return (
    <div data-testid="intake-readings">
      <IntakeBandRow name={firstName} band={first} chips={TINT} />
      <IntakeBandRow name="Fit" band={fit} chips={TINT} />
    </div>
  );
}

export function WealthClientIntakePanel({ intake, compact = false }: { intake: IntakeKind; compact?: boolean }) {
  const core = useCore();
  const { plan: livePlan, result, refData, planFindings } = usePlanStore();
  const plan = useFiguresPlan(livePlan);
  const { workspace, clientDir: candidate, fs } = useOpenHousehold();
  const settings = INTAKES[intake];

  const [checked, setChecked] = useState<Checked | null>(null);
  const [answers, setAnswers] = useState<IntakeAnswers>({});
  const [onFile, setOnFile] = useState(false);
  const [filing, setFiling] = useState(false);
  const [filedAt, setFiledAt] = useState<string | null>(null);
  const [writeError, setWriteError] = useState<string | null>(null);

  // A new client folder or intake starts from nothing until its record is read; a read
  // that finishes after the panel closed, or for a folder no longer open, is dropped.
  const readKey = `${intake}|${candidate ?? ''}|${fs ? 'fs' : ''}`;
  const [loadedFor, setLoadedFor] = useState(readKey);
  if (loadedFor !== readKey) {
    setLoadedFor(readKey);
    setAnswers({});
    setOnFile(false);
    setFiledAt(null);
    setWriteError(null);
    setChecked(null);
  }
  useEffect(() => {
    if (!candidate || !workspace || !fs) return;
    let live = true;
    void (async () => {
      try {
        const ok = await clientFolderChecked(core, fs, workspace, candidate);
        const read = ok ? await readIntakeAnswers(core, fs, candidate, intake) : { answers: {}, onFile: false };
        if (!live) return;
        setChecked({ dir: candidate, ok });
        // An answer chosen while the record was being read stays over the stored one.
        setAnswers((chosen) => ({ ...read.answers, ...chosen }));
        setOnFile(read.onFile);
      } catch (e) {
        logError('wealthClientIntake.read', e);
        if (live) setChecked({ dir: candidate, ok: true });
      }
    })();
    return () => {
      live = false;
    };
  }, [core, candidate, workspace, fs, intake]);

  const clientDir = checked && checked.dir === candidate && checked.ok ? checked.dir : null;
  const canFile = clientDir !== null && fs !== null && workspace !== null;

  const codes = useMemo(() => planFindings.map((f) => f.code), [planFindings]);
  const hasProjection = result !== null && result !== undefined;
  const [first, fit] = useMemo(
    () => intakeReadings(core, intake, { plan, refData, findingCodes: codes, hasProjection }, answers),
    [core, intake, plan, refData, codes, hasProjection, answers],
  );

  const choose = (key: string, value: string | null) => {
    setFiledAt(null);
    setAnswers((a) => withIntakeAnswer(a, key, value));
  };

  const file = () => {
    if (!canFile || filing || !clientDir || !fs || !workspace) return;
    setFiling(true);
    setWriteError(null);
    const filed = answers;
    void fileIntakeAnswers(core, fs, workspace, clientDir, intake, filed)
      .then(() => {
        setFiledAt(new Date().toLocaleTimeString());
        setOnFile(Object.keys(filed).length > 0);
      })
      .catch((e: unknown) => {
        logError('wealthClientIntake.write', e);
        setWriteError(e instanceof Error ? e.message : String(e));
      })
      .finally(() => setFiling(false));
  };

  const onFileLine = (
    <p className="m-0 mt-2 text-xs text-slate-600" data-testid="intake-on-file">
      {onFile
        ? 'Answers are on file for this client — open to read them back or change them.'
        : 'Nothing recorded for this client yet.'}
    </p>
  );
  const readings = <Readings first={first} fit={fit} firstName={settings.firstName} />;

  return (
    <div className="space-y-2" data-testid={`client-intake-${intake}`}>
      {writeError && (
        <p className="m-0 rounded-md bg-red-50 p-2 text-sm text-red-800" role="alert">
          {writeError}
        </p>
      )}
      <SectionPanel
        title={compact ? 'Client input' : settings.title}
        hint={
          compact
            ? 'Record only what the household can answer.'
            : 'Opens on a reading; press Edit to answer with the client.'
        }
        data-training-id={settings.training}
        doorTrainingId={`${settings.training}-open`}
        reading={
          <div>
            {!compact && <p className="m-0 mb-1 text-xs text-slate-600">{settings.readingLine}</p>}
            {readings}
            {onFileLine}
          </div>
        }
      >
        <div className="space-y-3">
          <p className="m-0 text-xs text-slate-600">
            {clientDir
              ? 'The first band is read from the plan; the questions are what only the household can say. Answers file with the client, not in the plan that goes to them.'
              : 'The reading is from the open plan. Nothing is filed until this plan sits in a client folder in your Agency Root.'}
          </p>
          {readings}
          <div className="grid gap-3 md:grid-cols-2">
            {settings.questions.map((q) => (
              <IntakeChoice
                key={q.key}
                label={q.label}
                value={chosenOption(q, answers)}
                options={q.options.map(([value]) => value)}
                labels={Object.fromEntries(q.options)}
                blank="Not asked yet"
                onChange={(v) => choose(q.key, v)}
              />
            ))}
          </div>
          <div className="flex flex-wrap items-center justify-end gap-3">
            {filedAt && (
              <span className="text-xs text-green-700" data-testid="intake-filed-at">
                Filed at {filedAt}
              </span>
            )}
            <Button variant="secondary" onClick={file} disabled={filing || !canFile}>
              {filing ? 'Filing…' : 'File with the client'}
            </Button>
          </div>
        </div>
      </SectionPanel>
    </div>
  );
}
