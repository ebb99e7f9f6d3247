// Drives the document tools of kestrine-mcp through the reference MCP client, and after each
// editing call reads the project's object files to see that the change was saved at once.
// Usage: node documents.mjs <kestrine-mcp binary> <fixture project folder>
import assert from 'node:assert/strict';
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';
import { isolatedEnvironment } from './isolated.mjs';

import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const [binary, fixture] = process.argv.slice(2);
// Work on a copy: the server saves into the project it serves.
const scratch = mkdtempSync(join(tmpdir(), 'kestrine-mcp-documents-'));
const project = join(scratch, 'project');
cpSync(fixture, project, { recursive: true });
process.on('exit', () => rmSync(scratch, { recursive: true, force: true }));

const lettersId = '3f6d2a10-5b7c-4e8a-9c1d-0a1b2c3d4e5f';
const diaryId = '8e1c7b42-9d3a-4f60-b2e5-6c7d8e9fa0b1';

// Every document as saved now, by title.
function documentsOnDisk() {
  const folder = join(project, 'objects');
  const byTitle = new Map();
  for (const name of readdirSync(folder).filter((file) => file.endsWith('.json'))) {
    const object = JSON.parse(readFileSync(join(folder, name), 'utf8'));
    if (object.type === 'document') byTitle.set(object.title, object);
  }
  return byTitle;
}
function onDisk(title) {
  const document = documentsOnDisk().get(title);
  assert.ok(document, `no saved document titled ${title}`);
  return document;
}

const transport = new StdioClientTransport({
  command: binary, args: [project], stderr: 'pipe', env: isolatedEnvironment(scratch),
});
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
  assert.equal(result.isError, true, `${name} should have failed`);
  return text(result);
}

const { tools } = await client.listTools();
const names = tools.map((tool) => tool.name);
const documentTools = ['get_manuscript_tree', 'get_document', 'create_document',
  'update_document', 'append_to_document', 'get_document_versions',
  'snapshot_document_version', 'manage_variants'];
assert.deepEqual(names.filter((name) => documentTools.includes(name)), documentTools);
const update = tools.find((tool) => tool.name === 'update_document');
assert.deepEqual(update.inputSchema.required, ['title']);
assert.equal(update.inputSchema.properties.word_count_target.type, 'integer');

// Create.
assert.equal(await ok('create_document', { title: ' Part One ' }),
  "Created the prose document 'Part One' at the top level (0 characters).");
assert.equal(await ok('create_document', { title: 'Chapter 1', body: 'It began.' }),
  "Created the prose document 'Chapter 1' at the top level (9 characters).");
assert.equal(onDisk('Chapter 1').body, 'It began.');
assert.equal(onDisk('Part One').parentId, '');
assert.match(await refused('create_document', { title: 'part one' }), /already exists/);

// The tree leaves out the document excluded from AI, and an id does not give its title away.
assert.equal(await ok('get_manuscript_tree', {}),
  '# Manuscript (3 document(s), 4 words)\n\n' +
  '- Letters (prose, 2 words)\n- Part One (prose, 0 words)\n- Chapter 1 (prose, 2 words)');
const hidden = await refused('get_document', { id: diaryId });
assert.equal(hidden, `'${diaryId}' is excluded from AI.`);

// Update three things in one call, then one undo reverts all three.
const partOneId = onDisk('Part One').id;
assert.equal(await ok('update_document',
  { title: 'chapter 1', new_title: 'Chapter One', status: 'Draft', parent: 'Part One' }),
  "Updated 'Chapter 1': renamed to 'Chapter One', status set to 'Draft', " +
  "moved under 'Part One'.");
let chapter = onDisk('Chapter One');
assert.equal(chapter.status, 'Draft');
assert.equal(chapter.parentId, partOneId);
assert.equal(chapter.sortIndex, 0);
assert.equal(await ok('undo_last', {}), 'Undid the last change.');
assert.ok(!documentsOnDisk().has('Chapter One'));
chapter = onDisk('Chapter 1');
assert.equal(chapter.status, '');
assert.equal(chapter.parentId, '');

// Append to a rich-text body and to a Markdown body; each keeps its form.
const twoSentences = 'She ran.\n\nThe door < slammed.';
assert.equal(await ok('append_to_document', { id: lettersId, text: twoSentences }),
  "Appended 6 word(s) to 'Letters'.");
assert.match(onDisk('Letters').body,
  /<p>Dear friend,<\/p>\n<p>She ran\.<\/p>\n<p>The door &lt; slammed\.<\/p>\n<\/body><\/html>$/);
assert.equal(await ok('append_to_document', { title: 'Chapter 1', text: twoSentences }),
  "Appended 6 word(s) to 'Chapter 1'.");
assert.equal(onDisk('Chapter 1').body, `It began.\n\n${twoSentences}`);
const letters = await ok('get_document', { title: 'Letters' });
assert.match(letters, /\n## Body\n\n_This body was written in the rich-text editor;.*\n\n/);
// Paragraph by paragraph, as the writer sees them.
assert.ok(letters.endsWith('\n\nDear friend,\n\nShe ran.\n\nThe door < slammed.'), letters);

// Snapshot and list the versions.
assert.equal(await ok('snapshot_document_version', { title: 'Chapter 1', label: ' First pass ' }),
  'Saved version snapshot "First pass" of \'Chapter 1\' (1 snapshot(s) total).');
const versions = onDisk('Chapter 1').versions;
assert.equal(versions.length, 1);
assert.equal(versions[0].label, 'First pass');
assert.equal(versions[0].body, `It began.\n\n${twoSentences}`);
assert.match(await ok('get_document_versions', { title: 'Chapter 1' }),
  /^# Versions of 'Chapter 1'\n\n1\. "First pass" -- \d{4}-\d\d-\d\d \d\d:\d\d UTC \(8 words\)$/);

// Variants: create, switch, delete, and undo the delete.
const body = onDisk('Chapter 1').body;
assert.equal(await ok('manage_variants', { title: 'Chapter 1', action: 'create', name: 'Alt' }),
  "Created variant 'Alt' from the current draft; it is now active.");
chapter = onDisk('Chapter 1');
assert.equal(chapter.activeVariant, 'Alt');
assert.deepEqual(chapter.variants, [{ name: 'Draft 1', body }]);

await ok('update_document', { title: 'Chapter 1', body: 'The other way.' });
assert.equal(await ok('manage_variants', { title: 'Chapter 1', action: 'Switch', name: 'draft 1' }),
  "Switched to draft 'Draft 1'.");
chapter = onDisk('Chapter 1');
assert.equal(chapter.activeVariant, 'Draft 1');
assert.equal(chapter.body, body);
assert.deepEqual(chapter.variants, [{ name: 'Alt', body: 'The other way.' }]);

assert.match(await refused('manage_variants',
  { title: 'Chapter 1', action: 'delete', name: 'Draft 1' }), /is the active draft/);
assert.equal(await ok('manage_variants', { title: 'Chapter 1', action: 'delete', name: 'ALT' }),
  "Deleted the alternate draft 'ALT'.");
assert.equal(onDisk('Chapter 1').variants, undefined);
await ok('undo_last', {});
assert.deepEqual(onDisk('Chapter 1').variants, [{ name: 'Alt', body: 'The other way.' }]);
assert.equal(await ok('manage_variants', { title: 'Chapter 1' }),
  "Active draft of 'Chapter 1': Draft 1\nAlternate drafts (1):\n- Alt (3 words)");

// The transcript holds every successful edit, the undo steps included.
const changes = await ok('get_recent_changes', {});
assert.ok(changes.startsWith(
  "Created the prose document 'Part One' at the top level (0 characters).\n"), changes);
assert.ok(changes.endsWith("Undid the last change.\nActive draft of 'Chapter 1': Draft 1\n" +
  'Alternate drafts (1):\n- Alt (3 words)'), changes);

// A replacement that would multiply a body past what a project file may hold is refused
// before the body is built (it took gigabytes and ended the server), naming the document;
// the body on disk stays as it was.
await ok('create_document', { title: 'Many', body: 'a'.repeat(100000) });
const refusal = await refused('find_replace', { find: 'a', replace: 'Z'.repeat(10000) });
assert.ok(refusal.startsWith("Replacing 'a' would make the body of 1 document(s) larger " +
  "than the 256 MB a project file may be"), refusal);
assert.ok(refusal.includes("'Many' (at least 954 MB)"), refusal);
assert.equal(onDisk('Many').body, 'a'.repeat(100000));

await client.close();
console.log('mcp document session: passed');
