// The shape of a screen's help document: made from src/help/docs/<key>.md when the
// interface is built (helpDocsPlugin.ts), drawn by RichContent.tsx.

/** An inline run of rich content. */
export type HelpInline =
  | { t: 'text'; text: string }
  | { t: 'strong'; children: HelpInline[] }
  | { t: 'em'; children: HelpInline[] }
  | { t: 'code'; text: string }
  /** A link to a route of the main window; it records the way back. */
  | { t: 'route'; to: string; children: HelpInline[] }
  /** A text button that starts a lesson on the user's own plan. */
  | { t: 'lesson'; lessonId: string; children: HelpInline[] }
  /** One figure of the reference data in force. */
  | { t: 'ref'; token: string }
  /** A glossary term, by the glossary entry's slug. */
  | { t: 'term'; slug: string; children: HelpInline[] };

export type HelpBlock =
  | { t: 'p'; children: HelpInline[] }
  | { t: 'ul' | 'ol'; items: HelpBlock[][] }
  /** The spending policies side by side (the guardrails document only). */
  | { t: 'policyTradeoffs' };

export type RichContent = HelpBlock[];

export interface HelpField {
  label: string;
  body: RichContent;
  keywords?: string[];
}

export interface HelpPitfall {
  title: string;
  body: RichContent;
}

export interface HelpLink {
  to: string;
  label: string;
}

export interface HelpDoc {
  title: string;
  intro: RichContent;
  fields: HelpField[];
  pitfalls: HelpPitfall[];
  related: HelpLink[];
}
