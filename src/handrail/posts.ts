// The built-in Handrail posts, read once when the module loads from the files built
// into the interface; a file that cannot be used is logged and left out.
import { logError } from '../app/diagnostics';
import { comparePosts, readPost } from './postFormat';
import type { HandrailPost } from './types';

const POST_FILES = import.meta.glob<string>('./posts/*.md', { query: '?raw', import: 'default', eager: true });

/** One file to a post, or nothing (after logging why) when the file is unusable. */
export function parsePost(path: string, text: string): HandrailPost | undefined {
  const read = readPost(path, text);
  if ('error' in read) {
    logError('Handrail.loadPosts', read.error);
    return undefined;
  }
  return read.post;
}

/** The posts of the given files, validated, by age then id. */
export function loadPosts(files: Readonly<Record<string, string>> = POST_FILES): HandrailPost[] {
  const posts: HandrailPost[] = [];
  for (const [path, text] of Object.entries(files)) {
    const post = parsePost(path.replace(/^\.\//, 'src/handrail/'), text);
    if (post) posts.push(post);
  }
  return posts.sort(comparePosts);
}

export const HANDRAIL_POSTS: readonly HandrailPost[] = loadPosts();
