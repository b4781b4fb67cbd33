// The Handrail's shared library (library.yaml): sources, the figures and rules the
// cards quote, modifiers and the actions posts point to. Read once, from the text
// built into the interface; the window reads only its actions.
import { parse as parseYaml } from 'yaml';
import { logError } from '../app/diagnostics';
import { FEATURE_CATALOG, type DomainKey, type Feature } from '../app/featureCatalog';
import type { HandrailAction, HandrailLibrary } from './types';

const LIBRARY_FILES = import.meta.glob<string>('./library.yaml', { query: '?raw', import: 'default', eager: true });

/** The library text read as one YAML mapping; an empty mapping when there is none or it cannot be read. */
export function parseLibrary(text: string | undefined): HandrailLibrary {
  if (text === undefined || text.trim() === '') return {};
  try {
    const data: unknown = parseYaml(text);
    if (data === null || data === undefined) return {};
    if (typeof data !== 'object' || Array.isArray(data)) throw new Error('library.yaml: not a mapping of keys');
    return data as HandrailLibrary;
  } catch (e) {
    logError('Handrail.loadLibrary', e);
    return {};
  }
}

export function loadLibrary(): HandrailLibrary {
  return parseLibrary(LIBRARY_FILES['./library.yaml']);
}

export const HANDRAIL_LIBRARY: HandrailLibrary = loadLibrary();

/** Actions by id (a later entry with the same id replaces an earlier one). */
export function actionIndex(library: HandrailLibrary): ReadonlyMap<string, HandrailAction> {
  const byId = new Map<string, HandrailAction>();
  for (const a of Array.isArray(library.actions) ? library.actions : [])
    if (a && typeof a.id === 'string') byId.set(a.id, a);
  return byId;
}

const ACTIONS = actionIndex(HANDRAIL_LIBRARY);

export function actionById(id: string): HandrailAction | undefined {
  return ACTIONS.get(id);
}

const FEATURES: ReadonlyMap<string, Feature> = new Map(FEATURE_CATALOG.map((f) => [f.id, f]));

export function featureRoute(id: string): string | undefined {
  return FEATURES.get(id)?.to;
}

export function featureName(id: string): string | undefined {
  return FEATURES.get(id)?.name;
}

export function featureDomain(id: string): DomainKey | undefined {
  return FEATURES.get(id)?.domains[0];
}

/** The catalogue feature an action links to, when that feature exists and has a screen. */
export function actionFeature(action: HandrailAction): string | undefined {
  const id = action.kind === 'vel_action' ? action.feature_id : action.vel_feature_id;
  return id !== undefined && featureRoute(id) !== undefined ? id : undefined;
}
