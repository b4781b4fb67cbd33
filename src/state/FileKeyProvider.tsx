// Whether the open plan file is password-protected, and the key in use for it.
import { createContext, use, useMemo, useState, type ReactNode } from 'react';

export interface FileKeyValue {
  fileKey: CryptoKey | null;
  setFileKey: (key: CryptoKey | null) => void;
  planIsEncrypted: boolean;
  adoptPlanFile: (file: { encrypted: boolean; key: CryptoKey | null }) => void;
}

const FileKeyContext = createContext<FileKeyValue | null>(null);

export function useFileKey(): FileKeyValue {
  const v = use(FileKeyContext);
  if (!v) throw new Error('useFileKey must be used within FileKeyProvider');
  return v;
}

export function FileKeyProvider({ children }: { children: ReactNode }) {
  const [fileKey, setFileKey] = useState<CryptoKey | null>(null);
  const [planIsEncrypted, setEncrypted] = useState(false);
  const value = useMemo<FileKeyValue>(
    () => ({
      fileKey,
      setFileKey,
      planIsEncrypted,
      adoptPlanFile: ({ encrypted, key }) => {
        setEncrypted(encrypted);
        setFileKey(key);
      },
    }),
    [fileKey, planIsEncrypted],
  );
  return <FileKeyContext value={value}>{children}</FileKeyContext>;
}
