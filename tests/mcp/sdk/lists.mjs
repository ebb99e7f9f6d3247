// Two agents, each with its own reference MCP client and its own kestrine-mcp, on one project:
// a whole list replaced from an older read keeps what the other agent added since (or the call
// is refused so that its agent reads again), on a project folder and on a single project file.
// The same sessions check the replies around it: a refusal leads with what was refused, an
// undo is in the file when it is answered, a dropped participant is named, and params that
// are no object are an invalid-params error naming them.
// Usage: node lists.mjs <kestrine-mcp binary> <fixture project folder> <fixture project file>
import assert from 'node:assert/strict';
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';
import { EmptyResultSchema, McpError } from '@modelcontextprotocol/sdk/types.js';
import { isolatedEnvironment } from './isolated.mjs';

import { copyFileSync, cpSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const [binary, folderFixture, fileFixture] = process.argv.slice(2);
const scratch = mkdtempSync(join(tmpdir(), 'kestrine-mcp-lists-'));
process.on('exit', () => rmSync(scratch, { recursive: true, force: true }));

const text = (result) => result.content.map((part) => part.text).join('');

async function connect(project, name) {
  const transport = new StdioClientTransport({
    command: binary, args: [project], stderr: 'pipe', env: isolatedEnvironment(scratch),
  });
  const client = new Client({ name, version: '1.0.0' });
  await client.connect(transport);
  const call = async (tool, args) => client.callTool({ name: tool, arguments: args });
  client.ok = async (tool, args) => {
    const result = await call(tool, args);
    assert.ok(!result.isError, `${name} ${tool}: ${text(result)}`);
    return text(result);
  };
  client.refused = async (tool, args) => {
    const result = await call(tool, args);
    assert.ok(result.isError, `${name} ${tool} was not refused: ${text(result)}`);
    return text(result);
  };
  return client;
}

async function twoAgents(project) {
  const north = await connect(project, 'north');
  const south = await connect(project, 'south');

  // A table and an entity both read; south adds to each; north replaces each from its older
  // read with an addition of its own.
  await north.ok('create_random_table', { title: 'Hoard', entries: ['Copper', 'Silver'] });
  await north.ok('create_entity', { name: 'Wren', category: 'People' });
  await north.ok('update_entity', { entity: 'Wren', tags: ['quiet'] });
  await north.ok('get_random_table', { table: 'Hoard' });
  await north.ok('get_entity', { name: 'Wren' });
  await south.ok('get_random_table', { table: 'Hoard' });
  await south.ok('get_entity', { name: 'Wren' });
  assert.equal(await south.ok('update_random_table',
    { table: 'Hoard', entries: ['Copper', 'Silver', 'Gold'] }), "Updated the random table 'Hoard'.");
  assert.equal(await south.ok('update_entity', { entity: 'Wren', tags: ['quiet', 'tall'] }),
    "Updated 'Wren': 2 tag(s).");
  assert.equal(await north.ok('update_random_table',
    { table: 'Hoard', entries: ['Copper', 'Silver', 'Ruby'] }),
  "Updated the random table 'Hoard'. Another program changed the entries since this session " +
    "last read them; the merge kept what it added ('Gold').");
  assert.equal(await north.ok('update_entity', { entity: 'Wren', tags: ['quiet', 'sly'] }),
    "Updated 'Wren': 3 tag(s). Another program changed the tags since this session last read " +
    "them; the merge kept what it added ('tall').");
  const table = await south.ok('get_random_table', { table: 'Hoard' });
  for (const outcome of ['Copper', 'Silver', 'Gold', 'Ruby']) assert.ok(table.includes(outcome), table);
  assert.ok((await south.ok('get_entity', { name: 'Wren' })).includes('Tags: quiet, sly, tall'));

  // Both change one entry: the second is refused, leading with the refusal, and the first
  // change stays.
  await north.ok('get_random_table', { table: 'Hoard' });
  await south.ok('get_random_table', { table: 'Hoard' });
  await south.ok('update_random_table',
    { table: 'Hoard', entries: ['Copper', 'Silver', 'Gold', { text: 'Ruby', weight: 3 }] });
  const refusal = await north.refused('update_random_table',
    { table: 'Hoard', entries: ['Copper', 'Silver', 'Gold', { text: 'Ruby', weight: 5 }] });
  assert.equal(refusal, 'The change was not saved: another program changed the same part of ' +
    'the project on disk meanwhile (Hoard — entries). The change was dropped and the project ' +
    'now holds what is on disk; read it again and make the change anew.');
  assert.match(await north.ok('get_random_table', { table: 'Hoard' }), /## Hoard {2}\(d6\)/);

  // An undo is in the project as soon as it is answered: the other sees it at once.
  await north.ok('create_task', { title: 'Fleeting' });
  assert.ok((await south.ok('list_tasks', {})).includes('Fleeting'));
  assert.equal(await north.ok('undo_last', {}), 'Undid the last change.');
  assert.ok(!(await south.ok('list_tasks', {})).includes('Fleeting'));

  await north.close();
  await south.close();
}

const folder = join(scratch, 'folder');
cpSync(folderFixture, folder, { recursive: true });
await twoAgents(folder);
const file = join(scratch, 'Shared Book.kestrine');
copyFileSync(fileFixture, file);
await twoAgents(file);

// One session alone: what create_timeline_event leaves out is named, and params that are no
// object are an invalid-params error that says so.
const alone = await connect(folder, 'alone');
await alone.ok('create_entity', { name: 'Anna', category: 'People' });
assert.equal(await alone.ok('create_timeline_event',
  { title: 'Great Flood', when: '1250', participants: 'Anna', description: 7 }),
'Created the event \'Great Flood\' at 1 January, Year 1250 CE. It went on a new timeline ' +
  '\'Timeline\': the project had none this server may write to. Not stored: "participants" ' +
  'must be an array of entity names, not "Anna"; "description" (7 is no text).');
assert.equal(await alone.refused('update_timeline_event',
  { event: 'Great Flood', participants: 'Anna' }),
'"participants" must be an array of entity names, not "Anna".');
await assert.rejects(alone.request({ method: 'tools/call', params: 42 }, EmptyResultSchema),
  (error) => error instanceof McpError && error.code === -32602
    && error.message.includes('tools/call takes "params" as an object naming the tool')
    && error.message.includes('this request sent the number 42'));
await alone.close();
console.log('mcp list replacement sessions: 1 passed, 0 failed');
