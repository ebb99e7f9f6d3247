// Drives the world (codex) tools of kestrine-mcp through the reference MCP client, and after
// each editing call reads the project's object and category files to see that the change was
// saved at once. The fixture holds the project and, beside it, the library it mounts.
// Usage: node world.mjs <kestrine-mcp binary> <fixture folder with project/ and lore/>
import assert from 'node:assert/strict';
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';
import { isolatedEnvironment } from './isolated.mjs';

import { cpSync, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const [binary, fixture] = process.argv.slice(2);
// Work on a copy: the server saves into the project it serves.
const scratch = mkdtempSync(join(tmpdir(), 'kestrine-mcp-world-'));
cpSync(fixture, scratch, { recursive: true });
const project = join(scratch, 'project');
process.on('exit', () => rmSync(scratch, { recursive: true, force: true }));

const characters = '10000000-0000-4000-8000-000000000001';
const places = '10000000-0000-4000-8000-000000000002';
const anna = '20000000-0000-4000-8000-000000000001';
const bram = '20000000-0000-4000-8000-000000000002';
const cato = '20000000-0000-4000-8000-000000000003';
const heir = '20000000-0000-4000-8000-000000000004';
const smith = '20000000-0000-4000-8000-000000000005';
const chapter = '30000000-0000-4000-8000-000000000001';
const note = '40000000-0000-4000-8000-000000000001';

// Every saved file of a folder of the project, parsed.
function saved(folder) {
  const path = join(project, folder);
  return readdirSync(path).filter((name) => name.endsWith('.json'))
    .map((name) => JSON.parse(readFileSync(join(path, name), 'utf8')));
}
const objectFile = (id) => join(project, 'objects', `${id}.json`);
const object = (id) => JSON.parse(readFileSync(objectFile(id), 'utf8'));
const category = (id) =>
  JSON.parse(readFileSync(join(project, 'taxonomy', `${id}.json`), 'utf8'));
const named = (kind, name) => saved('objects').find((o) => o.type === kind && o.name === name);
const categoryNamed = (name) => saved('taxonomy').find((c) => c.name === name);
const projectJson = () => JSON.parse(readFileSync(join(project, 'project.json'), 'utf8'));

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
  assert.equal(result.isError, true, `${name} should have failed: ${text(result)}`);
  return text(result);
}

// The world tools follow the four core tools, in their order.
const { tools } = await client.listTools();
const worldTools = ['get_project_overview', 'search', 'get_entity', 'list_category',
  'get_category', 'create_category', 'update_category', 'add_field', 'remove_field',
  'move_field', 'create_entity', 'update_entity', 'delete_object', 'merge_entities',
  'split_entity', 'set_visibility', 'set_ai_exclusion', 'add_comment', 'list_comments',
  'reply_comment', 'resolve_comment'];
assert.deepEqual(tools.slice(4, 25).map((tool) => tool.name), worldTools);
const schema = (name) => tools.find((tool) => tool.name === name).inputSchema;
assert.deepEqual(schema('get_project_overview'), { type: 'object', properties: {} });
assert.deepEqual(schema('update_entity').required, ['entity']);
assert.deepEqual(schema('update_entity').properties.timed_values.items, { type: 'object' });
assert.deepEqual(schema('split_entity').properties.fields.items, { type: 'string' });

// Reading: the excluded entity is counted nowhere and gives nothing away.
assert.equal(await ok('get_project_overview', {}),
  '## Contents\n- comment: 1\n- document: 2\n- entity: 4\n' +
  '## Categories\n- Characters (4)\n- Places (0)\n' +
  "## Calendar\n12 months, 365 days per year, era 'CE'.\nAudiences: Players.\n" +
  '## Mounted libraries\n- Lore -- read-only (../lore)');
assert.equal(await ok('search', { query: 'HARBOUR' }),
  '- Chapter One (document) -- Anna met Bram at the harbour.');
assert.equal(await ok('search', { query: 'wyrm' }), "- Wyrm (entity in Beasts, library 'Lore')");
assert.equal(await ok('search', { query: 'heir' }), "No matches for 'heir'.");
assert.equal(await refused('get_entity', { id: heir }), `'${heir}' is excluded from AI.`);
assert.equal(await refused('get_entity', { name: 'the heir' }), "'the heir' is excluded from AI.");
assert.equal(await ok('list_category', { category: 'characters' }),
  "Entities in 'Characters' (4):\n- Anna -- The heroine.\n- B. Smith -- A duplicate of Bram.\n" +
  '- Bram -- A smith.\n- Cato');

// Schema edits land in the category files at once.
assert.equal(await ok('create_category', { name: 'Realms', parent: 'World' }),
  "Created category 'Realms' under 'World'.");
const world = categoryNamed('World');
assert.equal(world.parentId, '');
assert.equal(categoryNamed('Realms').parentId, world.id);
assert.deepEqual(categoryNamed('Realms').fields.map((field) => field.key), ['summary']);
assert.equal(await ok('add_field',
  { category: 'Characters', label: 'Eye Color', type: 'choice', options: ['green', 'grey'] }),
  "Added the choice field 'Eye Color' on category 'Characters'.");
const eyes = category(characters).fields.find((field) => field.key === 'eye color');
assert.deepEqual(eyes.options, ['green', 'grey']);
assert.equal(await ok('move_field', { category: 'Characters', field: 'eye color', position: 0 }),
  "Moved the field 'eye color' to position 0 on category 'Characters'.");
assert.equal(category(characters).fields[0].key, 'eye color');

// Entities.
assert.equal(await ok('create_entity',
  { name: 'Dara', category: 'Characters', summary: 'A scout.', fields: { Home: 'Vale' } }),
  "Created entity 'Dara' (Characters) with 1 field(s).");
const daraId = named('entity', 'Dara').id;
assert.deepEqual(object(daraId).values, { home: 'Vale', summary: 'A scout.' });
assert.equal(await refused('update_entity', { entity: 'Dara', fields: { 'Eye Color': 'grey' } }),
  "Field 'Eye Color' exists with a non-text type; use \"references\" for a Reference field.");
assert.equal(await ok('update_entity', {
  entity: 'dara', references: { Mentor: 'Bram' }, aliases: ['Scout'], born: '3 March 1250',
  new_name: 'Dara Vale',
}), "Updated 'Dara': 1 reference(s), 1 alias(es), lifespan, renamed to 'Dara Vale'.");
let dara = object(daraId);
assert.equal(dara.name, 'Dara Vale');
assert.equal(dara.values.mentor, bram);
assert.deepEqual(dara.aliases, ['Scout']);
assert.equal(dara.birthInstant, object(anna).birthInstant);
const daraRead = await ok('get_entity', { name: 'scout' });
assert.ok(daraRead.startsWith('# Dara Vale (Characters)\nAliases: Scout\n' +
  'Lifespan: 3 March, Year 1250 CE -- unknown\nFields:\n- Summary: A scout.\n- Mentor: Bram\n'),
  daraRead);

// Merge, and one undo brings the source and its references back.
assert.equal(await ok('merge_entities', { source: 'smithy', target: 'Bram' }),
  "Merged 'B. Smith' into 'Bram', re-pointing 2 reference(s).");
assert.ok(!existsSync(objectFile(smith)));
assert.equal(object(cato).values.rival, bram);
assert.deepEqual(object(bram).aliases, ['B. Smith', 'Smithy']);
assert.equal(await ok('undo_last', {}), 'Undid the last change.');
assert.ok(existsSync(objectFile(smith)));
assert.equal(object(cato).values.rival, smith);

assert.equal(await ok('split_entity',
  { source: 'Annie', new_name: 'Young Anna', fields: ['SUMMARY'], copy_lifespan: true }),
  "Split a new entity 'Young Anna' off 'Anna' (copied 1 field(s) + lifespan). " +
  'Divide the references between the two by hand.');
const young = named('entity', 'Young Anna');
assert.deepEqual(young.values, { summary: 'The heroine.' });
assert.equal(young.birthInstant, object(anna).birthInstant);

// Privacy.
assert.equal(await ok('set_visibility', { name: 'Chapter One', audiences: ['Players', 'GM'] }),
  "'Chapter One' is now visible only to: GM, Players. New audience(s) registered: GM.");
assert.deepEqual(object(chapter).visibleTo, ['GM', 'Players']);
assert.deepEqual(projectJson().audiences, ['Players', 'GM']);
assert.equal(await ok('set_ai_exclusion', { name: 'Young Anna', excluded: true }),
  "'Young Anna' is now excluded from AI features (its content is withheld from the agent " +
  'snapshot, the world index, and consistency checks).');
assert.equal(object(young.id).aiExcluded, true);
assert.equal(await ok('search', { query: 'young' }), "No matches for 'young'.");
assert.equal(await ok('set_ai_exclusion', { id: heir, excluded: true }),
  `'${heir}' is already excluded from AI.`);

// Comments.
assert.equal(await ok('add_comment', { target: 'Bram', body: 'Is he older?' }),
  "Added a comment by Claude on 'Bram'.");
const added = saved('objects').find((o) => o.type === 'comment' && o.body === 'Is he older?');
assert.equal(added.targetId, bram);
assert.equal(added.author, 'Claude');
const listing = await ok('list_comments', {});
assert.match(listing, new RegExp(
  `^## Anna\\n- \\[open\\] Ada \\(2024-03-09\\): Check her age\\. \\[id: ${note}\\]\\n` +
  '## Bram\\n- \\[open\\] Claude \\(\\d{4}-\\d\\d-\\d\\d\\): Is he older\\? ' +
  `\\[id: ${added.id}\\]$`));
assert.equal(await ok('reply_comment', { comment: note, body: 'She is 30.' }),
  'Added a reply by Claude.');
const reply = saved('objects').find((o) => o.type === 'comment' && o.body === 'She is 30.');
assert.equal(reply.parentId, note);
assert.equal(reply.targetId, anna);
assert.equal(await ok('resolve_comment', { comment: note }), 'Marked the comment resolved.');
assert.equal(object(note).resolved, true);
assert.equal(await ok('list_comments', { target: 'Anna' }),
  `- [resolved] Ada (2024-03-09): Check her age. [id: ${note}]\n` +
  `  - [open] Claude (${reply.createdAt.slice(0, 10)}): She is 30. [id: ${reply.id}]`);

// Deletions.
assert.equal(await ok('update_category', { category: 'places', delete: true }),
  "Deleted category 'Places'; its subcategories and entities moved up to its parent.");
assert.ok(!existsSync(join(project, 'taxonomy', `${places}.json`)));
assert.equal(await ok('delete_object', { name: 'Bram' }),
  "Deleted the entity 'Bram'. 2 reference(s) to it elsewhere are now dangling.");
assert.ok(!existsSync(objectFile(bram)));
assert.equal(await refused('delete_object', { name: 'Wyrm' }),
  "'Wyrm' lives in the mounted library 'Lore'; this server edits only the open project. " +
  'Open the library as its own project to change it.');

const changes = await ok('get_recent_changes', {});
assert.ok(changes.startsWith("Created category 'Realms' under 'World'.\n"), changes);
assert.ok(changes.endsWith("Deleted the entity 'Bram'. 2 reference(s) to it elsewhere are now " +
  'dangling.'), changes);

await client.close();
console.log('mcp world session: passed');
