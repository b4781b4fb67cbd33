// The inline icon set: one stroked path per name on a 24 × 24 view box.
export const ICON_PATHS: Record<string, string> = {
  list: 'M4 6h16M4 12h16M4 18h10',
  book: 'M5 4.5h10.5a3.5 3.5 0 013.5 3.5v12H8a3 3 0 01-3-3zM8 4.5v15.5M8 20h11',
  clients: 'M3.5 5h17a2.5 2.5 0 012.5 2.5v9A2.5 2.5 0 0120.5 19h-17A2.5 2.5 0 011 16.5v-9A2.5 2.5 0 013.5 5zM1 9.5h22',
  outreach: 'M4 6h16v9H9l-5 4z',
  intake: 'M7 11l3 3 7-7M6 4.5h12a2.5 2.5 0 012.5 2.5v10A2.5 2.5 0 0118 19.5H6A2.5 2.5 0 013.5 17V7A2.5 2.5 0 016 4.5z',
  review:
    'M6 5h12a2.5 2.5 0 012.5 2.5v10A2.5 2.5 0 0118 20H6a2.5 2.5 0 01-2.5-2.5v-10A2.5 2.5 0 016 5zM8 3.5v3M16 3.5v3M3.5 10h17',
  folder: 'M4 7a2 2 0 012-2h4l2 2h6a2 2 0 012 2v8a2 2 0 01-2 2H6a2 2 0 01-2-2z',
  monitor: 'M4 14l4-5 4 3 4-6 4 4',
  map: 'M4 18V7l5 3 6-5 5 4v9z',
  guided: 'M5 19V5M5 19h14M8 15l3-4 3 2 4-6',
  flow: 'M4 12c4-6 12 6 16 0',
  data: 'M4 8h16M4 16h16M9 6a2 2 0 100 4 2 2 0 000-4zM15 14a2 2 0 100 4 2 2 0 000-4z',
  household:
    'M9 6a3 3 0 100 6 3 3 0 000-6zM16 7.6a2.4 2.4 0 100 4.8 2.4 2.4 0 000-4.8zM4 19c0-3 2.5-5 5-5s5 2 5 5M14 19c0-2.4 1.6-4 3.5-4S21 16.6 21 19',
  home: 'M4 10.5L12 4l8 6.5V20H4zM9 20v-5h6v5',
  education: 'M3 9l9-5 9 5-9 5zM7 11v5c3 2 7 2 10 0v-5M21 9v6',
  estate: 'M4 20h16M6 18V9M10 18V9M14 18V9M18 18V9M3 8h18L12 3z',
  scenario: 'M12 4v6M8.5 10h7l2.5 10H6z',
  info: 'M12 3.5a8.5 8.5 0 100 17 8.5 8.5 0 000-17zM12 11v5.5M12 7.5v.5',
  question: 'M9.5 9a2.5 2.5 0 115 1c0 1.8-2.5 2-2.5 4M12 17.5v.5M12 3.5a8.5 8.5 0 100 17 8.5 8.5 0 000-17z',
  strategy: 'M12 3l2.5 5.5L20 9l-4 4 1 6-5-3-5 3 1-6-4-4 5.5-.5z',
  guardrails: 'M4 16h4l3-8 3 12 3-8h3',
  ask: 'M12 5a7 7 0 017 7h-7zM12 12L7.5 17.5A7 7 0 0112 5',
  care: 'M12 20s-7-4.5-7-10a4 4 0 017-2.5A4 4 0 0119 10c0 5.5-7 10-7 10z',
  charts: 'M4 19h16M5 16l4-5 4 3 6-8',
  deliver: 'M6 3h9l4 4v14H6zM15 3v4h4M9 12h6M9 16h6',
  firm: 'M5 20V8l7-4 7 4v12zM10 20v-5h4v5',
  link: 'M10 14a4 4 0 005.7 0l2-2a4 4 0 00-5.7-5.7l-1 1M14 10a4 4 0 00-5.7 0l-2 2a4 4 0 005.7 5.7l1-1',
  template: 'M4 7a2 2 0 012-2h12a2 2 0 012 2v10a2 2 0 01-2 2H6a2 2 0 01-2-2zM4 9l8 5 8-5',
  settings:
    'M12 9a3 3 0 100 6 3 3 0 000-6zM12 3v3M12 18v3M3 12h3M18 12h3M5.6 5.6l2.1 2.1M16.3 16.3l2.1 2.1M5.6 18.4l2.1-2.1M16.3 7.7l2.1-2.1',
  search: 'M11 4.5a6.5 6.5 0 100 13 6.5 6.5 0 000-13zM16 16l4 4',
  present: 'M3 5h18v12H3zM8 21h8',
  print: 'M6 3h12v7H6zM4 10h16v8H4zM8 18v3h8v-3',
  check: 'M5 12l4 4L19 6',
  'chevron-left': 'M15 6l-6 6 6 6',
  'chevron-up': 'M6 15l6-6 6 6',
  'chevron-down': 'M6 9l6 6 6-6',
  'grip-vertical': 'M9 6h.01M9 12h.01M9 18h.01M15 6h.01M15 12h.01M15 18h.01',
  plus: 'M12 5v14M5 12h14',
  x: 'M6 6l12 12M18 6L6 18',
  warning: 'M12 3l9 17H3zM12 9v4M12 17.5v.5',
  lock: 'M6 10V7a6 6 0 0112 0v3M5 10h14v10H5z',
  edit: 'M4 20h4L18.5 9.5l-4-4L4 16v4zM13.5 6.5l4 4',
  trash: 'M5 7h14M10 11v5M14 11v5M8 7l1-3h6l1 3M7 7l1 14h10l-1-14',
  graduation: 'M3 9l9-5 9 5-9 5zM7 11v5c3 2 7 2 10 0v-5',
  card: 'M3 6h18v12H3zM3 10h18',
  wallet: 'M4 7h14a2 2 0 012 2v9a2 2 0 01-2 2H4a2 2 0 01-2-2V9a2 2 0 012-2zM2 10h16M15 14h3',
  tax: 'M7 3h8l3 3v15H6V6zM15 3v4h4M9 12h6M9 16h6',
  medical: 'M12 4v16M4 12h16M6.5 6.5l11 11M17.5 6.5l-11 11',
  car: 'M5 16l1.5-6h11l1.5 6M4 16h16v3H4zM7 19v2M17 19v2M7 14h.01M17 14h.01M8 10l1-3h6l1 3',
};

/** A name outside the table draws an empty icon of the same size. */
export function Icon({ name, size = 18, className = '' }: { name: string; size?: number; className?: string }) {
  const d = ICON_PATHS[name];
  return (
    <svg
      width={size}
      height={size}
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth={1.6}
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
      focusable="false"
      className={className || undefined}
    >
      {d && <path d={d} />}
    </svg>
  );
}
