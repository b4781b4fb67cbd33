// The header of a practice workroom: what it is for behind a help button, its actions,
// and the way to carry the work into a scenario.
import type { ReactNode } from 'react';
import { Link } from 'react-router';
import { HoverTip, Icon } from '../../components';

export function AgencyProductWorkroomHeader({
  eyebrow,
  heading,
  question,
  summary,
  scenarioLabel,
  scenarioHref = '/but-what-if',
  actions,
}: {
  eyebrow: ReactNode;
  heading: ReactNode;
  question: ReactNode;
  summary: ReactNode;
  scenarioLabel?: string;
  scenarioHref?: string;
  actions?: ReactNode;
}) {
  return (
    <header className="take2-workspace-header" data-testid="product-workroom-header">
      <div>
        <p className="m-0 text-[11px] font-bold uppercase tracking-[0.08em] text-emerald-700">{eyebrow}</p>
        <h1 className="flex items-center gap-2">
          {heading}
          <HoverTip
            className="inline-flex"
            text={
              <>
                <strong className="block font-semibold">{question}</strong>
                {summary}
              </>
            }
          >
            <button type="button" className="take2-workspace-purpose-help" aria-label="About this workroom">
              <Icon name="question" size={15} />
            </button>
          </HoverTip>
        </h1>
      </div>
      {(actions || scenarioLabel) && (
        <div className="take2-workroom-actions">
          {actions}
          {scenarioLabel && (
            <Link to={scenarioHref} className="take2-secondary-command">
              {scenarioLabel}
            </Link>
          )}
        </div>
      )}
    </header>
  );
}
