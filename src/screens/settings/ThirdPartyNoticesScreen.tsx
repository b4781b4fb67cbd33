// Third-Party Notices: the open-source components Vel ships, with the licence each
// carries and its text, as the build listed them.
import { useEffect, useState } from 'react';
import { CommonScreenHeader, LearnMore, SectionPanel, useCollapsedSections } from '../../components';
import { filterNotices, licenseSummary, loadNotices, type ThirdPartyNotice } from './notices';

export default function ThirdPartyNoticesScreen() {
  const [rows, setRows] = useState<ThirdPartyNotice[] | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const [query, setQuery] = useState('');
  const { isCollapsed, toggleSection } = useCollapsedSections();
  useEffect(() => {
    let live = true;
    loadNotices().then(
      (r) => live && setRows(r),
      (e: Error) => live && setFailure(e.message),
    );
    return () => {
      live = false;
    };
  }, []);
  const shown = rows ? filterNotices(rows, query) : [];
  return (
    <div className="space-y-4 p-4">
      <CommonScreenHeader heading={<span data-training-id="training-third-party-heading">Third-Party Notices</span>} />
      <p className="m-0 text-sm text-slate-600">
        The open-source components Vel is built on, and the license each one carries. These are their authors’ terms,
        not ours.
      </p>
      {failure && <p className="m-0 text-sm text-red-700">{failure}</p>}
      <SectionPanel
        title="What these licenses are"
        collapsed={isCollapsed('tpn-about')}
        onToggleCollapse={() => toggleSection('tpn-about')}
        help={
          <LearnMore title="Why this list is here">
            <div className="space-y-2 text-sm">
              <p>
                Permissive licences ask for attribution and for their text to travel with the software; this screen and
                the texts below give both.
              </p>
              <p>
                The list is written when the application is built: from the modules the bundler actually put into the
                page, and from the Debian packages behind the libraries the desktop host links, the headers compiled
                into the calculation core and its WebAssembly runtime. A list kept by hand goes stale.
              </p>
              <p>Nothing in Vel’s own terms restricts the rights these licences grant.</p>
            </div>
          </LearnMore>
        }
      >
        <p className="m-0 text-sm">Licenses represented here: {rows ? licenseSummary(rows) : '…'}.</p>
      </SectionPanel>
      <SectionPanel
        title="Components"
        collapsed={isCollapsed('tpn-list')}
        onToggleCollapse={() => toggleSection('tpn-list')}
      >
        <label className="block">
          <span className="sr-only">Filter components</span>
          <input
            type="search"
            value={query}
            onChange={(e) => setQuery(e.target.value)}
            placeholder="Filter by package or license…"
            data-training-id="training-third-party-filter"
            className="mb-2 w-full max-w-sm rounded border border-slate-300 px-2 py-1 text-sm"
          />
        </label>
        {rows && shown.length === 0 ? (
          <p className="m-0 text-sm text-slate-600">Nothing matches that filter.</p>
        ) : (
          <table className="w-full border-collapse text-sm">
            <thead>
              <tr className="border-b border-slate-300 text-left">
                <th className="py-1">Component</th>
                <th className="py-1">Version</th>
                <th className="py-1">License</th>
                <th className="py-1">Publisher</th>
              </tr>
            </thead>
            <tbody>
              {shown.map((r) => (
                <tr key={`${r.origin}:${r.name}@${r.version}`} className="border-b border-slate-100 align-top">
                  <td className="py-1 pr-2">
                    {r.repository ? (
                      <a href={r.repository} target="_blank" rel="noopener noreferrer" className="text-sky-700">
                        {r.name}
                      </a>
                    ) : (
                      r.name
                    )}
                    {r.covers && r.covers.length > 0 && (
                      <span className="block text-xs text-slate-500">Debian package for {r.covers.join(', ')}</span>
                    )}
                    <details className="text-xs">
                      <summary className="cursor-pointer text-slate-500">License text</summary>
                      <pre className="max-h-64 overflow-auto whitespace-pre-wrap bg-slate-50 p-2">{r.licenseText}</pre>
                    </details>
                  </td>
                  <td className="py-1 pr-2 tabular-nums">{r.version}</td>
                  <td className="py-1 pr-2">{r.license}</td>
                  <td className="py-1">{r.publisher}</td>
                </tr>
              ))}
            </tbody>
          </table>
        )}
      </SectionPanel>
    </div>
  );
}
