// The link back to the hub that lists the screen: "<hub> › <screen>". A screen no hub
// lists shows nothing.
import { Link, useLocation } from 'react-router';
import { breadcrumbFor } from './hubs';

export function ScreenBreadcrumb({ inline = false }: { inline?: boolean }) {
  const location = useLocation();
  const from = (location.state as { fromPath?: unknown } | null)?.fromPath;
  const crumb = breadcrumbFor(location, typeof from === 'string' ? from : undefined);
  if (!crumb) return null;
  return (
    <nav
      aria-label="Breadcrumb"
      className={`take2-screen-breadcrumb${inline ? ' take2-screen-breadcrumb--inline' : ''}`}
    >
      <Link to={crumb.hubRoute}>{crumb.hubLabel}</Link>
      <span aria-hidden className="take2-screen-breadcrumb__sep">
        ›
      </span>
      <span aria-current="page">{crumb.featureName}</span>
    </nav>
  );
}
