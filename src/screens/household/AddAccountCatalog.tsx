// The "Add account" catalogue of the assets screen.
import { useMemo, useState } from 'react';
import { NumericInput } from '../../components';
import type { Bucket } from '../../core/engine';
import type { Plan } from '../../core/generated/plan';
import { usePlanStore } from '../../state/PlanProvider';
import { useCore } from '../../state/core';
import { defaultOwner, isSingleOwnerBucket } from './assets';
import type { CatalogChip, CatalogGroup, CatalogTile } from './catalog';
import { CatalogField, CatalogForm, CatalogPicker, INPUT_CLASS, OptionToggle, PresetSummary } from './CatalogPicker';
import { accountProfile } from '../../core/engine';

type Owner = 'primary' | 'spouse' | 'joint';

export type NewAccount =
  | { kind: 'investment'; bucket: Bucket; name: string; owner: Owner; amount: number }
  | { kind: 'cash' | 'term-life' | 'permanent-life'; name: string; owner: Owner; amount: number };

interface AccountPreset {
  kind: NewAccount['kind'];
  bucket?: Bucket;
}

export interface Limits {
  elective: number | null;
  ira: number | null;
  simple: number | null;
  annualAdditions: number | null;
}

const money = (n: number) => `$${n.toLocaleString('en-US')}`;

export function accountCatalog(
  plan: Plan,
  limits: Limits,
  noEarlyPenalty: (b: Bucket) => boolean,
): Array<CatalogGroup<AccountPreset>> {
  const c = (text: string, kind: CatalogChip['kind']): CatalogChip => ({ text, kind });
  const limit = (n: number | null) => (n === null ? [] : [c(`${money(n)}/yr limit`, 'plain')]);
  const count = (n: number) => (n > 0 ? (n === 1 ? '1 added' : `${n} added`) : undefined);
  const DEFERRED = 'Pre-tax · ordinary income on withdrawal · RMDs from age 73';
  const ROTH = 'Post-tax · qualified withdrawals tax-free · no RMD';
  const inv = (
    bucket: Bucket,
    label: string,
    chips: CatalogChip[],
    summary: string,
    hint: string,
  ): CatalogTile<AccountPreset> => ({
    id: `investment:${bucket}`,
    label,
    icon: '💰',
    hint,
    chips,
    badge: count(plan.investments.filter((a) => a.bucket === bucket).length),
    search: [label, bucket],
    preset: { kind: 'investment', bucket, presetSummary: summary },
  });
  const deferredChips = (extra: CatalogChip[]) => [c('Tax-deferred', 'tax'), c('RMDs apply', 'warn'), ...extra];
  const rothChips = (extra: CatalogChip[] = []) => [c('Tax-free growth', 'tax'), c('No RMD', 'ok'), ...extra];
  const penalty457 = (b: Bucket) => (noEarlyPenalty(b) ? [c('No 10% early penalty', 'ok')] : []);
  return [
    {
      label: 'Retirement — tax-deferred',
      tiles: [
        inv('traditional-ira', 'Traditional IRA', deferredChips(limit(limits.ira)), DEFERRED, 'Your own pre-tax IRA.'),
        inv('401k', '401(k)', deferredChips(limit(limits.elective)), DEFERRED, 'A pre-tax workplace plan.'),
        inv(
          'tsp',
          'TSP (Traditional)',
          deferredChips(limit(limits.elective)),
          DEFERRED,
          'The federal Thrift Savings Plan.',
        ),
        inv('403b', '403(b)', deferredChips(limit(limits.elective)), DEFERRED, 'The plan of schools and non-profits.'),
        inv(
          '457b',
          '457(b)',
          deferredChips([...limit(limits.elective), ...penalty457('457b')]),
          `${DEFERRED}${noEarlyPenalty('457b') ? ' · no early-withdrawal penalty' : ''}`,
          'A governmental deferred-compensation plan.',
        ),
        inv(
          'sep-ira',
          'SEP-IRA',
          deferredChips(
            limits.annualAdditions === null ? [] : [c(`≤25% of pay, max ${money(limits.annualAdditions)}`, 'plain')],
          ),
          DEFERRED,
          'An employer-funded IRA for the self-employed.',
        ),
        inv('simple-ira', 'SIMPLE IRA', deferredChips(limit(limits.simple)), DEFERRED, 'A small-employer IRA.'),
      ],
    },
    {
      label: 'Retirement — Roth',
      tiles: [
        inv('roth-ira', 'Roth IRA', rothChips(limit(limits.ira)), ROTH, 'Your own after-tax IRA.'),
        inv('roth-401k', 'Roth 401(k)', rothChips(), ROTH, 'The Roth side of a 401(k).'),
        inv('roth-403b', 'Roth 403(b)', rothChips(), ROTH, 'The Roth side of a 403(b).'),
        inv(
          'roth-457b',
          'Roth 457(b)',
          rothChips(penalty457('roth-457b')),
          `${ROTH}${noEarlyPenalty('roth-457b') ? ' · no early-withdrawal penalty' : ''}`,
          'The Roth side of a 457(b).',
        ),
        inv('roth-tsp', 'Roth TSP', rothChips(), ROTH, 'The Roth side of the TSP.'),
      ],
    },
    {
      label: 'Health',
      tiles: [
        inv(
          'hsa',
          'HSA',
          [c('Triple tax-advantaged', 'tax')],
          'Deductible in · tax-free growth · tax-free for qualified medical expenses',
          'A health savings account, paired with a high-deductible plan.',
        ),
      ],
    },
    {
      label: 'Education',
      tiles: [
        inv(
          '529',
          '529 Education Savings',
          [c('Tax-free growth', 'tax'), c('No RMD', 'ok'), c('Education only', 'warn')],
          'Post-tax in · tax-free growth · tax-free for qualified education costs · no RMD',
          'Earmarked for a child’s education; never drawn for spending.',
        ),
      ],
    },
    {
      label: 'Taxable & cash',
      tiles: [
        inv(
          'taxable',
          'Brokerage (taxable)',
          [c('Taxed yearly on gains/dividends', 'warn')],
          'After-tax · dividends and realized gains taxed yearly · no RMD',
          'An ordinary investment account.',
        ),
        {
          id: 'cash',
          label: 'Cash / checking / savings',
          icon: '🏦',
          hint: 'Money in the bank.',
          chips: [c('No growth modeled', 'plain')],
          badge: count(plan.cashAccounts.length),
          preset: { kind: 'cash', presetSummary: "Held flat — not grown or drawn by the engine's investment logic" },
        },
      ],
    },
    {
      label: 'Annuities & insurance',
      tiles: [
        inv(
          'annuity-cash-value',
          'Annuity — already owned',
          [c('Ordinary income on withdrawal', 'tax')],
          'Ordinary income on withdrawal',
          'The cash value of a deferred annuity you hold.',
        ),
        {
          id: 'term-life',
          label: 'Term life policy',
          icon: '🛡️',
          hint: 'Cover that pays only on death, while in force.',
          chips: [c('Not an asset — pays on death only', 'warn')],
          badge: count(plan.termLife.length),
          preset: {
            kind: 'term-life',
            presetSummary: 'No cash value today · income-tax-free payout on death while in force',
          },
        },
        {
          id: 'permanent-life',
          label: 'Permanent life policy',
          icon: '📜',
          hint: 'Whole or universal life with a cash value.',
          chips: [c('Cash value only — never a spending source', 'warn')],
          badge: count(plan.policies.length),
          preset: {
            kind: 'permanent-life',
            presetSummary: 'Cash value grows at its own rate · never drawn for spending, no RMD, no tax',
          },
        },
      ],
    },
    {
      label: 'Modeled elsewhere — where this actually goes',
      tiles: [
        {
          id: 'redirect-housing',
          label: 'Home equity',
          icon: '🏠',
          hint: 'Your home is entered on the Housing screen.',
          redirect: { route: '/housing' },
        },
        {
          id: 'redirect-rental',
          label: 'Rental property',
          icon: '🏘️',
          hint: 'Rentals are entered on the Rental screen.',
          redirect: { route: '/rental' },
        },
        {
          id: 'redirect-equity-comp',
          label: 'RSU / stock options',
          icon: '📈',
          hint: 'Use the Equity Compensation section below: its + buttons add each kind of grant.',
          redirect: {},
        },
        {
          id: 'redirect-lifetime-income',
          label: 'Thinking of buying an annuity?',
          icon: '🛡️',
          hint: 'Compare annuity purchases on the Lifetime Income screen.',
          redirect: { route: '/lifetime-income' },
        },
      ],
    },
  ];
}

export function AddAccountCatalog({
  plan,
  onClose,
  onAdd,
}: {
  plan: Plan;
  onClose: () => void;
  onAdd: (a: NewAccount) => void;
}) {
  const core = useCore();
  const { refData } = usePlanStore();
  const groups = useMemo(() => {
    const f = refData.federal;
    const limits: Limits = {
      elective: f.electiveDeferralLimits?.base ?? null,
      ira: f.iraContributionLimits?.base ?? null,
      simple: f.simpleContributionLimits?.base ?? null,
      annualAdditions: f.electiveDeferralLimits?.annualAdditionsLimit ?? null,
    };
    return accountCatalog(plan, limits, (b) => accountProfile(core, b).earlyPenalty === 'none');
  }, [plan, refData, core]);
  return (
    <CatalogPicker
      title="Add account"
      subtitle="Pick the account type. The bucket — the field that decides how it's taxed and drawn — comes with it."
      searchPlaceholder="Search — try “roth”, “hsa”, or “term life”…"
      groups={groups}
      onClose={onClose}
      data-training-id="training-assets-catalog-modal"
      renderDetails={({ tile, back }) => (
        <AccountForm key={tile.id} plan={plan} label={tile.label} preset={tile.preset!} onBack={back} onAdd={onAdd} />
      )}
    />
  );
}

function AccountForm({
  plan,
  label,
  preset,
  onBack,
  onAdd,
}: {
  plan: Plan;
  label: string;
  preset: AccountPreset & { presetSummary: string };
  onBack: () => void;
  onAdd: (a: NewAccount) => void;
}) {
  const term = preset.kind === 'term-life';
  // Retirement accounts have one owner: they start with the first person, never "Joint".
  const [owner, setOwner] = useState<Owner>(() =>
    term ? ((plan.individuals[0]?.id as Owner) ?? 'primary') : defaultOwner(plan, preset.bucket ?? 'taxable'),
  );
  const [name, setName] = useState(label);
  const [amount, setAmount] = useState<number | null>(null);
  const single = preset.bucket !== undefined && isSingleOwnerBucket(preset.bucket);
  const owners = [
    ...plan.individuals.map((p) => ({ value: p.id as Owner, label: p.name || p.id })),
    ...(term || single ? [] : [{ value: 'joint' as const, label: 'Joint' }]),
  ];
  return (
    <CatalogForm
      onBack={onBack}
      data-training-id="training-assets-catalog-submit"
      onSubmit={() => {
        const base = { name: name.trim() || label, owner, amount: amount ?? 0 };
        onAdd(
          preset.kind === 'investment'
            ? { kind: 'investment', bucket: preset.bucket!, ...base }
            : { kind: preset.kind, ...base },
        );
      }}
    >
      <PresetSummary label={label} summary={preset.presetSummary} />
      <CatalogField label="Name">
        <input
          autoFocus
          aria-label="Name"
          className={INPUT_CLASS}
          value={name}
          onChange={(e) => setName(e.target.value)}
        />
      </CatalogField>
      {preset.kind !== 'cash' && (
        <CatalogField label={term ? 'Insured' : 'Owner'}>
          <OptionToggle aria-label={term ? 'Insured' : 'Owner'} options={owners} value={owner} onChange={setOwner} />
        </CatalogField>
      )}
      <CatalogField label={term ? 'Face amount (today’s $)' : 'Current balance (today’s $)'}>
        <NumericInput
          aria-label={term ? 'Face amount' : 'Current balance'}
          className={INPUT_CLASS}
          min={0}
          decimals={2}
          value={amount}
          onChange={setAmount}
        />
      </CatalogField>
      <p className="m-0 text-xs text-slate-500">The other settings are on the row after it is added.</p>
    </CatalogForm>
  );
}
