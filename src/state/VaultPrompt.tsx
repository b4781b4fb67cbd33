// Asked when the open plan carries card or bank credentials in clear: they are put
// under the vault with a password, or removed, before anything stores them.
import { useState } from 'react';
import { useModalA11y } from '../components/useModalA11y';

export function VaultPrompt({
  onProtect,
  onRemove,
  onLater,
}: {
  onProtect: (password: string) => Promise<void>;
  onRemove: () => void;
  onLater: () => void;
}) {
  const ref = useModalA11y<HTMLDivElement>(onLater);
  const [password, setPassword] = useState('');
  const [again, setAgain] = useState('');
  const [busy, setBusy] = useState(false);
  const mismatch = again !== '' && again !== password;
  return (
    <div className="fixed inset-0 z-[60] flex items-center justify-center bg-black/50 p-4">
      <div
        ref={ref}
        aria-label="Protect account credentials"
        className="w-full max-w-[30rem] rounded-xl bg-white p-5 shadow-2xl"
      >
        <h2 className="m-0 text-lg font-semibold text-slate-900">Protect the account credentials in this plan</h2>
        <p className="mt-2 text-sm text-slate-700">
          This plan holds card or bank sign-in details (user IDs, passwords or card digits) that are not protected.
          Choose a vault password to keep them enciphered, or remove them. Until then they stay on screen only and are
          left out of everything Vel stores.
        </p>
        <label className="mt-3 block text-xs font-semibold text-slate-600">
          Vault password
          <input
            type="password"
            autoComplete="new-password"
            className="mt-1 block w-full rounded border border-slate-300 px-2 py-1.5 text-sm"
            value={password}
            onChange={(e) => setPassword(e.target.value)}
          />
        </label>
        <label className="mt-2 block text-xs font-semibold text-slate-600">
          Repeat the password
          <input
            type="password"
            autoComplete="new-password"
            className="mt-1 block w-full rounded border border-slate-300 px-2 py-1.5 text-sm"
            value={again}
            onChange={(e) => setAgain(e.target.value)}
          />
        </label>
        {mismatch && <p className="mt-1 text-xs text-red-700">The two passwords differ.</p>}
        <div className="mt-4 flex flex-wrap justify-end gap-2">
          <button
            type="button"
            disabled={busy}
            className="rounded-md px-3 py-2 text-sm text-slate-600"
            onClick={onLater}
          >
            Not now
          </button>
          <button
            type="button"
            disabled={busy}
            className="rounded-md border border-red-300 px-3 py-2 text-sm text-red-700 hover:bg-red-50"
            onClick={onRemove}
          >
            Remove them from the plan
          </button>
          <button
            type="button"
            disabled={busy || password.length < 8 || password !== again}
            className="rounded-md bg-blue-600 px-3 py-2 text-sm text-white disabled:opacity-50"
            onClick={async () => {
              setBusy(true);
              await onProtect(password);
            }}
          >
            {busy ? 'Protecting…' : 'Protect'}
          </button>
        </div>
        <p className="mt-2 text-xs text-slate-500">
          At least 8 characters. Vel cannot recover a forgotten vault password.
        </p>
      </div>
    </div>
  );
}
