// The practice shell's pieces while a household is open: the sidebar of the six rooms,
// the client band (the trail above every screen) and the chip row of a room's tiles.
import { useEffect, useState } from 'react';
import { Link, useLocation } from 'react-router';
import { usePresenting } from '../../app/presentation';
import { Icon } from '../../components';
import { AGENT_PROFILE_CHANGED_EVENT, agentDisplayName } from '../../storage/agentProfile';
import { STORAGE_KEYS } from '../../storage/keys';
import { isBuiltAddress } from '../practice/built';
import { useWorkspaceFolder } from '../practice/workspace';
import {
  TAKE2_WORKSPACES,
  adviserInitials,
  clientBand,
  isCurrentChip,
  isFirmPracticePath,
  roomGroupForRoute,
  workspaceForPath,
} from './rooms';

/** The adviser's display name, read again whenever the profile changes here or in another window. */
function useAdviserName(): string {
  const [name, setName] = useState(() => agentDisplayName() ?? '');
  useEffect(() => {
    const reread = () => setName(agentDisplayName() ?? '');
    const onStorage = (e: StorageEvent) => {
      if (e.key === null || e.key === STORAGE_KEYS.agentProfile) reread();
    };
    window.addEventListener(AGENT_PROFILE_CHANGED_EVENT, reread);
    window.addEventListener('storage', onStorage);
    return () => {
      window.removeEventListener(AGENT_PROFILE_CHANGED_EVENT, reread);
      window.removeEventListener('storage', onStorage);
    };
  }, []);
  return name;
}

export function AgencySidebarChrome({ rail, onToggleRail }: { rail: boolean; onToggleRail: () => void }) {
  const { pathname } = useLocation();
  const folder = useWorkspaceFolder();
  const name = useAdviserName();
  const firm = isFirmPracticePath(pathname);
  const room = firm ? null : workspaceForPath(pathname);
  const toggle = rail ? 'Expand navigation' : 'Collapse navigation';
  return (
    <nav
      aria-label="Practice rooms"
      className={`app-sidebar--agency-take2 print-hide${rail ? ' app-sidebar--collapsed' : ''}`}
      data-rail={rail ? '1' : '0'}
      data-testid="practice-sidebar"
    >
      <Link to="/agency/book" className="take2-brand">
        <img src="/vel-logo.svg" alt="" />
        {!rail && (
          <span className="take2-brand__text">
            <span className="take2-brand__name block">Vel Agency</span>
            <span className="take2-brand__caption block">Practice desk</span>
          </span>
        )}
      </Link>
      <div className="take2-primary-nav">
        {TAKE2_WORKSPACES.map((r) => (
          <Link
            key={r.id}
            to={r.route}
            className={`take2-nav-item${r.id === room ? ' is-active' : ''}`}
            aria-current={r.id === room ? 'page' : undefined}
            title={rail ? r.label : undefined}
            aria-label={rail ? r.label : undefined}
          >
            <span className="app-nav-emoji-icon" aria-hidden>
              <Icon name={r.icon} size={17} />
            </span>
            {!rail && <span className="app-sidebar-collapsible-text truncate">{r.label}</span>}
          </Link>
        ))}
      </div>
      <div className="take2-sidebar-spacer" />
      <Link
        to="/agency-setup"
        title="Firm & Practice"
        className={`take2-nav-item${firm ? ' is-active' : ''}`}
        aria-current={firm ? 'page' : undefined}
        aria-label={rail ? 'Firm & Practice' : undefined}
      >
        <span className="app-nav-emoji-icon text-[11px] font-bold" aria-hidden>
          Vel
        </span>
        {!rail && (
          <span className="flex min-w-0 items-center gap-2">
            <span className="min-w-0 flex-1">
              <span className="block truncate">Firm &amp; Practice</span>
              <span className="block truncate text-[11px] text-[#91a49b]">
                {folder ? 'Client folder connected' : 'Set up client folder'}
              </span>
            </span>
            <Icon name="settings" size={15} />
          </span>
        )}
      </Link>
      <div className="flex items-center gap-2 px-2 pt-2 text-xs text-[#c9d6cf]">
        {!rail && (
          <>
            <span
              className="grid h-7 w-7 flex-none place-items-center rounded-full bg-[#2b3a34] font-semibold"
              aria-hidden
            >
              {adviserInitials(name)}
            </span>
            <span className="min-w-0 flex-1">
              <span className="block truncate text-white">{name || 'Adviser profile'}</span>
              <span className="block truncate text-[11px] text-[#91a49b]">{name ? 'Adviser' : 'Add your name'}</span>
            </span>
          </>
        )}
        <button
          type="button"
          className="take2-nav-item border-0 bg-transparent"
          title={toggle}
          aria-label={toggle}
          onClick={onToggleRail}
        >
          <span className="app-nav-emoji-icon" aria-hidden>
            {rail ? '»' : '«'}
          </span>
        </button>
      </div>
    </nav>
  );
}

/** The trail from the room to the screen in view, above every screen while a household is open. */
export function AgencyClientBand() {
  const location = useLocation();
  const presenting = usePresenting();
  if (presenting || isFirmPracticePath(location.pathname)) return null;
  const here = location.pathname + location.search + location.hash;
  const recorded = (location.state as { breadcrumbTrail?: unknown } | null)?.breadcrumbTrail;
  const band = clientBand(location.pathname, here, recorded);
  if (!band) return null;
  return (
    <nav
      aria-label="Client band"
      className="print-hide flex flex-wrap items-center gap-x-2 gap-y-1 border-b border-slate-200 bg-white px-6 py-2 text-sm"
      data-testid="client-band"
    >
      {band.steps.map((step) => (
        <span key={step.to} className="flex items-center gap-2">
          <Link
            to={step.to}
            state={{ breadcrumbTrail: step.trail, ...(step.fromPath ? { fromPath: step.fromPath } : {}) }}
            className="font-medium text-emerald-700 hover:underline"
          >
            {step.label}
          </Link>
          <span aria-hidden className="text-slate-400">
            ›
          </span>
        </span>
      ))}
      <span aria-current="page" className="font-semibold text-slate-800">
        {band.current}
      </span>
      <span id="agency-breadcrumb-controls" className="ml-auto" />
    </nav>
  );
}

/** The tiles of the room group an address belongs to, as a row of chips. */
export function WorkspaceChips() {
  const { pathname } = useLocation();
  const presenting = usePresenting();
  if (presenting) return null;
  const group = roomGroupForRoute(pathname, workspaceForPath(pathname));
  if (!group) return null;
  return (
    <nav
      aria-label={`${group.label} chips`}
      className="print-hide flex flex-wrap items-center gap-x-1.5 gap-y-1 px-6 py-2 text-xs"
      data-testid="room-chips"
    >
      {group.tiles.map((tile, i) => {
        const current = isCurrentChip(tile.route, pathname);
        return (
          <span key={tile.route} className="flex items-center gap-1.5">
            {i > 0 && (
              <span aria-hidden className="text-slate-400">
                ›
              </span>
            )}
            {isBuiltAddress(tile.route) ? (
              <Link
                to={tile.route}
                aria-current={current ? 'page' : undefined}
                className={`rounded-full border px-2.5 py-0.5 ${
                  current
                    ? 'border-emerald-600 bg-emerald-50 font-semibold text-emerald-800'
                    : 'border-slate-200 bg-white text-slate-600 hover:border-emerald-400'
                }`}
              >
                {tile.title}
              </Link>
            ) : (
              // A screen this build does not draw yet is named, not linked.
              <span
                className="rounded-full border border-dashed border-slate-200 px-2.5 py-0.5 text-slate-400"
                title="Arrives in a coming version"
              >
                {tile.title}
              </span>
            )}
          </span>
        );
      })}
    </nav>
  );
}
