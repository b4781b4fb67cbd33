// A room of the practice edition: its header, its groups of tiles to the planning
// screens, and what the open household's record holds for the room's work.
import { useState, type ReactNode } from 'react';
import { Link } from 'react-router';
import { routeFor } from '../../app/routeTable';
import { HoverTip, Icon, useScrollToHash } from '../../components';
import { useCore } from '../../state/core';
import { usePlanStore } from '../../state/PlanProvider';
import { CATALOG_NEEDS_DESKTOP, intakeHref } from '../../storage/practice';
import { FamilyLegacySummary } from '../household/FamilyLegacySummary';
import { featureMapEntries } from '../nav/featureReadiness';
import { isBuiltAddress } from '../practice/built';
import { RecordList, recordRows } from './RecordLists';
import { captureFigures, fullPictureCounts, minimumPlanChecks, savedQuestions, type JourneyCheck } from './roomFigures';
import { ROOM_HEADERS, roomById, roomGroup, type RoomId, type RoomTile, type TileGroup } from './rooms';
import { StrategyCards } from './StrategyCards';
import { CombinationSearch } from './CombinationSearch';
import { DecisionBoard } from './DecisionBoard';
import { ScenarioStack } from './ScenarioStack';
import { ClientQuestions } from './ClientQuestions';
import { MeetingAgenda } from './MeetingAgenda';
import { ProtectionDiscovery } from './ProtectionDiscovery';
import { YearWorkBoard } from './YearWorkBoard';
import { MeetingRecordPanel } from './MeetingRecordPanel';
import { YearAlternatives } from './YearAlternatives';
import { MeetingMilestones, MonitorWorkBoard, ObservedVersusPlan } from './MonitorBoards';
import { useAgencyWorkflow } from './useAgencyWorkflow';
import { useHouseholdRecord, type HouseholdRecord } from './useHouseholdRecord';
import { useOpenHousehold, type OpenHousehold } from './useOpenHousehold';

function Tile({ tile }: { tile: RoomTile }) {
  const built = isBuiltAddress(tile.route);
  const body = (
    <>
      <span className={`take2-section-icon take2-section-icon--${tile.tone} flex-none`} aria-hidden>
        <Icon name={tile.icon} size={15} />
      </span>
      <span className="min-w-0">
        <span className="block text-sm font-semibold text-slate-900">{tile.title}</span>
        <span className="block text-xs text-slate-500">{tile.detail}</span>
        {!built && <span className="mt-0.5 block text-[11px] text-amber-700">Arrives in a coming version</span>}
      </span>
    </>
  );
  const frame = 'flex items-start gap-3 rounded-lg border border-slate-200 bg-white p-3';
  // A screen this build does not draw yet is named, not linked.
  if (!built)
    return (
      <div className={`${frame} opacity-75`} aria-disabled="true">
        {body}
      </div>
    );
  return (
    <Link to={tile.route} className={`${frame} hover:border-emerald-400`}>
      {body}
    </Link>
  );
}

function Group({ group, lead, after }: { group: TileGroup; lead?: RoomTile[]; after?: ReactNode }) {
  const tiles = [...(lead ?? []), ...group.tiles];
  return (
    <section aria-label={group.label} className="space-y-2">
      <h2 className="m-0 text-base font-semibold text-slate-800">{group.label}</h2>
      <div className="grid gap-2 sm:grid-cols-2 xl:grid-cols-3">
        {tiles.map((t) => (
          <Tile key={t.route + t.title} tile={t} />
        ))}
      </div>
      {after}
    </section>
  );
}

function RoomHeading({ room, clientName }: { room: RoomId; clientName: string }) {
  const h = ROOM_HEADERS[room];
  return (
    <header className="take2-workspace-header">
      <div>
        <p
          className="m-0 text-[11px] font-bold uppercase tracking-[0.08em] text-emerald-700"
          data-testid="room-eyebrow"
        >
          {h.eyebrow}
          {clientName && ` · ${clientName}`}
        </p>
        <h1 className="flex items-center gap-2">
          {h.title}
          <HoverTip className="inline-flex" text={h.purpose}>
            <button type="button" className="take2-workspace-purpose-help" aria-label={`About ${h.title}`}>
              <Icon name="question" size={15} />
            </button>
          </HoverTip>
        </h1>
      </div>
      {!clientName && room !== 'book' && (
        <Link to="/agency-catalog" className="take2-secondary-command self-start">
          Choose household
        </Link>
      )}
    </header>
  );
}

/** What a room shows of the record when it cannot show the record itself; null when it can. */
function recordState(household: OpenHousehold, held: HouseholdRecord): string | null {
  if (!household.clientDir) return null;
  if (!household.fs) return CATALOG_NEEDS_DESKTOP.replace('The client catalog', 'The household record');
  if (held.loading) return 'Reading the household record…';
  return held.error;
}

function RecordNotice({ text }: { text: string }) {
  return (
    <p
      role="status"
      className="m-0 rounded-lg border border-dashed border-slate-300 bg-white p-4 text-sm text-slate-600"
    >
      {text}
    </p>
  );
}

function CaptureJourney() {
  const { plan } = usePlanStore();
  const [full, setFull] = useState(false);
  const checks = minimumPlanChecks(plan);
  const met = checks.filter((c: JourneyCheck) => c.met).length;
  return (
    <section
      aria-label="Build the client record in layers"
      className="space-y-3 rounded-lg border border-slate-200 bg-white p-4"
    >
      <div className="flex flex-wrap items-center justify-between gap-2">
        <h2 className="m-0 text-base font-semibold text-slate-800">Build the client record in layers</h2>
        <div
          role="group"
          aria-label="Depth"
          className="inline-flex overflow-hidden rounded-md border border-slate-300 text-xs"
        >
          {(['Minimum plan', 'Full picture'] as const).map((label, i) => (
            <button
              key={label}
              type="button"
              aria-pressed={full === (i === 1)}
              onClick={() => setFull(i === 1)}
              className={`px-3 py-1 ${full === (i === 1) ? 'bg-emerald-700 text-white' : 'bg-white text-slate-700'}`}
            >
              {label}
            </button>
          ))}
        </div>
      </div>
      <div className="flex items-center gap-3 text-sm" data-testid="journey-score">
        <strong>{met} of 5</strong>
        <span className="h-2 w-40 overflow-hidden rounded-full bg-slate-100" aria-hidden>
          <span className="block h-full bg-emerald-600" style={{ width: `${(met / 5) * 100}%` }} />
        </span>
        <span className="text-slate-600">{met === 5 ? 'Ready to calculate' : 'Minimum plan in progress'}</span>
      </div>
      <ul className="m-0 grid list-none gap-2 p-0 sm:grid-cols-2 xl:grid-cols-3">
        {full
          ? fullPictureCounts(plan).map((c) => (
              <li key={c.label}>
                <Link to={c.route} className="flex items-center gap-2 text-sm hover:underline">
                  <span aria-hidden className={c.count > 0 ? 'text-emerald-600' : 'text-slate-300'}>
                    {c.count > 0 ? '✓' : '○'}
                  </span>
                  <span className="text-slate-800">{c.label}</span>
                  <span className="text-xs text-slate-500">{c.count} recorded</span>
                </Link>
              </li>
            ))
          : checks.map((c) => (
              <li key={c.label}>
                <Link to={c.route} className="flex items-center gap-2 text-sm hover:underline">
                  <span aria-hidden className={c.met ? 'text-emerald-600' : 'text-slate-300'}>
                    {c.met ? '✓' : '○'}
                  </span>
                  <span className="text-slate-800">{c.label}</span>
                  <span className={`text-xs ${c.met ? 'text-emerald-700' : 'text-amber-700'}`}>
                    {c.met ? 'Captured' : 'Needed'}
                  </span>
                </Link>
              </li>
            ))}
      </ul>
    </section>
  );
}

function CaptureRoom({ household, held }: { household: OpenHousehold; held: HouseholdRecord }) {
  const { plan, planFindings } = usePlanStore();
  const workflow = useAgencyWorkflow(household);
  const intake: RoomTile = household.clientDir
    ? {
        title: 'Continue client intake',
        detail: 'Start the record',
        route: intakeHref(household.clientDir, household.clientName),
        icon: 'intake',
        tone: 'green',
      }
    : { title: 'Start client intake', detail: 'Start the record', route: '/intake', icon: 'intake', tone: 'green' };
  const notice = recordState(household, held);
  return (
    <>
      <div
        className="take2-metric-strip"
        role="group"
        aria-label="Capture figures"
        style={{ gridTemplateColumns: 'repeat(4, minmax(0, 1fr))' }}
      >
        {captureFigures(plan, planFindings).map((f) => (
          <div key={f.label} className="take2-metric-strip__cell">
            <div className="take2-metric-strip__label">{f.label}</div>
            <div className="take2-metric-strip__value">{f.value}</div>
            <div className="take2-metric-strip__detail">{f.detail}</div>
          </div>
        ))}
      </div>
      <CaptureJourney />
      <Group group={roomGroup('capture', 'Rooms')} lead={[intake]} />
      <Group group={roomGroup('capture', 'Product solutions')} />
      {household.clientDir && notice ? (
        <RecordNotice text={notice} />
      ) : (
        <ProtectionDiscovery
          workflow={workflow}
          policies={plan.policies.length}
          householdOpen={!!household.clientDir}
        />
      )}
    </>
  );
}

function PlanRoom({ household, held }: { household: OpenHousehold; held: HouseholdRecord }) {
  const { plan, result } = usePlanStore();
  const workflow = useAgencyWorkflow(household);
  const hasWhatIfs = plan.whatIfs.length > 0;
  const ladder: RoomTile = {
    title: 'Scenario ladder',
    detail: 'Order saved questions',
    route: '/scenario-ladder',
    icon: 'flow',
    tone: 'blue',
  };
  const explore = roomGroup('plan', 'Explore the plan');
  const notice = recordState(household, held);
  return (
    <>
      <Group group={roomGroup('plan', 'Read the current plan')} />
      <Group
        group={{ ...explore, tiles: hasWhatIfs ? [...explore.tiles, ladder] : explore.tiles }}
        after={<StrategyCards features={featureMapEntries()} plan={plan} result={result} exclude={['protection']} />}
      />
      <Group group={roomGroup('plan', 'Tax, legacy, and spending choices')} />
      {household.clientDir && notice ? (
        hasWhatIfs && <RecordNotice text={notice} />
      ) : (
        <>
          <ScenarioStack workflow={workflow} householdOpen={!!household.clientDir} meeting={false} />
          <CombinationSearch workflow={workflow} householdOpen={!!household.clientDir} />
        </>
      )}
      {hasWhatIfs && (
        <section aria-label="Saved questions" className="space-y-2">
          <h2 className="m-0 text-base font-semibold text-slate-800">Saved questions</h2>
          <ul className="m-0 grid list-none gap-2 p-0 sm:grid-cols-2">
            {savedQuestions(plan).map((q) => (
              <li key={q.id} className="rounded-lg border border-slate-200 bg-white p-3">
                <span className="block text-sm font-semibold text-slate-900">{q.name}</span>
                <span className="block text-xs text-slate-500">{q.changes}</span>
                <Link to={q.href} className="text-xs font-semibold text-blue-600 hover:underline">
                  View result
                </Link>
              </li>
            ))}
          </ul>
        </section>
      )}
    </>
  );
}

function YearRoom({ household, held }: { household: OpenHousehold; held: HouseholdRecord }) {
  const workflow = useAgencyWorkflow(household);
  // The calendar year the adviser is working in: the page's own clock.
  const [year] = useState(() => new Date().getFullYear());
  const due = roomGroup('year', 'Decisions due now');
  const notice = recordState(household, held);
  return (
    <>
      <Group
        group={{
          ...due,
          tiles: due.tiles.map((t) => (t.route === '/this-year' ? { ...t, title: `${year} projection` } : t)),
        }}
      />
      {household.clientDir && notice ? (
        <RecordNotice text={notice} />
      ) : (
        <>
          <YearWorkBoard workflow={workflow} year={year} />
          <YearAlternatives workflow={workflow} year={year} householdOpen={!!household.clientDir} />
        </>
      )}
    </>
  );
}

function MeetingRoom({ household, held }: { household: OpenHousehold; held: HouseholdRecord }) {
  const core = useCore();
  const { plan, openDoc } = usePlanStore();
  const workflow = useAgencyWorkflow(household);
  const n = plan.whatIfs.length;
  const workroom = roomGroup('meeting', 'Client-facing workroom');
  const scenarios: RoomTile = {
    title: 'Use saved scenarios',
    detail: `${n} saved ${n === 1 ? 'question' : 'questions'} available for comparison`,
    route: '/agency/meeting#meeting-scenarios',
    icon: 'scenario',
    tone: 'violet',
  };
  const notice = recordState(household, held);
  const rows = recordRows(core, held.record);
  return (
    <>
      <MeetingMilestones mode="meeting" record={held.record} householdOpen={!!household.clientDir && !notice} />
      {household.clientDir && notice && !held.loading ? (
        <RecordNotice text={notice} />
      ) : (
        <MeetingAgenda household={household} record={held.record} loading={held.loading} whatIfs={plan.whatIfs} />
      )}
      <MeetingRecordPanel workspace={household.workspace} planPath={openDoc.path} />
      <Group
        group={workroom}
        lead={n > 0 ? [scenarios] : undefined}
        after={
          <Link to="/zazeraz" className="take2-primary-command inline-flex">
            Present ZazEraz
          </Link>
        }
      />
      <FamilyLegacySummary plan={plan} />
      <ClientQuestions record={notice ? null : held.record} />
      {n > 0 && (
        <section id="meeting-scenarios" aria-label="Meeting scenarios" className="space-y-3">
          <h2 className="m-0 text-base font-semibold text-slate-800">Saved scenarios for the meeting</h2>
          <ul className="m-0 grid list-none gap-2 p-0 sm:grid-cols-2">
            {savedQuestions(plan).map((q) => (
              <li key={q.id} className="rounded-lg border border-slate-200 bg-white p-3">
                <span className="block text-sm font-semibold text-slate-900">{q.name}</span>
                <span className="block text-xs text-slate-500">{q.changes}</span>
                <Link to={q.href} className="text-xs font-semibold text-blue-600 hover:underline">
                  View result
                </Link>
              </li>
            ))}
          </ul>
          {household.clientDir && !notice && (
            <RecordList
              title="Client responses"
              rows={rows.responses}
              empty="No response to a scenario has been recorded for this household yet."
            />
          )}
        </section>
      )}
      {!(household.clientDir && notice) && (
        <>
          <ScenarioStack workflow={workflow} householdOpen={!!household.clientDir} meeting />
          <DecisionBoard workflow={workflow} householdOpen={!!household.clientDir} />
        </>
      )}
    </>
  );
}

function MonitorRoom({ household, held }: { household: OpenHousehold; held: HouseholdRecord }) {
  const { plan } = usePlanStore();
  const workflow = useAgencyWorkflow(household);
  const notice = recordState(household, held);
  const open = household.clientDir !== null;
  return (
    <>
      <MeetingMilestones mode="monitor" record={held.record} householdOpen={open && !notice} />
      {open && notice ? (
        <RecordNotice text={notice} />
      ) : (
        <>
          <MonitorWorkBoard workflow={workflow} />
          <ObservedVersusPlan workflow={workflow} plan={plan} householdOpen={open} />
        </>
      )}
      <Group group={roomGroup('monitor', 'Keep the agreement alive')} />
    </>
  );
}

export function AgencyWorkspaceScreen({ workspace }: { workspace: RoomId }) {
  const household = useOpenHousehold();
  const held = useHouseholdRecord(household);
  useScrollToHash();
  return (
    <div
      className="take2-workspace-screen space-y-5"
      data-testid={`room-${workspace}`}
      data-route={roomById(workspace).route}
    >
      <RoomHeading room={workspace} clientName={household.clientName} />
      {workspace === 'book' && (
        <>
          <Group group={roomGroup('book', 'Run the book')} />
          <Group group={roomGroup('book', 'Ask the book')} />
        </>
      )}
      {workspace === 'capture' && <CaptureRoom household={household} held={held} />}
      {workspace === 'plan' && <PlanRoom household={household} held={held} />}
      {workspace === 'year' && <YearRoom household={household} held={held} />}
      {workspace === 'meeting' && <MeetingRoom household={household} held={held} />}
      {workspace === 'monitor' && <MonitorRoom household={household} held={held} />}
    </div>
  );
}

/** The routed room: the route table names the room of each `/agency/<room>` path. */
export default function AgencyWorkspaceRoute({ path }: { path: string }) {
  const target = routeFor(path)?.target;
  const room = target?.kind === 'screen' ? (target.workspace as RoomId | undefined) : undefined;
  // Keyed by path, so each room starts afresh (the journey's switch resets when the room is left).
  return <AgencyWorkspaceScreen key={path} workspace={room ?? 'book'} />;
}
