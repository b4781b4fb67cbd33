// The withdrawal order by tax class: each class a row that can be dragged (pointer or
// keyboard sensor), moved with its arrows, removed after a confirmation, or added back.
// The editor shows the classes of the given buckets and reports the new class list;
// the caller writes it through the core (every bucket of each class). The last class
// cannot be removed: an empty order leaves the plan without a projection.
import {
  DndContext,
  KeyboardSensor,
  PointerSensor,
  closestCenter,
  useSensor,
  useSensors,
  type DragEndEvent,
} from '@dnd-kit/core';
import {
  SortableContext,
  sortableKeyboardCoordinates,
  useSortable,
  verticalListSortingStrategy,
} from '@dnd-kit/sortable';
import { CSS } from '@dnd-kit/utilities';
import { useMemo } from 'react';
import { HoverTip, Icon, useDeleteConfirm } from '../../components';
import type { Bucket, Plan } from '../../core/generated/plan';
import {
  bucketsOfTaxClasses,
  spendableTaxClasses,
  taxClassOf,
  taxClassesInOrder,
  type TaxClass,
} from '../../core/withdrawalPolicy';
import { useCore } from '../../state/core';
import { BUCKET_LABELS } from '../household/accountLabels';
import { TAX_CLASS_LONG_LABELS, accountsOfClass, moveItem } from './withdrawalPolicy';

const ARROW =
  'rounded border border-slate-300 px-1.5 py-0.5 text-xs text-slate-700 hover:bg-slate-50 disabled:opacity-40';

function ClassRow({
  taxClass,
  position,
  count,
  plan,
  onMove,
  onRemove,
}: {
  taxClass: TaxClass;
  position: number;
  count: number;
  plan: Plan;
  onMove: (to: number) => void;
  onRemove: () => void;
}) {
  const core = useCore();
  const { attributes, listeners, setNodeRef, transform, transition, isDragging, isOver } = useSortable({
    id: taxClass,
  });
  const label = TAX_CLASS_LONG_LABELS[taxClass];
  const buckets = bucketsOfTaxClasses(core, [taxClass]).map((b) => BUCKET_LABELS[b]);
  const accounts = accountsOfClass(plan, (b) => taxClassOf(core, b), taxClass);
  const last = count === 1;
  return (
    <li
      ref={setNodeRef}
      style={{ transform: CSS.Transform.toString(transform), transition }}
      data-tax-class={taxClass}
      className={`flex items-start gap-2 rounded-md border bg-white p-2 text-sm ${isDragging ? 'opacity-40' : ''} ${
        isOver && !isDragging ? 'ring-2 ring-blue-400' : 'border-slate-200'
      }`}
    >
      <button
        type="button"
        className="mt-0.5 cursor-grab touch-none text-slate-400 hover:text-slate-700"
        aria-label={`Drag ${label}`}
        {...attributes}
        {...listeners}
      >
        <Icon name="grip-vertical" size={16} />
      </button>
      <span className="mt-0.5 inline-grid h-5 w-5 place-items-center rounded-full bg-slate-100 text-xs font-semibold text-slate-700">
        {position + 1}
      </span>
      <div className="min-w-0 flex-1">
        <div className="font-semibold text-slate-800">{label}</div>
        <div className="text-xs text-slate-500">{buckets.join(', ')}</div>
        {accounts.length > 0 ? (
          <div className="text-xs text-slate-600">{accounts.join(' · ')}</div>
        ) : (
          <div className="text-xs text-slate-400 italic">No accounts of this type in your plan</div>
        )}
      </div>
      <div className="flex shrink-0 gap-1">
        <button
          type="button"
          className={ARROW}
          aria-label="Move up"
          disabled={position === 0}
          onClick={() => onMove(position - 1)}
        >
          ↑
        </button>
        <button
          type="button"
          className={ARROW}
          aria-label="Move down"
          disabled={position === count - 1}
          onClick={() => onMove(position + 1)}
        >
          ↓
        </button>
        <HoverTip
          text={last ? 'An order needs at least one kind of account; add another before removing this one.' : undefined}
        >
          <button
            type="button"
            className={ARROW}
            aria-label={`Remove ${label} from order`}
            disabled={last}
            onClick={onRemove}
          >
            ✕
          </button>
        </HoverTip>
      </div>
    </li>
  );
}

export function TaxClassOrderEditor({
  order,
  plan,
  onChange,
  label,
}: {
  order: readonly Bucket[];
  plan: Plan;
  onChange: (classes: TaxClass[]) => void;
  label: string;
}) {
  const core = useCore();
  const { confirmDelete } = useDeleteConfirm();
  const classes = useMemo(() => taxClassesInOrder(core, [...order]), [core, order]);
  const missing = spendableTaxClasses(core).filter((c) => !classes.includes(c));
  const sensors = useSensors(
    useSensor(PointerSensor, { activationConstraint: { distance: 4 } }),
    useSensor(KeyboardSensor, { coordinateGetter: sortableKeyboardCoordinates }),
  );
  const onDragEnd = ({ active, over }: DragEndEvent) => {
    if (!over || active.id === over.id) return;
    const from = classes.indexOf(active.id as TaxClass);
    const to = classes.indexOf(over.id as TaxClass);
    if (from >= 0 && to >= 0) onChange(moveItem(classes, from, to));
  };
  return (
    <div className="space-y-2" aria-label={label} role="group">
      <DndContext sensors={sensors} collisionDetection={closestCenter} onDragEnd={onDragEnd}>
        <SortableContext items={classes} strategy={verticalListSortingStrategy}>
          <ol className="m-0 list-none space-y-1 p-0">
            {classes.map((c, i) => (
              <ClassRow
                key={c}
                taxClass={c}
                position={i}
                count={classes.length}
                plan={plan}
                onMove={(to) => onChange(moveItem(classes, i, to))}
                onRemove={() =>
                  confirmDelete({
                    label: TAX_CLASS_LONG_LABELS[c],
                    title: `Remove ${TAX_CLASS_LONG_LABELS[c]} from the order?`,
                    body: `Withdrawals will no longer be drawn from ${TAX_CLASS_LONG_LABELS[c]} accounts in this order. You can add the class back at any time.`,
                    onConfirm: () => onChange(classes.filter((x) => x !== c)),
                  })
                }
              />
            ))}
          </ol>
        </SortableContext>
      </DndContext>
      {missing.length > 0 && (
        <div className="flex flex-wrap gap-2">
          {missing.map((c) => (
            <button
              key={c}
              type="button"
              className="rounded-md border border-dashed border-slate-300 px-2 py-1 text-xs text-slate-700 hover:bg-slate-50"
              onClick={() => onChange([...classes, c])}
            >
              + {TAX_CLASS_LONG_LABELS[c]} (not in order)
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
