// Build step for the help documents: a document's Markdown, read with markdown-it
// (raw HTML off), becomes the tree of types.ts. The layout of a document:
//
//   # <title>
//   <introduction: paragraphs and lists>
//   ## Fields            then, per field:  ### <label>, an optional "Keywords: a; b" line, the body
//   ## Pitfalls          then, per pitfall: ### <title>, the body
//   ## Related           one list item per link: [<screen> — <why>](/route)
//
// Inside bodies, [text](/route) is a route link, [text](lesson:<id>) starts a lesson,
// [text](term:<slug>) names a glossary entry, {{token}} is a reference figure and a
// paragraph holding only [](widget:policy-tradeoffs) shows the spending policies side
// by side. Anything else (other links, images, tables, code blocks, quotes) is refused:
// a document that does not fit is a defect of the program and stops the build.
import MarkdownIt from 'markdown-it';
type Token = ReturnType<InstanceType<typeof MarkdownIt>['parse']>[number];
import type { HelpBlock, HelpDoc, HelpInline, RichContent } from './types';

const md = new MarkdownIt({ html: false, linkify: false, typographer: false });

const KEYWORDS = 'Keywords:';
const SECTIONS = { Fields: 'fields', Pitfalls: 'pitfalls', Related: 'related' } as const;
type Section = 'intro' | (typeof SECTIONS)[keyof typeof SECTIONS];

/** Text with {{token}} figures split out. */
function textRuns(text: string): HelpInline[] {
  const out: HelpInline[] = [];
  let last = 0;
  for (const m of text.matchAll(/\{\{([A-Za-z0-9_]+)\}\}/g)) {
    if (m.index > last) out.push({ t: 'text', text: text.slice(last, m.index) });
    out.push({ t: 'ref', token: m[1] });
    last = m.index + m[0].length;
  }
  if (last < text.length) out.push({ t: 'text', text: text.slice(last) });
  return out;
}

function inlines(tokens: readonly Token[], where: string): HelpInline[] {
  const root: HelpInline[] = [];
  const stack: { node: HelpInline & { children: HelpInline[] }; close: string }[] = [];
  const into = () => (stack.length ? stack[stack.length - 1].node.children : root);
  for (const tok of tokens) {
    switch (tok.type) {
      case 'text':
        into().push(...textRuns(tok.content));
        break;
      case 'softbreak':
      case 'hardbreak':
        into().push({ t: 'text', text: ' ' });
        break;
      case 'code_inline':
        into().push({ t: 'code', text: tok.content });
        break;
      case 'strong_open':
      case 'em_open': {
        const node = { t: tok.type === 'strong_open' ? 'strong' : 'em', children: [] } as HelpInline & {
          children: HelpInline[];
        };
        into().push(node);
        stack.push({ node, close: tok.type.replace('_open', '_close') });
        break;
      }
      case 'link_open': {
        const href = String(tok.attrGet('href') ?? '');
        let node: HelpInline & { children: HelpInline[] };
        if (href.startsWith('/')) node = { t: 'route', to: href, children: [] };
        else if (href.startsWith('lesson:')) node = { t: 'lesson', lessonId: href.slice(7), children: [] };
        else if (href.startsWith('term:')) node = { t: 'term', slug: href.slice(5), children: [] };
        else throw new Error(`${where}: the link "${href}" is neither a route, a lesson nor a term`);
        into().push(node);
        stack.push({ node, close: 'link_close' });
        break;
      }
      case 'strong_close':
      case 'em_close':
      case 'link_close':
        if (stack.pop()?.close !== tok.type) throw new Error(`${where}: unbalanced ${tok.type}`);
        break;
      default:
        throw new Error(`${where}: "${tok.type}" is not allowed in a help document`);
    }
  }
  return root;
}

/** The blocks from `tokens[i]` up to the next heading (or the end), and where they stop. */
function blocks(tokens: readonly Token[], i: number, where: string, stopAt = 'heading_open'): [RichContent, number] {
  const out: RichContent = [];
  while (i < tokens.length && tokens[i].type !== stopAt) {
    const tok = tokens[i];
    if (tok.type === 'paragraph_open') {
      const only = tokens[i + 1].children ?? [];
      if (only.length === 2 && only[0].type === 'link_open' && only[0].attrGet('href') === 'widget:policy-tradeoffs')
        out.push({ t: 'policyTradeoffs' });
      else out.push({ t: 'p', children: inlines(only, where) });
      i += 3;
    } else if (tok.type === 'bullet_list_open' || tok.type === 'ordered_list_open') {
      const close = tok.type.replace('_open', '_close');
      const list: HelpBlock = { t: tok.type === 'bullet_list_open' ? 'ul' : 'ol', items: [] };
      i++;
      while (tokens[i].type !== close) {
        if (tokens[i].type !== 'list_item_open') throw new Error(`${where}: unexpected ${tokens[i].type} in a list`);
        const [item, next] = blocks(tokens, i + 1, where, 'list_item_close');
        list.items.push(item);
        i = next + 1;
      }
      out.push(list);
      i++;
    } else {
      throw new Error(`${where}: "${tok.type}" is not allowed in a help document`);
    }
  }
  return [out, i];
}

/** The heading's text as written (labels are matched by search exactly as listed). */
const headingText = (tokens: readonly Token[], i: number) => tokens[i + 1].content.trim();

export function parseHelpDoc(text: string, where: string): HelpDoc {
  const tokens = md.parse(text, {});
  const doc: HelpDoc = { title: '', intro: [], fields: [], pitfalls: [], related: [] };
  let section: Section = 'intro';
  let i: number;
  if (tokens[0]?.type !== 'heading_open' || tokens[0].tag !== 'h1') throw new Error(`${where}: no "# title" first`);
  doc.title = headingText(tokens, 0);
  i = 3;
  while (i < tokens.length) {
    const tok = tokens[i];
    if (tok.type === 'heading_open' && tok.tag === 'h2') {
      const name = headingText(tokens, i);
      if (!(name in SECTIONS)) throw new Error(`${where}: unknown section "${name}"`);
      section = SECTIONS[name as keyof typeof SECTIONS];
      i += 3;
      if (section === 'related') {
        const [list, next] = blocks(tokens, i, where);
        for (const b of list) {
          if (b.t !== 'ul') throw new Error(`${where}: Related holds one list of links`);
          for (const item of b.items) {
            const link = item.length === 1 && item[0].t === 'p' ? item[0].children : [];
            if (link.length !== 1 || link[0].t !== 'route')
              throw new Error(`${where}: a related item is one route link`);
            doc.related.push({ to: link[0].to, label: plainText(link[0].children) });
          }
        }
        i = next;
      }
    } else if (tok.type === 'heading_open' && tok.tag === 'h3') {
      const label = headingText(tokens, i);
      i += 3;
      let keywords: string[] | undefined;
      const first = tokens[i + 1];
      if (tokens[i]?.type === 'paragraph_open' && first?.content.startsWith(KEYWORDS)) {
        keywords = first.content
          .slice(KEYWORDS.length)
          .split(';')
          .map((k) => k.trim());
        i += 3;
      }
      const [body, next] = blocks(tokens, i, `${where} › ${label}`);
      i = next;
      if (section === 'fields') doc.fields.push(keywords ? { label, body, keywords } : { label, body });
      else if (section === 'pitfalls' && !keywords) doc.pitfalls.push({ title: label, body });
      else throw new Error(`${where}: "### ${label}" outside Fields or Pitfalls`);
    } else if (section === 'intro') {
      const [intro, next] = blocks(tokens, i, where);
      doc.intro.push(...intro);
      i = next;
    } else {
      throw new Error(`${where}: unexpected ${tok.type} ${tok.tag}`);
    }
  }
  return doc;
}

export function plainText(runs: readonly HelpInline[]): string {
  return runs
    .map((r) => (r.t === 'text' || r.t === 'code' ? r.text : r.t === 'ref' ? `{{${r.token}}}` : plainText(r.children)))
    .join('');
}
