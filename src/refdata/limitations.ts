// The limitations register: the modelling decisions behind the projection, each with
// what the engine does, the approach not taken and where to see it. The data lives in
// core/refdata/data/limitations (shape in core/refdata/schema/limitations.yaml, checked
// by the core's tests); readers skip superseded entries, which stay as history.
import register from '../../core/refdata/data/limitations/limitations.json';
import type { LimitationDirection, LimitationKind, LimitationLink, ModelLimitation } from '../core/generated/refdata';

export type { LimitationKind, LimitationLink, ModelLimitation };

export const MODEL_LIMITATIONS: readonly ModelLimitation[] = register as ModelLimitation[];

export const LIMITATION_KIND_LABELS: Record<LimitationKind, string> = {
  statutory: 'Set by law',
  convention: 'An adopted convention',
  simplification: 'A deliberate approximation',
  choice: 'A choice between defensible approaches',
  'not-modeled': 'Not modeled',
};

export const LIMITATION_KIND_NOTES: Record<LimitationKind, string> = {
  statutory:
    'An authority fixed this and the app transcribes it. There is no alternative to weigh — follow the citation if you want to check the figure.',
  convention:
    'A convention from outside this app that it adopted. Worth asking whether that convention suits your household.',
  simplification:
    'A rule the app does model, approximated on purpose. Check which direction the approximation runs for a plan like yours.',
  choice:
    'Two approaches were defensible and the app took one, which moves a number you can see. This is where to disagree if you are going to.',
  'not-modeled':
    'A real rule the app does not implement. Judge whether it applies to you — if it does, the projection is silent about it rather than wrong about it.',
};

// What is missing first, what is fixed by law last.
export const LIMITATION_KIND_ORDER: readonly LimitationKind[] = [
  'not-modeled',
  'simplification',
  'choice',
  'convention',
  'statutory',
];

const DIRECTION_WORDS: Record<LimitationDirection, string> = {
  understates: 'Understates',
  overstates: 'Overstates',
  either: 'Can go either way for',
  none: 'No effect on',
};

export function limitationById(id: string, entries: readonly ModelLimitation[] = MODEL_LIMITATIONS) {
  return entries.find((e) => e.id === id);
}

/** The entry a reader may show: none when the id is unknown or the entry is superseded. */
export function currentLimitation(id: string, entries: readonly ModelLimitation[] = MODEL_LIMITATIONS) {
  const entry = limitationById(id, entries);
  return entry && entry.supersededOn === null ? entry : undefined;
}

/** Current entries grouped by kind in display order; kinds with none are left out. */
export function limitationGroups(entries: readonly ModelLimitation[] = MODEL_LIMITATIONS) {
  return LIMITATION_KIND_ORDER.map((kind) => ({
    kind,
    entries: entries.filter((e) => e.kind === kind && e.supersededOn === null),
  })).filter((g) => g.entries.length > 0);
}

/** "Understates <what> — <magnitude>. Matters when <when>."; null for an entry that moves no number. */
export function limitationEffectLine(entry: ModelLimitation): string | null {
  const { direction, what, magnitude, materialWhen } = entry.effect;
  if (direction === 'none') return null;
  return `${DIRECTION_WORDS[direction]} ${what} — ${magnitude}. Matters when ${materialWhen}.`;
}

/** The text of a link that is not an in-application screen link. */
export function limitationLinkText(link: LimitationLink): string {
  if (link.kind === 'engine-step') return `Engine Viewer, step ${link.step} — ${link.label}`;
  if (link.kind === 'finding') return `Plan Health finding ${link.code}`;
  return link.label;
}
