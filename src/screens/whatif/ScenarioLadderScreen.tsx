// The scenario ladder: a household's saved what-ifs in the order the adviser walks
// them with the client. The order and the meeting pins belong to the open client's
// record; with no client record open there is no ladder to arrange, only the way there.
import { Link } from 'react-router';
import { CommonScreenHeader } from '../../components';

export default function ScenarioLadderScreen() {
  return (
    <div className="space-y-4 p-4" data-training-id="training-scenario-ladder-screen">
      <CommonScreenHeader
        eyebrow="Scenario ladder"
        heading="Scenario ladder"
        actions={
          <Link to="/but-what-if" className="text-sm text-teal-700 underline">
            Build a scenario
          </Link>
        }
      />
      <section
        aria-label="Open a client first"
        className="rounded-lg border border-slate-200 bg-white p-4 text-sm text-slate-700"
      >
        <h2 className="m-0 text-base font-semibold text-slate-800">Open a client to arrange their ladder</h2>
        <p className="m-0 mt-1">
          The ladder is a household’s own — its rungs are their saved what-ifs, and the order is kept with the client
          record rather than the plan file.
        </p>
        <Link to="/agency-catalog" className="mt-2 inline-block text-teal-700 underline">
          Open clients
        </Link>
      </section>
    </div>
  );
}
