// Generating one step's narration (development builds only): the step's text after
// the pronunciation catalog, split by the host's token counts, one speech request per
// piece, the clip saved and attached, every run logged. The document counter and a
// fresh read of the draft after every wait keep a late clip out of another lesson.
import type { VelCore } from '../../core';
import type { PronunciationEntry } from '../../core/generated/guidance';
import { errorText, type CourseDraft, type EditorSource } from './draft';
import { groupSeparator, splitNarrationText, type NarrationSettings } from './narration';

export type NarrationOutcome = 'success' | 'skipped' | 'error';

export interface NarrationLogEntry {
  id: string;
  at: number;
  stepTitle: string;
  source: EditorSource;
  voice: string;
  instructions: string;
  textLength: number;
  outcome: NarrationOutcome;
  detail: string;
}

export const NARRATION_LOG_LIMIT = 50;
export const NO_INSTRUCTION_TEXT = 'This step has no instruction text to convert.';

/** Newest first, at most 50 entries. */
export function addLogEntry(log: readonly NarrationLogEntry[], entry: NarrationLogEntry): NarrationLogEntry[] {
  return [entry, ...log].slice(0, NARRATION_LOG_LIMIT);
}

/** The time in base 36, "-", and six random base-36 characters. */
export function logEntryId(now: number, random: () => number): string {
  let tail = '';
  for (let i = 0; i < 6; i++) tail += Math.floor(random() * 36).toString(36);
  return `${now.toString(36)}-${tail}`;
}

export interface NarrationRunDeps {
  core: VelCore;
  /** The draft, source and document counter as they are now. */
  current: () => { draft: CourseDraft | null; source: EditorSource; documentCounter: number };
  countTokens: (text: string) => Promise<number>;
  generateAudio: (args: {
    text: string;
    voice: string;
    instructions: string | null;
    apiKeyOverride: string | null;
  }) => Promise<Uint8Array>;
  /** Saves the clip under a free name made from the base name; answers the name. */
  saveAudio: (bytes: Uint8Array, baseName: string) => Promise<string>;
  previewUrl: (name: string) => Promise<string>;
  recordPreview: (name: string, url: string) => void;
  /** Sets the step's clip and stamp in the draft and saves the course. */
  attach: (position: number, patch: { audioFilename: string; audioSourceHash: string }) => Promise<void>;
  showError: (message: string) => void;
  log: (entry: NarrationLogEntry) => void;
  logError: (source: string, error: unknown) => void;
  now: () => number;
  random: () => number;
  locale?: string;
}

/**
 * Generates, saves and attaches one step's narration. Rejects with "While <phase>: …"
 * when a phase fails; a clip finished after a switch to another lesson is kept on
 * disk but not attached.
 */
export async function generateStepNarration(
  deps: NarrationRunDeps,
  position: number,
  settings: NarrationSettings,
  catalog: PronunciationEntry[],
  apiKey: string | null,
): Promise<void> {
  const start = deps.current();
  // Read now: the editor may hand back the same state object, changed, later on.
  const startCounter = start.documentCounter;
  const step = start.draft?.steps[position];
  if (!step) throw new Error('That step no longer exists.');
  const { core } = deps;
  const text = core.fn('applyPronunciations', { text: step.instruction, catalog });
  const instructions = settings.instructions.trim();
  const context = {
    stepTitle: step.title || `Step ${position + 1}`,
    source: start.source,
    voice: settings.voice,
    instructions,
    textLength: step.instruction.trim().length,
  };
  const log = (outcome: NarrationOutcome, detail: string) => {
    const at = deps.now();
    deps.log({ id: logEntryId(at, deps.random), at, ...context, outcome, detail });
  };

  let phase = 'splitting text into chunks';
  try {
    const pieces = await splitNarrationText(core, text, instructions, deps.countTokens);
    if (pieces.length === 0) throw new Error(NO_INSTRUCTION_TEXT);
    const clips: Uint8Array[] = [];
    for (let i = 0; i < pieces.length; i++) {
      phase =
        pieces.length === 1
          ? 'requesting audio from OpenAI'
          : `requesting audio from OpenAI (segment ${i + 1}/${pieces.length})`;
      const refusal = core.fn('checkNarrationText', { text: pieces[i], groupSeparator: groupSeparator(deps.locale) });
      if (refusal) throw new Error(refusal);
      clips.push(
        await deps.generateAudio({
          text: pieces[i].trim(),
          voice: settings.voice,
          instructions: instructions || null,
          apiKeyOverride: apiKey?.trim() || null,
        }),
      );
    }
    const bytes = clips.length === 1 ? clips[0] : concatBytes(clips);
    phase = 'saving the audio file';
    const name = await deps.saveAudio(bytes, 'narration.mp3');
    phase = 'resolving a preview URL';
    deps.recordPreview(name, await deps.previewUrl(name));
    const size = bytes.length.toLocaleString(deps.locale);
    log(
      'success',
      pieces.length > 1
        ? `Saved as ${name} (${size} bytes, ${pieces.length} segments concatenated)`
        : `Saved as ${name} (${size} bytes)`,
    );
    const now = deps.current();
    if (now.documentCounter !== startCounter) {
      const message = `Saved as ${name}, but you'd switched to a different lesson before this finished — not attached to any step to avoid attaching it to the wrong one. Find it via 🧹 Unused audio files.`;
      log('error', message);
      deps.logError('CourseEditor.generateStepAudio.lessonSwitched', new Error(message));
      deps.showError(message);
      return;
    }
    if (!now.draft?.steps[position]) return;
    await deps.attach(position, {
      audioFilename: name,
      audioSourceHash: core.fn('narrationSourceHash', { text, voice: settings.voice, instructions }),
    });
  } catch (e) {
    const message = `While ${phase}: ${errorText(e)}`;
    log('error', message);
    deps.logError('CourseEditor.generateStepAudio', e);
    throw new Error(message, { cause: e });
  }
}

function concatBytes(parts: Uint8Array[]): Uint8Array {
  const out = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  let at = 0;
  for (const p of parts) {
    out.set(p, at);
    at += p.length;
  }
  return out;
}
