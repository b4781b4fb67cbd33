// Meeting snapshots: the plan exactly as it was shown, the documents generated from it
// and a manifest of their SHA-256 digests (Web Crypto), in a dated folder inside the
// client's `snapshots`. A folder is reused only for the identical plan text while it is
// the latest; a changed plan in the same minute gets a folder of its own.
import type { VelCore } from '../../core';
import { parsePlan, type Plan } from '../../core/plan';
import * as rules from '../../core/practice';
import type { SnapshotEntry, SnapshotManifest, SnapshotVerdict } from '../../core/practice';
import { logRecovered } from '../log';
import { readClientRecord, clientDisplayName } from './clients';
import { assertClientFolder, messageOf, type PracticeFileAccess } from './fileAccess';

export type { SnapshotEntry };

const PLAN_FILE = 'plan.velplan.json';
const MANIFEST_FILE = 'manifest.json';
const SNAPSHOTS = 'snapshots';

function hex(buffer: ArrayBuffer): string {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

export async function sha256Hex(data: string | Uint8Array): Promise<string> {
  const bytes = typeof data === 'string' ? new TextEncoder().encode(data) : data;
  return hex(await crypto.subtle.digest('SHA-256', bytes as BufferSource));
}

const jsonText = (value: unknown) => `${JSON.stringify(value, null, 2)}\n`;

export async function listSnapshots(
  core: VelCore,
  clientDir: string,
  fs: PracticeFileAccess,
): Promise<SnapshotEntry[]> {
  const folder = fs.join(clientDir, SNAPSHOTS);
  let ids: string[];
  try {
    if (!(await fs.exists(folder))) return [];
    ids = await fs.listDirs(folder);
  } catch {
    return [];
  }
  const entries: SnapshotEntry[] = [];
  for (const id of ids) {
    const dirPath = fs.join(folder, id);
    try {
      const manifest = JSON.parse(await fs.readText(fs.join(dirPath, MANIFEST_FILE))) as unknown;
      if (rules.isReadableSnapshotManifest(core, manifest)) entries.push({ id, dirPath, manifest });
    } catch {
      // An unreadable manifest hides its folder.
    }
  }
  return entries.sort((a, b) => (a.id < b.id ? 1 : a.id > b.id ? -1 : 0));
}

/**
 * The plan a snapshot holds. A plan-file wrapper ({format, plan}) is unwrapped; the
 * result must pass the plan schema. Raises with the file's path otherwise.
 */
export async function readSnapshotPlan(core: VelCore, entry: SnapshotEntry, fs: PracticeFileAccess): Promise<Plan> {
  const path = fs.join(entry.dirPath, PLAN_FILE);
  let value = JSON.parse(await fs.readText(path)) as unknown;
  if (value && typeof value === 'object' && 'plan' in value && 'format' in value)
    value = (value as { plan: unknown }).plan;
  const parsed = parsePlan(core, value);
  if (!parsed.ok) throw new Error(`snapshot plan at ${path} is not a plan: ${parsed.issues[0]?.message ?? 'invalid'}`);
  return parsed.value;
}

export interface SnapshotCapture {
  workspace: string;
  clientDir: string;
  clientName: string;
  planFileName: string;
  plan: { meta?: { planName?: string | null } };
  appVersion: string;
  refDataTaxYear: number;
  reason: 'manual' | 'document';
  at: Date;
  /** The sweep's headline figures of this plan, the baseline the practice sweep reads. */
  headlines?: unknown;
  document?: { fileName: string; title: string; bytes: Uint8Array };
}

export async function writeSnapshot(
  core: VelCore,
  capture: SnapshotCapture,
  fs: PracticeFileAccess,
): Promise<{ entry: SnapshotEntry; createdNew: boolean }> {
  await assertClientFolder(core, fs, capture.workspace, capture.clientDir);
  const planText = jsonText(capture.plan);
  const existing = await listSnapshots(core, capture.clientDir, fs);
  const latest = existing[0] ?? null;
  let reused: SnapshotEntry | null = null;
  if (latest) {
    try {
      if ((await fs.readText(fs.join(latest.dirPath, PLAN_FILE))) === planText) reused = latest;
    } catch {
      reused = null;
    }
  }
  const folder = fs.join(capture.clientDir, SNAPSHOTS);
  let dirPath: string;
  let id: string;
  if (reused) {
    ({ id, dirPath } = reused);
  } else {
    if (!(await fs.exists(folder))) await fs.makeDir(folder);
    else if (!(await fs.isRealDir(folder))) throw new Error('The snapshots folder is a link, so nothing was written.');
    const taken = await fs.listEntries(folder);
    id = rules.snapshotId(core, capture.at, taken);
    dirPath = fs.join(folder, id);
    await fs.makeDir(dirPath, { exclusive: true });
    await fs.writeTextNew(fs.join(dirPath, PLAN_FILE), planText);
  }
  const at = capture.at.toISOString();
  let documentFields: { documentName: string; documentTitle: string; documentSha256: string } | null = null;
  if (capture.document) {
    const taken = [
      ...(reused ? reused.manifest.documents.map((d) => d.fileName) : []),
      ...(await fs.listEntries(dirPath)),
    ];
    const name = rules.snapshotDocumentName(core, capture.document.fileName, taken);
    const path = fs.join(dirPath, name);
    if (rules.parentDir(core, path) !== dirPath)
      throw new Error('The document name does not stay in the snapshot folder.');
    await fs.writeBinary(path, capture.document.bytes, true);
    documentFields = {
      documentName: name,
      documentTitle: capture.document.title,
      documentSha256: await sha256Hex(capture.document.bytes),
    };
  }
  const manifest = rules.snapshotManifest(
    core,
    reused?.manifest ?? null,
    {
      clientName: capture.clientName,
      planFileName: capture.planFileName,
      planName: capture.plan.meta?.planName?.trim() ?? '',
      appVersion: capture.appVersion,
      refDataTaxYear: capture.refDataTaxYear,
      reason: capture.reason,
      at,
      ...(capture.headlines === undefined ? {} : { headlines: capture.headlines }),
      ...(documentFields ?? {}),
    },
    await sha256Hex(planText),
  );
  await fs.writeTextAtomic(fs.join(dirPath, MANIFEST_FILE), jsonText(manifest));
  return { entry: { id, dirPath, manifest }, createdNew: !reused };
}

export async function verifySnapshot(
  core: VelCore,
  entry: SnapshotEntry,
  fs: PracticeFileAccess,
): Promise<{ verdict: SnapshotVerdict; sentence: string }> {
  const actual: Record<string, string | null> = {};
  try {
    actual[PLAN_FILE] = await sha256Hex(await fs.readText(fs.join(entry.dirPath, PLAN_FILE)));
  } catch {
    actual[PLAN_FILE] = null;
  }
  for (const doc of entry.manifest.documents) {
    try {
      actual[doc.fileName] = await sha256Hex(
        await fs.readBinary(fs.join(entry.dirPath, rules.baseName(core, doc.fileName))),
      );
    } catch {
      actual[doc.fileName] = null;
    }
  }
  return rules.judgeSnapshot(core, entry.manifest as SnapshotManifest, actual);
}

export interface CaptureRequest {
  desktop: boolean;
  workspace: string | null;
  planPath: string | null;
  plan: SnapshotCapture['plan'];
  appVersion: string;
  refDataTaxYear: number;
  at: Date;
  headlines?: unknown;
  document?: { fileName?: string | null; title: string; bytes: Uint8Array };
}

/** Files a generated document (and the plan behind it) with the client's meeting record. */
export async function captureForDocument(
  core: VelCore,
  request: CaptureRequest,
  fs: PracticeFileAccess | null,
): Promise<rules.CaptureOutcome> {
  if (!request.desktop || !fs) return { kind: 'blocked', reason: 'not-desktop' };
  if (!request.workspace) return { kind: 'blocked', reason: 'no-workspace' };
  if (!request.planPath) return { kind: 'blocked', reason: 'unsaved-plan' };
  const clientDir = rules.clientDirForPlanPath(core, request.workspace, request.planPath);
  if (!clientDir) return { kind: 'blocked', reason: 'unfiled-plan' };
  try {
    let record = null;
    try {
      record = (await readClientRecord(core, clientDir, fs)).record;
    } catch (e) {
      logRecovered('agencySnapshot.readClient', e);
    }
    const result = await writeSnapshot(
      core,
      {
        workspace: request.workspace,
        clientDir,
        clientName: clientDisplayName(core, clientDir, record),
        planFileName: rules.baseName(core, request.planPath),
        plan: request.plan,
        appVersion: request.appVersion,
        refDataTaxYear: request.refDataTaxYear,
        reason: request.document ? 'document' : 'manual',
        at: request.at,
        headlines: request.headlines,
        document: request.document
          ? {
              fileName: request.document.fileName || 'report.pdf',
              title: request.document.title,
              bytes: request.document.bytes,
            }
          : undefined,
      },
      fs,
    );
    return { kind: 'captured', entry: result.entry, createdNew: result.createdNew };
  } catch (e) {
    logRecovered('agencySnapshot.capture', e);
    return { kind: 'failed', message: messageOf(e) };
  }
}
