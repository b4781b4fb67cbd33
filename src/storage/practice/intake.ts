// Filing a first interview: the household's client folder and record (a new folder, or
// the one being continued), the agenda the interview seeds, and, when the figures were
// complete, the plan built from them written beside the record under a name that
// replaces nothing, its first meeting snapshot, and the plan opened as the working plan.
import type { VelCore } from '../../core';
import type { Plan } from '../../core/plan';
import * as rules from '../../core/practice';
import type { AgendaItem, ClientRecord } from '../../core/practice';
import { safeFileStem } from '../../core/storage';
import { planFileText } from '../planFile';
import { createClient, mutateClientRecord, readClientRecord, uniqueClientFolderName } from './clients';
import { assertClientFolder, messageOf, type PracticeFileAccess } from './fileAccess';
import { writeSnapshot } from './snapshots';

export const NOT_A_CLIENT_FOLDER = 'That folder is not a client folder in this Agency Root.';

export type TopicResponse = 'not-asked' | 'needs-attention' | 'later' | 'not-part-of-plan';
export const TOPIC_RESPONSES: ReadonlyArray<[TopicResponse, string]> = [
  ['not-asked', 'Not asked yet'],
  ['needs-attention', 'Needs planning attention'],
  ['later', 'Come back to this later'],
  ['not-part-of-plan', 'Not part of this planning work'],
];

export interface PlanningTopic {
  id: string;
  label: string;
  prompt: string;
  workroom: string;
  agenda: string;
  link: string;
}

/** Other planning work the first interview asks about, carried to the first meeting's agenda. */
export const PLANNING_TOPICS: readonly PlanningTopic[] = [
  {
    id: 'family-commitments',
    label: 'Family, education & support',
    prompt: 'Do education costs or continuing support for family need attention in this plan?',
    workroom: 'Family, education & support',
    agenda: 'Identify education and continuing family-support commitments',
    link: '/individuals?tab=children',
  },
  {
    id: 'legacy-intent',
    label: 'Estate, heirs & legacy',
    prompt: 'Do heirs, trusts, gifts, or a legacy goal need attention in this plan?',
    workroom: 'Estate & legacy',
    agenda: 'Clarify estate, heir, and legacy intentions',
    link: '/estate',
  },
];

export interface IntakeFact {
  id: string;
  label: string;
  /** What the plan built from the interview does while the figure is unknown. */
  ifUnknown: string;
}

/** Figures a household may not know at the first interview. Ticking one changes no figure. */
export const INTAKE_FACTS: readonly IntakeFact[] = [
  {
    id: 'monthlySocialSecurity',
    label: 'Monthly Social Security',
    ifUnknown: 'The plan counts no Social Security benefit until a monthly figure is entered.',
  },
  {
    id: 'monthlyPension',
    label: 'Monthly pension',
    ifUnknown: 'The plan counts no pension income until a monthly figure is entered.',
  },
  {
    id: 'taxableCostBasis',
    label: 'Cost basis of the taxable account',
    ifUnknown: 'The plan treats the whole taxable balance as gain, so every sale is taxed as if nothing was paid in.',
  },
  {
    id: 'housingMonthly',
    label: 'Monthly housing cost',
    ifUnknown: 'The plan charges nothing for housing beyond what the monthly spending figure already holds.',
  },
  {
    id: 'preMedicarePremiumMonthly',
    label: 'Pre-Medicare health premium',
    ifUnknown: 'The plan charges no employer health premium for the years before Medicare.',
  },
  {
    id: 'preMedicareOop',
    label: 'Pre-Medicare out-of-pocket costs',
    ifUnknown: 'The plan adds no out-of-pocket health costs for the years before Medicare.',
  },
];

const isObject = (v: unknown): v is Record<string, unknown> => !!v && typeof v === 'object' && !Array.isArray(v);

/** The record's planning-topic answers: only known topics with known responses; null without a valid record. */
export function parsePlanningTopics(
  value: unknown,
): { recordedAt: string; responses: Record<string, TopicResponse> } | null {
  if (!isObject(value) || typeof value.recordedAt !== 'string' || !isObject(value.responses)) return null;
  const responses: Record<string, TopicResponse> = {};
  for (const topic of PLANNING_TOPICS) {
    const r = value.responses[topic.id];
    if (TOPIC_RESPONSES.some(([k]) => k === r)) responses[topic.id] = r as TopicResponse;
  }
  return { recordedAt: value.recordedAt, responses };
}

/** The record's `openQuestions` as rows; nothing when it does not have the stored form. */
export function unansweredIntakeFacts(value: unknown): IntakeFact[] {
  if (!isObject(value) || typeof value.askedAt !== 'string' || !Array.isArray(value.unanswered)) return [];
  const ids = value.unanswered;
  if (!ids.every((id) => typeof id === 'string' && INTAKE_FACTS.some((f) => f.id === id))) return [];
  return INTAKE_FACTS.filter((f) => ids.includes(f.id));
}

export function unansweredSummary(rows: readonly IntakeFact[]): string {
  if (rows.length === 0) return 'Nothing was left unanswered.';
  return `Still to find out: ${rows.map((r) => r.label.toLowerCase()).join(', ')}.`;
}

/** The address that continues a household's interview. */
export const intakeHref = (clientDir: string, name: string) =>
  `/intake?dir=${encodeURIComponent(clientDir)}&name=${encodeURIComponent(name)}`;

const PLAN_EXTENSION = '.velplan.json';

/** The agenda with one more open item. */
export function addAgendaItem(
  agenda: readonly AgendaItem[],
  text: string,
  by: string | null,
  now: Date = new Date(),
  uuid: () => string = () => crypto.randomUUID(),
): AgendaItem[] {
  return [...agenda, { id: uuid(), text, done: false, createdAt: now.toISOString(), createdBy: by }];
}

export type OpenPlanOutcome = { ok: true } | { ok: false; canceled?: true; error?: string };

export interface IntakeFiling {
  workspace: string;
  householdName: string;
  /** The client folder being continued; a new folder is made when absent. */
  existingDir?: string | null;
  clientNumber?: string | null;
  anchor: string | null;
  anchorText?: string | null;
  objective: string | null;
  objectiveText?: string | null;
  plan: Plan | null;
  followUp?: string | null;
  draft: { savedAt: string; answers: unknown };
  now: Date;
  appVersion: string;
  refDataTaxYear: number;
  /** Ids of the facts the household could not answer (recorded only with a plan). */
  unanswered: readonly string[] | null;
  topics: { recordedAt: string; responses: Record<string, string> };
  openClientPlan: (path: string, reason: string) => Promise<OpenPlanOutcome>;
}

/**
 * `failed` marks a failure after the household's folder and record were written: the
 * folder is returned so that filing again updates it.
 */
export type IntakeFilingResult =
  | { ok: true; dirPath: string; planPath: string | null }
  | { ok: false; reason: string; failed?: true; dirPath?: string };

/** `dir` + one of `name` + PLAN_EXTENSION, name (2)… : the first that does not exist. */
async function freePlanPath(core: VelCore, fs: PracticeFileAccess, dir: string, planName: string) {
  const fileName = `${safeFileStem(core, planName)}${PLAN_EXTENSION}`;
  const first = fs.join(dir, fileName);
  if (!(await fs.exists(first))) return first;
  for (let n = 2; n <= 99; n++) {
    const candidate = fs.join(dir, rules.filedPlanName(core, fileName, n));
    if (!(await fs.exists(candidate))) return candidate;
  }
  throw new Error(`This household already has plans called ${fileName} under every name this could use.`);
}

function recordPatch(
  core: VelCore,
  current: ClientRecord | null,
  filing: IntakeFiling,
  displayName: string | null,
): Record<string, unknown> {
  const at = filing.now.toISOString();
  const anchors = rules.planningAnchors(core);
  let agenda = rules.clientWorkListOf<AgendaItem>(core, current, 'agenda');
  const add = (text: string) => {
    if (text && !agenda.some((a) => a.text === text)) agenda = addAgendaItem(agenda, text, null, filing.now);
  };
  const anchor = filing.anchor ? anchors.find((a) => a.key === filing.anchor) : undefined;
  if (anchor) add(anchor.agendaSeed);
  else if (filing.anchorText?.trim()) add(filing.anchorText.trim());
  for (const topic of PLANNING_TOPICS) if (filing.topics.responses[topic.id] === 'needs-attention') add(topic.agenda);

  const patch: Record<string, unknown> = {
    intakeDraft: filing.draft,
    agenda,
    intakePlanningTopics: filing.topics,
    prospect: filing.plan ? false : typeof current?.prospect === 'boolean' ? current.prospect : true,
  };
  if (displayName) patch.displayName = displayName;
  if (anchor) patch.anchorHistory = [{ anchor: anchor.key, setOn: at, setBy: null }];
  if (filing.anchorText?.trim()) patch.anchorOther = filing.anchorText.trim();
  if (filing.objective) patch.clientObjective = filing.objective;
  if (filing.objectiveText?.trim()) patch.objectiveOther = filing.objectiveText.trim();
  if (!filing.plan && filing.followUp) patch.nextReview = filing.followUp;
  if (filing.plan && filing.unanswered && filing.unanswered.length > 0)
    patch.openQuestions = { askedAt: at, unanswered: [...filing.unanswered] };
  return patch;
}

/**
 * Files the household. A continued folder is used only when it is a real client folder
 * directly inside the practice folder; otherwise nothing is written.
 */
export async function fileIntake(
  core: VelCore,
  filing: IntakeFiling,
  fs: PracticeFileAccess,
): Promise<IntakeFilingResult> {
  const name = filing.householdName.trim().replace(/\s+/g, ' ');
  let dirPath: string;
  let displayName: string | null = null;
  if (filing.existingDir) {
    try {
      await assertClientFolder(core, fs, filing.workspace, filing.existingDir);
    } catch {
      return { ok: false, reason: NOT_A_CLIENT_FOLDER };
    }
    const read = await readClientRecord(core, filing.existingDir, fs);
    if (read.error) return { ok: false, reason: `This household could not be updated safely. ${read.error}` };
    dirPath = filing.existingDir;
  } else {
    const folder = name ? await uniqueClientFolderName(core, filing.workspace, name, fs) : null;
    if (!folder) return { ok: false, reason: 'Give the household a name before filing them.' };
    const made = await createClient(core, filing.workspace, folder, fs, filing.clientNumber?.trim() || null);
    if (!made.ok) return { ok: false, reason: made.reason };
    dirPath = made.dirPath;
    if (folder !== name) displayName = name;
  }

  try {
    await mutateClientRecord(
      core,
      dirPath,
      (current) => recordPatch(core, current, filing, displayName),
      fs,
      filing.now,
    );
  } catch (e) {
    return { ok: false, failed: true, dirPath, reason: messageOf(e) };
  }
  if (!filing.plan) return { ok: true, dirPath, planPath: null };
  try {
    return { ok: true, dirPath, planPath: await filePlan(core, filing, filing.plan, dirPath, name, fs) };
  } catch (e) {
    return { ok: false, failed: true, dirPath, reason: messageOf(e) };
  }
}

/** Writes the plan under a free name, takes its first snapshot and opens it; raises on failure. */
async function filePlan(
  core: VelCore,
  filing: IntakeFiling,
  plan: Plan,
  dirPath: string,
  name: string,
  fs: PracticeFileAccess,
): Promise<string> {
  const planPath = await freePlanPath(core, fs, dirPath, plan.meta.planName || name);
  // Written whole under a name that is still free: an existing plan is never replaced.
  await fs.writeTextNew(planPath, planFileText(core, plan, filing.now.toISOString()));
  await writeSnapshot(
    core,
    {
      workspace: filing.workspace,
      clientDir: dirPath,
      clientName: name,
      planFileName: rules.baseName(core, planPath),
      plan,
      appVersion: filing.appVersion,
      refDataTaxYear: filing.refDataTaxYear,
      reason: 'manual',
      at: filing.now,
    },
    fs,
  );
  const opened = await filing.openClientPlan(planPath, `before opening ${name}`);
  if (!opened.ok) throw new Error(opened.error || 'The household was filed, but their plan could not be opened.');
  return planPath;
}
