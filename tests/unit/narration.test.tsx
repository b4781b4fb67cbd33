// Course-step narration on the page: the stored voice and instructions, the built-in
// pronunciation catalog through the core, the staleness warning of the Audio section
// (shown in every build) and the rounds of splitting a long text by token counts.
import { readFileSync } from 'node:fs';
import { renderToStaticMarkup } from 'react-dom/server';
import { beforeAll, describe, expect, it } from 'vitest';
import { DEVELOPMENT_BUILD } from '../../src/app/developmentBuild';
import { loadCore, type VelCore } from '../../src/core';
import { parseCourseDraft, type CourseDraft } from '../../src/screens/editor/draft';
import { GuidedForm } from '../../src/screens/editor/GuidedForm';
import {
  builtInPronunciationCatalog,
  CATALOG_ONLY_IN_DEV,
  DEFAULT_TTS_INSTRUCTIONS,
  DEFAULT_TTS_VOICE,
  readInstructionPresets,
  readNarrationSettings,
  splitNarrationText,
  staleNarrationSteps,
  staleNarrationText,
  stepNarrationHash,
  TTS_VOICES,
} from '../../src/screens/editor/narration';
import { generateStepNarration, type NarrationLogEntry } from '../../src/screens/editor/narrationRun';
import { NarrationController } from '../../src/screens/editor/narrationState';
import { NarrationDialogs } from '../../src/screens/editor/NarrationTools';
import { VOICE_SAMPLE_SENTENCE } from '../../src/screens/editor/voiceSamples';
import { findJargonTerms, jargonCoverageText, NO_JARGON_FOUND } from '../../src/screens/editor/jargonCheck';
import { getRefData } from '../../src/core/refdata';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
let core: VelCore;
beforeAll(async () => {
  core = await loadCore({ wasmBinary });
}, 60_000);

const KEYS = { voice: 'v', instructions: 'i', presets: 'p' };
function storage(items: Record<string, string>): Storage {
  const m = new Map(Object.entries(items));
  return {
    getItem: (k: string) => m.get(k) ?? null,
    setItem: (k: string, v: string) => void m.set(k, v),
    removeItem: (k: string) => void m.delete(k),
    clear: () => m.clear(),
    key: () => null,
    get length() {
      return m.size;
    },
  };
}

const INSTRUCTION = 'Your RMDs start at 73.\n\nIRMAA may apply.';

function lessonWithAudio(hash: string | null): CourseDraft {
  const text = `# Narrated
<!-- lesson-id: narrated -->

## First step
- route: /
- audio: narration.mp3
${hash ? `- audio-hash: ${hash}\n` : ''}
${INSTRUCTION}
`;
  const parsed = parseCourseDraft(core, text);
  if (!parsed.ok) throw new Error(parsed.error);
  return parsed.draft;
}

describe('narration settings', () => {
  it('reads the stored voice and instructions, defaulting to marin and the default text', () => {
    expect(TTS_VOICES).toHaveLength(13);
    expect(readNarrationSettings(storage({}), KEYS)).toEqual({
      voice: DEFAULT_TTS_VOICE,
      instructions: DEFAULT_TTS_INSTRUCTIONS,
    });
    // The voice is used as stored, even when it is no voice of the list; empty instructions stay empty.
    expect(readNarrationSettings(storage({ v: 'robot', i: '' }), KEYS)).toEqual({ voice: 'robot', instructions: '' });
  });

  it('keeps only well-formed presets', () => {
    const presets = (raw: string) => readInstructionPresets(storage({ p: raw }), KEYS);
    expect(presets('not json')).toEqual([]);
    expect(presets('{"name":"a","text":"b"}')).toEqual([]);
    expect(presets('[{"name":"Upbeat","text":"Brighter."},{"name":1,"text":"x"},null,"s",{"name":"n"}]')).toEqual([
      { name: 'Upbeat', text: 'Brighter.' },
    ]);
    expect(readInstructionPresets(storage({}), KEYS)).toEqual([]);
  });
});

describe('the built-in pronunciation catalog', () => {
  it('reads through the core and rewrites step texts', () => {
    const catalog = builtInPronunciationCatalog(core);
    expect(catalog).toHaveLength(94);
    expect(core.fn('applyPronunciations', { text: 'IRMAA and IRMAA', catalog })).toBe('Erma and IRMAA');
    expect(core.fn('findMissingPronunciations', { text: 'The IRA and the XYZ', catalog })).toEqual(['XYZ']);
  });
});

describe('the staleness warning', () => {
  const settings = { voice: DEFAULT_TTS_VOICE, instructions: DEFAULT_TTS_INSTRUCTIONS };

  it('judges a clip by the hash of its text after the catalog, the voice and the instructions', () => {
    const catalog = builtInPronunciationCatalog(core);
    const current = stepNarrationHash(core, INSTRUCTION, settings, catalog);
    const stale = (hash: string | null, s = settings, edit?: string) => {
      const draft = lessonWithAudio(hash);
      const steps = edit === undefined ? draft.steps : [{ ...draft.steps[0], instruction: edit }];
      return staleNarrationSteps(core, steps, s, catalog).has(0);
    };
    expect(stale(current)).toBe(false);
    // Padding of the instructions does not matter: they are trimmed.
    expect(stale(current, { ...settings, instructions: `  ${DEFAULT_TTS_INSTRUCTIONS}\n` })).toBe(false);
    // A step copied from a lesson whose clip was made with another voice.
    const otherVoice = stepNarrationHash(core, INSTRUCTION, { ...settings, voice: 'cedar' }, catalog);
    expect(stale(otherVoice)).toBe(true);
    expect(stale(current, { ...settings, instructions: 'Faster.' })).toBe(true);
    expect(stale(current, settings, `${INSTRUCTION} More.`)).toBe(true);
    // A new catalog entry changes what would be spoken.
    const withEntry = [...catalog, { text: 'Your', mode: 'phonetic' as const, say: 'Yore' }];
    expect(staleNarrationSteps(core, lessonWithAudio(current).steps, settings, withEntry).has(0)).toBe(true);
    // A clip without a hash is not judged.
    expect(stale(null)).toBe(false);
  });

  it('shows the sentence in the Audio section, without the regenerate hint when narration is off', () => {
    const catalog = builtInPronunciationCatalog(core);
    const hash = stepNarrationHash(core, INSTRUCTION, { ...settings, voice: 'cedar' }, catalog);
    const draft = lessonWithAudio(hash);
    const html = (available: boolean) =>
      renderToStaticMarkup(
        <GuidedForm
          draft={draft}
          onChange={() => {}}
          readOnly={false}
          examplePlans={[]}
          collapsed={new Set()}
          onToggle={() => {}}
          highlighted={null}
          toggleCells={(a, b) => ({ a, b })}
          narrationStale={staleNarrationSteps(core, draft.steps, settings, catalog)}
          narrationAvailable={available}
        />,
      );
    expect(DEVELOPMENT_BUILD).toBe(false);
    const shipped = html(false);
    expect(shipped).toContain(
      '⚠ The step text, voice, or narration settings changed since this audio was generated — it may no longer match.',
    );
    expect(shipped).not.toContain('Regenerate');
    expect(html(true)).toContain('Regenerate to bring it back in sync.');
    expect(staleNarrationText(true)).toMatch(/may no longer match\. Regenerate to bring it back in sync\.$/);
  });
});

describe('splitting a long step text', () => {
  it('asks for the counts the core needs, trimmed, and returns its pieces', async () => {
    const asked: string[] = [];
    const words = (n: number) => Array.from({ length: n }, () => 'word').join(' ');
    const count = async (t: string) => {
      asked.push(t);
      return t.split(/\s+/).filter(Boolean).length;
    };
    const text = `  ${words(1000)}\n\n${words(1000)}\n\n\n${words(1000)}  `;
    const pieces = await splitNarrationText(core, text, '', count);
    expect(pieces).toEqual([words(1000), words(1000), words(1000)]);
    expect(asked.every((t) => t === t.trim())).toBe(true);
    expect(await splitNarrationText(core, '   ', 'Calm.', count)).toEqual([]);
    expect(core.fn('narrationTokenBudget', { instructionTokens: 100 })).toBe(1850);
    expect(core.fn('narrationTokenBudget', {})).toBe(1950);
  });

  it('refuses empty and over-long texts with the grouped length', () => {
    expect(core.fn('checkNarrationText', { text: '  ', groupSeparator: ',' })).toBe(
      'This step has no instruction text to convert.',
    );
    expect(core.fn('checkNarrationText', { text: 'x'.repeat(20000), groupSeparator: ',' })).toBeNull();
    expect(core.fn('checkNarrationText', { text: 'x'.repeat(25000), groupSeparator: ',' })).toContain(
      'is 25,000 characters — ',
    );
  });
});

describe('generating a step (development builds)', () => {
  const settings = { voice: 'cedar', instructions: ' Calm. ' };
  type Deps = Parameters<typeof generateStepNarration>[0];

  function setup(instruction: string, overrides: Partial<Deps> = {}) {
    let draft = lessonWithAudio(null);
    draft = { ...draft, steps: [{ ...draft.steps[0], title: '', instruction, audioFilename: '' }] };
    const state = { draft, source: 'custom' as const, documentCounter: 3 };
    const calls = {
      audio: [] as Array<{ text: string; voice: string; instructions: string | null; apiKeyOverride: string | null }>,
      attached: [] as Array<{ position: number; patch: { audioFilename: string; audioSourceHash: string } }>,
      log: [] as NarrationLogEntry[],
      errors: [] as string[],
      shown: [] as string[],
    };
    const deps: Deps = {
      core,
      current: () => state,
      countTokens: async (t) => t.split(/\s+/).filter(Boolean).length,
      generateAudio: async (args) => {
        calls.audio.push(args);
        return new Uint8Array([calls.audio.length, 0xff]);
      },
      saveAudio: async () => 'narration-2.mp3',
      previewUrl: async (name) => `asset://localhost/${name}`,
      recordPreview: () => {},
      attach: async (position, patch) => void calls.attached.push({ position, patch }),
      showError: (m) => void calls.shown.push(m),
      log: (e) => void calls.log.push(e),
      logError: (source) => void calls.errors.push(source),
      now: () => 1_700_000_000_000,
      random: () => 0.5,
      locale: 'en-US',
      ...overrides,
    };
    return { deps, state, calls };
  }

  it('speaks the text after the catalog piece by piece, joins the clips and stamps the step', async () => {
    const catalog = builtInPronunciationCatalog(core);
    const para = `The RMD rules. ${Array.from({ length: 1200 }, () => 'word').join(' ')}`;
    const { deps, calls } = setup(`${para}\n\n${para}`);
    await generateStepNarration(deps, 0, settings, catalog, ' sk-key ');
    expect(calls.audio).toHaveLength(2);
    expect(calls.audio[0]).toMatchObject({ voice: 'cedar', instructions: 'Calm.', apiKeyOverride: 'sk-key' });
    expect(calls.audio[0].text.startsWith('The R M D rules.')).toBe(true);
    const spoken = core.fn('applyPronunciations', { text: `${para}\n\n${para}`, catalog });
    expect(calls.attached).toEqual([
      {
        position: 0,
        patch: {
          audioFilename: 'narration-2.mp3',
          audioSourceHash: core.fn('narrationSourceHash', { text: spoken, voice: 'cedar', instructions: 'Calm.' }),
        },
      },
    ]);
    expect(calls.log).toHaveLength(1);
    expect(calls.log[0]).toMatchObject({
      id: `${(1_700_000_000_000).toString(36)}-iiiiii`,
      stepTitle: 'Step 1',
      outcome: 'success',
      detail: 'Saved as narration-2.mp3 (4 bytes, 2 segments concatenated)',
      instructions: 'Calm.',
    });
  });

  it('keeps a clip finished after a switch to another lesson out of the new one', async () => {
    const { deps, state, calls } = setup('Short text.', {
      saveAudio: async () => {
        state.documentCounter++;
        return 'narration.mp3';
      },
    });
    await generateStepNarration(deps, 0, settings, [], null);
    expect(calls.attached).toEqual([]);
    expect(calls.shown[0]).toMatch(/^Saved as narration\.mp3, but you'd switched to a different lesson/);
    expect(calls.errors).toEqual(['CourseEditor.generateStepAudio.lessonSwitched']);
    expect(calls.log.map((e) => e.outcome)).toEqual(['success', 'error']);
  });

  it('names the phase that failed', async () => {
    const refused = setup('Short text.', {
      generateAudio: async () => {
        throw 'AI narration is only available in a local dev build.';
      },
    });
    await expect(generateStepNarration(refused.deps, 0, settings, [], null)).rejects.toThrow(
      'While requesting audio from OpenAI: AI narration is only available in a local dev build.',
    );
    expect(refused.calls.errors).toEqual(['CourseEditor.generateStepAudio']);
    const empty = setup('   ');
    await expect(generateStepNarration(empty.deps, 0, settings, [], null)).rejects.toThrow(
      'While splitting text into chunks: This step has no instruction text to convert.',
    );
    await expect(generateStepNarration(empty.deps, 5, settings, [], null)).rejects.toThrow(
      'That step no longer exists.',
    );
  });
});

// The narration tools over a one-step lesson whose instruction is given.
function controller(
  available: boolean,
  instruction = 'The XYZ rule.',
  overrides: Partial<ConstructorParameters<typeof NarrationController>[0]> = {},
) {
  let draft = lessonWithAudio(null);
  draft = { ...draft, steps: [{ ...draft.steps[0], instruction }] };
  const validated: string[] = [];
  const deps = {
    available,
    core,
    current: () => ({ draft, source: 'custom' as const, documentCounter: 0 }),
    countTokens: async () => 1,
    generateAudio: async () => new Uint8Array([1]),
    saveAudio: async () => 'narration.mp3',
    previewUrl: async () => '',
    recordPreview: () => {},
    attach: async () => {},
    logError: () => {},
    now: () => 0,
    random: () => 0,
    storeSettings: () => {},
    storePresets: () => {},
    writeCatalog: async () => {
      throw CATALOG_ONLY_IN_DEV;
    },
    validateKey: async (key: string) => void validated.push(key),
    saveKey: async () => {},
    setTimeout: () => {},
    playAudio: async () => {},
    listVoiceSamples: async (): Promise<Record<string, string>> => ({}),
    writeVoiceSample: async (voice: string) => `asset://localhost/samples/${voice}.mp3`,
    ...overrides,
  };
  const c = new NarrationController(deps, {
    settings: { voice: DEFAULT_TTS_VOICE, instructions: DEFAULT_TTS_INSTRUCTIONS },
    presets: [],
    catalog: builtInPronunciationCatalog(core),
  });
  return { c, validated };
}

describe('the narration tools', () => {
  it('asks about unknown words, then for a key, before spending a request', async () => {
    const { c, validated } = controller(true);
    await c.generateStep(0);
    expect(c.state.question).toEqual({ kind: 'missing', position: 0, words: ['XYZ'] });
    await c.answer(true);
    expect(c.state.keyDialog).toBe(true);
    expect(await c.validateKey('   ', true)).toBe('Paste an OpenAI API key first.');
    expect(await c.validateKey(' sk-1 ', false)).toBeNull();
    expect(validated).toEqual(['sk-1']);
    expect(c.state.keyDialog).toBe(false);
    expect(c.state.log[0]).toMatchObject({ outcome: 'success', detail: 'Saved as narration.mp3 (1 bytes)' });
  });

  it('does nothing with the development switch off', async () => {
    const { c } = controller(false);
    await c.generateStep(0);
    c.askGenerateAll();
    expect(c.state.question).toBeNull();
    expect(c.state.keyDialog).toBe(false);
  });

  it('replaces presets by name and reports a catalog that could not be saved', async () => {
    const { c } = controller(true);
    c.savePreset('Upbeat', 'A');
    c.savePreset('Slow', 'B');
    c.savePreset(' Upbeat ', 'C');
    expect(c.state.presets).toEqual([
      { name: 'Slow', text: 'B' },
      { name: 'Upbeat', text: 'C' },
    ]);
    await c.addEntry('xyz', 'phonetic', ' zee ');
    expect(c.state.catalog.at(-1)).toEqual({ text: 'XYZ', mode: 'phonetic', say: 'zee' });
    expect(c.state.error).toBe(
      "Couldn't save the pronunciation catalog: Editing the pronunciation catalog is only available in a local dev build.",
    );
  });

  it('speaks a catalog entry alone in its test sentence and plays it, logging the outcome', async () => {
    const spoken: string[] = [];
    const played: number[] = [];
    const errors: string[] = [];
    const { c } = controller(true, 'x', {
      generateAudio: async (args) => {
        spoken.push(args.text);
        expect(args).toMatchObject({
          voice: DEFAULT_TTS_VOICE,
          instructions: DEFAULT_TTS_INSTRUCTIONS,
          apiKeyOverride: 'sk',
        });
        return new Uint8Array([1, 2, 3]);
      },
      playAudio: async (bytes) => void played.push(bytes.length),
      logError: (source) => void errors.push(source),
    });
    // Without a key in memory the key dialog comes first.
    await c.testEntry({ text: 'IRMAA', mode: 'phonetic', say: 'Erma' });
    expect(c.state.keyDialog).toBe(true);
    c.cancelKey();
    c.set({ apiKey: 'sk' });
    for (const entry of [
      { text: 'IRMAA', mode: 'phonetic' as const, say: 'Erma' },
      { text: 'RMD', mode: 'spell-out' as const },
      // A phonetic entry with no spelling is spoken as written.
      { text: 'XYZ', mode: 'phonetic' as const, say: '  ' },
      { text: 'SALT', mode: 'as-written' as const },
    ])
      await c.testEntry(entry);
    expect(spoken).toEqual([
      'This step covers your Erma.',
      'This step covers your R M D.',
      'This step covers your XYZ.',
      'This step covers your SALT.',
    ]);
    expect(played).toEqual([3, 3, 3, 3]);
    expect(c.state.log[0]).toMatchObject({
      stepTitle: 'Pronunciation test: SALT',
      outcome: 'success',
      detail: 'Played back (3 bytes)',
    });
    expect(c.state).toMatchObject({ testing: null, error: null });
    expect(errors).toEqual([]);

    const refused = controller(true, 'x', {
      generateAudio: async () => {
        throw 'AI narration is only available in a local dev build.';
      },
      logError: (source) => void errors.push(source),
    }).c;
    refused.set({ apiKey: 'sk' });
    await refused.testEntry({ text: 'RMD', mode: 'spell-out' });
    expect(refused.state.error).toBe(
      "Couldn't generate test audio: AI narration is only available in a local dev build.",
    );
    expect(refused.state.log[0]).toMatchObject({ outcome: 'error' });
    expect(errors).toEqual(['CourseEditor.testPronunciation']);
  });

  it('makes voice samples of the fixed sentence for the voices without one, after asking, naming each failure', async () => {
    const spoken: Array<{ text: string; voice: string; instructions: string | null }> = [];
    const written: string[] = [];
    const errors: string[] = [];
    const { c } = controller(true, 'The XYZ rule.', {
      listVoiceSamples: async () => ({ marin: 'asset://localhost/samples/marin.mp3' }),
      generateAudio: async (args) => {
        spoken.push(args);
        if (args.voice === 'echo') throw 'OpenAI TTS request failed (429 Too Many Requests): slow down';
        return new Uint8Array([1, 2]);
      },
      writeVoiceSample: async (voice: string) => {
        written.push(voice);
        return `asset://localhost/samples/${voice}.mp3`;
      },
      logError: (tag: string) => void errors.push(tag),
    });
    await c.loadSamples();
    await c.generateSample('cedar');
    expect(spoken).toEqual([{ text: VOICE_SAMPLE_SENTENCE, voice: 'cedar', instructions: null, apiKeyOverride: null }]);
    expect(c.state.samples).toEqual({
      marin: 'asset://localhost/samples/marin.mp3',
      cedar: 'asset://localhost/samples/cedar.mp3',
    });
    c.askGenerateAllSamples();
    const rest = TTS_VOICES.filter((v) => v !== 'marin' && v !== 'cedar');
    expect(c.state.question).toEqual({ kind: 'samples', voices: rest });
    await c.answer(true);
    expect(written).toEqual(['cedar', ...rest.filter((v) => v !== 'echo')]);
    expect(c.state).toMatchObject({
      sampling: null,
      error: 'Failed:\necho: OpenAI TTS request failed (429 Too Many Requests): slow down',
    });
    expect(errors).toEqual(['CourseEditor.generateAllVoiceSamples']);
    // Only echo is left to ask about; a lone failure names its voice.
    c.askGenerateAllSamples();
    expect(c.state.question).toEqual({ kind: 'samples', voices: ['echo'] });
    await c.answer(false);
    await c.generateSample('echo');
    expect(c.state.error).toBe('echo: OpenAI TTS request failed (429 Too Many Requests): slow down');
    expect(errors.at(-1)).toBe('CourseEditor.generateVoiceSample');
    // With the switch off nothing is read or spoken.
    const off = controller(false).c;
    await off.loadSamples();
    await off.generateSample('marin');
    expect(off.state.samples).toBeNull();
  });

  it("opens the step's jargon check and sends an uncovered term to the catalog form", () => {
    const { c } = controller(true, 'Check your MAGI before the IRMAA tier lookback.');
    expect(c.jargonRows()).toBeNull();
    c.checkJargon(0);
    expect(c.jargonRows()?.map((r) => r.term)).toEqual(['IRMAA tier', 'MAGI']);
    c.openSettings('pronunciation', 'IRMAA tier');
    expect(c.state).toMatchObject({ jargonStep: null, settingsTab: 'pronunciation', prefill: 'IRMAA tier' });
    const off = controller(false).c;
    off.checkJargon(0);
    expect(off.state.jargonStep).toBeNull();
  });
});

describe('the jargon check', () => {
  const catalog = () => builtInPronunciationCatalog(core);
  const terms = (text: string) => findJargonTerms(text, catalog()).map((r) => r.term);

  it('finds dictionary terms in any case, plurals included, the longest claiming first', () => {
    const cases: Array<[string, string[]]> = [
      // "IRMAA tiers" is the term IRMAA tier with its plural; IRMAA alone gives no row.
      ['Your RMDs and IRMAA tiers.', ['IRMAA tier', 'RMD']],
      ['SS COLA rises; a Mega Backdoor Roth too.', ['Mega Backdoor Roth', 'SS COLA']],
      ['Inside a roth conversion window, rmd rules wait.', ['RMD', 'Roth conversion window']],
      // A letter on either side blocks a term; a digit or punctuation does not.
      ['The MAGIC number; AGIs; (AGI).', ['AGI']],
      ['Your 401(k) and 403(b): fine.', ['401(k)', '403(b)']],
      // Personal-edition terms are not in this edition.
      ['Plan Lines and Easy Cash Flow', []],
      ['Nothing to explain here.', []],
    ];
    for (const [text, expected] of cases) expect(terms(text), text).toEqual(expected);
  });

  it('gives the definition and how the catalog covers each term', () => {
    const rows = findJargonTerms('MAGI, RMD, SALT and the Medigap plan.', [
      ...catalog(),
      { text: 'MEDIGAP', mode: 'phonetic', say: '' },
    ]);
    expect(rows.map((r) => [r.term, r.catalogEntry && jargonCoverageText(r.catalogEntry)])).toEqual([
      ['MAGI', 'Phonetic: "May-jye"'],
      ['Medigap', 'Phonetic (no spelling set)'],
      ['RMD', 'Spelled out letter by letter'],
      ['SALT', 'Phonetic: "salt"'],
    ]);
    expect(rows.every((r) => r.definition.length > 20)).toBe(true);
    expect(jargonCoverageText({ text: 'ETag', mode: 'as-written' })).toBe('Confirmed fine as written');
    expect(findJargonTerms('HECM', [])[0].catalogEntry).toBeNull();
  });

  it("shows definitions with the reference data's figures, or says nothing was found", () => {
    const refData = getRefData(core);
    const render = (instruction: string) => {
      const { c } = controller(true, instruction);
      c.checkJargon(0);
      return renderToStaticMarkup(<NarrationDialogs controller={c} s={c.state} stepCount={1} refData={refData} />);
    };
    const salt = render('The SALT cap limits the deduction.');
    expect(salt).toContain('Jargon check');
    expect(salt).not.toContain('{{');
    expect(salt).toMatch(/\$\d{1,3}(,\d{3})+/);
    expect(salt).toContain('✓ Phonetic: &quot;salt&quot;');
    expect(render('Open the Budget screen.')).toContain(NO_JARGON_FOUND.replace("'", '&#x27;'));
    expect(render('Compare a Medigap plan.')).toContain('+ Add to Say catalog');
  });
});
