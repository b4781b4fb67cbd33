// The "Add person" catalogue of the people screen.
import { useMemo, useState } from 'react';
import type { Plan } from '../../core/generated/plan';
import { currentYear } from '../../state/PlanProvider';
import type { CatalogGroup } from './catalog';
import { CatalogField, CatalogForm, CatalogPicker, INPUT_CLASS, PresetSummary } from './CatalogPicker';
import { birthDateForAge } from './people';

type PersonKind = 'spouse' | 'child' | 'dependent';

export type NewPerson =
  | { kind: 'spouse' | 'child'; name: string; dateOfBirth: string }
  | { kind: 'dependent'; name: string; relationship: string };

interface PersonPreset {
  kind: PersonKind;
}

export function personCatalog(plan: Plan): Array<CatalogGroup<PersonPreset>> {
  const spouse = plan.individuals.find((p) => p.id === 'spouse');
  return [
    {
      label: 'Add person',
      tiles: [
        {
          id: 'spouse',
          label: 'Spouse / partner',
          icon: '💑',
          hint: 'Adds a second person: their own dates, retirement year and required distributions.',
          preset: { kind: 'spouse', presetSummary: 'Lands on People & filing' },
          availability: spouse
            ? { enabled: false, reason: `One spouse per plan — this plan has ${spouse.name || 'a spouse'} ✓` }
            : undefined,
        },
        {
          id: 'child',
          label: 'Child',
          icon: '🧒',
          hint: 'College costs in their own window, and benefits on a parent’s record.',
          chips: [{ text: 'College modeled — starts at 18 · 4 years · $30K/yr defaults', kind: 'plain' }],
          preset: { kind: 'child', presetSummary: 'Lands on Children & Education' },
        },
        {
          id: 'dependent',
          label: 'Dependent (adult or other)',
          icon: '🧑‍🦳',
          hint: 'A parent you help, or anyone whose costs land on this household for a while.',
          preset: { kind: 'dependent', presetSummary: 'Lands on Dependent Support' },
        },
      ],
    },
    {
      label: 'Modeled elsewhere — where this actually goes',
      tiles: [
        {
          id: 'redirect-heirs',
          label: 'Heirs & beneficiaries',
          icon: '🎁',
          hint: 'Who inherits is set on the Estate screen.',
          redirect: { route: '/estate' },
        },
        {
          id: 'redirect-survivor',
          label: 'Survivor protection',
          icon: '🛡️',
          hint: 'What the survivor would live on is modeled under Survivor protection.',
          redirect: { route: '/survivor-protection' },
        },
      ],
    },
  ];
}

const PLACEHOLDER: Record<PersonKind, string> = { spouse: 'Spouse name', child: "Child's name", dependent: 'e.g. Mom' };
const NOTE: Record<PersonKind, string> = {
  spouse: 'Retirement year, retirement date and sex are on the card afterward.',
  child: 'College age, years, cost and the funding account are on the card afterward.',
  dependent: 'Start year, years of support and the yearly cost are on the card afterward.',
};

export function AddPersonCatalog({
  plan,
  onClose,
  onAdd,
}: {
  plan: Plan;
  onClose: () => void;
  onAdd: (p: NewPerson) => void;
}) {
  const groups = useMemo(() => personCatalog(plan), [plan]);
  return (
    <CatalogPicker
      title="Add person"
      subtitle="Name and one detail — everything else is on the card afterward."
      groups={groups}
      onClose={onClose}
      data-training-id="training-individuals-catalog-modal"
      renderDetails={({ tile, back }) => (
        <PersonForm key={tile.id} label={tile.label} preset={tile.preset!} onBack={back} onAdd={onAdd} />
      )}
    />
  );
}

function PersonForm({
  label,
  preset,
  onBack,
  onAdd,
}: {
  label: string;
  preset: PersonPreset & { presetSummary: string };
  onBack: () => void;
  onAdd: (p: NewPerson) => void;
}) {
  const kind = preset.kind;
  const [name, setName] = useState('');
  const [relationship, setRelationship] = useState('');
  const [dob, setDob] = useState(birthDateForAge(kind === 'spouse' ? 62 : 10, currentYear));
  const trimmed = name.trim();
  const validDate = /^\d{4}-\d{2}-\d{2}$/.test(dob);
  const disabled = trimmed === '' || (kind !== 'dependent' && !validDate);
  return (
    <CatalogForm
      onBack={onBack}
      submitDisabled={disabled}
      data-training-id="training-individuals-catalog-submit"
      onSubmit={() =>
        onAdd(
          kind === 'dependent'
            ? { kind, name: trimmed, relationship: relationship.trim() }
            : { kind, name: trimmed, dateOfBirth: dob },
        )
      }
    >
      <PresetSummary label={label} summary={preset.presetSummary} />
      <CatalogField label="Name">
        <input
          autoFocus
          className={INPUT_CLASS}
          placeholder={PLACEHOLDER[kind]}
          value={name}
          onChange={(e) => setName(e.target.value)}
        />
      </CatalogField>
      {kind === 'dependent' ? (
        <CatalogField label="Relationship" hint="informational">
          <input
            className={INPUT_CLASS}
            placeholder="e.g. Mother, Father-in-law"
            value={relationship}
            onChange={(e) => setRelationship(e.target.value)}
          />
        </CatalogField>
      ) : (
        <CatalogField label="Date of birth">
          <input type="date" className={INPUT_CLASS} value={dob} onChange={(e) => setDob(e.target.value)} />
        </CatalogField>
      )}
      <p className="m-0 text-xs text-slate-500">{NOTE[kind]}</p>
    </CatalogForm>
  );
}
