// The sidebar's plan-health badge: how many findings of the open plan need attention,
// red while any is critical, leading to Plan Health. Nothing is drawn when none does.
import { Link, useLocation } from 'react-router';
import { badgeTone } from './healthView';
import { usePlanHealthCounts } from './usePlanHealthCounts';

export function PlanHealthBadge({ rail }: { rail: boolean }) {
  const badge = usePlanHealthCounts();
  const here = useLocation().pathname === '/plan-health';
  const tone = badge ? badgeTone(badge.counts) : null;
  if (!badge || !tone) return null;
  const fill = tone === 'critical' ? 'bg-red-600' : 'bg-amber-500';
  return (
    <Link
      to="/plan-health"
      className={`take2-nav-item relative${here ? ' is-active' : ''}`}
      aria-current={here ? 'page' : undefined}
      title={badge.tip}
      aria-label={badge.tip}
      data-testid="plan-health-badge"
      data-tone={tone}
    >
      <span className="app-nav-emoji-icon" aria-hidden>
        🩺
      </span>
      <span className="app-sidebar-collapsible-text truncate pr-8">Plan Health</span>
      <span
        aria-hidden
        className={`absolute min-w-[1.25rem] rounded-full px-1.5 text-center text-[11px] leading-5 font-bold text-white ${fill} ${rail ? 'top-0.5 right-1' : 'top-1/2 right-2.5 -translate-y-1/2'}`}
      >
        {badge.counts.total}
      </span>
    </Link>
  );
}
