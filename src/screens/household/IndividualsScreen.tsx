// The people screen: the plan owner and spouse with the dates that drive every
// timeline, the children whose college the plan pays for, and adult dependents.
import { useMemo, useState } from 'react';
import { Link, useLocation, useSearchParams } from 'react-router';
import {
  Button,
  CommonScreenHeader,
  EntryViewControls,
  Icon,
  LearnMore,
  SectionPanel,
  useCollapsedSections,
  useScrollToHash,
} from '../../components';
import { ageInYear } from '../../core/engine';
import type { Child, Dependent, Individual, Plan } from '../../core/generated/plan';
import { parseRecord } from '../../core/plan';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { projectionYearRange } from '../../state/years';
import { useHiddenForPlan } from '../health/useHiddenForPlan';
import { AddPersonCatalog, type NewPerson } from './AddPersonCatalog';
import { Select } from './fields';
import { lookupLifeExpectancy, planRefData, rmdStartAgeForBirthDate, withRetirementYear } from './householdCore';
import {
  newChild,
  newDependent,
  personLabel,
  removeChild,
  removeDependent,
  updateChild,
  updateDependent,
  workAreaFromQuery,
  workAreas,
  writePerson,
  writeSpouse,
  type WorkArea,
} from './people';
import { ChildCard, DependentCard, PersonCard } from './PeopleCards';
import { SavedFlag, scrollToElement, useJustAdded, useSavedFlash } from './SavedFlag';

const AREA_LABEL: Record<WorkArea, string> = {
  people: 'Person profile',
  children: 'Children & Education',
  dependents: 'Dependent Support',
};

export default function IndividualsScreen() {
  const core = useCore();
  const { plan, refData, updatePlan } = usePlanStore();
  const hiddenFeatures = useHiddenForPlan().features;
  const [params, setParams] = useSearchParams();
  const location = useLocation();
  const { saved, flash } = useSavedFlash();
  const { justAdded, mark } = useJustAdded();
  const [view, setView] = useState<'profile' | 'longevity'>('profile');
  const [catalogOpen, setCatalogOpen] = useState(false);
  const area = workAreaFromQuery(params.get('tab'));
  const areas = workAreas(plan, area);

  const anchored = (hash: string) => {
    const m = /^#de-individual-(.+)$/.exec(hash);
    return m && plan.individuals.some((p) => p.id === m[1]) ? m[1] : null;
  };
  const [editing, setEditing] = useState<string>(
    () => anchored(location.hash) ?? (plan.individuals.find((p) => p.id === 'primary') ? 'primary' : 'spouse'),
  );
  const [seenHash, setSeenHash] = useState(location.hash);
  if (location.hash !== seenHash) {
    setSeenHash(location.hash);
    const id = anchored(location.hash);
    if (id) {
      setEditing(id);
      setView('profile');
    }
  }
  useScrollToHash();

  const chooseArea = (next: WorkArea) => {
    const p = new URLSearchParams(params);
    if (next === 'people') p.delete('tab');
    else p.set('tab', next);
    setParams(p, { replace: true });
  };

  const edit = (fn: (p: Plan) => Plan) => {
    updatePlan(fn);
    flash();
  };

  // A card's write; a new retirement year goes through the core first, which moves
  // that person's wages with it and keeps everyone else's year where it was.
  const writeCard = (p: Plan, next: Individual): Plan => {
    const year = next.retirementYear;
    const before = p.individuals.find((x) => x.id === next.id)?.retirementYear ?? null;
    const moved = typeof year === 'number' && year !== before ? withRetirementYear(core, p, next.id, year) : p;
    return writePerson(moved, next);
  };

  const person = plan.individuals.find((p) => p.id === editing) ?? plan.individuals[0];
  const start = plan.retirement.startYear;
  const { lastYear } = useMemo(() => projectionYearRange(core, plan), [core, plan]);
  const names = plan.individuals.map((p) => personLabel(p, p.id === 'spouse' ? 'Spouse' : 'Plan owner'));

  const addPerson = (n: NewPerson) => {
    setCatalogOpen(false);
    if (n.kind === 'spouse') {
      const parsed = parseRecord<Individual>(core, 'individualSchema', {
        id: 'spouse',
        name: n.name,
        dateOfBirth: n.dateOfBirth,
        rmdStartAge: rmdStartAgeForBirthDate(core, n.dateOfBirth),
        vaCoverage: {},
      });
      if (!parsed.ok) return;
      edit((p) => writeSpouse(p, parsed.value));
      chooseArea('people');
      setEditing('spouse');
      setView('profile');
      mark('individual-spouse');
      scrollToElement('de-individual-spouse');
    } else if (n.kind === 'child') {
      const id = `c-${Date.now()}`;
      edit((p) => ({ ...p, children: [...p.children, newChild(id, n.name, n.dateOfBirth)] }));
      chooseArea('children');
      mark(`child-${id}`);
      scrollToElement(`de-child-${id}`);
    } else if (n.kind === 'dependent') {
      const id = `dep-${Date.now()}`;
      const relationship = n.relationship;
      edit((p) => ({ ...p, dependents: [...p.dependents, newDependent(id, n.name, relationship, currentYear)] }));
      chooseArea('dependents');
      mark(`dependent-${id}`);
      scrollToElement(`de-dependent-${id}`);
    }
  };

  const childCount = plan.children.length + plan.dependents.length;
  // A plan whose children-and-education family is hidden shows no children list at all.
  const childrenHidden = Object.hasOwn(hiddenFeatures, 'children-education');

  return (
    <div className="take2-workspace-screen" data-route="/individuals">
      <CommonScreenHeader
        eyebrow="Plan / Household"
        heading="Individuals"
        question="Who is this plan for, and which dates drive the planning timeline?"
        summary="Names, birth dates, retirement timing, and household roles feed required distributions, Medicare, survivor analysis, and every age shown elsewhere in the plan."
        actions={
          <>
            <SavedFlag saved={saved} />
            <EntryViewControls
              detailHeading="Work area"
              detailLabel={area === 'people' ? (view === 'profile' ? 'Person profile' : 'Longevity') : AREA_LABEL[area]}
              detailControl={
                <Select
                  aria-label="Household work area"
                  value={area === 'people' ? view : area}
                  options={[
                    { value: 'profile', label: 'Person profile' },
                    { value: 'longevity', label: 'Longevity' },
                    ...areas.filter((a) => a !== 'people').map((a) => ({ value: a, label: AREA_LABEL[a] })),
                  ]}
                  onChange={(v) => {
                    if (v === 'profile' || v === 'longevity') {
                      setView(v);
                      chooseArea('people');
                    } else chooseArea(v as WorkArea);
                  }}
                />
              }
              displayLabel="Person"
              displayControl={
                area === 'people' && plan.individuals.length > 0 ? (
                  <Select
                    aria-label="Person to edit"
                    value={person?.id ?? 'primary'}
                    options={plan.individuals.map((p) => ({
                      value: p.id,
                      label: personLabel(p, p.id === 'spouse' ? 'Spouse' : 'Plan owner'),
                    }))}
                    onChange={(v) => setEditing(v)}
                  />
                ) : undefined
              }
            />
            <Button
              size="sm"
              id="individuals-add-person"
              data-training-id="training-individuals-add-button"
              onClick={() => setCatalogOpen(true)}
            >
              <Icon name="household" size={14} /> Add person
            </Button>
          </>
        }
        metrics={[
          {
            label: 'People in the plan',
            value: plan.individuals.length,
            detail: names.length ? names.join(' · ') : 'Add the first person',
          },
          { label: 'Plan begins', value: start, detail: 'The earliest household retirement year' },
          { label: 'Plan runs through', value: lastYear, detail: `${plan.retirement.horizonYears} modeled years` },
          { label: 'Children and dependents', value: childCount, detail: 'Education and support commitments recorded' },
        ]}
      />
      <div className="mt-3 flex flex-col gap-3" id="pa-start-year">
        <AreaTabs areas={areas} area={area} onChoose={chooseArea} />
        {area === 'people' && view === 'profile' && person && (
          <PersonCard
            key={person.id}
            person={person}
            plan={plan}
            highlighted={justAdded === `individual-${person.id}`}
            onChange={(next) => edit((p) => writeCard(p, next))}
            onRemoveSpouse={() => {
              edit((p) => writeSpouse(p, null));
              setEditing('primary');
            }}
          />
        )}
        {area === 'people' && view === 'longevity' && <LongevityPanel plan={plan} refData={refData} />}
        {area === 'children' && !childrenHidden && (
          <ChildrenArea
            plan={plan}
            justAdded={justAdded}
            onChange={(id, change) => edit((p) => updateChild(p, id, change))}
            onRemove={(id) => {
              edit((p) => removeChild(p, id));
              if (plan.children.length <= 1) chooseArea('people');
            }}
          />
        )}
        {area === 'dependents' && (
          <DependentsArea
            plan={plan}
            justAdded={justAdded}
            onAdd={() => setCatalogOpen(true)}
            onChange={(id, change) => edit((p) => updateDependent(p, id, change))}
            onRemove={(id) => {
              edit((p) => removeDependent(p, id));
              if (plan.dependents.length <= 1) chooseArea('people');
            }}
          />
        )}
      </div>
      {catalogOpen && <AddPersonCatalog plan={plan} onClose={() => setCatalogOpen(false)} onAdd={addPerson} />}
    </div>
  );
}

function AreaTabs({ areas, area, onChoose }: { areas: WorkArea[]; area: WorkArea; onChoose: (a: WorkArea) => void }) {
  if (areas.length < 2) return null;
  return (
    <div role="tablist" aria-label="Household work areas" className="flex gap-1 border-b border-slate-200">
      {areas.map((a) => (
        <button
          key={a}
          role="tab"
          type="button"
          aria-selected={a === area}
          className={`-mb-px border-b-2 px-3 py-1.5 text-sm ${a === area ? 'border-emerald-600 font-semibold text-emerald-800' : 'border-transparent text-slate-600 hover:text-slate-900'}`}
          onClick={() => onChoose(a)}
        >
          {a === 'people' ? 'People' : AREA_LABEL[a]}
        </button>
      ))}
    </div>
  );
}

function LongevityPanel({ plan, refData }: { plan: Plan; refData: ReturnType<typeof usePlanStore>['refData'] }) {
  const core = useCore();
  const { isCollapsed, toggleSection } = useCollapsedSections();
  const table = useMemo(() => planRefData(core, plan, refData).lifeExpectancy, [core, plan, refData]);
  const last = useMemo(() => projectionYearRange(core, plan).lastYear, [core, plan]);
  const survivor = plan.retirement.survivorScenario;
  return (
    <SectionPanel
      id="individuals-longevity"
      title="Longevity & end-of-life planning"
      hint="Three horizons: the average life expectancy for this age and sex, the year the plan is modeled through, and the death year of the survivor scenario, if one is set."
      help={
        <LearnMore title="Planning for a distribution, not an age">
          <p>A life expectancy is the middle of a wide range: about half of people live longer than it says.</p>
          <p>
            That is why the plan horizon usually runs well past it — money that must last for a long life has to be
            planned for one.
          </p>
          <p>
            The survivor scenario models the first death in a chosen year, so you can see what the household left behind
            would live on.
          </p>
        </LearnMore>
      }
      collapsed={isCollapsed('individuals-longevity')}
      onToggleCollapse={() => toggleSection('individuals-longevity')}
    >
      <div className="grid gap-4" style={{ gridTemplateColumns: `repeat(${plan.individuals.length || 1}, 1fr)` }}>
        {plan.individuals.map((p) => {
          const age = ageInYear(core, p.dateOfBirth, currentYear);
          const le = lookupLifeExpectancy(core, table, p, age, currentYear);
          const deceased = survivor && survivor.deceasedId === p.id ? survivor.deceasedYear : null;
          return (
            <div key={p.id} className="rounded-lg border border-slate-200 p-3 text-sm">
              <div className="font-semibold text-slate-800">
                {personLabel(p, p.id === 'spouse' ? 'Spouse' : 'Primary')} · age {age} today
              </div>
              <dl className="mt-2 grid grid-cols-[auto_1fr] gap-x-3 gap-y-2">
                <dt className="text-slate-500">Life expectancy (estimate)</dt>
                <dd className="m-0">
                  {le ? `~age ${Math.round(le.deathAge)} · ${Math.round(le.deathYear)}` : '—'}
                  {le && !p.sex && (
                    <span className="block text-xs text-slate-500">
                      {' '}
                      (male/female averaged — set Sex above to refine)
                    </span>
                  )}
                </dd>
                <dt className="text-slate-500">Modeled through (plan horizon)</dt>
                <dd className="m-0">
                  {last} · age {ageInYear(core, p.dateOfBirth, last)}{' '}
                  <Link className="text-xs text-blue-600 hover:underline" to="/settings">
                    Settings → Plan Horizon
                  </Link>
                </dd>
                <dt className="text-slate-500">Modeled death (survivor scenario)</dt>
                <dd className="m-0">
                  {deceased !== null ? `${deceased} · age ${ageInYear(core, p.dateOfBirth, deceased)}` : 'Not modeled'}{' '}
                  <Link className="text-xs text-blue-600 hover:underline" to="/what-if?tab=survivor">
                    Survivor stress
                  </Link>
                </dd>
              </dl>
            </div>
          );
        })}
      </div>
    </SectionPanel>
  );
}

function ChildrenArea({
  plan,
  justAdded,
  onChange,
  onRemove,
}: {
  plan: Plan;
  justAdded: string | null;
  onChange: (id: string, change: Partial<Child>) => void;
  onRemove: (id: string) => void;
}) {
  return (
    <section aria-labelledby="children-heading">
      <h2 id="children-heading" className="m-0 flex items-center gap-2 text-base font-semibold text-slate-800">
        Children & Education
        <LearnMore title="Children & Education">
          <p>Each child's college costs are paid in the years of their college window, grown at their own rate.</p>
          <p>The annual cost is in today's dollars; education inflation carries it to the years it is paid.</p>
          <p>A funding account pays first; anything it cannot cover follows the plan's normal withdrawal order.</p>
          <p>
            A child under 18 (or 19 while still in secondary school, or disabled before 22) may draw Social Security on
            a parent's record once the parent claims.
          </p>
        </LearnMore>
      </h2>
      {plan.children.length === 0 ? (
        <p className="text-sm text-slate-500">
          No children configured. Use + Add person above to model college / education costs.
        </p>
      ) : (
        <div className="mt-2 flex flex-col gap-3">
          {plan.children.map((c) => (
            <ChildCard
              key={c.id}
              child={c}
              plan={plan}
              highlighted={justAdded === `child-${c.id}`}
              onChange={(change) => onChange(c.id, change)}
              onRemove={() => onRemove(c.id)}
            />
          ))}
        </div>
      )}
    </section>
  );
}

function DependentsArea({
  plan,
  justAdded,
  onAdd,
  onChange,
  onRemove,
}: {
  plan: Plan;
  justAdded: string | null;
  onAdd: () => void;
  onChange: (id: string, change: Partial<Dependent>) => void;
  onRemove: (id: string) => void;
}) {
  return (
    <section aria-labelledby="dependents-heading">
      <h2 id="dependents-heading" className="m-0 flex items-center gap-2 text-base font-semibold text-slate-800">
        Dependent Support
        <LearnMore title="Dependent Support">
          <p>A dependent is anyone whose costs land on this household for a while: a parent, an adult child.</p>
          <p>The support runs from its start year for the number of years given, in today's dollars.</p>
          <p>Its own inflation rate carries the cost forward; care costs often rise faster than prices in general.</p>
          <p>The funding account is recorded for your reference; the cost is paid from the household budget.</p>
        </LearnMore>
      </h2>
      {plan.dependents.length === 0 ? (
        <div className="text-sm text-slate-500">
          <p>
            No dependents yet. Add one to model eldercare or support costs — a parent you help, or anyone whose costs
            land on this household for a while.
          </p>
          <Button size="sm" variant="secondary" onClick={onAdd}>
            Add a dependent
          </Button>
        </div>
      ) : (
        <div className="mt-2 flex flex-col gap-3">
          {plan.dependents.map((d) => (
            <DependentCard
              key={d.id}
              dependent={d}
              plan={plan}
              highlighted={justAdded === `dependent-${d.id}`}
              onChange={(change) => onChange(d.id, change)}
              onRemove={() => onRemove(d.id)}
            />
          ))}
        </div>
      )}
    </section>
  );
}
