// A workroom's view selector: one button per view in the header's view controls, the
// chosen one pressed.
import { Button, EntryViewControls } from '../../components';

export function ViewButtons<K extends string>({
  name,
  views,
  view,
  setView,
}: {
  name: string;
  views: Array<{ key: K; label: string }>;
  view: K;
  setView: (v: K) => void;
}) {
  return (
    <EntryViewControls
      displayLabel="Show"
      displayControl={
        <div className="flex flex-wrap gap-1" role="group" aria-label={name}>
          {views.map((v) => (
            <Button
              key={v.key}
              size="sm"
              variant={v.key === view ? 'primary' : 'secondary'}
              aria-pressed={v.key === view}
              onClick={() => setView(v.key)}
            >
              {v.label}
            </Button>
          ))}
        </div>
      }
    />
  );
}
