// The Handrail pop-out: the posts that apply to the plan's household as stops on an
// age timeline, one at a time, with its scene, cards, action, the tool that answers it
// and questions to take to a professional. The window never sees the plan: the main
// window sends the household profile, and exploring another age, household or savings
// tier changes only what the window shows.
import { memo, Suspense, useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { logError, logRecovered } from '../app/diagnostics';
import { requestMainWindowNavigate } from '../app/popouts';
import { PopoutFontSizeButton } from '../app/PopoutRoot';
import { readWindowAppearance } from '../app/windowAppearance';
import { getRefData } from '../core/refdata';
import { JargonText } from '../help/glossary/JargonText';
import { HelpGuideStandaloneRouter } from '../screens/help/HelpGuideStandaloneRouter';
import { CoreProvider, useCore } from '../state/core';
import { useAfterPaint } from './afterPaint';
import { HandrailPanel } from './HandrailPanel';
import { HandrailTimeline } from './HandrailTimeline';
import { actionById, actionFeature, featureDomain, featureName, featureRoute } from './library';
import { HANDRAIL_POSTS } from './posts';
import { DEFAULT_HANDRAIL_PROFILE, defaultStopIndex, explorationProfile, selectPosts, windowStops } from './selection';
import { fillTokens, tokenTexts } from './tokens';
import { HANDRAIL_LIBRARY } from './library';
import type { HandrailTool } from './timelineGeometry';
import { onHandrailSync, sendHandrailCommand } from './transport';
import { useTrainingWindowAgent } from '../training/windowAgent';
import {
  afterSpeakingChange,
  BALLOON_HIGHLIGHT_MS,
  balloonCard,
  clickBlock,
  closeCard,
  NO_CARD_CHOICE,
  shownCard,
  type CardChoice,
} from './narration';
import { NarrationBar, useNarration, type Narration } from './NarrationBar';
import type { HandrailCard, HandrailContext, HandrailExploreOverrides, HandrailPost } from './types';
import {
  exploreDifferences,
  HOUSEHOLD_LABELS,
  LIFE_STAGES,
  lifeStageAge,
  savingsLabels,
  type ShapeChoice,
} from './windowText';
import type { HandrailAssetTier } from './types';

/** Asks the main window to open a feature's screen; false when the feature has none. */
export async function openFeature(featureId: string): Promise<boolean> {
  const route = featureRoute(featureId);
  if (!route) {
    logError('Handrail.openFeature', new Error(`unknown feature id: ${featureId}`));
    return false;
  }
  try {
    await requestMainWindowNavigate(route);
    return true;
  } catch (e) {
    logError('Handrail.openFeature', e);
    return false;
  }
}

function startCourse(lessonId: string) {
  sendHandrailCommand({ kind: 'start-lesson', lessonId }).catch((e: unknown) =>
    logRecovered('HandrailWindow.startLesson', e),
  );
}

const CARD_COLOURS = [
  'bg-sky-600 border-sky-600',
  'bg-amber-600 border-amber-600',
  'bg-violet-600 border-violet-600',
  'bg-teal-600 border-teal-600',
];
const cardColour = (i: number) => CARD_COLOURS[i] ?? 'bg-slate-600 border-slate-600';
const CARD_TINTS = ['bg-sky-600/15', 'bg-amber-600/15', 'bg-violet-600/15', 'bg-teal-600/15'];
const cardTint = (i: number) => CARD_TINTS[i] ?? 'bg-slate-600/15';

/** The plan's profile from the main window: the default until it answers, then every push. */
function usePlanProfile(): HandrailContext {
  const [profile, setProfile] = useState<HandrailContext>(DEFAULT_HANDRAIL_PROFILE);
  useEffect(() => {
    let stop = () => {};
    try {
      stop = onHandrailSync((payload) => {
        if (payload && typeof payload === 'object' && payload.profile) setProfile(payload.profile);
      });
      sendHandrailCommand({ kind: 'request-profile' }).catch((e: unknown) => logError('Handrail.subscribe', e));
    } catch (e) {
      logError('Handrail.subscribe', e);
    }
    return stop;
  }, []);
  return profile;
}

interface Tool extends HandrailTool {
  featureId: string;
}

function toolOf(post: HandrailPost): Tool | undefined {
  const action = post.action?.use ? actionById(post.action.use) : undefined;
  const featureId = action ? actionFeature(action) : undefined;
  if (!featureId) return undefined;
  return { featureId, name: featureName(featureId) ?? 'Open the tool', domain: featureDomain(featureId) ?? '' };
}

type View = 'rail' | 'board';

// The header and the explore controls keep their props while the stop changes, so a
// scrub redraws neither.
const Header = memo(function Header({
  selected,
  shown,
  behind,
  ahead,
  profile,
  exploring,
  view,
  setView,
}: {
  view: View;
  setView: (v: View) => void;
  selected: number;
  shown: number;
  behind: number;
  ahead: number;
  profile: HandrailContext;
  exploring: boolean;
}) {
  return (
    <header className="flex items-start justify-between gap-4">
      <div>
        <h1 className="m-0 text-2xl font-semibold">
          Hand<span className="text-red-700">rail</span>
        </h1>
        <p className="m-0 text-sm opacity-80" data-testid="handrail-summary">
          {selected} of {HANDRAIL_POSTS.length} stops apply {exploring ? 'here' : 'to you'} · age {profile.age} ·{' '}
          {profile.household_shape.replaceAll('_', ' ')} · {profile.asset_tier}
        </p>
        {(behind > 0 || ahead > 0) && (
          <p className="m-0 text-sm opacity-80">
            Showing {shown}
            {behind > 0 && ` · ${behind} earlier`}
            {ahead > 0 && ` · ${ahead} further out`} — move the age to see them
          </p>
        )}
      </div>
      <div className="flex items-center gap-3">
        <div
          className="flex"
          role="group"
          aria-label="View"
          data-testid="training-handrail-view-toggle"
          data-training-id="training-handrail-view-toggle"
        >
          {(['rail', 'board'] as const).map((v) => (
            <button
              key={v}
              type="button"
              aria-pressed={view === v}
              className="border border-slate-400 px-3 py-1 text-sm capitalize first:rounded-l last:rounded-r"
              style={
                view === v
                  ? { background: 'var(--ink)', color: 'var(--panel-fill)', borderColor: 'var(--ink)' }
                  : undefined
              }
              onClick={() => setView(v)}
            >
              {v}
            </button>
          ))}
        </div>
        <PopoutFontSizeButton windowId="handrail" className="text-slate-800" />
      </div>
    </header>
  );
});

const ExploreControls = memo(function ExploreControls({
  plan,
  effective,
  overrides,
  setOverrides,
}: {
  plan: HandrailContext;
  effective: HandrailContext;
  overrides: HandrailExploreOverrides;
  setOverrides: (o: HandrailExploreOverrides) => void;
}) {
  const savings = savingsLabels();
  const exploring = Object.keys(overrides).length > 0;
  const differences = exploreDifferences(plan, effective);
  const select = 'rounded border border-slate-400 bg-transparent px-2 py-1 text-sm';
  return (
    <section className="my-3 flex flex-col gap-2 text-sm" aria-label="Explore">
      <div className="flex flex-wrap items-center gap-4">
        <div className="flex items-center gap-1" role="group" aria-label="Life stage">
          <span className="mr-1 font-medium">Life stage</span>
          {LIFE_STAGES.map(([from, to]) => {
            const on = effective.age >= from && effective.age <= to;
            return (
              <button
                key={from}
                type="button"
                aria-pressed={on}
                className="rounded border border-slate-400 px-2 py-0.5"
                style={
                  on ? { background: 'var(--ink)', color: 'var(--panel-fill)', borderColor: 'var(--ink)' } : undefined
                }
                onClick={() => setOverrides({ ...overrides, age: lifeStageAge(from, to) })}
              >
                {from}–{to}
              </button>
            );
          })}
          <span className="ml-1">age {effective.age}</span>
        </div>
        <label className="flex items-center gap-1">
          <span className="font-medium">Household</span>
          <select
            className={select}
            value={effective.household_shape}
            onChange={(e) => setOverrides({ ...overrides, household_shape: e.currentTarget.value as ShapeChoice })}
          >
            {Object.entries(HOUSEHOLD_LABELS).map(([shape, label]) => (
              <option key={shape} value={shape}>
                {label}
              </option>
            ))}
          </select>
        </label>
        <label className="flex items-center gap-1">
          <span className="font-medium">Savings</span>
          <select
            className={select}
            value={effective.asset_tier}
            onChange={(e) => setOverrides({ ...overrides, asset_tier: e.currentTarget.value as HandrailAssetTier })}
          >
            {Object.entries(savings).map(([tier, label]) => (
              <option key={tier} value={tier}>
                {label}
              </option>
            ))}
          </select>
        </label>
      </div>
      {exploring && (
        <p className="m-0 flex flex-wrap items-center gap-2" data-testid="handrail-what-if">
          <span className="rounded bg-sky-700 px-1.5 py-0.5 text-xs font-semibold text-white">What if</span>
          <span>{differences.length ? `Showing ${differences.join(', and ')}. ` : ''}Your plan hasn’t changed.</span>
          <button
            type="button"
            className="rounded border border-slate-400 px-2 py-0.5"
            onClick={() => setOverrides({})}
          >
            Back to my plan
          </button>
        </p>
      )}
    </section>
  );
});

function CardBody({ card, tokens }: { card: HandrailCard; tokens: ReadonlyMap<string, string> }) {
  return (
    <JargonText>
      {(card.body ?? []).map((p, i) => (
        <p key={i} className="my-1.5">
          {fillTokens(p, tokens)}
        </p>
      ))}
    </JargonText>
  );
}

function ToolsColumn({ post, tool }: { post: HandrailPost; tool: Tool | undefined }) {
  return (
    <div data-testid="training-handrail-tools" data-training-id="training-handrail-tools">
      {tool && (
        <div className="flex flex-col gap-1 text-sm">
          <span className="text-xs tracking-wide uppercase opacity-70">Do it in the app</span>
          <button
            type="button"
            className="rounded border-2 px-2 py-1 text-left font-semibold"
            style={{ borderColor: 'var(--rail-tool)' }}
            data-testid="handrail-tool"
            onClick={() => void openFeature(tool.featureId)}
          >
            {tool.name}
          </button>
          <span className="text-xs opacity-70">{tool.domain}</span>
          {post.training_course && (
            <>
              <button
                type="button"
                className="mt-2 rounded border-2 px-2 py-1 text-left font-semibold"
                style={{ borderColor: 'var(--rail-tool)' }}
                onClick={() => startCourse(post.training_course!)}
              >
                Walk me through it
              </button>
              <span className="text-xs opacity-70">guided course</span>
            </>
          )}
        </div>
      )}
    </div>
  );
}

// A stop is drawn again only when its post, tool, tokens or narration change: the text
// beneath the timeline follows a frame after the stop, and that frame redraws only it.
const Stop = memo(function Stop({
  post,
  tool,
  tokens,
  narration,
}: {
  post: HandrailPost;
  tool: Tool | undefined;
  tokens: ReadonlyMap<string, string>;
  narration: Narration;
}) {
  const cards = post.cards.filter((c) => c.id);
  const cardIds = cards.map((c) => c.id);
  const speaking = narration.speaking;
  const [choice, setChoice] = useState<CardChoice>(NO_CARD_CHOICE);
  const [heardLast, setHeardLast] = useState(speaking);
  if (heardLast !== speaking) {
    setHeardLast(speaking);
    setChoice((c) => afterSpeakingChange(c, speaking));
  }
  const [highlighted, setHighlighted] = useState<string | null>(null);
  const highlightTimer = useRef(0);
  // The same stop is patched from post to post rather than drawn anew, so what belongs to
  // one post — the card opened or closed on it, the balloon's mark — starts afresh here.
  const [postShown, setPostShown] = useState(post.id);
  if (postShown !== post.id) {
    setPostShown(post.id);
    setChoice(NO_CARD_CHOICE);
    setHighlighted(null);
  }
  useEffect(() => () => window.clearTimeout(highlightTimer.current), [post.id]);
  useEffect(() => {
    if (highlighted)
      document
        .getElementById(`handrail-card-${highlighted}`)
        ?.scrollIntoView?.({ behavior: 'smooth', block: 'nearest' });
  }, [highlighted]);
  const open = shownCard(choice, speaking, cardIds);
  const openIndex = cards.findIndex((c) => c.id === open);
  // A balloon opens the card that answers it and marks it for a moment.
  const nameCard = (balloon: 'speech' | 'thought') => {
    const id = balloonCard(cards, balloon);
    if (!id) return;
    if (id !== open) setChoice({ opened: id, openedUnder: speaking, closed: null });
    setHighlighted(id);
    window.clearTimeout(highlightTimer.current);
    highlightTimer.current = window.setTimeout(() => setHighlighted(null), BALLOON_HIGHLIGHT_MS);
  };
  return (
    <div data-testid="handrail-stop" data-post={post.id}>
      <div className="grid grid-cols-[9rem_1fr_10rem] items-start gap-3">
        <ol
          className="m-0 flex list-none flex-col gap-2 p-0"
          data-testid="training-handrail-blocks"
          data-training-id="training-handrail-blocks"
        >
          {cards.map((card, i) => {
            const isOpen = card.id === open;
            const live = card.id === speaking;
            const [fill, ring] = cardColour(i).split(' ');
            return (
              <li key={card.id}>
                <button
                  type="button"
                  aria-label={card.title ? `Section ${i + 1}: ${card.title}` : `Section ${i + 1}`}
                  aria-expanded={isOpen}
                  data-live={live || undefined}
                  className={`flex w-full items-start gap-2 rounded border-2 p-1.5 text-left text-sm ${
                    isOpen ? ring : 'border-transparent'
                  } ${live ? `${fill} text-white` : 'bg-transparent'}`}
                  onClick={() => {
                    setChoice(clickBlock(choice, open, card.id, speaking));
                    if (!isOpen) narration.dispatch({ kind: 'jump', key: card.id });
                  }}
                >
                  <span
                    className={`flex h-6 w-6 shrink-0 items-center justify-center rounded-full text-xs font-bold text-white ${fill}`}
                  >
                    {i + 1}
                  </span>
                  <span className="line-clamp-3">{card.title}</span>
                </button>
              </li>
            );
          })}
        </ol>
        <HandrailPanel post={post} onThought={() => nameCard('thought')} onSpeech={() => nameCard('speech')} />
        <ToolsColumn post={post} tool={tool} />
      </div>
      {openIndex >= 0 && (
        <section
          className={`relative mt-3 rounded border-2 p-3 text-sm transition-shadow ${
            highlighted === open ? 'shadow-[0_0_0_4px_#dc2626]' : ''
          }`}
          style={{ background: 'var(--panel-fill)' }}
          data-testid="handrail-open-card"
          data-highlighted={highlighted === open || undefined}
          id={`handrail-card-${cards[openIndex].id}`}
        >
          <div className="flex items-start gap-2">
            <span
              className={`flex h-6 w-6 shrink-0 items-center justify-center rounded-full text-xs font-bold text-white ${cardColour(openIndex).split(' ')[0]}`}
            >
              {openIndex + 1}
            </span>
            <h2 className="m-0 flex-1 text-base font-semibold">{cards[openIndex].title}</h2>
            <button
              type="button"
              aria-label="Close"
              className="px-1"
              onClick={() => setChoice(closeCard(cards[openIndex].id))}
            >
              ✕
            </button>
          </div>
          <CardBody card={cards[openIndex]} tokens={tokens} />
        </section>
      )}
    </div>
  );
});

/** A stop's post with its tool and the tokens its texts are filled from. */
interface StopTextProps {
  post: HandrailPost;
  tool: Tool | undefined;
  tokens: ReadonlyMap<string, string>;
}

function ActionSection({ post, tool, tokens }: StopTextProps) {
  const action = post.action?.use ? actionById(post.action.use) : undefined;
  if (!action) return null;
  const named = tool && featureName(tool.featureId);
  return (
    <section
      className={`mt-4 text-sm ${tool ? 'border-l-4 pl-3' : ''}`}
      style={tool ? { borderColor: 'var(--rail-tool)' } : undefined}
      data-testid="handrail-action"
    >
      <h2 className="m-0 text-xs tracking-wide uppercase opacity-70">
        {action.kind === 'vel_action' ? 'Vel can work this out' : 'One thing to do'}
      </h2>
      <h3 className="my-1 text-base font-semibold">{fillTokens(action.title, tokens)}</h3>
      <p className="my-1">
        <JargonText>{fillTokens(action.body, tokens)}</JargonText>
      </p>
      {named &&
        (action.kind === 'vel_action' ? (
          <p className="my-1">
            Use <b>{named}</b> — it answers this with the numbers already in your plan, rather than leaving it to a
            hunch.
          </p>
        ) : (
          <p className="my-1">
            Once you have that answer, <b>{named}</b> will show you what it does to the rest of the plan.
          </p>
        ))}
    </section>
  );
}

/** What the stop asks of the reader, beneath the timeline: its action and the questions to take further. */
const StopText = memo(function StopText({ post, tool, tokens }: StopTextProps) {
  return (
    <div data-testid="handrail-stop-text" data-post={post.id}>
      <ActionSection post={post} tool={tool} tokens={tokens} />
      {post.questions.length > 0 && (
        <section className="mt-4 text-sm" data-testid="handrail-questions">
          <h2 className="m-0 text-base font-semibold">Questions to take to a professional</h2>
          <ul className="my-1 pl-5">
            {post.questions.map((q, i) => (
              <li key={i}>
                <JargonText>{fillTokens(q, tokens)}</JargonText>
              </li>
            ))}
          </ul>
        </section>
      )}
    </div>
  );
});

const TYPE_DOT: Record<string, string> = { topic: 'bg-slate-400', decision: 'bg-blue-600', correction: 'bg-amber-500' };
const TYPE_WORD: Record<string, string> = {
  topic: 'worth knowing',
  decision: 'a decision',
  correction: 'a common myth',
};
const decadeTitle = (age: number) => (age < 20 ? 'Late teens' : `${Math.floor(age / 10) * 10}s`);

function Board({
  selected,
  exploring,
  tokens,
}: {
  selected: ReadonlySet<string>;
  exploring: boolean;
  tokens: ReadonlyMap<string, string>;
}) {
  const [expanded, setExpanded] = useState<string | null>(null);
  const groups = new Map<string, HandrailPost[]>();
  for (const post of HANDRAIL_POSTS) {
    const title = decadeTitle(post.age);
    groups.set(title, [...(groups.get(title) ?? []), post]);
  }
  const open = HANDRAIL_POSTS.find((p) => p.id === expanded);
  const narration = useNarration(open);
  return (
    <div className={`text-sm ${open ? 'pb-80' : ''}`} data-testid="handrail-board">
      <p className="my-2">
        Everything the Handrail knows about, at every age — not just the stops that apply{' '}
        {exploring ? 'here' : 'to you'}. The marked ones are {exploring ? 'selected by these settings' : 'yours'}; the
        rest are here because you cannot spot a gap in a list you were never shown.
      </p>
      {[...groups].map(([title, posts]) => (
        <section key={title} className="mt-3">
          <h2 className="m-0 mb-1 text-base font-semibold">{title}</h2>
          <ul className="m-0 grid list-none grid-cols-3 gap-2 p-0">
            {posts.map((post) => {
              const mine = selected.has(post.id);
              return (
                <li key={post.id}>
                  <button
                    type="button"
                    aria-expanded={expanded === post.id}
                    className={`group w-full rounded border p-2 text-left ${mine ? 'border-red-400 bg-red-500/5' : 'border-slate-400/50'}`}
                    onClick={() => setExpanded(expanded === post.id ? null : post.id)}
                  >
                    <span className="flex items-center gap-1.5 text-xs opacity-80">
                      <span
                        className={`inline-block h-2 w-2 rounded-full ${TYPE_DOT[post.post_type] ?? 'bg-slate-400'}`}
                      />
                      {post.age}
                      {mine && <span className="font-semibold text-red-600">yours</span>}
                    </span>
                    <span className="block font-medium">{post.label}</span>
                    <span className="hidden text-xs opacity-80 group-hover:block">{post.caption.join(' ')}</span>
                  </button>
                </li>
              );
            })}
          </ul>
        </section>
      ))}
      {open && (
        <section
          className="fixed inset-x-0 bottom-0 max-h-[45vh] overflow-y-auto border-t-2 p-4 shadow-lg"
          style={{ background: 'var(--panel-fill)', borderColor: 'var(--ink)' }}
          data-testid="handrail-board-post"
        >
          <div className="flex items-start justify-between gap-2">
            <h2 className="m-0 text-base font-semibold">{open.label}</h2>
            <button type="button" className="rounded border border-slate-400 px-2" onClick={() => setExpanded(null)}>
              close
            </button>
          </div>
          <p className="my-1 text-xs opacity-80">
            around {open.age} · {TYPE_WORD[open.post_type] ?? open.post_type}
            {selected.has(open.id) && ' · applies to you'}
          </p>
          <p className="my-1">{open.caption.join(' ')}</p>
          <NarrationBar post={open} narration={narration} />
          <div className="grid grid-cols-[1fr_10rem] gap-4">
            <ol className="m-0 list-none p-0">
              {open.cards
                .filter((c) => c.id)
                .map((card, i) => (
                  <li
                    key={card.id}
                    className={`mt-2 flex gap-2 rounded ${card.id === narration.speaking ? cardTint(i) : ''}`}
                  >
                    <span
                      className={`flex h-6 w-6 shrink-0 items-center justify-center rounded-full text-xs font-bold text-white ${cardColour(i).split(' ')[0]}`}
                    >
                      {i + 1}
                    </span>
                    <div>
                      <h3 className="m-0 font-semibold">{card.title}</h3>
                      <CardBody card={card} tokens={tokens} />
                    </div>
                  </li>
                ))}
            </ol>
            <ToolsColumn post={open} tool={toolOf(open)} />
          </div>
        </section>
      )}
    </div>
  );
}

function Window() {
  const core = useCore();
  const planProfile = usePlanProfile();
  const [overrides, setOverrides] = useState<HandrailExploreOverrides>({});
  const [chosen, setChosen] = useState({ signature: '', index: 0 });
  const [view, setView] = useState<View>('rail');
  const effective = useMemo(() => explorationProfile(planProfile, overrides), [planProfile, overrides]);
  const signature = JSON.stringify(effective);
  const selected = useMemo(() => selectPosts(effective), [effective]);
  const { shown, behind, ahead } = useMemo(() => windowStops(selected, effective.age), [selected, effective.age]);
  const selectedIds = useMemo(() => new Set(selected.map((p) => p.id)), [selected]);
  const inPlan = useMemo(() => new Set(selectPosts(planProfile).map((p) => p.id)), [planProfile]);
  const tools = useMemo(() => {
    const m = new Map<string, Tool>();
    for (const p of selected) {
      const t = toolOf(p);
      if (t) m.set(p.id, t);
    }
    return m;
  }, [selected]);
  const tokens = useMemo(
    () => tokenTexts(HANDRAIL_LIBRARY, { context: effective, core, refData: getRefData(core) }),
    [effective, core],
  );
  const exploring = Object.keys(overrides).length > 0;
  const activeIndex =
    chosen.signature === signature ? Math.min(chosen.index, shown.length - 1) : defaultStopIndex(shown, effective.age);
  const current = shown[activeIndex] as HandrailPost | undefined;
  // The text beneath the timeline follows the stop a frame later, so a scrub's stop change
  // is drawn over two frames rather than in one.
  const below = useAfterPaint(current);
  const narration = useNarration(current);
  const select = useCallback((index: number) => setChosen({ signature, index }), [signature]);
  const lowest = Math.min(...HANDRAIL_POSTS.map((p) => p.age));

  return (
    <div className="mx-auto max-w-[64rem] p-4">
      <Header
        selected={selected.length}
        shown={shown.length}
        behind={behind}
        ahead={ahead}
        profile={effective}
        exploring={exploring}
        view={view}
        setView={setView}
      />
      {view === 'rail' && current && <NarrationBar post={current} narration={narration} />}
      <ExploreControls plan={planProfile} effective={effective} overrides={overrides} setOverrides={setOverrides} />
      {view === 'board' ? (
        <Board selected={selectedIds} exploring={exploring} tokens={tokens} />
      ) : current ? (
        <>
          <Stop post={current} tool={tools.get(current.id)} tokens={tokens} narration={narration} />
          <div className="mt-3">
            <HandrailTimeline
              posts={shown}
              activeIndex={activeIndex}
              profileAge={effective.age}
              inPlan={inPlan}
              tools={tools}
              exploring={exploring}
              onSelect={select}
            />
          </div>
          {below && <StopText post={below} tool={tools.get(below.id)} tokens={tokens} />}
        </>
      ) : effective.age < lowest ? (
        <div className="mt-6" data-testid="handrail-empty">
          <p className="m-0 font-semibold">Nothing on the rail at {effective.age} yet.</p>
          <p className="m-0">
            Handrail’s stops currently begin at {lowest}. The years before that are real — they’re just not written yet.
          </p>
        </div>
      ) : (
        <p className="mt-6 font-semibold" data-testid="handrail-empty">
          Nothing on the rail for this combination yet.
        </p>
      )}
    </div>
  );
}

export default function HandrailWindow() {
  useTrainingWindowAgent('handrail');
  const [theme] = useState(() => readWindowAppearance().uiTheme);
  return (
    <div
      className={`handrail-root min-h-screen ${theme === 'dark' ? '' : 'bg-white text-slate-900'}`}
      data-theme={theme}
      data-testid="handrail-root"
    >
      <Suspense fallback={null}>
        <CoreProvider>
          <HelpGuideStandaloneRouter samePageHash={false}>
            <Window />
          </HelpGuideStandaloneRouter>
        </CoreProvider>
      </Suspense>
    </div>
  );
}
