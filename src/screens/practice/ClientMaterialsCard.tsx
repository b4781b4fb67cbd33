// "What clients see" on Firm & Practice: the practice's letterhead on generated reports
// (kept in the practice folder's firm.json), the adviser's own details (kept on this
// computer only) and the open plan's report tagline.
import { useEffect, useState, type ChangeEvent } from 'react';
import { logRecovered } from '../../app/diagnostics';
import {
  MAX_BRANDING_ICON_BYTES,
  REPORT_DISCLAIMER,
  acceptIconDataUrl,
  reportBandColor,
  writeReportBranding,
  type ReportBranding,
} from '../../reports/kit/branding';
import {
  AGENT_PROFILE_CHANGED_EVENT,
  CALENDAR_FORMATS,
  CALENDAR_FORMAT_LABELS,
  readAgentProfile,
  writeAgentProfile,
  type AgentProfile,
  type CalendarFormat,
} from '../../storage/agentProfile';
import { PlanDetailsFields } from '../settings/PlanDetailsFields';
import type { ReadinessStep } from './setup';
import { SetupCard } from './SetupCard';

export const NO_FOLDER_SENTENCE =
  'Choose your agency folder above first — your firm’s settings are kept with your clients, so they need somewhere to live.';
const PREPARED_BY_MAX = 300;
const DISCLOSURE_MAX = 700;
const FIELD = 'w-full rounded-md border border-slate-300 px-2 py-1 text-sm';
const BTN = 'rounded-md border border-slate-300 bg-white px-2 py-1 text-xs text-slate-700 hover:bg-slate-50';

const charactersLeft = (text: string | null, max: number) => `${max - (text ?? '').length} characters left.`;

/** Reads a chosen image as a data URL, or says why it cannot be the cover icon. */
async function iconFromFile(file: File): Promise<{ dataUrl: string } | { refusal: string }> {
  if (file.size > MAX_BRANDING_ICON_BYTES)
    return {
      refusal: `That image is ${Math.round(file.size / 1024)} KB — the limit is ${MAX_BRANDING_ICON_BYTES / 1024} KB. A logo-sized PNG is plenty.`,
    };
  if (file.type !== 'image/png' && file.type !== 'image/jpeg') return { refusal: 'Use a PNG or JPEG image.' };
  let dataUrl: string;
  try {
    dataUrl = await new Promise<string>((resolve, reject) => {
      const reader = new FileReader();
      reader.onload = () => resolve(String(reader.result));
      reader.onerror = () => reject(reader.error ?? new Error('The file could not be read.'));
      reader.readAsDataURL(file);
    });
  } catch (e) {
    logRecovered('AppSettings.setReportBranding', e);
    return { refusal: 'Could not read that file.' };
  }
  // The bytes must be the image the name says: the reports check the signature again on read.
  return acceptIconDataUrl(dataUrl) ? { dataUrl } : { refusal: 'Use a PNG or JPEG image.' };
}

export function ClientMaterialsCard(p: {
  firmFolder: string | null;
  branding: ReportBranding | null;
  step: ReadinessStep;
  onBrandingChange: (b: ReportBranding) => void;
}) {
  const [note, setNote] = useState<string | null>(null);
  const [iconNote, setIconNote] = useState<string | null>(null);
  const [profile, setProfile] = useState<AgentProfile>(() => readAgentProfile());

  useEffect(() => {
    const reread = () => setProfile(readAgentProfile());
    window.addEventListener(AGENT_PROFILE_CHANGED_EVENT, reread);
    return () => window.removeEventListener(AGENT_PROFILE_CHANGED_EVENT, reread);
  }, []);

  const branding = p.branding;
  const setBranding = async (patch: Partial<ReportBranding>) => {
    if (!branding) return;
    const next = { ...branding, ...patch };
    // A refused save leaves the field showing the new value until the screen reloads.
    p.onBrandingChange(next);
    setNote(null);
    if (!p.firmFolder || !(await writeReportBranding(next, p.firmFolder))) setNote(NO_FOLDER_SENTENCE);
  };

  const chooseIcon = async (e: ChangeEvent<HTMLInputElement>) => {
    const file = e.target.files?.[0];
    e.target.value = '';
    if (!file) return;
    const read = await iconFromFile(file);
    if ('refusal' in read) return setIconNote(read.refusal);
    setIconNote(null);
    await setBranding({ iconDataUrl: read.dataUrl });
  };

  const setProfileField = (patch: Partial<AgentProfile>) => {
    const next = { ...profile, ...patch };
    setProfile(next);
    writeAgentProfile(next);
  };

  return (
    <SetupCard
      id="letterhead"
      title="What clients see"
      hint="Your letterhead, and the wording at the foot of every document."
      state={p.step.state}
      open={p.step.state === 'todo'}
    >
      {p.step.state === 'todo' && <p className="m-0 text-amber-900">{p.step.detail}</p>}

      <section aria-label="Report letterhead" className="flex flex-col gap-2">
        <h3 className="m-0 text-sm font-semibold text-slate-900">Report letterhead</h3>
        <p className="m-0 text-xs text-slate-600">
          Printed on generated reports in place of the app’s own name, icon and banner color, so the document a client
          receives reads as yours. The footer keeps a small “Vel” attribution — reports say whose they are up top and
          what produced them at the bottom. Kept with your practice’s settings in the agency folder, so every adviser of
          the practice prints the same letterhead; never in a plan file.
        </p>
        {branding && (
          <div className="grid max-w-[36rem] gap-2">
            <label className="flex flex-col text-xs">
              Agency name on reports
              <input
                className={FIELD}
                placeholder="Vel"
                value={branding.agencyName ?? ''}
                onChange={(e) => void setBranding({ agencyName: e.target.value.trim() === '' ? null : e.target.value })}
              />
            </label>
            <div className="flex flex-col gap-1 text-xs">
              <span>Cover icon</span>
              <div className="flex items-center gap-2">
                {branding.iconDataUrl ? (
                  <img src={branding.iconDataUrl} alt="Cover icon" className="h-10 w-10 rounded object-contain" />
                ) : (
                  <span className="text-slate-500">App logo (default)</span>
                )}
                <label className={`${BTN} cursor-pointer`}>
                  Choose an image…
                  <input
                    type="file"
                    accept="image/png,image/jpeg"
                    aria-label="Cover icon"
                    className="sr-only"
                    onChange={(e) => void chooseIcon(e)}
                  />
                </label>
                {branding.iconDataUrl && (
                  <button type="button" className={BTN} onClick={() => void setBranding({ iconDataUrl: null })}>
                    Remove
                  </button>
                )}
              </div>
              {iconNote && (
                <p role="alert" className="m-0 text-red-700">
                  {iconNote}
                </p>
              )}
            </div>
            <div className="flex items-center gap-2 text-xs">
              <label className="flex items-center gap-2">
                Report banner color
                <input
                  type="color"
                  value={reportBandColor(branding)}
                  onChange={(e) => void setBranding({ bandColor: e.target.value })}
                />
              </label>
              {branding.bandColor && (
                <button type="button" className={BTN} onClick={() => void setBranding({ bandColor: null })}>
                  Reset to default
                </button>
              )}
            </div>
            <label className="flex flex-col text-xs">
              Prepared by
              <textarea
                rows={3}
                maxLength={PREPARED_BY_MAX}
                className={FIELD}
                placeholder={'Dana Ruiz, CFP®\nRuiz Retirement Planning\n(555) 010-0199'}
                value={branding.preparedBy ?? ''}
                onChange={(e) => void setBranding({ preparedBy: e.target.value === '' ? null : e.target.value })}
              />
              <span className="text-slate-500">
                Printed near the foot of every report cover. Your name, credentials and how to reach you — one per line.{' '}
                {charactersLeft(branding.preparedBy, PREPARED_BY_MAX)}
              </span>
            </label>
            <label className="flex flex-col text-xs">
              Firm disclosure
              <textarea
                rows={4}
                maxLength={DISCLOSURE_MAX}
                className={FIELD}
                placeholder="Securities offered through Example Broker-Dealer, member FINRA/SIPC."
                value={branding.disclosure ?? ''}
                onChange={(e) => void setBranding({ disclosure: e.target.value === '' ? null : e.target.value })}
              />
              <span className="text-slate-500">
                Your compliance wording, printed on report covers <strong>beneath</strong> the app’s own line — “
                {REPORT_DISCLAIMER}” — which always appears and cannot be turned off. Yours is added to it, never in
                place of it. {charactersLeft(branding.disclosure, DISCLOSURE_MAX)}
              </span>
            </label>
          </div>
        )}
        {note && (
          <p role="alert" className="m-0 text-xs text-red-700">
            {note}
          </p>
        )}
      </section>

      <section aria-label="Your details" className="flex flex-col gap-2 border-t border-slate-100 pt-2">
        <h3 className="m-0 text-sm font-semibold text-slate-900">Your details</h3>
        <p className="m-0 text-xs text-slate-600">
          Kept on this computer, not in the agency folder and never in a plan file — so a colleague opening the same
          client files still signs their own name. Used to sign the drafts on Client Outreach and to name the owner of
          an exported appointment. Nothing here is ever sent anywhere by the app.
        </p>
        <div className="grid max-w-[36rem] gap-2">
          <label className="flex flex-col text-xs">
            How you sign a message
            <input
              className={FIELD}
              value={profile.displayName}
              onChange={(e) => setProfileField({ displayName: e.target.value })}
            />
          </label>
          {profile.displayName.trim() === '' && (
            <p className="m-0 text-xs text-amber-900">
              Client Outreach will not compose a draft until this is filled in — a message signed by nobody is one that
              looks finished and is not.
            </p>
          )}
          <label className="flex flex-col text-xs">
            Your email address (optional)
            <input
              type="email"
              className={FIELD}
              value={profile.email}
              onChange={(e) => setProfileField({ email: e.target.value })}
            />
            <span className="text-slate-500">
              Recorded so a draft can say who it is from. The app has no mail account and opens no connection — a draft
              is handed to your own mail program and you press send there.
            </span>
          </label>
          <label className="flex flex-col text-xs">
            Calendar you use
            <select
              className={FIELD}
              value={profile.calendarFormat}
              onChange={(e) => setProfileField({ calendarFormat: e.target.value as CalendarFormat })}
            >
              {CALENDAR_FORMATS.map((f) => (
                <option key={f} value={f}>
                  {CALENDAR_FORMAT_LABELS[f]}
                </option>
              ))}
            </select>
            <span className="text-slate-500">
              Which format an appointment export offers first. Every export still offers all of them, so this is a
              default rather than a restriction. The iCalendar file is the one that works with no internet and imports
              into essentially anything; the rest open a prefilled page in that provider.
            </span>
          </label>
        </div>
      </section>

      <section aria-label="This plan" className="border-t border-slate-100 pt-2">
        <PlanDetailsFields />
      </section>
    </SetupCard>
  );
}
