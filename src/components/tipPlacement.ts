// Where a hover tip goes: below its trigger, flipped above only when it does not
// fit below and there is more room above, always kept 8 px inside the window.
export const TIP_MARGIN = 8;
export const TIP_GAP = 8;

export interface Rect {
  left: number;
  top: number;
  right: number;
  bottom: number;
  width: number;
  height: number;
}

export interface TipPlacement {
  left: number;
  top: number;
  flipped: boolean;
  caretLeft: number;
}

export function placeTip(
  trigger: Rect,
  tip: { width: number; height: number },
  win: { width: number; height: number },
): TipPlacement {
  const w = tip.width;
  const h = tip.height;
  const left = Math.max(TIP_MARGIN, Math.min(trigger.left, win.width - w - TIP_MARGIN));
  const roomBelow = win.height - (trigger.bottom + TIP_GAP) - TIP_MARGIN;
  const roomAbove = trigger.top - TIP_GAP - TIP_MARGIN;
  const flipped = h > roomBelow && roomAbove > roomBelow;
  const rawTop = flipped ? trigger.top - TIP_GAP - h : trigger.bottom + TIP_GAP;
  const top = Math.max(TIP_MARGIN, Math.min(rawTop, win.height - h - TIP_MARGIN));
  const caretLeft = Math.max(8, Math.min(trigger.left - left + 4, w - 16));
  return { left, top, flipped, caretLeft };
}
