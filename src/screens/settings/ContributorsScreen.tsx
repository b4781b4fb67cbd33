// Contributors: thanks to the people who gave time, testing or expertise, from the
// one list of makers and contributors (people.json).
import { CommonScreenHeader, LearnMore, SectionPanel } from '../../components';
import people from './people.json';

export default function ContributorsScreen() {
  return (
    <div className="space-y-4 p-4">
      <CommonScreenHeader heading={<span data-training-id="training-contributors-heading">Contributors</span>} />
      <p className="m-0 text-sm text-slate-600">
        This app is better because of the time, testing, and expertise these people gave it.
      </p>
      <SectionPanel
        title="Thank you"
        help={
          <LearnMore title="Who contributed, and how to check">
            <div className="space-y-2 text-sm">
              <p>This list is kept by hand and names only people who have agreed to be named.</p>
              <p>If you contributed and are missing, or want your entry changed, tell the maintainers.</p>
            </div>
          </LearnMore>
        }
      >
        {people.contributors.length === 0 ? (
          <p className="m-0 text-sm text-slate-600">No one outside the maintainers is listed yet.</p>
        ) : (
          <ul className="m-0 list-none space-y-2 p-0">
            {people.contributors.map((c: { name: string; credit: string }) => (
              <li key={c.name} className="flex gap-2 rounded border border-slate-200 p-2 text-sm">
                <span aria-hidden="true" className="text-emerald-600">
                  ●
                </span>
                <span>
                  <strong>{c.name}</strong>
                  <span className="block text-slate-600">{c.credit}</span>
                </span>
              </li>
            ))}
          </ul>
        )}
      </SectionPanel>
    </div>
  );
}
