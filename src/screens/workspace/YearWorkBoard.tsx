// This year's work: the dated decisions the projection finds for the calendar year, the
// adviser's own items for it, and the open implementation tasks, each closed with a note
// of the evidence checked.
import { useMemo, useState, type FormEvent } from 'react';
import { Link } from 'react-router';
import type { AnnualAction } from '../../core/practice';
import { currentRefDataFingerprint } from '../../core/refdata';
import { logRecovered } from '../../storage/log';
import { useCore } from '../../state/core';
import { usePlanStore } from '../../state/PlanProvider';
import { isBuiltAddress } from '../practice/built';
import { deadlineByLabel, yearDeadlines } from '../results/thisYear';
import { TaskRow, WorkflowStatus } from './MonitorBoards';
import { yearActionRows, type YearActionRow } from './monitorBoards';
import { ACTION_LABELS } from './RecordLists';
import type { AgencyWorkflow } from './useAgencyWorkflow';

const inputClass = 'rounded-md border border-slate-300 px-2 py-1 text-sm';

function ActionRow({ row, workflow }: { row: YearActionRow; workflow: AgencyWorkflow }) {
  const { record, deadline } = row;
  const [status, setStatus] = useState<AnnualAction['status']>(record.status);
  const [note, setNote] = useState(record.note);
  const [editing, setEditing] = useState(false);
  const [saving, setSaving] = useState(false);
  const confirming = status === 'confirmed';
  const blocked = confirming && note.trim() === '';
  const cancel = () => {
    setStatus(record.status);
    setNote(record.note);
    setEditing(false);
  };
  const save = async () => {
    setSaving(true);
    const ok = await workflow.saveAnnualAction(
      { id: record.id, year: record.year, label: record.label, dueDate: record.dueDate, status, note: note.trim() },
      'annualAction',
    );
    setSaving(false);
    if (ok) setEditing(false);
  };
  const date = deadline ? deadlineByLabel(deadline) : (record.dueDate ?? 'No fixed date');
  const link = deadline && isBuiltAddress(deadline.to) ? { to: deadline.to, label: deadline.toLabel } : null;
  return (
    <li data-testid="action-row" className="space-y-2 border-t border-slate-100 py-2 text-sm">
      <div className="grid grid-cols-[7rem_1fr_auto_auto] items-start gap-3">
        <span>
          <span className="block text-slate-700">{date}</span>
          <span className="block text-xs text-slate-500">{deadline ? deadline.urgency : 'practice item'}</span>
        </span>
        <span>
          <span className="block font-medium text-slate-800">{record.label}</span>
          <span className="block text-xs text-slate-500">
            {deadline ? deadline.detail : 'Added by the adviser for this planning year.'}
          </span>
          {link && (
            <Link to={link.to} className="text-xs font-semibold text-blue-600 hover:underline">
              {link.label}
            </Link>
          )}
        </span>
        <select
          aria-label={`Status of ${record.label}`}
          className={inputClass}
          value={status}
          onChange={(e) => {
            setStatus(e.target.value as AnnualAction['status']);
            setEditing(true);
          }}
        >
          {(Object.keys(ACTION_LABELS) as AnnualAction['status'][]).map((s) => (
            <option key={s} value={s}>
              {ACTION_LABELS[s]}
            </option>
          ))}
        </select>
        <button type="button" className="take2-secondary-command" onClick={() => setEditing(true)}>
          Update
        </button>
      </div>
      {editing && (
        <div className="ml-28 space-y-1">
          <label className="block text-xs text-slate-600">
            {confirming ? 'Evidence or confirmation note' : 'Decision note'}
            <input
              className={`${inputClass} w-full`}
              placeholder={confirming ? 'Institution, document, date, or confirmation' : 'Owner, next step, or reason'}
              value={note}
              onChange={(e) => setNote(e.target.value)}
            />
          </label>
          {blocked && <p className="m-0 text-xs text-amber-700">Add evidence before confirming this item.</p>}
          {!workflow.available && <p className="m-0 text-xs text-slate-500">Open a household to retain this record.</p>}
          <div className="flex gap-2">
            <button
              type="button"
              className="take2-primary-command"
              disabled={!workflow.available || blocked || saving}
              onClick={() => void save()}
            >
              {saving ? 'Saving…' : 'Save changes'}
            </button>
            <button type="button" className="take2-secondary-command" onClick={cancel}>
              Cancel
            </button>
          </div>
        </div>
      )}
    </li>
  );
}

export function YearWorkBoard({ workflow, year }: { workflow: AgencyWorkflow; year: number }) {
  const core = useCore();
  const { plan, result } = usePlanStore();
  const hasYear = result?.yearResults.some((y) => y.year === year) ?? false;
  const deadlines = useMemo(() => {
    if (!hasYear) return [];
    try {
      return yearDeadlines(core, plan, year, year, currentRefDataFingerprint() ?? undefined);
    } catch (e) {
      logRecovered('agencyWorkflow.ui.yearDeadlines', e);
      return [];
    }
  }, [core, plan, year, hasYear]);
  const rows = yearActionRows(deadlines, workflow.annualActions, year);
  const open = workflow.tasks.filter((t) => t.status !== 'complete');
  const done =
    workflow.annualActions.filter((a) => a.year === year && a.status === 'confirmed').length +
    workflow.tasks.filter((t) => t.status === 'complete').length;
  const total = rows.length + workflow.tasks.length;
  const [label, setLabel] = useState('');
  const [due, setDue] = useState('');
  const [adding, setAdding] = useState(false);
  const add = async (e: FormEvent) => {
    e.preventDefault();
    if (!label.trim()) return;
    setAdding(true);
    const ok = await workflow.saveAnnualAction(
      {
        id: `${year}:custom-${crypto.randomUUID()}`,
        year,
        label: label.trim(),
        dueDate: due || null,
        status: 'open',
        note: '',
      },
      'newAnnualAction',
    );
    setAdding(false);
    if (ok) {
      setLabel('');
      setDue('');
    }
  };
  return (
    <section aria-label={`${year} work`} className="space-y-3 rounded-lg border border-slate-200 bg-white p-4">
      <div className="flex flex-wrap items-baseline justify-between gap-2">
        <div>
          <h2 className="m-0 text-base font-semibold text-slate-800">{year} work</h2>
          <p className="m-0 text-xs text-slate-500">A deadline closes with a note of the evidence checked.</p>
        </div>
        {total > 0 && (
          <span className="text-xs text-slate-500" data-testid="year-done">
            {done} of {total} done
          </span>
        )}
      </div>
      {!hasYear && (
        <div className="rounded-md border border-amber-200 bg-amber-50 p-2 text-sm">
          <p className="m-0 font-semibold text-amber-900">{year} is outside this projection</p>
          <p className="m-0 text-amber-800">
            Enable simulation from the current year or use the detailed This Year screen for guidance.
          </p>
          <Link to="/this-year" className="text-sm font-semibold text-blue-600 hover:underline">
            Open This Year
          </Link>
        </div>
      )}
      {hasYear && rows.length === 0 && open.length === 0 && (
        <p className="m-0 text-sm text-slate-500">
          The projection has no dated items for {year}. Add any practice or client commitment below.
        </p>
      )}
      <ul className="m-0 list-none p-0">
        {rows.map((r) => (
          <ActionRow key={`${r.record.id}:${r.record.updatedAt}`} row={r} workflow={workflow} />
        ))}
        {open.map((t) => (
          <TaskRow key={t.id} task={t} workflow={workflow} />
        ))}
      </ul>
      <form className="flex flex-wrap items-end gap-2" onSubmit={(e) => void add(e)}>
        <label className="min-w-64 flex-1 text-xs text-slate-600">
          Add another decision or deadline
          <input
            className={`${inputClass} w-full`}
            placeholder="Estimated tax payment, beneficiary form, application…"
            value={label}
            onChange={(e) => setLabel(e.target.value)}
          />
        </label>
        <label className="text-xs text-slate-600">
          Due date
          <input type="date" className={`${inputClass} block`} value={due} onChange={(e) => setDue(e.target.value)} />
        </label>
        <button
          type="submit"
          className="take2-secondary-command"
          disabled={!workflow.available || adding || label.trim() === ''}
        >
          {adding ? 'Adding…' : 'Add'}
        </button>
      </form>
      {!workflow.available && <p className="m-0 text-sm text-slate-500">Open from a household folder to save work.</p>}
      <WorkflowStatus workflow={workflow} />
    </section>
  );
}
