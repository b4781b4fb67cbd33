// The records of the jargon dictionary and the glossary.

/** One dictionary term: its tooltip text and the glossary entry it opens. */
export interface JargonEntry {
  /** One to three sentences; may hold `{{placeholder}}` figures from the reference data. */
  short: string;
  /** The glossary entry the term opens; without one the glossary opens at its top. */
  glossarySlug?: string;
  /** The term does not exist in the practice edition. */
  hiddenInAgency?: boolean;
}

/** One entry of the Glossary tab. */
export interface GlossaryEntry {
  /** The heading shown, such as "RMD (Required Minimum Distribution)". */
  term: string;
  /** Lower-case words and digits joined by hyphens; the entry's element id is "glossary-<slug>". */
  slug: string;
  /** One paragraph; may hold `{{placeholder}}` figures. */
  def: string;
}
