// Course media: which names may reach a path, what an upload is stored as and what is
// refused, the lists and the unused-media cleaner over a real folder, the gallery, the
// size text, and the call-out designer's preview rules.
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../src/core';
import {
  calloutPlacement,
  calloutTextSize,
  imagePlacement,
  previewFontPx,
  previewText,
  toggledFont,
  CALLOUT_FONT_PRESETS,
} from '../../src/screens/editor/calloutDesign';
import { galleryImages, mediaSources, scanUnusedMedia } from '../../src/screens/editor/mediaModel';
import { setFileHost, setRecoveredSink } from '../../src/storage';
import { desktopHost } from '../../src/storage/fileHost';
import {
  customMediaAddress,
  deleteCustomImage,
  measureMediaAddress,
  formatFileSize,
  isPlainMediaFilename,
  listCustomImages,
  MAX_IMAGE_BYTES,
  referencedCustomImages,
  saveGeneratedAudio,
  sniffAudioType,
  sniffImageType,
  unusedCountLine,
  uploadCustomAudio,
  uploadCustomImage,
  uploadMediaName,
  waitUntilServed,
  IMAGE_UPLOAD_NEEDS_DESKTOP,
} from '../../src/training/courseMedia';
import { listVoiceSamples, VOICE_SAMPLE_NEEDS_DESKTOP, writeVoiceSample } from '../../src/screens/editor/voiceSamples';
import { courseMediaAddress } from '../../src/training/customCourses';
import { nodeFileHost } from './nodeFileHost';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
let core: VelCore;
let dir: string;
const recovered: string[] = [];

beforeAll(async () => {
  core = await loadCore({ wasmBinary });
  setRecoveredSink((tag, _e, detail) => recovered.push(`${tag}${detail ? ` ${detail}` : ''}`));
}, 60_000);
beforeEach(() => {
  dir = mkdtempSync(join(tmpdir(), 'vel-media-'));
  setFileHost(nodeFileHost(() => dir));
  recovered.length = 0;
});
afterEach(() => rmSync(dir, { recursive: true, force: true }));

const PNG = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13]);
const JPEG = new Uint8Array([0xff, 0xd8, 0xff, 0xe0, 0, 16]);
const MP3 = new Uint8Array([0x49, 0x44, 0x33, 4, 0, 0, 0, 0, 0, 0]);
const SVG = new TextEncoder().encode('<svg xmlns="http://www.w3.org/2000/svg"><script>alert(1)</script></svg>');
const fixedRandom = () => 0.5; // every prefix letter is "s"

const folder = (kind: 'images' | 'audio') => join(dir, 'training-courses', kind);
function putMedia(kind: 'images' | 'audio', name: string, bytes: number) {
  mkdirSync(folder(kind), { recursive: true });
  writeFileSync(join(folder(kind), name), new Uint8Array(bytes));
}
function putCourse(name: string, image: string) {
  mkdirSync(join(dir, 'training-courses'), { recursive: true });
  writeFileSync(
    join(dir, 'training-courses', name),
    `# ${name}\n<!-- lesson-id: ${name.replace('.md', '')} -->\n\n## One\n- route: /\n- image: ${image}\n\nText.\n`,
  );
}

describe('media file names', () => {
  it.each([
    ['', 'empty'],
    ['..', 'parent'],
    ['.', 'current'],
    ['../x.png', 'climbs out'],
    ['a/../../x.png', 'climbs out through a folder'],
    ['images/x.png', 'has a separator'],
    ['x\\y.png', 'has a Windows separator'],
    ['%2e%2e%2fx.png', 'percent-encoded dots and slash'],
    ['x%2Fy.png', 'percent-encoded slash'],
    ['.hidden.png', 'hidden'],
    ['x..png', 'a dot run'],
    ['C:x.png', 'a drive'],
    ['x\u0000.png', 'a NUL'],
    ['line\nbreak.png', 'a line break'],
    ['a'.repeat(256), 'too long'],
  ])('refuses %j (%s)', (name) => {
    expect(isPlainMediaFilename(name)).toBe(false);
  });

  it('accepts the names uploads and built-in lessons use', () => {
    for (const n of ['abcd1234-photo.png', 'retire-flow.svg', 'step 1 (final).jpg', 'narration_2.mp3'])
      expect(isPlainMediaFilename(n)).toBe(true);
  });

  it('names an upload with a random prefix, the cleaned name, and an extension that matches the bytes', () => {
    expect(uploadMediaName('My Photo (1).png', 'png', 'ab12cd34', 'image.png')).toBe('ab12cd34-My-Photo-1-.png');
    expect(uploadMediaName('../../etc/passwd', 'png', 'ab12cd34', 'image.png')).toBe('ab12cd34-.-.-etc-passwd.png');
    expect(uploadMediaName('évènement.JPEG', 'jpg', 'p', 'image.png')).toBe('p--v-nement.JPEG');
    expect(uploadMediaName('page.html', 'png', 'p', 'image.png')).toBe('p-page.html.png');
    expect(uploadMediaName('***', 'mp3', 'p', 'audio.mp3')).toBe('p-audio.mp3');
    expect(uploadMediaName(`${'x'.repeat(100)}.png`, 'png', 'p', 'image.png')).toBe(`p-${'x'.repeat(56)}.png`);
    for (const n of ['..', '...png', 'a..b.png'])
      expect(isPlainMediaFilename(uploadMediaName(n, 'png', 'p', 'image.png'))).toBe(true);
  });

  it('knows a file by its first bytes, and takes no SVG as a picture', () => {
    expect(sniffImageType(PNG)).toBe('png');
    expect(sniffImageType(JPEG)).toBe('jpg');
    expect(sniffImageType(new TextEncoder().encode('GIF89a...'))).toBe('gif');
    expect(sniffImageType(new TextEncoder().encode('RIFF\0\0\0\0WEBPVP8 '))).toBe('webp');
    expect(sniffImageType(SVG)).toBeNull();
    expect(sniffImageType(new TextEncoder().encode('RIFF\0\0\0\0WAVEfmt '))).toBeNull();
    expect(sniffAudioType(MP3)).toBe('mp3');
    expect(sniffAudioType(new Uint8Array([0xff, 0xfb, 0x90, 0]))).toBe('mp3');
    expect(sniffAudioType(new TextEncoder().encode('RIFF\0\0\0\0WAVEfmt '))).toBe('wav');
    expect(sniffAudioType(PNG)).toBeNull();
  });
});

describe('uploads', () => {
  it('stores a picture under a new name in the images folder, and refuses what is not one', async () => {
    const name = await uploadCustomImage({ name: 'chart.png', bytes: PNG }, fixedRandom);
    expect(name).toBe('ssssssss-chart.png');
    expect(new Uint8Array(readFileSync(join(folder('images'), name)))).toEqual(PNG);
    await expect(uploadCustomImage({ name: 'evil.svg', bytes: SVG })).rejects.toThrow(
      '"evil.svg" is not a PNG, JPEG, GIF or WebP picture.',
    );
    await expect(uploadCustomImage({ name: 'x.png', bytes: new Uint8Array() })).rejects.toThrow('empty');
    const big = new Uint8Array(MAX_IMAGE_BYTES + 1);
    big.set(PNG);
    await expect(uploadCustomImage({ name: 'big.png', bytes: big })).rejects.toThrow('the limit is 10.00 MB');
    expect(readdirSync(folder('images'))).toEqual([name]);
  });

  it('never replaces a file that already has the name', async () => {
    await uploadCustomImage({ name: 'a.png', bytes: PNG }, fixedRandom);
    await expect(
      uploadCustomImage({ name: 'a.png', bytes: new Uint8Array([...PNG, 1]) }, fixedRandom),
    ).rejects.toBeTruthy();
    expect(new Uint8Array(readFileSync(join(folder('images'), 'ssssssss-a.png')))).toEqual(PNG);
  });

  it('stores clips and generated narration in the audio folder', async () => {
    expect(await uploadCustomAudio({ name: 'intro.mp3', bytes: MP3 }, fixedRandom)).toBe('ssssssss-intro.mp3');
    expect(await saveGeneratedAudio(MP3, undefined, () => 0)).toBe('aaaaaaaa-narration.mp3');
    await expect(uploadCustomAudio({ name: 'x.mp3', bytes: PNG })).rejects.toThrow('is not an MP3');
    expect(readdirSync(folder('audio')).sort()).toEqual(['aaaaaaaa-narration.mp3', 'ssssssss-intro.mp3']);
  });

  it('fails outside the desktop app', async () => {
    setFileHost({ ...desktopHost, available: () => false });
    await expect(uploadCustomImage({ name: 'a.png', bytes: PNG })).rejects.toThrow(IMAGE_UPLOAD_NEEDS_DESKTOP);
    expect(await listCustomImages()).toEqual([]);
    expect(await referencedCustomImages(core)).toEqual(new Set());
  });
});

describe('lists, references and the unused-media cleaner', () => {
  const noBuiltin = async () => new Set<string>();

  it('lists only the files of a folder with their sizes, and deletes by plain name only', async () => {
    putMedia('images', 'a.png', 1023);
    mkdirSync(join(folder('images'), 'sub'));
    expect(await listCustomImages()).toEqual([{ filename: 'a.png', bytes: 1023 }]);
    await expect(deleteCustomImage('../../x.png')).rejects.toThrow('not a plain media file name');
    await expect(deleteCustomImage('missing.png')).rejects.toBeTruthy();
    await deleteCustomImage('a.png');
    expect(await listCustomImages()).toEqual([]);
  });

  it('counts only saved courses, skips one that does not parse, and lists the rest as unused', async () => {
    putMedia('images', 'used.png', 10);
    putMedia('images', 'b-orphan.png', 2048);
    putMedia('images', 'A-orphan.png', 1);
    putCourse('one.md', 'used.png');
    writeFileSync(join(dir, 'training-courses', 'broken.md'), 'no heading here');
    expect(await referencedCustomImages(core)).toEqual(new Set(['used.png']));
    expect(recovered).toContain('customCourses.referencedImages.parse broken.md');

    const rows = await scanUnusedMedia('images', mediaSources(core, noBuiltin));
    expect(rows.map((r) => `${r.filename} ${r.source} ${r.bytes}`)).toEqual([
      'A-orphan.png custom 1',
      'b-orphan.png custom 2048',
    ]);
    expect(unusedCountLine(rows)).toBe('2 files, 2.0 KB total');
    expect(unusedCountLine(rows.slice(0, 1))).toBe('1 file, 1 B total');
  });

  it('lists a deleted course’s picture as unused, and an unsaved upload until its course is saved', async () => {
    const name = await uploadCustomImage({ name: 'new.png', bytes: PNG }, fixedRandom);
    const unused = async () => (await scanUnusedMedia('images', mediaSources(core, noBuiltin))).map((r) => r.filename);
    expect(await unused()).toEqual([name]);
    putCourse('saved.md', name);
    expect(await unused()).toEqual([]);
    rmSync(join(dir, 'training-courses', 'saved.md'));
    expect(await unused()).toEqual([name]);
  });

  it('puts built-in files no built-in lesson uses among the rows, and App Course files never', async () => {
    putMedia('audio', 'custom.mp3', 5);
    mkdirSync(join(dir, 'training-courses', 'supplemental', 'assets', 'x@1', 'audio'), { recursive: true });
    writeFileSync(join(dir, 'training-courses', 'supplemental', 'assets', 'x@1', 'audio', 'app.mp3'), 'x');
    const sources = {
      ...mediaSources(core, async () => new Set(['used.mp3'])),
      listBuiltin: async () => [
        { filename: 'used.mp3', bytes: 3 },
        { filename: 'zz-old.mp3', bytes: 4 },
      ],
    };
    expect((await scanUnusedMedia('audio', sources)).map((r) => `${r.filename} ${r.source}`)).toEqual([
      'custom.mp3 custom',
      'zz-old.mp3 builtin',
    ]);
  });

  it('keeps voice samples under the clips folder by voice name, out of the clip list and the cleaner', async () => {
    putMedia('audio', 'custom.mp3', 5);
    expect(await listVoiceSamples()).toEqual({});
    const address = await writeVoiceSample('marin', MP3);
    expect(address).toBe(courseMediaAddress(join(folder('audio'), 'voice-samples', 'marin.mp3')));
    expect(readFileSync(join(folder('audio'), 'voice-samples', 'marin.mp3'))).toEqual(Buffer.from(MP3));
    // Written again, the sample is replaced.
    await writeVoiceSample('marin', JPEG);
    expect(readFileSync(join(folder('audio'), 'voice-samples', 'marin.mp3'))).toEqual(Buffer.from(JPEG));
    // A file that is no voice's sample is not offered; a name from elsewhere never becomes a path.
    writeFileSync(join(folder('audio'), 'voice-samples', 'notes.mp3'), 'x');
    writeFileSync(join(folder('audio'), 'voice-samples', 'cedar.mp3.tmp-00000001'), 'x');
    expect(Object.keys(await listVoiceSamples())).toEqual(['marin']);
    await expect(writeVoiceSample('../../marin', MP3)).rejects.toThrow('is not one of the speech voices');
    await expect(writeVoiceSample('cedar', new Uint8Array())).rejects.toThrow('empty clip');
    expect((await scanUnusedMedia('audio', mediaSources(core, noBuiltin))).map((r) => r.filename)).toEqual([
      'custom.mp3',
    ]);
    setFileHost({ ...desktopHost, available: () => false });
    await expect(writeVoiceSample('marin', MP3)).rejects.toThrow(VOICE_SAMPLE_NEEDS_DESKTOP);
    expect(await listVoiceSamples()).toEqual({});
  });

  it('offers every custom picture in the gallery, sorted, with its address', async () => {
    putMedia('images', 'b.png', 1);
    putMedia('images', 'a.png', 1);
    const tiles = await galleryImages({
      ...mediaSources(core, noBuiltin),
      listBuiltin: async () => [{ filename: 'ab-diagram.svg', bytes: 9 }],
    });
    expect(tiles.map((t) => `${t.filename} ${t.source}`)).toEqual([
      'a.png custom',
      'ab-diagram.svg builtin',
      'b.png custom',
    ]);
    expect(tiles[0].address).toBe(`asset://localhost${dir}/training-courses/images/a.png`);
    expect(tiles[1].address).toBe('/training-images/ab-diagram.svg');
  });

  it('waits for a built-in file to be served, and records the last answer after ten tries', async () => {
    const logged: string[] = [];
    let calls = 0;
    const deps = (answers: Array<{ ok: boolean; status: number; contentType: string | null }>) => ({
      fetch: async () => answers[Math.min(calls++, answers.length - 1)],
      sleep: async () => {},
      logRecovered: (tag: string, e: unknown) => logged.push(`${tag}: ${(e as Error).message}`),
    });
    expect(
      await waitUntilServed(
        'images',
        '/training-images/x.png',
        deps([
          { ok: false, status: 404, contentType: 'text/html' },
          { ok: true, status: 200, contentType: 'image/png' },
        ]),
      ),
    ).toBe(true);
    expect(calls).toBe(2);
    calls = 0;
    expect(
      await waitUntilServed('audio', '/training-audio/x.mp3', deps([{ ok: true, status: 200, contentType: null }])),
    ).toBe(false);
    expect(calls).toBe(10);
    expect(logged).toEqual(['builtinLessons.waitForAudioReady: HTTP 200, content-type none']);
  });

  it('measures a course clip on the disk and any other address by fetching it, naming the HTTP failure', async () => {
    putMedia('audio', 'my clip.mp3', 1536);
    const address = await customMediaAddress('audio', 'my clip.mp3');
    expect(address).toContain('/my%20clip.mp3');
    expect(formatFileSize(await measureMediaAddress(address!))).toBe('1.5 KB');
    const answer = (status: number, statusText: string) => async () =>
      new Response(new Uint8Array(7), { status, statusText });
    expect(await measureMediaAddress('/training-audio/a.mp3', answer(200, 'OK'))).toBe(7);
    await expect(measureMediaAddress('/training-audio/a.mp3', answer(404, 'Not Found'))).rejects.toThrow(
      'HTTP 404 Not Found',
    );
  });

  it.each([
    [0, '0 B'],
    [1023, '1023 B'],
    [1024, '1.0 KB'],
    [1536, '1.5 KB'],
    [1048575, '1024.0 KB'],
    [1048576, '1.00 MB'],
    [5 * 1048576 + 524288, '5.50 MB'],
  ])('writes %i bytes as %s', (n, text) => {
    expect(formatFileSize(n)).toBe(text);
  });
});

describe('the call-out designer', () => {
  it('places the box in one cell at its edge, or fills two cells’ rectangle', () => {
    expect(calloutPlacement('', '')).toEqual({
      gridArea: '9 / 9 / 10 / 10',
      fill: false,
      justifySelf: 'end',
      alignSelf: 'end',
    });
    expect(calloutPlacement('1-1', '')).toMatchObject({
      gridArea: '1 / 1 / 2 / 2',
      justifySelf: 'start',
      alignSelf: 'start',
    });
    expect(calloutPlacement('5-3', '')).toMatchObject({ justifySelf: 'center', alignSelf: 'center' });
    expect(calloutPlacement('5-7', '4-2')).toEqual({
      gridArea: '4 / 2 / 6 / 8',
      fill: true,
      justifySelf: 'stretch',
      alignSelf: 'stretch',
    });
    expect(imagePlacement('', '')).toBe('1 / 1 / 10 / 10');
    expect(imagePlacement('3-3', '')).toBe('3 / 3 / 4 / 4');
    expect(imagePlacement('7-8', '2-1')).toBe('2 / 1 / 8 / 9');
  });

  it('sizes and cuts the preview text, with 12 px for a size that is not a number', () => {
    expect(calloutTextSize('abc')).toBe(12);
    expect(calloutTextSize('  ')).toBe(12);
    expect(calloutTextSize('48')).toBe(48);
    expect(previewFontPx('48')).toBe(12);
    expect(previewFontPx('6')).toBe(4);
    expect(previewFontPx('abc')).toBe(4);
    expect(previewText(`  ${'é'.repeat(200)}  `)).toBe('é'.repeat(140));
  });

  it('applies a font preset, and a second click on it goes back to the default', () => {
    const serif = CALLOUT_FONT_PRESETS.find((f) => f.name === 'Serif')!.value;
    expect(serif).toBe('Georgia, "Times New Roman", serif');
    expect(toggledFont('', serif)).toBe(serif);
    expect(toggledFont(serif, serif)).toBe('');
    expect(toggledFont(CALLOUT_FONT_PRESETS[0].value, serif)).toBe(serif);
  });
});
