// The practice folder's store: file access, the practice log, client records, the
// catalog's scan, filing and import, the demo practice, meeting snapshots, the work
// queue, meeting pins with the open client session, the monitoring settings, and the
// connected-account files of a client folder.
export * from './fileAccess';
export * from './log';
export * from './clients';
export * from './scan';
export * from './filing';
export * from './demo';
export * from './snapshots';
export * from './queue';
export * from './meeting';
export * from './intake';
export * from './monitoringSettings';
export * from './templates';
export * from './connect';
