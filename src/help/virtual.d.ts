// The module made from src/help/docs/*.md when the interface is built (helpDocsPlugin.ts).
declare module 'virtual:vel-help-docs' {
  import type { HelpDoc } from './types';
  export const HELP_DOC_FILES: Record<string, HelpDoc>;
}
