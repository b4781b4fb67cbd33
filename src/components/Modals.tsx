import { createContext, use, useCallback, useMemo, useState, type MouseEvent, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { HoverTip } from './HoverTip';
import { Icon } from './Icon';
import { useModalA11y } from './useModalA11y';

export interface ConfirmModalProps {
  title: string;
  body: ReactNode;
  confirmLabel: string;
  cancelLabel?: string;
  danger?: boolean;
  onConfirm: () => void;
  onCancel: () => void;
}

/** A plain confirmation; the caller closes it in its callbacks. */
export function ConfirmModal({
  title,
  body,
  confirmLabel,
  cancelLabel = 'Cancel',
  danger = false,
  onConfirm,
  onCancel,
}: ConfirmModalProps) {
  const ref = useModalA11y<HTMLDivElement>(onCancel);
  return (
    <div className="fixed inset-0 z-[60] flex items-center justify-center bg-black/50 p-4" onClick={onCancel}>
      <div
        ref={ref}
        className="w-full max-w-[28rem] overflow-hidden rounded-xl bg-white shadow-2xl"
        onClick={(e) => e.stopPropagation()}
      >
        <div className={danger ? 'bg-red-50 px-5 py-3' : 'bg-amber-50 px-5 py-3'}>
          <h2 className={`m-0 text-base font-semibold ${danger ? 'text-red-900' : 'text-amber-900'}`}>{title}</h2>
        </div>
        <div className="px-5 py-4 text-sm text-slate-700">{body}</div>
        <div className="flex justify-end gap-2 px-5 pb-4">
          <button
            type="button"
            className="rounded-md border border-slate-300 bg-white px-3 py-1.5 text-sm text-slate-700 hover:bg-slate-50"
            onClick={onCancel}
          >
            {cancelLabel}
          </button>
          <button
            type="button"
            className={`rounded-md px-3 py-1.5 text-sm text-white ${danger ? 'bg-red-600 hover:bg-red-700' : 'bg-amber-600 hover:bg-amber-700'}`}
            onClick={onConfirm}
          >
            {confirmLabel}
          </button>
        </div>
      </div>
    </div>
  );
}

export interface DeleteRequest {
  label?: string;
  detail?: ReactNode;
  title?: string;
  body?: ReactNode;
  confirmLabel?: string;
  onConfirm: () => void;
}

interface DeleteConfirmValue {
  confirmDelete: (request: DeleteRequest) => void;
}

const DeleteConfirmContext = createContext<DeleteConfirmValue | null>(null);
const NO_PROVIDER: DeleteConfirmValue = { confirmDelete: () => {} };

export function useDeleteConfirm(): DeleteConfirmValue {
  return use(DeleteConfirmContext) ?? NO_PROVIDER;
}

function DeleteDialog({ request, onClose }: { request: DeleteRequest; onClose: () => void }) {
  const ref = useModalA11y<HTMLDivElement>(onClose);
  const title = request.title ?? (request.label ? `Remove ${request.label}?` : 'Confirm removal');
  const body =
    request.body ??
    (request.label
      ? `“${request.label}” will be permanently removed. This cannot be undone.`
      : 'This item will be permanently removed. This cannot be undone.');
  // Only a press that starts on the backdrop itself cancels, so a drag out of the dialog does not.
  const onBackdrop = (e: MouseEvent) => {
    if (e.target === e.currentTarget) onClose();
  };
  return createPortal(
    <div className="fixed inset-0 z-[10000] flex items-center justify-center bg-black/45 p-4" onMouseDown={onBackdrop}>
      <div ref={ref} className="w-full max-w-[28rem] rounded-xl bg-white p-5 shadow-2xl">
        <div className="flex items-center gap-3">
          <span className="inline-grid h-8 w-8 place-items-center rounded-md bg-red-50 text-red-600">
            <Icon name="trash" size={16} />
          </span>
          <h2 className="m-0 text-base font-semibold text-slate-900">{title}</h2>
        </div>
        <p className="mt-3 text-sm text-slate-700">{body}</p>
        {request.detail && <p className="mt-1 text-xs text-slate-500">{request.detail}</p>}
        <div className="mt-4 flex justify-end gap-2">
          <button
            type="button"
            className="rounded-md border border-slate-300 bg-white px-3 py-1.5 text-sm text-slate-700 hover:bg-slate-50"
            onClick={onClose}
          >
            Cancel
          </button>
          <button
            type="button"
            className="rounded-md bg-red-600 px-3 py-1.5 text-sm text-white hover:bg-red-700"
            onClick={() => {
              request.onConfirm();
              onClose();
            }}
          >
            {request.confirmLabel ?? 'Remove'}
          </button>
        </div>
      </div>
    </div>,
    document.body,
  );
}

export function DeleteConfirmProvider({ children }: { children: ReactNode }) {
  // A new request replaces a pending one; the serial gives its dialog a fresh start.
  const [pending, setPending] = useState<{ request: DeleteRequest; serial: number } | null>(null);
  const confirmDelete = useCallback(
    (request: DeleteRequest) => setPending((p) => ({ request, serial: (p?.serial ?? 0) + 1 })),
    [],
  );
  const value = useMemo(() => ({ confirmDelete }), [confirmDelete]);
  return (
    <DeleteConfirmContext value={value}>
      {children}
      {pending && <DeleteDialog key={pending.serial} request={pending.request} onClose={() => setPending(null)} />}
    </DeleteConfirmContext>
  );
}

export interface DeleteButtonProps {
  onDelete: () => void;
  label?: string;
  detail?: ReactNode;
  className?: string;
  title?: string;
  disabled?: boolean;
  type?: 'button' | 'submit' | 'reset';
  children?: ReactNode;
  'aria-label'?: string;
}

export function DeleteButton({
  onDelete,
  label,
  detail,
  className = '',
  title,
  disabled,
  type = 'button',
  children,
  'aria-label': ariaLabel,
}: DeleteButtonProps) {
  const { confirmDelete } = useDeleteConfirm();
  const button = (
    <button
      type={type}
      disabled={disabled}
      aria-label={ariaLabel ?? title}
      className={className || 'rounded p-1 text-slate-400 hover:bg-red-50 hover:text-red-600 disabled:opacity-40'}
      onClick={() => confirmDelete({ label, detail, onConfirm: onDelete })}
    >
      {children ?? <Icon name="trash" size={14} />}
    </button>
  );
  return title ? <HoverTip text={title}>{button}</HoverTip> : button;
}

export function SectionHelpModal({
  title,
  onClose,
  children,
}: {
  title: string;
  onClose: () => void;
  children: ReactNode;
}) {
  const ref = useModalA11y<HTMLDivElement>(onClose);
  return createPortal(
    <div
      className="fixed inset-0 z-50 flex items-center justify-center p-4"
      style={{ background: 'rgba(15, 23, 42, 0.55)' }}
      onClick={onClose}
    >
      <div
        ref={ref}
        role="dialog"
        aria-labelledby="section-help-title"
        className="flex max-h-[85vh] w-full max-w-[36rem] flex-col overflow-hidden rounded-lg bg-white shadow-2xl"
        onClick={(e) => e.stopPropagation()}
      >
        <div className="flex items-center gap-2 border-b border-blue-100 bg-blue-50 px-4 py-3">
          <span className="text-blue-600">
            <Icon name="info" size={16} />
          </span>
          <h2 id="section-help-title" className="m-0 flex-1 text-base font-semibold text-slate-800">
            {title}
          </h2>
          <button
            type="button"
            aria-label="Close"
            className="rounded px-1 text-slate-500 hover:text-slate-800"
            onClick={onClose}
          >
            ✕
          </button>
        </div>
        <div className="overflow-y-auto px-4 py-3 text-sm leading-relaxed text-slate-600 [&_p+p]:mt-3 [&_p+p]:border-t [&_p+p]:border-slate-100 [&_p+p]:pt-3 [&_strong]:font-normal [&_strong]:text-blue-800">
          {children}
        </div>
        <div className="border-t border-slate-100 px-4 py-2 text-xs text-slate-500">
          Press <kbd className="rounded border border-slate-300 bg-slate-50 px-1">Esc</kbd> or click outside to close.
        </div>
      </div>
    </div>,
    document.body,
  );
}

/** A small round info mark that opens the section's help; it never toggles a surrounding header. */
export function LearnMore({ title, children }: { title: string; label?: string; children: ReactNode }) {
  const [open, setOpen] = useState(false);
  return (
    <>
      <button
        type="button"
        aria-label={`More information about ${title}`}
        className="section-help-trigger inline-grid h-5 w-5 place-items-center rounded-full text-slate-400 hover:bg-slate-100 hover:text-slate-700"
        onClick={(e) => {
          e.preventDefault();
          e.stopPropagation();
          setOpen(true);
        }}
      >
        <Icon name="info" size={16} />
      </button>
      {open && (
        <SectionHelpModal title={title} onClose={() => setOpen(false)}>
          {children}
        </SectionHelpModal>
      )}
    </>
  );
}
