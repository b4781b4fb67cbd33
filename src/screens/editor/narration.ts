// Narration of course steps on the page: the voices and stored delivery settings, the
// built-in pronunciation catalog, whether a step's clip still matches its text, and
// (development builds only) splitting a step's text by the host's token counts and
// asking the host for the audio. The rules themselves are the core's (guidance/narration).
import type { VelCore } from '../../core';
import type { NarrationSplit, PronunciationEntry } from '../../core/generated/guidance';
import { fileHost } from '../../storage/fileHost';
import { courseMediaAddress } from '../../training/customCourses';
import builtInCatalog from '../../training/pronunciations.json';
import type { StepDraft } from './draft';

export const TTS_VOICES = [
  'alloy',
  'ash',
  'ballad',
  'coral',
  'echo',
  'fable',
  'nova',
  'onyx',
  'sage',
  'shimmer',
  'verse',
  'marin',
  'cedar',
] as const;
export const DEFAULT_TTS_VOICE = 'marin';
export const DEFAULT_TTS_INSTRUCTIONS =
  'Speak in a calm, trustworthy, professional instructional voice. Use a moderate pace. Pause naturally between paragraphs. Clearly pronounce financial abbreviations and numbers. Do not sound promotional.';

export const STALE_NARRATION_WARNING =
  '⚠ The step text, voice, or narration settings changed since this audio was generated — it may no longer match.';
export const REGENERATE_HINT = ' Regenerate to bring it back in sync.';

export interface InstructionPreset {
  name: string;
  text: string;
}

/** The stored voice (used as stored) and delivery instructions. */
export interface NarrationSettings {
  voice: string;
  instructions: string;
}

export interface NarrationStorageKeys {
  voice: string;
  instructions: string;
  presets: string;
}

function readItem(store: Storage | null, key: string): string | null {
  try {
    return store?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

export function readNarrationSettings(store: Storage | null, keys: NarrationStorageKeys): NarrationSettings {
  return {
    voice: readItem(store, keys.voice) ?? DEFAULT_TTS_VOICE,
    instructions: readItem(store, keys.instructions) ?? DEFAULT_TTS_INSTRUCTIONS,
  };
}

/** A missing, unreadable or non-array value reads as no presets; malformed entries are dropped. */
export function readInstructionPresets(store: Storage | null, keys: NarrationStorageKeys): InstructionPreset[] {
  const raw = readItem(store, keys.presets);
  if (raw === null) return [];
  let value: unknown;
  try {
    value = JSON.parse(raw);
  } catch {
    return [];
  }
  if (!Array.isArray(value)) return [];
  return value.filter(
    (p): p is InstructionPreset =>
      typeof p === 'object' &&
      p !== null &&
      typeof (p as InstructionPreset).name === 'string' &&
      typeof (p as InstructionPreset).text === 'string',
  );
}

/** The built-in catalog through the core's schema parse; empty when it does not read. */
export function builtInPronunciationCatalog(core: VelCore): PronunciationEntry[] {
  try {
    return core.fn('parsePronunciationCatalog', { value: builtInCatalog }) ?? [];
  } catch {
    return [];
  }
}

/** The stamp of what a step's clip speaks: its instruction after the catalog, the voice and the instructions. */
export function stepNarrationHash(
  core: VelCore,
  instruction: string,
  settings: NarrationSettings,
  catalog: PronunciationEntry[],
): string {
  const text = core.fn('applyPronunciations', { text: instruction, catalog });
  return core.fn('narrationSourceHash', { text, voice: settings.voice, instructions: settings.instructions.trim() });
}

export function isNarrationUpToDate(
  core: VelCore,
  step: Pick<StepDraft, 'instruction' | 'audioFilename' | 'audioSourceHash'>,
  settings: NarrationSettings,
  catalog: PronunciationEntry[],
): boolean {
  if (!step.audioFilename || !step.audioSourceHash) return false;
  return step.audioSourceHash === stepNarrationHash(core, step.instruction, settings, catalog);
}

/** The positions of the steps whose clip has a stamp that no longer matches (a clip without one is not judged). */
export function staleNarrationSteps(
  core: VelCore,
  steps: ReadonlyArray<Pick<StepDraft, 'instruction' | 'audioFilename' | 'audioSourceHash'>>,
  settings: NarrationSettings,
  catalog: PronunciationEntry[],
): Set<number> {
  const out = new Set<number>();
  steps.forEach((s, i) => {
    if (s.audioFilename && s.audioSourceHash && !isNarrationUpToDate(core, s, settings, catalog)) out.add(i);
  });
  return out;
}

export function staleNarrationText(narrationAvailable: boolean): string {
  return STALE_NARRATION_WARNING + (narrationAvailable ? REGENERATE_HINT : '');
}

/** The user's digit-group separator ("," in en-US), for the over-long text refusal. */
export function groupSeparator(locale?: string): string {
  return new Intl.NumberFormat(locale).formatToParts(10000).find((p) => p.type === 'group')?.value ?? ',';
}

/**
 * Splits a step's text into pieces that fit one speech request, asking `countTokens`
 * (the host's count) for each text the core's split needs, round by round.
 */
export async function splitNarrationText(
  core: VelCore,
  text: string,
  instructions: string,
  countTokens: (text: string) => Promise<number>,
): Promise<string[]> {
  const counts: Record<string, number> = {};
  // Instructions and whole text, paragraphs, sentences, packed sentence groups.
  for (let round = 0; round < 6; round++) {
    const split: NarrationSplit = core.fn('splitNarrationText', { text, instructions, counts });
    if (split.needCounts.length === 0) return split.pieces;
    for (const t of split.needCounts) counts[t] = await countTokens(t.trim());
  }
  throw new Error('Splitting the narration text did not settle.');
}

export const CATALOG_ONLY_IN_DEV = 'Editing the pronunciation catalog is only available in a local dev build.';

/** The catalog file's text: 2-space JSON and a final line feed. */
export function pronunciationCatalogText(catalog: readonly PronunciationEntry[]): string {
  return `${JSON.stringify(catalog, null, 2)}\n`;
}

/** Where My Courses keep their clips: training-courses/audio under the application-data folder. */
export async function narrationClipFolder(): Promise<string> {
  const dir = `${await fileHost().appDataDir()}/training-courses/audio`;
  await fileHost().mkdir(dir, true);
  return dir;
}

export async function narrationClipAddress(name: string): Promise<string> {
  return courseMediaAddress(`${await narrationClipFolder()}/${name}`);
}
