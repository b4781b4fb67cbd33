import type { FolderAsked, FolderRead, FolderReadAnswer, FolderWanted } from '../../src/host/host';

export function readFolderFromDisk(path: string, wanted: FolderWanted): FolderRead;

export function readFoldersFromDisk(folders: FolderAsked[], wanted: Omit<FolderWanted, 'known'>): FolderReadAnswer[];
