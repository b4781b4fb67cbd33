// The Handrail's narration: which sections a post has, how the player moves through
// them, and which card is shown open as the narration and the user's clicks go.
import { describe, expect, it } from 'vitest';
import {
  afterSpeakingChange,
  balloonCard,
  clickBlock,
  closeCard,
  initialNarration,
  narrationFor,
  narrationSections,
  narrationStep,
  NO_CARD_CHOICE,
  shownCard,
  speakingKey,
  type CardChoice,
  type NarrationEvent,
  type NarrationState,
} from '../../src/handrail/narration';

const cards = [{ id: 'c1' }, { id: 'c2', addresses_speech: true }, { id: 'c3' }];
const post = {
  cards,
  section_audio: {
    c2: { file: 'p/c2.mp3' },
    panel: { file: 'p/panel.mp3' },
    c3: { file: 'p/c3.mp3' },
    c1: { file: '' },
    stray: { file: 'p/stray.mp3' },
  },
};
const sections = narrationSections(post);

describe('narration sections', () => {
  it('are the panel then the cards in card order, keeping those with a file', () => {
    expect(sections.map((s) => s.key)).toEqual(['panel', 'c2', 'c3']);
    expect(narrationSections({ cards })).toEqual([]);
  });
});

describe('narration player', () => {
  const run = (events: NarrationEvent[], from: NarrationState = initialNarration('p')) =>
    events.reduce((s, e) => narrationStep(s, sections, e), from);

  it('moves through the sections, and after the last returns to the first, stopped', () => {
    const cases: [NarrationEvent[], number, boolean, string | null][] = [
      [[{ kind: 'play' }], 0, true, 'panel'],
      [[{ kind: 'play' }, { kind: 'ended' }], 1, true, 'c2'],
      [[{ kind: 'play' }, { kind: 'ended' }, { kind: 'pause' }], 1, false, null],
      [[{ kind: 'play' }, { kind: 'ended' }, { kind: 'ended' }, { kind: 'ended' }], 0, false, null],
      [[{ kind: 'jump', key: 'c3' }], 2, true, 'c3'],
      // A card without a file is not a section: asking for it changes nothing.
      [[{ kind: 'jump', key: 'c1' }], 0, false, null],
    ];
    for (const [events, index, playing, speaking] of cases) {
      const s = run(events);
      expect([s.index, s.playing, speakingKey(sections, s)], JSON.stringify(events)).toEqual([
        index,
        playing,
        speaking,
      ]);
    }
  });

  it('starts again at the first section, stopped, for another post', () => {
    const playing = run([{ kind: 'jump', key: 'c3' }]);
    expect(narrationFor(playing, 'p')).toBe(playing);
    expect(narrationFor(playing, 'q')).toEqual({ postId: 'q', index: 0, playing: false });
  });
});

describe('the open card', () => {
  const ids = cards.map((c) => c.id);

  it('follows the narration, keeps a card the user opened until the narration moves past it', () => {
    // The user opens card 2 while nothing plays; narration starts at card 2's section.
    let choice = clickBlock(NO_CARD_CHOICE, null, 'c2', null);
    expect(shownCard(choice, null, ids)).toBe('c2');
    expect(shownCard(choice, 'c2', ids)).toBe('c2');
    // Card 3's section begins: card 3 is shown in place of card 2.
    choice = afterSpeakingChange(choice, 'c3');
    expect(shownCard(choice, 'c3', ids)).toBe('c3');
    // The panel section opens no card.
    expect(shownCard(NO_CARD_CHOICE, 'panel', ids)).toBeNull();
  });

  it('keeps a closed card closed until the narration moves to another section', () => {
    let choice: CardChoice = closeCard('c3');
    expect(shownCard(choice, 'c3', ids)).toBeNull();
    choice = afterSpeakingChange(choice, null);
    expect(shownCard(choice, 'c3', ids)).toBeNull();
    choice = afterSpeakingChange(choice, 'c2');
    expect(shownCard(choice, 'c2', ids)).toBe('c2');
    expect(shownCard(afterSpeakingChange(choice, 'c3'), 'c3', ids)).toBe('c3');
  });

  it('closes the open card when its own block is clicked', () => {
    const choice = clickBlock(NO_CARD_CHOICE, 'c2', 'c2', 'c2');
    expect(choice.closed).toBe('c2');
    expect(shownCard(choice, 'c2', ids)).toBeNull();
  });

  it('names the card a balloon answers', () => {
    expect(balloonCard(cards, 'speech')).toBe('c2');
    expect(balloonCard(cards, 'thought')).toBe('c1');
    expect(balloonCard([{ id: 'only', addresses_speech: true }], 'thought')).toBe('only');
    expect(balloonCard([], 'speech')).toBeNull();
  });
});
