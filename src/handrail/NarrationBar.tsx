// The Handrail's "Listen" bar: one player for a post's narration, section after section
// when the post is recorded per section. It shows only when the post names a file.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import {
  initialNarration,
  NARRATION_AUDIO_DIR,
  narrationFor,
  narrationSections,
  narrationStep,
  speakingKey,
  type NarrationEvent,
  type NarrationSection,
  type NarrationState,
} from './narration';
import type { HandrailPost } from './types';

export interface Narration {
  sections: NarrationSection[];
  state: NarrationState;
  dispatch: (event: NarrationEvent) => void;
  /** The section being read, or null. */
  speaking: string | null;
}

const NO_SECTIONS: NarrationSection[] = [];

/** A post's narration state; it starts again (first section, stopped) when the post changes. */
export function useNarration(post: HandrailPost | undefined): Narration {
  const postId = post?.id ?? '';
  const sections = useMemo(() => (post ? narrationSections(post) : NO_SECTIONS), [post]);
  const [stored, setStored] = useState(() => initialNarration(postId));
  const state = narrationFor(stored, postId);
  const dispatch = useCallback(
    (event: NarrationEvent) => setStored((s) => narrationStep(narrationFor(s, postId), sections, event)),
    [postId, sections],
  );
  // The same answer while nothing in it changes, so the stop drawn from it can skip a redraw.
  const { index, playing } = state;
  return useMemo(() => {
    const kept = { postId, index, playing };
    return { sections, state: kept, dispatch, speaking: speakingKey(sections, kept) };
  }, [sections, postId, index, playing, dispatch]);
}

export function NarrationBar({ post, narration }: { post: HandrailPost; narration: Narration }) {
  const { sections, state, dispatch } = narration;
  const audio = useRef<HTMLAudioElement>(null);
  const file = sections.length > 0 ? sections[state.index]?.file : post.audio;
  // The player follows the state: a jump or the next section plays as soon as its file is set.
  useEffect(() => {
    const el = audio.current;
    if (!el || sections.length === 0) return;
    if (state.playing && el.paused) el.play().catch(() => dispatch({ kind: 'pause' }));
    if (!state.playing && !el.paused) el.pause();
  }, [state.playing, state.index, sections.length, dispatch]);
  if (!file) return null;
  const many = sections.length > 1;
  return (
    <div className="my-2 flex items-center gap-3 text-sm" data-training-id="training-handrail-listen">
      <span className="font-medium">Listen</span>
      <audio
        key={file}
        ref={audio}
        controls
        preload="none"
        src={`${NARRATION_AUDIO_DIR}${file.split('/').map(encodeURIComponent).join('/')}`}
        onPlay={() => dispatch({ kind: 'play' })}
        onPause={(e) => {
          if (!e.currentTarget.ended) dispatch({ kind: 'pause' });
        }}
        onEnded={() => dispatch({ kind: 'ended' })}
      />
      {many && (
        <span className="tabular-nums opacity-80">
          {state.index + 1}/{sections.length}
        </span>
      )}
    </div>
  );
}
