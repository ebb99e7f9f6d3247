// Drives the project tools of kestrine-mcp (sources, planning, languages, tabletop, export
// and import) through the reference MCP client, and reads the project folder after each
// editing call to see that the change was saved at once.
// Usage: node project.mjs <kestrine-mcp binary> <fixture project folder>
import assert from 'node:assert/strict';
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';
import { isolatedEnvironment } from './isolated.mjs';

import { execFileSync } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync,
  symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const [binary, fixture] = process.argv.slice(2);
// Work on a copy: the server saves into the project it serves.
const scratch = mkdtempSync(join(tmpdir(), 'kestrine-mcp-project-'));
const project = join(scratch, 'project');
cpSync(fixture, project, { recursive: true });
process.on('exit', () => rmSync(scratch, { recursive: true, force: true }));

// The saved objects of one type, by title or name.
function savedObjects(type) {
  const folder = join(project, 'objects');
  const byName = new Map();
  for (const file of readdirSync(folder).filter((name) => name.endsWith('.json'))) {
    const object = JSON.parse(readFileSync(join(folder, file), 'utf8'));
    if (object.type === type) byName.set(object.title ?? object.name, object);
  }
  return byName;
}
const savedProject = () => JSON.parse(readFileSync(join(project, 'project.json'), 'utf8'));

// The opening chapter as the desktop's rich-text editor saves it: its HTML, with a picture
// from the project folder between its paragraphs.
const chapterFile = join(project, 'objects/e3e50cff-1e9a-4fc6-b329-199619a72d30.json');
const chapterObject = JSON.parse(readFileSync(chapterFile, 'utf8'));
const paragraph = (inner) => '<p style=" margin-top:0px; margin-bottom:0px; margin-left:0px; ' +
  `margin-right:0px; -qt-block-indent:0; text-indent:0px;">${inner}</p>`;
chapterObject.body = '<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.0//EN" ' +
  '"http://www.w3.org/TR/REC-html40/strict.dtd">\n<html><head><meta name="qrichtext" ' +
  'content="1" /><meta charset="utf-8" /><style type="text/css">\np, li { white-space: ' +
  'pre-wrap; }\n</style></head><body style=" font-family:\'Sans Serif\'; font-size:9pt;">\n' +
  paragraph('It began at the harbour.') + '\n' +
  paragraph('The gulls circled <span style=" font-style:italic;">slowly</span>.') + '\n' +
  paragraph('<img src="assets/harbour.png" />') + '\n' + paragraph('![[Mara]]') +
  '</body></html>';
writeFileSync(chapterFile, JSON.stringify(chapterObject, null, 4));
mkdirSync(join(project, 'assets'));
// A 1x1 PNG.
writeFileSync(join(project, 'assets/harbour.png'), Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGNgYPgPAAEDAQAIicLsAAAAAElFTkSuQmCC',
  'base64'));

const transport = new StdioClientTransport({
  command: binary, args: [project], stderr: 'pipe', env: isolatedEnvironment(scratch),
});
// What the server writes to standard error, which clients show as the server's own words.
let serverErrors = '';
transport.stderr.on('data', (chunk) => { serverErrors += chunk.toString(); });
const client = new Client({ name: 'kestrine-test-client', version: '1.0.0' });
await client.connect(transport);

const text = (result) => result.content.map((part) => part.text).join('');
async function ok(name, args) {
  const result = await client.callTool({ name, arguments: args });
  assert.ok(!result.isError, `${name} failed: ${text(result)}`);
  return text(result);
}
async function refused(name, args) {
  const result = await client.callTool({ name, arguments: args });
  assert.equal(result.isError, true, `${name} should have failed: ${text(result)}`);
  return text(result);
}

// The 37 project tools close the list, in their fixed order.
const projectTools = ['list_sources', 'add_source', 'update_source', 'cite', 'list_tasks',
  'create_task', 'update_task', 'list_plot_threads', 'create_plot_thread', 'update_plot_thread',
  'set_document_threads', 'delete_plot_thread', 'get_beat_sheet', 'apply_beat_template',
  'assign_beat', 'get_language', 'add_lexicon_words', 'create_language', 'update_language',
  'translate', 'get_statblock', 'create_statblock', 'update_statblock', 'get_random_table',
  'create_random_table', 'update_random_table', 'roll', 'assess_encounter', 'get_analytics',
  'export_manuscript', 'export_screenplay', 'export_website', 'export_codex',
  'extract_document_text', 'import_file', 'apply_content_pack', 'save_content_pack'];
const { tools } = await client.listTools();
assert.deepEqual(tools.slice(-projectTools.length).map((tool) => tool.name), projectTools);
const schema = (name) => tools.find((tool) => tool.name === name).inputSchema;
assert.deepEqual(schema('get_beat_sheet'), { type: 'object', properties: {} });
assert.deepEqual(schema('set_document_threads').required, ['document', 'threads']);
assert.equal(schema('add_lexicon_words').properties.words.items.required.join(), 'word,gloss');

// Sources: BibTeX in, a sparse update saved at once, a citation out.
assert.equal(await ok('add_source', { bibtex: '@book{leguin69, title={The Left Hand}}' }),
  'Imported 1 source(s) from BibTeX: The Left Hand.');
assert.equal(await ok('update_source', { source: 'LEGUIN69', fields: { issued: 1969 } }),
  "Updated the source 'The Left Hand' (1 field(s)).");
assert.equal(savedObjects('source').get('The Left Hand').fields.issued, '1969');
assert.equal(await ok('list_sources', {}),
  '## Sources (2)\n- **Dune** (Book) [herbert65] -- author: Herbert, Frank; issued: 1965\n' +
  '- **The Left Hand** (Book) [leguin69] -- issued: 1969');
assert.match(await ok('cite', { source: 'herbert65', style: 'MLA', locator: '12' }),
  /^In-text: .*Herbert.*12.*\nBibliography: .*Dune/);

// Tasks.
assert.equal(await ok('create_task', { title: 'Query letter', board: 'Submissions',
  priority: 'High', due: '2025-03-01' }),
  "Created the task 'Query letter' on the Submissions board. Also set: board, priority, " +
  'due date.');
assert.equal(await ok('update_task', { task: 'query letter', status: 'Writing' }),
  "Updated the task 'Query letter' (status).");
assert.equal(savedObjects('task').get('Query letter').status, 'Writing');
assert.equal(await ok('list_tasks', {}),
  '## Board: Submissions\n- [ ] **Query letter** -- Writing, high priority, due 2025-03-01');

// Plot threads and the beat sheet, kept in project.json.
assert.equal(await ok('create_plot_thread', { name: 'The voyage', character: 'mara',
  color: '#1f77b4' }), "Created the character arc 'The voyage'.");
assert.equal(await ok('set_document_threads', { document: 'Chapter One',
  threads: ['the voyage'] }), "Tagged 'Chapter One' with 1 plot thread(s): The voyage.");
const thread = savedProject().plotThreads[0];
assert.equal(thread.name, 'The voyage');
assert.deepEqual(savedObjects('document').get('Chapter One').plotThreadIds, [thread.id]);
assert.equal(await ok('list_plot_threads', {}), '## Plot threads (1)\n' +
  '- **The voyage** (#1f77b4) -- arc of Mara -- 1 tagged scene(s)');
assert.equal(await ok('apply_beat_template', { template: 'save the cat!' }),
  "Applied the 'Save the Cat!' beat sheet (15 beats). Map scenes with assign_beat.");
assert.equal(await ok('assign_beat', { beat: 'catalyst', document: 'chapter one' }),
  "Assigned 'chapter one' to the 'Catalyst' beat.");
assert.equal(savedProject().beatSheet.templateId, 'save-the-cat');
assert.match(await ok('get_beat_sheet', {}),
  new RegExp('^## Beat sheet: Save the Cat!\n1 of 15 beats filled\\.\n' +
    "[^]*- \\*\\*Catalyst\\*\\* \\(10%\\): 'Chapter One'"));

// Languages: the excluded one stays hidden.
assert.equal(await refused('get_language', { name: 'secret tongue' }),
  "No language named 'secret tongue' exists.");
assert.equal(await refused('add_lexicon_words', { language: 'Secret Tongue',
  words: [{ word: 'a', gloss: 'b' }] }),
  "'Secret Tongue' is excluded from AI and cannot be changed.");
assert.equal(await ok('add_lexicon_words', { language: 'elvish',
  words: [{ word: 'Mellon', gloss: 'pal' }, { word: 'ithil', gloss: 'moon' }] }),
  "Added 1 word(s) to the lexicon of 'Elvish'. 1 word(s) were already present.");
assert.equal(savedObjects('language').get('Elvish').lexicon.length, 3);
assert.equal(await ok('translate', { language: 'Elvish', text: 'Friend of the moon' }),
  "Translated into 'Elvish': Mellon of the ithil\nUnknown word(s) passed through: of, the.");

// Tabletop: a seeded roll replays; a template seeds a stat block.
const roll = await ok('roll', { dice: '4d6kh3+1', seed: 7 });
assert.match(roll, /^Rolled 4d6kh3\+1: \*\*\d+\*\* \(dice \d+, \d+, \d+; modifier \+1; seed 7\)$/);
assert.equal(await ok('roll', { dice: '4d6kh3+1', seed: '7' }), roll);
assert.match(await ok('roll', { table: 'loot', seed: 3 }), /^Rolled on 'Loot' \(seed 3\): \w+$/);
assert.equal(await ok('get_random_table', { table: 'Loot' }),
  '## Loot  (d6)\n- 1: Copper\n- 2-4: Silver\n- 5-6: Gold');
assert.equal(await ok('create_statblock', { title: 'Harbour guard', template: 'dnd5e',
  stats: [{ label: 'AC', value: 16 }] }), "Created the stat block 'Harbour guard' (D&D 5e).");
assert.deepEqual(savedObjects('stat_block').get('Harbour guard').stats[0],
  { label: 'AC', value: '16' });
assert.equal(await ok('assess_encounter', { party_size: 4, party_level: 3,
  foes: [{ name: 'Guard', xp: 100, count: 2 }] }),
  '**Easy** encounter for a party of 4 level-3 characters.\n' +
  '- Raw XP 200, x1.5 for 2 foe(s) -> adjusted XP 300\n' +
  '- Party budget: Easy 300 / Medium 600 / Hard 900 / Deadly 1600\n' +
  '- Suggested treasure: about 50 gp');

// Exports write inside the project folder only.
assert.equal(await ok('export_manuscript', { format: 'md', output_path: 'exports/book.md' }),
  `Exported the manuscript (2 section(s)) to ${project}/exports/book.md.`);
const book = readFileSync(join(project, 'exports/book.md'), 'utf8');
assert.match(book, /It began at the harbour\.\n\nThe gulls circled \*slowly\*\.\n\n/);
// The chapter's picture and embed, and none of the editor's markup.
assert.ok(book.includes('![](assets/harbour.png)'), book);
assert.ok(book.includes('Mara'), book);
assert.ok(!book.includes('<'), book);
// The picture the text refers to lies beside it, at that path, as the window's export puts it.
const harbour = readFileSync(join(project, 'assets/harbour.png'));
assert.deepEqual(readFileSync(join(project, 'exports/assets/harbour.png')), harbour);
assert.equal(await ok('export_manuscript', { format: 'html', output_path: 'web/book.html' }),
  `Exported the manuscript (2 section(s)) to ${project}/web/book.html.`);
assert.ok(readFileSync(join(project, 'web/book.html'), 'utf8').includes('src="assets/harbour.png"'));
assert.deepEqual(readFileSync(join(project, 'web/assets/harbour.png')), harbour);
// Another file in the picture's place is never written over: nothing is exported.
mkdirSync(join(project, 'other/assets'), { recursive: true });
writeFileSync(join(project, 'other/assets/harbour.png'), 'a photo of the writer\'s own');
assert.equal(await refused('export_manuscript', { format: 'md', output_path: 'other/book.md' }),
  "The manuscript's pictures would replace 1 file(s) beside it that hold something else: " +
  `${project}/other/assets/harbour.png. Nothing was exported; choose another output path, or ` +
  'move those files.');
assert.ok(!existsSync(join(project, 'other/book.md')));
assert.equal(readFileSync(join(project, 'other/assets/harbour.png'), 'utf8'),
  "a photo of the writer's own");
// A Word file is a ZIP archive whose document part holds the text, not Markdown bytes; the
// standard manuscript format is RTF with the title page from the arguments.
await ok('export_manuscript', { format: 'docx', output_path: 'exports/book.docx' });
const docx = readFileSync(join(project, 'exports/book.docx'));
assert.equal(docx.subarray(0, 4).toString('latin1'), 'PK\x03\x04');
assert.ok(docx.includes('word/document.xml'), 'the document part is in the archive');
assert.ok(!docx.toString('latin1').startsWith('#'), 'not Markdown');
assert.ok(docx.includes('word/media/image1.png'), 'the picture is in the archive');
assert.ok(!docx.includes('qrichtext'), 'no markup of the editor');
await ok('export_manuscript', { format: 'rtf', output_path: 'exports/book.rtf',
  author: 'Ada Quill', contact: 'ada@example.test', pen_name: 'A. Q. Nightingale' });
const rtf = readFileSync(join(project, 'exports/book.rtf'), 'latin1');
assert.ok(rtf.startsWith('{\\rtf1'), rtf.slice(0, 20));
for (const given of ['Ada Quill', 'ada@example.test', 'A. Q. Nightingale', 'It began at the harbour'])
  assert.ok(rtf.includes(given), given);
assert.match(await refused('export_manuscript', { format: 'md', output_path: '../escape.md' }),
  /is outside the project folder/);
assert.ok(!existsSync(join(scratch, 'escape.md')));
assert.match(await refused('export_codex', { output_path: 'project.json' }),
  /is the project's own data/);
assert.equal(await ok('export_screenplay', { document: 'Pilot', output_path: 'pilot.fountain' }),
  `Exported the screenplay 'Pilot' as Fountain to ${project}/pilot.fountain.`);
assert.equal(readFileSync(join(project, 'pilot.fountain'), 'utf8'),
  'INT. HARBOUR - NIGHT\n\nMARA\nWe sail at dawn.\n');
assert.match(await ok('get_analytics', {}), /^# Manuscript Health Report/);

// Reading and importing files of the project folder.
writeFileSync(join(project, 'notes.txt'), 'First scene.\n\n***\n\nSecond scene.\n');
assert.equal(await ok('extract_document_text', { path: 'notes.txt' }),
  'Text of notes.txt (33 characters):\n\nFirst scene.\n\n***\n\nSecond scene.\n');
assert.equal(await ok('import_file', { path: 'notes.txt' }),
  "Imported 3 document(s) from plain text into the manuscript under 'notes'.");
assert.ok(savedObjects('document').has('notes'));
// One undo step per editing call, saved at once.
assert.equal(await ok('undo_last', {}), 'Undid the last change.');
assert.ok(!savedObjects('document').has('notes'), 'the import is undone on disk');
// A pipe is no file to read: refused at once, and the server answers the next call.
execFileSync('mkfifo', [join(project, 'pipe.txt')]);
assert.match(await refused('import_file', { path: 'pipe.txt' }), /is not a regular file/);
assert.match(await refused('extract_document_text', { path: 'pipe.txt' }),
  /is not a regular file/);
await client.ping();
assert.match(await ok('list_sources', {}), /^## Sources/);

// Content packs: save a character, apply it again (nothing new).
assert.equal(await ok('save_content_pack', { objects: ['Mara'], output_dir: 'packs/cast',
  name: 'Cast' }),
  'Saved 1 object(s) (plus their referenced categories) as the content pack at ' +
  `${project}/packs/cast.`);
assert.equal(await ok('apply_content_pack', { pack_dir: 'packs/cast' }),
  "The pack 'Cast' introduces nothing new (1 categories and 1 objects were already present).");
// A folder of notes is no pack.
mkdirSync(join(project, 'packs/notes'), { recursive: true });
writeFileSync(join(project, 'packs/notes/ideas.md'), '# Ideas\n');
assert.equal(await refused('apply_content_pack', { pack_dir: 'packs/notes' }),
  `The content pack at '${project}/packs/notes' could not be read.`);

// A page the website export rightly refuses to write is named in its reply.
assert.match(await ok('export_website', { output_dir: 'site' }), / 1 image\(s\)\) /);
assert.ok(existsSync(join(project, 'site/assets/harbour.png')));
assert.match(readFileSync(join(project, 'site/chapter-one.html'), 'utf8'),
  /<p>The gulls circled <em>slowly<\/em>\.<\/p>\n<p><img src="assets\/harbour\.png"/);
writeFileSync(join(scratch, 'theirs.html'), 'theirs');
rmSync(join(project, 'site/index.html'));
symlinkSync(join(scratch, 'theirs.html'), join(project, 'site/index.html'));
assert.match(await ok('export_website', { output_dir: 'site' }),
  /\. 1 page\(s\) were not written: index\.html\./);
assert.equal(readFileSync(join(scratch, 'theirs.html'), 'utf8'), 'theirs');

// The transcript logs every successful edit, the one that changed nothing included.
const changes = await ok('get_recent_changes', {});
assert.ok(changes.startsWith('Imported 1 source(s) from BibTeX: The Left Hand.\n'), changes);
assert.ok(changes.includes("Created the stat block 'Harbour guard' (D&D 5e).\n"), changes);
assert.ok(changes.endsWith('introduces nothing new (1 categories and 1 objects were already ' +
  'present).'), changes);

await client.close();
// Nothing but the server's own line, though the client started it without XDG_RUNTIME_DIR.
assert.equal(serverErrors, `kestrine-mcp serving ${project}\n`);
