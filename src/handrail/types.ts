// The Handrail's records: a post (one Markdown file with YAML front matter), the shared
// library beside the posts, the selection rules both use and the profile they judge.
import type { HandrailAssetTier, HandrailHouseholdShape, HandrailProfile } from '../core/generated/guidance';

export type { HandrailAssetTier, HandrailHouseholdShape, HandrailProfile } from '../core/generated/guidance';

/** The value of a post's `selects_on` and of `when` in the library: a YAML mapping such as {flag: married}. */
export type SelectionRule = unknown;

export type HandrailPlacement = 'on_axis' | 'off_axis';
export type HandrailPostType = 'topic' | 'decision' | 'correction';

export interface HandrailCard {
  id: string;
  title?: string;
  addresses_speech?: boolean;
  /** The card's paragraphs, from its "## card:<id>" section of the body. */
  body?: string[];
  [key: string]: unknown;
}

export interface HandrailThought {
  slot: string;
  figure: string;
  lines: string[];
  [key: string]: unknown;
}

export interface HandrailSpeech {
  slot: string;
  source: string;
  source_object?: string;
  outline?: string;
  lines: string[];
  [key: string]: unknown;
}

export interface HandrailFigure {
  id: string;
  role?: string;
  x: number;
  pose: string;
  silent?: boolean;
  [key: string]: unknown;
}

export interface HandrailScene {
  art_note?: string;
  setting?: string;
  prop?: string;
  figures?: HandrailFigure[];
  [key: string]: unknown;
}

export interface HandrailPost {
  id: string;
  schema_version?: unknown;
  status?: string;
  last_reviewed?: unknown;
  reviewed_by?: unknown;
  label: string;
  training_course?: string;
  age: number;
  placement: HandrailPlacement;
  post_type: HandrailPostType;
  selects_on?: SelectionRule;
  content_flags: string[];
  household_shapes: string[];
  asset_tiers: string[];
  caption: string[];
  thought: HandrailThought;
  speech: HandrailSpeech;
  scene?: HandrailScene;
  cards: HandrailCard[];
  questions: string[];
  action?: { use?: string; [key: string]: unknown };
  related_posts?: unknown;
  audio?: string;
  audio_hash?: string;
  section_audio?: Record<string, { file: string; hash?: string }>;
  [key: string]: unknown;
}

export interface HandrailSource {
  id: string;
  title: string;
  url: string;
  publisher: string;
  primary: boolean;
  last_reviewed: string;
  review_interval_days: number;
}

export interface HandrailToken {
  id: string;
  kind: 'constant' | 'derived' | 'rule';
  label?: string;
  value?: unknown;
  unit?: 'USD' | 'months' | 'years' | 'percent';
  display?: string;
  effective_from?: string;
  statement?: string;
  status?: 'current' | 'obsolete';
  superseded_by?: string;
  inputs?: string[];
  rules?: { when: SelectionRule; value: unknown }[];
  fallback?: unknown;
  source_refs?: string[];
  [key: string]: unknown;
}

export interface HandrailModifier {
  id: string;
  text: string;
  tokens?: string[];
  source_refs?: string[];
  last_reviewed?: string;
}

export interface HandrailActionVariant {
  when: SelectionRule;
  title: string;
  body: string;
}

export interface HandrailAction {
  id: string;
  kind: 'external' | 'vel_action';
  title: string;
  body: string;
  vel_feature_id?: string;
  feature_id?: string;
  variants?: HandrailActionVariant[];
}

/** The parsed `library.yaml`; not validated beyond being a mapping (the window reads only `actions`). */
export interface HandrailLibrary {
  schema_version?: number;
  note?: string;
  sources?: HandrailSource[];
  tokens?: HandrailToken[];
  modifiers?: HandrailModifier[];
  actions?: HandrailAction[];
  [key: string]: unknown;
}

/** The profile the window selects with: the plan's, or the plan's with explored values over it ("blended" exists only there). */
export type HandrailContext = Omit<HandrailProfile, 'household_shape'> & {
  household_shape: HandrailHouseholdShape | 'blended';
};

/** The values the user has moved in the window; empty means not exploring. */
export interface HandrailExploreOverrides {
  age?: number;
  household_shape?: HandrailHouseholdShape | 'blended';
  asset_tier?: HandrailAssetTier;
}

export interface StopWindow {
  shown: HandrailPost[];
  behind: number;
  ahead: number;
}
