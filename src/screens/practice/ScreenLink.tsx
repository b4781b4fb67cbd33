// A link to another screen, drawn only when this build draws that screen.
import { Link } from 'react-router';
import { isBuiltAddress } from './built';

/**
 * A link to a screen this build draws. While that screen is still to come, its words
 * stand as plain text when `plain` is set, and nothing is drawn otherwise.
 */
export function ScreenLink({
  to,
  children,
  plain = false,
  className = 'text-blue-600 underline',
}: {
  to: string;
  children: string;
  plain?: boolean;
  className?: string;
}) {
  if (isBuiltAddress(to))
    return (
      <Link className={className} to={to}>
        {children}
      </Link>
    );
  return plain ? <>{children}</> : null;
}
