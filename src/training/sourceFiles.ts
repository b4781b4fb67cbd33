// The interface's own source files, read and written by the host for tagging a picked
// element with a training id. The host answers only in a development build; elsewhere
// it refuses with its own sentence, which reaches the caller unchanged.
import { invoke, isInHost } from '../host/host';

export const SOURCE_READ_NEEDS_DEV = 'Reading source files is only available in a local dev build.';
export const SOURCE_WRITE_NEEDS_DEV = 'Editing source files is only available in a local dev build.';

export async function readSourceFile(path: string): Promise<string> {
  if (!isInHost()) throw new Error(SOURCE_READ_NEEDS_DEV);
  return invoke<string>('dev_read_source_file', { path });
}

export async function writeSourceFile(path: string, content: string): Promise<void> {
  if (!isInHost()) throw new Error(SOURCE_WRITE_NEEDS_DEV);
  await invoke('dev_write_source_file', { path, content });
}
