// The client question's title: the words "what if" are the builder's own, so the
// adviser may type them or not and the saved name reads the same either way.

// One or more leading "what if" (each optionally after "but"), any case.
const WHAT_IF_PREFIX = /^(?:(?:but\s+)?what\s+if\s*)+/i;
const WHAT_IF_WORDS = /(?:^|\s)what\s+if\b/gi;

/** The text without its leading "what if" (however many), trimmed. */
export function stripWhatIfPrefix(text: string): string {
  return text.replace(WHAT_IF_PREFIX, '').trim();
}

/** The saved name of a question: "What if …", or "Untitled what-if" when empty. */
export function questionTitle(text: string): string {
  const rest = stripWhatIfPrefix(text.trim());
  return rest === '' ? 'Untitled what-if' : `What if ${rest}`;
}

/** A stored name shown once with "What if" when it carries the words more than once. */
export function displayQuestion(text: string): string {
  const count = text.match(WHAT_IF_WORDS)?.length ?? 0;
  const rest = stripWhatIfPrefix(text);
  return count > 1 && rest !== '' ? `What if ${rest}` : text;
}
