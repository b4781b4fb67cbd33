// The Course Editor's narration tools (development builds only): the delivery
// settings and presets, the in-memory pronunciation catalog and key, the per-step and
// whole-course generation with their questions, and the log. With the development
// switch off the editor never creates the tools' controls, and `available` is false.
import type { VelCore } from '../../core';
import type { PronunciationEntry, PronunciationMode } from '../../core/generated/guidance';
import { errorText, type CourseDraft } from './draft';
import { findJargonTerms, type JargonRow } from './jargonCheck';
import { isNarrationUpToDate, TTS_VOICES, type InstructionPreset, type NarrationSettings } from './narration';
import { VOICE_SAMPLE_SENTENCE } from './voiceSamples';
import {
  addLogEntry,
  generateStepNarration,
  logEntryId,
  type NarrationLogEntry,
  type NarrationRunDeps,
} from './narrationRun';

export type NarrationQuestion =
  | { kind: 'up-to-date'; position: number }
  | { kind: 'missing'; position: number; words: string[] }
  | { kind: 'all'; pending: number; upToDate: number; words: string[] }
  | { kind: 'samples'; voices: string[] };

export interface NarrationState {
  settings: NarrationSettings;
  presets: InstructionPreset[];
  catalog: PronunciationEntry[];
  apiKey: string | null;
  log: NarrationLogEntry[];
  generating: number | null;
  progress: { done: number; total: number } | null;
  question: NarrationQuestion | null;
  keyDialog: boolean;
  settingsTab: 'voice' | 'pronunciation' | null;
  /** The text the Pronunciation tab's add form starts with. */
  prefill: string;
  logOpen: boolean;
  /** The step whose jargon check is shown, or null. */
  jargonStep: number | null;
  /** The catalog entry whose 🔊 Test is being spoken, by its text, or null. */
  testing: string | null;
  /** Each voice's sample address, by voice, once read from disk (null before). */
  samples: Record<string, string> | null;
  /** The voice whose sample is being made, or null. */
  sampling: string | null;
  error: string | null;
  notice: string | null;
}

export interface NarrationDeps extends Omit<NarrationRunDeps, 'showError' | 'log'> {
  /** True with the development switch on inside the desktop host. */
  available: boolean;
  storeSettings: (settings: NarrationSettings) => void;
  storePresets: (presets: InstructionPreset[]) => void;
  writeCatalog: (catalog: PronunciationEntry[]) => Promise<void>;
  validateKey: (key: string) => Promise<void>;
  saveKey: (key: string) => Promise<void>;
  setTimeout: (fn: () => void, ms: number) => void;
  /** Plays a clip at once; settles when playback has started. */
  playAudio: (bytes: Uint8Array) => Promise<void>;
  /** The voice samples on disk, as page addresses by voice. */
  listVoiceSamples: () => Promise<Record<string, string>>;
  /** Writes a voice's sample; answers its page address. */
  writeVoiceSample: (voice: string, bytes: Uint8Array) => Promise<string>;
}

/** What a pronunciation entry's 🔊 Test speaks, before the entry is applied. */
export const pronunciationTestSentence = (text: string) => `This step covers your ${text}.`;

export const NOTICE_MS = 4000;

export class NarrationController {
  state: NarrationState;
  private listeners = new Set<() => void>();
  /** What continues once a key has been validated. */
  private afterKey: (() => Promise<void>) | null = null;

  constructor(
    private readonly deps: NarrationDeps,
    initial: { settings: NarrationSettings; presets: InstructionPreset[]; catalog: PronunciationEntry[] },
  ) {
    this.state = {
      ...initial,
      apiKey: null,
      log: [],
      generating: null,
      progress: null,
      question: null,
      keyDialog: false,
      settingsTab: null,
      prefill: '',
      logOpen: false,
      jargonStep: null,
      testing: null,
      samples: null,
      sampling: null,
      error: null,
      notice: null,
    };
  }

  subscribe(fn: () => void): () => void {
    this.listeners.add(fn);
    return () => this.listeners.delete(fn);
  }

  set(patch: Partial<NarrationState>) {
    this.state = { ...this.state, ...patch };
    for (const fn of this.listeners) fn();
  }

  get busy(): boolean {
    return this.state.generating !== null || this.state.progress !== null;
  }

  private get core(): VelCore {
    return this.deps.core;
  }

  private upToDate(draft: CourseDraft, position: number): boolean {
    const step = draft.steps[position];
    return !!step && isNarrationUpToDate(this.core, step, this.state.settings, this.state.catalog);
  }

  private missingWords(instruction: string): string[] {
    return this.core.fn('findMissingPronunciations', { text: instruction, catalog: this.state.catalog });
  }

  // ── One step ────────────────────────────────────────────────────────────────
  async generateStep(position: number, confirmed: { upToDate?: boolean; missing?: boolean } = {}) {
    if (!this.deps.available || this.busy) return;
    const { draft } = this.deps.current();
    const step = draft?.steps[position];
    if (!draft || !step) return;
    if (!confirmed.upToDate && this.upToDate(draft, position))
      return this.set({ question: { kind: 'up-to-date', position } });
    const words = this.missingWords(step.instruction);
    if (!confirmed.missing && words.length > 0) return this.set({ question: { kind: 'missing', position, words } });
    await this.withKey(() => this.runStep(position));
  }

  private async runStep(position: number) {
    this.set({ generating: position, error: null });
    try {
      await generateStepNarration(this.runDeps(), position, this.state.settings, this.state.catalog, this.state.apiKey);
    } catch (e) {
      this.set({ error: `Couldn't generate audio: ${errorText(e)}` });
    } finally {
      this.set({ generating: null });
    }
  }

  private runDeps(): NarrationRunDeps {
    return {
      ...this.deps,
      showError: (message) => this.set({ error: message }),
      log: (entry) => this.set({ log: addLogEntry(this.state.log, entry) }),
    };
  }

  // ── Every step ──────────────────────────────────────────────────────────────
  askGenerateAll() {
    if (!this.deps.available || this.busy) return;
    const { draft } = this.deps.current();
    if (!draft || draft.steps.length === 0) return;
    let upToDate = 0;
    const words: string[] = [];
    draft.steps.forEach((s, i) => {
      if (this.upToDate(draft, i)) upToDate++;
      for (const w of this.missingWords(s.instruction)) if (!words.includes(w)) words.push(w);
    });
    this.set({ question: { kind: 'all', pending: draft.steps.length - upToDate, upToDate, words } });
  }

  private async runAll() {
    const start = this.deps.current().draft;
    if (!start) return;
    const total = start.steps.length;
    let skipped = 0;
    const failures: string[] = [];
    this.set({ progress: { done: 0, total }, error: null, notice: null });
    for (let i = 0; i < total; i++) {
      const draft = this.deps.current().draft;
      const step = draft?.steps[i];
      if (!draft || !step) break;
      if (this.upToDate(draft, i)) {
        skipped++;
        const at = this.deps.now();
        this.set({
          log: addLogEntry(this.state.log, {
            id: logEntryId(at, this.deps.random),
            at,
            stepTitle: step.title || `Step ${i + 1}`,
            source: this.deps.current().source,
            voice: this.state.settings.voice,
            instructions: '',
            textLength: step.instruction.length,
            outcome: 'skipped',
            detail: 'Already up to date — skipped.',
          }),
        });
      } else {
        this.set({ generating: i });
        try {
          await generateStepNarration(this.runDeps(), i, this.state.settings, this.state.catalog, this.state.apiKey);
        } catch (e) {
          failures.push(`${step.title || `Step ${i + 1}`}: ${errorText(e)}`);
        }
        this.set({ generating: null });
      }
      this.set({ progress: { done: i + 1, total } });
    }
    const generated = total - skipped - failures.length;
    this.set({ progress: null });
    if (failures.length > 0) {
      this.set({
        error: `Generated ${generated}/${total} steps${skipped > 0 ? ` (${skipped} already up to date, skipped)` : ''}. Failed:\n${failures.join('\n')}`,
      });
    } else {
      this.set({
        notice: `Generated ${generated}/${total} steps${skipped > 0 ? ` — ${skipped} already up to date, skipped` : ''}.`,
      });
      this.deps.setTimeout(() => this.set({ notice: null }), NOTICE_MS);
    }
  }

  /** The answer to the open question: go on, or not. */
  async answer(yes: boolean) {
    const q = this.state.question;
    this.set({ question: null });
    if (!q || !yes) return;
    if (q.kind === 'up-to-date') return this.generateStep(q.position, { upToDate: true });
    if (q.kind === 'missing') return this.generateStep(q.position, { upToDate: true, missing: true });
    if (q.kind === 'samples') return this.runAllSamples(q.voices);
    await this.withKey(() => this.runAll());
  }

  // ── The key ─────────────────────────────────────────────────────────────────
  private async withKey(then: () => Promise<void>) {
    if (!this.deps.available) return;
    if (this.state.apiKey) return then();
    this.afterKey = then;
    this.set({ keyDialog: true });
  }

  /** Checks a pasted key with a short request; on success keeps it in memory (and with the host when asked). */
  async validateKey(pasted: string, remember: boolean): Promise<string | null> {
    const key = pasted.trim();
    if (!key) return 'Paste an OpenAI API key first.';
    try {
      await this.deps.validateKey(key);
    } catch (e) {
      return errorText(e);
    }
    this.set({ apiKey: key });
    if (remember) {
      try {
        await this.deps.saveKey(key);
      } catch (e) {
        this.deps.logError('CourseEditor.saveOpenAiApiKey', e);
      }
    }
    this.set({ keyDialog: false });
    const then = this.afterKey;
    this.afterKey = null;
    if (then) await then();
    return null;
  }

  cancelKey() {
    this.afterKey = null;
    this.set({ keyDialog: false });
  }

  // ── Settings ────────────────────────────────────────────────────────────────
  openSettings(tab: 'voice' | 'pronunciation' = 'voice', prefill = '') {
    this.set({ settingsTab: tab, prefill, question: null, jargonStep: null });
  }

  // ── Jargon check ────────────────────────────────────────────────────────────
  checkJargon(position: number) {
    if (this.deps.available) this.set({ jargonStep: position });
  }

  /** The jargon rows of the checked step's instruction, as the draft is now; null when none is checked. */
  jargonRows(): JargonRow[] | null {
    const position = this.state.jargonStep;
    const step = position === null ? undefined : this.deps.current().draft?.steps[position];
    return step ? findJargonTerms(step.instruction, this.state.catalog) : null;
  }

  // ── Pronunciation test ──────────────────────────────────────────────────────
  /** Speaks one entry in a short sentence, with that entry alone applied, and plays it. */
  async testEntry(entry: PronunciationEntry) {
    if (!this.deps.available || this.state.testing !== null) return;
    await this.withKey(() => this.runTest(entry));
  }

  private async runTest(entry: PronunciationEntry) {
    const { voice } = this.state.settings;
    const instructions = this.state.settings.instructions.trim();
    // A phonetic entry with no spelling leaves its text as written, which is then spoken.
    const text: string = this.core.fn('applyPronunciations', {
      text: pronunciationTestSentence(entry.text),
      catalog: [entry],
    });
    const at = this.deps.now();
    const logged = (outcome: 'success' | 'error', detail: string) =>
      this.set({
        log: addLogEntry(this.state.log, {
          id: logEntryId(at, this.deps.random),
          at,
          stepTitle: `Pronunciation test: ${entry.text}`,
          source: this.deps.current().source,
          voice,
          instructions,
          textLength: text.length,
          outcome,
          detail,
        }),
      });
    this.set({ testing: entry.text, error: null });
    try {
      const bytes = await this.deps.generateAudio({
        text,
        voice,
        instructions: instructions || null,
        apiKeyOverride: this.state.apiKey,
      });
      await this.deps.playAudio(bytes);
      logged('success', `Played back (${bytes.length} bytes)`);
    } catch (e) {
      logged('error', errorText(e));
      this.deps.logError('CourseEditor.testPronunciation', e);
      this.set({ error: `Couldn't generate test audio: ${errorText(e)}` });
    } finally {
      this.set({ testing: null });
    }
  }

  // ── Voice samples ───────────────────────────────────────────────────────────
  /** Reads which voices have a sample on disk (the Voice & Delivery tab, each time it opens). */
  async loadSamples() {
    if (!this.deps.available) return;
    try {
      this.set({ samples: await this.deps.listVoiceSamples() });
    } catch (e) {
      this.deps.logError('CourseEditor.listVoiceSamples', e);
      this.set({ samples: {}, error: `Couldn't read the voice samples: ${errorText(e)}` });
    }
  }

  /** One voice's sample: the fixed sentence with no delivery instructions, saved under the voice's name. */
  private async makeSample(voice: string) {
    this.set({ sampling: voice });
    try {
      const bytes = await this.deps.generateAudio({
        text: VOICE_SAMPLE_SENTENCE,
        voice,
        instructions: null,
        apiKeyOverride: this.state.apiKey,
      });
      const address = await this.deps.writeVoiceSample(voice, bytes);
      this.set({ samples: { ...this.state.samples, [voice]: address } });
    } finally {
      this.set({ sampling: null });
    }
  }

  async generateSample(voice: string) {
    if (!this.deps.available || this.state.sampling !== null) return;
    this.set({ error: null });
    try {
      await this.makeSample(voice);
    } catch (e) {
      this.deps.logError('CourseEditor.generateVoiceSample', e);
      this.set({ error: `${voice}: ${errorText(e)}` });
    }
  }

  /** "Generate all samples": asks first, for the voices that have none. */
  askGenerateAllSamples() {
    if (!this.deps.available || this.state.sampling !== null) return;
    const have = this.state.samples ?? {};
    const voices = TTS_VOICES.filter((v) => !have[v]);
    if (voices.length > 0) this.set({ question: { kind: 'samples', voices } });
  }

  private async runAllSamples(voices: readonly string[]) {
    const failures: string[] = [];
    this.set({ error: null });
    for (const voice of voices) {
      try {
        await this.makeSample(voice);
      } catch (e) {
        this.deps.logError('CourseEditor.generateAllVoiceSamples', e);
        failures.push(`${voice}: ${errorText(e)}`);
      }
    }
    if (failures.length > 0) this.set({ error: `Failed:\n${failures.join('\n')}` });
  }

  chooseVoice(voice: string) {
    const settings = { ...this.state.settings, voice };
    this.deps.storeSettings(settings);
    this.set({ settings });
  }

  saveInstructions(instructions: string) {
    const settings = { ...this.state.settings, instructions };
    this.deps.storeSettings(settings);
    this.set({ settings, settingsTab: null });
  }

  /** Replaces a preset of the same name and puts it last. */
  savePreset(name: string, text: string) {
    const trimmed = name.trim();
    if (!trimmed) return;
    const presets = [...this.state.presets.filter((p) => p.name !== trimmed), { name: trimmed, text }];
    this.deps.storePresets(presets);
    this.set({ presets });
  }

  deletePreset(name: string) {
    const presets = this.state.presets.filter((p) => p.name !== name);
    this.deps.storePresets(presets);
    this.set({ presets });
  }

  /** Adds an entry (replacing one with the same text), upper-casing the text as typed. */
  async addEntry(text: string, mode: PronunciationMode, say: string) {
    const spelled = text.trim().toUpperCase();
    if (!spelled || (mode === 'phonetic' && !say.trim())) return;
    const entry: PronunciationEntry =
      mode === 'phonetic' ? { text: spelled, mode, say: say.trim() } : { text: spelled, mode };
    await this.replaceCatalog([...this.state.catalog.filter((e) => e.text !== spelled), entry]);
  }

  async removeEntry(text: string) {
    await this.replaceCatalog(this.state.catalog.filter((e) => e.text !== text));
  }

  private async replaceCatalog(catalog: PronunciationEntry[]) {
    this.set({ catalog, prefill: '' });
    try {
      await this.deps.writeCatalog(catalog);
    } catch (e) {
      this.set({ error: `Couldn't save the pronunciation catalog: ${errorText(e)}` });
    }
  }
}
