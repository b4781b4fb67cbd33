// The meeting packet: for one client, what a review meeting is about — the question they
// came with, the agenda, what is still needed from them, what changed since the last
// recorded snapshot, the questions asked, the items pinned for the packet, what the
// spending rails would do, and what the packet was prepared from. The client screen
// computes every input; this only lays them out.
import { Text, View } from '@react-pdf/renderer';
import type { ReactNode } from 'react';
import { reportDisclosureLines, UNBRANDED } from './kit/branding';
import { ReportDocument, ReportPage, type ReportSetting } from './kit/elements';
import { REPORT_COLORS as C, reportStyles as S } from './kit/styles';
import {
  cutPathLine,
  nothingPrepared,
  packetOutcomeLines,
  railLine,
  type MeetingPacketInput,
} from './meetingPacketText';

export type { MeetingPacketInput } from './meetingPacketText';

export const MEETING_PACKET_TITLE = 'Meeting Packet';
export const MEETING_PACKET_FILE = 'meeting-packet.pdf';

const body = { fontSize: 10, color: C.slate800, marginBottom: 3 };
const line = { fontSize: 8.5, color: C.slate700, marginBottom: 2 };
const grey = { fontSize: 8, color: C.slate500 };

function Block({ title, children }: { title: string; children: ReactNode }) {
  return (
    <View wrap={false} style={{ marginTop: 10 }}>
      <Text style={S.h2}>{title}</Text>
      {children}
    </View>
  );
}

export function MeetingPacketPDF({ input, setting }: { input: MeetingPacketInput; setting?: ReportSetting }) {
  const rails =
    input.adjustmentPlan.kind === 'bands' && input.adjustmentPlan.bands.length ? input.adjustmentPlan : null;
  const disclosures = reportDisclosureLines((setting ?? { branding: UNBRANDED }).branding);
  return (
    <ReportDocument title={`Meeting Packet — ${input.clientName}`} setting={setting}>
      <ReportPage title={MEETING_PACKET_TITLE} today={input.today}>
        {input.anchor && (
          <Block title="What you asked us">
            <Text style={body}>{input.anchor.question}</Text>
            {input.anchor.priors.length > 0 && (
              <Text style={grey}>{`Before that: ${input.anchor.priors.join(', ')}`}</Text>
            )}
          </Block>
        )}
        {input.agenda.length > 0 && (
          <Block title="Agenda">
            {input.agenda.map((item, i) => (
              <Text key={i} style={line}>{`• ${item}`}</Text>
            ))}
          </Block>
        )}
        {input.followUps.length > 0 && (
          <Block title="What we still need from you">
            {input.followUps.map((f, i) => (
              <View key={i} style={{ marginBottom: 3 }}>
                <Text style={line}>{`• ${f.text}`}</Text>
                {f.detail !== '' && <Text style={[grey, { marginLeft: 10 }]}>{f.detail}</Text>}
              </View>
            ))}
          </Block>
        )}
        {input.outcomes && (
          <Block title="What changed since">
            {packetOutcomeLines(input.outcomes).map((l) => (
              <Text key={l} style={line}>
                {l}
              </Text>
            ))}
          </Block>
        )}
        {(input.factRows.length > 0 || input.assumptionRows.length > 0) && (
          <Block title="What's changed">
            {input.factRows.map((r, i) => (
              <Text
                key={`f${i}`}
                style={{ fontSize: 8, color: C.slate700 }}
              >{`${r.path}: ${r.before} → ${r.after}`}</Text>
            ))}
            {input.assumptionRows.map((r, i) => (
              <Text key={`a${i}`} style={grey}>{`${r.path}: ${r.before} → ${r.after}`}</Text>
            ))}
          </Block>
        )}
        {input.questions.length > 0 && (
          <Block title="Questions asked">
            {input.questions.map((q, i) => (
              <Text key={i} style={line}>
                {q.name}
                {q.description ? ` — ${q.description}` : ''}
                <Text style={grey}>{` (asked ${q.savedOn})`}</Text>
              </Text>
            ))}
          </Block>
        )}
        {input.packetPins.length > 0 && (
          <Block title="For discussion">
            {input.packetPins.map((p) => (
              <Text key={p.id} style={line}>{`• ${p.summary}`}</Text>
            ))}
          </Block>
        )}
        {rails && (
          <Block title="What happens at each rail">
            <Text style={S.para}>
              If your portfolio reaches one of these values, this is what this plan would do to spending. Reading it now
              is the point: the hardest moment to decide to spend less is the moment the markets have just fallen.
              Nothing here is settled — every figure is yours to change.
            </Text>
            {rails.bands.map((b) => (
              <Text key={b.firstYear} style={line}>
                {railLine(b)}
              </Text>
            ))}
            {rails.anyProvisional && (
              <Text style={{ fontSize: 8, color: C.amber700, marginTop: 3 }}>
                Periods before retirement are provisional — the reference rate is not fixed until retirement, so those
                figures will move.
              </Text>
            )}
            {rails.anyCutPathShare !== null && (
              <Text style={[grey, { marginTop: 3 }]}>{cutPathLine(rails.anyCutPathShare)}</Text>
            )}
          </Block>
        )}
        <Block title="What this was prepared from">
          {input.baseline ? (
            <>
              <Text style={line}>{`Compared against the record of ${input.baseline.takenAt.slice(0, 10)}.`}</Text>
              <Text style={line}>{`Tax, Medicare and Social Security tables: ${input.baseline.refDataTaxYear}.`}</Text>
              <Text style={line}>{`Prepared with app version ${input.baseline.appVersion}.`}</Text>
            </>
          ) : (
            <Text style={S.none}>
              No snapshot on file for this client yet, so there is no recorded baseline to compare against — the figures
              above describe the plan as it stands today only.
            </Text>
          )}
        </Block>
        <Block title="Disclosures">
          {disclosures.map((d) => (
            <Text key={d} style={S.smallPara}>
              {d}
            </Text>
          ))}
        </Block>
        {nothingPrepared(input) && (
          <Text style={[S.none, { marginTop: 10 }]}>
            Nothing has been prepared for this meeting yet — add an agenda item, or use “Add to meeting” from any
            screen.
          </Text>
        )}
      </ReportPage>
    </ReportDocument>
  );
}
