// The narration of a Handrail post and the card it opens. A post can carry one
// recording for the whole post (`audio`) or one per section (`section_audio`: the
// scene panel, then each card); the sections play one after another, and the card
// being read is opened as the narration reaches it. Pure functions: the window keeps
// the state and the audio element.
import type { HandrailPost } from './types';

export const NARRATION_AUDIO_DIR = '/training-audio/';

export interface NarrationSection {
  /** "panel" or a card id. */
  key: string;
  file: string;
}

/** The post's narrated sections in reading order: the panel, then each card, keeping those with a file. */
export function narrationSections(post: Pick<HandrailPost, 'section_audio' | 'cards'>): NarrationSection[] {
  const audio = post.section_audio;
  if (!audio || typeof audio !== 'object') return [];
  const keys = ['panel', ...post.cards.map((c) => c.id).filter(Boolean)];
  const sections: NarrationSection[] = [];
  for (const key of keys) {
    const file = Object.hasOwn(audio, key) ? audio[key]?.file : undefined;
    if (typeof file === 'string' && file.trim()) sections.push({ key, file });
  }
  return sections;
}

export interface NarrationState {
  /** The post the state belongs to: another post starts again at the first section, stopped. */
  postId: string;
  index: number;
  playing: boolean;
}

export type NarrationEvent =
  | { kind: 'play' }
  /** A pause by the user; the pause a player makes at the end of its file is "ended". */
  | { kind: 'pause' }
  | { kind: 'ended' }
  /** A card block asks for its section. */
  | { kind: 'jump'; key: string };

export function initialNarration(postId: string): NarrationState {
  return { postId, index: 0, playing: false };
}

/** The state for `postId`: the given one when it is that post's, else a fresh one. */
export function narrationFor(state: NarrationState, postId: string): NarrationState {
  return state.postId === postId ? state : initialNarration(postId);
}

export function narrationStep(
  state: NarrationState,
  sections: readonly NarrationSection[],
  event: NarrationEvent,
): NarrationState {
  switch (event.kind) {
    case 'play':
      return state.playing ? state : { ...state, playing: true };
    case 'pause':
      return state.playing ? { ...state, playing: false } : state;
    case 'ended':
      // The next section starts; after the last, the bar goes back to the first and stops.
      return state.index + 1 < sections.length
        ? { ...state, index: state.index + 1, playing: true }
        : { ...state, index: 0, playing: false };
    case 'jump': {
      const index = sections.findIndex((s) => s.key === event.key);
      return index < 0 ? state : { ...state, index, playing: true };
    }
  }
}

/** The section being read aloud, or null while nothing plays. */
export function speakingKey(sections: readonly NarrationSection[], state: NarrationState): string | null {
  return state.playing ? (sections[state.index]?.key ?? null) : null;
}

/** The cards the user opened and closed, beside the narration. */
export interface CardChoice {
  /** The card the user opened, and the speaking key at that moment. */
  opened: string | null;
  openedUnder: string | null;
  /** The card the user closed; it stays closed until the narration moves to another section. */
  closed: string | null;
}

export const NO_CARD_CHOICE: CardChoice = { opened: null, openedUnder: null, closed: null };

/**
 * The card shown open: the one the user opened while the narration is still on the
 * section it was opened under (or on that card itself); otherwise the card being
 * read, unless the user closed it; otherwise none.
 */
export function shownCard(choice: CardChoice, speaking: string | null, cardIds: readonly string[]): string | null {
  if (choice.opened !== null && (speaking === choice.openedUnder || speaking === choice.opened)) return choice.opened;
  if (speaking !== null && speaking !== choice.closed && cardIds.includes(speaking)) return speaking;
  return null;
}

/** A click on a card's block: the open card closes; another card opens under the current speaking key. */
export function clickBlock(
  choice: CardChoice,
  shown: string | null,
  card: string,
  speaking: string | null,
): CardChoice {
  if (card === shown) return { opened: null, openedUnder: null, closed: card };
  return { opened: card, openedUnder: speaking, closed: null };
}

/** The close button of the open card. */
export function closeCard(shown: string): CardChoice {
  return { opened: null, openedUnder: null, closed: shown };
}

/** The narration moved: a card closed under another section may open again when it is read. */
export function afterSpeakingChange(choice: CardChoice, speaking: string | null): CardChoice {
  return speaking !== null && choice.closed !== null && speaking !== choice.closed
    ? { ...choice, closed: null }
    : choice;
}

/** The card a balloon names: the speech balloon the first card that answers the speech, the thought balloon the first that does not. */
export function balloonCard(
  cards: readonly { id: string; addresses_speech?: boolean }[],
  balloon: 'speech' | 'thought',
): string | null {
  const wanted = balloon === 'speech';
  return (cards.find((c) => Boolean(c.addresses_speech) === wanted) ?? cards[0])?.id ?? null;
}

/** How long a card a balloon named stays highlighted. */
export const BALLOON_HIGHLIGHT_MS = 1600;
