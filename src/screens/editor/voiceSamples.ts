// The voice samples of a development build's narration settings: one short clip per
// speech voice, so an author can hear the voices before choosing one. They are kept
// with the course clips, in training-courses/audio/voice-samples/ under the
// application-data folder, the only folders the Course Editor window may write (the
// unused-media cleaner lists the clips folder's files, never this folder). A sample's
// file name is the voice's own name from the fixed voice list, never text from elsewhere.
import { fileHost } from '../../storage/fileHost';
import { courseMediaAddress } from '../../training/customCourses';
import { TTS_VOICES } from './narration';

export const VOICE_SAMPLE_FOLDER = 'training-courses/audio/voice-samples';
export const VOICE_SAMPLE_NEEDS_DESKTOP = 'Generating a voice sample requires the desktop app.';

/**
 * What every sample says: a number, a title with a surname, an address, a dollar amount
 * and a time, the things a narration voice most often gets wrong.
 */
export const VOICE_SAMPLE_SENTENCE =
  'Hello, this is how I sound. Dr. Okafor will review your 3 accounts at 1420 Maple Street, including the $12,500 rollover, on Tuesday at 4:30 PM.';

const isVoice = (voice: string) => (TTS_VOICES as readonly string[]).includes(voice);

async function sampleFolder(): Promise<string> {
  return `${await fileHost().appDataDir()}/${VOICE_SAMPLE_FOLDER}`;
}

/** The page address of each voice's sample on disk, by voice; empty outside the desktop app. */
export async function listVoiceSamples(): Promise<Record<string, string>> {
  const host = fileHost();
  if (!host.available()) return {};
  const dir = await sampleFolder();
  if (!(await host.exists(dir))) return {};
  const out: Record<string, string> = {};
  for (const e of await host.readDir(dir)) {
    const voice = e.name.replace(/\.mp3$/, '');
    if (e.isFile && e.name === `${voice}.mp3` && isVoice(voice)) out[voice] = courseMediaAddress(`${dir}/${e.name}`);
  }
  return out;
}

/** Writes (or replaces) a voice's sample, creating the folder when missing; answers its page address. */
export async function writeVoiceSample(voice: string, bytes: Uint8Array): Promise<string> {
  const host = fileHost();
  if (!host.available()) throw new Error(VOICE_SAMPLE_NEEDS_DESKTOP);
  if (!isVoice(voice)) throw new Error(`"${voice}" is not one of the speech voices.`);
  if (bytes.length === 0) throw new Error('The speech service answered an empty clip.');
  const dir = await sampleFolder();
  await host.mkdir(dir, true);
  const path = `${dir}/${voice}.mp3`;
  await host.writeBinaryFile(path, bytes);
  return courseMediaAddress(path);
}
