// The at-death checklist: for each person, what their death sets off (from the income,
// accounts and policies the plan gives them), the record of each custodian's
// beneficiary form, notes for either outcome, and the standard administrative to-dos.
// Nothing here changes the projection; notes and designations are kept in the plan.
import { useMemo, useState, type ReactNode } from 'react';
import { Link } from 'react-router';
import {
  CommonScreenHeader,
  DeleteButton,
  EntryViewControls,
  SectionPanel,
  useCollapsedSections,
} from '../../components';
import { formatDisplayDate, nowIsoString, todayIsoDate } from '../../app/dates';
import type { BeneficiaryDesignation, OwnerId, Plan } from '../../core/generated/plan';
import { usePlanStore } from '../../state/PlanProvider';
import { useCore } from '../../state/core';
import {
  AT_DEATH_CATEGORY_LABELS,
  AT_DEATH_TIMING_LABELS,
  AT_DEATH_TIMINGS,
  beneficiaryItems,
  deriveAtDeathActions,
  isTracked,
  newAtDeathNote,
  otherTrackedNotes,
  personLabel,
  standardAtDeathActions,
  type AtDeathAction,
} from './atDeath';
import { INPUT_CLASS } from './CatalogPicker';
import { Field, TextField } from './fields';
import { SavedFlag, useSavedFlash } from './SavedFlag';

type Area = { kind: 'person'; id: OwnerId } | { kind: 'beneficiaries' } | { kind: 'admin' } | { kind: 'notes' };

const EMPTY_DESIGNATION: BeneficiaryDesignation = { primary: '', contingent: '', confirmedOn: null, note: '' };

export default function AtDeathScreen() {
  const { plan, updatePlan } = usePlanStore();
  const { saved, flash } = useSavedFlash();
  const [area, setArea] = useState<Area>({ kind: 'person', id: (plan.individuals[0]?.id ?? 'primary') as OwnerId });
  const edit = (fn: (p: Plan) => Plan) => {
    updatePlan(fn);
    flash();
  };
  const people = plan.individuals.map((p) => ({ id: p.id as OwnerId, name: personLabel(plan, p.id) }));
  const personId =
    area.kind === 'person' && people.some((p) => p.id === area.id) ? area.id : (people[0]?.id ?? 'primary');
  const areas: Array<{ key: string; label: string; area: Area }> = [
    ...people.map((p) => ({ key: p.id, label: `${p.name}'s checklist`, area: { kind: 'person', id: p.id } as Area })),
    { key: 'beneficiaries', label: 'Beneficiary records', area: { kind: 'beneficiaries' } },
    { key: 'admin', label: 'Administration', area: { kind: 'admin' } },
    { key: 'notes', label: 'Notes', area: { kind: 'notes' } },
  ];
  const activeKey = area.kind === 'person' ? personId : area.kind;

  return (
    <div className="take2-workspace-screen" data-route="/at-death">
      <CommonScreenHeader
        eyebrow="Plan / First death"
        heading={<span data-training-id="training-at-death-heading">At-death checklist</span>}
        question="What must the survivor and adviser do, in what order, when either household member dies?"
        summary="Build a plan-specific checklist from income, accounts, policies, and beneficiary information. This is an operational handoff; the financial effect belongs in the survivor scenario."
        actions={
          <>
            <SavedFlag saved={saved} />
            {people.length > 1 && (
              <Link to="/survivor-protection" className="text-xs font-semibold text-emerald-800">
                Test survivor plan
              </Link>
            )}
            <EntryViewControls
              sectionsLabel="At-death checklist view"
              sectionsControl={
                <div role="group" aria-label="At-death checklist view" className="flex flex-wrap gap-1">
                  {areas.map((a) => (
                    <button
                      key={a.key}
                      type="button"
                      aria-pressed={a.key === activeKey}
                      className={`rounded-md border px-2 py-1 text-xs ${a.key === activeKey ? 'border-emerald-700 bg-emerald-700 text-white' : 'border-slate-300 bg-white text-slate-700'}`}
                      onClick={() => setArea(a.area)}
                    >
                      {a.label}
                    </button>
                  ))}
                </div>
              }
            />
          </>
        }
      />
      <div className="mt-3 flex flex-col gap-3">
        {area.kind === 'person' && <PersonChecklist plan={plan} personId={personId} edit={edit} />}
        {area.kind === 'beneficiaries' && <BeneficiaryRecords plan={plan} edit={edit} />}
        {area.kind === 'admin' && <Administration plan={plan} />}
        {area.kind === 'notes' && <JointNotes plan={plan} edit={edit} />}
      </div>
    </div>
  );
}

function ActionRow({ action, right }: { action: AtDeathAction; right?: ReactNode }) {
  return (
    <div
      className="flex items-start gap-3 border-b border-slate-100 py-2 last:border-b-0"
      data-testid="at-death-action"
    >
      <div className="min-w-0 flex-1">
        <div className="flex flex-wrap items-center gap-2">
          <span className="text-sm font-semibold text-slate-800">{action.label}</span>
          <span className="rounded-full bg-slate-100 px-2 py-0.5 text-xs text-slate-600">
            {AT_DEATH_CATEGORY_LABELS[action.category]}
          </span>
        </div>
        <p className="m-0 mt-0.5 text-sm text-slate-600">{action.detail}</p>
        {action.caution && <p className="m-0 mt-0.5 text-xs text-amber-800">⚠ {action.caution}</p>}
      </div>
      {right}
    </div>
  );
}

function PersonChecklist({
  plan,
  personId,
  edit,
}: {
  plan: Plan;
  personId: OwnerId;
  edit: (fn: (p: Plan) => Plan) => void;
}) {
  const name = personLabel(plan, personId);
  const core = useCore();
  const actions = useMemo(() => deriveAtDeathActions(core, plan, personId), [core, plan, personId]);
  const others = otherTrackedNotes(
    plan.notes,
    personId,
    actions.map((a) => a.label),
  );
  return (
    <SectionPanel
      title={`If ${name} passes`}
      hint={
        actions.length
          ? `${actions.length} ${actions.length === 1 ? 'action' : 'actions'} derived from ${name}'s income, accounts, and policies.`
          : undefined
      }
    >
      {actions.length === 0 ? (
        <p className="m-0 text-sm text-slate-500">No income, accounts, or policies are attributed to {name} yet.</p>
      ) : (
        actions.map((a) => (
          <ActionRow
            key={a.id}
            action={a}
            right={
              isTracked(plan.notes, personId, a.label) ? (
                <span className="text-xs font-semibold whitespace-nowrap text-emerald-700">✓ Tracked</span>
              ) : (
                <button
                  type="button"
                  className="rounded-md border border-slate-300 px-2 py-0.5 text-xs font-semibold whitespace-nowrap"
                  onClick={() =>
                    edit((p) => ({
                      ...p,
                      notes: [newAtDeathNote(a.label, a.detail, personId, nowIsoString()), ...p.notes],
                    }))
                  }
                >
                  + Track
                </button>
              )
            }
          />
        ))
      )}
      {others.length > 0 && (
        <div className="mt-3">
          <h3 className="m-0 mb-1 text-xs font-semibold text-slate-500 uppercase">Tracked actions</h3>
          <NoteList notes={others} edit={edit} />
        </div>
      )}
    </SectionPanel>
  );
}

function NoteList({ notes, edit }: { notes: Plan['notes']; edit: (fn: (p: Plan) => Plan) => void }) {
  return (
    <ul className="m-0 flex list-none flex-col gap-2 p-0">
      {notes.map((n) => (
        <li
          key={n.id}
          className="flex items-start gap-2 rounded-md bg-slate-50 p-2 text-sm"
          data-testid="at-death-note"
        >
          <div className="min-w-0 flex-1">
            <div className="font-semibold">{n.title.trim() || '(untitled)'}</div>
            {n.body && <div className="text-slate-600">{n.body}</div>}
          </div>
          <DeleteButton
            label={n.title.trim() || '(untitled)'}
            title="Remove note"
            onDelete={() => edit((p) => ({ ...p, notes: p.notes.filter((x) => x.id !== n.id) }))}
          />
        </li>
      ))}
    </ul>
  );
}

function BeneficiaryRecords({ plan, edit }: { plan: Plan; edit: (fn: (p: Plan) => Plan) => void }) {
  const { isCollapsed, toggleSection } = useCollapsedSections();
  const items = beneficiaryItems(plan);
  if (items.length === 0)
    return (
      <p className="m-0 text-sm text-slate-500">No account or policy in this plan passes by a beneficiary form.</p>
    );
  const recorded = items.filter((i) => i.designation?.primary.trim()).length;
  const defaultCollapsed = recorded === 0;
  const setDesignation = (kind: 'investment' | 'policy', id: string, change: Partial<BeneficiaryDesignation>) =>
    edit((p) => {
      const put = <T extends { id: string; beneficiaryDesignation?: BeneficiaryDesignation | null }>(list: T[]) =>
        list.map((r) =>
          r.id === id
            ? { ...r, beneficiaryDesignation: { ...(r.beneficiaryDesignation ?? EMPTY_DESIGNATION), ...change } }
            : r,
        );
      return kind === 'investment' ? { ...p, investments: put(p.investments) } : { ...p, policies: put(p.policies) };
    });
  return (
    <SectionPanel
      id="at-death-beneficiaries"
      data-training-id="training-atdeath-beneficiary-designations"
      title="Beneficiary records"
      hint={`${recorded} of ${items.length} recorded. What each custodian’s form says, and when you last confirmed it — recorded here only.`}
      collapsed={isCollapsed('at-death-beneficiaries', { defaultCollapsed })}
      onToggleCollapse={() => toggleSection('at-death-beneficiaries', { defaultCollapsed })}
    >
      <div className="flex flex-col gap-3">
        {items.map((i) => {
          const d = i.designation ?? EMPTY_DESIGNATION;
          const set = (change: Partial<BeneficiaryDesignation>) => setDesignation(i.kind, i.id, change);
          return (
            <div
              key={`${i.kind}-${i.id}`}
              className="rounded-md border border-slate-200 p-3"
              data-testid="beneficiary-item"
            >
              <div className="mb-2 text-sm">
                <span className="mr-2 rounded-full bg-slate-100 px-2 py-0.5 text-xs">{i.label}</span>
                <strong>{i.name.trim() || i.label}</strong>
              </div>
              <div className="grid grid-cols-3 gap-3">
                <Field label="Primary beneficiary">
                  <TextField
                    value={d.primary}
                    placeholder="Who the form names first"
                    onCommit={(primary) => set({ primary })}
                  />
                </Field>
                <Field label="Contingent beneficiary">
                  <TextField
                    value={d.contingent}
                    placeholder="If the primary has died"
                    onCommit={(contingent) => set({ contingent })}
                  />
                </Field>
                <Field label="Note">
                  <TextField
                    value={d.note}
                    placeholder="Anything worth remembering — per stirpes, a trust is named, where the form lives"
                    onCommit={(note) => set({ note })}
                  />
                </Field>
              </div>
              <div className="mt-2 flex items-center gap-2 text-xs text-slate-600">
                {d.confirmedOn ? (
                  <>
                    <span>Confirmed with the custodian on {formatDisplayDate(d.confirmedOn)}</span>
                    <button
                      type="button"
                      className="font-semibold text-emerald-800"
                      onClick={() => set({ confirmedOn: null })}
                    >
                      Clear
                    </button>
                  </>
                ) : (
                  <>
                    <span>Not confirmed with the custodian yet</span>
                    <button
                      type="button"
                      className="font-semibold text-emerald-800"
                      onClick={() => set({ confirmedOn: todayIsoDate() })}
                    >
                      I checked this today
                    </button>
                  </>
                )}
              </div>
            </div>
          );
        })}
      </div>
    </SectionPanel>
  );
}

function JointNotes({ plan, edit }: { plan: Plan; edit: (fn: (p: Plan) => Plan) => void }) {
  const [adding, setAdding] = useState(false);
  const [title, setTitle] = useState('');
  const [body, setBody] = useState('');
  const [who, setWho] = useState<OwnerId>('joint');
  const reset = () => {
    setTitle('');
    setBody('');
    setWho('joint');
    setAdding(false);
  };
  const joint = plan.notes.filter((n) => n.atDeathOf === 'joint');
  return (
    <SectionPanel
      title="Notes for either outcome"
      hint="Add or review items that apply regardless of who dies first."
      data-training-id="training-atdeath-joint-notes"
      action={
        <button
          type="button"
          data-training-id="training-atdeath-add-note-button"
          className="rounded-md border border-slate-300 bg-white px-3 py-1 text-xs font-semibold"
          onClick={() => setAdding(true)}
        >
          + Add note
        </button>
      }
    >
      {adding && (
        <form
          className="mb-3 flex flex-col gap-2 rounded-md border border-slate-200 p-3"
          data-training-id="training-atdeath-add-note-button"
          aria-label="Add a note"
          onSubmit={(e) => {
            e.preventDefault();
            if (!title.trim() && !body.trim()) return;
            edit((p) => ({
              ...p,
              notes: [newAtDeathNote(title.trim(), body.trim(), who, nowIsoString()), ...p.notes],
            }));
            reset();
          }}
        >
          <h3 className="m-0 text-sm font-semibold">Add a note</h3>
          <input
            className={INPUT_CLASS}
            placeholder="Note title"
            aria-label="Note title"
            value={title}
            onChange={(e) => setTitle(e.target.value)}
          />
          <textarea
            className={INPUT_CLASS}
            placeholder="Write the note..."
            aria-label="Note text"
            value={body}
            onChange={(e) => setBody(e.target.value)}
          />
          <label className="text-xs font-semibold text-slate-600">
            Applies to{' '}
            <select className={`${INPUT_CLASS} !w-56`} value={who} onChange={(e) => setWho(e.target.value as OwnerId)}>
              <option value="joint">Joint — either passing</option>
              {plan.individuals.map((p) => (
                <option key={p.id} value={p.id}>
                  {personLabel(plan, p.id)}
                </option>
              ))}
            </select>
          </label>
          <div className="flex gap-2">
            <button
              type="submit"
              disabled={!title.trim() && !body.trim()}
              className="rounded-md bg-emerald-700 px-3 py-1 text-xs font-semibold text-white disabled:opacity-50"
            >
              Save note
            </button>
            <button type="button" className="rounded-md border border-slate-300 px-3 py-1 text-xs" onClick={reset}>
              Cancel
            </button>
          </div>
        </form>
      )}
      {joint.length === 0 ? (
        <p className="m-0 text-sm text-slate-500">No shared notes are recorded.</p>
      ) : (
        <NoteList notes={joint} edit={edit} />
      )}
    </SectionPanel>
  );
}

function Administration({ plan }: { plan: Plan }) {
  const { isCollapsed, toggleSection } = useCollapsedSections();
  const core = useCore();
  const actions = useMemo(() => standardAtDeathActions(core, plan), [core, plan]);
  return (
    <SectionPanel
      id="at-death-administrative"
      data-training-id="training-atdeath-admin-panel"
      title="Administrative & legal — done outside this app"
      collapsed={isCollapsed('at-death-administrative', { defaultCollapsed: true })}
      onToggleCollapse={() => toggleSection('at-death-administrative', { defaultCollapsed: true })}
    >
      {AT_DEATH_TIMINGS.map((t) => {
        const group = actions.filter((a) => a.timing === t);
        if (group.length === 0) return null;
        return (
          <div key={t} className="mb-3">
            <h3 className="m-0 mb-1 text-xs font-semibold text-slate-500 uppercase">{AT_DEATH_TIMING_LABELS[t]}</h3>
            {group.map((a) => (
              <ActionRow key={a.id} action={a} />
            ))}
          </div>
        );
      })}
    </SectionPanel>
  );
}
