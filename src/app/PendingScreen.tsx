// What a route shows until its screen is built: its name, its place in the practice
// edition and the ways on, each to a screen this build draws. Never a blank window.
import { Link } from 'react-router';
import { CommonScreenHeader, EmptyState } from '../components';
import { hasScreen } from './AppRoutes';
import { builtNeighbours, dispositionForPath, FEATURE_ROUTES, PLAN_HOME, type Disposition } from './routeTable';

const DISPOSITION_TEXT: Record<Disposition, string> = {
  primary: 'A primary door of the practice desk.',
  available: 'A screen of the practice desk.',
  'external-knowledge': 'Public reference knowledge.',
  hidden: 'Left out of the practice edition.',
};

export default function PendingScreen({ path, screen }: { path: string; screen: string }) {
  const feature = FEATURE_ROUTES.find((f) => f.path === path);
  const disposition = dispositionForPath(path);
  const neighbours = builtNeighbours(path, hasScreen);
  return (
    <div className="take2-workspace-screen" data-testid="pending-screen" data-route={path}>
      <CommonScreenHeader
        eyebrow={feature?.section ?? 'Screen'}
        heading={
          <>
            {feature && <span aria-hidden>{feature.icon}</span>} {feature?.label ?? screen}
          </>
        }
      />
      <EmptyState
        icon="🧭"
        title="This screen arrives in a coming version of Vel."
        hint={
          <>
            {disposition ? DISPOSITION_TEXT[disposition.agency] : 'A screen of the practice desk.'} Your plan is kept
            and projected as before; the screens linked below work with it now.
          </>
        }
        action={
          <div className="flex flex-col items-center gap-2">
            <Link className="text-sm font-semibold text-blue-600 hover:underline" to={PLAN_HOME}>
              Go to your plan's overview →
            </Link>
            {neighbours.length > 0 && (
              <nav aria-label="Built screens nearby" className="flex flex-wrap justify-center gap-x-3 gap-y-1 text-xs">
                {neighbours.map((f) => (
                  <Link key={f.featureId} className="text-blue-600 hover:underline" to={f.path}>
                    {f.label}
                  </Link>
                ))}
              </nav>
            )}
          </div>
        }
      />
    </div>
  );
}
