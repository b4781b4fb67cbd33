// The design kit's own class names on the built components: lessons, workroom restyling
// and tests find these elements by them, so each must be on the element it names.
import { renderToStaticMarkup } from 'react-dom/server';
import type { ReactElement } from 'react';
import { MemoryRouter } from 'react-router';
import { describe, expect, it } from 'vitest';
import { CommonScreenHeader, LearnMore, SectionPanel } from '../../src/components';
import { ScreenSectionsButton, type ScreenSections } from '../../src/app/ScreenSections';
import { PlanLockWarning } from '../../src/screens/nav/PlanDialogs';
import { HubChoiceCard } from '../../src/screens/nav/FeatureRow';
import { AboutTab, ConceptsTab } from '../../src/screens/help/GuideTabs';

const sections = {
  open: () => {},
  pillText: '2 of 4',
  ariaLabel: 'Choose sections: 2 of 4 shown',
} as unknown as ScreenSections;

const lock = {
  lockId: 'l1',
  user: 'sam',
  host: 'desk',
  platform: 'linux',
  acquiredAt: '2026-01-01T00:00:00.000Z',
};

/** Each own class on the rendered markup, with the tag of the first element that carries it. */
function classTags(node: ReactElement): Map<string, string> {
  const html = renderToStaticMarkup(<MemoryRouter>{node}</MemoryRouter>);
  const tags = new Map<string, string>();
  for (const [, tag, classes] of html.matchAll(/<([a-z0-9]+)\b[^>]*?\bclass="([^"]*)"/g))
    for (const c of classes.split(/\s+/)) if (!tags.has(c)) tags.set(c, tag.toUpperCase());
  return tags;
}

const rows: Array<{ what: string; node: () => ReactElement; classes: Record<string, string> }> = [
  {
    what: 'the section panel',
    node: () => (
      <SectionPanel title="Mortgage" help={<LearnMore title="Mortgage">Paid monthly.</LearnMore>}>
        body
      </SectionPanel>
    ),
    classes: { 'section-panel-shell': 'SECTION', 'section-help-trigger': 'BUTTON' },
  },
  {
    what: 'the screen header',
    node: () => <CommonScreenHeader eyebrow="Plan" heading="Housing" actions={<button type="button">Add</button>} />,
    classes: { 'take2-common-screen-header': 'HEADER', 'screen-header-actions': 'DIV' },
  },
  {
    what: 'the sections button',
    node: () => <ScreenSectionsButton sections={sections} />,
    classes: { 'screen-sections-button': 'BUTTON', 'screen-sections-button__count': 'SPAN' },
  },
  {
    what: 'the plan-lock warning',
    node: () => <PlanLockWarning lock={lock} path="/plans/Smith.velplan.json" onAnswer={() => {}} />,
    classes: {
      'plan-lock-warning-modal': 'DIV',
      'plan-lock-warning-header': 'DIV',
      'plan-lock-warning-title': 'H2',
      'plan-lock-warning-path': 'P',
      'plan-lock-option': 'BUTTON',
      'plan-lock-quit-button': 'BUTTON',
    },
  },
  {
    what: 'a hub card',
    node: () => <HubChoiceCard title="Housing" icon="home" description="Homes and rent" onSelect={() => {}} />,
    classes: { 'hub-card-shell': 'BUTTON', 'hub-card-icon-badge': 'SPAN' },
  },
  {
    what: "the guide's long-form About tab",
    node: () => <AboutTab examples={null} />,
    classes: { 'prose-report': 'DIV' },
  },
  {
    what: "the guide's long-form Concepts tab",
    node: () => <ConceptsTab />,
    classes: { 'prose-report': 'DIV' },
  },
];

describe('the kit class names', () => {
  it.each(rows)('$what carries its classes', ({ node, classes }) => {
    const tags = classTags(node());
    const found = Object.fromEntries(Object.keys(classes).map((c) => [c, tags.get(c) ?? 'missing']));
    expect(found).toEqual(classes);
  });
});

describe('the section panel door', () => {
  it('names the lesson targets behind it and says it is shut, so a lesson can open it', () => {
    const html = renderToStaticMarkup(
      <SectionPanel
        title="Home Basics"
        reading={<p>Built 1988.</p>}
        doorTrainingId="training-housing-basics-door"
        trainingHolds={['training-housing-owner', 'training-housing-cost-basis']}
      >
        <select data-training-id="training-housing-owner" />
      </SectionPanel>,
    );
    const door = html.match(/<button[^>]*data-training-id="training-housing-basics-door"[^>]*>([^<]*)</);
    expect(door?.[0]).toContain('data-training-holds="training-housing-owner training-housing-cost-basis"');
    expect(door?.[0]).toContain('aria-expanded="false"');
    expect(door?.[1]).toBe('Edit');
    // The reading stands in for the fields until the door is opened.
    expect(html).toContain('Built 1988.');
    expect(html).not.toContain('training-housing-owner"');
  });
});
