// Drives the data tools of kestrine-mcp (timelines, eras, continuity, calendar, spreadsheets,
// charts, maps, media) through the reference MCP client, and after editing calls reads the
// project's files to see that each change was saved at once.
// Usage: node data.mjs <kestrine-mcp binary> <fixture project folder>
import assert from 'node:assert/strict';
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';
import { isolatedEnvironment } from './isolated.mjs';

import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const [binary, fixture] = process.argv.slice(2);
// Work on a copy: the server saves into the project it serves.
const scratch = mkdtempSync(join(tmpdir(), 'kestrine-mcp-data-'));
const project = join(scratch, 'project');
cpSync(fixture, project, { recursive: true });
process.on('exit', () => rmSync(scratch, { recursive: true, force: true }));

const annaId = '5c0e8a1d-3f2b-4c6a-9e7d-1a2b3c4d5e01';
const keepId = '5c0e8a1d-3f2b-4c6a-9e7d-1a2b3c4d5e02';
const mapId = '5c0e8a1d-3f2b-4c6a-9e7d-1a2b3c4d5e20';
const mediaId = '5c0e8a1d-3f2b-4c6a-9e7d-1a2b3c4d5e30';
const sheetId = '5c0e8a1d-3f2b-4c6a-9e7d-1a2b3c4d5e40';

// The saved objects of one type, and the saved project settings.
function objectsOnDisk(type) {
  const folder = join(project, 'objects');
  return readdirSync(folder)
    .filter((file) => file.endsWith('.json'))
    .map((file) => JSON.parse(readFileSync(join(folder, file), 'utf8')))
    .filter((object) => object.type === type);
}
const objectOnDisk = (id) =>
  JSON.parse(readFileSync(join(project, 'objects', `${id}.json`), 'utf8'));
const settingsOnDisk = () => JSON.parse(readFileSync(join(project, 'project.json'), 'utf8'));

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

// The twenty data tools, in order, with schemas a client can act on.
const { tools } = await client.listTools();
const dataTools = ['get_timeline', 'create_timeline_event', 'update_timeline_event',
  'manage_eras', 'get_conflicts', 'list_continuity_rules', 'create_continuity_rule',
  'delete_continuity_rule', 'get_calendar', 'update_calendar', 'get_spreadsheet',
  'create_spreadsheet', 'update_spreadsheet', 'get_chart', 'create_chart', 'update_chart',
  'get_map', 'update_map', 'list_media', 'set_media_caption'];
const names = tools.map((tool) => tool.name);
assert.deepEqual(names.filter((name) => dataTools.includes(name)), dataTools);
const schema = (name) => tools.find((tool) => tool.name === name).inputSchema;
assert.deepEqual(schema('create_timeline_event').required, ['title', 'when']);
assert.deepEqual(schema('create_timeline_event').properties.participants.items, { type: 'string' });
assert.equal(schema('update_map').properties.x.type, 'number');
assert.equal(schema('update_map').properties.revealed.type, 'boolean');
assert.deepEqual(schema('create_spreadsheet').properties.rows.items, { type: 'array' });
assert.equal(schema('update_spreadsheet').properties.cells.type, 'object');
assert.equal(schema('list_media').required, undefined);

// Timelines: create an event, read it back, change it, undo the change.
assert.equal(await ok('create_timeline_event', {
  title: 'Siege of the Keep', when: '5 March 1250', until: '7 March 1250',
  participants: ['annie'], location: 'keep', description: 'Walls\nfall.',
}), "Created the event 'Siege of the Keep' at 5 March, Year 1250 CE.");
let [siege] = objectsOnDisk('timeline_event');
assert.equal(siege.title, 'Siege of the Keep');
assert.equal(siege.durationMinutes, 2 * 24 * 60);
assert.deepEqual(siege.participants, [annaId]);
assert.equal(siege.locationId, keepId);
assert.equal(await ok('get_timeline', {}),
  '## Main\n- 5 March, Year 1250 CE to 7 March, Year 1250 CE -- **Siege of the Keep** ' +
  '(with Anna; at Keep): Walls fall.');
assert.match(await refused('create_timeline_event', { title: 'X', when: 'Smarch 1250' }),
  /^The date 'Smarch 1250' was not understood;/);
assert.equal(await refused('create_timeline_event',
  { title: 'X', when: 1250, participants: ['Veiled'] }),
"'Veiled' is excluded from AI and cannot be used here.");

assert.equal(await ok('update_timeline_event',
  { event: 'siege of the keep', new_title: 'Fall of the Keep', until: '' }),
"Updated the event 'siege of the keep' (title, duration).");
[siege] = objectsOnDisk('timeline_event');
assert.equal(siege.title, 'Fall of the Keep');
assert.equal(siege.durationMinutes, 0);
assert.equal(await ok('undo_last', {}), 'Undid the last change.');
[siege] = objectsOnDisk('timeline_event');
assert.equal(siege.title, 'Siege of the Keep');

// Eras and continuity.
assert.equal(await ok('manage_eras', { action: 'add', name: 'Iron Age', start: 1200, end: 1300 }),
  "Added the era 'Iron Age' (1 January, Year 1200 CE to 1 January, Year 1300 CE).");
assert.deepEqual(settingsOnDisk().timelineEras.map((era) => era.name), ['Iron Age']);
assert.ok((await ok('get_timeline', { timeline: 'main' }))
  .endsWith('\n\n## Eras\n- Iron Age: 1 January, Year 1200 CE to 1 January, Year 1300 CE'));

assert.equal(await ok('create_continuity_rule',
  { name: 'Crowned', entity: 'Anna', field: 'Title', value: 'Queen' }),
"Added the continuity rule 'Crowned'.");
const [rule] = settingsOnDisk().continuityRules;
assert.equal(rule.entityId, annaId);
assert.equal(rule.fieldKey, 'title');
assert.equal(await ok('list_continuity_rules', {}),
  '## Continuity rules (1)\n- **Crowned**: Anna\'s title must be "Queen" (at any time)');
assert.equal(await ok('get_conflicts', {}),
  '1 conflict(s):\n- Rule "Crowned": Anna\'s title must be "Queen", but is "Princess".');
assert.equal(await ok('delete_continuity_rule', { rule: 'CROWNED' }),
  "Deleted the continuity rule 'CROWNED'.");
assert.deepEqual(settingsOnDisk().continuityRules, []);

// The calendar.
assert.equal(await ok('update_calendar', { era_name: 'AR' }),
  'Updated the calendar (era label). Stored instants are unchanged and now read in the new ' +
  'calendar.');
assert.equal(settingsOnDisk().calendar.eraName, 'AR');
assert.ok((await ok('get_calendar', {})).endsWith('\nEra label: AR'));
assert.equal(await refused('update_calendar', { months: [] }),
  '"months" must list at least one month -- a calendar with no months cannot express dates.');

// Spreadsheets and charts.
assert.equal(await ok('update_spreadsheet', { spreadsheet: 'budget', cells: { b1: '=A1+A2' } }),
  "Set 1 cell(s) in 'Budget'. Formulas evaluate to: B1 = 5.");
assert.deepEqual(objectOnDisk(sheetId).cells.find((cell) => cell.column === 1),
  { row: 0, column: 1, text: '=A1+A2' });
assert.equal(await ok('get_spreadsheet', { spreadsheet: 'Budget' }),
  '## Budget\n|   | A | B |\n| - | - | - |\n| 1 | 2 | 5 `=A1+A2` |\n| 2 | 3 |  |');
assert.equal(await refused('update_spreadsheet', { spreadsheet: 'Budget', cells: { F1: 'x' } }),
  "'F1' is outside the sheet's 10-row x 5-column grid (this server writes only inside a " +
  "sheet's grid; it adds no rows or columns).");
assert.equal(await ok('create_spreadsheet',
  { title: 'Roster', headers: ['Name', 'Age'], rows: [['Ann', 31]] }),
"Created the spreadsheet 'Roster' (1 rows).");
assert.equal(objectsOnDisk('spreadsheet').find((sheet) => sheet.title === 'Roster').rowCount, 2);

assert.equal(await ok('create_chart', {
  title: 'Sales', kind: 'line', categories: ['Q1', 'Q2'],
  series: [{ name: '2024', values: [1.5, 2000000] }],
}), "Created the line chart 'Sales' (1 series over 2 categories).");
assert.equal(await ok('get_chart', { chart: 'sales' }),
  '## Sales  (line chart)\nCategories: Q1, Q2\nSeries:\n- 2024: 1.5, 2e+06');
assert.equal(await ok('update_chart', { chart: 'Sales', kind: 'pie' }),
  "Updated the chart 'Sales'.");
assert.equal(objectsOnDisk('chart')[0].kind, 'pie');

// Maps and media.
assert.equal(await ok('update_map',
  { map: 'world map', action: 'reveal_region', region: 'fog vale' }),
"Revealed the region 'fog vale' to players.");
assert.equal(objectOnDisk(mapId).regions[0].revealed, true);
assert.equal(await ok('update_map',
  { map: 'World Map', action: 'add_token', label: 'Hero', x: 0.5, y: 1, entity: 'Anna' }),
"Placed the token 'Hero' on 'World Map' at (0.50, 1.00).");
assert.equal(objectOnDisk(mapId).tokens[0].linkedEntityId, annaId);
assert.equal(await refused('update_map',
  { map: 'World Map', action: 'move_pin', pin: 'Camp', x: 1.5, y: 0 }),
'Map coordinates are normalized: "x" and "y" must be between 0 and 1.');
assert.equal(await ok('get_map', { map: 'World Map' }),
  '## World Map\nBase image: assets/world.png\n\n### Regions\n' +
  '- Fog Vale (layer Fog, depicts Keep)\n\n### Pins\n- Camp at (0.50, 0.25)\n\n' +
  '### Tokens\n- Hero at (0.50, 1.00) (for Anna)');

assert.equal(await ok('list_media', {}), '- **Portrait** (image, assets/portrait.png)');
assert.equal(await ok('set_media_caption', { media: 'portrait', new_caption: 'Anna, crowned' }),
  'Recaptioned "portrait" to "Anna, crowned".');
assert.equal(objectOnDisk(mediaId).caption, 'Anna, crowned');

// Objects excluded from AI stay out of sight.
assert.equal(await refused('get_timeline', { timeline: 'Secret plans' }),
  "No timeline named 'Secret plans' exists.");

// The transcript holds the successful edits, oldest first.
const changes = await ok('get_recent_changes', {});
assert.ok(changes.startsWith(
  "Created the event 'Siege of the Keep' at 5 March, Year 1250 CE.\n"), changes);
assert.ok(changes.endsWith('Recaptioned "portrait" to "Anna, crowned".'), changes);

await client.close();
console.log('mcp client data session: passed');
