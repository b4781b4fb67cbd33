// What the gallery and the unused-media cleaner show, from the media lists: the
// pictures a step can reuse, and the files no saved course names any more.
import type { VelCore } from '../../core';
import {
  builtinMediaAddress,
  customMediaAddress,
  listBuiltinMedia,
  listCustomAudio,
  listCustomImages,
  referencedCustomAudio,
  referencedCustomImages,
  unusedMediaRows,
  type LessonFile,
  type MediaKind,
  type UnusedMediaRow,
} from '../../training/courseMedia';

export interface MediaSources {
  listCustom(kind: MediaKind): Promise<LessonFile[]>;
  referencedCustom(kind: MediaKind): Promise<Set<string>>;
  listBuiltin(kind: MediaKind): Promise<LessonFile[]>;
  /** The file names the built-in lessons use. */
  usedByBuiltin(kind: MediaKind): Promise<Set<string>>;
  customAddress(kind: MediaKind, name: string): Promise<string | null>;
}

export function mediaSources(core: VelCore, usedByBuiltin: MediaSources['usedByBuiltin']): MediaSources {
  return {
    listCustom: (kind) => (kind === 'images' ? listCustomImages() : listCustomAudio()),
    referencedCustom: (kind) => (kind === 'images' ? referencedCustomImages(core) : referencedCustomAudio(core)),
    listBuiltin: listBuiltinMedia,
    usedByBuiltin,
    customAddress: customMediaAddress,
  };
}

export async function scanUnusedMedia(kind: MediaKind, src: MediaSources): Promise<UnusedMediaRow[]> {
  const [custom, referenced, builtin] = await Promise.all([
    src.listCustom(kind),
    src.referencedCustom(kind),
    src.listBuiltin(kind),
  ]);
  const used = builtin.length ? await src.usedByBuiltin(kind) : new Set<string>();
  return unusedMediaRows(kind, custom, referenced, builtin, used);
}

export interface GalleryTile {
  filename: string;
  address: string;
  source: 'custom' | 'builtin';
}

/** Every custom picture with an address, then the built-in ones, sorted by name. */
export async function galleryImages(src: MediaSources): Promise<GalleryTile[]> {
  const tiles: GalleryTile[] = [];
  for (const f of await src.listCustom('images')) {
    const address = await src.customAddress('images', f.filename);
    if (address) tiles.push({ filename: f.filename, address, source: 'custom' });
  }
  for (const f of await src.listBuiltin('images'))
    tiles.push({ filename: f.filename, address: builtinMediaAddress('images', f.filename), source: 'builtin' });
  return tiles.sort((a, b) => a.filename.localeCompare(b.filename));
}
