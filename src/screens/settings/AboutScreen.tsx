// About: what Vel is, the installed version, who made it and what leaves the computer.
import { BreadcrumbLink, CommonScreenHeader, LearnMore, SectionPanel, useCollapsedSections } from '../../components';
import { APP_VERSION } from '../../refdata/outbound';
import { useWelcomeNarrationAvailable, WelcomeAudio } from '../training/WelcomeAudio';
import people from './people.json';

export default function AboutScreen() {
  const { isCollapsed, toggleSection } = useCollapsedSections();
  const section = (key: string) => ({ collapsed: isCollapsed(key), onToggleCollapse: () => toggleSection(key) });
  const narration = useWelcomeNarrationAvailable();
  return (
    <div className="space-y-4 p-4">
      <CommonScreenHeader
        eyebrow="Firm & Practice / Product"
        heading={<span data-training-id="training-about-heading">About Vel</span>}
        question="What is this application, and who built it?"
        summary="Vel is a retirement-planning application for advisers and households. Review the installed version, who made it, and what it sends anywhere."
        metrics={[
          { label: 'Version', value: APP_VERSION, detail: 'Installed desktop build' },
          { label: 'Plan storage', value: 'Local', detail: 'Plan files stay on this computer' },
        ]}
      />
      {narration && (
        <SectionPanel
          title="Welcome message"
          {...section('about-welcome-audio')}
          help={
            <LearnMore title="Getting a useful first hour">
              <div className="space-y-2 text-sm">
                <p>A short course is the fastest route to a real answer: it shows the screen and what to read on it.</p>
                <p>
                  Three places to start: the Start Here courses on sample data, an example plan close to your household,
                  or Quick Start from about ten numbers.
                </p>
                <p>Take the plan-file course early. Losing work is the one mistake the program cannot undo for you.</p>
              </div>
            </LearnMore>
          }
        >
          <WelcomeAudio compact />
        </SectionPanel>
      )}
      <SectionPanel
        title="Who made this"
        {...section('about-authorship')}
        help={
          <LearnMore title="Why one author is worth knowing about">
            <div className="space-y-2 text-sm">
              <p>A small team has no second review desk and no support line behind it.</p>
              <p>
                What stands in for that is checkable: the Validation screen lists the calculation cases this build ran,
                where each expected figure comes from, and what the model leaves out.
              </p>
              <p>A small project can also stop. Plan files are plain files on this computer and stay yours.</p>
            </div>
          </LearnMore>
        }
      >
        <ul className="m-0 list-none space-y-2 p-0">
          {people.makers.map((m) => (
            <li key={m.name} className="flex items-start gap-2 text-sm">
              <span aria-hidden="true">🛠️</span>
              <span>
                <strong>{m.name}</strong>
                <span className="block text-slate-600">{m.role}</span>
              </span>
            </li>
          ))}
        </ul>
      </SectionPanel>
      <SectionPanel
        title="Offline by design"
        hint="What ever leaves this device, and when."
        {...section('about-privacy')}
        help={
          <LearnMore title="What offline by design actually means">
            <div className="space-y-2 text-sm">
              <p>There is no account, no server holding your plans and no telemetry.</p>
              <p>
                The few lookups that reach the internet fetch published information, and each starts only when you ask
                for it.
              </p>
              <p>Nobody can recover a lost plan file or a forgotten plan password for you, so keep backups.</p>
            </div>
          </LearnMore>
        }
      >
        <p className="m-0 max-w-prose text-sm">
          Every projection runs entirely on this device — nothing about your plan is ever sent anywhere. A handful of
          optional lookups (currency rates, checking for tax data, app updates or add-on courses, and checking whether a
          cited source page has changed) do reach the internet, but only when you click something that says so — no
          automatic or background checks. They fetch published information; they never send yours. Full list in{' '}
          <BreadcrumbLink to="/welcome#features" className="text-sky-700">
            Help &amp; Guide → Features
          </BreadcrumbLink>
          .
        </p>
      </SectionPanel>
    </div>
  );
}
