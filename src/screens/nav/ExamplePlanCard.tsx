// One built-in example household as a card: its colour and badge, what it is, what it
// shows, and, in the desktop app, a guided tour of its own numbers.
import type { ExamplePlanMeta } from '../../core/plan';
import { isInHost } from '../../host/host';
import { EXAMPLE_CARD_STYLES } from './examples';

export function ExamplePlanCard({
  meta,
  onClick,
  onStartTour,
}: {
  meta: ExamplePlanMeta;
  onClick: () => void;
  onStartTour?: () => void;
}) {
  const style = EXAMPLE_CARD_STYLES[meta.id];
  if (!style) return null;
  const tour = meta.tourLessonId && onStartTour && isInHost();
  return (
    <div className="relative" data-example-plan-id={meta.id}>
      <button
        type="button"
        className="flex w-full flex-col gap-2 rounded-lg border-2 p-3 text-left hover:shadow-md"
        style={{ borderColor: style.border, background: style.background }}
        onClick={onClick}
      >
        <span className={`flex items-start gap-2 ${tour ? 'pr-9' : ''}`}>
          <span className="flex-1 text-sm font-semibold text-slate-900">{meta.title}</span>
          <span className={`rounded-full px-2 py-px text-[0.68rem] font-semibold ${style.badgeClass}`}>
            {style.badge}
          </span>
        </span>
        <span className="text-xs text-slate-700">{style.short}</span>
        <span className="flex flex-col gap-0.5 text-xs text-slate-700">
          {style.features.map((f) => (
            <span key={f}>
              <span style={{ color: style.border }} aria-hidden>
                ▸
              </span>{' '}
              {f}
            </span>
          ))}
        </span>
        {meta.demonstrates && meta.demonstrates.length > 0 && (
          <span className="flex flex-col gap-0.5 text-xs text-slate-700">
            <span className="font-semibold">Open this to see</span>
            {meta.demonstrates.map((d) => (
              <span key={d.featureId}>{d.whatToLookAt}</span>
            ))}
          </span>
        )}
        <span className="flex flex-wrap gap-1">
          {meta.tags.map((t) => (
            <span
              key={t}
              className="rounded-full border px-2 py-px text-[0.68rem]"
              style={{ borderColor: style.border, color: style.border }}
            >
              {t}
            </span>
          ))}
        </span>
      </button>
      {tour && (
        <button
          type="button"
          className="absolute top-2 right-2 rounded-full bg-white px-1.5 py-0.5 text-sm shadow"
          title="See what makes this plan interesting — a guided, mostly-hands-off tour through its own real numbers."
          aria-label={`Tell me about the ${meta.title} example`}
          onClick={(e) => {
            e.stopPropagation();
            onStartTour();
          }}
        >
          🎬
        </button>
      )}
    </div>
  );
}
