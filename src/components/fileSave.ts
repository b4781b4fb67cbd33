// Saving a PDF or a text file: the save dialog and a file write in the desktop app,
// a download in a plain browser.
import { dialog, fs, isInHost } from '../host/host';

export function safeStem(name: string): string {
  return (name || 'RetirementPlan').replace(/[^A-Za-z0-9_-]/g, '_');
}

function download(blob: Blob, fileName: string): void {
  const url = URL.createObjectURL(blob);
  const a = document.createElement('a');
  a.href = url;
  a.download = fileName;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60_000);
}

export async function savePdfToDisk(pdf: Uint8Array, defaultName: string, title: string): Promise<void> {
  if (!isInHost()) {
    download(new Blob([pdf.slice()], { type: 'application/pdf' }), defaultName);
    return;
  }
  const path = await dialog.save({ title, defaultPath: defaultName, filters: [{ name: 'PDF', extensions: ['pdf'] }] });
  if (path) await fs.writeFile(path, pdf);
}

export async function saveTextToDisk(
  text: string,
  defaultName: string,
  title: string,
  filter: { name: string; extensions: string[] },
): Promise<void> {
  if (!isInHost()) {
    download(new Blob([text], { type: 'text/plain;charset=utf-8' }), defaultName);
    return;
  }
  const path = await dialog.save({ title, defaultPath: defaultName, filters: [filter] });
  if (path) await fs.writeTextFile(path, text);
}
