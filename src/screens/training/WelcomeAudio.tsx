// The welcome narration card: a short spoken welcome with its words beside it. It
// shows only when the recording is really served and this page can play it, so a
// build without the file shows no dead player.
import { useEffect, useState } from 'react';
import { logRecovered } from '../../app/diagnostics';

export const WELCOME_NARRATION = '/training-audio/welcome-narration.mp3';

/** The narration's own words, one paragraph each. */
export const WELCOME_TRANSCRIPT: readonly string[] = [
  'Welcome to Vel. Before you start, here is what this program is and what it is not. It is a modelling tool: it takes your own numbers — your ages, your income, your savings, your spending — and projects them year by year under the real rules for federal and state income tax, Medicare premiums and Social Security.',
  'What it does not do is give advice. It will show you what a choice does to your plan, in dollars and in years, and it will show you how it got there. Deciding what is right for you stays with you, and with anyone you choose to ask.',
  'Your figures stay on this computer. There is no account to create and no server that holds your plan. A few things can reach the internet — fresh tax tables, currency rates, an update check, extra courses — and each of them happens only when you click something that says so.',
  'You do not have to be close to retirement for it to be useful. The budget screens, the cash-flow view and the Handrail, which lays out what tends to come up at each age, are just as helpful when retirement is still a long way off.',
  'When you want to learn a screen, the training runs beside the real thing. A narrow guide window tells you what each step is about, while the main window moves to the screen it means and points at the real button or field. Most steps are narrated, as this is.',
  'If you are not sure where to begin, open Built-in Training and start with the Start Here series. It runs on a sample household, so you can press anything without touching your own plan, and it takes you through finding your way around and keeping your plan safe.',
  'After that, you can try one of the example plans, or start your own from a blank plan with the setup wizard on the Help and Guide page, which lists the ten screens to fill in, in order.',
  'Whatever you do, remember what you are looking at: arithmetic on your own figures, with its working shown. When a number surprises you, follow it back — every figure can tell you where it came from.',
];

let probe: Promise<boolean> | null = null;

/**
 * Whether the recording is served as audio this page can play: asked once per window,
 * with a request for the headers only (the player itself loads nothing until played).
 */
function narrationPlayable(): Promise<boolean> {
  probe ??= fetch(WELCOME_NARRATION, { method: 'HEAD', credentials: 'same-origin' })
    .then((r) => {
      const type = (r.headers.get('content-type') ?? '').split(';')[0].trim();
      if (!r.ok || !type.startsWith('audio/')) return false;
      return typeof Audio !== 'undefined' && new Audio().canPlayType(type) !== '';
    })
    .catch((e: unknown) => {
      logRecovered('WelcomeAudio.probe', e);
      return false;
    });
  return probe;
}

/** Whether the welcome narration can be offered in this window (false until known). */
export function useWelcomeNarrationAvailable(): boolean {
  const [available, setAvailable] = useState(false);
  useEffect(() => {
    let live = true;
    void narrationPlayable().then((ok) => live && setAvailable(ok));
    return () => {
      live = false;
    };
  }, []);
  return available;
}

export function WelcomeAudio({ compact = false }: { compact?: boolean }) {
  const available = useWelcomeNarrationAvailable();
  const [words, setWords] = useState(false);
  if (!available) return null;
  return (
    <div className="rounded-lg border border-blue-200 bg-blue-50 p-4 text-slate-800" data-testid="welcome-audio">
      <h3 className="m-0 text-base font-semibold text-blue-900">
        {compact ? 'The welcome message' : 'Rather be told than read? About three minutes.'}
      </h3>
      <p className="mt-1 mb-2 text-sm text-blue-900">
        What this app is, what else it is good for besides retirement, what happens to your figures, and where to start.
      </p>
      <audio src={WELCOME_NARRATION} controls preload="none" className="w-full" />
      <p className="m-0 mt-1 text-xs text-slate-500">🤖 AI-generated narration</p>
      <button
        type="button"
        className="mt-2 text-sm font-medium text-blue-700 hover:underline"
        aria-expanded={words}
        onClick={() => setWords(!words)}
      >
        {words ? 'Hide the words' : 'Read it instead'}
      </button>
      {words && (
        <div className="mt-2 max-h-56 overflow-y-auto rounded bg-white p-3 text-sm whitespace-pre-line">
          {WELCOME_TRANSCRIPT.join('\n\n')}
        </div>
      )}
    </div>
  );
}
