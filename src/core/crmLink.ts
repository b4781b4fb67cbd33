// Typed facade of a household's CRM links in the core: the stored list read, a link
// set or removed, sent keys recorded, and the items a meeting sends its CRM contact.
import type { VelCore } from './index';
import type { CrmLink, CrmLinkProvider, CrmMeetingInputInput, CrmMeetingOperation } from './generated/practice';

export type { CrmLink, CrmLinkProvider, CrmMeetingOperation };

/** The valid links of a client record's stored `crmLinks` (anything else is passed over). */
export const crmLinksOf = (core: VelCore, links: unknown) => core.call<CrmLink[]>('crmLinksOf', { links });

export const withCrmLink = (core: VelCore, links: CrmLink[], link: CrmLink) =>
  core.call<CrmLink[]>('withCrmLink', { links, link });

export const withoutCrmLink = (core: VelCore, links: CrmLink[], provider: CrmLinkProvider) =>
  core.call<CrmLink[]>('withoutCrmLink', { links, provider });

/** The provider's link with the keys of the items just sent (the newest 200 kept) and the time of the send. */
export const recordCrmSent = (
  core: VelCore,
  links: CrmLink[],
  provider: CrmLinkProvider,
  keys: string[],
  now: string,
) => core.call<CrmLink[]>('recordCrmSent', { links, provider, keys, now });

/** Notes for the pins a client may see, tasks for open agenda items, an event for the next review. */
export const crmMeetingOperations = (core: VelCore, input: CrmMeetingInputInput) =>
  core.call<CrmMeetingOperation[]>('crmMeetingOperations', input);
