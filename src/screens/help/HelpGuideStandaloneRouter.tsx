// The router of pop-out windows: its location is always the Help & Guide page, a
// link to the same page only changes the window's hash, and every other link asks
// the main window to navigate.
import { useEffect, useMemo, useState, type ReactNode } from 'react';
import { Router, type Navigator, type To } from 'react-router';
import { standaloneTarget, targetText } from './guideTabs';
import { requestMainWindowNavigate } from '../../app/popouts';
import { StandaloneGuideContext } from './HelpGuidePage';

export function HelpGuideStandaloneRouter({
  samePageHash = true,
  children,
}: {
  samePageHash?: boolean;
  children: ReactNode;
}) {
  const [hash, setHash] = useState(() => window.location.hash);
  useEffect(() => {
    const follow = () => setHash(window.location.hash);
    window.addEventListener('hashchange', follow);
    return () => window.removeEventListener('hashchange', follow);
  }, []);
  const navigator = useMemo<Navigator>(() => {
    const go = (to: To) => {
      const t = standaloneTarget(to, samePageHash);
      if (t.kind === 'hash') {
        if (t.hash) window.location.hash = t.hash;
        else history.replaceState(null, '', window.location.pathname + window.location.search);
        setHash(window.location.hash);
      } else void requestMainWindowNavigate(t.to);
    };
    return {
      createHref: targetText,
      go: () => {},
      push: go,
      replace: go,
    };
  }, [samePageHash]);
  return (
    <StandaloneGuideContext value={true}>
      <Router location={{ pathname: '/welcome', search: '', hash }} navigator={navigator}>
        {children}
      </Router>
    </StandaloneGuideContext>
  );
}
