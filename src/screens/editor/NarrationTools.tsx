// The narration controls of a development build: the per-step generate button and
// jargon check, the questions before spending a request, the key dialog, the TTS
// settings (voice, delivery, presets, pronunciation catalog with its spoken test) and
// the generation log. A shipped build never renders any of them.
import { useEffect, useState, type ReactNode } from 'react';
import type { PronunciationEntry, PronunciationMode } from '../../core/generated/guidance';
import type { RefData } from '../../core/generated/refdata';
import { fillPlaceholders } from '../../help/glossary';
import { jargonCoverageText, NO_JARGON_FOUND } from './jargonCheck';
import { DEFAULT_TTS_INSTRUCTIONS, TTS_VOICES } from './narration';
import type { NarrationController, NarrationState } from './narrationState';

const button = 'rounded border border-slate-300 bg-white px-2 py-1 text-xs hover:bg-slate-50 disabled:opacity-50';
const primary = 'rounded bg-teal-600 px-3 py-1.5 text-sm text-white hover:bg-teal-700 disabled:bg-slate-300';

export function StepNarrationButton(p: { controller: NarrationController; s: NarrationState; position: number }) {
  const mine = p.s.generating === p.position;
  return (
    <div className="flex flex-wrap gap-1">
      <button
        type="button"
        className={button}
        disabled={p.controller.busy}
        onClick={() => void p.controller.generateStep(p.position)}
      >
        {mine ? 'Generating…' : '🔊 Generate with AI'}
      </button>
      <button type="button" className={button} onClick={() => p.controller.checkJargon(p.position)}>
        🔤 Check Jargon
      </button>
    </div>
  );
}

function Dialog(p: { title: string; children: ReactNode; wide?: boolean }) {
  return (
    <div
      className="fixed inset-0 z-[60] flex items-center justify-center bg-black/50 p-4"
      role="dialog"
      aria-modal="true"
      aria-label={p.title}
    >
      <div
        className={`max-h-[90vh] w-full ${p.wide ? 'max-w-[40rem]' : 'max-w-[28rem]'} overflow-y-auto rounded-xl bg-white shadow-2xl`}
      >
        <h2 className="m-0 bg-teal-50 px-5 py-3 text-base font-semibold text-teal-900">{p.title}</h2>
        <div className="space-y-3 px-5 py-4 text-sm text-slate-700">{p.children}</div>
      </div>
    </div>
  );
}

function WordButtons(p: { words: string[]; controller: NarrationController }) {
  return (
    <div className="flex flex-wrap gap-1">
      {p.words.map((w) => (
        <button key={w} type="button" className={button} onClick={() => p.controller.openSettings('pronunciation', w)}>
          + {w}
        </button>
      ))}
    </div>
  );
}

function QuestionDialog(p: { controller: NarrationController; s: NarrationState }) {
  const q = p.s.question;
  if (!q) return null;
  const actions = (confirm: string) => (
    <div className="flex justify-end gap-2">
      <button type="button" className={button} onClick={() => void p.controller.answer(false)}>
        Cancel
      </button>
      <button type="button" className={primary} onClick={() => void p.controller.answer(true)}>
        {confirm}
      </button>
    </div>
  );
  if (q.kind === 'up-to-date')
    return (
      <Dialog title="Already up to date">
        <p className="m-0">
          This step's audio already matches its current text, voice, and narration settings — regenerating would spend a
          real API call to produce essentially the same result. Regenerate anyway?
        </p>
        {actions('Regenerate anyway')}
      </Dialog>
    );
  if (q.kind === 'missing')
    return (
      <Dialog title="Not in your pronunciation catalog">
        <p className="m-0">
          This step mentions {q.words.join(', ')}, which{q.words.length === 1 ? " isn't" : " aren't"} in your
          pronunciation catalog — it may come out mispronounced. Add below (exact spelling, no retyping needed) or
          generate anyway.
        </p>
        <WordButtons words={q.words} controller={p.controller} />
        {actions('Generate anyway')}
      </Dialog>
    );
  if (q.kind === 'samples')
    return (
      <Dialog title="Generate voice samples?">
        <p className="m-0">
          Calls OpenAI's text-to-speech API once for each voice without a sample ({q.voices.join(', ')}) — real API
          usage, not free. Each sample speaks the same short sentence, with no delivery instructions, and is kept on
          this computer.
        </p>
        {actions('Generate')}
      </Dialog>
    );
  return (
    <Dialog title="Generate AI narration for every step?">
      <p className="m-0">
        Calls OpenAI's text-to-speech API for {q.pending} {q.pending === 1 ? 'step' : 'steps'}
        {q.upToDate > 0 ? ` (${q.upToDate} already up to date, skipped automatically)` : ''}, using the{' '}
        {p.s.settings.voice} voice and current TTS settings (🎛) — real API usage, not free. Any step whose narration is
        now out of date gets its clip <strong>replaced</strong>.
      </p>
      {q.words.length > 0 && (
        <>
          <p className="m-0 text-amber-800">
            ⚠ Not in your pronunciation catalog — these may come out mispronounced. Add one below (exact spelling, no
            retyping needed) or Generate anyway.
          </p>
          <WordButtons words={q.words} controller={p.controller} />
        </>
      )}
      {actions('Generate')}
    </Dialog>
  );
}

function KeyDialog(p: { controller: NarrationController }) {
  const [key, setKey] = useState('');
  const [remember, setRemember] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const [validated, setValidated] = useState(false);
  const [running, setRunning] = useState(false);
  const validate = async () => {
    setRunning(true);
    const failure = await p.controller.validateKey(key, remember);
    setRunning(false);
    setError(failure);
    setValidated(failure === null);
    if (failure === null) setKey('');
  };
  return (
    <Dialog title="OpenAI API key required">
      <p className="m-0">
        No saved OpenAI API key was found for AI narration. Paste a key below, validate it, and then audio generation
        can continue using that key.
      </p>
      <label className="block space-y-1">
        <span className="block text-xs font-semibold">OpenAI API key</span>
        <input
          type="password"
          autoComplete="off"
          className="w-full rounded border border-slate-300 px-2 py-1"
          value={key}
          onChange={(e) => setKey(e.target.value)}
        />
      </label>
      <label className="flex items-center gap-2">
        <input type="checkbox" checked={remember} onChange={(e) => setRemember(e.target.checked)} />
        Save locally after validation succeeds.
      </label>
      {validated && <p className="m-0 text-emerald-700">Key validated.</p>}
      {error && <p className="m-0 text-red-700">{error}</p>}
      <p className="m-0 text-xs text-slate-500">
        Validation makes a short OpenAI TTS request so it confirms this key works for narration.
      </p>
      <div className="flex justify-end gap-2">
        <button
          type="button"
          className={button}
          onClick={() => {
            setKey('');
            setError(null);
            setValidated(false);
            p.controller.cancelKey();
          }}
        >
          Cancel
        </button>
        <button type="button" className={primary} disabled={running} onClick={() => void validate()}>
          {running ? 'Validating...' : 'Validate key'}
        </button>
      </div>
    </Dialog>
  );
}

const MODES: ReadonlyArray<[PronunciationMode, string]> = [
  ['phonetic', 'Phonetic spelling'],
  ['spell-out', 'Spell out letters'],
  ['as-written', 'Fine as written'],
];

function spokenText(e: PronunciationEntry): string {
  if (e.mode === 'spell-out') return 'spelled out, letter by letter';
  if (e.mode === 'as-written') return 'as written';
  return e.say ?? '';
}

function SettingsDialog(p: { controller: NarrationController; s: NarrationState; stepCount: number }) {
  const { controller, s } = p;
  const [instructions, setInstructions] = useState(s.settings.instructions);
  const [presetName, setPresetName] = useState('');
  const [text, setText] = useState(s.prefill);
  const [mode, setMode] = useState<PronunciationMode>('phonetic');
  const [say, setSay] = useState('');
  const tab = s.settingsTab;
  // The samples on disk are read afresh each time the Voice & Delivery tab opens.
  useEffect(() => {
    if (tab === 'voice') void controller.loadSamples();
  }, [tab, controller]);
  return (
    <Dialog title="🎛 TTS settings" wide>
      <div className="flex gap-1" role="tablist">
        {(
          [
            ['voice', 'Voice & Delivery'],
            ['pronunciation', 'Pronunciation'],
          ] as const
        ).map(([key, label]) => (
          <button
            key={key}
            type="button"
            role="tab"
            aria-selected={tab === key}
            className={`rounded px-3 py-1 ${tab === key ? 'bg-slate-800 text-white' : 'border border-slate-300'}`}
            onClick={() => controller.set({ settingsTab: key })}
          >
            {label}
          </button>
        ))}
        <button
          type="button"
          className={`${button} ml-auto`}
          disabled={controller.busy || p.stepCount === 0}
          onClick={() => controller.askGenerateAll()}
        >
          {s.progress ? `Generating… ${s.progress.done}/${s.progress.total}` : '🔊 Generate all audio'}
        </button>
      </div>
      {tab === 'voice' ? (
        <>
          {s.error && (
            <p className="m-0 whitespace-pre-line rounded bg-red-50 px-3 py-2 text-red-800" role="alert">
              {s.error}
            </p>
          )}
          <div className="flex items-center gap-2">
            <span className="flex-1 text-xs font-semibold">Voice</span>
            <button
              type="button"
              className={button}
              disabled={s.samples === null || s.sampling !== null || TTS_VOICES.every((v) => s.samples?.[v])}
              onClick={() => controller.askGenerateAllSamples()}
            >
              Generate all samples
            </button>
          </div>
          <ul className="m-0 max-h-72 list-none space-y-1 overflow-y-auto p-0" aria-label="Voices">
            {TTS_VOICES.map((v) => (
              <li key={v} className="flex items-center gap-2">
                <button
                  type="button"
                  aria-pressed={s.settings.voice === v}
                  className={`w-24 rounded border px-2 py-1 text-left ${s.settings.voice === v ? 'border-teal-600 bg-teal-50' : 'border-slate-300'}`}
                  onClick={() => controller.chooseVoice(v)}
                >
                  {v}
                </button>
                {s.samples?.[v] ? (
                  <audio controls preload="none" src={s.samples[v]} aria-label={`${v} sample`} className="h-8 flex-1" />
                ) : s.samples ? (
                  <button
                    type="button"
                    className={button}
                    disabled={s.sampling !== null}
                    onClick={() => void controller.generateSample(v)}
                  >
                    {s.sampling === v ? 'Generating…' : 'Generate sample'}
                  </button>
                ) : null}
              </li>
            ))}
          </ul>
          <label className="block space-y-1">
            <span className="block text-xs font-semibold">Delivery instructions</span>
            <textarea
              rows={4}
              className="w-full rounded border border-slate-300 px-2 py-1"
              value={instructions}
              onChange={(e) => setInstructions(e.target.value)}
            />
          </label>
          <button type="button" className={button} onClick={() => setInstructions(DEFAULT_TTS_INSTRUCTIONS)}>
            Reset to default
          </button>
          <div className="space-y-1">
            <span className="block text-xs font-semibold">Saved presets</span>
            {s.presets.map((preset) => (
              <div key={preset.name} className="flex items-center gap-2">
                <span className="flex-1 truncate">{preset.name}</span>
                <button type="button" className={button} onClick={() => setInstructions(preset.text)}>
                  Load
                </button>
                <button type="button" className={button} onClick={() => controller.deletePreset(preset.name)}>
                  Delete
                </button>
              </div>
            ))}
            <div className="flex gap-2">
              <input
                className="flex-1 rounded border border-slate-300 px-2 py-1"
                placeholder="Preset name, e.g. Upbeat"
                value={presetName}
                onChange={(e) => setPresetName(e.target.value)}
              />
              <button
                type="button"
                className={button}
                onClick={() => {
                  controller.savePreset(presetName, instructions);
                  setPresetName('');
                }}
              >
                💾 Save current text as preset
              </button>
            </div>
          </div>
          <div className="flex justify-end gap-2">
            <button type="button" className={button} onClick={() => controller.set({ settingsTab: null })}>
              Cancel
            </button>
            <button type="button" className={primary} onClick={() => controller.saveInstructions(instructions)}>
              Save
            </button>
          </div>
        </>
      ) : (
        <>
          {s.error && (
            <p className="m-0 rounded bg-red-50 px-3 py-2 text-red-800" role="alert">
              {s.error}
            </p>
          )}
          <ul className="m-0 max-h-64 list-none space-y-1 overflow-y-auto p-0">
            {s.catalog.map((e) => (
              <li key={e.text} className="flex items-center gap-2">
                <code>{e.text}</code>→<span className="flex-1">{spokenText(e)}</span>
                <button
                  type="button"
                  className={button}
                  disabled={s.testing !== null}
                  onClick={() => void controller.testEntry(e)}
                >
                  {s.testing === e.text ? 'Playing…' : '🔊 Test'}
                </button>
                <button type="button" className={button} onClick={() => void controller.removeEntry(e.text)}>
                  Remove
                </button>
              </li>
            ))}
          </ul>
          <div className="flex flex-wrap gap-2">
            <input
              className="w-28 rounded border border-slate-300 px-2 py-1"
              aria-label="Text to find"
              value={text}
              onChange={(e) => setText(e.target.value.toUpperCase())}
            />
            <select
              className="rounded border border-slate-300 px-2 py-1"
              aria-label="How to say it"
              value={mode}
              onChange={(e) => setMode(e.target.value as PronunciationMode)}
            >
              {MODES.map(([value, label]) => (
                <option key={value} value={value}>
                  {label}
                </option>
              ))}
            </select>
            {mode === 'phonetic' && (
              <input
                className="flex-1 rounded border border-slate-300 px-2 py-1"
                aria-label="Say it as"
                value={say}
                onChange={(e) => setSay(e.target.value)}
              />
            )}
            <button
              type="button"
              className={button}
              disabled={!text.trim() || (mode === 'phonetic' && !say.trim())}
              onClick={() => {
                void controller.addEntry(text, mode, say);
                setText('');
                setSay('');
              }}
            >
              + Add
            </button>
          </div>
          <div className="flex justify-end">
            <button type="button" className={button} onClick={() => controller.set({ settingsTab: null })}>
              Close
            </button>
          </div>
        </>
      )}
    </Dialog>
  );
}

function LogDialog(p: { controller: NarrationController; s: NarrationState }) {
  return (
    <Dialog title="Narration log" wide>
      {p.s.log.length === 0 ? (
        <p className="m-0">Nothing generated in this window yet.</p>
      ) : (
        <ul className="m-0 list-none space-y-2 p-0">
          {p.s.log.map((e) => (
            <li key={e.id} className="rounded border border-slate-200 px-2 py-1">
              <span className="font-semibold">{e.stepTitle}</span> · {e.outcome} · {e.voice} ·{' '}
              {new Date(e.at).toLocaleTimeString()} · {e.textLength} characters
              <p className="m-0 whitespace-pre-wrap text-xs text-slate-600">{e.detail}</p>
            </li>
          ))}
        </ul>
      )}
      <div className="flex justify-end">
        <button type="button" className={button} onClick={() => p.controller.set({ logOpen: false })}>
          Close
        </button>
      </div>
    </Dialog>
  );
}

function JargonDialog(p: { controller: NarrationController; refData: RefData | null }) {
  const rows = p.controller.jargonRows() ?? [];
  return (
    <Dialog title="Jargon check" wide>
      {rows.length === 0 ? (
        <p className="m-0">{NO_JARGON_FOUND}</p>
      ) : (
        <ul className="m-0 list-none space-y-2 p-0" data-testid="jargon-rows">
          {rows.map((r) => (
            <li key={r.term} className="rounded border border-slate-200 px-2 py-1">
              <div className="flex flex-wrap items-center gap-2">
                <span className="font-semibold">{r.term}</span>
                <span className="ml-auto">
                  {r.catalogEntry ? (
                    <span className="text-emerald-700">✓ {jargonCoverageText(r.catalogEntry)}</span>
                  ) : (
                    <button
                      type="button"
                      className={button}
                      onClick={() => p.controller.openSettings('pronunciation', r.term)}
                    >
                      + Add to Say catalog
                    </button>
                  )}
                </span>
              </div>
              <p className="m-0 text-xs text-slate-600">{fillPlaceholders(r.definition, p.refData)}</p>
            </li>
          ))}
        </ul>
      )}
      <div className="flex justify-end">
        <button type="button" className={button} onClick={() => p.controller.set({ jargonStep: null })}>
          Close
        </button>
      </div>
    </Dialog>
  );
}

/** Everything the narration tools open over the editor. */
export function NarrationDialogs(p: {
  controller: NarrationController;
  s: NarrationState;
  stepCount: number;
  /** The reference data the definitions' figures are read from (the built-in bundle). */
  refData: RefData | null;
}) {
  return (
    <>
      {p.s.jargonStep !== null && <JargonDialog controller={p.controller} refData={p.refData} />}
      {p.s.settingsTab && (
        <SettingsDialog key={p.s.prefill} controller={p.controller} s={p.s} stepCount={p.stepCount} />
      )}
      <QuestionDialog controller={p.controller} s={p.s} />
      {p.s.keyDialog && <KeyDialog controller={p.controller} />}
      {p.s.logOpen && <LogDialog controller={p.controller} s={p.s} />}
    </>
  );
}
