// Text with its glossary terms found and linked.
import { cloneElement, createElement, Fragment, isValidElement, type ReactElement, type ReactNode } from 'react';
import { Link, NavLink } from 'react-router';
import { BreadcrumbLink } from '../../components/ScreenKit';
import { findJargonRuns } from './finder';
import { JargonTerm } from './JargonTerm';

// Elements whose content is already a link (or a term) are left as they are.
const LINKS = new Set<unknown>([JargonTerm, Link, NavLink, BreadcrumbLink, 'a']);

// Every node becomes a list of nodes, handed on as an element's own children (so the
// pieces of a split text need no keys, and elements keep the keys they have).
function walk(node: ReactNode): ReactNode[] {
  if (typeof node === 'string') {
    const runs = findJargonRuns(node);
    if (!runs) return [node];
    return runs.map((run) =>
      run.kind === 'text' ? run.text : createElement(JargonTerm, { term: run.term }, run.text),
    );
  }
  if (Array.isArray(node)) return node.flatMap((child: ReactNode) => walk(child));
  if (!isValidElement(node) || LINKS.has(node.type)) return [node];
  const children = (node.props as { children?: ReactNode }).children;
  if (children === undefined || children === null) return [node];
  return [cloneElement(node as ReactElement<{ children?: ReactNode }>, undefined, ...walk(children))];
}

/**
 * Its children with the automatic glossary terms turned into `JargonTerm`s. Texts,
 * lists and the children given to elements are walked; links and terms are left
 * whole, and what a component draws by itself is not reached.
 */
export function JargonText({ children }: { children?: ReactNode }) {
  return createElement(Fragment, null, ...walk(children));
}
