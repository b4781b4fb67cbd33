// Whether a link from the plan-health screens leads to a screen this build has; a screen
// still to come, or one not part of this edition, would answer with a placeholder.
import { hasScreen } from '../../app/AppRoutes';
import type { Feature } from '../../app/featureCatalog';
import { notOfferedReason } from '../nav/offered';

export function opensInThisBuild(href: string): boolean {
  return notOfferedReason({ id: 'plan-health-fix', to: href } as Feature, hasScreen) === null;
}
