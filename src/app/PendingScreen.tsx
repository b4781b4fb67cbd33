// What a route shows until its screen is built: its name, its place in the practice
// edition and the way on. Never a blank window.
import { Link } from 'react-router';
import { CommonScreenHeader, EmptyState } from '../components';
import { dispositionForPath, FEATURE_ROUTES, type Disposition } from './routeTable';

const DISPOSITION_TEXT: Record<Disposition, string> = {
  primary: 'A primary door of the practice desk.',
  available: 'A screen of the practice desk.',
  'external-knowledge': 'Public reference knowledge.',
  hidden: 'Left out of the practice edition.',
};

export default function PendingScreen({ path, screen }: { path: string; screen: string }) {
  const feature = FEATURE_ROUTES.find((f) => f.path === path);
  const disposition = dispositionForPath(path);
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
            and projected as before; the other screens in the sidebar work with it now.
          </>
        }
        action={
          <Link className="text-sm text-blue-600 hover:underline" to="/zazeraz">
            Go to the ZazEraz map →
          </Link>
        }
      />
    </div>
  );
}
