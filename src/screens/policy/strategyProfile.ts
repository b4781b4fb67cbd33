// A person's strategy-profile answers while they are being edited: a map from dimension
// id to a step 1-5.

export type Answers = Record<string, number>;

/** Whether a stored or edited map holds at least one answer. */
export function hasAnswers(answers: Answers | undefined | null): boolean {
  return answers != null && Object.keys(answers).length > 0;
}

/** How many of the asked dimensions have an answer (a stray key from an older plan does not count). */
export function answeredCount(asked: readonly string[], answers: Answers): number {
  return asked.filter((id) => answers[id] !== undefined).length;
}

export function withAnswer(answers: Answers, id: string, step: number): Answers {
  return { ...answers, [id]: step };
}
