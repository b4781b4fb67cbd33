// A small practice folder for the desktop checks, written before the host starts:
//   node tests/e2e/practice-fixture.mjs <practice folder> <folder outside it>
// <practice>/Lee holds the claim-and-convert couple's plan (built by the core, as the
// demo practice's plans are) and a client record with keys of its own; <practice>/Linked
// is a symbolic link to <outside>, which holds the same plan and a record of its own.
import { mkdirSync, symlinkSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { loadNodeCore } from './node-core.mjs';

const [root, outside] = process.argv.slice(2);
if (!root || !outside) {
  console.error('usage: practice-fixture.mjs <practice folder> <folder outside it>');
  process.exit(2);
}

const { call } = await loadNodeCore();

const now = new Date().toISOString();
const example = call('buildExamplePlan', { id: 'claim-and-convert-couple', now }).plan;
// The example's sample card and bank sign-in details would stop the page at the vault
// question; a client's plan as an adviser files it has none.
const plan = {
  ...example,
  meta: { ...example.meta, planName: 'Lee household' },
  accounts: { ...example.accounts, cards: [], bankAccounts: [] },
};
const { text } = call('planFileText', { plan, exportedAt: now, refDataFingerprint: null, stamp: true });

const lee = join(root, 'Lee');
mkdirSync(lee, { recursive: true });
mkdirSync(outside, { recursive: true });
writeFileSync(join(lee, 'Lee.velplan.json'), text);
writeFileSync(
  join(lee, 'client.json'),
  `${JSON.stringify(
    {
      version: 1,
      id: 'velc_lee',
      displayName: 'Lee household',
      assetLocationAnswers: { willingToReposition: 'no' },
    },
    null,
    2,
  )}\n`,
);
writeFileSync(join(outside, 'Lee.velplan.json'), text);
writeFileSync(
  join(outside, 'client.json'),
  `${JSON.stringify({ version: 1, id: 'velc_out', displayName: 'Outside', rothAnswers: { aim: 'not-sure' } })}\n`,
);
symlinkSync(outside, join(root, 'Linked'));
