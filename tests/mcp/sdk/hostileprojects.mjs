// Projects that another program (or someone else) left hostile, through the reference MCP
// client: a backup leaves out and names what is no regular file inside the project, an object
// or category file linked to a file outside is passed over and named, categories whose parent
// links loop are listed and said to loop, no document or category is nested deeper than the
// trees go, and an export names the documents it left out.
// Usage: node hostileprojects.mjs <kestrine-mcp binary>
import assert from 'node:assert/strict';
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';
import { isolatedEnvironment } from './isolated.mjs';

import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, symlinkSync,
  writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const [binary] = process.argv.slice(2);
const scratch = mkdtempSync(join(tmpdir(), 'kestrine-mcp-hostile-'));
process.on('exit', () => rmSync(scratch, { recursive: true, force: true }));
const project = join(scratch, 'novel');
const outside = join(scratch, 'outside');
for (const folder of ['objects', 'taxonomy', 'notes']) mkdirSync(join(project, folder), { recursive: true });
mkdirSync(join(outside, 'dir'), { recursive: true });
writeFileSync(join(project, 'project.json'), '{}');
const id = (n) => `40000000-0000-4000-8000-${String(n).padStart(12, '0')}`;
const writeObject = (object, folder = join(project, 'objects')) =>
  writeFileSync(join(folder, `${object.id}.json`), JSON.stringify(object));
const document = (n, title, parent) => ({
  id: id(n), type: 'document', kind: 'prose', title, body: `${title}.`,
  parentId: parent ? id(parent) : '', sortIndex: n,
});
const category = (n, name, parent) => ({ id: id(n), name, parentId: parent ? id(parent) : '',
  fields: [] });

// The chapters, with two documents whose parent links loop and one whose parent is gone.
writeObject(document(1, 'Chapter One'));
writeObject(document(2, 'Hen', 3));
writeObject(document(3, 'Egg', 2));
writeObject(document(4, 'Orphan', 99));
// Categories whose parent links loop.
writeObject(category(10, 'Ping', 11), join(project, 'taxonomy'));
writeObject(category(11, 'Pong', 10), join(project, 'taxonomy'));
// A document and a category outside the project, linked from its data folders.
writeObject({ ...document(20, 'Outside Secret'), body: 'SECRET-DOCUMENT' }, outside);
writeObject(category(21, 'Outside Category'), outside);
symlinkSync(join(outside, `${id(20)}.json`), join(project, 'objects', `${id(20)}.json`));
symlinkSync(join(outside, `${id(21)}.json`), join(project, 'taxonomy', `${id(21)}.json`));
// A chain of documents and one of categories as deep as the trees go.
for (let level = 1; level <= 1000; ++level) {
  writeObject(document(1000 + level, `Level ${level}`, level > 1 ? 999 + level : 0));
  writeObject(category(3000 + level, `Rank ${level}`, level > 1 ? 2999 + level : 0),
    join(project, 'taxonomy'));
}
// What a backup must not read: a key outside, a device, a pipe, a folder outside.
writeFileSync(join(outside, 'key.txt'), 'SECRET-KEY');
writeFileSync(join(outside, 'dir', 'inner.txt'), 'SECRET-FOLDER');
symlinkSync(join(outside, 'key.txt'), join(project, 'notes', 'key.txt'));
symlinkSync('/dev/zero', join(project, 'notes', 'zero.md'));
symlinkSync(join(outside, 'dir'), join(project, 'notes', 'elsewhere'));
execFileSync('mkfifo', [join(project, 'notes', 'pipe.md')]);

const transport = new StdioClientTransport({
  command: binary, args: [project], stderr: 'pipe', env: isolatedEnvironment(scratch),
});
let serverErrors = '';
transport.stderr.on('data', (chunk) => { serverErrors += chunk.toString(); });
const client = new Client({ name: 'kestrine-test-client', version: '1.0.0' });
await client.connect(transport);

const text = (result) => result.content.map((part) => part.text).join('');
async function call(name, args, failing = false) {
  const result = await client.callTool({ name, arguments: args });
  assert.equal(Boolean(result.isError), failing, `${name}: ${text(result)}`);
  return text(result);
}

// The linked files are passed over and named; nothing of them is read.
const overview = await call('get_project_overview', {});
assert.ok(!overview.includes('Outside'), overview);
for (const name of [`objects/${id(20)}.json`, `taxonomy/${id(21)}.json`])
  assert.ok(overview.includes(`passed over: ${join(project, name)} (a link that leads out of the ` +
    'project folder; not read)'), overview);
// The categories that loop are listed, not hidden behind "No categories yet."
assert.ok(overview.includes('\n2 category(ies) have parent links that loop back to them; ' +
  'listed from one of each loop:\n- Ping (0)\n  - Pong (0)\n## Calendar'), overview);
assert.ok(serverErrors.includes('2 category(ies) have parent links that loop back to them, ' +
  'so they are shown at the top level of the codex: “Ping”, “Pong”.'), serverErrors);
assert.ok(serverErrors.includes(`Passed over ${join(project, 'objects', `${id(20)}.json`)}: it is ` +
  'a link that leads out of the project folder, so it is not read.'), serverErrors);

// The backup leaves out and names what is no regular file inside the project.
const backup = await call('backup_project', {});
assert.match(backup, /^Backed up the project to .*\.ksbackup\. Left out 6 file\(s\) that are no regular files inside the project: /);
for (const named of ['notes/elsewhere (a link that leads out of the project folder)',
  'notes/key.txt (a link that leads out of the project folder)',
  'notes/pipe.md (not a regular file but a pipe, a socket or a device)',
  'notes/zero.md (a link that leads out of the project folder)',
  `objects/${id(20)}.json (a link that leads out of the project folder)`,
  `taxonomy/${id(21)}.json (a link that leads out of the project folder)`])
  assert.ok(backup.includes(named), backup);
const archive = readFileSync(backup.match(/to (.*\.ksbackup)\./)[1]);
for (const secret of ['SECRET-KEY', 'SECRET-FOLDER', 'SECRET-DOCUMENT'])
  assert.ok(!archive.includes(secret), secret);

// An export of the whole manuscript names the documents it left out.
assert.equal(await call('export_manuscript', { format: 'md', output_path: 'book.md' }),
  `Exported the manuscript (1001 section(s)) to ${join(project, 'book.md')}. Left out 2 ` +
  "document(s) whose parent links loop back to them: 'Hen', 'Egg'. Left out 1 document(s) " +
  "below a parent that does not exist: 'Orphan'.");

// A chain of documents and one of categories, as deep as the trees go (written before the
// server started), take nothing more below their deepest one.
assert.equal(await call('create_document', { title: 'Too deep', parent: 'Level 1000' }, true),
  "Cannot create 'Too deep' under 'Level 1000': documents nest at most 1000 levels deep, and " +
  "'Level 1000' lies that deep already.");
await call('create_document', { title: 'Just fits', parent: 'Level 999' });
assert.equal(await call('create_category', { name: 'Too deep', parent: 'Rank 1000' }, true),
  "Can't put 'Too deep' under 'Rank 1000': categories nest at most 1000 levels deep, and there " +
  "'Too deep' (with the categories below it) would go deeper.");
await call('create_category', { name: 'Just fits', parent: 'Rank 999' });
// The links were left as they were.
assert.ok(readdirSync(join(project, 'objects')).includes(`${id(20)}.json`));
assert.equal(readFileSync(join(outside, `${id(20)}.json`), 'utf8').includes('SECRET-DOCUMENT'), true);

await client.close();
