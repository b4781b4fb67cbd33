// The Callout section of a step: text, position, colours, font, size, alignment, and a
// live preview of the floating box on a scaled-down main window.
import type { ReactNode } from 'react';
import type { StepDraft } from './draft';
import {
  CALLOUT_FONT_PRESETS,
  calloutPlacement,
  DEFAULT_CALLOUT_BG,
  DEFAULT_CALLOUT_TEXT,
  MAX_TEXT_SIZE,
  MIN_TEXT_SIZE,
  previewFontPx,
  previewText,
  QUICK_TEXT_SIZES,
  toggledFont,
} from './calloutDesign';

export const CALLOUT_COLOR_PRESETS = [
  { name: 'Dark', bg: '#0f172a', text: '#ffffff' },
  { name: 'Light', bg: '#ffffff', text: '#0f172a' },
  { name: 'Teal', bg: '#0f766e', text: '#ffffff' },
  { name: 'Amber', bg: '#b45309', text: '#ffffff' },
  { name: 'Blue', bg: '#1d4ed8', text: '#ffffff' },
  { name: 'Pastel Green', bg: '#dcfce7', text: '#14532d' },
  { name: 'Pastel Amber', bg: '#fef3c7', text: '#78350f' },
  { name: 'Pastel Blue', bg: '#dbeafe', text: '#1e3a8a' },
  { name: 'Pastel Teal', bg: '#ccfbf1', text: '#134e4a' },
  { name: 'Pastel Purple', bg: '#f3e8ff', text: '#581c87' },
] as const;
const H_ALIGN = [
  ['left', '⬅', 'Left'],
  ['center', '↔', 'Center'],
  ['right', '➡', 'Right'],
] as const;
const V_ALIGN = [
  ['top', '⬆', 'Top'],
  ['middle', '↕', 'Middle'],
  ['bottom', '⬇', 'Bottom'],
] as const;

const input = 'w-full rounded border border-slate-300 px-2 py-1 text-sm disabled:bg-slate-100';
const label = 'block text-xs font-semibold text-slate-700';
const note = 'ml-1 font-normal text-slate-500';
const chip = (on: boolean) =>
  `rounded border px-2 py-0.5 text-xs ${on ? 'border-teal-600 bg-teal-50 text-teal-900' : 'border-slate-300 bg-white'}`;

/** A colour box shows only "#rrggbb"; a colour written another way in the text shows as the default. */
const colorInputValue = (v: string, fallback: string) => (/^#[0-9a-f]{6}$/i.test(v) ? v : fallback);

function Labelled({ title, hint, children }: { title: string; hint?: string; children: ReactNode }) {
  return (
    <div className="space-y-1">
      <span className={label}>
        {title}
        {hint && <span className={note}>{hint}</span>}
      </span>
      {children}
    </div>
  );
}

export function CalloutDesigner({
  step: s,
  position,
  change,
  grid,
  testButton,
}: {
  step: StepDraft;
  position: number;
  change: (p: Partial<StepDraft>) => void;
  /** The 9 by 9 two-cell grid for the position. */
  grid: ReactNode;
  testButton: ReactNode;
}) {
  return (
    <>
      <label className="block space-y-1">
        <span className={label}>
          Callout text
          <span className={note}>
            (required for the callout to show at all — never falls back to the instruction text above)
          </span>
        </span>
        <textarea
          className={input}
          rows={2}
          placeholder="No callout for this step until you write one here"
          value={s.calloutText}
          onChange={(e) => change({ calloutText: e.target.value })}
          data-testid={`step-${position}-callout-text`}
        />
      </label>
      <Labelled
        title="Floating callout position"
        hint="(only matters once Callout text above is set — pick 1 cell to reposition the box at its normal size, or 2 for a diagonal box that resizes it too; blank = default, bottom-right)"
      >
        {grid}
      </Labelled>
      <Labelled title="Colors" hint="(blank = default dark theme)">
        <div className="flex flex-wrap items-center gap-1">
          {CALLOUT_COLOR_PRESETS.map((c) => {
            const on = s.calloutBg === c.bg && s.calloutTextColor === c.text;
            return (
              <button
                key={c.name}
                type="button"
                title={`${c.name} — background ${c.bg}, text ${c.text}`}
                aria-label={c.name}
                aria-pressed={on}
                className={`h-5 w-5 rounded-full border ${on ? 'ring-2 ring-teal-500' : 'border-slate-300'}`}
                style={{ background: c.bg, color: c.text }}
                onClick={() => change({ calloutBg: c.bg, calloutTextColor: c.text })}
              />
            );
          })}
          {(s.calloutBg || s.calloutTextColor) && (
            <button
              type="button"
              className="ml-1 text-xs text-slate-600 underline"
              onClick={() => change({ calloutBg: '', calloutTextColor: '' })}
            >
              Clear
            </button>
          )}
        </div>
        <div className="flex flex-wrap items-center gap-3 text-sm">
          <label className="flex items-center gap-1">
            Background
            <input
              type="color"
              value={colorInputValue(s.calloutBg, DEFAULT_CALLOUT_BG)}
              onChange={(e) => change({ calloutBg: e.target.value })}
            />
          </label>
          <label className="flex items-center gap-1">
            Text
            <input
              type="color"
              value={colorInputValue(s.calloutTextColor, DEFAULT_CALLOUT_TEXT)}
              onChange={(e) => change({ calloutTextColor: e.target.value })}
            />
          </label>
        </div>
        <label className="flex items-center gap-2 text-sm">
          <input
            type="checkbox"
            checked={s.calloutBorder}
            onChange={(e) => change({ calloutBorder: e.target.checked })}
          />
          Border (matches text color)
        </label>
      </Labelled>
      <Labelled title="Font" hint="(blank = default UI font)">
        <div className="flex flex-wrap gap-1">
          {CALLOUT_FONT_PRESETS.map((f) => (
            <button
              key={f.name}
              type="button"
              aria-pressed={s.calloutFontFamily === f.value}
              className={chip(s.calloutFontFamily === f.value)}
              style={{ fontFamily: f.value }}
              onClick={() => change({ calloutFontFamily: toggledFont(s.calloutFontFamily, f.value) })}
            >
              {f.name}
            </button>
          ))}
        </div>
      </Labelled>
      <Labelled
        title="Text size (px)"
        hint={`(blank = the 12 px default; any size from ${MIN_TEXT_SIZE} to ${MAX_TEXT_SIZE} is allowed)`}
      >
        <div className="flex flex-wrap items-center gap-1">
          <input
            type="number"
            min={MIN_TEXT_SIZE}
            max={MAX_TEXT_SIZE}
            placeholder="12"
            className="w-20 rounded border border-slate-300 px-2 py-0.5 text-sm"
            value={s.calloutFontSize}
            aria-label="Callout text size"
            onChange={(e) => change({ calloutFontSize: e.target.value })}
          />
          {QUICK_TEXT_SIZES.map((n) => (
            <button
              key={n}
              type="button"
              title={`Set to ${n}px`}
              aria-pressed={s.calloutFontSize.trim() === String(n)}
              className={chip(s.calloutFontSize.trim() === String(n))}
              onClick={() => change({ calloutFontSize: String(n) })}
            >
              {n}
            </button>
          ))}
        </div>
      </Labelled>
      <Labelled title="Text alignment" hint="(blank = left, top)">
        <div className="flex gap-1">
          {H_ALIGN.map(([v, icon, name]) => (
            <button
              key={v}
              type="button"
              title={`Align horizontally: ${name}`}
              aria-pressed={s.calloutTextAlign === v}
              className={`rounded border px-2 text-sm ${s.calloutTextAlign === v ? 'border-teal-600 bg-teal-50' : 'border-slate-300'}`}
              onClick={() => change({ calloutTextAlign: s.calloutTextAlign === v ? '' : v })}
            >
              {icon}
            </button>
          ))}
          <span className="w-2" />
          {V_ALIGN.map(([v, icon, name]) => (
            <button
              key={v}
              type="button"
              title={`Align vertically: ${name}`}
              aria-pressed={s.calloutVerticalAlign === v}
              className={`rounded border px-2 text-sm ${s.calloutVerticalAlign === v ? 'border-teal-600 bg-teal-50' : 'border-slate-300'}`}
              onClick={() => change({ calloutVerticalAlign: s.calloutVerticalAlign === v ? '' : v })}
            >
              {icon}
            </button>
          ))}
        </div>
      </Labelled>
      <Labelled title="Preview">
        <CalloutPreview step={s} position={position} />
      </Labelled>
      <p className="m-0 text-xs text-slate-500">
        The callout floats over the main window while this step is on show, placed on the same 9 by 9 grid; the learner
        can hide it with its ✕. Use Test to see it there with the plan that is open now.
      </p>
      <div>{testButton}</div>
    </>
  );
}

export const NINE_BY_NINE = { gridTemplateColumns: 'repeat(9, 1fr)', gridTemplateRows: 'repeat(9, 1fr)' } as const;
const V_JUSTIFY = { top: 'flex-start', middle: 'center', bottom: 'flex-end' } as const;

/** The main window at about a quarter of its size, with the box placed as it will be. */
export function CalloutPreview({ step: s, position }: { step: StepDraft; position: number }) {
  const text = previewText(s.calloutText);
  const place = calloutPlacement(s.calloutPosition, s.calloutPositionB);
  const textColor = s.calloutTextColor || DEFAULT_CALLOUT_TEXT;
  return (
    <div
      className="relative aspect-[4/3] w-full max-w-xs overflow-hidden rounded bg-slate-800"
      data-testid={`step-${position}-callout-preview`}
    >
      {text ? (
        <div className="absolute inset-1.5 grid" style={NINE_BY_NINE}>
          <div
            data-testid={`step-${position}-callout-box`}
            data-grid-area={place.gridArea}
            className="relative flex min-h-0 flex-col overflow-hidden rounded"
            style={{
              gridArea: place.gridArea,
              justifySelf: place.justifySelf,
              alignSelf: place.alignSelf,
              width: place.fill ? undefined : '5rem',
              minHeight: place.fill ? undefined : '2rem',
              background: s.calloutBg || DEFAULT_CALLOUT_BG,
              color: textColor,
              border: s.calloutBorder ? `2px solid ${textColor}` : undefined,
              fontFamily: s.calloutFontFamily || undefined,
              justifyContent: V_JUSTIFY[s.calloutVerticalAlign as keyof typeof V_JUSTIFY] ?? 'flex-start',
            }}
          >
            <span aria-hidden="true" className="absolute right-0.5 top-0 text-[6px] leading-none opacity-80">
              ✕
            </span>
            <p
              className="m-0 overflow-hidden px-1 pr-2 leading-snug"
              style={{
                fontSize: `${previewFontPx(s.calloutFontSize)}px`,
                textAlign: (['left', 'center', 'right'] as const).find((v) => v === s.calloutTextAlign) ?? 'left',
                display: '-webkit-box',
                WebkitLineClamp: 3,
                WebkitBoxOrient: 'vertical',
              }}
            >
              {text}
            </p>
          </div>
        </div>
      ) : (
        <p className="m-0 flex h-full items-center justify-center p-2 text-center text-xs text-slate-300">
          No callout — write Callout text above to show one here.
        </p>
      )}
    </div>
  );
}
