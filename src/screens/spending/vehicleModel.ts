// The Vehicles screen's edits that are not figures: new vehicles and categories, the
// names shown, and keeping every vehicle's lines in step with the plan-wide expense
// categories (a category and a vehicle's line belong together by description).
import type { Plan, Vehicle, VehicleExpense, VehicleExpenseCategory } from '../../core/generated/plan';

export type VehicleKind = 'owned' | 'financed' | 'leased';

export const VEHICLE_KIND_LABELS: Record<VehicleKind, string> = {
  owned: 'Owned outright',
  financed: 'Financed',
  leased: 'Leased',
};

function randomTail(): string {
  const n = crypto.getRandomValues(new Uint32Array(2));
  return (n[0].toString(36) + n[1].toString(36)).padStart(6, '0').slice(-6);
}

export interface NewVehicleForm {
  kind: VehicleKind;
  name: string;
  value: number | null;
  payment: number | null;
  payoffYear: number | null;
}

/** The alert that refuses the form, or null when it may be added. */
export function newVehicleProblem(f: NewVehicleForm): string | null {
  if (f.kind === 'owned' || (f.payment ?? 0) > 0) return null;
  return f.kind === 'financed'
    ? 'Enter a monthly payment to add this vehicle.'
    : 'Enter a monthly lease payment to add this vehicle.';
}

export function newVehicle(f: NewVehicleForm): Vehicle {
  return {
    id: `veh-${randomTail()}`,
    make: '',
    description: f.name.trim() || VEHICLE_KIND_LABELS[f.kind],
    currentValue: f.kind === 'leased' ? 0 : (f.value ?? 0),
    annualDepreciationRate: 0.15,
    monthlyPayment: f.kind === 'owned' ? 0 : (f.payment ?? 0),
    paymentFrequency: 'monthly',
    paymentTiming: null,
    loanPayoffYear: f.kind === 'financed' ? f.payoffYear : null,
    loanPayoffMonth: null,
    loanBalance: null,
    loanInterestRate: null,
    disposeYear: null,
    isLease: f.kind === 'leased',
    leaseStartYear: null,
    cashUpFront: 0,
    expenses: [],
    paymentMethodId: null,
  };
}

/** "2021 Subaru Outback"; the fallback when all three are empty. */
export function vehicleDisplayName(v: Vehicle, fallback: string): string {
  const parts = [v.year ?? '', v.make, v.description].map((s) => s.trim()).filter(Boolean);
  return parts.length ? parts.join(' ') : fallback;
}

export function newCategory(): VehicleExpenseCategory {
  return {
    id: `cat-${randomTail()}`,
    description: '',
    frequency: 'monthly',
    weekInterval: null,
    inflationApplies: true,
    priority: 'Required',
    timing: null,
    creditCardId: null,
    paymentMethodId: null,
  };
}

export function lineForCategory(c: VehicleExpenseCategory): VehicleExpense {
  return {
    description: c.description,
    amount: 0,
    frequency: c.frequency,
    weekInterval: null,
    inflationApplies: c.inflationApplies,
    priority: c.priority,
    timing: null,
    paymentMethodId: null,
  };
}

/** A new category, with a line of amount 0 for it on every vehicle. */
export function withNewCategory(plan: Plan): Plan {
  const c = newCategory();
  return {
    ...plan,
    vehicleExpenseCategories: [...plan.vehicleExpenseCategories, c],
    vehicles: plan.vehicles.map((v) => ({ ...v, expenses: [...v.expenses, lineForCategory(c)] })),
  };
}

/** A category changed; every vehicle line of its previous description follows it. */
export function withCategoryChange(plan: Plan, id: string, patch: Partial<VehicleExpenseCategory>): Plan {
  const old = plan.vehicleExpenseCategories.find((c) => c.id === id);
  if (!old) return plan;
  const next = { ...old, ...patch };
  return {
    ...plan,
    vehicleExpenseCategories: plan.vehicleExpenseCategories.map((c) => (c.id === id ? next : c)),
    vehicles: plan.vehicles.map((v) => ({
      ...v,
      expenses: v.expenses.map((e) =>
        e.description === old.description
          ? {
              ...e,
              description: next.description,
              frequency: next.frequency,
              inflationApplies: next.inflationApplies,
              priority: next.priority,
            }
          : e,
      ),
    })),
  };
}

export function withoutCategory(plan: Plan, id: string): Plan {
  const old = plan.vehicleExpenseCategories.find((c) => c.id === id);
  if (!old) return plan;
  return {
    ...plan,
    vehicleExpenseCategories: plan.vehicleExpenseCategories.filter((c) => c.id !== id),
    vehicles: plan.vehicles.map((v) => ({
      ...v,
      expenses: v.expenses.filter((e) => e.description !== old.description),
    })),
  };
}

/** The vehicle's line for a category, or the category's defaults with amount 0. */
export function categoryLine(v: Vehicle, c: VehicleExpenseCategory): VehicleExpense {
  return v.expenses.find((e) => e.description === c.description) ?? lineForCategory(c);
}

/** The vehicle's expenses with its line for a category changed (appended when missing). */
export function withCategoryAmount(
  v: Vehicle,
  c: VehicleExpenseCategory,
  patch: Partial<VehicleExpense>,
): VehicleExpense[] {
  const i = v.expenses.findIndex((e) => e.description === c.description);
  if (i < 0) return [...v.expenses, { ...lineForCategory(c), ...patch }];
  return v.expenses.map((e, j) => (j === i ? { ...e, ...patch } : e));
}

/** Indexes of the vehicle's lines that match no category. */
export function customLineIndexes(v: Vehicle, categories: readonly VehicleExpenseCategory[]): number[] {
  const names = new Set(categories.map((c) => c.description));
  return v.expenses.flatMap((e, i) => (names.has(e.description) ? [] : [i]));
}
