// Message Templates: the practice's own wording for the messages Client Outreach drafts.
// The set is kept in the practice folder's firm settings, so every adviser sharing the
// folder writes in the same words. Edits are saved after a short pause in typing, never
// once per keystroke; a stored set that cannot be read is shown as the app's own wording
// and left on disk until the adviser edits or restores.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { logError } from '../../app/diagnostics';
import { CommonScreenHeader } from '../../components';
import * as monitoring from '../../core/monitoring';
import {
  builtInTemplates,
  loadOutreachTemplates,
  outreachPlaceholders,
  type OutreachTemplate,
  type OutreachTemplateSet,
} from '../../core/outreach';
import { useCore } from '../../state/core';
import { FIRM_DEFAULTS_CHANGED_EVENT } from '../../storage/firmDefaults';
import {
  firmSettingsAreFileBacked,
  messageOf,
  readStoredTemplates,
  saveOutreachTemplates,
} from '../../storage/practice';
import { practiceFolderOf, useWorkspaceFolder } from './workspace';

const PANEL = 'rounded-lg border border-slate-200 bg-white p-4';
const FIELD = 'mt-1 w-full rounded-md border border-slate-300 px-2 py-1 text-sm';
/** The pause in typing after which an edit is saved. */
const SAVE_PAUSE_MS = 700;
const SAVED_SHOWN_MS = 1500;

const NOT_FILE_BACKED =
  'Message templates are stored with your practice’s other settings, so they need an agency workspace folder. Choose one on the Client Catalog first.';
const NO_WORKSPACE = 'No agency workspace is open, so there is nowhere to record this.';
const INCOMPLETE =
  'Every template needs a name and a message. Changes are saved once each template has both — an empty one could not be read back.';

/** The template as a client would read it, filled with the example values. */
function preview(core: ReturnType<typeof useCore>, t: OutreachTemplate, values: Record<string, string>) {
  const body = monitoring.fillTemplate(core, t.body, values);
  const subject = monitoring.fillTemplate(core, t.subject, values);
  const unknown = [...new Set([...subject.unknown, ...body.unknown])];
  const text = t.channel === 'email' && t.subject !== '' ? `Subject: ${subject.text}\n\n${body.text}` : body.text;
  return { text, unknown };
}

function TemplateRow({
  template,
  values,
  onChange,
}: {
  template: OutreachTemplate;
  values: Record<string, string>;
  onChange: (next: OutreachTemplate) => void;
}) {
  const core = useCore();
  const { text, unknown } = preview(core, template, values);
  const sms = template.channel === 'sms';
  return (
    <details className="rounded-md border border-slate-200" data-testid="template-row" data-template-id={template.id}>
      <summary className="flex cursor-pointer flex-wrap items-center gap-2 px-3 py-2 text-sm">
        <span className="font-medium text-slate-900">{template.label || template.id}</span>
        <span className="rounded-full bg-slate-100 px-2 py-0.5 text-[11px] text-slate-700">
          {sms ? 'text message' : 'email'}
        </span>
        {unknown.length > 0 && (
          <span className="rounded-full bg-amber-100 px-2 py-0.5 text-[11px] font-medium text-amber-900">
            unrecognized placeholder
          </span>
        )}
      </summary>
      <div className="flex flex-col gap-3 border-t border-slate-100 px-3 py-3 text-sm text-slate-700">
        <label className="block">
          Name (yours, not the client’s)
          <input
            className={FIELD}
            value={template.label}
            onChange={(e) => onChange({ ...template, label: e.target.value })}
          />
        </label>
        {sms ? (
          <p className="text-xs text-slate-600">A text message has no subject line, so there is nothing to set here.</p>
        ) : (
          <label className="block">
            Subject
            <input
              className={FIELD}
              value={template.subject}
              onChange={(e) => onChange({ ...template, subject: e.target.value })}
            />
          </label>
        )}
        <label className="block">
          Message
          <textarea
            className={`${FIELD} font-mono`}
            rows={sms ? 4 : 14}
            value={template.body}
            onChange={(e) => onChange({ ...template, body: e.target.value })}
          />
        </label>
        {unknown.length > 0 && (
          <p className="rounded-md border border-amber-200 bg-amber-50 px-3 py-2 text-amber-900" role="alert">
            This app does not recognize {unknown.map((n) => `{{${n}}}`).join(', ')}. A draft using it will refuse to
            compose. The placeholders you can use are listed below.
          </p>
        )}
        <div>
          <h3 className="text-xs font-semibold tracking-wide text-slate-500 uppercase">How it will read</h3>
          <div
            className="mt-1 rounded-md bg-slate-50 p-3 text-sm whitespace-pre-wrap text-slate-800"
            data-testid="template-preview"
          >
            {text}
          </div>
        </div>
      </div>
    </details>
  );
}

export default function AgencyTemplatesScreen() {
  const core = useCore();
  const folder = useWorkspaceFolder();
  const firmFolder = practiceFolderOf(core, folder);
  const [set, setSet] = useState<OutreachTemplateSet | null>(null);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [saveError, setSaveError] = useState<string | null>(null);
  const [saved, setSaved] = useState(false);
  const pending = useRef<{ timer: number; set: OutreachTemplateSet } | null>(null);
  const savedTimer = useRef<number | undefined>(undefined);
  const { placeholders, exampleValues } = useMemo(() => outreachPlaceholders(core), [core]);

  const load = useCallback(async () => {
    // An edit still waiting to be saved is not thrown away by a reload.
    if (pending.current) return;
    const loaded = loadOutreachTemplates(core, await readStoredTemplates(firmFolder));
    if (pending.current) return;
    setSet(loaded.templates);
    setLoadError(loaded.error);
  }, [core, firmFolder]);

  useEffect(() => {
    void load();
    const reload = () => void load();
    window.addEventListener(FIRM_DEFAULTS_CHANGED_EVENT, reload);
    return () => window.removeEventListener(FIRM_DEFAULTS_CHANGED_EVENT, reload);
  }, [load]);

  const save = useCallback(
    async (next: OutreachTemplateSet) => {
      if (!firmSettingsAreFileBacked()) return setSaveError(NOT_FILE_BACKED);
      if (!firmFolder) return setSaveError(NO_WORKSPACE);
      if (next.templates.some((t) => t.label.trim() === '' || t.body.trim() === '')) return setSaveError(INCOMPLETE);
      try {
        await saveOutreachTemplates(firmFolder, next);
        setSaveError(null);
        setLoadError(null);
        setSaved(true);
        window.clearTimeout(savedTimer.current);
        savedTimer.current = window.setTimeout(() => setSaved(false), SAVED_SHOWN_MS);
      } catch (e) {
        logError('agencyTemplates.save', e);
        setSaveError(`The templates could not be saved: ${messageOf(e)}`);
      }
    },
    [firmFolder],
  );

  const flush = useCallback(() => {
    const waiting = pending.current;
    if (!waiting) return;
    window.clearTimeout(waiting.timer);
    pending.current = null;
    void save(waiting.set);
  }, [save]);

  // Leaving the screen saves what was typed last.
  useEffect(() => () => flush(), [flush]);
  useEffect(() => () => window.clearTimeout(savedTimer.current), []);

  const edit = (index: number, template: OutreachTemplate) => {
    if (!set) return;
    const next = { ...set, templates: set.templates.map((t, i) => (i === index ? template : t)) };
    setSet(next);
    if (pending.current) window.clearTimeout(pending.current.timer);
    pending.current = { set: next, timer: window.setTimeout(flush, SAVE_PAUSE_MS) };
  };

  const restore = () => {
    if (pending.current) window.clearTimeout(pending.current.timer);
    pending.current = null;
    const own = builtInTemplates(core);
    setSet(own);
    void save(own);
  };

  return (
    <div className="take2-workspace-screen flex flex-col gap-4 p-4" data-route="/agency-templates">
      <CommonScreenHeader
        eyebrow="Practice"
        heading="Message Templates"
        summary="Your practice’s own wording for the messages Client Outreach drafts."
      />
      <p className="text-sm text-slate-600">
        The wording Client Outreach starts from when it drafts a message to a household. Changes save as you type.
      </p>
      {loadError && (
        <p className="rounded-md border border-amber-200 bg-amber-50 px-3 py-2 text-sm text-amber-900" role="alert">
          {loadError}
        </p>
      )}
      {saveError && (
        <p className="rounded-md border border-red-200 bg-red-50 px-3 py-2 text-sm text-red-900" role="alert">
          {saveError}
        </p>
      )}
      <section className={PANEL} aria-label="Templates">
        <div className="flex flex-wrap items-center justify-between gap-2">
          <h2 className="text-sm font-semibold text-slate-900">Templates</h2>
          <div className="flex items-center gap-3">
            {saved && (
              <span className="text-xs font-medium text-emerald-800" aria-live="polite">
                Saved
              </span>
            )}
            <button
              type="button"
              className="rounded-md border border-slate-300 bg-white px-3 py-1.5 text-sm text-slate-700 hover:bg-slate-50"
              onClick={restore}
            >
              Restore the app’s wording
            </button>
          </div>
        </div>
        {set === null ? (
          <p className="mt-2 text-sm text-slate-600">Reading the practice’s templates…</p>
        ) : (
          <div className="mt-3 flex flex-col gap-2">
            {set.templates.map((t, i) => (
              <TemplateRow key={t.id} template={t} values={exampleValues} onChange={(next) => edit(i, next)} />
            ))}
          </div>
        )}
      </section>
      <section className={PANEL} aria-label="Placeholders">
        <h2 className="text-sm font-semibold text-slate-900">Placeholders</h2>
        <p className="mt-1 text-xs text-slate-600">
          Write a placeholder in double braces; the draft puts the client’s own value in its place, and refuses to
          compose when it has no value for one.
        </p>
        <dl className="mt-2 grid grid-cols-[max-content_1fr] gap-x-4 gap-y-1 text-sm">
          {placeholders.map((p) => (
            <div key={p.name} className="contents">
              <dt className="font-mono text-slate-900">{`{{${p.name}}}`}</dt>
              <dd className="text-slate-700">{p.meaning}</dd>
            </div>
          ))}
        </dl>
      </section>
    </div>
  );
}
