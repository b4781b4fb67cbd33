import type { FolderRead, FolderWanted } from '../../src/host/host';

export function readFolderFromDisk(path: string, wanted: FolderWanted): FolderRead;
