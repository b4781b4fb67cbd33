// The Calculators window: four calculators that stand apart from the plan, and
// "Save to Notes", which sends the current calculation to the plan as a note.
import { useEffect, useState } from 'react';
import { useModalA11y } from '../../components';
import { PopoutFontSizeButton } from '../../app/PopoutRoot';
import { loadCore, type VelCore } from '../../core';
import { logRecovered } from '../../app/diagnostics';
import {
  BASIC_START,
  inputValue,
  mortgageTerm,
  pressKey,
  readNumber,
  wholeDollarText,
  type Key,
  type PaymentTiming,
} from './calculators';
import { newNote } from './notes';
import { sendNotesCommand } from './notesChannel';
import { useTrainingWindowAgent } from '../../training/windowAgent';

type Tab = 'basic' | 'fv' | 'pv' | 'mortgage';
const TABS: Array<[Tab, string]> = [
  ['basic', 'Basic Calculator'],
  ['fv', 'Future Value'],
  ['pv', 'Present Value'],
  ['mortgage', 'Mortgage'],
];

const FIELD =
  'w-full rounded-md border border-slate-300 px-2 py-1 text-sm focus:ring-2 focus:ring-emerald-500 focus:outline-none';

function periods(text: string): number {
  const v = readNumber(text);
  return v === null ? 12 : v;
}

function Input({
  label,
  value,
  onChange,
  step,
  hint,
}: {
  label: string;
  value: string;
  onChange: (v: string) => void;
  step: number;
  hint?: string;
}) {
  return (
    <label className="flex flex-col gap-1 text-xs font-semibold text-slate-700">
      {label}
      <input
        className={FIELD}
        inputMode="decimal"
        step={step}
        value={value}
        onChange={(e) => onChange(e.target.value)}
      />
      {hint && <span className="font-normal text-slate-500">{hint}</span>}
    </label>
  );
}

function Result({ label, value, main }: { label: string; value: string; main?: boolean }) {
  return (
    <div
      className={`flex justify-between ${main ? 'text-base font-semibold text-emerald-800' : 'text-sm text-slate-700'}`}
    >
      <span>{label}</span>
      <span data-testid={`result-${label}`}>{value}</span>
    </div>
  );
}

const KEYS: Key[][] = [
  ['C', '⌫', '%', '÷'],
  ['7', '8', '9', '×'],
  ['4', '5', '6', '−'],
  ['1', '2', '3', '+'],
  ['±', '0', '.', '='],
];

function SaveDialog({ summary, onClose, onSaved }: { summary: string; onClose: () => void; onSaved: () => void }) {
  const prefilled = `Saved from Calculator ${new Date().toLocaleString()}`;
  const [description, setDescription] = useState(prefilled);
  const ref = useModalA11y<HTMLDivElement>(onClose);
  const save = () => {
    const note = { ...newNote(), title: description.trim() || prefilled, body: summary };
    sendNotesCommand({ kind: 'add-note', note });
    onSaved();
  };
  return (
    <div className="fixed inset-0 z-[60] flex items-center justify-center bg-black/50 p-4" onClick={onClose}>
      <div
        ref={ref}
        role="dialog"
        aria-label="Save to Notes"
        className="w-full max-w-[26rem] rounded-xl bg-white p-4 shadow-2xl"
        onClick={(e) => e.stopPropagation()}
      >
        <h2 className="m-0 text-base font-semibold">Save to Notes</h2>
        <label className="mt-3 flex flex-col gap-1 text-xs font-semibold">
          Description
          <input className={FIELD} autoFocus value={description} onChange={(e) => setDescription(e.target.value)} />
        </label>
        <p className="m-0 mt-2 rounded bg-slate-50 px-2 py-1 text-xs text-slate-700">{summary}</p>
        <div className="mt-3 flex justify-end gap-2">
          <button type="button" className="rounded-md border border-slate-300 px-3 py-1 text-sm" onClick={onClose}>
            Cancel
          </button>
          <button
            type="button"
            className="rounded-md bg-emerald-700 px-3 py-1 text-sm font-semibold text-white"
            onClick={save}
          >
            Save
          </button>
        </div>
      </div>
    </div>
  );
}

export default function CalculatorsWindow() {
  useTrainingWindowAgent('calculators');
  const [tab, setTab] = useState<Tab>('basic');
  const [basic, setBasic] = useState(BASIC_START);
  const [pressed, setPressed] = useState(false);
  const [fv, setFv] = useState({
    start: '3000',
    deposit: '500',
    rate: '7.5',
    years: '20',
    m: '12',
    timing: 'end' as PaymentTiming,
  });
  const [pv, setPv] = useState({ future: '12000', rate: '5', years: '5', m: '12' });
  const [mort, setMort] = useState({ price: '400000', down: '80000', term: '30', rate: '6.5' });
  const [saving, setSaving] = useState(false);
  const [saved, setSaved] = useState(false);

  useEffect(() => {
    if (!saved) return;
    const t = setTimeout(() => setSaved(false), 1500);
    return () => clearTimeout(t);
  }, [saved]);

  // The figures come from the core, which this window loads for itself once it shows;
  // until it is ready they read as a dash.
  const [core, setCore] = useState<VelCore | null>(null);
  useEffect(() => {
    let shown = true;
    loadCore().then(
      (c) => shown && setCore(c),
      (e: unknown) => logRecovered('calculators.core', e),
    );
    return () => {
      shown = false;
    };
  }, []);

  const fvOut = core?.fn('futureValue', {
    pv: inputValue(fv.start),
    pmt: inputValue(fv.deposit),
    annualRate: inputValue(fv.rate) / 100,
    spanYears: inputValue(fv.years),
    compoundsPerYear: periods(fv.m),
    paymentTiming: fv.timing,
  });
  const pvOut = core?.fn('presentValue', {
    fv: inputValue(pv.future),
    annualRate: inputValue(pv.rate) / 100,
    spanYears: inputValue(pv.years),
    compoundsPerYear: periods(pv.m),
  });
  const principal = Math.max(0, inputValue(mort.price) - inputValue(mort.down));
  const term = mortgageTerm(mort.term);
  const payment = core?.fn('mortgagePayment', { principal, annualRate: inputValue(mort.rate) / 100, termYears: term });

  const summary =
    tab === 'basic'
      ? pressed
        ? `${basic.expression} ${basic.display}`.trim()
        : ''
      : tab === 'fv'
        ? `Future Value: starting ${wholeDollarText(inputValue(fv.start))} + ${wholeDollarText(inputValue(fv.deposit))}/period at ${fv.rate}% for ${fv.years} yr = ${wholeDollarText(fvOut?.futureValue)}`
        : tab === 'pv'
          ? `Present Value: ${wholeDollarText(inputValue(pv.future))} in ${pv.years} yr at ${pv.rate}% = ${wholeDollarText(pvOut)} today`
          : `Mortgage: ${wholeDollarText(principal)} principal over ${term} yr at ${mort.rate}% = ${wholeDollarText(payment)}/mo`;

  return (
    <div className="flex h-full flex-col overflow-auto bg-slate-50" data-testid="calculators-window">
      <header className="flex items-center gap-2 border-b border-slate-200 bg-white px-4 py-3">
        <h1 className="m-0 flex-1 text-lg font-semibold text-slate-800">Calculators</h1>
        <button
          type="button"
          disabled={!summary}
          className="rounded-md border border-slate-300 bg-white px-2 py-1 text-sm disabled:opacity-40"
          onClick={() => setSaving(true)}
        >
          {saved ? '✓ Saved' : '📝 Save to Notes'}
        </button>
        <PopoutFontSizeButton windowId="calculators" />
      </header>
      <div
        role="tablist"
        className="flex gap-1 border-b border-slate-200 bg-white px-3"
        data-training-id="training-calculators-tabs"
      >
        {TABS.map(([id, label]) => (
          <button
            key={id}
            type="button"
            role="tab"
            aria-selected={tab === id}
            className={`px-3 py-2 text-sm ${tab === id ? 'border-b-2 border-emerald-700 font-semibold text-emerald-800' : 'text-slate-600'}`}
            onClick={() => setTab(id)}
          >
            {label}
          </button>
        ))}
      </div>
      <div className="flex flex-col gap-3 p-4">
        {tab === 'basic' && (
          <div className="mx-auto w-full max-w-[18rem]">
            <div
              className="rounded-t-md bg-slate-800 px-3 pt-2 text-right text-xs text-slate-300"
              data-testid="calc-expression"
            >
              {basic.expression || ' '}
            </div>
            <div
              className="calculator-readout rounded-b-md bg-slate-900 px-3 pb-2 text-right font-mono text-2xl text-white"
              data-testid="calc-display"
            >
              {basic.display}
            </div>
            <div className="mt-2 grid grid-cols-4 gap-1">
              {KEYS.flat().map((k) => (
                <button
                  key={k}
                  type="button"
                  aria-label={k}
                  className={`rounded-md py-2 text-lg ${/[0-9.±]/.test(k) ? 'bg-white' : k === '=' ? 'bg-emerald-700 text-white' : 'bg-slate-200'}`}
                  onClick={() => {
                    setPressed(true);
                    setBasic((s) => pressKey(s, k));
                  }}
                >
                  {k}
                </button>
              ))}
            </div>
          </div>
        )}
        {tab === 'fv' && (
          <>
            <p className="m-0 text-xs text-slate-600">
              What will an investment be worth, with optional periodic deposits?
            </p>
            <Input
              label="Starting amount ($)"
              step={0.01}
              value={fv.start}
              onChange={(start) => setFv({ ...fv, start })}
            />
            <Input
              label="Periodic deposit ($)"
              hint="Per compounding period"
              step={0.01}
              value={fv.deposit}
              onChange={(deposit) => setFv({ ...fv, deposit })}
            />
            <Input
              label="Annual interest rate (%)"
              step={0.1}
              value={fv.rate}
              onChange={(rate) => setFv({ ...fv, rate })}
            />
            <Input label="Number of years" step={1} value={fv.years} onChange={(years) => setFv({ ...fv, years })} />
            <label className="flex flex-col gap-1 text-xs font-semibold text-slate-700">
              Compounding periods per year
              <select className={FIELD} value={fv.m} onChange={(e) => setFv({ ...fv, m: e.target.value })}>
                {[
                  ['1', 'Annually (1)'],
                  ['2', 'Semi-annually (2)'],
                  ['4', 'Quarterly (4)'],
                  ['12', 'Monthly (12)'],
                  ['26', 'Bi-weekly (26)'],
                  ['52', 'Weekly (52)'],
                  ['365', 'Daily (365)'],
                ].map(([v, l]) => (
                  <option key={v} value={v}>
                    {l}
                  </option>
                ))}
              </select>
            </label>
            <label className="flex flex-col gap-1 text-xs font-semibold text-slate-700">
              Payment timing
              <select
                className={FIELD}
                value={fv.timing}
                onChange={(e) => setFv({ ...fv, timing: e.target.value as PaymentTiming })}
              >
                <option value="end">End of period (ordinary annuity)</option>
                <option value="begin">Beginning of period (annuity due)</option>
              </select>
            </label>
            <div className="flex flex-col gap-1 rounded-md bg-white p-3">
              <Result main label="Future value" value={wholeDollarText(fvOut?.futureValue)} />
              <Result label="Total contributions" value={wholeDollarText(fvOut?.totalContributions)} />
              <Result label="Interest earned" value={wholeDollarText(fvOut?.interestEarned)} />
            </div>
          </>
        )}
        {tab === 'pv' && (
          <>
            <p className="m-0 text-xs text-slate-600">What lump sum today equals a given future amount?</p>
            <Input
              label="Future value ($)"
              step={0.01}
              value={pv.future}
              onChange={(future) => setPv({ ...pv, future })}
            />
            <Input
              label="Annual interest rate (%)"
              step={0.1}
              value={pv.rate}
              onChange={(rate) => setPv({ ...pv, rate })}
            />
            <Input label="Number of years" step={1} value={pv.years} onChange={(years) => setPv({ ...pv, years })} />
            <label className="flex flex-col gap-1 text-xs font-semibold text-slate-700">
              Compounding periods per year
              <select className={FIELD} value={pv.m} onChange={(e) => setPv({ ...pv, m: e.target.value })}>
                {[
                  ['1', 'Annually (1)'],
                  ['2', 'Semi-annually (2)'],
                  ['4', 'Quarterly (4)'],
                  ['12', 'Monthly (12)'],
                ].map(([v, l]) => (
                  <option key={v} value={v}>
                    {l}
                  </option>
                ))}
              </select>
            </label>
            <div className="flex flex-col gap-1 rounded-md bg-white p-3">
              <Result main label="Present value" value={wholeDollarText(pvOut)} />
              <Result label="Future value" value={wholeDollarText(inputValue(pv.future))} />
            </div>
          </>
        )}
        {tab === 'mortgage' && (
          <>
            <p className="m-0 text-xs text-slate-600">
              Standard fully-amortising fixed-rate loan. Doesn&apos;t include taxes/insurance/PMI.
            </p>
            <Input
              label="Home price ($)"
              step={0.01}
              value={mort.price}
              onChange={(price) => setMort({ ...mort, price })}
            />
            <Input
              label="Down payment ($)"
              step={0.01}
              value={mort.down}
              onChange={(down) => setMort({ ...mort, down })}
            />
            <Input
              label="Loan term (years)"
              step={1}
              value={mort.term}
              onChange={(t) => setMort({ ...mort, term: t })}
            />
            <Input
              label="Interest rate (%)"
              step={0.05}
              value={mort.rate}
              onChange={(rate) => setMort({ ...mort, rate })}
            />
            <div className="flex flex-col gap-1 rounded-md bg-white p-3">
              <Result main label="Monthly payment" value={wholeDollarText(payment)} />
              <Result label="Loan principal" value={wholeDollarText(principal)} />
              <Result
                label="Total interest paid over term"
                value={wholeDollarText(payment == null ? null : payment * term * 12 - principal)}
              />
              <Result label="Effective rate" value={`${inputValue(mort.rate).toFixed(2)}%`} />
            </div>
          </>
        )}
      </div>
      {saving && (
        <SaveDialog
          summary={summary}
          onClose={() => setSaving(false)}
          onSaved={() => {
            setSaving(false);
            setSaved(true);
          }}
        />
      )}
    </div>
  );
}
