import { Link } from 'react-router';

export function NotPartOfThisApp() {
  return (
    <div className="take2-workspace-screen">
      <h1 className="text-2xl font-semibold">Not part of this app</h1>
      <p className="mt-2 max-w-prose text-sm text-slate-600">
        Nothing here is missing from your plan — this address belongs to a different product. Everything about your own
        retirement is on the screens in the sidebar.
      </p>
      <Link className="mt-3 inline-block text-sm text-blue-600 hover:underline" to="/">
        Back to your plan →
      </Link>
    </div>
  );
}

/** An address that matches no route still shows the frame, and a way home. */
export function NotFoundScreen() {
  return (
    <div className="take2-workspace-screen" data-testid="not-found">
      <h1 className="text-2xl font-semibold">No screen at this address</h1>
      <p className="mt-2 max-w-prose text-sm text-slate-600">
        The link may be out of date or mistyped. Your plan is unchanged.
      </p>
      <Link className="mt-3 inline-block text-sm text-blue-600 hover:underline" to="/">
        Back to your plan →
      </Link>
    </div>
  );
}
