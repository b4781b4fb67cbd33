// The modal frame of the result screens' dialogs: a title bar with a close button and a
// scrolling body; Escape, the backdrop and "✕" close it.
import type { ReactNode } from 'react';
import { useModalA11y } from '../../components';

export function ResultDialog({
  title,
  onClose,
  children,
  maxWidth = 'max-w-2xl',
  trainingId,
}: {
  title: string;
  onClose: () => void;
  children: ReactNode;
  maxWidth?: string;
  trainingId?: string;
}) {
  const ref = useModalA11y<HTMLDivElement>(onClose);
  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/40 p-4" onClick={onClose}>
      <div
        ref={ref}
        role="dialog"
        aria-modal="true"
        aria-label={title}
        data-training-id={trainingId}
        className={`max-h-[90vh] w-full ${maxWidth} overflow-y-auto rounded-lg bg-white shadow-xl`}
        onClick={(e) => e.stopPropagation()}
      >
        <div className="flex items-center justify-between border-b border-slate-200 px-4 py-3">
          <h2 className="m-0 text-base font-semibold text-slate-800">{title}</h2>
          <button
            type="button"
            aria-label="Close"
            className="rounded px-2 py-1 text-slate-500 hover:bg-slate-100"
            onClick={onClose}
          >
            ✕
          </button>
        </div>
        <div className="p-4">{children}</div>
      </div>
    </div>
  );
}
