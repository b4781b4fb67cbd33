// The first interview: who the household are, what they came in asking, what matters
// most to them and which other planning work to carry forward, then the quick plan's
// questions in the adviser's voice, and filing them in the practice folder — part-way
// (a prospect, continued later from the same folder) or with the plan built, its first
// snapshot taken and the plan opened. Every name and answer is drawn as text.
import { useEffect, useMemo, useState, type ReactNode } from 'react';
import { useLocation, useNavigate } from 'react-router';
import { APP_VERSION, logRecovered } from '../../app/diagnostics';
import { FEATURE_ROUTES } from '../../app/routeTable';
import type { ClientObjective, ObjectiveLabel } from '../../core/generated/health';
import * as rules from '../../core/practice';
import { householdName, parseIntakeDraft, splitHouseholdName } from '../../core/workspace';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { useCore } from '../../state/core';
import { readFirmDefaults, readFirmSettings } from '../../storage/firmDefaults';
import { fileHost } from '../../storage/fileHost';
import {
  assertClientFolder,
  fileIntake,
  hostPracticeFs,
  INTAKE_FACTS,
  NOT_A_CLIENT_FOLDER,
  parsePlanningTopics,
  PLANNING_TOPICS,
  readClientRecord,
  TOPIC_RESPONSES,
  unansweredSummary,
  type TopicResponse,
} from '../../storage/practice';
import { buildRapidReadyPlan, rapidReadyComplete, rapidReadyStepGaps } from '../../core/plan';
import { rapidReadyDefaults, type DetailLevel, type RapidReadyAnswers, type RapidReadyStepId } from '../nav/rapidReady';
import { RapidReadyGaps, RapidReadyStep } from '../nav/RapidReadyStep';
import { isBuiltAddress } from '../practice/built';
import { useWorkspaceFolder } from '../practice/workspace';
import { useOpenClientPlan } from '../practice/useOpenClientPlan';

type StageId = 'frame' | 'people' | 'money' | 'questions' | 'review';
const STAGES: ReadonlyArray<[StageId, string]> = [
  ['frame', 'Who they are'],
  ['people', 'The people'],
  ['money', 'Their money'],
  ['questions', 'Plan Health’s questions'],
  ['review', 'Before you file'],
];
const SOMETHING_ELSE = 'something-else';
const OTHER = 'other';

interface Names {
  primaryFirst: string;
  primaryLast: string;
  secondFirst: string;
  secondLast: string;
}

interface Interview {
  names: Names;
  clientNumber: string;
  anchor: string | null;
  anchorText: string;
  objective: string | null;
  objectiveText: string;
  followUp: string;
  topics: Record<string, TopicResponse>;
  answers: RapidReadyAnswers;
  level: DetailLevel;
  unanswered: string[];
}

const blankInterview = (): Interview => ({
  names: { primaryFirst: '', primaryLast: '', secondFirst: '', secondLast: '' },
  clientNumber: '',
  anchor: null,
  anchorText: '',
  objective: null,
  objectiveText: '',
  followUp: '',
  topics: {},
  answers: rapidReadyDefaults(currentYear),
  level: 'standard',
  unanswered: [],
});

const INPUT =
  'w-full rounded-md border border-slate-300 px-2 py-1 text-sm focus:ring-2 focus:ring-emerald-500 focus:outline-none';
const collapse = (s: string) => s.trim().replace(/\s+/g, ' ');

function Field({ label, children }: { label: string; children: ReactNode }) {
  return (
    <label className="flex flex-col gap-1 text-xs font-semibold text-slate-700">
      {label}
      {children}
    </label>
  );
}

function Question({ title, children }: { title: string; children: ReactNode }) {
  return (
    <fieldset className="m-0 space-y-2 rounded-lg border border-slate-200 bg-white p-4">
      <legend className="px-1 text-sm font-semibold text-slate-800">{title}</legend>
      {children}
    </fieldset>
  );
}

function Radio({
  name,
  checked,
  onChange,
  children,
}: {
  name: string;
  checked: boolean;
  onChange: () => void;
  children: ReactNode;
}) {
  return (
    <label className="flex items-center gap-2 text-sm text-slate-700">
      <input type="radio" name={name} checked={checked} onChange={onChange} />
      {children}
    </label>
  );
}

/** The route an anchor's first feature opens, when this build draws it. */
function anchorRoute(anchors: rules.PlanningAnchorText[], key: string | null): string | null {
  const first = anchors.find((a) => a.key === key)?.features[0];
  const path = FEATURE_ROUTES.find((f) => f.featureId === first)?.path ?? null;
  return path && isBuiltAddress(path) ? path : null;
}

type Resume =
  | { state: 'idle' }
  | { state: 'reading' }
  | { state: 'error'; text: string }
  | { state: 'ready'; draftDate: string | null };

export default function IntakeScreen() {
  const core = useCore();
  const navigate = useNavigate();
  const location = useLocation();
  const params = useMemo(() => new URLSearchParams(location.search), [location.search]);
  const dir = params.get('dir');
  const nameInAddress = params.get('name') ?? '';
  const workspace = useWorkspaceFolder();
  const fs = useMemo(() => (fileHost().available() ? hostPracticeFs(core) : null), [core]);
  const { openDoc, confirmClientSwitch, closeOpenClient, refData } = usePlanStore();
  const { openClientPlan, lockDialog } = useOpenClientPlan();
  const anchors = useMemo(() => rules.planningAnchors(core), [core]);
  const objectives = useMemo(() => core.fn('objectiveLabels', {}) as ObjectiveLabel[], [core]);

  const [iv, setIv] = useState<Interview>(() => {
    const blank = blankInterview();
    return dir ? { ...blank, names: splitHouseholdName(core, nameInAddress) } : blank;
  });
  const [stage, setStage] = useState(0);
  const [visited, setVisited] = useState<Set<StageId>>(() => new Set(['frame']));
  const [settled, setSettled] = useState(!!dir || !openDoc.path);
  const [resume, setResume] = useState<Resume>(dir ? { state: 'reading' } : { state: 'idle' });
  // The folder filings go to: the one continued, or the one a first filing made.
  const [filedDir, setFiledDir] = useState<string | null>(null);
  const [filing, setFiling] = useState(false);
  const [problem, setProblem] = useState<string | null>(null);

  // A new household while a client's plan is open: the unsaved-work question first.
  useEffect(() => {
    if (settled) return;
    let live = true;
    (async () => {
      const answer = await confirmClientSwitch('', 'new-household');
      if (!live) return;
      if (answer === 'cancel') {
        void navigate(-1);
        return;
      }
      await closeOpenClient('before a new household’s interview');
    })()
      .catch((e: unknown) => logRecovered('intake.newHouseholdGate', e))
      .finally(() => live && setSettled(true));
    return () => {
      live = false;
    };
    // Asked once, when the screen opens.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  // The detail level starts from the firm's defaults.
  useEffect(() => {
    let live = true;
    readFirmSettings(workspace)
      .then((settings) => {
        const level = settings ? readFirmDefaults(core, settings).detailLevel : null;
        if (live && level) setIv((x) => ({ ...x, level }));
      })
      .catch((e: unknown) => logRecovered('intake.firmDefaults', e));
    return () => {
      live = false;
    };
  }, [core, workspace]);

  // Continuing a household: its record laid over the blank interview.
  useEffect(() => {
    if (!dir) return;
    let live = true;
    (async () => {
      if (!fs || !workspace) throw new Error('The practice folder cannot be read from here.');
      try {
        await assertClientFolder(core, fs, workspace, dir);
      } catch {
        if (live) setResume({ state: 'error', text: NOT_A_CLIENT_FOLDER });
        return;
      }
      const read = await readClientRecord(core, dir, fs);
      if (!live) return;
      if (read.error) {
        setResume({ state: 'error', text: `This household could not be resumed safely. ${read.error}` });
        return;
      }
      const r = (read.record ?? {}) as Record<string, unknown>;
      const history = rules.clientWorkListOf<{ anchor: string }>(core, r, 'anchorHistory');
      const anchor = history.length ? history[history.length - 1].anchor : null;
      const text = (v: unknown) => (typeof v === 'string' ? v : '');
      const objective = objectives.some((o) => o.objective === r.clientObjective)
        ? (r.clientObjective as string)
        : null;
      const draft = parseIntakeDraft(core, r.intakeDraft);
      const topics = parsePlanningTopics(r.intakePlanningTopics);
      setIv((x) => ({
        ...x,
        clientNumber: text(r.externalId),
        anchor: anchor ?? (text(r.anchorOther).trim() ? SOMETHING_ELSE : null),
        anchorText: text(r.anchorOther),
        objective: objective ?? (text(r.objectiveOther).trim() ? OTHER : null),
        objectiveText: text(r.objectiveOther),
        followUp: text(r.nextReview),
        topics: topics?.responses ?? {},
        answers: draft ? ({ ...x.answers, ...draft.answers } as RapidReadyAnswers) : x.answers,
      }));
      setResume({ state: 'ready', draftDate: draft?.savedAt ? draft.savedAt.slice(0, 10) : null });
    })().catch((e: unknown) => {
      logRecovered('intake.readDraft', e);
      if (live)
        setResume({
          state: 'error',
          text: 'This household could not be resumed safely. Try again after checking its client record.',
        });
    });
    return () => {
      live = false;
    };
  }, [core, dir, fs, workspace, objectives]);

  const name = householdName(core, iv.names);
  const complete = rapidReadyComplete(core, iv.answers);
  const stageId = STAGES[stage][0];
  const set = (patch: Partial<Interview>) => setIv((x) => ({ ...x, ...patch }));
  const setNames = (patch: Partial<Names>) => setIv((x) => ({ ...x, names: { ...x.names, ...patch } }));
  const setAnswers = (patch: Partial<RapidReadyAnswers>) =>
    setIv((x) => ({ ...x, answers: { ...x.answers, ...patch } }));
  // The quick plan's questions, asked in the adviser's voice.
  const rapidStep = (step: RapidReadyStepId) => (
    <RapidReadyStep
      step={step}
      value={iv.answers}
      onChange={setAnswers}
      voice="advisor"
      detailLevel={iv.level}
      onDetailLevel={(level) => set({ level })}
    />
  );

  const go = (to: number) => {
    if (stageId === 'frame') {
      // The quick plan's names are filled from the interview's when still blank.
      setIv((x) => {
        const n = x.names;
        const first = collapse(`${n.primaryFirst} ${n.primaryLast}`);
        const second = n.secondFirst.trim() ? collapse(`${n.secondFirst} ${n.secondLast || n.primaryLast}`) : '';
        const a = { ...x.answers };
        if (!a.primaryName.trim() && first) a.primaryName = first;
        if (!a.spouseName.trim() && second) a.spouseName = second;
        if (n.secondFirst.trim()) a.married = true;
        return { ...x, answers: a };
      });
    }
    setStage(to);
    setVisited((v) => new Set(v).add(STAGES[to][0]));
  };

  const file = async (build: boolean) => {
    setProblem(null);
    if (!workspace || !fs) {
      setProblem('Choose an Agency Root folder on the Practice page first — there is nowhere to file this household.');
      return;
    }
    const now = new Date();
    let plan = null;
    if (build) {
      const built = buildRapidReadyPlan(core, iv.answers, iv.level, { now: now.toISOString(), currentYear });
      if (!built.ok) {
        setProblem(`The plan could not be built: ${built.issues.map((i) => i.message).join('; ')}`);
        return;
      }
      plan = built.value;
    }
    setFiling(true);
    try {
      const result = await fileIntake(
        core,
        {
          workspace,
          householdName: name,
          existingDir: dir ?? filedDir,
          clientNumber: iv.clientNumber.trim() || null,
          anchor: iv.anchor && iv.anchor !== SOMETHING_ELSE ? iv.anchor : null,
          anchorText: iv.anchor === SOMETHING_ELSE && iv.anchorText.trim() ? iv.anchorText : null,
          objective: iv.objective && iv.objective !== OTHER ? iv.objective : null,
          objectiveText: iv.objective === OTHER && iv.objectiveText.trim() ? iv.objectiveText : null,
          plan,
          followUp: !plan && iv.followUp ? iv.followUp : null,
          draft: { savedAt: now.toISOString(), answers: iv.answers },
          now,
          appVersion: APP_VERSION,
          refDataTaxYear: refData.taxYear,
          unanswered: plan ? iv.unanswered : null,
          topics: { recordedAt: now.toISOString(), responses: iv.topics },
          openClientPlan,
        },
        fs,
      );
      if (!result.ok) {
        if (result.dirPath) setFiledDir(result.dirPath);
        if (result.failed) logRecovered(build ? 'intake.takeOn' : 'intake.saveEarly', new Error(result.reason));
        setProblem(result.reason);
        return;
      }
      setFiledDir(result.dirPath);
      if (!result.planPath) void navigate('/agency-catalog');
      else void navigate(anchorRoute(anchors, iv.anchor) ?? '/zazeraz');
    } catch (e) {
      logRecovered(build ? 'intake.takeOn' : 'intake.saveEarly', e);
      setProblem(e instanceof Error ? e.message : String(e));
    } finally {
      setFiling(false);
    }
  };

  const continuing = !!(dir ?? filedDir);
  const locked = !settled || resume.state === 'reading';
  if (resume.state === 'error')
    return (
      <div className="take2-workspace-screen space-y-4" data-testid="intake-screen" data-route="/intake">
        <h1 className="m-0 text-xl font-semibold text-slate-900">First interview</h1>
        <p role="alert" className="m-0 rounded-lg border border-amber-300 bg-amber-50 p-4 text-sm text-amber-900">
          {resume.text}
        </p>
      </div>
    );

  return (
    <div className="take2-workspace-screen space-y-4" data-testid="intake-screen" data-route="/intake">
      <header className="take2-workspace-header">
        <div>
          <p className="m-0 text-[11px] font-bold uppercase tracking-[0.08em] text-emerald-700">Client information</p>
          <h1 className="m-0">First interview</h1>
        </div>
      </header>
      {resume.state === 'ready' && resume.draftDate && (
        <p role="status" className="m-0 rounded-md bg-sky-50 px-3 py-2 text-sm text-sky-900">
          Continuing what was recorded on {resume.draftDate}. Check anything that may have changed before filing it
          again.
        </p>
      )}
      {workspace && (
        <p className="m-0 text-xs text-slate-600" data-testid="filing-destination">
          Filing destination: {continuing ? 'the existing household folder' : 'a new household folder'} inside{' '}
          {workspace}.{continuing && ' The existing folder will be updated; it will not be replaced.'}
        </p>
      )}

      <nav aria-label="Interview stages" className="flex flex-wrap gap-2">
        {STAGES.map(([id, label], i) => {
          const gaps = id === 'people' || id === 'money' ? rapidReadyStepGaps(core, iv.answers, id) : [];
          const seen = visited.has(id);
          const warn = seen && gaps.length > 0;
          const tick = !warn && (seen || i < stage) && i !== stage;
          return (
            <button
              key={id}
              type="button"
              disabled={locked}
              aria-current={i === stage ? 'step' : undefined}
              title={
                warn
                  ? `Still blank here: ${gaps.map((g) => g.label).join(', ')}. The plan needs these; the household can be filed without them.`
                  : undefined
              }
              onClick={() => go(i)}
              className={`flex items-center gap-1.5 rounded-full border px-3 py-1 text-xs ${i === stage ? 'border-emerald-700 bg-emerald-700 text-white' : 'border-slate-300 bg-white text-slate-700'}`}
            >
              <span aria-hidden>{warn ? '⚠' : tick ? '✓' : i + 1}</span>
              {label}
            </button>
          );
        })}
      </nav>

      <fieldset disabled={locked || filing} className="m-0 space-y-4 border-0 p-0">
        {stageId === 'frame' && (
          <section aria-label="Who they are, and what they asked" className="space-y-4">
            <h2 className="m-0 text-base font-semibold text-slate-800">Who they are, and what they asked</h2>
            <Question title="Who are they?">
              <div className="grid gap-3 sm:grid-cols-2">
                <Field label="First name">
                  <input
                    className={INPUT}
                    value={iv.names.primaryFirst}
                    onChange={(e) => setNames({ primaryFirst: e.target.value })}
                  />
                </Field>
                <Field label="Last name">
                  <input
                    className={INPUT}
                    value={iv.names.primaryLast}
                    onChange={(e) => setNames({ primaryLast: e.target.value })}
                  />
                </Field>
                <Field label="Spouse or partner (optional)">
                  <input
                    className={INPUT}
                    value={iv.names.secondFirst}
                    onChange={(e) => setNames({ secondFirst: e.target.value })}
                  />
                </Field>
                <Field label="Their last name, if different">
                  <input
                    className={INPUT}
                    value={iv.names.secondLast}
                    onChange={(e) => setNames({ secondLast: e.target.value })}
                  />
                </Field>
                <Field label="Client id or number (optional)">
                  <input
                    className={INPUT}
                    value={iv.clientNumber}
                    onChange={(e) => set({ clientNumber: e.target.value })}
                  />
                </Field>
              </div>
              {name && (
                <p className="m-0 text-sm text-slate-700" data-testid="filed-as">
                  Filed as <strong>{name}</strong>
                </p>
              )}
            </Question>
            <Question title="What did they come in asking?">
              {anchors.map((a) => (
                <Radio key={a.key} name="anchor" checked={iv.anchor === a.key} onChange={() => set({ anchor: a.key })}>
                  {a.question}
                </Radio>
              ))}
              <Radio
                name="anchor"
                checked={iv.anchor === SOMETHING_ELSE}
                onChange={() => set({ anchor: SOMETHING_ELSE })}
              >
                Something else — in their words
              </Radio>
              {iv.anchor === SOMETHING_ELSE && (
                <input
                  className={INPUT}
                  aria-label="What they asked, in their words"
                  value={iv.anchorText}
                  onChange={(e) => set({ anchorText: e.target.value })}
                />
              )}
              <Radio name="anchor" checked={iv.anchor === null} onChange={() => set({ anchor: null })}>
                Not asked yet
              </Radio>
            </Question>
            <Question title="What matters most to them?">
              <Radio name="objective" checked={iv.objective === null} onChange={() => set({ objective: null })}>
                Not asked yet
              </Radio>
              {objectives.map((o) => (
                <Radio
                  key={o.objective}
                  name="objective"
                  checked={iv.objective === o.objective}
                  onChange={() => set({ objective: o.objective satisfies ClientObjective })}
                >
                  {o.label}
                </Radio>
              ))}
              <Radio name="objective" checked={iv.objective === OTHER} onChange={() => set({ objective: OTHER })}>
                Something else — in their words
              </Radio>
              {iv.objective === OTHER && (
                <input
                  className={INPUT}
                  aria-label="What matters most, in their words"
                  value={iv.objectiveText}
                  onChange={(e) => set({ objectiveText: e.target.value })}
                />
              )}
            </Question>
            <Question title="Other planning work to carry forward">
              {PLANNING_TOPICS.map((t) => (
                <Field key={t.id} label={t.prompt}>
                  <select
                    className={INPUT}
                    aria-label={t.label}
                    value={iv.topics[t.id] ?? 'not-asked'}
                    onChange={(e) => set({ topics: { ...iv.topics, [t.id]: e.target.value as TopicResponse } })}
                  >
                    {TOPIC_RESPONSES.map(([k, l]) => (
                      <option key={k} value={k}>
                        {l}
                      </option>
                    ))}
                  </select>
                </Field>
              ))}
            </Question>
            <Question title="Follow up by (optional)">
              <input
                type="date"
                className={`${INPUT} max-w-[12rem]`}
                aria-label="Follow up by"
                value={iv.followUp}
                onChange={(e) => set({ followUp: e.target.value })}
              />
              <p className="m-0 text-xs text-slate-500">Shows on the Practice Worklist when due.</p>
            </Question>
          </section>
        )}
        {stageId === 'people' && <StepSection title="Who is in the household">{rapidStep('people')}</StepSection>}
        {stageId === 'money' && (
          <StepSection title="What comes in, and what goes out">{rapidStep('money')}</StepSection>
        )}
        {stageId === 'questions' && (
          <StepSection title="The questions Plan Health would ask">{rapidStep('findings')}</StepSection>
        )}
        {stageId === 'review' && (
          <>
            <StepSection title="How this plan is set up">{rapidStep('setup')}</StepSection>
            <Review iv={iv} name={name} anchors={anchors} objectives={objectives} complete={complete} set={set} />
          </>
        )}
      </fieldset>

      <footer className="space-y-2 border-t border-slate-200 pt-3">
        <RapidReadyGaps value={iv.answers} voice="advisor" />
        {problem && (
          <p role="alert" className="m-0 text-sm text-red-700">
            {problem}
          </p>
        )}
        <div className="flex flex-wrap items-center gap-2">
          <button
            type="button"
            className="take2-secondary-command"
            disabled={locked || stage === 0}
            onClick={() => go(stage - 1)}
          >
            Back
          </button>
          {stage < STAGES.length - 1 && (
            <button type="button" className="take2-secondary-command" disabled={locked} onClick={() => go(stage + 1)}>
              Next
            </button>
          )}
          <span className="flex-1" />
          {!(stageId === 'review' && complete) && (
            <button
              type="button"
              className="take2-secondary-command"
              disabled={locked || filing || !name}
              onClick={() => void file(false)}
            >
              {filing ? 'Filing…' : 'Save what we have'}
            </button>
          )}
          {stageId === 'review' && (
            <button
              type="button"
              className="take2-primary-command"
              disabled={locked || filing || !name}
              onClick={() => void file(complete)}
            >
              {filing ? 'Filing…' : complete ? 'Take them on and build the plan' : 'Take them on without a plan'}
            </button>
          )}
        </div>
      </footer>
      {lockDialog}
    </div>
  );
}

function StepSection({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section aria-label={title} className="space-y-3 rounded-lg border border-slate-200 bg-white p-4">
      <h2 className="m-0 text-base font-semibold text-slate-800">{title}</h2>
      {children}
    </section>
  );
}

function Review({
  iv,
  name,
  anchors,
  objectives,
  complete,
  set,
}: {
  iv: Interview;
  name: string;
  anchors: rules.PlanningAnchorText[];
  objectives: ObjectiveLabel[];
  complete: boolean;
  set: (patch: Partial<Interview>) => void;
}) {
  const asked =
    iv.anchor === SOMETHING_ELSE
      ? iv.anchorText.trim()
        ? `“${iv.anchorText.trim()}”`
        : 'nothing recorded'
      : (anchors.find((a) => a.key === iv.anchor)?.label ?? 'nothing recorded');
  const matters =
    iv.objective === OTHER
      ? iv.objectiveText.trim()
        ? `“${iv.objectiveText.trim()}”`
        : 'nothing recorded'
      : (objectives.find((o) => o.objective === iv.objective)?.label ?? 'nothing recorded');
  const ticked = INTAKE_FACTS.filter((f) => iv.unanswered.includes(f.id));
  return (
    <section aria-label="Before you file them" className="space-y-3 rounded-lg border border-slate-200 bg-white p-4">
      <h2 className="m-0 text-base font-semibold text-slate-800">Before you file them</h2>
      <dl className="m-0 grid grid-cols-[auto_1fr] gap-x-4 gap-y-1 text-sm" data-testid="intake-review">
        <dt className="text-slate-500">Household</dt>
        <dd className="m-0 text-slate-900">{name || '—'}</dd>
        <dt className="text-slate-500">They came in asking</dt>
        <dd className="m-0 text-slate-900">{asked}</dd>
        <dt className="text-slate-500">What matters most</dt>
        <dd className="m-0 text-slate-900">{matters}</dd>
        <dt className="text-slate-500">A plan will be</dt>
        <dd className="m-0 text-slate-900">
          {complete ? 'built now from these answers' : 'not built — filed as a prospect until the figures are in'}
        </dd>
      </dl>
      {complete && (
        <div className="space-y-2">
          <h3 className="m-0 text-sm font-semibold text-slate-800">Anything here you could not get an answer to?</h3>
          <ul className="m-0 list-none space-y-1 p-0">
            {INTAKE_FACTS.map((f) => {
              const on = iv.unanswered.includes(f.id);
              return (
                <li key={f.id} className="text-sm">
                  <label className="flex items-center gap-2 text-slate-700">
                    <input
                      type="checkbox"
                      checked={on}
                      onChange={() =>
                        set({ unanswered: on ? iv.unanswered.filter((x) => x !== f.id) : [...iv.unanswered, f.id] })
                      }
                    />
                    {f.label}
                  </label>
                  {on && <span className="ml-6 block text-xs text-slate-500">{f.ifUnknown}</span>}
                </li>
              );
            })}
          </ul>
          <p className="m-0 text-xs text-slate-600">{unansweredSummary(ticked)}</p>
        </div>
      )}
    </section>
  );
}
